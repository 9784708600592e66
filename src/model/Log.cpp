#include "Log.h"
#include "AppError.h"
#include "Global.h"
#include "MessageHost.h"

#include <QDateTime>
#include <QFile>
#include <QLocale>

void Log::SetFile(const QString &path)
{
    m_file = path;
    m_active = true;
}

QString Log::FormatLine(const QString &text, qint16 severity) const
{
    QString line = text;
    if (m_options & DateTimeBit) {
        // A fixed, locale-free general date so the file reads the same everywhere.
        const QString stamp = QLocale::c().toString(QDateTime::currentDateTime(), QStringLiteral("M/d/yyyy h:mm:ss AP"));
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
    QFile f(m_file);
    QString failure;
    if (m_file.isEmpty()) {
        failure = QStringLiteral("Bad file name or number");
    } else if (!f.open(QIODevice::WriteOnly | QIODevice::Append)) {
        failure = f.errorString();
    } else {
        const QByteArray bytes = line.toLocal8Bit() + "\r\n";
        if (f.write(bytes) != bytes.size() || !f.flush())
            failure = f.errorString();
        f.close();
    }
    if (!failure.isEmpty()) {
        m_active = false;
        throw AppError(AppError::LogOutputNumber, failure, QStringLiteral("Log::Output"));
    }
}

void Log::Reset()
{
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
