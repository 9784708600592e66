/*
 * Gives the builder one handle on the IOListing table of the factory database. Open checks the
 * file and the table before it keeps a connection, so IsOpen is true only after a full success.
 * The other methods fail while nothing is open. AddNew remembers the row id it inserted, so that
 * DeleteRow can later remove exactly that row.
 */
#include "IOListingRecordset.h"
#include "GlobalFactoryDatabase.h"
#include "GlobalRoutines.h"
#include "PathFunctions.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

static const QString kTable = QStringLiteral("IOListing");

IOListingRecordset::IOListingRecordset() = default;
IOListingRecordset::~IOListingRecordset() = default;

bool IOListingRecordset::Open()
{
    // Closing first means any failed reopen leaves no earlier connection behind, so IsOpen is
    // false after every failure.
    Close();
    const QString path = Global::FactoryDatabasePath(true);
    // SQLite would create a missing file; a missing factory database is an error.
    if (!QFileInfo(path).isFile()) {
        m_lastError = QStringLiteral("Could not find file '%1'.").arg(PathFunctions::Unbreakable(path));
        return false;
    }
    // The connection stays local until the open and the table check pass; on each early return it
    // is destroyed, so m_connection only ever holds a usable database.
    auto connection = std::make_unique<ScopedConnection>(path, false);
    QSqlDatabase db = connection->Database();
    if (!db.open()) {
        m_lastError = db.lastError().text();
        return false;
    }
    if (!db.tables().contains(kTable)) {
        m_lastError = QStringLiteral("no such table: IOListing");
        return false;
    }
    m_connection = std::move(connection);
    m_lastError.clear();
    return true;
}

void IOListingRecordset::Close() { m_connection.reset(); }

bool IOListingRecordset::DeleteAllRecords()
{
    // When nothing is open this returns false without setting m_lastError, unlike AddNew.
    if (!m_connection)
        return false;
    return Global::DeleteAllRecords(m_connection->Database(), kTable);
}

bool IOListingRecordset::AddNew(qint16 ioNumber, const QString &inputOutput, const QString &assignment)
{
    if (!m_connection) {
        m_lastError = QStringLiteral("The I/O listing is not open.");
        return false;
    }
    QSqlQuery q(m_connection->Database());
    q.prepare(QStringLiteral("INSERT INTO IOListing (IONumber, InputOutput, Assignment) VALUES (?, ?, ?)"));
    q.addBindValue(int(ioNumber));
    q.addBindValue(inputOutput);
    q.addBindValue(assignment);
    if (!q.exec()) {
        m_lastError = q.lastError().text();
        return false;
    }
    // For SQLite the insert id is the table's rowid, which DeleteRow takes; after a failed insert
    // the previous id is kept.
    m_lastRowId = q.lastInsertId().toLongLong();
    return true;
}

bool IOListingRecordset::DeleteRow(qint64 rowId)
{
    if (!m_connection)
        return false;
    QSqlQuery q(m_connection->Database());
    // A rowid that matches no row still executes and returns true, with nothing deleted.
    q.prepare(QStringLiteral("DELETE FROM IOListing WHERE rowid = ?"));
    q.addBindValue(rowId);
    if (!q.exec()) {
        m_lastError = q.lastError().text();
        return false;
    }
    return true;
}
