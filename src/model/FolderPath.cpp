/*
 * Keeps an O_PATH handle on a folder. Files are named through /proc/self/fd/N when that path,
 * checked by device and inode, reaches the same folder; otherwise the folder's own path is used.
 * The handle lives as long as the object and is closed by its destructor.
 */
#include "FolderPath.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QByteArray HandlePrefix("/proc/self/fd/");

QByteArray HandlePath(int fd) { return HandlePrefix + QByteArray::number(fd); }

// Whether the handle's path reaches the same file as the handle itself.
bool ReachesHandle(int fd)
{
    struct stat byHandle
    {
    }, byPath{};
    // Both stats must succeed and agree; when /proc is missing, the second stat fails.
    return ::fstat(fd, &byHandle) == 0 && ::stat(HandlePath(fd).constData(), &byPath) == 0
        && byHandle.st_dev == byPath.st_dev && byHandle.st_ino == byPath.st_ino;
}

} // namespace

FolderPath::FolderPath(const QByteArray &folder) : m_folder(folder), m_through(folder)
{
    m_fd = ::open(folder.constData(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (m_fd < 0) {
        m_error = errno;
        return;
    }
    if (ReachesHandle(m_fd))
        m_through = HandlePath(m_fd);
}

FolderPath::~FolderPath()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

QByteArray FolderPath::Of(const QByteArray &name) const
{
    // A root folder gives "/name", not "//name".
    return (m_through == "/" ? QByteArray() : m_through) + '/' + name;
}

QString FolderPath::Of(const QString &name) const { return QFile::decodeName(Of(QFile::encodeName(name))); }

QByteArray FolderPath::OfHandle(int fd, const QByteArray &otherwise)
{
    return fd >= 0 && ReachesHandle(fd) ? HandlePath(fd) : otherwise;
}

bool FolderPath::IsThroughHandle(const QString &path) { return QFile::encodeName(path).startsWith(HandlePrefix); }

QByteArray FolderPath::FolderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    // A path with no slash, or with only the leading one, gives "/": "/a" and "a" both give "/".
    // NameOf returns the whole path when it has no slash.
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

QByteArray FolderPath::NameOf(const QByteArray &path) { return path.mid(path.lastIndexOf('/') + 1); }
