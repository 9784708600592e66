#pragma once
// Counters and emptying a table, for the application builder and the
// factory database.

#include <QString>
#include <QtGlobal>

class QSqlDatabase;

namespace Global {

// Adds 1; error 6 past 32767 (the value is then unchanged).
void Increment(qint16 &count);
// Returns the value and adds 1 to it; error 6 past 32767.
qint16 PostIncrement(qint16 &x);

// Deletes every record of a table of the open database. The table name must
// be one of the program's own (a plain name of letters, digits and "_");
// anything else is refused. False on any database error, without a message.
bool DeleteAllRecords(const QSqlDatabase &db, const QString &table);

} // namespace Global
