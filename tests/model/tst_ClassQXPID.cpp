// The parameter set: made from the factory database (and its failures), value
// writes and pending flags, the addressing mode, pointers, reads outside the
// set, errors, the modified flag, calibration texts, mode, model and units.

#include "AppError.h"
#include "ClassQXPID.h"
#include "Global.h"
#include "ModelFixture.h"
#include "PathFunctions.h"
#include "TestMain.h"

#include <memory>

using namespace ModelFixture;

// Checks the parameter set against factory databases written for each case. MakeSet writes the
// standard rows, changed by the case's edit, into the program folder, and the set is then built by
// reading that file, so each test depends on the factory written just before construction. A
// RecordingHost made in init stands in for the main window: it gives the online state and counts
// caption refreshes, and cleanup removes it. ScriptedMessages records every message shown, which
// the tests count and read. Rows of data drive the cases, and hash tables of lambdas map each
// row's member name to the call under test.
class TestClassQXPID : public QObject
{
    Q_OBJECT
private:
    // Made fresh in init so each test starts offline, with no caption updates and no prompts; its
    // destructor puts the previous host back.
    std::unique_ptr<RecordingHost> host;

    // A set on the standard fixture, with the changes `edit` makes to its rows.
    static std::unique_ptr<ClassQXPID> MakeSet(const std::function<void(QVector<FactoryRow> &)> &edit = {})
    {
        QVector<FactoryRow> rows = StandardRows();
        if (edit)
            edit(rows);
        // The file must be complete before the constructor reads it; writing it replaces any
        // factory left by an earlier test.
        WriteFactory(rows);
        return std::make_unique<ClassQXPID>();
    }

private slots:
    void init()
    {
        // Cleared first so that messages left by an earlier test are not counted.
        ScriptedMessages::Instance().Clear();
        host = std::make_unique<RecordingHost>();
    }
    void cleanup() { host.reset(); }

    void createFromBuiltFactory()
    {
        // Uses the factory the build produced instead of written rows, so the count of 547 and the
        // parameter names come from that file.
        InstallBuiltFactory();
        // These rows exist before construction, which lets the test show that making a set empties
        // the I/O listing.
        AddIOListingRows(3);
        QCOMPARE(IOListingRows(), 3);

        ClassQXPID set;
        QCOMPARE(int(set.ParamCountSoftware()), 547);
        QCOMPARE(int(set.ParamCountHardware()), 547);
        QCOMPARE(IOListingRows(), 0);
        QCOMPARE(set.Name(), QStringLiteral("ArvexQXPID"));
        QCOMPARE(set.DeviceType(), QStringLiteral("ArvexQXPID"));
        QCOMPARE(set.FileName(), QStringLiteral("Unnamed"));
        QVERIFY(set.Enabled());
        QVERIFY(!set.SoftwareModifiedFlag());
        QVERIFY(!set.TestAddressMode()); // the rule of 189 ran, creation clears it after
        QVERIFY(!set.ParamCountMode());
        QVERIFY(!set.WriteFlag());
        QVERIFY(!set.WriteEntireSetFlag());
        QCOMPARE(int(set.WhatIsAddrMode()), 0);
        QCOMPARE(set.ParamName(15), QStringLiteral("Parameter Count"));
        QCOMPARE(set.ParamValue(15), 547);
        QCOMPARE(set.ParamValue(1), 21845);
        // Construction refreshes the caption at least once; the exact number is not fixed here.
        QVERIFY(host->captionUpdates >= 1);
        QVERIFY(set.EmulateQXTimer()->isActive());
        QCOMPARE(set.EmulateQXTimer()->interval(), 100);
        QCOMPARE(ScriptedMessages::Instance().Count(), 0);

        // Every new set starts a new I/O listing.
        AddIOListingRows(2);
        // A second set empties the listing again, so the clearing happens at each construction.
        ClassQXPID second;
        QCOMPARE(IOListingRows(), 0);
    }

    // The 100 ms tick hands the set to the emulation's hook, once installed,
    // and does nothing without one.
    void emulationHook()
    {
        auto set = MakeSet();
        // The slot is called by name through the meta-object without waiting for the timer; with
        // no hook installed, this call records nothing.
        QVERIFY(QMetaObject::invokeMethod(set.get(), "m_EmulateQXTimer_Timer"));

        QList<std::pair<ClassQXPID *, int>> ticks;
        // The hook receives the set and the timer's current interval, so the change to 250 shows
        // up in the recorded tick.
        ClassQXPID::SetEmulationTick([&](ClassQXPID &s, int ms) { ticks.append({&s, ms}); });
        set->EmulateQXTimer()->setInterval(250);
        QVERIFY(QMetaObject::invokeMethod(set.get(), "m_EmulateQXTimer_Timer"));
        // An empty function removes the hook, so the third call adds nothing and one tick is
        // recorded in all.
        ClassQXPID::SetEmulationTick({});
        QVERIFY(QMetaObject::invokeMethod(set.get(), "m_EmulateQXTimer_Timer"));
        QCOMPARE(ticks.size(), 1);
        QCOMPARE(ticks[0].first, set.get());
        QCOMPARE(ticks[0].second, 250);
    }

    // Each failure names the factory table and what to do. Without a
    // parameter count there is no set: one error says why, and nothing is
    // shown before it. Damage after the count is shown, and the set is made
    // from what was read.
    void factoryFailures_data()
    {
        // -1 removes the file and -2 puts 4096 bytes of 'x' in its place; 0 and above write that
        // many standard records.
        QTest::addColumn<int>("rows");       // records in "Settings"; -1: no file, -2: not a database
        QTest::addColumn<QVariant>("count"); // value of record 15
        QTest::addColumn<int>("nullMinAt");  // record whose Min is Null, -1 none
        QTest::addColumn<bool>("ioListingTable");
        QTest::addColumn<bool>("created");
        QTest::addColumn<QString>("problem");
        QTest::addColumn<long>("error");
        QTest::addColumn<int>("readUpTo"); // parameters read from the file

        // A missing file raises error 53 and gives no set; the other files that leave no set raise
        // 3343, with a text naming the cause.
        QTest::newRow("no file") << -1 << QVariant(20) << -1 << true << false << "it is missing" << 53L << 0;
        QTest::newRow("not a database") << -2 << QVariant(20) << -1 << true << false << "file is not a database"
                                        << 3343L << 0;
        // Ten records end before record 15, so the count cannot be read at all.
        QTest::newRow("no count record") << 10 << QVariant(10) << -1 << true << false
                                         << "its table \"Settings\" holds 10 records, too few for the parameter "
                                            "count in record 15"
                                         << 3343L << 0;
        QTest::newRow("count not a number")
            << 20 << QVariant("many") << -1 << true << false
            << "the parameter count in record 15 of its table \"Settings\" is not a count of parameters (Type "
               "mismatch)"
            << 3343L << 0;
        QTest::newRow("count zero") << 20 << QVariant(0) << -1 << true << false << "(Subscript out of range)" << 3343L
                                    << 0;
        QTest::newRow("count too big") << 20 << QVariant(40000) << -1 << true << false << "(Overflow)" << 3343L << 0;
        // With too few records the set is still made with 30 parameters: records 0 to 19 are read,
        // the rest stay 0, and the shortfall is shown as one message.
        QTest::newRow("fewer records than count")
            << 20 << QVariant(30) << -1 << true << true
            << "its table \"Settings\" holds 20 records for 30 parameters; parameters 20 and above were not read" << 0L
            << 20;
        // A Null Min in record 17 stops reading there, so parameters 17 to 19 stay 0 even though
        // their records exist.
        QTest::newRow("null limit") << 20 << QVariant(20) << 17 << true << true
                                    << "record 17 of its table \"Settings\" is damaged (Invalid use of Null); "
                                       "parameters 17 and above were not read"
                                    << 0L << 17;
        // A missing IOListing table does not stop the set: the database's error text is shown, and
        // all 20 parameters are read.
        QTest::newRow("no IOListing table")
            << 20 << QVariant(20) << -1 << false << true << "no such table: IOListing" << 0L << 20;
    }
    void factoryFailures()
    {
        QFETCH(int, rows);
        QFETCH(QVariant, count);
        QFETCH(int, nullMinAt);
        QFETCH(bool, ioListingTable);
        QFETCH(bool, created);
        QFETCH(QString, problem);
        QFETCH(long, error);
        QFETCH(int, readUpTo);

        QFile::remove(FactoryPath());
        if (rows == -2) {
            QFile garbage(FactoryPath());
            QVERIFY(garbage.open(QIODevice::WriteOnly));
            garbage.write(QByteArray(4096, 'x'));
        }
        if (rows >= 0) {
            QVector<FactoryRow> table = StandardRows(rows);
            // Values of 1000 + k make each parameter that was read recognisable, while a parameter
            // left unread stays 0.
            for (int k = 0; k < rows; ++k)
                table[k].value = 1000 + k;
            // Record 15 carries the count under test instead of 1000 + 15.
            if (rows > 15)
                table[15].value = count;
            if (nullMinAt >= 0)
                table[nullMinAt].min = QVariant();
            WriteFactory(table, ioListingTable);
            // These two rows let the check below show that every case with a listing table leaves
            // the listing alone, including the cases that still make a set.
            if (ioListingTable)
                AddIOListingRows(2);
        }

        std::unique_ptr<ClassQXPID> set;
        QString raised;
        long number = 0;
        try {
            // A failure either throws, which leaves set empty, or is shown as a message while the
            // constructor still returns.
            set = std::make_unique<ClassQXPID>();
        } catch (const AppError &e) {
            raised = e.Description();
            number = e.Number();
        }
        QCOMPARE(bool(set), created);
        QCOMPARE(number, error);
        QString text = raised;
        // When a set is made, the problem arrives as exactly one message of style 0; otherwise the
        // exception's description carries it and nothing was shown.
        if (created) {
            QCOMPARE(ScriptedMessages::Instance().Count(), 1);
            text = ScriptedMessages::Instance().Last().text;
            QCOMPARE(ScriptedMessages::Instance().Last().style, 0);
        } else {
            QCOMPARE(ScriptedMessages::Instance().Count(), 0);
        }
        // The path passes through PathFunctions::Unbreakable, so the expected text must use the
        // same form.
        const QString expectedStart = QStringLiteral("The factory table\r\n%1\r\ncannot be used: ")
                                          .arg(PathFunctions::Unbreakable(FactoryPath()));
        QVERIFY2(text.startsWith(expectedStart) && text.contains(problem)
                     && text.endsWith(QStringLiteral(
                         ". Restore this file from the program's installation (install the program again).")),
                 qPrintable(text));
        if (rows == -1)
            QVERIFY(!QFile::exists(FactoryPath())); // not made by opening it
        if (rows >= 0 && ioListingTable)
            QCOMPARE(IOListingRows(), 2); // left as it was
        if (set) {
            for (int k = 0; k < set->ParamCountSoftware(); ++k) {
                // Parameter 0 holds 0 whatever is written, as setParamValue shows, and 15 holds
                // the count, so neither carries 1000 + k.
                if (k == 0 || k == 15)
                    continue;
                QCOMPARE(set->ParamValue(k), k < readUpTo ? 1000 + k : 0);
            }
        }
    }

    void setParamValue_data()
    {
        QTest::addColumn<int>("param");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("online");
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("flag");
        QTest::addColumn<bool>("writeFlag");
        QTest::addColumn<bool>("modified");
        QTest::addColumn<bool>("refused");

        // Offline, a write within limits is stored and marks the set modified but leaves the write
        // flag at 0. Online, it also sets the flag to 2 and raises the set's WriteFlag.
        QTest::newRow("offline") << 25 << 500 << false << 500 << 0 << false << true << false;
        QTest::newRow("online") << 25 << 500 << true << 500 << 2 << true << true << false;
        // Writing back the value already held still marks it pending when online.
        QTest::newRow("online, value already held") << 25 << 7 << true << 7 << 2 << true << true << false;
        QTest::newRow("at the minimum") << 25 << 0 << false << 0 << 0 << false << true << false;
        QTest::newRow("at the maximum") << 25 << 1000 << false << 1000 << 0 << false << true << false;
        // Outside 0..1000 the write is refused: the old value stays, with no flag and no modified
        // mark, and one message names the parameter.
        QTest::newRow("below the minimum") << 25 << -1 << true << 7 << 0 << false << false << true;
        QTest::newRow("above the maximum") << 25 << 1001 << true << 7 << 0 << false << false << true;
        // Parameter 0 keeps 0 whatever is written, yet online the write is still marked pending,
        // and it does not mark the set modified.
        QTest::newRow("parameter 0 holds 0") << 0 << 9 << true << 0 << 2 << true << false << false;
        // Parameters 15 and 18 store the value without marking the set modified, while 19 does
        // mark it.
        QTest::newRow("count parameter 15") << 15 << 500 << false << 500 << 0 << false << false << false;
        QTest::newRow("parameter 18") << 18 << 5 << false << 5 << 0 << false << false << false;
        QTest::newRow("parameter 19") << 19 << 5 << false << 5 << 0 << false << true << false;
        // A write to the addressing-mode parameter does not mark the set modified.
        QTest::newRow("addressing mode 189") << 189 << 1 << true << 1 << 2 << true << false << false;
        // -5 lies inside the standard limits of -100000..100000, so the last parameter takes it.
        QTest::newRow("last parameter") << 546 << -5 << false << -5 << 0 << false << true << false;
    }
    void setParamValue()
    {
        QFETCH(int, param);
        QFETCH(int, value);
        QFETCH(bool, online);
        QFETCH(int, stored);
        QFETCH(int, flag);
        QFETCH(bool, writeFlag);
        QFETCH(bool, modified);
        QFETCH(bool, refused);

        // Parameter 0 gets limits of -10..10 so that 9 would pass them, which leaves only the
        // parameter-0 rule to explain the stored 0.
        auto set = MakeSet([](QVector<FactoryRow> &rows) {
            rows[0].min = -10;
            rows[0].max = 10;
            rows[25].min = 0;
            rows[25].max = 1000;
            rows[25].value = 7;
        });
        host->online = online;
        // Cleared after construction so that only messages from this write are counted.
        ScriptedMessages::Instance().Clear();
        // Kept for refused writes, which must leave the value unchanged.
        const qint32 before = set->ParamValue(param);

        set->SetParamValue(param, value);

        QCOMPARE(set->ParamValue(param), refused ? before : stored);
        QCOMPARE(set->ParamWriteFlag(param), flag);
        QCOMPARE(set->WriteFlag(), writeFlag);
        QCOMPARE(set->SoftwareModifiedFlag(), modified);
        if (refused) {
            QCOMPARE(ScriptedMessages::Instance().Count(), 1);
            QCOMPARE(ScriptedMessages::Instance().Last().text,
                     QStringLiteral("Invalid property value Parameter: %1").arg(param));
            QCOMPARE(ScriptedMessages::Instance().Last().style, 0);
        } else {
            QCOMPARE(ScriptedMessages::Instance().Count(), 0);
        }
    }

    void offlineWriteClearsPending()
    {
        auto set = MakeSet();
        // The pending flag set here is cleared by the offline write that follows.
        set->SetParamWriteFlag(25, WriteFlagPending);
        set->SetParamValue(25, 3);
        QCOMPARE(set->ParamWriteFlag(25), 0);
    }

    void addressingModeAsksForNewTest_data()
    {
        QTest::addColumn<bool>("fromController");
        QTest::newRow("user's write of the same value") << false;
        QTest::newRow("controller's new value") << true;
    }
    void addressingModeAsksForNewTest()
    {
        QFETCH(bool, fromController);
        auto set = MakeSet();
        QVERIFY(!set->TestAddressMode());
        // Either path turns on the request for a new address test, and neither counts as a user
        // edit, so the modified flag stays off.
        if (fromController)
            set->SetParamUpdate(ADDR_MODE_PARAM, 1);
        else
            set->SetParamValue(ADDR_MODE_PARAM, set->ParamValue(ADDR_MODE_PARAM));
        QVERIFY(set->TestAddressMode());
        QVERIFY(!set->SoftwareModifiedFlag());
    }

    void paramUpdate_data()
    {
        QTest::addColumn<int>("param");
        QTest::addColumn<int>("flag");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("stored");

        // A controller value skips the 0..1000 limit check, so 5000 is kept.
        QTest::newRow("clean, new value") << 25 << 0 << 400 << 400;
        QTest::newRow("no limit check") << 25 << 0 << 5000 << 5000;
        // Flags 1 and 2 both protect the user's value: the controller's 400 is ignored and 7
        // remains.
        QTest::newRow("held") << 25 << 1 << 400 << 7;
        QTest::newRow("pending") << 25 << 2 << 400 << 7;
        QTest::newRow("same value") << 25 << 0 << 7 << 7;
        // Parameter 0 stays 0 even for a value from the controller.
        QTest::newRow("parameter 0") << 0 << 0 << 5 << 0;
    }
    void paramUpdate()
    {
        QFETCH(int, param);
        QFETCH(int, flag);
        QFETCH(int, value);
        QFETCH(int, stored);

        auto set = MakeSet([](QVector<FactoryRow> &rows) {
            rows[25].min = 0;
            rows[25].max = 1000;
            rows[25].value = 7;
        });
        host->online = true;
        // The flag is set before the update so that the update's treatment of held and pending
        // values shows; the flag must come back unchanged.
        set->SetParamWriteFlag(param, flag);
        set->SetParamUpdate(param, value);
        QCOMPARE(set->ParamValue(param), stored);
        QCOMPARE(set->ParamWriteFlag(param), flag);
        QVERIFY(!set->SoftwareModifiedFlag());
        QVERIFY(!set->WriteFlag());
        QCOMPARE(ScriptedMessages::Instance().Count(), 0);
    }

    // A pointer's value that names no parameter is never used as an index.
    void pointerNamingNothing_data()
    {
        QTest::addColumn<int>("pointer");
        QTest::addColumn<int>("value");
        QTest::newRow("internal link, negative") << 140 << -5;
        QTest::newRow("internal link, the count") << 140 << 547;
        QTest::newRow("internal link, far beyond") << 140 << 2000000000;
        QTest::newRow("digital input, beyond") << 19 << 600;
        QTest::newRow("frequency input, negative") << 83 << -1;
    }
    void pointerNamingNothing()
    {
        QFETCH(int, pointer);
        QFETCH(int, value);
        auto set = MakeSet();
        // Written within range first, so parameter 50 records the pointer as its source.
        set->SetParamValue(pointer, 50);
        QCOMPARE(set->ParamSource(50), pointer);

        // The out-of-range value is stored as given, but the old source entry for 50 is dropped
        // and no entry is made for the new value.
        set->SetParamUpdate(pointer, value);
        QCOMPARE(set->ParamValue(pointer), value);
        QCOMPARE(set->ParamSource(50), 0);

        // A later valid value records a source again, and the sweep confirms that 60 is the only
        // parameter with one.
        set->SetParamUpdate(pointer, 60);
        QCOMPARE(set->ParamSource(60), pointer);
        for (int k = 0; k < set->ParamCountSoftware(); ++k)
            QVERIFY(set->ParamSource(k) == 0 || k == 60);
    }

    void pointerFromFactoryNamingNothing()
    {
        auto set = MakeSet([](QVector<FactoryRow> &rows) {
            // The factory values 900 and -3 name no parameter, and construction must not fail on
            // them; 144's value of 70 is recorded as usual.
            rows[21].value = 900;
            rows[142].value = -3;
            rows[144].value = 70;
        });
        QCOMPARE(set->ParamValue(21), 900);
        QCOMPARE(set->ParamSource(70), 144);
    }

    void destinationPointerKeepsSources()
    {
        auto set = MakeSet();
        set->SetParamValue(140, 50);
        QCOMPARE(set->ParamSource(50), 140);
        // Moving the pointer from 50 to 51 moves its source entry with it.
        set->SetParamValue(140, 51);
        QCOMPARE(set->ParamSource(50), 0);
        QCOMPARE(set->ParamSource(51), 140);
        set->SetParamValue(139, 52); // a link's source half keeps no book
        QCOMPARE(set->ParamSource(52), 0);
        // Value 0 drops the entry for 51 and records nothing for parameter 0.
        set->SetParamValue(140, 0);
        QCOMPARE(set->ParamSource(51), 0);
        QCOMPARE(set->ParamSource(0), 0);
    }

    void readersOutsideTheSet_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<int>("index");
        for (const char *member :
             {"ParamMin", "ParamMax", "ParamAttributes", "ParamPreset", "ParamBlock", "ParamSource", "ParamName",
              "ParamWriteFlag", "SetParamValue", "SetParamUpdate", "SetParamWriteFlag", "RestoreFactory", "IsType"}) {
            // 547 is one past the last parameter and -1 comes before the first; each member must
            // raise the subscript error for both.
            QTest::addRow("%s(547)", member) << member << 547;
            QTest::addRow("%s(-1)", member) << member << -1;
        }
        // CTCW 8, Brake 7 and Turret 10 are written elsewhere in these tests, so 9, 8 and 11 are
        // the first indices past the range used.
        QTest::newRow("CTCWCalData(9)") << "CTCWCalData" << 9;
        QTest::newRow("BrakeCalData(8)") << "BrakeCalData" << 8;
        QTest::newRow("TurretCalData(11)") << "TurretCalData" << 11;
        QTest::newRow("SetTurretCalData(-1)") << "SetTurretCalData" << -1;
        QTest::newRow("ScanList(5)") << "ScanList" << 5;
        QTest::newRow("WriteList(-1)") << "WriteList" << -1;
    }
    void readersOutsideTheSet()
    {
        QFETCH(QString, member);
        QFETCH(int, index);
        auto set = MakeSet();
        // Each entry makes exactly one call; IsType gets mask 8, so only the index can be at
        // fault.
        const QHash<QString, std::function<void()>> call = {
            {"ParamMin", [&] { set->ParamMin(index); }},
            {"ParamMax", [&] { set->ParamMax(index); }},
            {"ParamAttributes", [&] { set->ParamAttributes(index); }},
            {"ParamPreset", [&] { set->ParamPreset(index); }},
            {"ParamBlock", [&] { set->ParamBlock(index); }},
            {"ParamSource", [&] { set->ParamSource(index); }},
            {"ParamName", [&] { set->ParamName(index); }},
            {"ParamWriteFlag", [&] { set->ParamWriteFlag(index); }},
            {"SetParamValue", [&] { set->SetParamValue(index, 0); }},
            {"SetParamUpdate", [&] { set->SetParamUpdate(index, 1); }},
            {"SetParamWriteFlag", [&] { set->SetParamWriteFlag(index, 1); }},
            {"RestoreFactory", [&] { set->RestoreFactory(index); }},
            {"IsType", [&] { set->IsType(8, index); }},
            {"CTCWCalData", [&] { set->CTCWCalData(index); }},
            {"BrakeCalData", [&] { set->BrakeCalData(index); }},
            {"TurretCalData", [&] { set->TurretCalData(index); }},
            {"SetTurretCalData", [&] { set->SetTurretCalData(index, QStringLiteral("x")); }},
            {"ScanList", [&] { set->ScanList(index, 0); }},
            {"WriteList", [&] { set->WriteList(index, 0); }},
        };
        // ErrorOf returns 0 when nothing is raised, so any member that accepts the index fails
        // this comparison.
        QCOMPARE(ErrorOf(call.value(member)), long(AppError::SubscriptNumber));
        // The value reader alone answers 0 outside the set.
        QCOMPARE(set->ParamValue(index), 0);
    }

    void propertyErrors_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<long>("error");
        QTest::newRow("NetworkAddress 0") << "NetworkAddress" << long(AppError::InvalidPropertyNumber);
        QTest::newRow("Key twice") << "Key" << long(AppError::SetOnceNumber);
        QTest::newRow("ParamCountHardware 0") << "ParamCountHardware0" << long(AppError::InvalidPropertyNumber);
        QTest::newRow("ParamCountHardware count+1") << "ParamCountHardware548" << long(AppError::InvalidPropertyNumber);
        QTest::newRow("SetParamCount 0") << "SetParamCount0" << long(AppError::InvalidPropertyNumber);
        QTest::newRow("SetParamCount count+1") << "SetParamCount548" << long(AppError::InvalidPropertyNumber);
        QTest::newRow("ParamWriteFlag 3") << "ParamWriteFlag3" << long(AppError::InvalidPropertyNumber);
        QTest::newRow("ParamWriteFlag -1") << "ParamWriteFlag-1" << long(AppError::InvalidPropertyNumber);
    }
    void propertyErrors()
    {
        QFETCH(QString, member);
        QFETCH(long, error);
        auto set = MakeSet();
        // This name appears in the error's source as "ArvexQX Link.Winder".
        set->SetName(QStringLiteral("Winder"));
        set->SetNetworkAddress(7);
        // The key is set here once, so setting it again in the "Key" row must raise the set-once
        // error.
        set->SetKey(QStringLiteral("QX00001"));
        // The hardware count of 300 and flag 1 on parameter 30 are values that each failing call
        // must leave in place.
        set->SetParamCountHardware(300);
        set->SetParamWriteFlag(30, 1);
        // Cleared after the setup writes, so a failing call that marked the set modified would
        // show.
        set->SetSoftwareModifiedFlag(false);
        // The scan and write list row counts are taken here to show that a refused count change
        // leaves them as they were.
        const int scanRows = set->ScanListCount();
        const int writeRows = set->WriteListCount();

        const QHash<QString, std::function<void()>> call = {
            {"NetworkAddress", [&] { set->SetNetworkAddress(0); }},
            {"Key", [&] { set->SetKey(QStringLiteral("QX00002")); }},
            {"ParamCountHardware0", [&] { set->SetParamCountHardware(0); }},
            {"ParamCountHardware548", [&] { set->SetParamCountHardware(548); }},
            {"SetParamCount0", [&] { set->SetParamCount(0); }},
            {"SetParamCount548", [&] { set->SetParamCount(548); }},
            {"ParamWriteFlag3", [&] { set->SetParamWriteFlag(30, 3); }},
            {"ParamWriteFlag-1", [&] { set->SetParamWriteFlag(30, -1); }},
        };
        try {
            call.value(member)();
            // Reached only if the call returns normally.
            QFAIL("no error raised");
        } catch (const AppError &e) {
            QCOMPARE(e.Number(), error);
            // The description must be the standard text for the error number.
            QCOMPARE(e.Description(), AppError::StandardDescription(error));
            QCOMPARE(e.Source(), QStringLiteral("ArvexQX Link.Winder"));
        }
        // Nothing changed.
        QCOMPARE(int(set->NetworkAddress()), 7);
        QCOMPARE(set->Key(), QStringLiteral("QX00001"));
        QCOMPARE(int(set->ParamCountHardware()), 300);
        QCOMPARE(int(set->ScanListCount()), scanRows);
        QCOMPARE(int(set->WriteListCount()), writeRows);
        QCOMPARE(set->ParamWriteFlag(30), 1);
        QVERIFY(!set->SoftwareModifiedFlag());
    }

    void modifiedFlag_data()
    {
        QTest::addColumn<QString>("member");
        QTest::addColumn<bool>("modified");
        // Notes, name, enabled, network address and parameter count count as user edits; the
        // hardware count, file name, calibration texts, flags and controller values do not.
        QTest::newRow("Notes") << "Notes" << true;
        QTest::newRow("Name") << "Name" << true;
        QTest::newRow("Enabled") << "Enabled" << true;
        QTest::newRow("NetworkAddress") << "NetworkAddress" << true;
        QTest::newRow("SetParamCount") << "SetParamCount" << true;
        QTest::newRow("ParamCountHardware") << "ParamCountHardware" << false;
        QTest::newRow("FileName") << "FileName" << false;
        QTest::newRow("calibration text") << "CalData" << false;
        QTest::newRow("write flags") << "WriteFlags" << false;
        QTest::newRow("device flags") << "DeviceFlags" << false;
        QTest::newRow("controller's value") << "ParamUpdate" << false;
    }
    void modifiedFlag()
    {
        QFETCH(QString, member);
        QFETCH(bool, modified);
        auto set = MakeSet();
        const QHash<QString, std::function<void()>> call = {
            {"Notes", [&] { set->SetNotes(QStringLiteral("new roll")); }},
            {"Name", [&] { set->SetName(QStringLiteral("Unwind")); }},
            {"Enabled", [&] { set->SetEnabled(false); }},
            {"NetworkAddress", [&] { set->SetNetworkAddress(12); }},
            {"SetParamCount", [&] { set->SetParamCount(200); }},
            {"ParamCountHardware", [&] { set->SetParamCountHardware(200); }},
            {"FileName", [&] { set->SetFileName(QStringLiteral("/tmp/a.aqx")); }},
            {"CalData",
             [&] {
                 set->SetCTCWCalData(8, QStringLiteral("12.5"));
                 set->SetBrakeCalData(7, QStringLiteral("1"));
             }},
            {"WriteFlags",
             [&] {
                 set->SetParamWriteFlag(40, 2);
                 set->SetAllWriteFlags(1);
             }},
            {"DeviceFlags",
             [&] {
                 set->SetWriteFlag(true);
                 set->SetWriteEntireSetFlag(true);
                 set->SetTestAddressMode(true);
                 set->SetParamCountMode(true);
                 set->SetWhatIsAddrMode(1);
             }},
            {"ParamUpdate", [&] { set->SetParamUpdate(300, 42); }},
        };
        call.value(member)();
        QCOMPARE(set->SoftwareModifiedFlag(), modified);

        // Every write of the flag, true or false, refreshes the caption.
        const int before = host->captionUpdates;
        set->SetSoftwareModifiedFlag(false);
        set->SetSoftwareModifiedFlag(false);
        QCOMPARE(host->captionUpdates, before + 2);
    }

    void calibrationTexts()
    {
        auto set = MakeSet();
        set->SetCTCWCalData(0, QStringLiteral("a"));
        set->SetBrakeCalData(7, QStringLiteral("b"));
        set->SetTurretCalData(10, QStringLiteral("c"));
        QCOMPARE(set->CTCWCalData(0), QStringLiteral("a"));
        QCOMPARE(set->BrakeCalData(7), QStringLiteral("b"));
        QCOMPARE(set->TurretCalData(10), QStringLiteral("c"));
        // Reinitializing from the factory empties each of the calibration texts written above.
        set->InitializeParamFromFactory();
        QCOMPARE(set->CTCWCalData(0), QString());
        QCOMPARE(set->BrakeCalData(7), QString());
        QCOMPARE(set->TurretCalData(10), QString());
    }

    void initializeFromFactory()
    {
        auto set = MakeSet([](QVector<FactoryRow> &rows) {
            // These factory values differ from what the test writes, so reinitializing visibly
            // restores 12 and 63.
            rows[150].value = 63;
            rows[30].value = 12;
        });
        set->SetParamValue(30, 99);
        set->SetParamValue(150, 64);
        set->SetParamWriteFlag(31, 2);
        set->SetName(QStringLiteral("Kept"));
        set->SetParamCountHardware(200);
        // Before reinitializing, the pointer's source entry sits at 64.
        QCOMPARE(set->ParamSource(64), 150);

        set->InitializeParamFromFactory();
        QCOMPARE(set->ParamValue(30), 12);
        QCOMPARE(set->ParamValue(150), 63);
        QCOMPARE(set->ParamWriteFlag(31), 0);
        // The source entries are rebuilt from the factory value: 150 is recorded again at 63, and
        // 64 loses its entry.
        QCOMPARE(set->ParamSource(63), 150);
        QCOMPARE(set->ParamSource(64), 0);
        // Device properties, count and modified flag are not the factory's business.
        QCOMPARE(set->Name(), QStringLiteral("Kept"));
        QCOMPARE(int(set->ParamCountHardware()), 200);
        // The set is still modified from the edits above, because reinitializing does not clear
        // the flag.
        QVERIFY(set->SoftwareModifiedFlag());
    }

    void modeAndModel_data()
    {
        QTest::addColumn<int>("param");
        QTest::addColumn<int>("value");
        QTest::addColumn<bool>("expected");
        // Only run mode 0 counts as STOP; 1 and -1 do not.
        QTest::newRow("run mode 0 is STOP") << int(RUN_MODE_PARAM) << 0 << true;
        QTest::newRow("run mode 1") << int(RUN_MODE_PARAM) << 1 << false;
        QTest::newRow("run mode -1") << int(RUN_MODE_PARAM) << -1 << false;
        // Model 0 is the only value rejected among these rows; 1, 2, 32, 33 and -1 all pass.
        QTest::newRow("boot loader") << int(MODEL_PARAM) << 0 << false;
        QTest::newRow("custom") << int(MODEL_PARAM) << 1 << true;
        QTest::newRow("ArvexQX") << int(MODEL_PARAM) << 2 << true;
        QTest::newRow("last table entry") << int(MODEL_PARAM) << 32 << true;
        QTest::newRow("beyond the table") << int(MODEL_PARAM) << 33 << true;
        QTest::newRow("negative model") << int(MODEL_PARAM) << -1 << true;
    }
    void modeAndModel()
    {
        QFETCH(int, param);
        QFETCH(int, value);
        QFETCH(bool, expected);
        auto set = MakeSet([](QVector<FactoryRow> &rows) {
            // Both start at 9, so every update in the rows changes the value from the factory's.
            rows[MODEL_PARAM].value = 9;
            rows[RUN_MODE_PARAM].value = 9;
        });
        set->SetParamUpdate(param, value);
        QCOMPARE(param == RUN_MODE_PARAM ? set->InStopMode() : set->IsValidModel(), expected);
    }

    void typesAndUnits_data()
    {
        QTest::addColumn<int>("attributes");
        QTest::addColumn<int>("mask");
        QTest::addColumn<bool>("isType");
        QTest::addColumn<int>("unit");
        QTest::addColumn<bool>("isUnits");
        // 88 is 64 + 16 + 8, so bits 8 and 16 are set and 1024 is not; 88 >> 5 is 2, the unit
        // these rows expect.
        QTest::newRow("False/True, read-only, stop-only") << 88 << 8 << true << 2 << true;
        QTest::newRow("stop-only bit") << 88 << 16 << true << 0 << false;
        QTest::newRow("no destination bit") << 88 << 1024 << false << 3 << false;
        // 13 << 5 puts unit 13 above the low flag bits 16 and 1, and bit 1 still tests as set.
        QTest::newRow("unit 13 with decimals") << (13 << 5 | 16 | 1) << 1 << true << 13 << true;
        QTest::newRow("unit 31") << (31 << 5) << 4096 << false << 31 << true;
    }
    void typesAndUnits()
    {
        QFETCH(int, attributes);
        QFETCH(int, mask);
        QFETCH(bool, isType);
        QFETCH(int, unit);
        QFETCH(bool, isUnits);
        // Parameter 40 is a destination pointer in the standard rows; here its attributes are
        // replaced outright.
        auto set = MakeSet([&](QVector<FactoryRow> &rows) { rows[40].attributes = attributes; });
        QCOMPARE(set->IsType(mask, 40), isType);
        QCOMPARE(set->IsUnits(unit, 40), isUnits);
    }
};

ARVEX_TEST_MAIN(TestClassQXPID)
#include "tst_ClassQXPID.moc"
