/*
 * Runs statements directly on the sqlite3 handle that a QSqlDatabase's driver holds. Prepare
 * clears all state, the Bind calls record values and only their first failure, Exec resets a
 * statement that has run and steps it once, and Next first hands out the row Exec already fetched,
 * then steps further. Columns are read lazily from the current row, so nothing is converted unless
 * asked for. Failures are kept as a QSqlError in m_error.
 */
#include "SqliteQuery.h"

#include <QSqlDatabase>
#include <QSqlDriver>
#include <QStringList>

#include <sqlite3.h>

#include <charconv>

namespace {

sqlite3 *HandleOf(const QSqlDatabase &db)
{
    // Qt SQL's SQLite driver is built on this same library: its handle is ours to use.
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    // A driver other than QSQLITE gives no such handle; m_db then stays null and every Prepare
    // fails with "Driver not loaded".
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        return nullptr;
    // The variant holds the sqlite3 pointer itself; its data is read as that pointer.
    return *static_cast<sqlite3 *const *>(handle.constData());
}

} // namespace

SqliteQuery::SqliteQuery(const QSqlDatabase &db) : m_db(HandleOf(db)) {}

SqliteQuery::~SqliteQuery() { sqlite3_finalize(m_statement); }

void SqliteQuery::fail(int code, const char *driverText)
{
    // Qt SQL reports the library's message and its own words for the step that failed.
    const QString databaseText = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString();
    m_error = QSqlError(QLatin1String(driverText), databaseText, QSqlError::StatementError, QString::number(code));
    m_rowWaiting = false;
}

bool SqliteQuery::Prepare(const char *sql)
{
    // A new statement replaces any earlier one, and every flag goes back to "not run, no row".
    sqlite3_finalize(m_statement);
    m_statement = nullptr;
    m_error = QSqlError();
    m_rowWaiting = false;
    m_stepped = false;
    m_atEnd = true;
    m_bindFailure = 0;
    if (!m_db) {
        m_error = QSqlError(QStringLiteral("Driver not loaded"), QString(), QSqlError::ConnectionError);
        return false;
    }
    const int rc = sqlite3_prepare_v2(m_db, sql, -1, &m_statement, nullptr);
    if (rc != SQLITE_OK) {
        fail(rc, "Unable to execute statement");
        sqlite3_finalize(m_statement);
        m_statement = nullptr;
        return false;
    }
    return true;
}

bool SqliteQuery::rewound()
{
    if (!m_statement)
        return false;
    // A statement that has been stepped must be reset before new values are bound or it runs
    // again; one that has not is left as it is.
    if (m_stepped) {
        sqlite3_reset(m_statement);
        m_stepped = false;
    }
    return true;
}

void SqliteQuery::bound(int rc)
{
    // Only the first failure is kept, so a later successful bind does not hide it.
    if (rc != SQLITE_OK && !m_bindFailure)
        m_bindFailure = rc;
}

void SqliteQuery::Bind(int position, const QString &text)
{
    if (!rewound())
        return;
    // As Qt SQL binds a text; the empty text stays a text.
    const char16_t *units = text.isNull() ? u"" : reinterpret_cast<const char16_t *>(text.utf16());
    bound(sqlite3_bind_text16(m_statement, position, units, int(text.size() * sizeof(char16_t)), SQLITE_TRANSIENT));
}

void SqliteQuery::BindDecimal(int position, qint32 number)
{
    if (!rewound())
        return;
    // Sixteen bytes hold the longest qint32, "-2147483648", which is eleven.
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    bound(sqlite3_bind_text(m_statement, position, digits, int(end - digits), SQLITE_TRANSIENT));
}

void SqliteQuery::Bind(int position, int value)
{
    if (rewound())
        bound(sqlite3_bind_int(m_statement, position, value));
}

bool SqliteQuery::Exec()
{
    if (!rewound())
        return false;
    m_error = QSqlError();
    m_rowWaiting = false;
    m_atEnd = true;
    // A bind failure stops the run before any step and is reported only once, then cleared.
    if (m_bindFailure) {
        fail(m_bindFailure, "Unable to bind parameters");
        m_bindFailure = 0;
        return false;
    }
    m_stepped = true;
    const int rc = sqlite3_step(m_statement);
    // The first row is kept for Next, so "Exec, then while Next" reads every row from the first.
    if (rc == SQLITE_ROW) {
        m_rowWaiting = true;
        m_atEnd = false;
        return true;
    }
    if (rc == SQLITE_DONE)
        return true;
    // The error code comes from the reset, which also readies the statement for another Exec;
    // m_stepped is cleared because of that reset.
    fail(sqlite3_reset(m_statement), "Unable to fetch row");
    m_stepped = false;
    return false;
}

bool SqliteQuery::Next()
{
    // m_atEnd holds after Prepare, after an Exec that gave no row and after any failure, so Next
    // returns false there without stepping.
    if (!m_statement || m_atEnd)
        return false;
    if (m_rowWaiting) {
        m_rowWaiting = false;
        return true;
    }
    const int rc = sqlite3_step(m_statement);
    if (rc == SQLITE_ROW)
        return true;
    if (rc != SQLITE_DONE)
        fail(sqlite3_reset(m_statement), "Unable to fetch row");
    // Past the end a later Next must not run the statement again.
    m_atEnd = true;
    return false;
}

int SqliteQuery::Columns() const { return m_statement ? sqlite3_column_count(m_statement) : 0; }

QString SqliteQuery::ColumnName(int column) const
{
    if (!m_statement)
        return QString();
    // A name such as "t"."name" loses its quotes, becoming t.name, and then everything up to the
    // last dot, leaving name.
    QString name = QString::fromUtf8(sqlite3_column_name(m_statement, column)).remove(QLatin1Char('"'));
    // With no dot, lastIndexOf gives -1, and mid(0) keeps the whole name.
    return name.mid(name.lastIndexOf(QLatin1Char('.')) + 1);
}

int SqliteQuery::IndexOf(const QString &name) const
{
    // With two columns of the same name, the first one wins.
    for (int c = 0; c < Columns(); ++c)
        if (ColumnName(c).compare(name, Qt::CaseInsensitive) == 0)
            return c;
    return -1;
}

bool SqliteQuery::IsText(int column) const
{
    return m_statement && sqlite3_column_type(m_statement, column) == SQLITE_TEXT;
}

QByteArrayView SqliteQuery::Utf8(int column) const
{
    if (!IsText(column))
        return {};
    const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(m_statement, column));
    return QByteArrayView(text, sqlite3_column_bytes(m_statement, column));
}

QString SqliteQuery::Text(int column) const
{
    const QByteArrayView bytes = Utf8(column);
    bool ascii = true;
    for (const char c : bytes)
        ascii = ascii && uchar(c) < 0x80;
    // Bytes below 0x80 are the same in UTF-8 and Latin-1, so they are read directly, without a
    // UTF-16 conversion. A field that is not text gives an empty view here and thus an empty text.
    if (ascii)
        return QString::fromLatin1(bytes);
    // Converted by the library, as Qt SQL does, so that no byte sequence reads differently.
    const auto *text = static_cast<const QChar *>(sqlite3_column_text16(m_statement, column));
    // The byte count is halved to count UTF-16 units: 10 bytes give 5 QChars.
    return QString(text, sqlite3_column_bytes16(m_statement, column) / qsizetype(sizeof(QChar)));
}

QVariant SqliteQuery::Value(int column) const
{
    if (!m_statement)
        return QVariant();
    switch (sqlite3_column_type(m_statement, column)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(m_statement, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_statement, column));
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char *>(sqlite3_column_blob(m_statement, column)),
                                   sqlite3_column_bytes(m_statement, column)));
    case SQLITE_NULL:
        // A QString-typed variant with no value: the null text that Qt SQL gives for NULL.
        return QVariant(QMetaType::fromType<QString>());
    default:
        // Every other type, that is SQLITE_TEXT, is read as text.
        return QVariant(Text(column));
    }
}

QStringList SqliteQuery::Tables(const QSqlDatabase &db)
{
    QStringList tables;
    SqliteQuery q(db);
    // The main schema's tables come first, then the temporary ones; a failed query leaves the list
    // empty.
    if (!q.Exec("SELECT name FROM sqlite_master WHERE type='table' UNION ALL "
                "SELECT name FROM sqlite_temp_master WHERE type='table'"))
        return tables;
    while (q.Next())
        tables.append(q.Value(0).toString());
    return tables;
}
