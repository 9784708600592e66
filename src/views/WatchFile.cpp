#include "WatchFile.h"
#include "AppError.h"
#include "LineWrap.h"
#include "PathFunctions.h"
#include "Vb.h"
#include "WholeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <cerrno>
#include <cmath>
#include <optional>
#include <sys/stat.h>

namespace WatchFile {

namespace {

// Fields as the old sequential reader took them: separated by commas or line
// ends; a quoted field runs to the closing quote, an unquoted one is trimmed.
class FieldReader
{
public:
    explicit FieldReader(QString text) : m_text(std::move(text)) {}

    // Whether no field is left.
    bool AtEnd()
    {
        SkipBlanks();
        return m_pos >= m_text.size();
    }
    // Whether nothing but blanks and line ends is left.
    bool OnlyBlanksLeft() const
    {
        for (qsizetype i = m_pos; i < m_text.size(); ++i)
            if (!IsBlank(m_text.at(i)) && m_text.at(i) != QLatin1Char('\r') && m_text.at(i) != QLatin1Char('\n'))
                return false;
        return true;
    }
    // Whether the last field read ran to the end of the text without its
    // closing quote or separator.
    bool RanOut() const { return m_ranOut; }
    // Whether the last field read opened a quote that the text never closes.
    bool Unclosed() const { return m_unclosed; }
    // Where the last field read starts, and the end.
    qsizetype FieldStart() const { return m_fieldStart; }
    qsizetype End() const { return m_text.size(); }
    // The line (from 1) of a place; counted only for a message: CR LF, a lone
    // CR and a lone LF each end a line.
    int LineAt(qsizetype pos) const
    {
        int line = 1;
        for (qsizetype i = 0; i < pos && i < m_text.size(); ++i) {
            const QChar c = m_text.at(i);
            if (c == QLatin1Char('\n')
                || (c == QLatin1Char('\r') && (i + 1 >= m_text.size() || m_text.at(i + 1) != QLatin1Char('\n'))))
                ++line;
        }
        return line;
    }

    // The next field; empty at the end.
    QString Next()
    {
        SkipBlanks();
        m_fieldStart = m_pos;
        if (m_pos >= m_text.size())
            return QString();
        QString field;
        if (m_text.at(m_pos) == QLatin1Char('"')) {
            const qsizetype close = m_text.indexOf(QLatin1Char('"'), m_pos + 1);
            const qsizetype end = close < 0 ? m_text.size() : close;
            m_ranOut = m_unclosed = close < 0;
            field = m_text.mid(m_pos + 1, end - m_pos - 1);
            m_pos = close < 0 ? m_text.size() : close + 1;
            SkipBlanks();
        } else {
            qsizetype end = m_pos;
            while (end < m_text.size() && !IsSeparator(m_text.at(end)))
                ++end;
            field = m_text.mid(m_pos, end - m_pos).trimmed();
            m_ranOut = end >= m_text.size();
            m_unclosed = false;
            m_pos = end;
        }
        SkipSeparator();
        return field;
    }

private:
    static bool IsBlank(QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); }
    static bool IsSeparator(QChar c)
    {
        return c == QLatin1Char(',') || c == QLatin1Char('\r') || c == QLatin1Char('\n');
    }
    void SkipBlanks()
    {
        while (m_pos < m_text.size() && IsBlank(m_text.at(m_pos)))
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
    qsizetype m_pos = 0;
    qsizetype m_fieldStart = 0;
    bool m_ranOut = false;
    bool m_unclosed = false;
};

// Most characters of a field a message quotes: the file's name and the line
// come first and stay in view.
constexpr qsizetype MessageFieldChars = 40;

// A field as a message quotes it: its start, cut short with "...".
QString Elided(const QString &field) { return LineWrap::Elided(field, MessageFieldChars); }

// The file's text up to its first damaged line, which is read no further: a
// line longer than MaxLineBytes or, in a UTF-8 file, one that is not UTF-8.
struct Head
{
    QString text;
    int damagedLine = 0; // its number; 0 when every line read is sound
    QString damage;      // what is wrong with it
    qint64 bytesRead = 0;
};

// A text editor's UTF-8 file starts with a byte-order mark; its text is then UTF-8.
const QByteArray Utf8Mark("\xEF\xBB\xBF");

// Where the first line of `bytes` that is not UTF-8 starts, with its number in
// `line`; -1 when the whole text is UTF-8. Lines end as ReadHead counts them.
qsizetype FirstLineNotUtf8(const QByteArray &bytes, int *line)
{
    const auto isUtf8 = [](QByteArrayView text) {
        QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString decoded = decoder(text);
        return !decoder.hasError();
    };
    if (isUtf8(bytes))
        return -1;
    *line = 1;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= bytes.size(); ++i) {
        const char c = i < bytes.size() ? bytes.at(i) : '\n';
        if (c != '\r' && c != '\n')
            continue;
        // The LF of a CR LF ends no line of its own.
        if (c == '\r' || i == 0 || bytes.at(i - 1) != '\r') {
            if (!isUtf8(QByteArrayView(bytes).sliced(start, i - start)))
                return start;
            ++*line;
        }
        start = i + 1;
    }
    return -1;
}

Head ReadHead(QFile &file)
{
    constexpr qint64 Chunk = 64 * 1024;
    QByteArray bytes;
    Head head;
    bool utf8 = false, afterCr = false;
    int line = 1;
    qsizetype scanned = 0, lineStart = 0;
    const auto decode = [&](const QByteArray &b) { return utf8 ? QString::fromUtf8(b) : QString::fromLatin1(b); };
    // The text read, up to a damaged line; a line that is not UTF-8 comes
    // before any line too long, which is where the reading stopped.
    const auto finish = [&] {
        int badLine = 0;
        const qsizetype bad = utf8 ? FirstLineNotUtf8(bytes, &badLine) : -1;
        if (bad >= 0) {
            bytes.truncate(bad);
            head.damagedLine = badLine;
            head.damage = QStringLiteral("the file begins with a UTF-8 byte-order mark, but this line holds bytes "
                                         "that are not UTF-8.");
        }
        head.text = decode(bytes);
        return head;
    };
    while (head.bytesRead <= MaxFileBytes) {
        const QByteArray chunk = file.read(Chunk);
        if (chunk.isEmpty())
            break;
        head.bytesRead += chunk.size();
        bytes += chunk;
        if (head.bytesRead == chunk.size() && bytes.startsWith(Utf8Mark)) {
            bytes.remove(0, Utf8Mark.size());
            utf8 = true;
        }
        // CR LF, a lone CR and a lone LF each end a line.
        for (; scanned < bytes.size(); ++scanned) {
            const char c = bytes.at(scanned);
            if (c == '\r' || c == '\n') {
                if (c == '\r' || !afterCr)
                    ++line;
                lineStart = scanned + 1;
            } else if (scanned - lineStart >= MaxLineBytes) {
                head.damagedLine = line;
                head.damage = QStringLiteral("the line is longer than the %1 characters a watch file line holds "
                                             "(it begins \"%2\").")
                                  .arg(MaxLineBytes)
                                  .arg(Elided(decode(bytes.mid(lineStart, MessageFieldChars * 4))));
                bytes.truncate(lineStart);
                return finish();
            }
            afterCr = c == '\r';
        }
    }
    return finish();
}

// A number field's value, rounded half to even when asked; none when it is
// no number (or too large for a double).
std::optional<double> Number(const QString &field, bool rounded = true)
{
    if (!Vb::IsNumeric(field))
        return std::nullopt;
    try {
        const double v = Vb::CDbl(field);
        return rounded ? Vb::RoundHalfEven(v) : v;
    } catch (const AppError &) {
        return std::nullopt;
    }
}

bool Storable(const QString &text)
{
    for (const QChar c : text)
        if (c == QLatin1Char('"') || c == QLatin1Char('\r') || c == QLatin1Char('\n') || c.unicode() > 0xFF)
            return false;
    return true;
}

} // namespace

void Read(const QString &fileName, QList<WatchItemRecord> &items, const ParameterCount &parameters)
{
    // A pipe would wait for a writer and a device may never end: only a
    // regular file is opened, and no more than a watch file can hold is read.
    const QFileInfo info(fileName);
    // As a message shows the file.
    const QString shown = PathFunctions::Unbreakable(fileName);
    if (!info.exists()) {
        struct stat st
        {
        };
        if (info.isSymLink() && ::stat(QFile::encodeName(fileName).constData(), &st) != 0 && errno == ELOOP)
            throw AppError(75,
                           QStringLiteral("\"%1\" is a symbolic link that never reaches a file (a link loop), "
                                          "not a watch file.")
                               .arg(shown));
        throw AppError(53, QStringLiteral("File not found: %1").arg(shown));
    }
    if (info.isDir())
        throw AppError(75, QStringLiteral("\"%1\" is a folder, not a watch file.").arg(shown));
    if (!info.isFile())
        throw AppError(
            75, QStringLiteral("\"%1\" is not a watch file: it is a device, pipe or socket, not a file.").arg(shown));
    const auto tooLarge = [&](qint64 size) {
        return AppError(75,
                        QStringLiteral("\"%1\" is too large for a watch file: %2 bytes, where a watch file holds "
                                       "at most %3.")
                            .arg(shown)
                            .arg(size)
                            .arg(MaxFileBytes));
    };
    if (info.size() > MaxFileBytes)
        throw tooLarge(info.size());
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(75, QStringLiteral("Cannot read %1: %2").arg(shown, file.errorString()));
    const Head head = ReadHead(file);
    if (file.error() != QFileDevice::NoError)
        throw AppError(75, QStringLiteral("Cannot read %1: %2").arg(shown, file.errorString()));
    file.close();
    if (head.bytesRead > MaxFileBytes)
        throw tooLarge(head.bytesRead);

    FieldReader fields(head.text);
    const auto damagedAtLine = [&](long number, int line, const QString &what) {
        return AppError(
            number, QStringLiteral("The watch file \"%1\" is damaged at line %2: %3").arg(shown).arg(line).arg(what));
    };
    // `at` is a place in the text; its line is counted only here.
    const auto damaged = [&](long number, qsizetype at, const QString &what) {
        return damagedAtLine(number, fields.LineAt(at), what);
    };
    // Where the reading reaches a line that could not be read, that line is the damage.
    const auto atDamage = [&] {
        if (head.damagedLine > 0)
            throw damagedAtLine(62, head.damagedLine, head.damage);
    };
    // A quoted field the text never closes was cut short: damage at its line.
    const auto next = [&] {
        const QString field = fields.Next();
        if (fields.RanOut())
            atDamage();
        if (fields.Unclosed())
            throw damaged(
                62, fields.FieldStart(),
                QStringLiteral("the field \"%1\" has no closing quote: the file is cut short.").arg(Elided(field)));
        return field;
    };
    if (fields.AtEnd()) {
        atDamage();
        throw damaged(62, 0, QStringLiteral("the file is empty, where the item count belongs."));
    }
    const QString countText = next();
    const std::optional<double> count = Number(countText, false);
    if (!count || *count != std::floor(*count) || *count < 0 || *count > MaxItems)
        throw damaged(AppError::TypeMismatchNumber, fields.FieldStart(),
                      QStringLiteral("the item count \"%1\" is not a whole number from 0 to %2.")
                          .arg(Elided(countText))
                          .arg(MaxItems));
    const int total = int(*count);
    items.reserve(items.size() + total);
    for (int i = 0; i < total; ++i) {
        WatchItemRecord r;
        QString *texts[] = {nullptr, &r.deviceName, &r.description, &r.deviceType};
        QString paramText;
        qsizetype itemStart = 0;
        for (int f = 0; f < 4; ++f) {
            if (fields.AtEnd())
                atDamage();
            if (fields.AtEnd() && f == 0)
                throw damaged(
                    62, fields.End(),
                    QStringLiteral("the file ends after %1 of the %2 items its count says.").arg(i).arg(total));
            if (fields.AtEnd())
                throw damaged(62, itemStart,
                              QStringLiteral("item %1 ends after %2 of its 4 fields.").arg(i + 1).arg(f));
            const QString field = next();
            if (f == 0) {
                itemStart = fields.FieldStart();
                paramText = field;
            } else {
                *texts[f] = field;
            }
        }
        const std::optional<double> param = Number(paramText);
        if (!param)
            throw damaged(AppError::TypeMismatchNumber, itemStart,
                          QStringLiteral("the parameter number \"%1\" is not a number.").arg(Elided(paramText)));
        const int known = parameters ? parameters(r) : 0;
        const int last = known > 0 ? known - 1 : MaxItems;
        if (*param < 0 || *param > last)
            throw damaged(
                AppError::OverflowNumber, itemStart,
                known > 0
                    ? QStringLiteral("%1 is not a parameter of the device \"%2\", whose parameters "
                                     "are 0 to %3.")
                          .arg(Elided(paramText), Elided(r.deviceName))
                          .arg(last)
                    : QStringLiteral("%1 is not a parameter number from 0 to %2.").arg(Elided(paramText)).arg(last));
        r.param = qint16(*param);
        items.append(r);
    }
    if (!fields.OnlyBlanksLeft()) {
        fields.Next();
        throw damaged(62, fields.FieldStart(),
                      QStringLiteral("more items follow than the %1 its count on line 1 says.").arg(total));
    }
    atDamage();
}

QList<WatchItemRecord> Read(const QString &fileName, const ParameterCount &parameters)
{
    QList<WatchItemRecord> items;
    Read(fileName, items, parameters);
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
                                   .arg(Elided(r.description)));
        QStringList quoted;
        for (const QString &f : fields)
            quoted.append(QLatin1Char('"') + f + QLatin1Char('"'));
        const QByteArray line = quoted.join(QLatin1Char(',')).toLatin1();
        // A file the reading would refuse is not written.
        if (line.size() > MaxLineBytes)
            throw AppError(AppError::InvalidCallNumber,
                           QStringLiteral("Watch item %1 (%2) is too long for a watch file: its line would hold %3 "
                                          "characters, where a line holds at most %4. The file was not saved.")
                               .arg(r.param)
                               .arg(Elided(r.description))
                               .arg(line.size())
                               .arg(MaxLineBytes));
        out += line + "\r\n";
    }
    QString error;
    if (!WholeFile::Write(fileName, out, &error))
        throw AppError(
            75,
            QStringLiteral("Could not write the watch file %1: %2").arg(PathFunctions::Unbreakable(fileName), error));
}

} // namespace WatchFile
