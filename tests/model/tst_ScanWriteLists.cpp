// A device's scan list and write lists: the read ranges, write runs around
// read-only parameters, the parameter count, addressing mode and write flags.

#include "AppError.h"
#include "ClassQXPID.h"
#include "ModelFixture.h"
#include "TestMain.h"

#include <memory>

using namespace ModelFixture;

namespace {

// "start+length start+length ..." of a list.
QString Rows(const ClassQXPID &set, bool writeList)
{
    // Builds one "start+length" entry per row, with column 0 as the start and column 1 as the
    // length. The loop runs up to and including the count, so ScanListCount and WriteListCount
    // give the last row index, not the number of rows. For example, a count of 1 yields two
    // entries.
    QStringList rows;
    const int last = writeList ? set.WriteListCount() : set.ScanListCount();
    for (int i = 0; i <= last; ++i) {
        const int start = writeList ? set.WriteList(i, 0) : set.ScanList(i, 0);
        const int count = writeList ? set.WriteList(i, 1) : set.ScanList(i, 1);
        rows << QStringLiteral("%1+%2").arg(start).arg(count);
    }
    return rows.join(QLatin1Char(' '));
}

// A set of 547 parameters where exactly the listed ones (and 15) are read-only.
std::unique_ptr<ClassQXPID> SetWithReadOnly(const QList<int> &readOnly)
{
    // The rows are edited before WriteFactory, and the set is constructed only afterwards, so the
    // read-only marks and gate values are in place when it is built.
    QVector<FactoryRow> rows = StandardRows();
    // ORing 8 in keeps the attribute bits already there and only adds this one.
    for (int k : readOnly)
        rows[k].attributes = rows[k].attributes.toInt() | 8;
    // Gates doing arithmetic leave their operands and outputs as the factory
    // has them (a logic gate's output would be read-only).
    for (int f = 378; f <= 381; ++f)
        rows[f].value = 16;
    WriteFactory(rows);
    return std::make_unique<ClassQXPID>();
}

} // namespace

class TestScanWriteLists : public QObject
{
    Q_OBJECT
private slots:
    void init() { ScriptedMessages::Instance().Clear(); }

    void scanList_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("rows");
        // Scan rows start at 0 and run back to back, each at most 125 long; 547 splits into four
        // rows of 125 and a last row of 47.
        QTest::newRow("1") << 1 << "0+1";
        QTest::newRow("100") << 100 << "0+100";
        QTest::newRow("125") << 125 << "0+125";
        QTest::newRow("126") << 126 << "0+125 125+1";
        QTest::newRow("250") << 250 << "0+125 125+125";
        QTest::newRow("251") << 251 << "0+125 125+125 250+1";
        QTest::newRow("547") << 547 << "0+125 125+125 250+125 375+125 500+47";
    }
    void scanList()
    {
        QFETCH(int, count);
        QFETCH(QString, rows);
        InstallBuiltFactory();
        ClassQXPID set;
        // Setting the hardware count is what rebuilds the scan list checked below.
        set.SetParamCountHardware(qint16(count));
        QCOMPARE(Rows(set, false), rows);
        // There is one separator for each row after the first, so the separator count equals the
        // last row index.
        QCOMPARE(int(set.ScanListCount()), int(rows.count(QLatin1Char(' '))));
    }

    void writeList_data()
    {
        QTest::addColumn<QList<int>>("readOnly");
        QTest::addColumn<int>("count");
        // In the whole set, no write row covers 0, 9, 10, 15, 127 to 131, 186 to 188, 458 or 460.
        // The run 189..457 splits 123+123+23, and the fixed 127+5 row always comes last.
        QTest::addColumn<QString>("rows");

        // 189..457 is a run of 269: three requests.
        QTest::newRow("whole set") << QList<int>{} << 547
                                   << "1+8 11+4 16+111 132+54 189+123 312+123 435+23 459+1 461+86 127+5";
        // Making 312 read-only ends the first run at 311, exactly 123 long, so it stays one row;
        // 313..457 is 145 long and splits 123+22.
        QTest::newRow("run of exactly 123")
            << QList<int>{312} << 547 << "1+8 11+4 16+111 132+54 189+123 313+123 436+22 459+1 461+86 127+5";
        // Making 313 read-only leaves 189..312, 124 long, which splits 123+1; 314..457 is 144 long
        // and splits 123+21.
        QTest::newRow("run of 124") << QList<int>{313} << 547
                                    << "1+8 11+4 16+111 132+54 189+123 312+1 314+123 437+21 459+1 461+86 127+5";
        // With a count of 60 and 50 read-only, the run from 16 becomes 16..49 (34) and 51..59 (9).
        QTest::newRow("read-only breaks a run") << QList<int>{50} << 60 << "1+8 11+4 16+34 51+9 127+5";
        QTest::newRow("count 100, Run LED row still last") << QList<int>{} << 100 << "1+8 11+4 16+84 127+5";
        // A count of 130 ends the run at 126, yet the 127+5 row is still appended after the
        // others.
        QTest::newRow("stops before 127") << QList<int>{} << 130 << "1+8 11+4 16+111 127+5";
        QTest::newRow("after 188 a run starts at 189") << QList<int>{} << 200 << "1+8 11+4 16+111 132+54 189+11 127+5";
        // Parameter 0 never opens a write row, so marking it read-only changes nothing.
        QTest::newRow("first parameter read-only") << QList<int>{0} << 10 << "1+8 127+5";
    }
    void writeList()
    {
        QFETCH(QList<int>, readOnly);
        QFETCH(int, count);
        QFETCH(QString, rows);
        auto set = SetWithReadOnly(readOnly);
        set->SetParamCountHardware(qint16(count));
        QCOMPARE(Rows(*set, true), rows);
        QCOMPARE(int(set->WriteListCount()), int(rows.count(QLatin1Char(' '))));
        // The loop stops before the last row, so the fixed 127+5 row is not checked against
        // MaxRegistersPerWrite.
        for (int i = 0; i < set->WriteListCount(); ++i)
            QVERIFY(set->WriteList(i, 1) <= MaxRegistersPerWrite);
    }

    void writeListAllReadOnly()
    {
        // With every parameter read-only, only the 127+5 row remains, and its index is 0.
        QList<int> all;
        for (int k = 0; k < 547; ++k)
            all << k;
        auto set = SetWithReadOnly(all);
        QCOMPARE(Rows(*set, true), QStringLiteral("127+5"));
        QCOMPARE(int(set->WriteListCount()), 0);
    }

    void writableRunLength_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("length");
        // Each row gives the writable run length counted from start, which is 0 where start itself
        // cannot open a run.
        QTest::newRow("parameter 0") << 0 << 0;
        QTest::newRow("from 1, up to the command pair") << 1 << 8;
        QTest::newRow("command parameter") << 9 << 0;
        QTest::newRow("status parameter") << 10 << 0;
        QTest::newRow("after the command pair") << 11 << 4;
        QTest::newRow("read-only start") << 15 << 0;
        QTest::newRow("Run LED source") << 127 << 0;
        QTest::newRow("just before 127") << 126 << 1;
        QTest::newRow("port C") << 188 << 0;
        // Starting at 189 gives 269, the whole run to 457, without cutting it to the per-request
        // limit; that split happens only when write rows are built.
        QTest::newRow("uncapped") << 189 << 269;
        QTest::newRow("network address") << 458 << 0;
        QTest::newRow("port A baud") << 460 << 0;
        QTest::newRow("last parameter") << 546 << 1;
        // 547 equals the parameter count, so no run starts there.
        QTest::newRow("at the count") << 547 << 0;
    }
    void writableRunLength()
    {
        QFETCH(int, start);
        QFETCH(int, length);
        auto set = SetWithReadOnly({});
        QCOMPARE(int(set->WritableRunLength(start)), length);
    }

    void setParamCountRebuilds()
    {
        auto set = SetWithReadOnly({});
        // Unlike SetParamCountHardware, SetParamCount also raises the software-modified flag; both
        // lists are rebuilt for the new count.
        set->SetParamCount(100);
        QVERIFY(set->SoftwareModifiedFlag());
        QCOMPARE(Rows(*set, false), QStringLiteral("0+100"));
        QCOMPARE(Rows(*set, true), QStringLiteral("1+8 11+4 16+84 127+5"));
    }

    void setAddrMode_data()
    {
        QTest::addColumn<int>("testResults");
        QTest::addColumn<int>("mode");
        // Only exactly 5555h selects mode 0; any other value gives mode 1, including 0 and 5555h
        // shifted into the high word.
        QTest::newRow("5555h") << 0x5555 << 0;
        QTest::newRow("AAAAh") << 0xAAAA << 1;
        QTest::newRow("0") << 0 << 1;
        QTest::newRow("5555h in the high word") << 0x55550000 << 1;
    }
    void setAddrMode()
    {
        QFETCH(int, testResults);
        QFETCH(int, mode);
        InstallBuiltFactory();
        ClassQXPID set;
        // Each row starts from the opposite mode, so it proves that SetAddrMode changed it.
        set.SetWhatIsAddrMode(quint8(1 - mode));
        set.SetAddrMode(testResults);
        QCOMPARE(int(set.WhatIsAddrMode()), mode);
    }

    void setAllWriteFlags()
    {
        auto set = SetWithReadOnly({30});
        // 186 and the read-only 30 are set to 2 beforehand, to show that a held pass leaves a flag
        // of 2 alone.
        set->SetParamWriteFlag(186, 2);
        set->SetParamWriteFlag(30, 2);
        // After a held pass, flags of 2 stay, 15 and 187 stay 0, and 0, 188 and 546 become 1. The
        // set's WriteFlag stays false even though two parameters hold 2.
        set->SetAllWriteFlags(WriteFlagHeld);
        QCOMPARE(set->ParamWriteFlag(186), 2);
        QCOMPARE(set->ParamWriteFlag(187), 0);
        QCOMPARE(set->ParamWriteFlag(30), 2);
        QCOMPARE(set->ParamWriteFlag(15), 0);
        QCOMPARE(set->ParamWriteFlag(188), 1);
        QCOMPARE(set->ParamWriteFlag(0), 1);
        QCOMPARE(set->ParamWriteFlag(546), 1);
        QVERIFY(!set->WriteFlag());

        // A pending pass raises 546 to 2 and sets the set's WriteFlag.
        set->SetAllWriteFlags(WriteFlagPending);
        QCOMPARE(set->ParamWriteFlag(546), 2);
        QVERIFY(set->WriteFlag());
    }
};

ARVEX_TEST_MAIN(TestScanWriteLists)
#include "tst_ScanWriteLists.moc"
