#pragma once
// Cutting a long text into printable lines, or to the start a message quotes.

#include <QString>
#include <QStringList>

namespace LineWrap {

// The text unchanged when it has at most `width` characters. Otherwise the
// part before the last blank at a 1-based position from 2 to `width` (the
// blank itself is not part of the line). When no such blank exists (a word
// longer than the width, or a single leading blank), the first `width`
// characters: never empty, never longer than the width. A width below 1
// counts as 1.
QString WrapAt(const QString &text, int width);

// The whole wrapping loop: cuts `text` into lines of at most `width`
// characters with WrapAt. After each line the following character is skipped
// only when it is a blank (the break point); a forced break skips nothing,
// so no character is lost. Empty text gives one empty line; a break blank
// that ends the text gives no empty line after it.
QStringList SplitLines(const QString &text, int width);

// The text unchanged when it has at most `chars` characters; otherwise its
// first `chars` (one fewer where that would split a surrogate pair) and "...".
QString Elided(const QString &text, qsizetype chars);

} // namespace LineWrap
