#include "ScopedConnection.h"
#include "FolderPath.h"

#include <QFile>
#include <QStringList>

#include <cstring>
#include <sqlite3.h>

namespace {

QString UniqueConnectionName()
{
    static int counter = 0;
    return QStringLiteral("ArvexQX-connection-%1").arg(++counter);
}

// SQLite makes every name absolute and follows the links in it before it
// opens a file, and refuses a result longer than 512 bytes. A name through a
// folder's handle is absolute and short, and following the handle's link would
// give the folder's long path back: this file system, otherwise the system's
// own, takes names as they are given.
constexpr char AsGivenVfsName[] = "arvexqx-as-given";

int AsGivenFullPathname(sqlite3_vfs *, const char *path, int size, char *out)
{
    const size_t length = std::strlen(path);
    if (path[0] != '/' || length + 1 > size_t(size))
        return SQLITE_CANTOPEN;
    std::memcpy(out, path, length + 1);
    return SQLITE_OK;
}

bool AsGivenVfsRegistered()
{
    static const bool registered = [] {
        sqlite3_vfs *system = sqlite3_vfs_find(nullptr);
        if (!system)
            return false;
        static sqlite3_vfs asGiven = *system;
        asGiven.zName = AsGivenVfsName;
        asGiven.pNext = nullptr;
        asGiven.xFullPathname = AsGivenFullPathname;
        return sqlite3_vfs_register(&asGiven, 0) == SQLITE_OK;
    }();
    return registered;
}

} // namespace

ScopedConnection::ScopedConnection(const QString &path, bool readOnly, int busyMs) : m_name(UniqueConnectionName())
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    QStringList options;
    if (FolderPath::IsThroughHandle(path) && AsGivenVfsRegistered()) {
        // As a URI, which names the file system; every byte of the name but
        // letters, digits and "-._~/" escaped.
        db.setDatabaseName(QStringLiteral("file:") + QString::fromLatin1(QFile::encodeName(path).toPercentEncoding("/"))
                           + QStringLiteral("?vfs=") + QLatin1String(AsGivenVfsName));
        options << QStringLiteral("QSQLITE_OPEN_URI");
    } else {
        db.setDatabaseName(path);
    }
    if (readOnly)
        options << QStringLiteral("QSQLITE_OPEN_READONLY");
    if (busyMs >= 0)
        options << QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(busyMs);
    db.setConnectOptions(options.join(QLatin1Char(';')));
}

ScopedConnection::~ScopedConnection()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}
