/*
 * Builds AppError values. The constructor keeps the number, description and source and prepares
 * the what() text once. Each named factory pairs its standard number with the fixed text that
 * StandardDescription gives it.
 */
#include "AppError.h"

AppError::AppError(long number, const QString &description, const QString &source)
    : m_number(number), m_description(description), m_source(source)
{
    // Built here so that what() can return a pointer into a member that lives as long as the
    // error. For example, 9 with "Subscript out of range" gives "Error 9: Subscript out of range"
    // in UTF-8.
    m_what = QStringLiteral("Error %1: %2").arg(number).arg(description).toUtf8();
}

QString AppError::StandardDescription(long number)
{
    // Numbers outside this switch, LogOutputNumber and LogResetNumber among them, get an empty
    // description.
    switch (number) {
    case InvalidCallNumber:
        return QStringLiteral("Invalid procedure call or argument");
    case OverflowNumber:
        return QStringLiteral("Overflow");
    case SubscriptNumber:
        return QStringLiteral("Subscript out of range");
    case TypeMismatchNumber:
        return QStringLiteral("Type mismatch");
    case InvalidNullNumber:
        return QStringLiteral("Invalid use of Null");
    case InvalidPropertyNumber:
        return QStringLiteral("Invalid property value");
    case DuplicateKeyNumber:
        return QStringLiteral("This key is already associated with an element of this collection");
    case SetOnceNumber:
        return QStringLiteral("Property can only be set once");
    default:
        return QString();
    }
}

// The one path every factory below takes, so a number and its text can't drift apart.
static AppError standard(long number, const QString &source)
{
    return AppError(number, AppError::StandardDescription(number), source);
}

AppError AppError::InvalidCall(const QString &source) { return standard(InvalidCallNumber, source); }
AppError AppError::Overflow(const QString &source) { return standard(OverflowNumber, source); }
AppError AppError::SubscriptOutOfRange(const QString &source) { return standard(SubscriptNumber, source); }
AppError AppError::TypeMismatch(const QString &source) { return standard(TypeMismatchNumber, source); }
AppError AppError::InvalidUseOfNull(const QString &source) { return standard(InvalidNullNumber, source); }
AppError AppError::InvalidPropertyValue(const QString &source) { return standard(InvalidPropertyNumber, source); }
AppError AppError::DuplicateKey(const QString &source) { return standard(DuplicateKeyNumber, source); }
AppError AppError::SetOnce(const QString &source) { return standard(SetOnceNumber, source); }
