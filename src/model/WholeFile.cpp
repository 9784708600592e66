#include "WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <acl/libacl.h>
#include <attr/libattr.h>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/acl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace WholeFile {

namespace {

QString SystemError(int number) { return QString::fromLocal8Bit(std::strerror(number)); }

QString Shown(const QByteArray &path) { return QDir::toNativeSeparators(QFile::decodeName(path)); }

QByteArray FolderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

// Permissions of a newly made file under the process's file-creation mask.
mode_t NewFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The file a save replaces, reached from the given name through its links.
struct Target
{
    QByteArray path;
    bool linked = false; // reached through a symbolic link
    bool exists = false;
    struct stat st
    {
    };
};

// As the system guards shared folders: in a sticky folder everyone may write,
// only a link of this user or of the folder's owner is followed. Another
// user's link there could send the save into any file this user may write.
bool MayFollow(const QByteArray &folder, const struct stat &link)
{
    struct stat dir
    {
    };
    if (::stat(folder.constData(), &dir) != 0)
        return true;
    constexpr mode_t Shared = S_ISVTX | S_IWOTH;
    return (dir.st_mode & Shared) != Shared || link.st_uid == ::geteuid() || link.st_uid == dir.st_uid;
}

// Follows the links from `given` to the file they name, also to one that does
// not exist yet. A link is read here, not replaced: the save goes to its file.
bool Resolve(const QString &given, Target *target, QString *error)
{
    QByteArray current = QFile::encodeName(QFileInfo(given).absoluteFilePath());
    for (int links = 0;; ++links) {
        struct stat st
        {
        };
        if (::lstat(current.constData(), &st) != 0) {
            if (errno != ENOENT) {
                *error = SystemError(errno);
                return false;
            }
            target->path = current;
            return true;
        }
        if (!S_ISLNK(st.st_mode)) {
            target->path = current;
            target->exists = true;
            target->st = st;
            return true;
        }
        if (links >= MaxLinks) {
            *error = QStringLiteral("it is a symbolic link that never reaches a file (a link loop)");
            return false;
        }
        const QByteArray folder = FolderOf(current);
        if (!MayFollow(folder, st)) {
            *error = QStringLiteral("the symbolic link \"%1\" lies in the shared folder \"%2\" and belongs to another "
                                    "user, so it is not followed")
                         .arg(Shown(current), Shown(folder));
            return false;
        }
        QByteArray to(PATH_MAX, '\0');
        const ssize_t n = ::readlink(current.constData(), to.data(), size_t(to.size()));
        if (n < 0 || n >= to.size()) {
            *error = SystemError(n < 0 ? errno : ENAMETOOLONG);
            return false;
        }
        to.truncate(n);
        current = to.startsWith('/') ? to : folder + '/' + to;
        target->linked = true;
    }
}

QString FolderRefusal(const QByteArray &folder, int number)
{
    if (number == EACCES || number == EPERM)
        return QStringLiteral("the folder \"%1\" does not allow a new file to be made there (permission denied)")
            .arg(Shown(folder));
    if (number == EROFS)
        return QStringLiteral("the folder \"%1\" lies on a read-only file system").arg(Shown(folder));
    return SystemError(number);
}

QString StickyRefusal(const QByteArray &folder)
{
    return QStringLiteral("the folder \"%1\" is shared (its sticky bit is set): only a file's owner may replace it, "
                          "and this file belongs to another user")
        .arg(Shown(folder));
}

// Why the target may not be replaced; empty when it may.
QString Refusal(const Target &target)
{
    const QString via = target.linked ? QStringLiteral(" (it links to \"%1\")").arg(Shown(target.path)) : QString();
    const QByteArray folder = FolderOf(target.path);
    if (target.exists) {
        const mode_t mode = target.st.st_mode;
        if (S_ISDIR(mode))
            return QStringLiteral("it is a folder, not a file") + via;
        if (!S_ISREG(mode))
            return QStringLiteral("it is a device, pipe or socket, not a file") + via;
        // Judged by the permission bits too, as root may write any file.
        if (!(mode & (S_IWUSR | S_IWGRP | S_IWOTH)))
            return QStringLiteral("the Read Only attribute is set") + via;
        if (::faccessat(AT_FDCWD, target.path.constData(), W_OK, AT_EACCESS) != 0)
            return (errno == EACCES || errno == EPERM
                        ? QStringLiteral("it is read-only for this user, whom its permissions do not allow to write it")
                        : SystemError(errno))
                + via;
    }
    struct stat dir
    {
    };
    if (::stat(folder.constData(), &dir) != 0)
        return errno == ENOENT
            ? QStringLiteral("the folder \"%1\" does not exist").arg(Shown(folder))
            : QStringLiteral("the folder \"%1\" cannot be reached: %2").arg(Shown(folder), SystemError(errno));
    if (!S_ISDIR(dir.st_mode))
        return QStringLiteral("\"%1\" is not a folder").arg(Shown(folder));
    if (::faccessat(AT_FDCWD, folder.constData(), W_OK | X_OK, AT_EACCESS) != 0)
        return FolderRefusal(folder, errno);
    const uid_t me = ::geteuid();
    if (target.exists && (dir.st_mode & S_ISVTX) && me != 0 && target.st.st_uid != me && dir.st_uid != me)
        return StickyRefusal(folder);
    return QString();
}

// The owning group's own rights under the ACL's mask, as group bits: the
// mask alone would hand the group what the ACL gives only to named users.
mode_t GroupOwnBits(acl_t acl)
{
    mode_t group = 0, mask = 07;
    acl_entry_t entry;
    for (int which = ACL_FIRST_ENTRY; acl_get_entry(acl, which, &entry) == 1; which = ACL_NEXT_ENTRY) {
        acl_tag_t tag;
        acl_permset_t perms;
        if (acl_get_tag_type(entry, &tag) != 0 || acl_get_permset(entry, &perms) != 0)
            continue;
        const mode_t bits = (acl_get_perm(perms, ACL_READ) == 1 ? 4 : 0) | (acl_get_perm(perms, ACL_WRITE) == 1 ? 2 : 0)
            | (acl_get_perm(perms, ACL_EXECUTE) == 1 ? 1 : 0);
        if (tag == ACL_GROUP_OBJ)
            group = bits;
        else if (tag == ACL_MASK)
            mask = bits;
    }
    return (group & mask) << 3;
}

// Gives the new file the old one's owner, group, extended attributes,
// permission bits and ACL. Only root may give a file away, and a user may
// choose only a group of its own: when the group cannot be kept, its bits
// (and the ACL) are dropped, so that the members of the process's group do
// not gain what the old group had. (An owner that cannot be kept gives way to
// the process itself, which may write the file anyway.)
bool TakeOver(const Target &target, const QByteArray &temp, int fd, QString *error)
{
    const int oldFd = ::open(target.path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    struct stat old = target.st;
    if (oldFd >= 0 && (::fstat(oldFd, &old) != 0 || !S_ISREG(old.st_mode))) {
        ::close(oldFd);
        *error = QStringLiteral("it is no longer a regular file");
        return false;
    }
    if (::fchown(fd, old.st_uid, old.st_gid) != 0)
        (void)::fchown(fd, uid_t(-1), old.st_gid);
    struct stat now
    {
    };
    bool done = ::fstat(fd, &now) == 0;
    if (!done)
        *error = SystemError(errno);
    const bool groupKept = now.st_gid == old.st_gid;
    // Copied while the new file is still its owner's to write; what cannot be
    // copied (another user's namespace, a file system without them) is left out.
    if (done && oldFd >= 0)
        (void)::attr_copy_fd(target.path.constData(), oldFd, temp.constData(), fd, nullptr, nullptr);

    acl_t acl = oldFd >= 0 ? acl_get_fd(oldFd) : acl_get_file(target.path.constData(), ACL_TYPE_ACCESS);
    const bool extended = acl && acl_equiv_mode(acl, nullptr) == 1;
    mode_t mode = old.st_mode & 0777;
    if (extended)
        mode = (mode & ~mode_t(S_IRWXG)) | GroupOwnBits(acl);
    if (!groupKept)
        mode &= ~mode_t(S_IRWXG);
    if (done && ::fchmod(fd, mode) != 0)
        *error = SystemError(errno), done = false;
    if (done) {
        // The old file's ACL, or none, in place of what a folder's default ACL
        // gave the new file (whose entries the bits above would open).
        bool copied = false;
        if (groupKept) {
            copied = oldFd >= 0 ? perm_copy_fd(target.path.constData(), oldFd, temp.constData(), fd, nullptr) == 0
                                : acl && acl_set_fd(fd, acl) == 0;
        } else if (acl_t plain = acl_from_mode(mode)) {
            copied = acl_set_fd(fd, plain) == 0;
            acl_free(plain);
        }
        // Not kept: the bits above again, never the mask the library falls back to.
        if (!copied && ::fchmod(fd, mode) != 0)
            *error = SystemError(errno), done = false;
    }
    if (acl)
        acl_free(acl);
    if (oldFd >= 0)
        ::close(oldFd);
    return done;
}

// A file beside the target that belongs to the old one, while the new one takes its place.
struct Aside
{
    QByteArray from, to;
};

void PutBack(std::vector<Aside> &moved)
{
    for (auto it = moved.rbegin(); it != moved.rend(); ++it)
        (void)std::rename(it->to.constData(), it->from.constData());
    moved.clear();
}

bool MoveAside(const QByteArray &target, const QStringList &companions, std::vector<Aside> *moved, QString *error)
{
    for (const QString &suffix : companions) {
        const QByteArray from = target + QFile::encodeName(suffix);
        struct stat st
        {
        };
        if (::lstat(from.constData(), &st) != 0 && errno == ENOENT)
            continue;
        QByteArray to = FolderOf(target) + "/.ArvexQX-old-XXXXXX";
        const int fd = ::mkostemp(to.data(), O_CLOEXEC);
        int failure = fd < 0 ? errno : 0;
        if (fd >= 0) {
            ::close(fd);
            if (std::rename(from.constData(), to.constData()) != 0) {
                failure = errno;
                ::unlink(to.constData());
            }
        }
        if (failure) {
            PutBack(*moved);
            *error = QStringLiteral("\"%1\" beside it belongs to it and could not be moved away with it: %2")
                         .arg(Shown(from), SystemError(failure));
            return false;
        }
        moved->push_back({from, to});
    }
    return true;
}

// Makes a finished rename survive a power loss.
void SyncFolder(const QByteArray &folder)
{
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The filled file with its owner and mode, on disk, then in place of the target.
bool PutInPlace(const QByteArray &temp, const Target &target, const QStringList &companions, QString *error)
{
    const int fd = ::open(temp.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        *error = SystemError(errno);
        return false;
    }
    bool done = true;
    if (target.exists)
        done = TakeOver(target, temp, fd, error);
    else if (::fchmod(fd, NewFileMode()) != 0)
        *error = SystemError(errno), done = false;
    if (done && ::fsync(fd) != 0)
        *error = SystemError(errno), done = false;
    ::close(fd);
    std::vector<Aside> aside;
    if (!done || !MoveAside(target.path, companions, &aside, error))
        return false;
    if (std::rename(temp.constData(), target.path.constData()) != 0) {
        const int failure = errno;
        PutBack(aside);
        *error =
            failure == EPERM ? StickyRefusal(FolderOf(target.path)) : FolderRefusal(FolderOf(target.path), failure);
        return false;
    }
    for (const Aside &a : aside)
        ::unlink(a.to.constData());
    return true;
}

} // namespace

bool Replace(const QString &path, const Fill &fill, QString *error, const QStringList &companions)
{
    Target target;
    if (!Resolve(path, &target, error))
        return false;
    if (const QString refusal = Refusal(target); !refusal.isEmpty()) {
        *error = refusal;
        return false;
    }
    // Made with the owner's permissions only, so the content is never open to
    // more users than the old file before its own permissions are set.
    const QByteArray folder = FolderOf(target.path);
    QByteArray temp = folder + "/.ArvexQX-save-XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        *error = FolderRefusal(folder, errno);
        return false;
    }
    ::close(fd);
    bool done = false;
    try {
        done = fill(QFile::decodeName(temp), error) && PutInPlace(temp, target, companions, error);
    } catch (...) {
        ::unlink(temp.constData());
        throw;
    }
    if (!done) {
        ::unlink(temp.constData());
        return false;
    }
    SyncFolder(folder);
    return true;
}

bool Write(const QString &path, const QByteArray &bytes, QString *error)
{
    return Replace(
        path,
        [&](const QString &tempPath, QString *why) {
            QFile file(tempPath);
            // Unbuffered, so that a short write shows in the count (a buffered flush hides it).
            if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Unbuffered)) {
                *why = file.errorString();
                return false;
            }
            // A short write is followed by another, whose failure names the cause
            // (no space left, file too large).
            qint64 done = 0;
            while (done < bytes.size()) {
                const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
                if (n <= 0)
                    break;
                done += n;
            }
            if (done != bytes.size()) {
                *why = file.error() == QFileDevice::NoError ? QStringLiteral("the file could not be written whole")
                                                            : file.errorString();
                return false;
            }
            return true;
        },
        error);
}

bool MakeFolder(const QString &folder, QString *error)
{
    const QByteArray path = QFile::encodeName(QDir::cleanPath(QFileInfo(folder).absoluteFilePath()));
    QByteArray made;
    for (const QByteArray &part : path.split('/')) {
        if (part.isEmpty())
            continue;
        const QByteArray parent = made.isEmpty() ? QByteArray("/") : made;
        made += '/' + part;
        if (::mkdir(made.constData(), 0777) == 0)
            continue;
        const int failure = errno;
        struct stat st
        {
        };
        if (failure == EEXIST && ::stat(made.constData(), &st) == 0 && S_ISDIR(st.st_mode))
            continue;
        QString why;
        if (failure == EEXIST)
            why = QStringLiteral("something that is not a folder has that name");
        else if (failure == EACCES || failure == EPERM)
            why = QStringLiteral("the folder \"%1\" does not allow a new folder to be made there (permission denied)")
                      .arg(Shown(parent));
        else
            why = SystemError(failure);
        *error = QStringLiteral("the folder \"%1\" could not be made: %2").arg(Shown(made), why);
        return false;
    }
    return true;
}

} // namespace WholeFile
