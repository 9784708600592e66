#include "WholeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace WholeFile {

namespace {

QString SystemError(int number) { return QString::fromLocal8Bit(std::strerror(number)); }

// Permissions of a newly made file under the process's file-creation mask.
mode_t NewFileMode()
{
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Gives the new file the old one's owner, group and permission bits. Only root
// may give a file away, and a user may choose only a group of its own: when
// the group cannot be kept, its bits are dropped, so that the members of the
// process's group do not gain what the old group had. (An owner that cannot
// be kept gives way to the process itself, which could replace the file anyway.)
bool TakeOver(int fd, const struct stat &old, QString *error)
{
    if (::fchown(fd, old.st_uid, old.st_gid) != 0)
        (void)::fchown(fd, uid_t(-1), old.st_gid);
    struct stat now
    {
    };
    if (::fstat(fd, &now) != 0) {
        *error = SystemError(errno);
        return false;
    }
    mode_t mode = old.st_mode & 0777;
    if (now.st_gid != old.st_gid)
        mode &= ~mode_t(S_IRWXG);
    if (::fchmod(fd, mode) != 0) {
        *error = SystemError(errno);
        return false;
    }
    return true;
}

// Makes a finished rename survive a power loss.
void SyncFolder(const QString &folder)
{
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The filled file on disk with its owner and mode, then in place of the target.
bool PutInPlace(const QString &tempPath, const QString &target, QString *error)
{
    const QByteArray temp = QFile::encodeName(tempPath);
    const int fd = ::open(temp.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        *error = SystemError(errno);
        return false;
    }
    struct stat old
    {
    };
    bool done = ::fsync(fd) == 0;
    if (!done)
        *error = SystemError(errno);
    else if (::stat(QFile::encodeName(target).constData(), &old) == 0)
        done = TakeOver(fd, old, error);
    else if (::fchmod(fd, NewFileMode()) != 0)
        *error = SystemError(errno), done = false;
    ::close(fd);
    if (done && std::rename(temp.constData(), QFile::encodeName(target).constData()) != 0)
        *error = SystemError(errno), done = false;
    return done;
}

} // namespace

QString Target(const QString &path)
{
    const QFileInfo given(path);
    return given.isSymLink() && given.exists() ? given.canonicalFilePath() : given.absoluteFilePath();
}

bool Replace(const QString &path, const Fill &fill, QString *error)
{
    const QString target = Target(path);
    const QString folder = QFileInfo(target).absolutePath();
    // Made with the owner's permissions only, so the content is never open to
    // more users than the old file before its own permissions are set.
    QTemporaryFile temp(folder + QStringLiteral("/.ArvexQX-save-XXXXXX"));
    temp.setAutoRemove(false);
    if (!temp.open()) {
        *error = temp.errorString();
        return false;
    }
    const QString tempPath = temp.fileName();
    temp.close();
    bool done = false;
    try {
        done = fill(tempPath, error) && PutInPlace(tempPath, target, error);
    } catch (...) {
        QFile::remove(tempPath);
        throw;
    }
    if (!done) {
        QFile::remove(tempPath);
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

} // namespace WholeFile
