#pragma once
// Splitting a command-line text into its arguments. Arguments are separated by
// blanks outside double quotes; the quotes stay in the arguments.

#include <QString>
#include <QStringList>

namespace CommandLine {

// Fills args from index 0 and returns their number. Runs of blanks separate
// as one blank does; an unclosed quote makes the rest one argument. An empty
// text gives 0 and leaves args untouched.
int SplitArgs(const QString &text, QStringList &args);
// The 1-based position of the first blank outside double quotes; 0 when none.
int NextArgEnd(const QString &text);
// Removes one double quote at the start, then one at the end; returns the result.
QString StripQuotes(QString &text);

} // namespace CommandLine
