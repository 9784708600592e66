#pragma once
// One SQLite connection under a name of its own, removed again when the
// object goes out of scope. Every query on it must be gone by then. A path
// through a folder's handle (FolderPath) is opened as it is given, so files in
// folders of any depth are reached.

#include <QSqlDatabase>
#include <QString>

class ScopedConnection
{
public:
    // `readOnly` never creates or changes the file; `busyMs`, when not
    // negative, is the longest wait for another connection's lock.
    ScopedConnection(const QString &path, bool readOnly, int busyMs = -1);
    ~ScopedConnection();

    ScopedConnection(const ScopedConnection &) = delete;
    ScopedConnection &operator=(const ScopedConnection &) = delete;

    QSqlDatabase Database() const { return QSqlDatabase::database(m_name, false); }

private:
    QString m_name;
};
