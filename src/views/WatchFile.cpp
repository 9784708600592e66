#include "WatchFile.h"
#include "AppError.h"
#include "Vb.h"
#include "WholeFile.h"

#include <QFile>
#include <QFileInfo>
#include <cmath>

namespace WatchFile {

namespace {

// Fields as the old sequential reader took them: separated by commas or line
// ends; a quoted field runs to the closing quote, an unquoted one is trimmed.
class FieldReader
{
public:
    explicit FieldReader(QString text) : m_text(std::move(text)) {}

    QString Next()
    {
        SkipBlanks();
        if (m_pos >= m_text.size())
            throw AppError(62, QStringLiteral("Input past end of file"));
        QString field;
        if (m_text.at(m_pos) == QLatin1Char('"')) {
            const int close = int(m_text.indexOf(QLatin1Char('"'), m_pos + 1));
            const int end = close < 0 ? int(m_text.size()) : close;
            field = m_text.mid(m_pos + 1, end - m_pos - 1);
            m_pos = close < 0 ? int(m_text.size()) : close + 1;
            SkipBlanks();
        } else {
            int end = m_pos;
            while (end < m_text.size() && !IsSeparator(m_text.at(end)))
                ++end;
            field = m_text.mid(m_pos, end - m_pos).trimmed();
            m_pos = end;
        }
        SkipSeparator();
        return field;
    }

private:
    static bool IsSeparator(QChar c)
    {
        return c == QLatin1Char(',') || c == QLatin1Char('\r') || c == QLatin1Char('\n');
    }
    void SkipBlanks()
    {
        while (m_pos < m_text.size() && (m_text.at(m_pos) == QLatin1Char(' ') || m_text.at(m_pos) == QLatin1Char('\t')))
            ++m_pos;
    }
    void SkipSeparator()
    {
        if (m_pos >= m_text.size())
            return;
        if (m_text.at(m_pos) == QLatin1Char(',')) {
            ++m_pos;
        } else if (m_text.at(m_pos) == QLatin1Char('\r')) {
            ++m_pos;
            if (m_pos < m_text.size() && m_text.at(m_pos) == QLatin1Char('\n'))
                ++m_pos;
        } else if (m_text.at(m_pos) == QLatin1Char('\n')) {
            ++m_pos;
        }
    }

    QString m_text;
    int m_pos = 0;
};

qint16 ToInteger(const QString &field)
{
    if (!Vb::IsNumeric(field))
        throw AppError::TypeMismatch();
    return Vb::CInt(field);
}

bool Storable(const QString &text)
{
    for (const QChar c : text)
        if (c == QLatin1Char('"') || c == QLatin1Char('\r') || c == QLatin1Char('\n') || c.unicode() > 0xFF)
            return false;
    return true;
}

} // namespace

void Read(const QString &fileName, QList<WatchItemRecord> &items)
{
    // A pipe would wait for a writer and a device may never end: only a
    // regular file is opened, and no more than a watch file can hold is read.
    const QFileInfo info(fileName);
    if (!info.exists())
        throw AppError(53, QStringLiteral("File not found: %1").arg(fileName));
    if (info.isDir())
        throw AppError(75, QStringLiteral("\"%1\" is a folder, not a watch file.").arg(fileName));
    if (!info.isFile())
        throw AppError(
            75,
            QStringLiteral("\"%1\" is not a watch file: it is a device, pipe or socket, not a file.").arg(fileName));
    const auto tooLarge = [&](qint64 size) {
        return AppError(75,
                        QStringLiteral("\"%1\" is too large for a watch file: %2 bytes, where a watch file holds "
                                       "at most %3.")
                            .arg(fileName)
                            .arg(size)
                            .arg(MaxFileBytes));
    };
    if (info.size() > MaxFileBytes)
        throw tooLarge(info.size());
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(75, QStringLiteral("Cannot read %1: %2").arg(fileName, file.errorString()));
    const QByteArray bytes = file.read(MaxFileBytes + 1);
    file.close();
    if (bytes.size() > MaxFileBytes)
        throw tooLarge(bytes.size());
    FieldReader fields(QString::fromLatin1(bytes));
    const qint16 count = ToInteger(fields.Next());
    for (int i = 0; i < count; ++i) {
        WatchItemRecord r;
        r.param = ToInteger(fields.Next());
        r.deviceName = fields.Next();
        r.description = fields.Next();
        r.deviceType = fields.Next();
        items.append(r);
    }
}

QList<WatchItemRecord> Read(const QString &fileName)
{
    QList<WatchItemRecord> items;
    Read(fileName, items);
    return items;
}

void Write(const QString &fileName, const QList<WatchItemRecord> &items)
{
    QByteArray out = QByteArray::number(items.size()) + "\r\n";
    for (const WatchItemRecord &r : items) {
        const QStringList fields{QString::number(r.param), r.deviceName, r.description, r.deviceType};
        for (const QString &f : fields)
            if (!Storable(f))
                throw AppError(AppError::InvalidCallNumber,
                               QStringLiteral("Watch item %1 (%2) holds a double quote or a character a watch file "
                                              "cannot store. The file was not saved.")
                                   .arg(r.param)
                                   .arg(r.description));
        QStringList quoted;
        for (const QString &f : fields)
            quoted.append(QLatin1Char('"') + f + QLatin1Char('"'));
        out += quoted.join(QLatin1Char(',')).toLatin1() + "\r\n";
    }
    QString error;
    if (!WholeFile::Write(fileName, out, &error))
        throw AppError(75, QStringLiteral("Could not write the watch file %1: %2").arg(fileName, error));
}

} // namespace WatchFile
