#include "ScopedConnection.h"

static QString UniqueConnectionName()
{
    static int counter = 0;
    return QStringLiteral("ArvexQX-connection-%1").arg(++counter);
}

ScopedConnection::ScopedConnection(const QString &path, bool readOnly) : m_name(UniqueConnectionName())
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    db.setDatabaseName(path);
    if (readOnly)
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
}

ScopedConnection::~ScopedConnection()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
}
