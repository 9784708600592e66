// The I/O discovery of the three assistants: the inputs found for their
// functions, the check that the device holds the application, and the
// parameter each row is given, on parameter sets wired for each application.

#include "CalibrationFixture.h"
#include "ClassQXPID.h"
#include "IODiscovery.h"
#include "TestMain.h"

using namespace Assistant;
using namespace CalibrationFixture;

class TestIODiscovery : public QObject
{
    Q_OBJECT
    BlockFixture::TestFrame frame;

    IODiscovery::Result Find(const AssistantDesign &design, const Wiring &wiring)
    {
        ClassQXPID *device = Device(wiring);
        return IODiscovery::FindApplicationIO(*device, design);
    }

private slots:
    void initTestCase() { frame.InitTestCase(); }
    void init() { frame.Init(); }
    void cleanup() { frame.Cleanup(); }

    void turretRowsFollowTheFeedbackInput_data()
    {
        QTest::addColumn<int>("connection");
        QTest::addColumn<QList<int>>("rows");
        QTest::newRow("analog input 2") << 40 << QList<int>{44, 64, 48, 64, 44, 48, 52, 56};
        QTest::newRow("frequency input 1") << 67 << QList<int>{69, 79, 71, 79, 69, 71, 73, 75};
    }
    void turretRowsFollowTheFeedbackInput()
    {
        QFETCH(int, connection);
        QFETCH(QList<int>, rows);
        Wiring w = {{19, 371}, {connection, 360}};
        const IODiscovery::Result r = Find(AssistantMembers::Turret(), w);
        QVERIFY(!r.failed);
        QCOMPARE(r.functionIO[7], connection);
        for (int i = 0; i < rows.size(); ++i) {
            QCOMPARE(r.rowParams[i], rows[i]);
            QCOMPARE(r.rowTags[i], std::optional<int>(rows[i]));
        }
        // The line-speed rows have no input: no parameter, the number the wiring gives.
        QCOMPARE(r.rowParams[8], IODiscovery::NoParam);
        QCOMPARE(r.rowTags[8], std::optional<int>(24));
        QCOMPARE(r.rowParams[16], 193);
    }

    void ctcwOutputGainRow_data()
    {
        QTest::addColumn<int>("connection");
        QTest::addColumn<int>("param");
        QTest::addColumn<int>("tag");
        QTest::newRow("freq/digital output 1") << 113 << 125 << 125;
        QTest::newRow("analog output 2") << 102 << 104 << 104;
        QTest::newRow("analog output 1") << 101 << 103 << 103;
        QTest::newRow("none") << 0 << IODiscovery::NoParam << 2;
    }
    void ctcwOutputGainRow()
    {
        QFETCH(int, connection);
        QFETCH(int, param);
        QFETCH(int, tag);
        Wiring w = {{21, 267}};
        if (connection)
            w.insert(connection, 277);
        const IODiscovery::Result r = Find(AssistantMembers::Ctcw(), w);
        QCOMPARE(r.rowParams[6], param);
        QCOMPARE(r.rowTags[6], std::optional<int>(tag));
    }

    void checksOfTheThreeApplications()
    {
        // CTCW failing its check still searches and derives every row.
        Wiring ctcw = CtcwWiring();
        ctcw.insert(21, 0);
        IODiscovery::Result r = Find(AssistantMembers::Ctcw(), ctcw);
        QVERIFY(r.failed);
        QCOMPARE(r.functionIO[4], 39);
        QCOMPARE(r.rowParams[31], 43);
        frame.Cleanup();

        // Brake letoff failing: every row tagged 0, none with a parameter, nothing searched.
        Wiring brake = BrakeWiring();
        brake.insert(19, 0);
        r = Find(AssistantMembers::Brake(), brake);
        QVERIFY(r.failed);
        QCOMPARE(r.functionIO, QVector<int>(12, 0));
        for (int i = 0; i < r.rowParams.size(); ++i) {
            QCOMPARE(r.rowTags[i], std::optional<int>(0));
            QCOMPARE(r.rowParams[i], IODiscovery::NoParam);
        }
        frame.Cleanup();

        // Turret failing: untagged rows.
        Wiring turret = TurretWiring();
        turret.insert(19, 372);
        r = Find(AssistantMembers::Turret(), turret);
        QVERIFY(r.failed);
        QCOMPARE(r.functionIO, QVector<int>(10, 0));
        for (int i = 0; i < r.rowParams.size(); ++i) {
            QVERIFY(!r.rowTags[i].has_value());
            QCOMPARE(r.rowParams[i], IODiscovery::NoParam);
        }
    }

    void searchRules()
    {
        // Two points on one function: the lower point wins; 535 twice finds the same relay;
        // a function on Digital Input 1 is found like any other.
        Wiring w = BrakeWiring();
        w.insert(41, 478); // Analog Input 3 after Analog Input 2
        w.insert(91, 535);
        const IODiscovery::Result r = Find(AssistantMembers::Brake(), w);
        QCOMPARE(r.functionIO[0], 19);
        QCOMPARE(r.functionIO[5], 40);
        QCOMPARE(r.functionIO[8], 90);
        QCOMPARE(r.functionIO[9], 90);
        // Letoff encoder on Frequency Input 2: rows 6 and 7 are its calibrations.
        QCOMPARE(r.rowParams[6], 70);
        QCOMPARE(r.rowParams[7], 72);
        QCOMPARE(r.rowParams[0], 44);
        QCOMPARE(r.rowParams[15], 42 + 24);
    }
};

ARVEX_TEST_MAIN(TestIODiscovery)
#include "tst_IODiscovery.moc"
