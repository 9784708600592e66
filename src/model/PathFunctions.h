#pragma once
// Taking paths apart. Both "\" and "/" separate folders, so paths stored by
// older Windows installations and native Linux paths give the same answers.

#include <QString>
#include <QStringList>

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

// The invisible character that forbids a line break on either side of it.
inline constexpr QChar WordJoiner{u'\u2060'};
// A path as a message shows it: a word joiner between every two of its
// characters, so that a wrapped message never breaks a line inside it. A
// copy of the message leaves them out (MessageBoxHost).
QString Unbreakable(const QString &path);

} // namespace PathFunctions
