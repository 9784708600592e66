// The .AQX parameter file: round trip and layout, notes, read-only files,
// calibration tables, refused files, loading online, pointers after a load,
// factory values for what a file lacks, and saving safely: the saved file,
// and every file written whole (WholeFile), keeps the permissions and owner
// of the file it replaces, a journal the old file left is settled into it
// and never played back into the new one, also when the save is killed, and
// another program that has the file open either gets its change into it
// first, or is refused the save, or fails its change where it would be lost.

#include "AppError.h"
#include "ClassQXPID.h"
#include "ModelFixture.h"
#include "ScopedConnection.h"
#include "TestMain.h"
#include "WholeFile.h"
#include "PathFunctions.h"

#include <QDir>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <grp.h>
#include <unistd.h>

using namespace ModelFixture;

namespace {

constexpr int Count = 547;
constexpr int ReadOnlyParam = 200;

// Parameters whose limits and attribute word the link rules set after a load.
bool RuleDependent(int k)
{
    return (k >= 24 && k <= 33) || (k >= 51 && k <= 58) || (k >= 69 && k <= 76) || k == 79 || k == 80
        || (k >= 94 && k <= 97) || (k >= 117 && k <= 120) || (k >= 382 && k <= 393);
}

// What a file holds of one parameter, plus its link source.
QString ParamLine(const ClassQXPID &set, int k)
{
    return QStringLiteral("%1: %2..%3 attr %4 preset %5 value %6 source %7 name %8")
        .arg(k)
        .arg(set.ParamMin(k))
        .arg(set.ParamMax(k))
        .arg(set.ParamAttributes(k))
        .arg(set.ParamPreset(k))
        .arg(set.ParamValue(k))
        .arg(set.ParamSource(k))
        .arg(set.ParamName(k));
}

QStringList ParamLines(const ClassQXPID &set)
{
    QStringList lines;
    for (int k = 0; k < set.ParamCountSoftware(); ++k)
        lines << ParamLine(set, k);
    return lines;
}

// The device properties and calibration texts a file holds.
QStringList PropertyLines(const ClassQXPID &set)
{
    QStringList lines{QStringLiteral("type ") + set.DeviceType(), QStringLiteral("enabled %1").arg(set.Enabled()),
                      QStringLiteral("notes ") + set.Notes(), QStringLiteral("address %1").arg(set.NetworkAddress())};
    for (int k = 0; k < 9; ++k)
        lines << QStringLiteral("ctcw %1 ").arg(k) + set.CTCWCalData(k);
    for (int k = 0; k < 8; ++k)
        lines << QStringLiteral("brake %1 ").arg(k) + set.BrakeCalData(k);
    for (int k = 0; k < 11; ++k)
        lines << QStringLiteral("turret %1 ").arg(k) + set.TurretCalData(k);
    return lines;
}

// Everything a failed load must leave as it was.
QStringList Snapshot(const ClassQXPID &set)
{
    QStringList lines = ParamLines(set) + PropertyLines(set);
    for (int k = 0; k < set.ParamCountSoftware(); ++k)
        lines << QStringLiteral("flag %1 %2").arg(k).arg(set.ParamWriteFlag(k));
    lines << QStringLiteral("name ") + set.Name() << QStringLiteral("file ") + set.FileName()
          << QStringLiteral("modified %1").arg(set.SoftwareModifiedFlag())
          << QStringLiteral("count %1").arg(set.ParamCountHardware())
          << QStringLiteral("test address %1").arg(set.TestAddressMode());
    return lines;
}

// A set that differs from the factory in every property and calibration text.
void Personalise(ClassQXPID &set)
{
    set.SetName(QStringLiteral("Source"));
    set.SetNotes(QStringLiteral("Roll change at 40 m/min"));
    set.SetEnabled(false);
    set.SetNetworkAddress(7);
    for (int k = 0; k < 9; ++k)
        set.SetCTCWCalData(k, QStringLiteral("c%1").arg(k));
    for (int k = 0; k < 8; ++k)
        set.SetBrakeCalData(k, QStringLiteral("b%1").arg(k));
    for (int k = 0; k < 11; ++k)
        set.SetTurretCalData(k, QStringLiteral("t%1").arg(k));
}

void WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(f.write(bytes), bytes.size());
}

QByteArray ReadBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One field of the first record of a table of a parameter file.
QVariant FileField(const QString &path, const QString &table, const QString &field)
{
    QVariant value;
    WithDatabase(path, [&](QSqlDatabase &db) {
        QSqlQuery q(db);
        QVERIFY2(q.exec(QStringLiteral("SELECT \"%1\" FROM \"%2\" ORDER BY rowid LIMIT 1").arg(field, table)),
                 qPrintable(q.lastError().text()));
        QVERIFY(q.next());
        value = q.value(0);
    });
    return value;
}

void Sql(const QString &path, const QStringList &statements)
{
    WithDatabase(path, [&](QSqlDatabase &db) {
        for (const QString &s : statements)
            Exec(db, s);
    });
}

// The first field of the first row of `sql`, or "failed: " and why.
QString SqlOne(sqlite3 *db, const char *sql)
{
    sqlite3_stmt *q = nullptr;
    QString value = QStringLiteral("failed: ");
    if (sqlite3_prepare_v2(db, sql, -1, &q, nullptr) == SQLITE_OK && sqlite3_step(q) == SQLITE_ROW)
        value = QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(q, 0)));
    else
        value += QString::fromUtf8(sqlite3_errmsg(db));
    sqlite3_finalize(q);
    return value;
}

// The file as a database program sees it when it opens it for writing (and
// so settles what a stopped program left beside it): its integrity check,
// journal mode, notes, and the value and name of parameter 309.
QStringList AsDatabaseProgramSees(const QString &path)
{
    sqlite3 *db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        const QString why = QString::fromUtf8(sqlite3_errmsg(db));
        sqlite3_close(db);
        return {QStringLiteral("cannot be opened: ") + why};
    }
    QStringList seen;
    for (const char *sql : {"PRAGMA integrity_check", "PRAGMA journal_mode", "SELECT Notes FROM Properties",
                            "SELECT Value || ' ' || Name FROM Settings WHERE Tag = '309'"})
        seen << SqlOne(db, sql);
    sqlite3_close(db);
    return seen;
}

// Another program on the file: a child process with a connection of its own
// through the SQLite library, opened at once or (`opensLater`) when the first
// statement comes. It runs the statements it is sent, one a line ("~N " in
// front: after N ms), and answers each with "ok" or the library's message. It
// ends when it is sent nothing more.
class OtherProgram
{
public:
    explicit OtherProgram(const QString &path, bool opensLater = false)
    {
        int toChild[2], fromChild[2];
        if (::pipe(toChild) != 0 || ::pipe(fromChild) != 0)
            return;
        m_child = ::fork();
        if (m_child == 0) {
            ::close(toChild[1]);
            ::close(fromChild[0]);
            Serve(path, opensLater, toChild[0], fromChild[1]);
            ::_exit(0);
        }
        ::close(toChild[0]);
        ::close(fromChild[1]);
        m_to = toChild[1];
        m_from = fromChild[0];
    }
    ~OtherProgram()
    {
        ::close(m_to);
        ::close(m_from);
        if (m_child > 0)
            ::waitpid(m_child, nullptr, 0);
    }
    OtherProgram(const OtherProgram &) = delete;
    OtherProgram &operator=(const OtherProgram &) = delete;

    void Send(const QByteArray &sql)
    {
        const QByteArray line = sql + '\n';
        (void)!::write(m_to, line.constData(), size_t(line.size()));
    }
    QString Answer() { return QString::fromUtf8(ReadLine(m_from)); }
    QString Run(const QByteArray &sql)
    {
        Send(sql);
        return Answer();
    }

private:
    static QByteArray ReadLine(int fd)
    {
        QByteArray line;
        char c = 0;
        while (::read(fd, &c, 1) == 1 && c != '\n')
            line += c;
        return line;
    }
    static void Serve(const QString &path, bool opensLater, int in, int out)
    {
        sqlite3 *db = nullptr;
        const auto open = [&] {
            sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
            // As a program waits for another's lock.
            sqlite3_busy_timeout(db, 30000);
        };
        if (!opensLater)
            open();
        for (QByteArray sql; !(sql = ReadLine(in)).isEmpty();) {
            if (!db)
                open();
            if (sql.startsWith('~')) {
                const qsizetype blank = sql.indexOf(' ');
                ::usleep(useconds_t(sql.mid(1, blank - 1).toInt() * 1000));
                sql = sql.mid(blank + 1);
            }
            sqlite3_stmt *q = nullptr;
            int rc = sqlite3_prepare_v2(db, sql.constData(), -1, &q, nullptr);
            if (rc == SQLITE_OK)
                while ((rc = sqlite3_step(q)) == SQLITE_ROW) {}
            sqlite3_finalize(q);
            const QByteArray answer = (rc == SQLITE_DONE ? QByteArray("ok") : QByteArray(sqlite3_errmsg(db))) + '\n';
            (void)!::write(out, answer.constData(), size_t(answer.size()));
        }
        sqlite3_close(db);
    }

    pid_t m_child = -1;
    int m_to = -1, m_from = -1;
};

} // namespace

class TestParameterFile : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<RecordingHost> host;
    std::unique_ptr<QTemporaryDir> dir;
    // Another program's hold on the file, for the length of one case.
    std::unique_ptr<ScopedConnection> locker;
    QString path;
    bool factoryChanged = false;

    // A set with a file of its own: every plain parameter holds 7000 + k,
    // preset 3000 + k, limits -9000..9000 and the name "File k" in the file.
    std::unique_ptr<ClassQXPID> SavedSet()
    {
        auto source = std::make_unique<ClassQXPID>();
        Personalise(*source);
        source->SaveSettingsToFile(path);
        Sql(path,
            {QStringLiteral("UPDATE Settings SET Value = 7000 + Tag, Preset = 3000 + Tag, Min = '-9000', "
                            "Max = '9000', Name = 'File ' || Tag WHERE Attributes = '0'")});
        return source;
    }

    QStringList Leftovers() const
    {
        return QDir(dir->path()).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // The refusal of a save while another program has the file open.
    QString HeldOpenRefusal() const
    {
        return QStringLiteral("Could not save the parameter file \"%1\": another program has it open and is using it "
                              "now. Close the other program that has \"%2\" open and save again.")
            .arg(PathFunctions::Unbreakable(path), PathFunctions::Unbreakable(QStringLiteral("set.aqx")));
    }

    // The file and its journals as a database program that stopped in the
    // middle of a change leaves them: "journal", the rollback journal of an
    // unfinished change; "wal", a log of committed changes not yet in the file.
    // The change: every parameter's value 10000 and name "half way", and notes "half way".
    void LeaveStoppedChange(const QString &kind)
    {
        const QStringList journals = kind == QLatin1String("journal")
            ? QStringList{QStringLiteral("-journal")}
            : QStringList{QStringLiteral("-wal"), QStringLiteral("-shm")};
        const QString copy = dir->filePath(QStringLiteral("copy.aqx"));
        WithDatabase(path, [&](QSqlDatabase &db) {
            if (kind == QLatin1String("journal")) {
                Exec(db, QStringLiteral("PRAGMA cache_size = 2"));
                Exec(db, QStringLiteral("BEGIN"));
            } else {
                Exec(db, QStringLiteral("PRAGMA journal_mode = WAL"));
            }
            Exec(db, QStringLiteral("UPDATE Settings SET Value = '10000', Name = 'half way'"));
            Exec(db, QStringLiteral("UPDATE Properties SET Notes = 'half way'"));
            for (const QString &suffix : QStringList{QString()} + journals)
                QVERIFY2(QFile::copy(path + suffix, copy + suffix), qPrintable(suffix));
            if (kind == QLatin1String("journal"))
                Exec(db, QStringLiteral("ROLLBACK"));
        });
        for (const QString &suffix : QStringList{QString()} + journals) {
            QFile::remove(path + suffix);
            QVERIFY(QFile::rename(copy + suffix, path + suffix));
        }
    }

private slots:
    void initTestCase()
    {
        QVector<FactoryRow> rows = StandardRows(Count);
        rows[ReadOnlyParam].attributes = 8;
        WriteFactory(rows);
    }

    void init()
    {
        ScriptedMessages::Instance().Clear();
        host = std::make_unique<RecordingHost>();
        dir = std::make_unique<QTemporaryDir>();
        path = dir->filePath(QStringLiteral("set.aqx"));
    }
    void cleanup()
    {
        locker.reset();
        host.reset();
        dir.reset();
        if (factoryChanged)
            initTestCase();
        factoryChanged = false;
    }

    // Written and read back, a set is the same in everything the file holds,
    // even when the reading set comes from another factory table.
    void roundTrip()
    {
        InstallBuiltFactory();
        factoryChanged = true;
        ClassQXPID source;
        Personalise(source);
        QString notes;
        for (int i = 0; i < 1400; ++i)
            notes += QChar(u'a' + i % 26);
        notes.insert(254, QStringLiteral("\U0001F600")); // a character of two units across a cut
        source.SetNotes(notes);
        source.SetTurretCalData(10, QString(40, u'x')); // longer than its field was ever meant for
        source.SetParamValue(19, 250);                  // a digital input writing into a plain parameter
        source.SetParamValue(90, 300);                  // a relay watching another
        source.SetParamValue(92, 1);
        source.SetParamValue(140, 260); // an internal link
        source.SetParamValue(378, 19);  // gate 1 filters
        source.SetParamValue(81, 1);    // frequency input 1 in inches
        for (int k : {200, 210, 220, 250})
            source.SetParamValue(k, source.ParamMin(k) + 3);
        source.SetParamCountHardware(300);
        QVERIFY(source.SoftwareModifiedFlag());

        QVERIFY(source.SaveSettingsToFile(path));
        QCOMPARE(source.FileName(), path);
        QVERIFY(!source.SoftwareModifiedFlag());

        // Another factory table: other names, presets, and limits where no rule decides them.
        WithDatabase(FactoryPath(), [](QSqlDatabase &db) {
            Exec(db, QStringLiteral("UPDATE Settings SET Name = Name || ' (old)', Preset = Preset + 1"));
            Exec(db,
                 QStringLiteral("UPDATE Settings SET Min = Min - 1, Max = Max + 1, Value = Min - 1 "
                                "WHERE rowid BETWEEN 200 AND 240"));
        });
        ClassQXPID target;
        target.SetName(QStringLiteral("Target"));
        QVERIFY(target.ParamName(5) != source.ParamName(5));
        QVERIFY(target.LoadSettingsFromFile(path));

        QCOMPARE(ParamLines(target), ParamLines(source));
        QCOMPARE(PropertyLines(target), PropertyLines(source));
        QCOMPARE(target.Notes(), notes);
        // Its own name and parameter count stay.
        QCOMPARE(target.Name(), QStringLiteral("Target"));
        QCOMPARE(int(target.ParamCountHardware()), Count);
        QCOMPARE(target.FileName(), path);
        QVERIFY(!target.SoftwareModifiedFlag());
        QCOMPARE(ScriptedMessages::Instance().Count(), 0);
        QCOMPARE(Leftovers(), QStringList{QStringLiteral("set.aqx")});
    }

    void sqliteToolShowsLayout()
    {
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("sqlite3"));
        if (tool.isEmpty())
            QSKIP("sqlite3 is not installed");
        ClassQXPID set;
        set.SaveSettingsToFile(path);

        const auto run = [&](const QString &sql) {
            QProcess p;
            p.start(tool, {QStringLiteral("-batch"), QStringLiteral("-readonly"), path, sql});
            if (!p.waitForFinished(30000) || p.exitCode() != 0)
                return QStringLiteral("failed: ") + QString::fromLocal8Bit(p.readAllStandardError());
            return QString::fromUtf8(p.readAllStandardOutput()).trimmed().replace(QLatin1Char('\n'), QLatin1Char(' '));
        };
        QCOMPARE(run(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY rowid")),
                 QStringLiteral("Settings Properties CtcwData BrakeData TurretData"));
        const auto fields = [&](const QString &table) {
            return run(
                QStringLiteral("SELECT name || ':' || type FROM pragma_table_info('%1') ORDER BY cid").arg(table));
        };
        QCOMPARE(fields(QStringLiteral("Settings")),
                 QStringLiteral("Tag:TEXT Min:TEXT Max:TEXT Attributes:TEXT Preset:TEXT Value:TEXT Name:TEXT"));
        QCOMPARE(fields(QStringLiteral("Properties")),
                 QStringLiteral("Name:TEXT DeviceType:TEXT Enabled:TEXT Notes:TEXT Notes2:TEXT Notes3:TEXT "
                                "Notes4:TEXT Notes5:TEXT ParamCountHardware:TEXT NetworkAddress:TEXT"));
        QCOMPARE(fields(QStringLiteral("CtcwData")),
                 QStringLiteral("Field0:TEXT Field1:TEXT Field2:TEXT Field3:TEXT Field4:TEXT Field5:TEXT Field6:TEXT "
                                "Field7:TEXT Field8:TEXT"));
        QCOMPARE(fields(QStringLiteral("BrakeData")).count(QLatin1Char(':')), 8);
        QCOMPARE(fields(QStringLiteral("TurretData")).section(QLatin1Char(' '), -1), QStringLiteral("Field10:TEXT"));
        QCOMPARE(run(QStringLiteral("SELECT COUNT(*), MIN(rowid), typeof(Value) FROM Settings")),
                 QStringLiteral("547|1|text"));
        QCOMPARE(run(QStringLiteral("SELECT Tag, Value, Name FROM Settings ORDER BY rowid LIMIT 1 OFFSET 15")),
                 QStringLiteral("15|547|P15"));
        QCOMPARE(run(QStringLiteral("SELECT Name, Enabled, ParamCountHardware, NetworkAddress FROM Properties")),
                 QStringLiteral("ArvexQXPID|True|547|0"));
    }

    void notesSplit_data()
    {
        QTest::addColumn<int>("length");
        QTest::addColumn<QList<int>>("parts"); // lengths of Notes .. Notes5
        QTest::newRow("empty") << 0 << QList<int>{0, 0, 0, 0, 0};
        QTest::newRow("255") << 255 << QList<int>{255, 0, 0, 0, 0};
        QTest::newRow("256") << 256 << QList<int>{255, 1, 0, 0, 0};
        QTest::newRow("600") << 600 << QList<int>{255, 255, 90, 0, 0};
        QTest::newRow("1020") << 1020 << QList<int>{255, 255, 255, 255, 0};
        QTest::newRow("1021") << 1021 << QList<int>{255, 255, 255, 255, 1};
        QTest::newRow("5000") << 5000 << QList<int>{255, 255, 255, 255, 3980};
    }
    void notesSplit()
    {
        QFETCH(int, length);
        QFETCH(QList<int>, parts);
        ClassQXPID source;
        QString notes;
        for (int i = 0; i < length; ++i)
            notes += QChar(u'A' + i % 23);
        if (length)
            notes[length - 1] = u'\n';
        source.SetNotes(notes);
        source.SaveSettingsToFile(path);

        const QStringList fields{"Notes", "Notes2", "Notes3", "Notes4", "Notes5"};
        QString joined;
        for (int i = 0; i < 5; ++i) {
            const QVariant v = FileField(path, QStringLiteral("Properties"), fields[i]);
            QVERIFY2(!v.isNull(), "a missing part is the empty text, not Null");
            QCOMPARE(int(v.toString().size()), parts[i]);
            joined += v.toString();
        }
        QCOMPARE(joined, notes);

        ClassQXPID target;
        target.SetNotes(QStringLiteral("old notes"));
        QVERIFY(target.LoadSettingsFromFile(path));
        QCOMPARE(target.Notes(), notes);
    }

    void readOnlyFile_data()
    {
        QTest::addColumn<int>("permissions");
        QTest::addColumn<bool>("refused");
        QTest::newRow("read-only for all") << 0444 << true;
        QTest::newRow("owner may only read") << 0400 << true;
        QTest::newRow("owner may write") << 0644 << false;
        QTest::newRow("group may write") << 0464 << false;
    }
    void readOnlyFile()
    {
        QFETCH(int, permissions);
        QFETCH(bool, refused);
        auto source = SavedSet();
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(permissions)), 0);

        ClassQXPID target;
        const QStringList before = Snapshot(target);
        QCOMPARE(target.LoadSettingsFromFile(path), !refused);
        if (refused) {
            QCOMPARE(ScriptedMessages::Instance().Count(), 1);
            QCOMPARE(ScriptedMessages::Instance().Last().text,
                     QStringLiteral("Cannot open file because the Read Only attribute is set."));
            QCOMPARE(ScriptedMessages::Instance().Last().style, 48);
            QCOMPARE(ScriptedMessages::Instance().Last().caption, QStringLiteral("ArvexQX Link"));
            QCOMPARE(Snapshot(target), before);
        } else {
            QCOMPARE(ScriptedMessages::Instance().Count(), 0);
            QCOMPARE(target.ParamValue(300), 7300);
        }

        // Saving over it is refused for the same reason, the file left as it
        // was; a writable one is replaced, its permissions kept.
        const QByteArray old = ReadBytes(path);
        target.SetNotes(QStringLiteral("changed"));
        QString refusal;
        try {
            QVERIFY(target.SaveSettingsToFile(path));
        } catch (const AppError &e) {
            refusal = e.Description();
        }
        struct stat st
        {
        };
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), permissions);
        if (refused) {
            QCOMPARE(refusal,
                     QStringLiteral("Could not save the parameter file \"%1\": the Read Only attribute is set")
                         .arg(PathFunctions::Unbreakable(QDir::toNativeSeparators(path))));
            QCOMPARE(ReadBytes(path), old);
            QVERIFY(target.SoftwareModifiedFlag());
            QCOMPARE(Leftovers(), QStringList{QStringLiteral("set.aqx")});
            QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0644), 0);
        } else {
            QCOMPARE(refusal, QString());
        }
        QVERIFY(target.LoadSettingsFromFile(path));
    }

    void recordCount_data()
    {
        QTest::addColumn<int>("records");
        QTest::addColumn<bool>("fromFactory");
        QTest::newRow("10 records") << 10 << false;
        QTest::newRow("10 records, from the factory") << 10 << true;
        QTest::newRow("all records") << Count << false;
        QTest::newRow("600 records") << 600 << false;
    }
    void recordCount()
    {
        QFETCH(int, records);
        QFETCH(bool, fromFactory);
        auto source = SavedSet();
        if (records < Count)
            Sql(path, {QStringLiteral("DELETE FROM Settings WHERE rowid > %1").arg(records)});
        for (int k = Count; k < records; ++k)
            Sql(path, {QStringLiteral("INSERT INTO Settings VALUES ('%1', '0', '1', '0', '0', 'x', 'Extra')").arg(k)});

        ClassQXPID target;
        target.SetParamValue(250, 1234);
        QVERIFY(target.LoadSettingsFromFile(path, fromFactory));
        QCOMPARE(ScriptedMessages::Instance().Count(), 0);
        for (int k = 1; k < Count; ++k) {
            if (RuleDependent(k) || k == 15 || k == ReadOnlyParam || source->ParamAttributes(k) != 0)
                continue;
            const bool fromFile = k < records;
            const qint32 kept = k == 250 && !fromFactory ? 1234 : 0;
            QCOMPARE(target.ParamValue(k), fromFile ? 7000 + k : kept);
            QCOMPARE(target.ParamMin(k), fromFile ? -9000 : -100000);
            QCOMPARE(target.ParamPreset(k), fromFile ? 3000 + k : 0);
            QCOMPARE(target.ParamName(k), fromFile ? QStringLiteral("File %1").arg(k) : QStringLiteral("P%1").arg(k));
        }
        QCOMPARE(PropertyLines(target), PropertyLines(*source));
    }

    void calibrationTables_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("loads");
        QTest::addColumn<QString>("ctcw"); // entries after the load, "|"-joined

        const QString all = QStringLiteral("c0|c1|c2|c3|c4|c5|c6|c7|c8");
        const QString kept = QStringLiteral("k0|k1|k2|k3|k4|k5|k6|k7|k8");
        QTest::newRow("as written") << "" << true << all;
        QTest::newRow("extra field in CtcwData") << "ALTER TABLE CtcwData ADD COLUMN Field9 TEXT" << false << kept;
        QTest::newRow("extra field in BrakeData") << "ALTER TABLE BrakeData ADD COLUMN Field8 TEXT" << false << kept;
        QTest::newRow("extra field in TurretData") << "ALTER TABLE TurretData ADD COLUMN Field11 TEXT" << false << kept;
        QTest::newRow("other field name") << "ALTER TABLE CtcwData ADD COLUMN Remark TEXT" << false << kept;
        QTest::newRow("no record") << "DELETE FROM BrakeData" << false << kept;
        QTest::newRow("five fields") << "CREATE TABLE Five AS SELECT Field0, Field1, Field2, Field3, Field4 FROM "
                                        "CtcwData; DROP TABLE CtcwData; ALTER TABLE Five RENAME TO CtcwData"
                                     << true << "c0|c1|c2|c3|c4|k5|k6|k7|k8";
        QTest::newRow("no CtcwData") << "DROP TABLE CtcwData" << true << kept;
        QTest::newRow("Null entry") << "UPDATE CtcwData SET Field3 = NULL" << true << "c0|c1|c2||c4|c5|c6|c7|c8";
    }
    void calibrationTables()
    {
        QFETCH(QString, change);
        QFETCH(bool, loads);
        QFETCH(QString, ctcw);
        auto source = SavedSet();
        if (!change.isEmpty())
            Sql(path, change.split(QStringLiteral("; ")));

        ClassQXPID target;
        for (int k = 0; k < 9; ++k)
            target.SetCTCWCalData(k, QStringLiteral("k%1").arg(k));
        const QStringList before = Snapshot(target);
        QCOMPARE(target.LoadSettingsFromFile(path), loads);
        QStringList entries;
        for (int k = 0; k < 9; ++k)
            entries << target.CTCWCalData(k);
        QCOMPARE(entries.join(QLatin1Char('|')), ctcw);
        if (loads) {
            QCOMPARE(ScriptedMessages::Instance().Count(), 0);
            QCOMPARE(target.ParamValue(300), 7300);
        } else {
            QCOMPARE(ScriptedMessages::Instance().Count(), 1);
            QVERIFY(ScriptedMessages::Instance().Last().text.contains(path));
            QCOMPARE(Snapshot(target), before);
        }
    }

    // Another program may leave the Settings fields untyped and store numbers
    // as integers, real numbers or bytes, or names in any script: each reads as
    // it always read.
    void storedKinds_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("stored"); // an SQL literal, stored as it is
        QTest::addColumn<QString>("read");   // the parameter's field after the load

        QTest::newRow("integer") << "Value"
                                 << "1234"
                                 << "1234";
        QTest::newRow("negative integer") << "Min"
                                          << "-5000"
                                          << "-5000";
        QTest::newRow("real, half to even") << "Value"
                                            << "6.5"
                                            << "6";
        QTest::newRow("text with a fraction") << "Value"
                                              << "'7.5'"
                                              << "8";
        QTest::newRow("text of ten digits") << "Max"
                                            << "'1000000000'"
                                            << "1000000000";
        QTest::newRow("text with a plus sign") << "Preset"
                                               << "'+12'"
                                               << "12";
        QTest::newRow("negative zero") << "Value"
                                       << "'-0'"
                                       << "0";
        QTest::newRow("bytes") << "Value"
                               << "x'3432'"
                               << "42";
        QTest::newRow("name not in ASCII") << "Name"
                                           << "'Wärme ☃ 😀'"
                                           << "Wärme ☃ 😀";
        QTest::newRow("name as an integer") << "Name"
                                            << "77"
                                            << "77";
        QTest::newRow("name Null") << "Name"
                                   << "NULL"
                                   << "";
    }
    void storedKinds()
    {
        QFETCH(QString, field);
        QFETCH(QString, stored);
        QFETCH(QString, read);
        auto source = SavedSet();
        Sql(path,
            {QStringLiteral("ALTER TABLE Settings RENAME TO Typed"),
             QStringLiteral("CREATE TABLE Settings (Tag, Min, Max, Attributes, Preset, Value, Name)"),
             QStringLiteral("INSERT INTO Settings SELECT * FROM Typed ORDER BY rowid"),
             QStringLiteral("DROP TABLE Typed"),
             QStringLiteral("UPDATE Settings SET %1 = %2 WHERE Tag = '300'").arg(field, stored)});

        ClassQXPID target;
        QVERIFY(target.LoadSettingsFromFile(path));
        QCOMPARE(ScriptedMessages::Instance().Count(), 0);
        const QHash<QString, QString> fields = {{QStringLiteral("Min"), QString::number(target.ParamMin(300))},
                                                {QStringLiteral("Max"), QString::number(target.ParamMax(300))},
                                                {QStringLiteral("Preset"), QString::number(target.ParamPreset(300))},
                                                {QStringLiteral("Value"), QString::number(target.ParamValue(300))},
                                                {QStringLiteral("Name"), target.ParamName(300)}};
        QCOMPARE(fields.value(field), read);
        // The other parameters read as written.
        QCOMPARE(target.ParamValue(301), 7301);
        QCOMPARE(target.ParamName(301), QStringLiteral("File 301"));
    }

    // Files that are not parameter files, or whose content cannot be taken,
    // are refused with a message naming them (the path marked); the set
    // stays as it was.
    void refusedFiles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("fromFactory");

        const QString notOurs = QStringLiteral("is not a parameter file");
        const QString unreadable = QStringLiteral("Could not read the parameter file");
        QTest::newRow("missing") << "missing"
                                 << "Could not find file" << false;
        QTest::newRow("folder") << "folder"
                                << "is a folder, not a parameter file" << false;
        QTest::newRow("pipe") << "fifo"
                              << "is a device, pipe or socket" << false;
        QTest::newRow("no read permission") << "unreadable"
                                            << "permission to read it is denied" << false;
        QTest::newRow("locked by another program") << "locked"
                                                   << "Another program is using it" << false;
        QTest::newRow("change left unfinished") << "hot journal"
                                                << "A change to it was left unfinished" << false;
        QTest::newRow("Settings without rowid")
            << "rowid"
            << "Could not read the parameter file \"%1\".\nno such column: rowid" << false;
        QTest::newRow("one byte cut off") << "one byte less"
                                          << "it was cut short" << false;
        QTest::newRow("empty file") << "empty" << notOurs << false;
        QTest::newRow("garbage") << "garbage" << notOurs << false;
        QTest::newRow("legacy Jet file") << "jet" << notOurs << false;
        QTest::newRow("truncated") << "truncated" << notOurs << false;
        QTest::newRow("truncated, from the factory") << "truncated" << notOurs << true;
        QTest::newRow("another database") << "other" << notOurs << false;
        QTest::newRow("Settings of another kind") << "settings-fields" << notOurs << false;
        QTest::newRow("no records") << "UPDATE:DELETE FROM Settings" << unreadable << false;
        QTest::newRow("value not a number")
            << "UPDATE:UPDATE Settings SET Value = 'fast' WHERE Tag = '30'" << unreadable << false;
        QTest::newRow("value not a number, from the factory")
            << "UPDATE:UPDATE Settings SET Value = 'fast' WHERE Tag = '30'" << unreadable << true;
        QTest::newRow("Null limit") << "UPDATE:UPDATE Settings SET Min = NULL WHERE Tag = '546'" << unreadable << false;
        QTest::newRow("value too big") << "UPDATE:UPDATE Settings SET Max = '3000000000' WHERE Tag = '40'" << unreadable
                                       << false;
        QTest::newRow("Enabled not a Boolean")
            << "UPDATE:UPDATE Properties SET Enabled = 'maybe'" << unreadable << false;
        QTest::newRow("Properties empty") << "UPDATE:DELETE FROM Properties" << unreadable << false;
    }
    void refusedFiles()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QFETCH(bool, fromFactory);
        auto source = SavedSet();
        if (kind == QLatin1String("missing")) {
            QFile::remove(path);
        } else if (kind == QLatin1String("folder")) {
            QFile::remove(path);
            QVERIFY(QDir().mkdir(path));
        } else if (kind == QLatin1String("empty")) {
            WriteBytes(path, QByteArray());
        } else if (kind == QLatin1String("garbage")) {
            QByteArray bytes(8192, '\0');
            for (int i = 0; i < bytes.size(); ++i)
                bytes[i] = char((i * 7919) % 251);
            WriteBytes(path, bytes);
        } else if (kind == QLatin1String("jet")) {
            WriteBytes(path, QByteArray("\x00\x01\x00\x00Standard Jet DB\x00", 20) + QByteArray(4076, '\x5a'));
        } else if (kind == QLatin1String("truncated")) {
            const QByteArray whole = ReadBytes(path);
            QVERIFY(whole.size() > 8192);
            WriteBytes(path, whole.left(whole.size() / 2));
        } else if (kind == QLatin1String("other")) {
            QFile::remove(path);
            Sql(path,
                {QStringLiteral("CREATE TABLE Customers (Name TEXT, City TEXT)"),
                 QStringLiteral("INSERT INTO Customers VALUES ('Arvex', 'Leeds')")});
        } else if (kind == QLatin1String("settings-fields")) {
            QFile::remove(path);
            Sql(path,
                {QStringLiteral("CREATE TABLE Settings (Key TEXT, Value TEXT)"),
                 QStringLiteral("INSERT INTO Settings VALUES ('theme', 'dark')")});
        } else if (kind == QLatin1String("fifo")) {
            QFile::remove(path);
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
        } else if (kind == QLatin1String("unreadable")) {
            QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
        } else if (kind == QLatin1String("locked")) {
            locker = std::make_unique<ScopedConnection>(path, false);
            QSqlDatabase db = locker->Database();
            QVERIFY(db.open());
            Exec(db, QStringLiteral("BEGIN EXCLUSIVE"));
        } else if (kind == QLatin1String("hot journal")) {
            // The file and its journal as a program that stopped in the middle of a change leaves them.
            const QString copy = dir->filePath(QStringLiteral("copy.aqx"));
            WithDatabase(path, [&](QSqlDatabase &db) {
                Exec(db, QStringLiteral("PRAGMA cache_size = 2"));
                Exec(db, QStringLiteral("BEGIN"));
                Exec(db, QStringLiteral("UPDATE Settings SET Name = 'changed ' || Tag"));
                QVERIFY(QFile::copy(path, copy));
                QVERIFY(QFile::copy(path + QStringLiteral("-journal"), copy + QStringLiteral("-journal")));
                Exec(db, QStringLiteral("ROLLBACK"));
            });
            QVERIFY(QFile::remove(path));
            QVERIFY(QFile::rename(copy, path));
            QVERIFY(QFile::rename(copy + QStringLiteral("-journal"), path + QStringLiteral("-journal")));
        } else if (kind == QLatin1String("rowid")) {
            Sql(path,
                {QStringLiteral("CREATE TABLE S2 (Tag TEXT PRIMARY KEY, Min, Max, Attributes, Preset, Value, "
                                "Name) WITHOUT ROWID"),
                 QStringLiteral("INSERT INTO S2 SELECT * FROM Settings"), QStringLiteral("DROP TABLE Settings"),
                 QStringLiteral("ALTER TABLE S2 RENAME TO Settings")});
        } else if (kind == QLatin1String("one byte less")) {
            const QByteArray whole = ReadBytes(path);
            WriteBytes(path, whole.left(whole.size() - 1));
        } else {
            Sql(path, {kind.section(QLatin1Char(':'), 1)});
        }

        ClassQXPID target;
        target.SetParamValue(250, 1234);
        target.SetNotes(QStringLiteral("mine"));
        const QStringList before = Snapshot(target);
        const int captions = host->captionUpdates;

        QVERIFY(!target.LoadSettingsFromFile(path, fromFactory));
        locker.reset();
        if (message.contains(QLatin1String("%1")))
            message = message.arg(PathFunctions::Unbreakable(path));

        QCOMPARE(ScriptedMessages::Instance().Count(), 1);
        const RecordedMessage shown = ScriptedMessages::Instance().Last();
        QVERIFY2(shown.text.contains(message), qPrintable(shown.text));
        // Named as every message names a path, so the box keeps it whole.
        QVERIFY2(shown.text.contains(PathFunctions::Unbreakable(path)), qPrintable(shown.text));
        QCOMPARE(shown.style, 0);
        QCOMPARE(Snapshot(target), before);
        QCOMPARE(host->captionUpdates, captions);
        if (kind == QLatin1String("missing"))
            QVERIFY(!QFileInfo::exists(path)); // opening never creates it
    }

    void addressAndEnabled_data()
    {
        QTest::addColumn<QVariant>("address");
        QTest::addColumn<int>("expected");
        QTest::addColumn<QVariant>("enabled");
        QTest::addColumn<bool>("expectedEnabled");
        QTest::newRow("12, True") << QVariant("12") << 12 << QVariant("True") << true;
        QTest::newRow("255, False") << QVariant("255") << 255 << QVariant("False") << false;
        QTest::newRow("1, -1") << QVariant("1") << 1 << QVariant("-1") << true;
        QTest::newRow("7.5 rounds to 8, 0") << QVariant("7.5") << 8 << QVariant("0") << false;
        QTest::newRow("0 is not taken") << QVariant("0") << 33 << QVariant("true") << true;
        QTest::newRow("256 is not taken") << QVariant("256") << 33 << QVariant("1") << true;
        QTest::newRow("-1 is not taken") << QVariant("-1") << 33 << QVariant("FALSE") << false;
        QTest::newRow("text is not taken") << QVariant("north") << 33 << QVariant(" True ") << true;
        QTest::newRow("Null is not taken") << QVariant() << 33 << QVariant("5") << true;
    }
    void addressAndEnabled()
    {
        QFETCH(QVariant, address);
        QFETCH(int, expected);
        QFETCH(QVariant, enabled);
        QFETCH(bool, expectedEnabled);
        auto source = SavedSet();
        WithDatabase(path, [&](QSqlDatabase &db) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("UPDATE Properties SET NetworkAddress = ?, Enabled = ?"));
            q.addBindValue(address);
            q.addBindValue(enabled);
            QVERIFY(q.exec());
        });
        ClassQXPID target;
        target.SetNetworkAddress(33);
        target.SetEnabled(!expectedEnabled);
        QVERIFY(target.LoadSettingsFromFile(path));
        QCOMPARE(int(target.NetworkAddress()), expected);
        QCOMPARE(target.Enabled(), expectedEnabled);
        QCOMPARE(ScriptedMessages::Instance().Count(), 0);
    }

    // Online, the model, the addressing mode and the read-only parameters
    // keep what the controller reported, also when the load starts from the
    // factory values.
    void onlineLoad_data()
    {
        QTest::addColumn<bool>("online");
        QTest::addColumn<bool>("fromFactory");
        QTest::newRow("offline") << false << false;
        QTest::newRow("offline, from the factory") << false << true;
        QTest::newRow("online") << true << false;
        QTest::newRow("online, from the factory") << true << true;
    }
    void onlineLoad()
    {
        QFETCH(bool, online);
        QFETCH(bool, fromFactory);
        auto source = SavedSet();
        Sql(path,
            {QStringLiteral("UPDATE Settings SET Value = '9999', Name = 'From file' WHERE Tag IN ('15', '%1')")
                 .arg(ReadOnlyParam)});

        ClassQXPID target;
        const QString countName = target.ParamName(15);
        target.SetParamUpdate(MODEL_PARAM, 2);
        target.SetParamUpdate(ADDR_MODE_PARAM, 1);
        target.SetParamUpdate(15, 500);
        target.SetParamUpdate(ReadOnlyParam, 4444);
        host->online = online;

        QVERIFY(target.LoadSettingsFromFile(path, fromFactory));
        QCOMPARE(target.ParamValue(MODEL_PARAM), online ? 2 : 7003);
        QCOMPARE(target.ParamValue(ADDR_MODE_PARAM), online ? 1 : 7189);
        QCOMPARE(target.ParamValue(15), online ? 500 : 9999);
        QCOMPARE(target.ParamName(15), online ? countName : QStringLiteral("From file"));
        QCOMPARE(target.ParamValue(ReadOnlyParam), online ? 4444 : 9999);
        QCOMPARE(target.ParamValue(301), 7301);
        QCOMPARE(target.ParamMin(MODEL_PARAM), online ? -100000 : -9000);
        QVERIFY(target.TestAddressMode());
        QVERIFY(!target.SoftwareModifiedFlag());
    }

    // After a load a pointer reaches at least what the factory lets it reach,
    // and the link book holds only what the loaded pointers name.
    void pointersAfterLoad()
    {
        auto source = SavedSet();
        Sql(path,
            {QStringLiteral("UPDATE Settings SET Max = '100' WHERE Tag IN ('140', '90')"),
             QStringLiteral("UPDATE Settings SET Max = '600' WHERE Tag = '142'"),
             QStringLiteral("UPDATE Settings SET Value = '301' WHERE Tag = '152'"),
             QStringLiteral("UPDATE Settings SET Value = '302' WHERE Tag = '19'")});
        ClassQXPID target;
        target.SetParamValue(150, 300);
        target.SetParamValue(19, 303);
        QCOMPARE(target.ParamSource(300), 150);

        QVERIFY(target.LoadSettingsFromFile(path));
        QCOMPARE(target.ParamMax(140), Count - 1);
        QCOMPARE(target.ParamMax(90), Count - 1);
        QCOMPARE(target.ParamMax(142), 600);
        QCOMPARE(target.ParamSource(300), 0);
        QCOMPARE(target.ParamSource(303), 0);
        QCOMPARE(target.ParamSource(301), 152);
        QCOMPARE(target.ParamSource(302), 19);
        QCOMPARE(target.ParamMin(24), -9000); // takes the limits of what 19 names
    }

    void fromFactoryClearsWhatTheFileLacks()
    {
        auto source = SavedSet();
        Sql(path, {QStringLiteral("DROP TABLE TurretData")});
        ClassQXPID target;
        target.SetTurretCalData(4, QStringLiteral("old"));
        target.SetCTCWCalData(4, QStringLiteral("old"));
        QVERIFY(target.LoadSettingsFromFile(path, true));
        QCOMPARE(target.TurretCalData(4), QString());
        QCOMPARE(target.CTCWCalData(4), QStringLiteral("c4"));
    }

    // A save that fails leaves the old file as it was and nothing beside it.
    void saveFailure_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("file size limit reached while writing") << "limit";
        QTest::newRow("a folder of that name") << "folder";
        QTest::newRow("folder missing") << "no folder";
    }
    void saveFailure()
    {
        QFETCH(QString, kind);
        auto set = SavedSet();
        const QByteArray old = ReadBytes(path);
        set->SetNotes(QStringLiteral("changed"));
        QString target = path;
        if (kind == QLatin1String("folder")) {
            target = dir->filePath(QStringLiteral("folder.aqx"));
            QVERIFY(QDir().mkdir(target));
        } else if (kind == QLatin1String("no folder")) {
            target = dir->filePath(QStringLiteral("missing/set.aqx"));
        }

        rlimit saved{};
        getrlimit(RLIMIT_FSIZE, &saved);
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        if (kind == QLatin1String("limit")) {
            rlimit small = saved;
            small.rlim_cur = 8192;
            QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        }
        long error = 0;
        QString description;
        try {
            set->SaveSettingsToFile(target);
        } catch (const AppError &e) {
            error = e.Number();
            description = e.Description();
        }
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);

        QCOMPARE(error, 75L);
        QVERIFY2(description.contains(target), qPrintable(description));
        QCOMPARE(ReadBytes(path), old);
        QCOMPARE(set->FileName(), path);
        QVERIFY(set->SoftwareModifiedFlag());
        QCOMPARE(Leftovers(), QStringList{QStringLiteral("set.aqx")});

        ClassQXPID reader;
        QVERIFY(reader.LoadSettingsFromFile(path));
        QCOMPARE(reader.Notes(), QStringLiteral("Roll change at 40 m/min"));
    }

    void saveReplacesTheFile()
    {
        ClassQXPID set;
        WriteBytes(path, QByteArray("an older file of another kind"));
        set.SetNotes(QStringLiteral("x"));
        const int captions = host->captionUpdates;
        QVERIFY(set.SaveSettingsToFile(path));
        QCOMPARE(set.FileName(), path);
        QVERIFY(!set.SoftwareModifiedFlag());
        QVERIFY(host->captionUpdates > captions);
        QCOMPARE(Leftovers(), QStringList{QStringLiteral("set.aqx")});
        QCOMPARE(FileField(path, QStringLiteral("Properties"), QStringLiteral("Notes")).toString(),
                 QStringLiteral("x"));

        // A link is followed: the file it names gets the new content.
        const QString link = dir->filePath(QStringLiteral("link.aqx"));
        QVERIFY(QFile::link(path, link));
        set.SetNotes(QStringLiteral("through the link"));
        QVERIFY(set.SaveSettingsToFile(link));
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(FileField(path, QStringLiteral("Properties"), QStringLiteral("Notes")).toString(),
                 QStringLiteral("through the link"));
        QCOMPARE(set.FileName(), link);
    }

    // A journal beside the old file, left by a database program that stopped
    // half way, belongs to the old file: it is settled into it, and after a
    // save nothing of it is left to be played back into the new one, which
    // reads back as saved, in the program and through the SQLite library.
    void saveOverLeftoverJournal_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("rollback journal") << "journal";
        QTest::newRow("write-ahead log and its index") << "wal";
    }
    void saveOverLeftoverJournal()
    {
        QFETCH(QString, kind);
        auto source = SavedSet();
        LeaveStoppedChange(kind);

        ClassQXPID set;
        set.SetParamValue(309, -20000);
        set.SetNotes(QStringLiteral("saved after the stopped change"));
        QVERIFY(set.SaveSettingsToFile(path));
        QCOMPARE(Leftovers(), QStringList{QStringLiteral("set.aqx")});

        ClassQXPID reader;
        QVERIFY(reader.LoadSettingsFromFile(path));
        QCOMPARE(ScriptedMessages::Instance().Count(), 0);
        QCOMPARE(reader.ParamValue(309), -20000);
        QCOMPARE(reader.ParamName(309), QStringLiteral("P309"));
        QCOMPARE(reader.Notes(), QStringLiteral("saved after the stopped change"));

        // A database program opening it for writing finds nothing to play back.
        QCOMPARE(AsDatabaseProgramSees(path),
                 (QStringList{"ok", "delete", "saved after the stopped change", "-20000 P309"}));
        QCOMPARE(Leftovers(), QStringList{QStringLiteral("set.aqx")});
    }

    // Another program that has the file open and holds it (reads an earlier
    // state of its log, keeps it open in WAL mode, holds an exclusive
    // transaction, with or without a change) past the bound: the save is
    // refused with the one message that says what to do, the set stays
    // modified, and the file stays that program's: its change goes through
    // and the file on disk holds it.
    void saveRefusedWhileHeldOpen_data()
    {
        QTest::addColumn<QByteArrayList>("first");  // the other program's statements before the save
        QTest::addColumn<QByteArrayList>("reader"); // a second program's, after those
        QTest::addColumn<QByteArrayList>("then");   // the first program's, before the save
        QTest::addColumn<QByteArrayList>("after");  // the first program's, after the refusal
        QTest::addColumn<QString>("mode");          // the file's journal mode afterwards
        QTest::newRow("a reader of an earlier state of its log")
            << QByteArrayList{"PRAGMA journal_mode = WAL"} << QByteArrayList{"BEGIN", "SELECT Notes FROM Properties"}
            << QByteArrayList{"UPDATE Properties SET Notes = 'their change'"} << QByteArrayList{} << "wal";
        QTest::newRow("a program that keeps it open in WAL mode")
            << QByteArrayList{"PRAGMA journal_mode = WAL", "UPDATE Properties SET Notes = 'in the log'"}
            << QByteArrayList{} << QByteArrayList{} << QByteArrayList{"UPDATE Properties SET Notes = 'their change'"}
            << "wal";
        QTest::newRow("an exclusive transaction with a change")
            << QByteArrayList{"BEGIN EXCLUSIVE", "UPDATE Properties SET Notes = 'their change'"} << QByteArrayList{}
            << QByteArrayList{} << QByteArrayList{"COMMIT"} << "delete";
        QTest::newRow("an exclusive transaction, nothing changed yet")
            << QByteArrayList{"BEGIN EXCLUSIVE"} << QByteArrayList{} << QByteArrayList{}
            << QByteArrayList{"UPDATE Properties SET Notes = 'their change'", "COMMIT"} << "delete";
    }
    void saveRefusedWhileHeldOpen()
    {
        QFETCH(QByteArrayList, first);
        QFETCH(QByteArrayList, reader);
        QFETCH(QByteArrayList, then);
        QFETCH(QByteArrayList, after);
        QFETCH(QString, mode);
        auto source = SavedSet();
        auto other = std::make_unique<OtherProgram>(path);
        std::unique_ptr<OtherProgram> reading;
        for (const QByteArray &sql : first)
            QCOMPARE(other->Run(sql), QStringLiteral("ok"));
        if (!reader.isEmpty())
            reading = std::make_unique<OtherProgram>(path);
        for (const QByteArray &sql : reader)
            QCOMPARE(reading->Run(sql), QStringLiteral("ok"));
        for (const QByteArray &sql : then)
            QCOMPARE(other->Run(sql), QStringLiteral("ok"));

        ClassQXPID set;
        set.SetNotes(QStringLiteral("new"));
        QString refusal;
        try {
            set.SaveSettingsToFile(path);
        } catch (const AppError &e) {
            refusal = e.Description();
        }
        QCOMPARE(refusal, HeldOpenRefusal());
        QVERIFY(set.SoftwareModifiedFlag());
        QCOMPARE(set.FileName(), QStringLiteral("Unnamed"));

        for (const QByteArray &sql : after)
            QCOMPARE(other->Run(sql), QStringLiteral("ok"));
        if (reading)
            QCOMPARE(reading->Run("ROLLBACK"), QStringLiteral("ok"));
        reading.reset();
        other.reset();
        QCOMPARE(AsDatabaseProgramSees(path), (QStringList{"ok", mode, "their change", "7309 File 309"}));
        QCOMPARE(Leftovers(), QStringList{QStringLiteral("set.aqx")});
    }

    // Another program's change under way (its write transaction begun and a
    // change made, not yet committed) is waited for: its commit goes through
    // and the save then replaces the file. Held past the bound, the save is
    // refused and the file left to it: its commit goes through and holds its
    // change.
    void writeTransactionWaitedFor_data()
    {
        QTest::addColumn<bool>("commitsMeanwhile");
        QTest::newRow("committed while the save waits") << true;
        QTest::newRow("held past the bound") << false;
    }
    void writeTransactionWaitedFor()
    {
        QFETCH(bool, commitsMeanwhile);
        auto source = SavedSet();
        OtherProgram other(path);
        QCOMPARE(other.Run("BEGIN IMMEDIATE"), QStringLiteral("ok"));
        QCOMPARE(other.Run("UPDATE Properties SET Notes = 'their change'"), QStringLiteral("ok"));
        QVERIFY(QFileInfo::exists(path + QStringLiteral("-journal")));
        const auto noHook = qScopeGuard([] { WholeFile::SetStepHook({}); });
        if (commitsMeanwhile)
            WholeFile::SetStepHook([&other](WholeFile::Step reached) {
                // Just before the old file is settled.
                if (reached == WholeFile::Step::TookOver)
                    other.Send("~100 COMMIT");
            });

        ClassQXPID set;
        set.SetNotes(QStringLiteral("new"));
        QString refusal;
        try {
            QVERIFY(set.SaveSettingsToFile(path));
        } catch (const AppError &e) {
            refusal = e.Description();
        }
        if (commitsMeanwhile) {
            QCOMPARE(refusal, QString());
            QCOMPARE(other.Answer(), QStringLiteral("ok"));
            QCOMPARE(FileField(path, QStringLiteral("Properties"), QStringLiteral("Notes")).toString(),
                     QStringLiteral("new"));
        } else {
            QCOMPARE(refusal, HeldOpenRefusal());
            QVERIFY(set.SoftwareModifiedFlag());
            QCOMPARE(other.Run("COMMIT"), QStringLiteral("ok"));
            QCOMPARE(AsDatabaseProgramSees(path), (QStringList{"ok", "delete", "their change", "7309 File 309"}));
        }
        QCOMPARE(Leftovers(), QStringList{QStringLiteral("set.aqx")});
    }

    // A program that begins a change in the last instant before the new file
    // takes the old one's place (had it open before, or opens it then; the
    // file in rollback or WAL mode) never has its change reported done and
    // lost: the save holds the file's write lock from the settling to the
    // replacing, so the change waits and fails. Nothing of it is left beside
    // the new file, which a database program then opens as saved.
    void writerInTheLastInstant_data()
    {
        QTest::addColumn<bool>("opensThen");
        QTest::addColumn<bool>("wal");
        QTest::newRow("had it open") << false << false;
        QTest::newRow("opens it then") << true << false;
        QTest::newRow("had it open, WAL mode") << false << true;
        QTest::newRow("opens it then, WAL mode") << true << true;
    }
    void writerInTheLastInstant()
    {
        QFETCH(bool, opensThen);
        QFETCH(bool, wal);
        auto source = SavedSet();
        if (wal)
            Sql(path, {QStringLiteral("PRAGMA journal_mode = WAL")});
        // Started now: a process made while the save holds its lock would
        // share the library's knowledge of that lock.
        auto other = std::make_unique<OtherProgram>(path, opensThen);
        QStringList answers;
        const auto noHook = qScopeGuard([] { WholeFile::SetStepHook({}); });
        WholeFile::SetStepHook([&](WholeFile::Step reached) {
            if (reached != WholeFile::Step::Settled)
                return;
            // It waits a moment for a lock, as a program does, and then gives up.
            for (const QByteArray sql : {"PRAGMA busy_timeout = 100", "BEGIN IMMEDIATE",
                                         "UPDATE Properties SET Notes = 'their change'", "COMMIT"})
                answers << other->Run(sql);
        });

        ClassQXPID set;
        set.SetParamValue(309, -20000);
        set.SetNotes(QStringLiteral("new"));
        QVERIFY(set.SaveSettingsToFile(path));
        WholeFile::SetStepHook({});
        QCOMPARE(answers.size(), 4);
        QVERIFY2(answers.at(2) != QLatin1String("ok") || answers.at(3) != QLatin1String("ok"),
                 qPrintable(answers.join(QLatin1String(" | "))));
        QCOMPARE(Leftovers(), QStringList{QStringLiteral("set.aqx")});
        // Its next try goes to the old file, which is gone: it fails too.
        const QString retry = other->Run("UPDATE Properties SET Notes = 'their retry'");
        QVERIFY2(retry != QLatin1String("ok"), qPrintable(retry));
        other.reset();
        QCOMPARE(Leftovers(), QStringList{QStringLiteral("set.aqx")});
        QCOMPARE(AsDatabaseProgramSees(path), (QStringList{"ok", "delete", "new", "-20000 P309"}));
    }

    // A save killed at any of its steps over what a stopped database program
    // left (the journal of an unfinished change, a log of committed ones) or
    // an idle reader holds (a save that reaches the settling is refused
    // then) leaves at the file's name a sound database with the committed
    // state, or the new file once it took the name; a save an hour later
    // removes what the killed one left.
    void saveKilled_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("step");
        const QList<std::pair<const char *, WholeFile::Step>> steps = {{"made", WholeFile::Step::Made},
                                                                       {"filled", WholeFile::Step::Filled},
                                                                       {"took over", WholeFile::Step::TookOver},
                                                                       {"settled", WholeFile::Step::Settled},
                                                                       {"replaced", WholeFile::Step::Replaced}};
        for (const char *kind : {"journal", "wal", "reader"})
            for (const auto &[name, step] : steps)
                if (QLatin1String(kind) != QLatin1String("reader") || step < WholeFile::Step::Settled)
                    QTest::newRow(
                        qPrintable(QStringLiteral("%1, killed when %2").arg(QLatin1String(kind), QLatin1String(name))))
                        << kind << int(step);
    }
    void saveKilled()
    {
        QFETCH(QString, kind);
        QFETCH(int, step);
        auto source = SavedSet();
        // "reader": a log that an idle reader, another program, holds open.
        std::unique_ptr<OtherProgram> reading;
        QStringList committed{"ok", "half way", "10000 half way"};
        if (kind == QLatin1String("reader")) {
            reading = std::make_unique<OtherProgram>(path);
            QCOMPARE(reading->Run("PRAGMA journal_mode = WAL"), QStringLiteral("ok"));
            QCOMPARE(reading->Run("UPDATE Properties SET Notes = 'in the log'"), QStringLiteral("ok"));
            committed = QStringList{"ok", "in the log", "7309 File 309"};
        } else {
            LeaveStoppedChange(kind);
            if (kind == QLatin1String("journal"))
                committed = QStringList{"ok", "Roll change at 40 m/min", "7309 File 309"};
        }
        const QStringList saved{"ok", "new", "-20000 P309"};

        const pid_t child = ::fork();
        if (child == 0) {
            WholeFile::SetStepHook([step](WholeFile::Step reached) {
                if (int(reached) == step)
                    ::raise(SIGKILL);
            });
            ClassQXPID set;
            set.SetParamValue(309, -20000);
            set.SetNotes(QStringLiteral("new"));
            try {
                set.SaveSettingsToFile(path);
            } catch (...) {
            }
            ::_exit(0);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

        QStringList seen = AsDatabaseProgramSees(path);
        seen.removeAt(1); // the journal mode
        QCOMPARE(seen, step == int(WholeFile::Step::Replaced) ? saved : committed);

        reading.reset();
        ClassQXPID reader;
        QVERIFY(reader.LoadSettingsFromFile(path));
        QCOMPARE(reader.Notes(), seen.at(1));
        for (const QString &name : Leftovers()) {
            const timespec times[2] = {{0, UTIME_OMIT}, {::time(nullptr) - WholeFile::LeftoverSeconds - 60, 0}};
            QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(dir->filePath(name)).constData(), times, 0), 0);
        }
        reader.SetNotes(QStringLiteral("after"));
        QVERIFY(reader.SaveSettingsToFile(path));
        QCOMPARE(Leftovers(), QStringList{QStringLiteral("set.aqx")});
    }

    // A save replaces the file with one of the same permission bits, owner and
    // group. Only root may give a file to another user; a user who may not
    // keep the group drops the group's bits rather than hand them to its own.
    void saveKeepsPermissionsAndOwner_data()
    {
        QTest::addColumn<bool>("parameterFile");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("owner"); // uid = gid; -1: the process's own
        QTest::addColumn<int>("saver"); // -1: this process, else a user without rights
        QTest::addColumn<int>("keptMode");
        QTest::addColumn<int>("keptOwner");
        constexpr int Nobody = 65534;
        for (const bool aqx : {true, false}) {
            const QString kind = aqx ? QStringLiteral("parameter file, ") : QStringLiteral("whole file, ");
            QTest::newRow(qPrintable(kind + "private")) << aqx << 0600 << -1 << -1 << 0600 << -1;
            QTest::newRow(qPrintable(kind + "group may write")) << aqx << 0664 << -1 << -1 << 0664 << -1;
            QTest::newRow(qPrintable(kind + "another user's, saved by root"))
                << aqx << 0640 << 1234 << -1 << 0640 << 1234;
            QTest::newRow(qPrintable(kind + "root's, open to all, saved by a user"))
                << aqx << 0666 << 0 << Nobody << 0606 << Nobody;
        }
    }
    void saveKeepsPermissionsAndOwner()
    {
        QFETCH(bool, parameterFile);
        QFETCH(int, mode);
        QFETCH(int, owner);
        QFETCH(int, saver);
        QFETCH(int, keptMode);
        QFETCH(int, keptOwner);
        if ((owner >= 0 || saver >= 0) && ::geteuid() != 0)
            QSKIP("only root may give a file to another user");
        const QByteArray name = QFile::encodeName(path);
        ClassQXPID set;
        if (parameterFile)
            QVERIFY(set.SaveSettingsToFile(path));
        else
            WriteBytes(path, "old");
        QCOMPARE(::chmod(name.constData(), mode_t(mode)), 0);
        if (owner >= 0)
            QCOMPARE(::chown(name.constData(), uid_t(owner), gid_t(owner)), 0);

        set.SetNotes(QStringLiteral("new"));
        const auto save = [&] {
            if (parameterFile)
                return set.SaveSettingsToFile(path);
            QString error;
            return WholeFile::Write(path, "new", &error);
        };
        if (saver < 0) {
            QVERIFY(save());
        } else {
            // Another user who may replace files in the folder, but not give them away.
            QCOMPARE(::chmod(QFile::encodeName(dir->path()).constData(), 0777), 0);
            const pid_t child = ::fork();
            if (child == 0) {
                const bool dropped =
                    ::setgroups(0, nullptr) == 0 && ::setgid(gid_t(saver)) == 0 && ::setuid(uid_t(saver)) == 0;
                bool saved = false;
                try {
                    saved = dropped && save();
                } catch (...) {
                }
                ::_exit(saved ? 0 : 1);
            }
            int status = 0;
            QCOMPARE(::waitpid(child, &status, 0), child);
            QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        }
        struct stat st
        {
        };
        QCOMPARE(::stat(name.constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 07777), keptMode);
        QCOMPARE(int(st.st_uid), keptOwner < 0 ? int(::geteuid()) : keptOwner);
        QCOMPARE(int(st.st_gid), keptOwner < 0 ? int(::getegid()) : keptOwner);
        if (parameterFile)
            QCOMPARE(FileField(path, QStringLiteral("Properties"), QStringLiteral("Notes")).toString(),
                     QStringLiteral("new"));
        else
            QCOMPARE(ReadBytes(path), QByteArray("new"));
        QCOMPARE(Leftovers(), QStringList{QStringLiteral("set.aqx")});
    }
};

ARVEX_TEST_MAIN(TestParameterFile)
#include "tst_ParameterFile.moc"
