#pragma once
// Taking paths apart. Both "\" and "/" separate folders, so paths stored by
// older Windows installations and native Linux paths give the same answers.

#include <QString>
#include <QStringList>

#include <functional>

namespace PathFunctions {

// The part after the last separator; the whole text when there is none; the
// empty text when the path ends in a separator.
QString FileNameOf(const QString &path);
// The path without its file name, the last separator kept; empty when the
// path has no separator.
QString FolderOf(const QString &path);
// How many characters of the text equal c exactly.
int CountChar(const QString &text, QChar c);
// Splits an open-dialog result into the folder (element 0) and the file names
// (elements 1 and up). A single full path splits at its last separator (a
// file in a root folder keeps the separator: "C:\" or "/"); a multiple
// selection is the folder, a zero character and the names separated by zero
// characters. A name without separator gives an empty folder. Returns 0.
int SplitFileSelection(const QString &fileName, QStringList &files);

// A path a message names stands between these two invisible marks (they
// isolate it from the text around it, as a name in another script is).
inline constexpr QChar PathStart{u'\u2068'};
inline constexpr QChar PathEnd{u'\u2069'};
// The invisible character that forbids a line break on either side of it.
inline constexpr QChar WordJoiner{u'\u2060'};
// Joins as a word joiner does; before a no-break space it stands for a blank.
inline constexpr QChar BlankMark{u'\uFEFF'};

// Where a line may break inside a path too long for one line.
inline constexpr QChar BreakMark{u'\u200B'};

// A path as a message names it: marked, so that a message box shows it on
// one line (ShownWhole) and a copy of the message or the log holds the path.
QString Unbreakable(const QString &path);
// The text as a message box shows it: each marked path with a word joiner
// between every two of its characters and each of its blanks (any space a
// line may break at, whatever joins it) a no-break space after a blank mark.
// Other spaces than the blank come back as blanks.
QString ShownWhole(const QString &text);
// How wide a piece of shown text is, in the unit of a line's width.
using TextWidth = std::function<qreal(const QString &shown)>;
// The same for lines `lineWidth` wide: a path that fits a line, with what
// sticks to it on either side (a quote, a colon), stays whole; a longer one
// may break after each separator but its first, and a name between two
// separators that is itself wider than a line also inside it, in pieces
// that each fit a line: after its last blank, "-", "_" or "." that leaves
// a piece fitting a line, else after the last character that does.
QString ShownWhole(const QString &text, qreal lineWidth, const TextWidth &width);
// The text with every path in it as it was given to Unbreakable, from the
// text given or from ShownWhole's: what a copy of a message and the log hold.
QString Breakable(const QString &text);

} // namespace PathFunctions
