#pragma once
// Helpers for the parameter-model tests: factory databases with chosen rows in
// the test's program folder, and a host that records what a set asks of the
// main window.

#include "AppError.h"
#include "ClassQXPID.h"
#include "Global.h"
#include "GlobalFactoryDatabase.h"
#include "ParameterSetHost.h"

#include <QFile>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <QVector>
#include <QTest>
#include <functional>

struct FactoryRow
{
    QVariant min = 0, max = 0, attributes = 0, preset = 0, value = 0;
    QVariant name, block;
};

namespace ModelFixture {

inline QString FactoryPath() { return Global::FactoryDatabasePath(false); }

// Runs `body` on a fresh connection to the database at `path`.
inline void WithDatabase(const QString &path, const std::function<void(QSqlDatabase &)> &body)
{
    static int counter = 0;
    const QString name = QStringLiteral("fixture-%1").arg(++counter);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        QVERIFY2(db.open(), qPrintable(db.lastError().text()));
        body(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

inline void Exec(QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    QVERIFY2(q.exec(sql), qPrintable(q.lastError().text() + QStringLiteral(": ") + sql));
}

// The factory database the build made, copied into the program folder.
inline void InstallBuiltFactory()
{
    const QString built = qEnvironmentVariable("ARVEXQX_BIN_DIR") + QStringLiteral("/QXPIDpre.fil");
    QFile::remove(FactoryPath());
    QVERIFY2(QFile::copy(built, FactoryPath()), qPrintable(built));
    QFile::setPermissions(FactoryPath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// `count` parameters with wide limits, no attributes and names "P<k>"; the
// count in parameter 15 (read-only); destination and source pointers where the
// controller has them, limited to the set.
inline QVector<FactoryRow> StandardRows(int count = 547)
{
    QVector<FactoryRow> rows(count);
    for (int k = 0; k < count; ++k) {
        FactoryRow &r = rows[k];
        r.min = -100000;
        r.max = 100000;
        r.name = QStringLiteral("P%1").arg(k);
        r.block = QStringLiteral("Block %1").arg(k);
        const bool destination = (k >= 19 && k <= 23) || (k >= 39 && k <= 42) || k == 67 || k == 68 || k == 83
            || (k >= 140 && k <= 178 && k % 2 == 0);
        const bool source = k == 90 || k == 91 || k == 113 || k == 114 || (k >= 127 && k <= 131)
            || (k >= 139 && k <= 177 && k % 2 == 1);
        if (destination || source) {
            r.min = 0;
            r.max = count - 1;
            r.attributes = destination ? 1024 : 4096;
        }
    }
    if (count > 15) {
        rows[15].min = 0;
        rows[15].max = 32767;
        rows[15].attributes = 8;
        rows[15].preset = count;
        rows[15].value = count;
    }
    return rows;
}

// Writes a factory database with these "Settings" rows (in order) and an
// "IOListing" table into the program folder.
inline void WriteFactory(const QVector<FactoryRow> &rows, bool withIOListing = true)
{
    QFile::remove(FactoryPath());
    WithDatabase(FactoryPath(), [&](QSqlDatabase &db) {
        Exec(db,
             QStringLiteral("CREATE TABLE Settings (Min INTEGER, Max INTEGER, Attributes INTEGER, "
                            "Preset INTEGER, Value INTEGER, Name TEXT, Block TEXT)"));
        if (withIOListing)
            Exec(db, QStringLiteral("CREATE TABLE IOListing (IONumber INTEGER, InputOutput TEXT, Assignment TEXT)"));
        QVERIFY2(db.transaction(), qPrintable(db.lastError().text()));
        QSqlQuery q(db);
        q.prepare(QStringLiteral("INSERT INTO Settings VALUES (?, ?, ?, ?, ?, ?, ?)"));
        for (const FactoryRow &r : rows) {
            for (const QVariant &v : {r.min, r.max, r.attributes, r.preset, r.value, r.name, r.block})
                q.addBindValue(v);
            QVERIFY2(q.exec(), qPrintable(q.lastError().text()));
        }
        // A commit that fails (a full disk) leaves the table empty: said here,
        // not later as a damaged factory table.
        QVERIFY2(db.commit(), qPrintable(db.lastError().text()));
    });
}

inline void WriteFactory(int count = 547) { WriteFactory(StandardRows(count)); }

inline void AddIOListingRows(int n, const QString &path = FactoryPath())
{
    WithDatabase(path, [&](QSqlDatabase &db) {
        for (int i = 0; i < n; ++i)
            Exec(db, QStringLiteral("INSERT INTO IOListing VALUES (%1, 'Digital Input 1, Terminal 13', 'Run')").arg(i));
    });
}

inline int IOListingRows(const QString &path = FactoryPath())
{
    int rows = -1;
    WithDatabase(path, [&](QSqlDatabase &db) {
        QSqlQuery q(db);
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM IOListing")));
        QVERIFY(q.next());
        rows = q.value(0).toInt();
    });
    return rows;
}

} // namespace ModelFixture

// What a set asked of the main window.
class RecordingHost : public ParameterSetHost
{
public:
    struct Prompt
    {
        QString name;
        bool showCancel = true;
        bool timerActive = false;
    };

    RecordingHost() { m_previous = Global::SetParameterSetHost(this); }
    ~RecordingHost() override { Global::SetParameterSetHost(m_previous); }

    bool IsPortOpen() const override { return online; }
    void UpdateCaption() override { ++captionUpdates; }
    int PromptToSaveChanges(ClassQXPID &set, bool cancel) override
    {
        prompts.append({set.Name(), cancel, set.EmulateQXTimer()->isActive()});
        if (onPrompt)
            onPrompt(set);
        return 0;
    }

    bool online = false;
    int captionUpdates = 0;
    QList<Prompt> prompts;
    std::function<void(ClassQXPID &)> onPrompt;

private:
    ParameterSetHost *m_previous = nullptr;
};

// Runs `body` and returns the number of the error it raised (0 for none).
template <typename F>
long ErrorOf(F body)
{
    try {
        body();
    } catch (const AppError &e) {
        return e.Number();
    }
    return 0;
}
