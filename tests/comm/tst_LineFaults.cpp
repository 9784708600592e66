// The online machine against a line that misbehaves as real lines do: a
// controller answering later than the time-out, a line full of noise, a
// line that goes away, a write the controller never answers, a nonsense
// parameter count; and what a whole-set write, a connect retry and a reset
// must never do.

#include "BusyPointer.h"
#include "OnlineRig.h"
#include "PathFunctions.h"
#include "TestMain.h"

#include "EventLoopTurns.h"

using namespace Online;

class TestLineFaults : public QObject
{
    Q_OBJECT
    OnlineRig rig;

    int timeout() { return rig.machine->mbMaster().mbTimeoutDuration(); }

    // True once `polls` polls went out after the last time the frame did.
    bool PolledSinceLast(const QByteArray &frame, int polls = 1) const
    {
        const QList<QByteArray> all = rig.Requests();
        int seen = 0;
        for (qsizetype i = all.lastIndexOf(frame) + 1; i > 0 && i < all.size(); ++i)
            if (Parse(all.at(i)).function == FC_READ_HOLDING_REGISTERS && Parse(all.at(i)).count > 1)
                ++seen;
        return seen >= polls;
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
        QByteArray previous;
        rig.onRequest = [&](const QByteArray &frame) {
            // The program has taken the previous reply by now.
            for (int n = 0; n < count && wrong.size() < 5; ++n) {
                const qint16 v = qint16(set->ParamValue(n));
                if (v != before[n] && v != qint16(rig.sim->Param(1, n)))
                    wrong << QStringLiteral("%1 holds %2").arg(n).arg(v);
            }
            // A retry is answered at once, also when a slow machine made the
            // retry itself fail: only a first try is ever late.
            const bool retry = frame == previous;
            previous = frame;
            if (!retry && ++taken % 2 == 0) {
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

    // The far end of the line goes away while online, as an adapter pulled
    // out, whether the port sees it first or a request runs into it: one log
    // line, the port closed, the error window naming the cause, offline, no
    // message, an edit still waiting kept (the window lists it), and no
    // event loop left spinning on the dead port.
    void lostLine_data()
    {
        QTest::addColumn<bool>("requestFirst");
        QTest::newRow("seen by the port") << false;
        QTest::newRow("a request runs into it") << true;
    }
    void lostLine()
    {
        QFETCH(bool, requestFirst);
        ClassQXPID *set = rig.OnlineWithFirstPolls();
        QVERIFY(set);
        const QString path = rig.sim->SlavePath();
        rig.sim->SetUnansweredWrite(309);
        set->SetParamValue(309, 55);
        QTRY_VERIFY(rig.CountOf(WriteRequest(1, 309, {55})) >= 1);
        if (requestFirst) {
            // The line goes at the start of a turn: that turn's request is
            // written into the dead line.
            rig.host.onStatusBar = [&] {
                rig.host.onStatusBar = nullptr;
                rig.sim->CloseLine();
            };
        } else {
            rig.sim->CloseLine();
        }
        QTRY_VERIFY_WITH_TIMEOUT(!rig.machine->PortOpen(), 5000);
        QTRY_COMPARE(rig.host.commErrors.size(), 1);
        const QString cause = QStringLiteral("Serial port %1: ").arg(PathFunctions::Unbreakable(path));
        QVERIFY2(rig.host.commErrors.first().contains(QStringLiteral("Communication Error: ") + cause),
                 qPrintable(rig.host.commErrors.first()));
        QCOMPARE(rig.machine->CommState(), qint32(CommStateMachine::OFFLINE));
        QCOMPARE(rig.host.comStatus.last(), false);
        QVERIFY2(OnlineRig::MessageTexts().isEmpty(), qPrintable(OnlineRig::MessageTexts().join(" | ")));
        QCOMPARE(set->ParamWriteFlag(309), qint32(WriteFlagPending));
        QCOMPARE(set->ParamValue(309), 55);
        // The write went out unanswered: the controller may have taken it.
        // One never sent is no such write, nor is a newer value.
        QVERIFY(rig.machine->MayHaveBeenWritten(*set, 309));
        set->SetParamWriteFlag(310, WriteFlagPending);
        QVERIFY(!rig.machine->MayHaveBeenWritten(*set, 310));
        set->SetParamValue(309, 56);
        set->SetParamWriteFlag(309, WriteFlagPending);
        QVERIFY(!rig.machine->MayHaveBeenWritten(*set, 309));

        // Nothing more is told, however long the dead port stays behind, and
        // the event loop sleeps between the ticks of a timer.
        const int turns = EventLoopTurns(20);
        QVERIFY2(turns < 400, qPrintable(QString::number(turns)));
        int lines = 0;
        // The log names the port as it is.
        for (const QString &line : OnlineRig::LogLines())
            lines += line.startsWith(QStringLiteral("Serial port %1: ").arg(path)) ? 1 : 0;
        QCOMPARE(lines, 1);
        QCOMPARE(rig.host.commErrors.size(), 1);
    }

    // A write the controller never answers, while it answers every poll, is
    // given up once the next poll is answered (at the default levels): the
    // window names the parameter and why, the controller's value comes back,
    // and polling goes on at its pace. Under noise the write waits instead.
    void unansweredWriteGivenUp()
    {
        Global::SetCrcErrorLevel(15);
        Global::SetTimeoutErrorLevel(15);
        ClassQXPID *set = rig.OnlineWithFirstPolls();
        QVERIFY(set);
        rig.sim->SetUnansweredWrite(309);
        const quint16 before = rig.sim->Param(1, 309);
        const int edit = int(rig.Requests().size());
        set->SetParamValue(309, 55);
        QVERIFY(rig.WaitRequests(200, 60000));

        const QList<QByteArray> first = rig.Requests().mid(edit, 200);
        const QByteArray write = WriteRequest(1, 309, {55});
        int polls = 0;
        for (const QByteArray &f : first)
            polls += Parse(f).function == FC_READ_HOLDING_REGISTERS ? 1 : 0;
        qInfo("of the first 200 requests after the edit: %d polls, %d writes of the parameter", polls,
              int(first.count(write)));
        QVERIFY2(polls >= 180, qPrintable(QString::number(polls)));
        QCOMPARE(int(first.count(write)), 15);
        QCOMPARE(rig.CountOf(write), 15);

        QCOMPARE(set->ParamWriteFlag(309), qint32(WriteFlagNone));
        QCOMPARE(set->ParamValue(309), qint32(before));
        const QString note =
            QStringLiteral("Parameter (309) %1 was not written to Arvex QX 1: the controller did not answer the write.")
                .arg(set->ParamName(309));
        QCOMPARE(CommStateMachine::NotWrittenText(*set, 309, ModbusMaster::MB_NO_RESPONSE), note);
        QCOMPARE(rig.host.commErrors,
                 QStringList{CommErrorText(QStringLiteral("Arvex QX 1"), 1, QStringLiteral("No Response Timeout"),
                                           QStringLiteral("None"), note)});
        QVERIFY(OnlineRig::MessageTexts().isEmpty());
        QVERIFY(rig.machine->PortOpen());
    }

    // The error window already open gets the line instead, once.
    void unansweredWriteWhileTheWindowIsOpen()
    {
        ClassQXPID *set = rig.OnlineWithFirstPolls();
        QVERIFY(set);
        rig.host.displayingCommError = true;
        rig.sim->SetUnansweredWrite(309);
        set->SetParamValue(309, 55);
        QTRY_COMPARE_WITH_TIMEOUT(set->ParamWriteFlag(309), qint32(WriteFlagNone), 10000);
        QVERIFY(rig.host.commErrors.isEmpty());
        QCOMPARE(rig.host.commErrorNotes,
                 QStringList{CommStateMachine::NotWrittenText(*set, 309, ModbusMaster::MB_NO_RESPONSE)});
        QTRY_COMPARE(set->ParamValue(309), qint32(rig.sim->Param(1, 309)));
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
        // The tries end at the level; the poll after them fails too (two
        // levels' worth of tries, CRC errors and time-outs mixed), which is
        // the line's failure, reported as such.
        QTRY_VERIFY_WITH_TIMEOUT(rig.CountOf(write) >= 3 && PolledSinceLast(write, 6), 30000);
        QVERIFY(!rig.host.commErrors.isEmpty());
        for (const QString &report : std::as_const(rig.host.commErrors))
            QVERIFY2(!report.contains(QStringLiteral("was not written")), qPrintable(report));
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
        rig.machine->HoldPointerForRestart();
        QTRY_COMPARE_WITH_TIMEOUT(OnlineRig::MessageTexts(), QStringList{QStringLiteral("Reset/Re-initialze failed!")},
                                  10000);
        QVERIFY(!BusyPointer::Busy());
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
