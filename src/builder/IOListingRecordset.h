#pragma once
// The builder's handle on the table "IOListing" of the writable factory
// database: opened for the builder's lifetime, emptied at its start, and
// given one row per I/O assignment.

#include "ScopedConnection.h"

#include <QString>
#include <memory>

class IOListingRecordset
{
public:
    IOListingRecordset();
    ~IOListingRecordset();
    IOListingRecordset(const IOListingRecordset &) = delete;
    IOListingRecordset &operator=(const IOListingRecordset &) = delete;

    // Opens the database and checks the table; false (see LastError) when it
    // cannot be used. A missing file is not created.
    bool Open();
    bool IsOpen() const { return m_connection != nullptr; }
    void Close();
    // Deletes every row; false on any database error.
    bool DeleteAllRecords();
    // Adds one row {IONumber, InputOutput, Assignment}; false on a database error.
    bool AddNew(qint16 ioNumber, const QString &inputOutput, const QString &assignment);
    // The row the last AddNew added (its SQLite row id); -1 before any.
    qint64 LastRowId() const { return m_lastRowId; }
    // Removes one row added earlier; false on a database error.
    bool DeleteRow(qint64 rowId);
    QString LastError() const { return m_lastError; }

private:
    std::unique_ptr<ScopedConnection> m_connection;
    QString m_lastError;
    qint64 m_lastRowId = -1;
};
