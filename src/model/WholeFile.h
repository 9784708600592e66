#pragma once
// Writing a file whole or not at all: the new file is made beside the old one
// and replaces it only when it is complete. A short write (a full disk, a
// file-size limit) leaves the old file as it was. The new file keeps the old
// one's permission bits, ACL and extended attributes, and its owner and group
// as far as the process may set them; it is never open to more users than the
// old one was. Only a regular file this user may write is replaced.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>

namespace WholeFile {

// Most symbolic links followed from a name to its file, as the system counts them.
constexpr int MaxLinks = 40;

// Fills the new file at `tempPath`; false with the reason in `error`. It may throw.
using Fill = std::function<bool(const QString &tempPath, QString *error)>;

// Makes the new file (readable and writable by its owner only while it is
// filled), fills it, gives it the old file's owner, group, extended
// attributes, permission bits and ACL (a new file's mode under the
// file-creation mask when there was none) and puts it in place of the old one.
// A symbolic link is written through, also one whose file does not exist yet
// (that file is made); the link stays a link. Refused before anything is made:
// a folder, device, pipe or socket (or a link to one), a file that is
// read-only or that this user may not write, a folder where this user may not
// make a file, and another user's file in a shared (sticky) folder.
// `companions` are suffixes of files beside the old one that belong to it (a
// database's "-journal"): they go with it, so nothing of them is ever applied
// to the new file; when one cannot be moved, the save is refused.
// False with the reason in `error` (the given name is the caller's to say);
// an exception from `fill` passes through. On any failure the old file and its
// companions are as they were and nothing is left beside them.
bool Replace(const QString &path, const Fill &fill, QString *error, const QStringList &companions = {});

// True when the file now holds exactly `bytes`; otherwise false with the reason in `error`.
bool Write(const QString &path, const QByteArray &bytes, QString *error);

// Makes `folder` and the missing folders above it; false with the reason,
// naming the folder that could not be made, in `error`.
bool MakeFolder(const QString &folder, QString *error);

} // namespace WholeFile
