#pragma once
// One SQLite connection under a name of its own, removed again when the
// object goes out of scope. Every query on it must be gone by then.

#include <QSqlDatabase>
#include <QString>

class ScopedConnection
{
public:
    // `readOnly` never creates or changes the file.
    ScopedConnection(const QString &path, bool readOnly);
    ~ScopedConnection();

    ScopedConnection(const ScopedConnection &) = delete;
    ScopedConnection &operator=(const ScopedConnection &) = delete;

    QSqlDatabase Database() const { return QSqlDatabase::database(m_name, false); }

private:
    QString m_name;
};
