#pragma once
// A statement through the SQLite C library on the connection a QSqlDatabase
// holds. Qt SQL converts every field of every row to a UTF-16 QVariant and
// every bound value from one; this reads only the fields asked for, as stored,
// and binds texts as they are. Value() gives a field as Qt SQL would, texts are
// bound as Qt SQL binds them, and failures come as the QSqlError Qt SQL would
// raise for the same call, so callers keep their checks and messages.

#include <QByteArrayView>
#include <QSqlError>
#include <QString>
#include <QVariant>

class QSqlDatabase;
struct sqlite3;
struct sqlite3_stmt;

class SqliteQuery
{
public:
    // On the open connection `db` (a QSQLITE one).
    explicit SqliteQuery(const QSqlDatabase &db);
    ~SqliteQuery();

    SqliteQuery(const SqliteQuery &) = delete;
    SqliteQuery &operator=(const SqliteQuery &) = delete;

    // As QSqlQuery::prepare, exec and exec(sql): Exec runs the prepared
    // statement with the values bound and fetches its first row. False with
    // LastError() set when it fails.
    bool Prepare(const char *sql);
    bool Exec();
    bool Exec(const char *sql) { return Prepare(sql) && Exec(); }
    // The value of parameter `position` (from 1) for the next Exec: a text (an
    // empty text, never Null), a number as its decimal text, or an integer.
    void Bind(int position, const QString &text);
    void BindDecimal(int position, qint32 number);
    void Bind(int position, int value);
    // The next row (the first after Exec); false at the end or on an error.
    bool Next();
    QSqlError LastError() const { return m_error; }

    int Columns() const;
    // The name as QSqlRecord gives it: without quotes or a table in front.
    QString ColumnName(int column) const;
    // The column of that name, compared without case as QSqlRecord does; -1 when none.
    int IndexOf(const QString &name) const;

    // The field as Qt SQL gives it: integer, double, text, bytes, or a null text.
    QVariant Value(int column) const;
    // The field's bytes when it is stored as text; an empty view for any other field.
    QByteArrayView Utf8(int column) const;
    // A text field as text, the same as Value(column).toString() for it.
    QString Text(int column) const;
    bool IsText(int column) const;

    // The names of the connection's tables, as QSqlDatabase::tables(QSql::Tables)
    // lists them; empty when they cannot be read.
    static QStringList Tables(const QSqlDatabase &db);

private:
    void fail(int code, const char *driverText);
    // Ready for new values: a statement that has run is reset first.
    bool rewound();
    void bound(int rc);

    sqlite3 *m_db = nullptr;
    sqlite3_stmt *m_statement = nullptr;
    QSqlError m_error;
    // Exec fetched a row that Next has not handed out yet.
    bool m_rowWaiting = false;
    bool m_stepped = false;
    // No row is left to step to.
    bool m_atEnd = true;
    // The first failure to bind a value, reported by the next Exec.
    int m_bindFailure = 0;
};
