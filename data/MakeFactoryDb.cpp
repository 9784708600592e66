// Turns the readable factory table into the SQLite database the program loads:
// table "Settings" (record k = parameter k) and an empty table "IOListing".
// Usage: MakeFactoryDb <table.tsv> <out.fil>

#include <QCoreApplication>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTextStream>
#include <cstdio>

// Reports the reason on stderr and returns 1, which main passes on as the exit status.
static int fail(const QString &why)
{
    std::fprintf(stderr, "MakeFactoryDb: %s\n", qPrintable(why));
    return 1;
}

int main(int argc, char **argv)
{
    // The application object comes before any check, because Qt's SQL drivers need it to exist.
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return fail(QStringLiteral("usage: MakeFactoryDb <table.tsv> <out.fil>"));
    const QString source = QString::fromLocal8Bit(argv[1]);
    const QString target = QString::fromLocal8Bit(argv[2]);

    QFile in(source);
    if (!in.open(QIODevice::ReadOnly | QIODevice::Text))
        return fail(source + QStringLiteral(": ") + in.errorString());

    struct Row
    {
        qint64 min, max, attributes, preset, value;
        QString name, block;
    };
    QList<Row> rows;
    QTextStream text(&in);
    // The table is read as UTF-8 whatever the locale, so names and blocks keep their characters.
    text.setEncoding(QStringConverter::Utf8);
    int lineNo = 0;
    // The first line that is neither blank nor a comment is the column header and is skipped
    // unread.
    bool header = true;
    while (!text.atEnd()) {
        const QString line = text.readLine();
        ++lineNo;
        if (line.trimmed().isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (header) { // Number Min Max Attributes Preset Value Name Block
            header = false;
            continue;
        }
        const QStringList f = line.split(QLatin1Char('\t'));
        // Exactly eight tab-separated fields are required; a trailing tab makes nine and is
        // rejected.
        if (f.size() != 8)
            return fail(QStringLiteral("%1:%2: expected 8 fields, found %3").arg(source).arg(lineNo).arg(f.size()));
        // One flag for the parameter number and one for each of the five numeric fields.
        bool ok[6];
        const qint64 number = f[0].toLongLong(&ok[0]);
        Row r{f[1].toLongLong(&ok[1]),
              f[2].toLongLong(&ok[2]),
              f[3].toLongLong(&ok[3]),
              f[4].toLongLong(&ok[4]),
              f[5].toLongLong(&ok[5]),
              f[6],
              f[7]};
        for (bool b : ok)
            if (!b)
                return fail(QStringLiteral("%1:%2: a number field is not a whole number").arg(source).arg(lineNo));
        // Numbers must run 0, 1, 2 and so on without gaps, so that record k is parameter k. After
        // rows 0 to 2, the next line must say 3.
        if (number != rows.size())
            return fail(QStringLiteral("%1:%2: parameter %3 out of order (expected %4)")
                            .arg(source)
                            .arg(lineNo)
                            .arg(number)
                            .arg(rows.size()));
        rows.append(r);
    }
    if (rows.size() < 16)
        return fail(QStringLiteral("%1: too few parameters").arg(source));

    // Build beside the target and rename over it, so a failed build never leaves half a database.
    const QString temp = target + QStringLiteral(".tmp");
    // A leftover temporary file from an earlier failed build would otherwise be opened and
    // appended to.
    QFile::remove(temp);
    {
        // The connection is named so it can be removed after this block, once db and q are gone.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("factory"));
        db.setDatabaseName(temp);
        if (!db.open())
            return fail(db.lastError().text());
        QSqlQuery q(db);
        if (!q.exec(QStringLiteral("CREATE TABLE Settings (Min INTEGER, Max INTEGER, Attributes INTEGER, "
                                   "Preset INTEGER, Value INTEGER, Name TEXT, Block TEXT)"))
            || !q.exec(QStringLiteral("CREATE TABLE IOListing (IONumber INTEGER, InputOutput TEXT, Assignment TEXT)")))
            return fail(q.lastError().text());
        // All inserts go into one transaction.
        db.transaction();
        q.prepare(QStringLiteral("INSERT INTO Settings (Min, Max, Attributes, Preset, Value, Name, Block) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?)"));
        for (const Row &r : rows) {
            q.addBindValue(r.min);
            q.addBindValue(r.max);
            q.addBindValue(r.attributes);
            q.addBindValue(r.preset);
            q.addBindValue(r.value);
            q.addBindValue(r.name);
            q.addBindValue(r.block);
            if (!q.exec())
                return fail(q.lastError().text());
        }
        if (!db.commit())
            return fail(db.lastError().text());
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("factory"));
    // QFile::rename fails when the new name exists, so the old target is removed first.
    QFile::remove(target);
    if (!QFile::rename(temp, target))
        return fail(QStringLiteral("cannot write ") + target);
    return 0;
}
