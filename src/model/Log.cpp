#include "Log.h"
#include "AppError.h"
#include "Global.h"
#include "MessageHost.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>

Log::Log() = default;
Log::~Log() = default;

void Log::SetFile(const QString &path)
{
    Close();
    m_file = path;
    m_active = true;
}

void Log::Close() { m_out.reset(); }

QString Log::FormatLine(const QString &text, qint16 severity) const
{
    QString line = text;
    if (m_options & DateTimeBit) {
        // A fixed, locale-free general date so the file reads the same everywhere.
        const QString stamp =
            QLocale::c().toString(QDateTime::currentDateTime(), QStringLiteral("M/d/yyyy h:mm:ss AP"));
        line = stamp + QLatin1Char('\t') + line;
    }
    if (m_options & SeverityBit)
        line = QString::number(severity) + QLatin1Char('\t') + line;
    return line;
}

void Log::Output(const QString &text, qint16 severity)
{
    if (!m_active)
        return;
    const QString line = FormatLine(text, severity);
    if (severity < m_severityLevel)
        return;
    if (m_severityLevel == MessageBoxes) {
        Global::ShowMessage(line, MessageStyle::Information, QStringLiteral("Log"));
        return;
    }
    QString failure;
    if (m_file.isEmpty()) {
        failure = QStringLiteral("Bad file name or number");
    } else {
        if (!m_out) {
            auto f = std::make_unique<QFile>(m_file);
            if (f->open(QIODevice::WriteOnly | QIODevice::Append))
                m_out = std::move(f);
            else
                failure = f->errorString();
        }
        if (m_out) {
            const QByteArray bytes = line.toLocal8Bit() + "\r\n";
            if (m_out->write(bytes) != bytes.size() || !m_out->flush())
                failure = m_out->errorString();
        }
    }
    if (!failure.isEmpty()) {
        Close();
        m_active = false;
        throw AppError(AppError::LogOutputNumber, failure, QStringLiteral("Log::Output"));
    }
}

void Log::Reset()
{
    Close();
    if (m_file.isEmpty() || !QFile::exists(m_file))
        return;
    QFile f(m_file);
    if (!f.remove()) {
        m_active = false;
        throw AppError(AppError::LogResetNumber, f.errorString(), QStringLiteral("Log::Reset"));
    }
}

namespace Global {
Log &AppLog()
{
    static Log log;
    return log;
}
}
