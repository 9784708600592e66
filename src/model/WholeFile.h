#pragma once
// Writing a file whole or not at all: the new file is made beside the old one
// and replaces it only when it is complete. A short write (a full disk, a
// file-size limit) leaves the old file as it was. The new file keeps the old
// one's permission bits, ACL and extended attributes, and its owner and group
// as far as the process may set them, or the save is refused; it is never
// open to more users than the old one was. A new file gets what the system
// gives a new file in its folder. Only a regular file this user may write is
// replaced. The work is done relative to the folder, so names of any length
// the system allows and folders of any depth are written.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace WholeFile {

// Most symbolic links followed from a name to its file, as the system counts them.
constexpr int MaxLinks = 40;

// Fills the new file at `tempPath` (a short path through its folder); false
// with the reason in `error`. It may throw.
using Fill = std::function<bool(const QString &tempPath, QString *error)>;

// The files a database library makes beside its file: their names are the
// file's name and one of these.
inline const QStringList DatabaseJournals = {QStringLiteral("-journal"), QStringLiteral("-wal"),
                                             QStringLiteral("-shm")};

// A temporary file of a save that nothing touched for this long is a dead
// save's, also where its lock cannot be seen (a save on another computer
// that shares the folder). A running save writes its files within seconds.
constexpr int LeftoverSeconds = 3600;

// Files beside a file that belong to it: a database's journals.
struct Companions
{
    // Their names are the file's name and one of these; at most those of DatabaseJournals.
    QStringList suffixes;
    // Brings what they hold into the old file at `oldPath` (a short path
    // through its folder) as the file's own library does when it opens the
    // file, and keeps other programs from changing it until `hold` is
    // dropped, once the old file is replaced or the save given up. Runs over
    // every old file, whether companions are there or not; false with the
    // reason (said after the file's name) when that cannot be done completely.
    std::function<bool(const QString &oldPath, std::shared_ptr<void> *hold, QString *error)> settle;
};

// Makes the new file (readable and writable by its owner only while it is
// filled; a new file as the system makes one there), fills it, gives it the
// old file's owner, group, extended attributes, permission bits and ACL, and
// puts it in place of the old one. What the new file has already, or an ACL
// that says no more than the bits where the new file reads back no more,
// is kept even where the file system refuses to set it. A symbolic link is
// written through, also one whose file does not exist yet (that file is
// made); the link stays a link. Refused before anything is made: a folder,
// device, pipe or socket (or a link to one), a mount point, a file that is
// read-only, immutable or append-only or that this user may not write, a
// folder where this user may not make a file or that is immutable or
// append-only, and another user's file in a shared (sticky) folder. The
// program's own temporary files that a save which no longer runs left in the
// folder, with their journals, are removed: unlocked and untouched for
// LeftoverSeconds; no other name is. The old file's `companions` are
// settled into it before it is replaced; what is left of them then holds
// nothing of it and goes with it, so nothing of them is ever applied to the
// new file. A name too long to have a companion has none.
// False with the reason in `error` (the given name is the caller's to say);
// an exception from `fill` passes through. On any failure the old file and its
// companions are as they were (settled) and nothing is left beside them.
bool Replace(const QString &path, const Fill &fill, QString *error, const Companions &companions = {});

// True when the file now holds exactly `bytes`; otherwise false with the reason in `error`.
bool Write(const QString &path, const QByteArray &bytes, QString *error);

// Makes `folder` and the missing folders above it; false with the reason,
// naming the folder that could not be made, in `error`.
bool MakeFolder(const QString &folder, QString *error);

// Test seams.
// The steps of a save, each reported once it is done.
enum class Step {
    Made,     // the new file beside the old one
    Filled,   // its content
    TookOver, // the old file's owner, attributes, bits and ACL, on disk
    Settled,  // the old file's companions
    Replaced, // the new file at the old one's name
};
void SetStepHook(std::function<void(Step)> hook);
// What the new file takes over from the old one; the fault gives an errno with
// which to fail instead of giving it, or 0.
enum class Kept {
    Attribute,
    Acl,
    Mode, // the permission bits
};
void SetCopyFault(std::function<int(Kept)> fault);

} // namespace WholeFile
