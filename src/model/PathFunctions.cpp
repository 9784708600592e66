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

QString Unbreakable(const QString &path)
{
    QString out;
    out.reserve(path.size() * 2);
    for (qsizetype i = 0; i < path.size(); ++i) {
        // Never between the two halves of a character outside the basic plane.
        if (i > 0 && !path.at(i).isLowSurrogate())
            out.append(WordJoiner);
        out.append(path.at(i));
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
