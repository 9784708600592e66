#pragma once
// Writing a file whole or not at all: the new file is made beside the old one
// and replaces it only when it is complete. A short write (a full disk, a
// file-size limit) leaves the old file as it was. The new file keeps the old
// one's permission bits, and its owner and group as far as the process may
// set them; it is never readable by more users than the old one was.

#include <QByteArray>
#include <QString>
#include <functional>

namespace WholeFile {

// The file a save of `path` replaces: through a symbolic link the file it names.
QString Target(const QString &path);

// Fills the new file at `tempPath`; false with the reason in `error`. It may throw.
using Fill = std::function<bool(const QString &tempPath, QString *error)>;

// Makes the new file (readable and writable by its owner only while it is
// filled), fills it, gives it the old file's owner, group and permission bits
// (a new file's mode under the file-creation mask when there was none) and
// puts it in place of Target(path). False with the reason in `error`; an
// exception from `fill` passes through. On any failure the old file is as it
// was and nothing is left beside it.
bool Replace(const QString &path, const Fill &fill, QString *error);

// True when the file now holds exactly `bytes`; otherwise false with the reason in `error`.
bool Write(const QString &path, const QByteArray &bytes, QString *error);

} // namespace WholeFile
