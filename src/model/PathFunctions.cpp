#include "PathFunctions.h"

#include <QTextBoundaryFinder>

namespace PathFunctions {

namespace {

bool isSeparator(QChar c) { return c == QLatin1Char('\\') || c == QLatin1Char('/'); }

// The characters with no line break between them: a word joiner between
// every two, each blank (any space a line may break at, whatever joins it)
// a no-break space after a blank mark, a no-break space kept as it is.
QString joined(QStringView part)
{
    QString out;
    out.reserve(part.size() * 2);
    bool first = true;
    for (const QChar c : part) {
        // Qt's layout breaks a line after any space but a no-break one.
        if (c.isSpace() && c.decompositionTag() != QChar::NoBreak)
            out.append(BlankMark).append(QChar::Nbsp);
        // Never between the two halves of a character outside the basic plane.
        else if (!first && !c.isLowSurrogate())
            out.append(WordJoiner).append(c);
        else
            out.append(c);
        first = false;
    }
    return out;
}

// The characters before `at` up to a space, the start or another path.
QString stuckBefore(const QString &text, qsizetype at)
{
    qsizetype from = at;
    while (from > 0 && !text.at(from - 1).isSpace() && text.at(from - 1) != PathEnd)
        --from;
    return text.mid(from, at - from);
}

// The characters from `at` up to a space, the end or another path.
QString stuckAfter(const QString &text, qsizetype at)
{
    qsizetype to = at;
    while (to < text.size() && !text.at(to).isSpace() && text.at(to) != PathStart)
        ++to;
    return text.mid(at, to - at);
}

bool isNameBreak(QChar c)
{
    return c.isSpace() || c == QLatin1Char('-') || c == QLatin1Char('_') || c == QLatin1Char('.');
}

// A name wider than a line cut into pieces that each fit one (the first with
// `before` in front of it, the last with `after` behind it).
void cutName(const QString &name, const QString &before, const QString &after, qreal lineWidth, const TextWidth &width,
             QStringList &pieces)
{
    QList<qsizetype> ends; // where a character ends, its two halves and its marks kept together
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, name);
    for (qsizetype b = characters.toNextBoundary(); b > 0; b = characters.toNextBoundary())
        ends.append(b);
    qsizetype from = 0;
    for (qsizetype e = 0; e < ends.size();) {
        qsizetype fits = -1;
        qsizetype nameBreak = -1;
        for (qsizetype k = e; k < ends.size(); ++k) {
            const QString piece = (from == 0 ? before : QString()) + joined(QStringView(name).mid(from, ends[k] - from))
                + (ends[k] == name.size() ? after : QString());
            if (width(piece) > lineWidth)
                break;
            fits = k;
            if (isNameBreak(name.at(ends[k] - 1)))
                nameBreak = k;
        }
        // A single character wider than a line still has a line of its own.
        qsizetype k = fits < 0 ? e : fits;
        if (ends[k] < name.size() && nameBreak >= 0)
            k = nameBreak;
        pieces.append(name.mid(from, ends[k] - from));
        from = ends[k];
        e = k + 1;
    }
}

// The path in the pieces its lines may break between: none where it fits a
// line with what sticks to it; else after each separator but a leading one,
// and inside a name only where the name alone is wider than a line. Each
// piece comes joined.
QStringList piecesOf(const QString &path, const QString &before, const QString &after, qreal lineWidth,
                     const TextWidth &width)
{
    if (width(before + joined(path) + after) <= lineWidth)
        return {joined(path)};
    QStringList names; // each with the separator after it
    qsizetype from = 0;
    for (qsizetype i = 1; i < path.size(); ++i)
        if (isSeparator(path.at(i))) {
            names.append(path.mid(from, i + 1 - from));
            from = i + 1;
        }
    if (from < path.size())
        names.append(path.mid(from));
    QStringList pieces;
    for (qsizetype n = 0; n < names.size(); ++n) {
        const QString lead = n == 0 ? before : QString();
        const QString trail = n == names.size() - 1 ? after : QString();
        if (width(lead + joined(names[n]) + trail) <= lineWidth)
            pieces.append(names[n]);
        else
            cutName(names[n], lead, trail, lineWidth, width, pieces);
    }
    for (QString &piece : pieces)
        piece = joined(piece);
    return pieces;
}

int lastSeparator(const QString &path)
{
    for (int i = int(path.size()) - 1; i >= 0; --i)
        if (isSeparator(path.at(i)))
            return i;
    return -1;
}

} // namespace

QString FileNameOf(const QString &path) { return path.mid(lastSeparator(path) + 1); }

QString FolderOf(const QString &path) { return path.left(lastSeparator(path) + 1); }

int CountChar(const QString &text, QChar c) { return int(text.count(c)); }

QString Unbreakable(const QString &path) { return PathStart + path + PathEnd; }

QString ShownWhole(const QString &text) { return ShownWhole(text, 0, TextWidth()); }

QString ShownWhole(const QString &text, qreal lineWidth, const TextWidth &width)
{
    QString out;
    out.reserve(text.size() * 2);
    for (qsizetype at = 0; at < text.size();) {
        const qsizetype start = text.indexOf(PathStart, at);
        const qsizetype end = start < 0 ? -1 : text.indexOf(PathEnd, start + 1);
        if (end < 0) {
            out.append(text.mid(at).remove(PathStart).remove(PathEnd));
            break;
        }
        out.append(text.mid(at, start - at).remove(PathEnd));
        const QString path = text.mid(start + 1, end - start - 1);
        if (!width) {
            out.append(joined(path));
        } else {
            // What sticks to the path (a quote before it, a quote and a colon
            // after it) shares its line.
            const QString before = stuckBefore(text, start);
            const QString after = stuckAfter(text, end + 1);
            out.append(piecesOf(path, before, after, lineWidth, width).join(BreakMark));
        }
        at = end + 1;
    }
    return out;
}

QString Breakable(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == BlankMark && i + 1 < text.size() && text.at(i + 1) == QChar::Nbsp) {
            out.append(QLatin1Char(' '));
            ++i;
        } else if (c != WordJoiner && c != BlankMark && c != BreakMark && c != PathStart && c != PathEnd) {
            out.append(c);
        }
    }
    return out;
}

int SplitFileSelection(const QString &fileName, QStringList &files)
{
    const QChar zero(0);
    const QString s = fileName + zero;
    files.clear();
    int start;
    if (CountChar(s, zero) == 1) {
        const int b = lastSeparator(s);
        const int separators = CountChar(s, QLatin1Char('\\')) + CountChar(s, QLatin1Char('/'));
        if (b < 0)
            files.append(QString());
        else if (separators == 1)
            files.append(s.left(b + 1));
        else
            files.append(s.left(b));
        start = b + 1;
    } else {
        const int z = int(s.indexOf(zero));
        files.append(s.left(z));
        start = z + 1;
    }
    // Every zero character ends one name; empty names (a doubled zero) are
    // no files and are left out.
    for (int end = int(s.indexOf(zero, start)); end >= 0; end = int(s.indexOf(zero, start))) {
        const QString name = s.mid(start, end - start);
        if (!name.isEmpty())
            files.append(name);
        start = end + 1;
    }
    return 0;
}

} // namespace PathFunctions
