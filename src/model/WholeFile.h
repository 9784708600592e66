#pragma once
// Writing a file whole or not at all: the bytes go to a temporary file that
// replaces the old one only when every byte was written. A short write (a
// full disk, a file-size limit) leaves the old file as it was.

#include <QByteArray>
#include <QString>

namespace WholeFile {

// True when the file now holds exactly `bytes`; otherwise false with the reason in `error`.
bool Write(const QString &path, const QByteArray &bytes, QString *error);

} // namespace WholeFile
