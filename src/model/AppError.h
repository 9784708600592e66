#pragma once
// The one error type of the program: a number, a description and a source,
// as the controller tools have always reported them. Raised with `throw`,
// caught before it can reach the event loop (see Global::RunGuarded).

#include <QString>
#include <QByteArray>
#include <exception>

class AppError : public std::exception
{
public:
    // Numbers the program raises itself.
    enum : long {
        InvalidCallNumber = 5,
        OverflowNumber = 6,
        SubscriptNumber = 9,
        TypeMismatchNumber = 13,
        InvalidNullNumber = 94,
        InvalidPropertyNumber = 380,
        DuplicateKeyNumber = 457,
        SetOnceNumber = 513,
        LogOutputNumber = -2147213504, // &H80041F40
        LogResetNumber = -2147213503,  // &H80041F41
    };

    AppError(long number, const QString &description, const QString &source = QString());

    long Number() const { return m_number; }
    QString Description() const { return m_description; }
    QString Source() const { return m_source; }
    const char *what() const noexcept override { return m_what.constData(); }

    // The standard errors with their standard texts.
    static AppError InvalidCall(const QString &source = QString());
    static AppError Overflow(const QString &source = QString());
    static AppError SubscriptOutOfRange(const QString &source = QString());
    static AppError TypeMismatch(const QString &source = QString());
    static AppError InvalidUseOfNull(const QString &source = QString());
    static AppError InvalidPropertyValue(const QString &source = QString());
    static AppError DuplicateKey(const QString &source = QString());
    static AppError SetOnce(const QString &source = QString());

    // The standard description of a standard number; empty for others.
    static QString StandardDescription(long number);

private:
    long m_number;
    QString m_description;
    QString m_source;
    QByteArray m_what;
};
