/*
 * Guards 16-bit counters against overflow, and empties a table only after its name passes a
 * plain-identifier check and the driver has escaped it.
 */
#include "GlobalRoutines.h"
#include "AppError.h"

#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlQuery>

namespace Global {

void Increment(qint16 &count)
{
    // The check comes before the add, so the count stays 32767 when the error is thrown.
    if (count == 32767)
        throw AppError::Overflow(QStringLiteral("Global"));
    ++count;
}

qint16 PostIncrement(qint16 &x)
{
    const qint16 old = x;
    Increment(x);
    return old;
}

bool DeleteAllRecords(const QSqlDatabase &db, const QString &table)
{
    // Runs before anything touches the database: names with spaces, quotes or a leading digit
    // return false at once.
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    if (!plainName.match(table).hasMatch())
        return false;
    if (!db.isOpen() || !db.driver())
        return false;
    QSqlQuery query(db);
    const QString name = db.driver()->escapeIdentifier(table, QSqlDriver::TableName);
    return query.exec(QStringLiteral("DELETE FROM ") + name);
}

} // namespace Global
