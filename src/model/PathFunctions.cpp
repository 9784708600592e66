#include "PathFunctions.h"

namespace PathFunctions {

namespace {

bool isSeparator(QChar c) { return c == QLatin1Char('\\') || c == QLatin1Char('/'); }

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

QString ShownWhole(const QString &text)
{
    QString out;
    out.reserve(text.size() * 2);
    bool inPath = false;
    bool first = false;
    for (const QChar c : text) {
        if (c == PathStart || c == PathEnd) {
            inPath = c == PathStart;
            first = true;
            continue;
        }
        if (!inPath) {
            out.append(c);
            continue;
        }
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

QString Breakable(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == BlankMark && i + 1 < text.size() && text.at(i + 1) == QChar::Nbsp) {
            out.append(QLatin1Char(' '));
            ++i;
        } else if (c != WordJoiner && c != BlankMark && c != PathStart && c != PathEnd) {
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
