#pragma once
// A file named through an open handle of its folder: "/proc/self/fd/N/name".
// The name is short whatever the folder's depth, so a library that takes only
// paths of a few hundred bytes (SQLite takes 512) reaches files in deep
// folders and files whose path is close to the system's limit, and every name
// made from it (a database's "-journal") lies in that very folder. Where
// /proc is not there, the folder's own path stands in for the handle.

#include <QByteArray>
#include <QString>

class FolderPath
{
public:
    // Opens `folder` (links in it are followed) for use in paths and *at calls;
    // Fd() is -1, with the reason in Error() (an errno), when it cannot be.
    explicit FolderPath(const QByteArray &folder);
    ~FolderPath();

    FolderPath(const FolderPath &) = delete;
    FolderPath &operator=(const FolderPath &) = delete;

    int Fd() const { return m_fd; }
    int Error() const { return m_error; }
    const QByteArray &Folder() const { return m_folder; }

    // A path of the file `name` in the folder, which open() and SQLite take.
    QByteArray Of(const QByteArray &name) const;
    QString Of(const QString &name) const;

    // The path of an open file `fd` ("/proc/self/fd/N"); `otherwise` where /proc is not there.
    static QByteArray OfHandle(int fd, const QByteArray &otherwise);
    // Whether `path` names its file through a handle (made by Of or OfHandle).
    static bool IsThroughHandle(const QString &path);

    // The folder of an absolute path and the name in it.
    static QByteArray FolderOf(const QByteArray &path);
    static QByteArray NameOf(const QByteArray &path);

private:
    QByteArray m_folder;
    QByteArray m_through; // "/proc/self/fd/N" or the folder's own path
    int m_fd = -1;
    int m_error = 0;
};
