// The online machine against a line that misbehaves as real lines do: a
// controller answering later than the time-out, a line full of noise, a
// line that goes away, a nonsense parameter count; and what a whole-set
// write, a connect retry and a reset must never do.

#include "OnlineRig.h"
#include "TestMain.h"

using namespace Online;

class TestLineFaults : public QObject
{
    Q_OBJECT
    OnlineRig rig;

    int timeout() { return rig.machine->mbMaster().mbTimeoutDuration(); }

    // True once a poll went out after the last time the frame did.
    bool PolledSinceLast(const QByteArray &frame) const
    {
        const QList<QByteArray> all = rig.Requests();
        for (qsizetype i = all.lastIndexOf(frame) + 1; i > 0 && i < all.size(); ++i)
            if (Parse(all.at(i)).function == FC_READ_HOLDING_REGISTERS && Parse(all.at(i)).count > 1)
                return true;
        return false;
    }

    static QString noDevice()
    {
        return QStringLiteral("Please select an enabled QX device in the Network window before going online.");
    }

private slots:
    void initTestCase() { OnlineRig::InstallFactory(); }
    void init() { rig.Start(); }
    void cleanup() { rig.Stop(); }

    // Every other request is answered after its time-out: the retry is
    // answered at once. No parameter may ever hold a value read for another.
    void lateRepliesNeverMisplaced_data()
    {
        QTest::addColumn<int>("lateBy");
        QTest::newRow("just after the time-out") << 20;
        QTest::newRow("nearly a time-out after it") << 130;
    }
    void lateRepliesNeverMisplaced()
    {
        QFETCH(int, lateBy);
        ClassQXPID *set = rig.OnlineWithFirstPolls();
        QVERIFY(set);
        // Two blocks of values that tell every parameter apart (no rules of
        // the set act on them).
        for (int n = 250; n < 500; ++n)
            if ((n < 378 || n > 381) && n != NETWORK_ADDRESS_PARAM && n != PORT_A_BAUD_PARAM && n != 489
                && n != NOT_PERMANENT_PARAM)
                rig.sim->SetParam(1, n, quint16(20000 + n));
        const int count = set->ParamCountHardware();
        QVector<qint16> before(count);
        for (int n = 0; n < count; ++n)
            before[n] = qint16(set->ParamValue(n));

        QStringList wrong;
        int taken = 0;
        int late = 0;
        const int delay = timeout() + lateBy;
        rig.onRequest = [&](const QByteArray &) {
            // The program has taken the previous reply by now.
            for (int n = 0; n < count && wrong.size() < 5; ++n) {
                const qint16 v = qint16(set->ParamValue(n));
                if (v != before[n] && v != qint16(rig.sim->Param(1, n)))
                    wrong << QStringLiteral("%1 holds %2").arg(n).arg(v);
            }
            if (++taken % 2 == 0) {
                ++late;
                rig.sim->QueueFault(SimFault::Make(SimFault::LateReply, delay));
            }
        };
        QVERIFY(rig.MorePolls(1, 375, 125, 2));
        QVERIFY(rig.MorePolls(1, 250, 125, 1));
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QStringLiteral(", "))));
        QVERIFY(late >= 4);
        // Each late answer cost one time-out and one retry, never a report.
        QVERIFY(rig.host.commErrors.isEmpty());
        for (int n = 250; n < 375; ++n)
            QCOMPARE(qint16(set->ParamValue(n)), qint16(rig.sim->Param(1, n)));
    }

    // A controller always later than the time-out is never connected: a
    // late answer to the address test is taken for nothing that follows.
    void connectWithLateController()
    {
        ClassQXPID *set = rig.AddDevice(1);
        const qint16 count = set->ParamCountHardware();
        rig.sim->SetReplyDelay(timeout() + 60);
        rig.GoOnline(0);
        QTRY_VERIFY_WITH_TIMEOUT(!rig.host.commErrors.isEmpty(), 10000);
        QTRY_VERIFY(!rig.machine->PortOpen());
        QCOMPARE(rig.Requests(), (QList<QByteArray>{ReadRequest(1, 1, 1), ReadRequest(1, 1, 1), ReadRequest(1, 1, 1)}));
        QCOMPARE(rig.host.commErrors,
                 QStringList{CommErrorText(QStringLiteral("Arvex QX 1"), 1, QStringLiteral("No Response Timeout"),
                                           QStringLiteral("None"))});
        QCOMPARE(set->ParamCountHardware(), count);
        QCOMPARE(rig.host.versionNotices, 0);
        QCOMPARE(rig.host.prompts, 0);
    }

    // The far end of the line goes away while online: one log line, the
    // port closed, the error window naming the cause, and offline.
    void lostLine()
    {
        QVERIFY(rig.OnlineWithFirstPolls());
        const QString path = rig.sim->SlavePath();
        rig.sim->CloseLine();
        QTRY_VERIFY_WITH_TIMEOUT(!rig.machine->PortOpen(), 5000);
        QTRY_COMPARE(rig.host.commErrors.size(), 1);
        const QString cause = QStringLiteral("Serial port %1: ").arg(path);
        QVERIFY2(rig.host.commErrors.first().contains(QStringLiteral("Communication Error: ") + cause),
                 qPrintable(rig.host.commErrors.first()));
        QCOMPARE(rig.machine->CommState(), qint32(CommStateMachine::OFFLINE));
        QCOMPARE(rig.host.comStatus.last(), false);
        QVERIFY(OnlineRig::MessageTexts().isEmpty());
        // Nothing more is told, however long the dead port stays behind.
        QTest::qWait(300);
        int lines = 0;
        for (const QString &line : OnlineRig::LogLines())
            lines += line.startsWith(cause) ? 1 : 0;
        QCOMPARE(lines, 1);
        QCOMPARE(rig.host.commErrors.size(), 1);
    }

    // Bytes without end: each try ends as a bad frame, the level is
    // reached and reported, and nothing piles up meanwhile.
    void noiseOnTheLine()
    {
        rig.AddDevice(1);
        rig.sim->SetNoise(true);
        int largest = 0;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (rig.machine->PortOpen())
                largest = qMax(largest, int(rig.machine->MSComm1().InBufferCount()));
        });
        watch.start(5);
        rig.GoOnline(0);
        QTRY_VERIFY_WITH_TIMEOUT(!rig.host.commErrors.isEmpty(), 20000);
        QTRY_VERIFY(!rig.machine->PortOpen());
        QCOMPARE(rig.host.commErrors,
                 QStringList{CommErrorText(QStringLiteral("Arvex QX 1"), 1, QStringLiteral("CRC Error"),
                                           QStringLiteral("None"))});
        // On a loaded machine a try may see a gap and end as silence instead,
        // which counts towards the other level.
        const int tries = rig.CountOf(ReadRequest(1, 1, 1));
        QVERIFY2(tries >= 3 && tries <= 5, qPrintable(QString::number(tries)));
        QVERIFY(rig.machine->mbMaster().mbRxFrame().size() <= MaxRtuFrameBytes + 1);
        QVERIFY2(largest < 4096, qPrintable(QString::number(largest)));
    }

    // A value edited while the line is full of noise is not lost: its write,
    // given up at the level, stays pending, the polls leave it alone, and it
    // goes out once the noise stops.
    void noiseKeepsAnOnlineEdit()
    {
        ClassQXPID *set = rig.OnlineWithFirstPolls();
        QVERIFY(set);
        rig.sim->SetNoise(true);
        set->SetParamValue(309, 55);
        const QByteArray write = WriteRequest(1, 309, {55});
        // Given up: the machine has gone on to poll after the tries.
        QTRY_VERIFY_WITH_TIMEOUT(rig.CountOf(write) >= 3 && PolledSinceLast(write), 20000);
        QVERIFY(!rig.host.commErrors.isEmpty());
        QCOMPARE(set->ParamWriteFlag(309), qint32(WriteFlagPending));
        QCOMPARE(set->ParamValue(309), 55);
        QCOMPARE(rig.sim->Param(1, 309), quint16(10000));

        rig.sim->SetNoise(false);
        const int quiet = int(rig.Requests().size());
        QTRY_COMPARE_WITH_TIMEOUT(set->ParamWriteFlag(309), qint32(WriteFlagNone), 20000);
        QVERIFY(rig.IndexOf(write, quiet) >= 0);
        QCOMPARE(rig.sim->Param(1, 309), quint16(55));
        QVERIFY(rig.MorePolls(1, 250, 125, 1));
        QCOMPARE(set->ParamValue(309), 55);
        QVERIFY(rig.machine->PortOpen());
    }

    // A count no controller has is that device's communication error.
    void nonsenseParameterCount_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("0") << 0;
        QTest::newRow("-1") << 0xFFFF;
        QTest::newRow("-32768") << 0x8000;
    }
    void nonsenseParameterCount()
    {
        QFETCH(int, count);
        ClassQXPID *set = rig.AddDevice(1);
        const qint16 before = set->ParamCountHardware();
        rig.sim->SetParam(1, PARAM_COUNT_PARAM, quint16(count));
        rig.GoOnline(0);
        QTRY_VERIFY(!rig.host.commErrors.isEmpty());
        QTRY_VERIFY(!rig.machine->PortOpen());
        QCOMPARE(rig.host.commErrors,
                 QStringList{CommErrorText(QStringLiteral("Arvex QX 1"), 1,
                                           QStringLiteral("Invalid parameter count %1").arg(qint16(count)),
                                           QStringLiteral("None"))});
        QVERIFY(OnlineRig::MessageTexts().isEmpty());
        QCOMPARE(set->ParamCountHardware(), before);
        QCOMPARE(rig.host.prompts, 0);
    }

    // Parameter 0 is no setting and 9 and 10 are the command pair: a
    // whole-set write leaves them out, whatever the table lets be written.
    void wholeSetWriteSendsNoCommand()
    {
        ClassQXPID *set = rig.AddDevice(1);
        set->SetParamValue(COMMAND_ENTRY_PARAM, CMD_RESET);
        set->SetParamValue(COMMAND_STATUS_PARAM, CMD_STATUS_ERROR);
        rig.GoOnline(1);
        QTRY_COMPARE_WITH_TIMEOUT(rig.host.progressCloses, 1, 10000);
        const QList<Request> writes = rig.RequestsTo(1, FC_WRITE_MULTIPLE_REGISTERS);
        QCOMPARE(writes.size(), set->WriteListCount() + 1);
        for (const Request &r : writes)
            for (int n : {0, COMMAND_ENTRY_PARAM, COMMAND_STATUS_PARAM})
                QVERIFY2(n < r.reg || n >= r.reg + r.count,
                         qPrintable(QStringLiteral("%1+%2").arg(r.reg).arg(r.count)));
        QCOMPARE(rig.sim->Param(1, COMMAND_ENTRY_PARAM), quint16(0));
        QCOMPARE(rig.sim->Param(1, COMMAND_STATUS_PARAM), quint16(CMD_STATUS_DONE));
        QVERIFY(rig.machine->PortOpen());
    }

    // The device whose connect is retried was disabled meanwhile: the retry
    // ends as a start with that device would.
    void retryOfDisabledDevice()
    {
        ClassQXPID *set = rig.AddDevice(1);
        bool done = false;
        rig.onRequest = [&](const QByteArray &frame) {
            if (!done && IsAddressTest(frame, 1)) {
                done = true;
                rig.sim->QueueFault(SimFault::Make(SimFault::NoAnswer));
                set->SetEnabled(false);
            }
        };
        rig.GoOnline(0);
        QTRY_COMPARE(OnlineRig::MessageTexts(), QStringList{noDevice()});
        QVERIFY(!rig.machine->PortOpen());
        QCOMPARE(rig.Requests(), QList<QByteArray>{ReadRequest(1, 1, 1)});
    }

    // A device disabled while it restarts after a reset is never connected
    // again: the reset is told as failed and the pointer is restored.
    void resetOfDisabledDevice_data()
    {
        QTest::addColumn<bool>("otherDevice");
        QTest::newRow("another device goes on") << true;
        QTest::newRow("the only device") << false;
    }
    void resetOfDisabledDevice()
    {
        QFETCH(bool, otherDevice);
        ClassQXPID *set = rig.AddDevice(1);
        if (otherDevice)
            rig.AddDevice(2);
        rig.GoOnline(0);
        QTRY_VERIFY_WITH_TIMEOUT(rig.Polled(otherDevice ? 2 : 1, 250, 125), 10000);
        rig.sim->SetRestartSilence(60000);
        set->SetParamValue(COMMAND_ENTRY_PARAM, CMD_ENTRY_CODE);
        QTRY_COMPARE(set->ParamValue(COMMAND_STATUS_PARAM), qint32(CMD_STATUS_READY));
        rig.onRequest = [&](const QByteArray &frame) {
            // Disabled during the wait for the restart.
            if (frame == WriteRequest(1, COMMAND_ENTRY_PARAM, {CMD_RESET}))
                QTimer::singleShot(200, rig.sim, [set] { set->SetEnabled(false); });
        };
        set->SetParamValue(COMMAND_ENTRY_PARAM, CMD_RESET);
        QTRY_COMPARE_WITH_TIMEOUT(OnlineRig::MessageTexts(), QStringList{QStringLiteral("Reset/Re-initialze failed!")},
                                  10000);
        QCOMPARE(rig.host.pointerRestores, 1);
        if (otherDevice) {
            QVERIFY(rig.machine->PortOpen());
            QVERIFY(rig.MorePolls(2, 250, 125, 1));
        } else {
            QTRY_VERIFY(!rig.machine->PortOpen());
        }
        const int command = rig.IndexOf(WriteRequest(1, COMMAND_ENTRY_PARAM, {CMD_RESET}));
        QCOMPARE(rig.IndexOf(ReadRequest(1, 1, 1), command), -1);
    }
};

ARVEX_TEST_MAIN(TestLineFaults)
#include "tst_LineFaults.moc"
