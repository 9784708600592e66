/*
 * Writes log entries to a file kept open between calls: Output flattens and shortens the text,
 * prefixes it through FormatLine, filters it by severity, then appends it, rolling the file
 * through Roll and OldFile when it would pass the size limit. SetFile must come before Output
 * writes anything. Any write, roll or reset failure closes the file, switches the log off and
 * throws.
 */
#include "Log.h"
#include "AppError.h"
#include "Global.h"
#include "LineWrap.h"
#include "MessageHost.h"
#include "PathFunctions.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

Log::Log() = default;
Log::~Log() = default;

void Log::SetFile(const QString &path)
{
    // Dropping the open file here makes the next Output open the new path.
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
    // One line an entry: a message's line breaks become blanks, and a path
    // it shows unbreakable is written as the path.
    QString flat = PathFunctions::Breakable(text);
    flat.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(QLatin1Char('\r'), QLatin1Char(' '));
    flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QString line = FormatLine(LineWrap::Elided(flat, MaxLineChars), severity);
    // At level MessageBoxes (-1), every entry of severity -1 or more goes to a box and nothing
    // reaches the file.
    if (severity < m_severityLevel)
        return;
    if (m_severityLevel == MessageBoxes) {
        Global::ShowMessage(line, MessageStyle::Information, QStringLiteral("Log"));
        return;
    }
    const QByteArray bytes = line.toLocal8Bit() + "\r\n";
    QString failure;
    if (m_file.isEmpty())
        failure = QStringLiteral("Bad file name or number");
    // A full file goes aside first: at most one roll an entry.
    for (int attempt = 0; failure.isEmpty() && attempt < 2; ++attempt) {
        if (!m_out) {
            auto f = std::make_unique<QFile>(m_file);
            if (!f->open(QIODevice::WriteOnly | QIODevice::Append)) {
                failure = f->errorString();
                break;
            }
            m_size = f->size();
            m_out = std::move(f);
        }
        // Example: 1,048,500 bytes already held plus a 100-byte line gives 1,048,600, which is
        // past 1,048,576, so the file rolls. An empty file is never rolled, so an oversized line
        // is still written.
        if (attempt == 0 && m_size > 0 && m_size + bytes.size() > MaxFileBytes) {
            failure = Roll();
            continue;
        }
        if (m_out->write(bytes) != bytes.size() || !m_out->flush())
            failure = m_out->errorString();
        m_size += bytes.size();
        break;
    }
    // After a failure the log stays off until SetFile or SetActive switches it on again.
    if (!failure.isEmpty()) {
        Close();
        m_active = false;
        throw AppError(AppError::LogOutputNumber, failure, QStringLiteral("Log::Output"));
    }
}

QString Log::OldFile() const
{
    const QFileInfo info(m_file);
    if (info.suffix().isEmpty())
        return m_file + QStringLiteral(".old");
    // Example: "dir/Log.txt" gives "dir/Log.old.txt"; only the last suffix moves behind ".old", so
    // "a.b.txt" gives "a.b.old.txt".
    return info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral(".old.") + info.suffix();
}

QString Log::Roll()
{
    Close();
    const QString old = OldFile();
    QFile previous(old);
    // The earlier rolled file is removed first, since QFile::rename does not overwrite an existing
    // target.
    if (previous.exists() && !previous.remove())
        return QStringLiteral("%1: %2").arg(PathFunctions::Unbreakable(old), previous.errorString());
    QFile full(m_file);
    if (!full.rename(old))
        return QStringLiteral("%1: %2").arg(PathFunctions::Unbreakable(m_file), full.errorString());
    return QString();
}

void Log::Reset()
{
    Close();
    if (m_file.isEmpty())
        return;
    // The first file that cannot be removed switches the log off and stops the loop, so a failure
    // on the main file leaves the rolled file untried.
    for (const QString &path : {m_file, OldFile()}) {
        QFile f(path);
        if (f.exists() && !f.remove()) {
            m_active = false;
            throw AppError(AppError::LogResetNumber, f.errorString(), QStringLiteral("Log::Reset"));
        }
    }
}

namespace Global {
Log &AppLog()
{
    // Built on the first call and shared for the rest of the run.
    static Log log;
    return log;
}
}
