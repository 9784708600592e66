#include "WholeFile.h"
#include "FolderPath.h"
#include "PathFunctions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <acl/libacl.h>
#include <attr/libattr.h>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <linux/limits.h>
#include <map>
#include <sys/acl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace WholeFile {

namespace {

// The new file's name while it is filled: the prefix and random letters.
// Short, so that it fits wherever the file's own name fits.
const QByteArray TempPrefix(".ArvexQX-save-");
constexpr int TempRandomChars = 6;
constexpr int MaxTempAttempts = 100;
// Most entries of a folder looked at, and most leftovers removed, by one save.
constexpr int MaxSweptEntries = 100000;
constexpr int MaxSweptLeftovers = 1000;

std::function<void(Step)> &StepHook()
{
    static std::function<void(Step)> hook;
    return hook;
}

std::function<int(Kept)> &CopyFault()
{
    static std::function<int(Kept)> fault;
    return fault;
}

void Reached(Step step)
{
    if (StepHook())
        StepHook()(step);
}

// The errno a test makes the giving of `what` fail with; 0 when none.
int Fault(Kept what) { return CopyFault() ? CopyFault()(what) : 0; }

QString SystemError(int number) { return QString::fromLocal8Bit(std::strerror(number)); }

QString Shown(const QByteArray &path)
{
    return PathFunctions::Unbreakable(QDir::toNativeSeparators(QFile::decodeName(path)));
}

// Why a path the system does not take is too long.
QString LengthRefusal(const QByteArray &path)
{
    for (const QByteArray &part : path.split('/'))
        if (part.size() > NAME_MAX)
            return QStringLiteral("the name \"%1\" is %2 bytes long, longer than the %3 bytes a name may have")
                .arg(Shown(part))
                .arg(part.size())
                .arg(NAME_MAX);
    return QStringLiteral("its path is %1 bytes long, longer than the %2 bytes the system takes")
        .arg(path.size())
        .arg(PATH_MAX - 1);
}

QString PathError(const QByteArray &path, int number)
{
    return number == ENAMETOOLONG ? LengthRefusal(path) : SystemError(number);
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
                *error = PathError(current, errno);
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
        const QByteArray folder = FolderPath::FolderOf(current);
        if (!MayFollow(folder, st)) {
            *error = QStringLiteral("the symbolic link \"%1\" lies in the shared folder \"%2\" and belongs to another "
                                    "user, so it is not followed")
                         .arg(Shown(current), Shown(folder));
            return false;
        }
        QByteArray to(PATH_MAX, '\0');
        const ssize_t n = ::readlink(current.constData(), to.data(), size_t(to.size()));
        if (n < 0 || n >= to.size()) {
            *error = PathError(current, n < 0 ? errno : ENAMETOOLONG);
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
    return PathError(folder, number);
}

QString MissingFolder(const QByteArray &folder, int number)
{
    if (number == ENOENT)
        return QStringLiteral("the folder \"%1\" does not exist").arg(Shown(folder));
    if (number == ENOTDIR)
        return QStringLiteral("\"%1\" is not a folder").arg(Shown(folder));
    return QStringLiteral("the folder \"%1\" cannot be reached: %2").arg(Shown(folder), PathError(folder, number));
}

QString StickyRefusal(const QByteArray &folder)
{
    return QStringLiteral("the folder \"%1\" is shared (its sticky bit is set): only a file's owner may replace it, "
                          "and this file belongs to another user")
        .arg(Shown(folder));
}

QString MountRefusal()
{
    return QStringLiteral("it is a mount point (a file or file system is mounted on it), which cannot be replaced");
}

// What the system reports of a file: its kind, owner, attributes (immutable,
// append-only) and whether a mount starts there.
struct Facts
{
    mode_t mode = 0;
    uid_t uid = 0;
    bool immutable = false, appendOnly = false, mountPoint = false;
};

// Of `name` in the folder, or of the folder itself when `name` is empty.
bool FactsOf(int folderFd, const QByteArray &name, Facts *facts)
{
    struct statx x
    {
    };
    const int flags = AT_SYMLINK_NOFOLLOW | AT_NO_AUTOMOUNT | (name.isEmpty() ? AT_EMPTY_PATH : 0);
    if (::statx(folderFd, name.constData(), flags, STATX_TYPE | STATX_MODE | STATX_UID, &x) != 0)
        return false;
    facts->mode = x.stx_mode;
    facts->uid = x.stx_uid;
    facts->immutable = x.stx_attributes & STATX_ATTR_IMMUTABLE;
    facts->appendOnly = x.stx_attributes & STATX_ATTR_APPEND;
    facts->mountPoint = x.stx_attributes & STATX_ATTR_MOUNT_ROOT;
    return true;
}

// Why the target may not be replaced; empty when it may. Judged by what its
// folder's handle reaches.
QString Refusal(const Target &target, const FolderPath &folder, const QByteArray &name)
{
    const QString via = target.linked ? QStringLiteral(" (it links to \"%1\")").arg(Shown(target.path)) : QString();
    Facts dir;
    if (!FactsOf(folder.Fd(), QByteArray(), &dir))
        return MissingFolder(folder.Folder(), errno);
    if (target.exists) {
        Facts file;
        if (!FactsOf(folder.Fd(), name, &file))
            return PathError(target.path, errno) + via;
        if (S_ISDIR(file.mode))
            return QStringLiteral("it is a folder, not a file") + via;
        if (!S_ISREG(file.mode))
            return QStringLiteral("it is a device, pipe or socket, not a file") + via;
        // A file mounted over it (a bind mount); the system would refuse the rename.
        if (file.mountPoint)
            return MountRefusal() + via;
        if (file.immutable)
            return QStringLiteral("it is immutable (its \"i\" attribute is set, see lsattr): no one may change or "
                                  "replace it")
                + via;
        if (file.appendOnly)
            return QStringLiteral("it is append-only (its \"a\" attribute is set, see lsattr): it may only be added "
                                  "to, not replaced")
                + via;
        // Judged by the permission bits too, as root may write any file.
        if (!(file.mode & (S_IWUSR | S_IWGRP | S_IWOTH)))
            return QStringLiteral("the Read Only attribute is set") + via;
        if (::faccessat(folder.Fd(), name.constData(), W_OK, AT_EACCESS) != 0)
            return (errno == EACCES || errno == EPERM
                        ? QStringLiteral("it is read-only for this user, whom its permissions do not allow to write it")
                        : PathError(target.path, errno))
                + via;
    }
    if (dir.immutable)
        return QStringLiteral("the folder \"%1\" is immutable (its \"i\" attribute is set, see lsattr): no file in it "
                              "may be made or replaced")
            .arg(Shown(folder.Folder()));
    if (dir.appendOnly)
        return QStringLiteral("the folder \"%1\" is append-only (its \"a\" attribute is set, see lsattr): files may "
                              "be added to it, but none replaced or removed")
            .arg(Shown(folder.Folder()));
    if (::faccessat(folder.Fd(), ".", W_OK | X_OK, AT_EACCESS) != 0)
        return FolderRefusal(folder.Folder(), errno);
    const uid_t me = ::geteuid();
    if (target.exists && (dir.mode & S_ISVTX) && me != 0 && target.st.st_uid != me && dir.uid != me)
        return StickyRefusal(folder.Folder());
    return QString();
}

// A temporary file's name: the prefix and TempRandomChars letters or digits.
bool IsTempName(const QByteArray &name)
{
    if (name.size() != TempPrefix.size() + TempRandomChars || !name.startsWith(TempPrefix))
        return false;
    for (qsizetype i = TempPrefix.size(); i < name.size(); ++i)
        if (!std::isalnum(static_cast<unsigned char>(name.at(i))))
            return false;
    return true;
}

// The temporary file a name of ours belongs to: itself, or the file whose
// journal it is (a database's journal while it is filled, or the old file's
// moved aside); empty for any other name, also one that only begins like ours.
QByteArray TempOf(const QByteArray &name)
{
    if (IsTempName(name))
        return name;
    for (const QString &suffix : DatabaseJournals) {
        const QByteArray s = QFile::encodeName(suffix);
        if (name.endsWith(s) && IsTempName(name.chopped(s.size())))
            return name.chopped(s.size());
    }
    return QByteArray();
}

bool SameFile(int folderFd, const QByteArray &name, int fd)
{
    struct stat byName
    {
    }, byFd{};
    return ::fstatat(folderFd, name.constData(), &byName, AT_SYMLINK_NOFOLLOW) == 0 && ::fstat(fd, &byFd) == 0
        && byName.st_dev == byFd.st_dev && byName.st_ino == byFd.st_ino;
}

bool OwnFile(int folderFd, const QByteArray &name)
{
    struct stat st
    {
    };
    return ::fstatat(folderFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode)
        && st.st_uid == ::geteuid();
}

// The new file while the save runs: its name in the folder and a handle that
// holds the save's lock on it.
struct Temp
{
    QByteArray name;
    int fd = -1;
};

// Whether none of `names` was changed within LeftoverSeconds before `now`.
// A name that has gone meanwhile counts as untouched.
bool Untouched(int folderFd, const std::vector<QByteArray> &names, const struct timespec &now)
{
    for (const QByteArray &name : names) {
        struct stat st
        {
        };
        if (::fstatat(folderFd, name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (st.st_mtim.tv_sec > now.tv_sec - LeftoverSeconds)
            return false;
    }
    return true;
}

// Removes this user's temporary files (and their journals) of saves that no
// longer run. A save holds a lock on its file from its making to its end, and
// the system drops the lock when the process ends; but a lock does not reach
// other computers that share the folder, so a file is a dead save's only
// when its lock can be taken and neither it nor a journal of it was written
// for LeftoverSeconds. Their age is judged by the file system's own clock:
// the time it gave `own`, the new file of this save, just made. A file that
// cannot be opened or locked is left, and so is a journal whose file is not
// there: nothing tells whose it is.
void SweepLeftovers(const FolderPath &folder, const Temp &own)
{
    struct stat made
    {
    };
    if (::fstat(own.fd, &made) != 0)
        return;
    const int listFd = ::openat(folder.Fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0)
        return;
    DIR *dir = ::fdopendir(listFd);
    if (!dir) {
        ::close(listFd);
        return;
    }
    std::map<QByteArray, std::vector<QByteArray>> found; // temporary file -> its names here
    int entries = 0, names = 0;
    while (const dirent *entry = ::readdir(dir)) {
        if (++entries > MaxSweptEntries || names >= MaxSweptLeftovers)
            break;
        const QByteArray name(entry->d_name);
        const QByteArray temp = TempOf(name);
        if (temp.isEmpty())
            continue;
        found[temp].push_back(name);
        ++names;
    }
    ::closedir(dir);

    for (auto &[temp, all] : found) {
        if (temp == own.name || !OwnFile(folder.Fd(), temp))
            continue;
        // Taking the old file's mode may have left it only writable.
        constexpr int Flags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
        int fd = ::openat(folder.Fd(), temp.constData(), O_RDONLY | Flags);
        if (fd < 0 && errno == EACCES)
            fd = ::openat(folder.Fd(), temp.constData(), O_WRONLY | Flags);
        if (fd < 0)
            continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !SameFile(folder.Fd(), temp, fd)
            || !Untouched(folder.Fd(), all, made.st_mtim)) {
            ::close(fd);
            continue; // its save runs (here or elsewhere), or the file has gone meanwhile
        }
        // Its journals first: while the file is there, they are known as its own.
        for (const QByteArray &name : all)
            if (name != temp && OwnFile(folder.Fd(), name))
                ::unlinkat(folder.Fd(), name.constData(), 0);
        ::unlinkat(folder.Fd(), temp.constData(), 0);
        ::close(fd);
    }
}

QByteArray RandomName()
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QByteArray name = TempPrefix;
    for (int i = 0; i < TempRandomChars; ++i)
        name += letters[QRandomGenerator::system()->bounded(int(sizeof letters) - 1)];
    return name;
}

// Makes the new file with `mode` as the system gives it (under the
// file-creation mask or the folder's default ACL) and takes its lock.
bool MakeTemp(const FolderPath &folder, mode_t mode, Temp *temp, QString *error)
{
    for (int attempt = 0; attempt < MaxTempAttempts; ++attempt) {
        const QByteArray name = RandomName();
        const int fd =
            ::openat(folder.Fd(), name.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            *error = FolderRefusal(folder.Folder(), errno);
            return false;
        }
        // A file system without locks cannot tell a running save from a dead
        // one: its files are then left alone by every save.
        const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        if ((locked || errno != EWOULDBLOCK) && SameFile(folder.Fd(), name, fd)) {
            *temp = {name, fd};
            return true;
        }
        // Another save took it for a dead one's between its making and the lock: it removes it.
        ::close(fd);
    }
    *error = QStringLiteral("no new file could be made beside it in the folder \"%1\"").arg(Shown(folder.Folder()));
    return false;
}

void RemoveTemp(const FolderPath &folder, Temp &temp, const QStringList &companions)
{
    for (const QString &suffix : companions)
        ::unlinkat(folder.Fd(), (temp.name + QFile::encodeName(suffix)).constData(), 0);
    ::unlinkat(folder.Fd(), temp.name.constData(), 0);
    ::close(temp.fd);
    temp.fd = -1;
}

// A file of one's own that one may only write keeps its user attributes
// unreadable even to its owner: it is made readable to its owner while they
// are read, and gets its mode back.
class ReadGrant
{
public:
    ReadGrant(const QByteArray &path, const struct stat &st) : m_path(path), m_mode(st.st_mode & 07777)
    {
        m_possible = ::geteuid() != 0 && st.st_uid == ::geteuid() && !(m_mode & (S_IRUSR | 07000));
    }
    ~ReadGrant() { (void)Restore(); }
    ReadGrant(const ReadGrant &) = delete;
    ReadGrant &operator=(const ReadGrant &) = delete;

    // Grants it once; false when it cannot be or was already.
    bool Take()
    {
        if (!m_possible || m_granted)
            return false;
        m_granted = ::chmod(m_path.constData(), m_mode | S_IRUSR) == 0;
        return m_granted;
    }
    // Its mode back; false with errno when that fails.
    bool Restore()
    {
        if (!m_granted)
            return true;
        m_granted = false;
        return ::chmod(m_path.constData(), m_mode) == 0;
    }

private:
    QByteArray m_path;
    mode_t m_mode;
    bool m_possible = false, m_granted = false;
};

// The value of the attribute `name` of the file at `path`; false with errno.
bool ReadAttribute(const QByteArray &path, const char *name, QByteArray *value)
{
    value->resize(XATTR_SIZE_MAX);
    const ssize_t n = ::getxattr(path.constData(), name, value->data(), size_t(value->size()));
    if (n < 0)
        return false;
    value->truncate(n);
    return true;
}

// Whether the new file has that attribute with that value (a security label
// the system gave it, which the process may not set itself).
bool HasAttribute(int fd, const char *name, const QByteArray &value)
{
    QByteArray now(XATTR_SIZE_MAX, '\0');
    const ssize_t n = ::fgetxattr(fd, name, now.data(), size_t(now.size()));
    return n >= 0 && now.left(n) == value;
}

// The old file's extended attributes (those a copy of its permissions would
// not take, nor the system's configuration skip), read by its path, onto the
// new file; false with the reason when one cannot be kept.
bool CopyAttributes(const QByteArray &oldPath, const struct stat &old, int fd, QString *error)
{
    QByteArray list(XATTR_LIST_MAX, '\0');
    const ssize_t n = ::listxattr(oldPath.constData(), list.data(), size_t(list.size()));
    if (n < 0) {
        if (errno == ENOTSUP || errno == ENOSYS)
            return true; // a file system without them
        *error = QStringLiteral("its extended attributes could not be read: %1").arg(SystemError(errno));
        return false;
    }
    list.truncate(n);
    ReadGrant grant(oldPath, old);
    for (const QByteArray &name : list.split('\0')) {
        if (name.isEmpty() || !attr_copy_check_permissions(name.constData(), nullptr))
            continue;
        QByteArray value;
        bool read = ReadAttribute(oldPath, name.constData(), &value);
        if (!read && errno == EACCES && grant.Take())
            read = ReadAttribute(oldPath, name.constData(), &value);
        if (!read) {
            if (errno == ENODATA)
                continue; // removed meanwhile
            *error = QStringLiteral("its extended attribute \"%1\" could not be read: %2")
                         .arg(QString::fromLocal8Bit(name), SystemError(errno));
            return false;
        }
        const int fault = Fault(Kept::Attribute);
        const int set =
            fault ? (errno = fault, -1) : ::fsetxattr(fd, name.constData(), value.constData(), size_t(value.size()), 0);
        if (set != 0) {
            const int failure = errno;
            if (!fault && HasAttribute(fd, name.constData(), value))
                continue;
            *error = QStringLiteral("its extended attribute \"%1\" could not be kept: %2")
                         .arg(QString::fromLocal8Bit(name), SystemError(failure));
            return false;
        }
    }
    if (!grant.Restore()) {
        *error = QStringLiteral("its permissions could not be given back after its extended attributes were read: %1")
                     .arg(SystemError(errno));
        return false;
    }
    return true;
}

// Sets the new file's access ACL (a plain one removes any other); false with errno.
bool SetAcl(int fd, acl_t acl)
{
    if (const int fault = Fault(Kept::Acl)) {
        errno = fault;
        return false;
    }
    return acl_set_fd(fd, acl) == 0;
}

// Whether an ACL that could not be set is lost, whatever the reason: not
// when it says no more than the permission bits `mode` (which the new file
// has) and the new file reads back no more than them, or keeps no ACL. A file
// system without ACLs answers that setting one is not supported, one whose
// attributes are read-only that it is denied, and only a file's owner may set
// one, where the new file shows another (ntfs-3g without uid=, sshfs with
// another remote account, a stick mounted by root); each answers a file's
// ACL from its bits.
bool AclLost(int fd, acl_t wanted, mode_t mode)
{
    if (acl_equiv_mode(wanted, nullptr) != 0)
        return true;
    acl_t now = acl_get_fd(fd);
    if (!now)
        return errno != ENOTSUP && errno != ENOSYS;
    mode_t shown = 0;
    const bool plain = acl_equiv_mode(now, &shown) == 0 && (shown & 0777) == (mode & 0777);
    acl_free(now);
    return !plain;
}

// Gives the new file the permission bits `mode`; false with errno when it
// does not have them afterwards. A change that fails loses nothing where the
// file has them already (an exFAT stick mounted by root with umask=0 shows
// every file with mode 777 and lets no user change it).
bool SetMode(int fd, mode_t mode)
{
    const int fault = Fault(Kept::Mode);
    if ((fault ? (errno = fault, -1) : ::fchmod(fd, mode)) == 0)
        return true;
    const int failure = errno;
    struct stat now
    {
    };
    if (::fstat(fd, &now) == 0 && (now.st_mode & 07777) == mode)
        return true;
    errno = failure;
    return false;
}

// Gives the new file the old one's owner, group, extended attributes,
// permission bits and ACL; false with the reason when one of them cannot be
// given. Each is judged by what the new file has afterwards, not by whether
// the call to give it failed: what it has already is not lost. Only root may
// give a file away, and a user may choose only a group of its own: when the
// new file's group is not the old one's, its bits and the ACL are dropped
// instead, so that the members of the process's group do not gain what the
// old group had. (An owner that cannot be kept gives way to the process
// itself, which may write the file anyway.) The old file is read through a
// handle that needs no right to read it.
bool TakeOver(const FolderPath &folder, const QByteArray &name, int fd, QString *error)
{
    const int oldFd = ::openat(folder.Fd(), name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    struct stat old
    {
    };
    if (oldFd < 0 || ::fstat(oldFd, &old) != 0 || !S_ISREG(old.st_mode)) {
        if (oldFd >= 0)
            ::close(oldFd);
        *error = QStringLiteral("it is no longer a regular file");
        return false;
    }
    const QByteArray oldPath = FolderPath::OfHandle(oldFd, folder.Of(name));
    bool done = true;
    if (::fchown(fd, old.st_uid, old.st_gid) != 0)
        (void)::fchown(fd, uid_t(-1), old.st_gid);
    struct stat now
    {
    };
    if (::fstat(fd, &now) != 0)
        *error = SystemError(errno), done = false;
    const bool groupKept = now.st_gid == old.st_gid;
    // Copied while the new file is still its owner's to write.
    if (done)
        done = CopyAttributes(oldPath, old, fd, error);

    acl_t acl = nullptr;
    bool aclsHere = true;
    if (done) {
        acl = acl_get_file(oldPath.constData(), ACL_TYPE_ACCESS);
        if (!acl && (errno == ENOTSUP || errno == ENOSYS))
            aclsHere = false;
        else if (!acl)
            *error = QStringLiteral("its access control list could not be read: %1").arg(SystemError(errno)),
            done = false;
    }
    const bool extended = acl && acl_equiv_mode(acl, nullptr) == 1;
    mode_t mode = old.st_mode & 0777;
    if (!groupKept)
        mode &= ~mode_t(S_IRWXG);
    if (done && !SetMode(fd, mode))
        *error = QStringLiteral("its permission bits could not be kept: %1").arg(SystemError(errno)), done = false;
    if (done && aclsHere) {
        // The old file's ACL, or none, in place of what the folder's default
        // ACL gave the new file (whose entries the bits above would open).
        acl_t wanted = extended && groupKept ? acl : acl_from_mode(mode);
        if (!wanted) {
            *error = QStringLiteral("its access control list could not be kept: %1").arg(SystemError(errno));
            done = false;
        } else if (!SetAcl(fd, wanted)) {
            const int failure = errno;
            if (AclLost(fd, wanted, mode)) {
                *error = QStringLiteral("its access control list could not be kept: %1").arg(SystemError(failure));
                done = false;
            }
        }
        if (wanted && wanted != acl)
            acl_free(wanted);
    }
    if (acl)
        acl_free(acl);
    ::close(oldFd);
    return done;
}

// The old file's companions, moved aside while the new file takes its place.
// They are named as the journals of a temporary file of their own, which
// holds the save's lock until they are gone: a save that stops before then
// leaves them as a dead save's, for the next save to remove.
struct Aside
{
    Temp anchor;
    std::vector<std::pair<QByteArray, QByteArray>> moved; // from, to
    // What the settling holds on the old file, until it is replaced.
    std::shared_ptr<void> hold;
};

// Puts the companions back beside the old file and removes the anchor.
void PutBack(const FolderPath &folder, Aside &aside)
{
    for (auto it = aside.moved.rbegin(); it != aside.moved.rend(); ++it)
        (void)::renameat(folder.Fd(), it->second.constData(), folder.Fd(), it->first.constData());
    aside.moved.clear();
    if (aside.anchor.fd >= 0)
        RemoveTemp(folder, aside.anchor, {});
}

// Removes what was moved aside, the anchor last.
void RemoveAside(const FolderPath &folder, Aside &aside)
{
    for (const auto &[from, to] : aside.moved)
        ::unlinkat(folder.Fd(), to.constData(), 0);
    aside.moved.clear();
    if (aside.anchor.fd >= 0)
        RemoveTemp(folder, aside.anchor, {});
}

// The old file's companions that are there; a name too long for one has none.
QStringList Present(const FolderPath &folder, const QByteArray &name, const QStringList &suffixes)
{
    QStringList present;
    for (const QString &suffix : suffixes) {
        struct stat st
        {
        };
        if (::fstatat(folder.Fd(), (name + QFile::encodeName(suffix)).constData(), &st, AT_SYMLINK_NOFOLLOW) == 0
            || (errno != ENOENT && errno != ENAMETOOLONG))
            present.append(suffix);
    }
    return present;
}

// Settles the old file's companions into it and keeps other programs from
// changing it (also when none are there: a program may begin a change at any
// moment), then moves what is left of them (holding nothing of it any more)
// aside.
bool SettleCompanions(const FolderPath &folder, const QByteArray &name, const Companions &companions, Aside *aside,
                      QString *error)
{
    if (companions.settle && !companions.settle(QFile::decodeName(folder.Of(name)), &aside->hold, error))
        return false;
    const QStringList left = Present(folder, name, companions.suffixes);
    if (left.isEmpty())
        return true;
    if (!MakeTemp(folder, 0600, &aside->anchor, error))
        return false;
    for (const QString &suffix : left) {
        const QByteArray from = name + QFile::encodeName(suffix);
        const QByteArray to = aside->anchor.name + QFile::encodeName(suffix);
        if (::renameat(folder.Fd(), from.constData(), folder.Fd(), to.constData()) != 0) {
            const int failure = errno;
            PutBack(folder, *aside);
            *error = QStringLiteral("\"%1\" beside it belongs to it and could not be moved away with it: %2")
                         .arg(Shown(folder.Folder() + '/' + from), SystemError(failure));
            return false;
        }
        aside->moved.emplace_back(from, to);
    }
    return true;
}

// Makes a finished rename survive a power loss.
void SyncFolder(const FolderPath &folder)
{
    const int fd = ::openat(folder.Fd(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The filled file with its owner, mode and attributes, on disk, then in place of the target.
bool PutInPlace(const FolderPath &folder, const Temp &temp, const Target &target, const QByteArray &name,
                const Companions &companions, QString *error)
{
    if (target.exists && !TakeOver(folder, name, temp.fd, error))
        return false;
    if (::fsync(temp.fd) != 0) {
        *error = SystemError(errno);
        return false;
    }
    Reached(Step::TookOver);
    Aside aside;
    if (target.exists && !SettleCompanions(folder, name, companions, &aside, error))
        return false;
    Reached(Step::Settled);
    if (::renameat(folder.Fd(), temp.name.constData(), folder.Fd(), name.constData()) != 0) {
        const int failure = errno;
        PutBack(folder, aside);
        struct stat dir
        {
        };
        if (failure == EBUSY)
            *error = MountRefusal();
        else if (failure == EPERM && ::fstat(folder.Fd(), &dir) == 0 && (dir.st_mode & S_ISVTX))
            *error = StickyRefusal(folder.Folder());
        else
            *error = FolderRefusal(folder.Folder(), failure);
        return false;
    }
    Reached(Step::Replaced);
    RemoveAside(folder, aside);
    return true;
}

} // namespace

bool Replace(const QString &path, const Fill &fill, QString *error, const Companions &companions)
{
    Target target;
    if (!Resolve(path, &target, error))
        return false;
    const FolderPath folder(FolderPath::FolderOf(target.path));
    if (folder.Fd() < 0) {
        *error = MissingFolder(folder.Folder(), folder.Error());
        return false;
    }
    const QByteArray name = FolderPath::NameOf(target.path);
    if (const QString refusal = Refusal(target, folder, name); !refusal.isEmpty()) {
        *error = refusal;
        return false;
    }
    // Replacing a file: made with the owner's permissions only, so that the
    // content is never open to more users than the old file before its own
    // permissions are set. A new file: as the system makes one there.
    Temp temp;
    if (!MakeTemp(folder, target.exists ? 0600 : 0666, &temp, error))
        return false;
    SweepLeftovers(folder, temp);
    Reached(Step::Made);
    bool done = false;
    try {
        done = fill(QFile::decodeName(folder.Of(temp.name)), error);
        if (done)
            Reached(Step::Filled);
        done = done && PutInPlace(folder, temp, target, name, companions, error);
    } catch (...) {
        RemoveTemp(folder, temp, companions.suffixes);
        throw;
    }
    if (!done) {
        RemoveTemp(folder, temp, companions.suffixes);
        return false;
    }
    ::close(temp.fd);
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
            why = PathError(made, failure);
        *error = QStringLiteral("the folder \"%1\" could not be made: %2").arg(Shown(made), why);
        return false;
    }
    return true;
}

void SetStepHook(std::function<void(Step)> hook) { StepHook() = std::move(hook); }

void SetCopyFault(std::function<int(Kept)> fault) { CopyFault() = std::move(fault); }

} // namespace WholeFile
