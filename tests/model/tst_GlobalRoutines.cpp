// Counters, deleting all records, and the settings: defaults, the file and its
// sections, a store tests replace.

#include "AppError.h"
#include "GlobalRoutines.h"
#include "GlobalSettings.h"
#include "SettingsStore.h"
#include "TestMain.h"

#include <QSqlDatabase>
#include <QSqlQuery>

class TestGlobalRoutines : public QObject
{
    Q_OBJECT
private slots:
    void counters()
    {
        qint16 n = 5;
        // Increment adds one in place. PostIncrement returns the value from before the add, so 6
        // comes back and n becomes 7.
        Global::Increment(n);
        QCOMPARE(int(n), 6);
        QCOMPARE(int(Global::PostIncrement(n)), 6);
        QCOMPARE(int(n), 7);

        // 32766 is returned and n reaches 32767, the qint16 maximum. The next call has nowhere to
        // go and throws.
        n = 32766;
        QCOMPARE(int(Global::PostIncrement(n)), 32766);
        QCOMPARE(int(n), 32767);
        try {
            Global::PostIncrement(n);
            QFAIL("no overflow");
        } catch (const AppError &e) {
            QCOMPARE(e.Number(), long(AppError::OverflowNumber));
        }
        // The refused add leaves n at 32767 rather than wrapping to -32768, and Increment refuses
        // in the same way.
        QCOMPARE(int(n), 32767);
        QVERIFY_THROWS_EXCEPTION(AppError, Global::Increment(n));
        // Only the top end overflows: -32768 + 1 gives -32767 without an error.
        n = -32768;
        Global::Increment(n);
        QCOMPARE(int(n), -32767);
    }

    void deleteAllRecords()
    {
        // The connection lives in an inner block, so every QSqlDatabase copy is gone before
        // removeDatabase runs. Qt warns about, and keeps, a connection that is still referenced.
        QTemporaryDir dir;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("del"));
            db.setDatabaseName(dir.filePath(QStringLiteral("QXPIDpre.fil")));
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("CREATE TABLE IOListing (Tag TEXT, Name TEXT)")));
            QVERIFY(q.exec(QStringLiteral("CREATE TABLE Settings (Tag TEXT)")));
            for (int i = 0; i < 3; ++i) {
                QVERIFY(q.exec(QStringLiteral("INSERT INTO IOListing VALUES ('%1', 'x')").arg(i)));
                QVERIFY(q.exec(QStringLiteral("INSERT INTO Settings VALUES ('%1')").arg(i)));
            }
            // Returns true once the table is empty. The second call on an already empty table also
            // returns true.
            QVERIFY(Global::DeleteAllRecords(db, QStringLiteral("IOListing")));
            QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM IOListing")) && q.next());
            QCOMPARE(q.value(0).toInt(), 0);
            // An empty table is done at once.
            QVERIFY(Global::DeleteAllRecords(db, QStringLiteral("IOListing")));

            // No such table, or a name that is not a plain table name: false,
            // no message, nothing else touched.
            ScriptedMessages::Instance().Clear();
            QVERIFY(!Global::DeleteAllRecords(db, QStringLiteral("Missing")));
            // A name that carries extra SQL is rejected like a missing table. The count of 3 below
            // shows that neither the DROP nor the WHERE ran.
            QVERIFY(!Global::DeleteAllRecords(db, QStringLiteral("Settings; DROP TABLE Settings")));
            QVERIFY(!Global::DeleteAllRecords(db, QStringLiteral("Settings WHERE 1")));
            // Each refusal is silent: no scripted message was recorded for any of the three calls.
            QCOMPARE(ScriptedMessages::Instance().Count(), 0);
            QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM Settings")) && q.next());
            QCOMPARE(q.value(0).toInt(), 3);

            db.close();
            // On a closed connection the delete reports false.
            QVERIFY(!Global::DeleteAllRecords(db, QStringLiteral("Settings")));
        }
        QSqlDatabase::removeDatabase(QStringLiteral("del"));
    }

    // Each row gives whether BaudRate is saved first, the saved text, whether a default is passed,
    // and the expected result. An empty saved value reads as missing when a default is given.
    void settingsDefaults_data()
    {
        QTest::addColumn<bool>("store");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("withDefault");
        QTest::addColumn<QString>("result");
        QTest::newRow("missing, default") << false << "" << true << "38400";
        QTest::newRow("missing, no default") << false << "" << false << "";
        QTest::newRow("empty, default") << true << "" << true << "38400";
        QTest::newRow("stored, default") << true << "9600" << true << "9600";
        QTest::newRow("stored, no default") << true << "9600" << false << "9600";
        // Commas and backslashes in a stored value come back unchanged rather than being split.
        QTest::newRow("commas kept") << true << "C:\\a, b.aqx" << true << "C:\\a, b.aqx";
    }
    void settingsDefaults()
    {
        QFETCH(bool, store);
        QFETCH(QString, stored);
        QFETCH(bool, withDefault);
        QFETCH(QString, result);
        const QString app = QStringLiteral("ArvexQX Link");
        SettingsStore &s = Global::Settings();
        // Clears the section first so a row never sees the value the previous row saved.
        s.DeleteSection(app, QStringLiteral("Options"));
        if (store)
            QVERIFY(s.Save(app, QStringLiteral("Options"), QStringLiteral("BaudRate"), stored));
        // Without a default argument, a missing key reads as an empty string.
        const QString value = withDefault
            ? Global::GetSettingDefault(app, QStringLiteral("Options"), QStringLiteral("BaudRate"),
                                        QStringLiteral("38400"))
            : Global::GetSettingDefault(app, QStringLiteral("Options"), QStringLiteral("BaudRate"));
        QCOMPARE(value, result);
    }

    void settingsFileAndSections()
    {
        const QString app = QStringLiteral("ArvexQX Link");
        SettingsStore &s = Global::Settings();
        QVERIFY(s.Save(app, QStringLiteral("Options"), QStringLiteral("Show Tips at Startup"), QStringLiteral("True")));
        QVERIFY(s.Save(app, QStringLiteral("MRUList"), QStringLiteral("Name1"), QStringLiteral("/jobs/a.aqx")));
        // FileFor places the .ini under XDG_CONFIG_HOME in a folder named after the application,
        // and the Save calls above have already created the file.
        const QString file = IniSettingsStore::FileFor(app);
        QVERIFY2(file.startsWith(qEnvironmentVariable("XDG_CONFIG_HOME") + QStringLiteral("/ArvexQX Link/")),
                 qPrintable(file));
        QVERIFY(file.endsWith(QStringLiteral(".ini")));
        QVERIFY(QFile::exists(file));

        // Deleting Options drops only that section. The read then falls back to the default it is
        // given, "1", while MRUList keeps its entry.
        QVERIFY(s.DeleteSection(app, QStringLiteral("Options")));
        QCOMPARE(s.Read(app, QStringLiteral("Options"), QStringLiteral("Show Tips at Startup"), QStringLiteral("1")),
                 QStringLiteral("1"));
        QCOMPARE(s.Read(app, QStringLiteral("MRUList"), QStringLiteral("Name1")), QStringLiteral("/jobs/a.aqx"));
    }

    void storeCanBeReplaced()
    {
        // A store that answers "500" for Timeout and the caller's default for every other key, and
        // reports success on save and delete without keeping anything.
        struct Fixed : SettingsStore
        {
            QString Read(const QString &, const QString &, const QString &key, const QString &def) override
            {
                return key == QLatin1String("Timeout") ? QStringLiteral("500") : def;
            }
            bool Save(const QString &, const QString &, const QString &, const QString &) override { return true; }
            bool DeleteSection(const QString &, const QString &) override { return true; }
        } fixed;
        // SetSettingsStore returns the store it replaces. nullptr here means the built-in store
        // was in use.
        QVERIFY(Global::SetSettingsStore(&fixed) == nullptr);
        QCOMPARE(Global::GetSettingDefault(QStringLiteral("a"), QStringLiteral("Options"), QStringLiteral("Timeout"),
                                           QStringLiteral("220")),
                 QStringLiteral("500"));
        // FrameTimeout is not Timeout, so the default 60 passes through.
        QCOMPARE(Global::GetSettingDefault(QStringLiteral("a"), QStringLiteral("Options"),
                                           QStringLiteral("FrameTimeout"), QStringLiteral("60")),
                 QStringLiteral("60"));
        // Passing nullptr returns the local store and goes back to the built-in one, so later
        // tests do not read an object that is leaving scope.
        QCOMPARE(Global::SetSettingsStore(nullptr), &fixed);
    }
};

ARVEX_TEST_MAIN(TestGlobalRoutines)
#include "tst_GlobalRoutines.moc"
