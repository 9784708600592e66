#include "LineWrap.h"

namespace LineWrap {

QString WrapAt(const QString &text, int width)
{
    if (width < 1)
        width = 1;
    if (text.size() <= width)
        return text;
    // The last blank at a position not beyond the width. A blank at position
    // 1 would give an empty line, so it does not count as a break.
    int candidate = -1;
    for (int i = int(text.indexOf(QLatin1Char(' '))); i >= 0 && i < width;
         i = int(text.indexOf(QLatin1Char(' '), i + 1)))
        candidate = i;
    if (candidate > 0)
        return text.left(candidate);
    return text.left(width);
}

QStringList SplitLines(const QString &text, int width)
{
    QStringList lines;
    QString rest = text;
    for (;;) {
        const QString line = WrapAt(rest, width);
        if (line == rest)
            break;
        int consumed = int(line.size());
        if (consumed < rest.size() && rest.at(consumed) == QLatin1Char(' '))
            ++consumed;
        rest = rest.mid(consumed);
        lines.append(line);
    }
    // A break blank that was the last character leaves nothing to print.
    if (!rest.isEmpty() || lines.isEmpty())
        lines.append(rest);
    return lines;
}

QString Elided(const QString &text, qsizetype chars)
{
    if (text.size() <= chars)
        return text;
    qsizetype cut = qMax<qsizetype>(chars, 0);
    if (cut > 0 && text.at(cut - 1).isHighSurrogate())
        --cut;
    return text.left(cut) + QStringLiteral("...");
}

} // namespace LineWrap
