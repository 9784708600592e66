/*
 * Splits a command line into arguments by repeatedly trimming blanks from the remaining text,
 * finding the first blank outside double quotes with NextArgEnd, and taking the text before that
 * blank as an argument. Whatever is left after the last separator becomes the final argument.
 */
#include "CommandLine.h"

namespace CommandLine {

namespace {

// Blanks only, as the command line has always been trimmed.
QString trimBlanks(const QString &text)
{
    int begin = 0;
    int end = int(text.size());
    while (begin < end && text.at(begin) == QLatin1Char(' '))
        ++begin;
    while (end > begin && text.at(end - 1) == QLatin1Char(' '))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

int NextArgEnd(const QString &text)
{
    bool inside = false;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('"'))
            inside = !inside;
        else if (c == QLatin1Char(' ') && !inside)
            return i + 1;
    }
    return 0;
}

int SplitArgs(const QString &text, QStringList &args)
{
    if (text.isEmpty())
        return 0;
    args.clear();
    QString s = trimBlanks(text);
    // NextArgEnd is 1-based, so left(p - 1) drops the separating blank: "ab cd" gives p = 3, the
    // argument "ab" and the remainder "cd".
    for (int p = NextArgEnd(s); p != 0; p = NextArgEnd(s)) {
        args.append(s.left(p - 1));
        s = trimBlanks(s.mid(p));
    }
    if (!s.isEmpty())
        args.append(s);
    return int(args.size());
}

QString StripQuotes(QString &text)
{
    if (text.startsWith(QLatin1Char('"')))
        text.remove(0, 1);
    if (text.endsWith(QLatin1Char('"')))
        text.chop(1);
    return text;
}

} // namespace CommandLine
