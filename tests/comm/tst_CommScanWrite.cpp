// The running connection: polling every block of every device, single
// writes, whole-set writes with their progress and Cancel, and the error
// levels of the line.

#include "OnlineRig.h"
#include "TestMain.h"

using namespace Online;

namespace {

// Each pair is a start register and a count; the five blocks cover registers 0 through 546, the
// last block holding the 47 left after four full blocks of 125.
const QList<QPair<quint16, quint16>> Blocks{{0, 125}, {125, 125}, {250, 125}, {375, 125}, {500, 47}};

// Parses the frame and accepts only a read of holding registers (function 3) to that address
// starting at that register. Requiring a count above one keeps single-register reads, such as the
// address test ReadRequest(n, 1, 1), from counting as polls.
bool IsPoll(const QByteArray &frame, quint8 address, quint16 reg)
{
    const Request r = Parse(frame);
    return r.address == address && r.function == 3 && r.reg == reg && r.count > 1;
}

} // namespace

// Drives the online machine through the rig's simulated controllers. It checks block polling,
// single and queued writes, a cancelled whole-set write, CRC, time-out and exception handling up
// to the error levels, and how communication errors reach the host.
class TestCommScanWrite : public QObject
{
    Q_OBJECT
    OnlineRig rig;

private slots:
    // The factory is installed once for the whole case. Each test then gets a freshly started rig
    // and stops it afterwards, so faults, hooks and requests never carry from one test to the
    // next.
    void initTestCase() { OnlineRig::InstallFactory(); }
    void init() { rig.Start(); }
    void cleanup() { rig.Stop(); }

    // Both devices hold different values at registers 309 and 520, so a value read into the wrong
    // set would show up in the comparisons below.
    void pollsEveryBlockOfTwoDevices()
    {
        ClassQXPID *first = rig.AddDevice(1);
        ClassQXPID *second = rig.AddDevice(2);
        rig.sim->SetParam(1, 309, 111);
        rig.sim->SetParam(2, 309, 222);
        rig.sim->SetParam(1, 520, 1111);
        rig.sim->SetParam(2, 520, 2222);
        // FFFFh: 65535 for an unsigned parameter, -1 for a signed one.
        rig.sim->SetParam(1, 84, 0xFFFF);
        rig.sim->SetParam(1, 4, 0xFFFF);
        // Chart channel 0 follows parameter 309 and starts empty with logging on, so every sample
        // recorded from here on comes from the polls of this test.
        DataLogger::SampleBuffer &samples = DataLogger::Buffer();
        samples.ChannelTags[0] = 309;
        DataLogger::ClearSamples();
        samples.LoggingEnabled = true;

        rig.GoOnline(0);
        // The lambda is called at once on each retry of the wait. It passes only when all five
        // blocks of both addresses have been read, which can take up to ten seconds.
        QTRY_VERIFY_WITH_TIMEOUT(
            [&] {
                for (quint8 address : {1, 2})
                    for (const auto &b : Blocks)
                        if (!rig.Polled(address, b.first, b.second))
                            return false;
                return true;
            }(),
            10000);

        // The second device is connected, without a question, after the first one's last block.
        QCOMPARE(rig.host.prompts, 1);
        // The request order must be: the first device's last block (500, 47), then the second
        // device's address test immediately after it, then a single read of register 15. Polling
        // of the second device then starts with block 125, not block 0.
        const int lastOfFirst = rig.IndexOf(ReadRequest(1, 500, 47));
        const int testOfSecond = rig.IndexOf(ReadRequest(2, 1, 1));
        QVERIFY(lastOfFirst >= 0 && testOfSecond == lastOfFirst + 1);
        QCOMPARE(rig.Requests().at(testOfSecond + 1), ReadRequest(2, 15, 1));
        QCOMPARE(rig.Requests().at(testOfSecond + 2), ReadRequest(2, 125, 125));

        QCOMPARE(first->ParamValue(309), 111);
        QCOMPARE(second->ParamValue(309), 222);
        QCOMPARE(first->ParamValue(520), 1111);
        QCOMPARE(second->ParamValue(520), 2222);
        QCOMPARE(first->ParamValue(84), 65535);
        QCOMPARE(first->ParamValue(4), -1);
        // With every poll answered, the processing order must see no active communication error.
        QVERIFY(!ProcessOrderState::ActvComErr());

        // One chart sample per stored poll, always of the current device.
        QVERIFY(DataLogger::GetSampleIndex() > 10);
        // Slot 0 is skipped. No sample may hold 222, the second device's value, and at least one
        // must hold 111, so samples follow device 1 only.
        bool sawFirst = false;
        for (int slot = 1; slot < DataLogger::GetSampleIndex(); ++slot) {
            QVERIFY(samples.Samples[0][size_t(slot)] != 222);
            sawFirst = sawFirst || samples.Samples[0][size_t(slot)] == 111;
        }
        QVERIFY(sawFirst);
    }

    // A device with one block and no other: every poll reads that block.
    void oneBlockReadAgainAndAgain()
    {
        ClassQXPID *set = rig.AddDevice(1);
        // A count of 100 fits inside one block of 125, so the device has a single block (0, 100)
        // and an empty scan list.
        rig.sim->SetParam(1, PARAM_COUNT_PARAM, 100);
        rig.GoOnline(0);
        QVERIFY(rig.MorePolls(1, 0, 100, 3));
        QCOMPARE(set->ScanListCount(), qint16(0));
        // The first two requests are the address test and the single read that precede polling;
        // every request after them must be the same block read.
        for (const QByteArray &f : rig.Requests().mid(2))
            QCOMPARE(f, ReadRequest(1, 0, 100));
    }

    void singleWriteAndConfirmation()
    {
        ClassQXPID *set = rig.OnlineWithFirstPolls();
        QVERIFY(set);
        set->SetParamValue(309, 77);
        // The flag is pending as soon as the value is set and clears only once the write has gone
        // out, here exactly once.
        QCOMPARE(set->ParamWriteFlag(309), qint32(WriteFlagPending));
        QVERIFY(set->WriteFlag());
        QTRY_COMPARE(set->ParamWriteFlag(309), qint32(WriteFlagNone));
        QCOMPARE(rig.CountOf(WriteRequest(1, 309, {77})), 1);
        QCOMPARE(rig.sim->Param(1, 309), quint16(77));

        // The next polls confirm what the controller holds.
        rig.sim->SetParam(1, 309, 78);
        QTRY_COMPARE(set->ParamValue(309), 78);

        // Queued writes go out lowest parameter first, before the next poll.
        set->SetParamValue(313, -3);
        set->SetParamValue(311, 1);
        QTRY_COMPARE(set->ParamWriteFlag(313), qint32(WriteFlagNone));
        const int low = rig.IndexOf(WriteRequest(1, 311, {1}));
        QVERIFY(low > 0);
        QCOMPARE(rig.Requests().at(low + 1), WriteRequest(1, 313, {0xFFFD}));
        QCOMPARE(rig.sim->Param(1, 313), quint16(0xFFFD));

        // A held parameter keeps the program's value whatever the polls read.
        set->SetParamWriteFlag(310, WriteFlagHeld);
        rig.sim->SetParam(1, 310, 5);
        QVERIFY(rig.MorePolls(1, 250, 125, 2));
        QCOMPARE(set->ParamValue(310), 10000);
        QCOMPARE(set->ParamWriteFlag(310), qint32(WriteFlagHeld));
    }

    void valueChangedWhileItsWriteIsOnTheLine()
    {
        ClassQXPID *set = rig.OnlineWithFirstPolls();
        QVERIFY(set);
        // The user changes the value again after the first write went out, before its reply.
        const QByteArray first = WriteRequest(1, 309, {77});
        bool changed = false;
        // The hook runs as each request goes out. The changed guard makes it act only on the first
        // sighting of the 77 write, so a retry of that frame cannot set the value again.
        rig.onRequest = [&](const QByteArray &frame) {
            if (frame == first && !changed) {
                changed = true;
                set->SetParamValue(309, 90);
            }
        };
        set->SetParamValue(309, 77);
        QTRY_COMPARE_WITH_TIMEOUT(rig.sim->Param(1, 309), quint16(90), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(set->ParamWriteFlag(309), qint32(WriteFlagNone), 30000);
        // Each value is written exactly once: the 90 is not lost behind the 77 that was already on
        // the line, and the 77 is not repeated.
        QCOMPARE(rig.CountOf(first), 1);
        QCOMPARE(rig.CountOf(WriteRequest(1, 309, {90})), 1);
        QCOMPARE(set->ParamValue(309), 90);
        // The hook captures this test's locals by reference, so it is cleared before they go out
        // of scope.
        rig.onRequest = nullptr;
    }

    void wholeSetWriteCancelled()
    {
        ClassQXPID *set = rig.AddDevice(1);
        // Cancel is requested when progress reports 2. The rows sent are 0, 1 and 2, so exactly
        // three function-16 writes appear, and progress never reports a third value.
        rig.host.onProgressValue = [](int value) {
            if (value == 2)
                Global::SetProgressCancelRequested(Vb::True);
        };
        rig.GoOnline(1);
        QTRY_COMPARE(rig.host.progressCloses, 1);
        QVERIFY(!rig.host.progressOpen);
        // Polling carries on after the cancelled write, up to block 375.
        QVERIFY(rig.MorePolls(1, 375, 125, 1));

        // The row under way when Cancel was pressed was finished; nothing after it.
        const QList<Request> writes = rig.RequestsTo(1, 16);
        QCOMPARE(writes.size(), 3);
        for (int row = 0; row < 3; ++row)
            QCOMPARE(int(writes.at(row).reg), int(set->WriteList(row, 0)));
        QCOMPARE(rig.host.progressValues, (QList<int>{1, 2}));
        QCOMPARE(Global::ProgressCancelRequested(), Vb::True);
        QVERIFY(!rig.machine->WritesPending());
        QVERIFY(ScriptedMessages::Instance().Messages().isEmpty());
    }

    void crcErrorsUpToTheirLevel_data()
    {
        QTest::addColumn<bool>("inPoll");
        QTest::addColumn<int>("errors");
        QTest::newRow("address test, below the level") << false << 2;
        QTest::newRow("address test, at the level") << false << 3;
        QTest::newRow("poll, below the level") << true << 2;
        QTest::newRow("poll, at the level") << true << 3;
    }
    void crcErrorsUpToTheirLevel()
    {
        QFETCH(bool, inPoll);
        QFETCH(int, errors);
        // The level is read from Global, not fixed here. The log check below expects it to be 3,
        // so rows with 2 errors stay below it and rows with 3 reach it.
        const bool atLevel = errors >= Global::CrcErrorLevel();
        rig.AddDevice(1);
        const QByteArray target = inPoll ? ReadRequest(1, 250, 125) : ReadRequest(1, 1, 1);
        // The fault is applied to the first errors requests equal to target and to no others.
        rig.FaultOn([&](const QByteArray &f) { return f == target; }, SimFault::Make(SimFault::CrcError), errors);
        rig.GoOnline(0);

        // Only a connection whose address test reaches the level closes the port. A poll failure,
        // or CRC errors below the level, still let polling reach block 375.
        if (!inPoll && atLevel) {
            QTRY_VERIFY(!rig.machine->PortOpen());
        } else {
            QTRY_VERIFY(rig.Polled(1, 375, 125));
        }
        // Each error sends the same request again; the level gives up on it.
        const int first = rig.IndexOf(target);
        for (int k = 0; k < errors; ++k)
            QCOMPARE(rig.Requests().value(first + k), target);
        // For example, 2 errors below a level of 3 give three sends, two damaged and one good
        // retry. 3 errors at the level give three sends and then no retry.
        QCOMPARE(rig.CountBefore(target, ReadRequest(1, 375, 125)), atLevel ? errors : errors + 1);

        const QStringList log = OnlineRig::LogLines();
        if (!inPoll) {
            // The address test logs one line per error, counting from zero, and adds the level
            // line when the level is reached. With 3 errors that makes CrcErrors = 0, 1, 2
            // followed by the level line.
            QStringList counts;
            for (int k = 0; k < errors; ++k)
                counts << QStringLiteral("CrcErrors = %1").arg(k);
            QStringList seen;
            for (const QString &line : log)
                if (line.startsWith(QLatin1String("CrcError")))
                    seen << line;
            if (atLevel)
                counts << QStringLiteral("CrcError level = 3");
            QCOMPARE(seen, counts);
        } else {
            // Polls write no diagnostic lines.
            for (const QString &line : log)
                QVERIFY(!line.startsWith(QLatin1String("CrcError")));
        }
        if (atLevel) {
            // Reaching the level gives exactly one report, and the machine's CRC error count
            // starts again from 0.
            QCOMPARE(rig.host.commErrors,
                     QStringList{CommErrorText(QStringLiteral("Arvex QX 1"), 1, QStringLiteral("CRC Error"),
                                               QStringLiteral("None"))});
            QCOMPARE(rig.machine->CrcErrors(), qint16(0));
        } else {
            QVERIFY(rig.host.commErrors.isEmpty());
        }
        QCOMPARE(rig.machine->PortOpen(), inPoll || !atLevel);
        // A poll given up at the level is not retried: the very next request is the read of block
        // 375.
        if (inPoll && atLevel)
            QCOMPARE(rig.Requests().value(first + errors), ReadRequest(1, 375, 125));
    }

    // A poll given up at the time-out level, and one refused by the controller:
    // both are reported and the polling goes on with the next block.
    void pollFailuresReported_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("times");
        QTest::addColumn<QString>("text");
        // No answer repeats three times before being given up. The exception is sent once with
        // code 2, which is Illegal Data Address in Modbus.
        QTest::newRow("no answer") << int(SimFault::NoAnswer) << 3
                                   << CommErrorText(QStringLiteral("Arvex QX 1"), 1,
                                                    QStringLiteral("No Response Timeout"), QStringLiteral("None"));
        QTest::newRow("exception") << int(SimFault::Exception) << 1
                                   << CommErrorText(QStringLiteral("Arvex QX 1"), 1,
                                                    QStringLiteral("Exception Response"),
                                                    QStringLiteral("Illegal Data Address ScanIndex = 2"));
    }
    void pollFailuresReported()
    {
        QFETCH(int, kind);
        QFETCH(int, times);
        QFETCH(QString, text);
        rig.AddDevice(1);
        // Only the poll of block 250 is faulted, so polling can resume at block 375.
        rig.FaultOn([](const QByteArray &f) { return IsPoll(f, 1, 250); }, SimFault::Make(SimFault::Kind(kind), 2),
                    times);
        rig.GoOnline(0);
        QTRY_VERIFY(rig.Polled(1, 375, 125));
        QCOMPARE(rig.host.commErrors, QStringList{text});
        // The block-250 poll is sent times times and no more: three timed-out tries, or a single
        // exception, which is not retried.
        QCOMPARE(rig.CountBefore(ReadRequest(1, 250, 125), ReadRequest(1, 375, 125)), times);
        QVERIFY(rig.machine->PortOpen());
        // The next good poll tells the processing order that the line is back.
        QTRY_VERIFY(!ProcessOrderState::ActvComErr());
        // Once polling succeeds again, the time-out count starts again from 0.
        QCOMPARE(rig.machine->TimeoutErrors(), qint16(0));
    }

    // A single write the controller does not take is given up and its
    // value comes back, the report naming the parameter: at once for an
    // exception reply; for time-outs or damaged answers up to the level,
    // once the next poll is answered (the line is sound); a device command
    // the line lost at once, its handshake having timed out by then.
    void singleWriteGivenUp_data()
    {
        QTest::addColumn<int>("param");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("times");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("exception");
        QTest::addColumn<bool>("named");
        QTest::newRow("no answer") << 309 << 55 << int(SimFault::NoAnswer) << 3 << "No Response Timeout"
                                   << "None" << true;
        QTest::newRow("CRC errors") << 309 << 55 << int(SimFault::CrcError) << 3 << "CRC Error"
                                    << "None" << true;
        QTest::newRow("exception") << 309 << 55 << int(SimFault::Exception) << 1 << "Exception Response"
                                   << "Illegal Data Value" << true;
        // The device command row is not named, so its report carries no per-parameter sentence.
        QTest::newRow("device command, no answer") << int(COMMAND_ENTRY_PARAM) << int(CMD_SAVE_PERMANENT)
                                                   << int(SimFault::NoAnswer) << 3 << "No Response Timeout"
                                                   << "None" << false;
    }
    void singleWriteGivenUp()
    {
        QFETCH(int, param);
        QFETCH(int, value);
        QFETCH(int, kind);
        QFETCH(int, times);
        QFETCH(QString, state);
        QFETCH(QString, exception);
        QFETCH(bool, named);
        ClassQXPID *set = rig.OnlineWithFirstPolls();
        QVERIFY(set);
        const quint16 before = rig.sim->Param(1, param);
        // Every function-16 request is faulted up to times. The exception code takes effect only
        // in the exception row.
        rig.FaultOn([](const QByteArray &f) { return Parse(f).function == 16; },
                    SimFault::Make(SimFault::Kind(kind), MB_EX_ILLEGAL_DATA_VALUE), times);
        set->SetParamValue(param, value);
        QTRY_COMPARE(rig.host.commErrors.size(), 1);
        // Two further polls of block 0 make sure the given-up write has been settled before its
        // value is checked.
        QVERIFY(rig.MorePolls(1, 0, 125, 2));
        QCOMPARE(set->ParamWriteFlag(param), qint32(WriteFlagNone));
        // The write goes out times times: three for time-outs or CRC errors, once for an
        // exception.
        QCOMPARE(rig.CountOf(WriteRequest(1, quint16(param), {quint16(value)})), times);
        // Damaged answers came from a controller that took the value.
        QCOMPARE(rig.sim->Param(1, param), kind == SimFault::CrcError ? quint16(value) : before);
        QCOMPARE(set->ParamValue(param), qint32(rig.sim->Param(1, param)));
        // The fault kind is mapped to the master's result code that NotWrittenText takes.
        const qint32 outcome = kind == SimFault::CrcError ? ModbusMaster::MB_CRC_ERROR
            : kind == SimFault::Exception                 ? ModbusMaster::MB_EXCEPTION
                                                          : ModbusMaster::MB_NO_RESPONSE;
        const QString detail = named ? CommStateMachine::NotWrittenText(*set, param, outcome) : QString();
        if (kind == SimFault::Exception)
            QCOMPARE(detail,
                     QStringLiteral("Parameter (309) %1 was not written to Arvex QX 1: the controller refused "
                                    "the write.")
                         .arg(set->ParamName(309)));
        QCOMPARE(rig.host.commErrors,
                 QStringList{CommErrorText(QStringLiteral("Arvex QX 1"), 1, state, exception, detail)});
    }

    void exceptionToAWholeSetRow()
    {
        rig.AddDevice(1);
        // The first function-16 write is answered with exception code 4, which is Slave Device
        // Failure in Modbus.
        rig.FaultOn([](const QByteArray &f) { return Parse(f).function == 16; }, SimFault::Make(SimFault::Exception, 4),
                    1);
        rig.GoOnline(1);
        QTRY_VERIFY(!rig.machine->PortOpen());
        // After that one refused row, no further row is sent. The progress window is closed,
        // nothing is left pending, and the port is closed.
        QCOMPARE(rig.RequestsTo(1, 16).size(), 1);
        QCOMPARE(rig.host.progressCloses, 1);
        QVERIFY(!rig.machine->WritesPending());
        QCOMPARE(rig.host.commErrors,
                 QStringList{CommErrorText(QStringLiteral("Arvex QX 1"), 1, QStringLiteral("Exception Response"),
                                           QStringLiteral("Slave Device Failure"))});
        const RecordedMessage m = ScriptedMessages::Instance().Last();
        QCOMPARE(m.text, QStringLiteral("Modbus Exception ocurred during\r\nmulti-register write. Switching offline."));
        QCOMPARE(m.style, 48);
        QCOMPARE(m.caption, Global::ProgramTitle());
    }

    // The error window opens once; a modal window keeps it shut; either way
    // the processing order hears of the failure.
    void displayCommError_data()
    {
        QTest::addColumn<bool>("displaying");
        QTest::addColumn<bool>("modal");
        QTest::addColumn<bool>("shown");
        QTest::newRow("free") << false << false << true;
        QTest::newRow("window already open") << true << false << false;
        QTest::newRow("modal window up") << false << true << false;
    }
    void displayCommError()
    {
        QFETCH(bool, displaying);
        QFETCH(bool, modal);
        QFETCH(bool, shown);
        rig.AddDevice(1);
        // A second device at address 7 gives a report whose name and address differ from the first
        // device.
        ClassQXPID *second = rig.AddDevice(7, 0, false);
        second->SetName(QStringLiteral("Rewinder"));
        rig.host.displayingCommError = displaying;
        rig.host.modal = modal;
        rig.machine->DisplayCommError(QVariant(second->Key()), QStringLiteral("CRC Error"), QStringLiteral("None"));
        // The processing order is told of the failure even when no window is shown.
        QVERIFY(ProcessOrderState::ActvComErr());
        const QString text = QStringLiteral(
            "Communication error with device Rewinder at address 7.\r\n\r\nCommunication Error: CRC Error\r\n"
            "Exception Code: None\r\n\r\nClick the Help button for assistance.");
        QCOMPARE(rig.host.commErrors, shown ? QStringList{text} : QStringList{});
        // By position too.
        rig.host.commErrors.clear();
        // Position 2 names the same device as the key did, so positions count from 1 in the order
        // devices were added.
        rig.machine->DisplayCommError(QVariant(qint16(2)), QStringLiteral("CRC Error"), QStringLiteral("None"));
        QCOMPARE(rig.host.commErrors, shown ? QStringList{text} : QStringList{});
    }

    void secondFailureWhileErrorWindowOpen()
    {
        rig.AddDevice(1);
        rig.host.keepErrorWindowOpen = true;
        // The polls of blocks 250 and 375 are both refused. With the window kept open, only the
        // first failure, from block 250, becomes a report, and polling still reaches block 500.
        rig.FaultOn([](const QByteArray &f) { return IsPoll(f, 1, 250) || IsPoll(f, 1, 375); },
                    SimFault::Make(SimFault::Exception, 2), 2);
        rig.GoOnline(0);
        QTRY_VERIFY(rig.Polled(1, 500, 47));
        QCOMPARE(rig.host.commErrors.size(), 1);
        QVERIFY(rig.host.commErrors.first().endsWith(
            QStringLiteral("Illegal Data Address ScanIndex = 2\r\n\r\nClick the Help button for assistance.")));
    }
};

ARVEX_TEST_MAIN(TestCommScanWrite)
#include "tst_CommScanWrite.moc"
