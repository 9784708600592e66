// Connecting to a controller: the address-mode test, the address-mode write,
// the parameter count, the read/write question, the run-mode question, the
// version notice, the offline request and events that arrive inside a turn.

#include "OnlineRig.h"
#include "TestMain.h"

using namespace Online;

class TestCommConnect : public QObject
{
    Q_OBJECT
    OnlineRig rig;

private slots:
    void initTestCase() { OnlineRig::InstallFactory(); }
    void init() { rig.Start(); }
    void cleanup() { rig.Stop(); }

    // The frames of a first connect that reads the controller, up to the first poll.
    void firstConnectReads_data()
    {
        QTest::addColumn<int>("simMode");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<int>("setMode");
        QTest::addColumn<QList<QByteArray>>("frames");
        QTest::addColumn<int>("detectedMode");

        QTest::newRow("mode 0, set not from a file")
            << 0 << "Unnamed" << 0
            << QList<QByteArray>{ReadRequest(1, 1, 1), ReadRequest(1, 15, 1), ReadRequest(1, 125, 125)} << 0;
        // The detected mode becomes the set's; that change asks for one more
        // address test, and that connect reads without a second question.
        QTest::newRow("mode 1, set not from a file, any case")
            << 1 << "UNNAMED" << 0
            << QList<QByteArray>{ReadRequest(1, 1, 1), ReadRequest(1, 14, 1), ReadRequest(1, 1, 1),
                                 ReadRequest(1, 14, 1), ReadRequest(1, 249, 125)}
            << 1;
        // A set from a file writes its own mode, with the detected mode's numbering.
        QTest::newRow("mode 0, file asks for mode 1")
            << 0 << "/tmp/line 3.aqx" << 1
            << QList<QByteArray>{ReadRequest(1, 1, 1), WriteRequest(1, 189, {1}), ReadRequest(1, 14, 1),
                                 ReadRequest(1, 124, 125)}
            << 1;
        QTest::newRow("mode 1, file keeps mode 1") << 1 << "/tmp/line 3.aqx" << 1
                                                   << QList<QByteArray>{ReadRequest(1, 1, 1), WriteRequest(1, 188, {1}),
                                                                        ReadRequest(1, 14, 1), ReadRequest(1, 124, 125)}
                                                   << 1;
    }
    void firstConnectReads()
    {
        QFETCH(int, simMode);
        QFETCH(QString, fileName);
        QFETCH(int, setMode);
        QFETCH(QList<QByteArray>, frames);
        QFETCH(int, detectedMode);

        ClassQXPID *set = rig.AddDevice(1, simMode);
        set->SetParamValue(ADDR_MODE_PARAM, setMode);
        set->SetParamValue(309, 1500);
        set->SetFileName(fileName);
        set->SetSoftwareModifiedFlag(false);
        rig.sim->SetParam(1, 309, 4321);
        rig.sim->SetParam(1, 500, 0xFFFF);

        rig.GoOnline(0);
        QTRY_VERIFY(rig.Requests().size() >= frames.size());
        QCOMPARE(rig.Requests().mid(0, frames.size()), frames);
        QCOMPARE(rig.host.prompts, 1);
        QCOMPARE(set->WhatIsAddrMode(), quint8(detectedMode));
        QCOMPARE(set->ParamValue(ADDR_MODE_PARAM), detectedMode);
        QCOMPARE(rig.sim->AddressMode(1), detectedMode);
        QCOMPARE(set->ParamCountHardware(), qint16(547));

        // The read takes the controller's values; a file name is forgotten.
        QTRY_COMPARE(set->ParamValue(309), 4321);
        QTRY_COMPARE(set->ParamValue(500), -1);
        QCOMPARE(set->FileName(), QStringLiteral("Unnamed"));
        QVERIFY(!set->SoftwareModifiedFlag());
        QCOMPARE(rig.host.comStatus.first(), false);
        QCOMPARE(rig.host.comStatus.last(), true);
        QVERIFY(rig.host.statusBarUpdates > 0);
        QVERIFY(ScriptedMessages::Instance().Messages().isEmpty());

        const QStringList log = OnlineRig::LogLines();
        QCOMPARE(
            log.mid(0, 2),
            (QStringList{QStringLiteral("Inside WAITING_FOR_ADDR_TEST_RESPONSE"), QStringLiteral("Receive reached")}));
        QVERIFY(log.contains(QStringLiteral("Inside WAITING_FOR_PARAM_COUNT_RESPONSE")));
        QCOMPARE(log.contains(QStringLiteral("Inside WAITING_FOR_CHANGE_ADDR_MODE_RESPONSE")),
                 fileName.toUpper() != QLatin1String("UNNAMED"));

        QVERIFY(rig.GoOffline());
        QCOMPARE(rig.host.comStatus.last(), false);
        QCOMPARE(rig.machine->CommState(), qint32(CommStateMachine::OFFLINE));
    }

    // Reading asks the save question for a modified set first, with Yes and No only.
    void readAsksToSaveModifiedSet()
    {
        ClassQXPID *set = rig.AddDevice(1);
        set->SetParamValue(309, 1500);
        set->SetFileName(QStringLiteral("/tmp/a.aqx"));
        QVERIFY(set->SoftwareModifiedFlag());
        rig.GoOnline(0);
        QTRY_VERIFY(rig.machine->CommState() >= CommStateMachine::ONLINE_IDLE);
        QCOMPARE(rig.portHost->savePrompts.size(), 1);
        QCOMPARE(rig.portHost->savePrompts.first().second, false);
        QVERIFY(!set->SoftwareModifiedFlag());
        QCOMPARE(set->FileName(), QStringLiteral("Unnamed"));
    }

    void cancelGoesOffline()
    {
        rig.AddDevice(1);
        rig.GoOnline(2);
        QTRY_VERIFY(!rig.machine->PortOpen());
        QCOMPARE(rig.host.prompts, 1);
        QCOMPARE(rig.Requests().size(), 2);
        QCOMPARE(rig.host.comStatus, (QList<bool>{false, false}));
    }

    void autoReadSkipsThePromptOnce()
    {
        rig.AddDevice(1);
        rig.machine->SetAutoReadOnConnect(true);
        rig.GoOnline(-1);
        QTRY_VERIFY(rig.Polled(1, 125, 125));
        QCOMPARE(rig.host.prompts, 0);
        QVERIFY(!rig.machine->AutoReadOnConnect());
        QVERIFY(rig.GoOffline());
        rig.GoOnline(2);
        QTRY_VERIFY(!rig.machine->PortOpen());
        QCOMPARE(rig.host.prompts, 1);
    }

    // Write: the run-mode test, then the whole set in groups, then the polls.
    void writeChoiceWritesTheWholeSet()
    {
        ClassQXPID *set = rig.AddDevice(1);
        set->SetParamValue(309, 1234);
        set->SetParamValue(520, 250);
        rig.GoOnline(1);
        QTRY_VERIFY_WITH_TIMEOUT(rig.Polled(1, 125, 125) && !rig.host.progressOpen, 10000);

        const QList<QByteArray> requests = rig.Requests();
        QCOMPARE(requests.mid(0, 3),
                 (QList<QByteArray>{ReadRequest(1, 1, 1), ReadRequest(1, 15, 1), ReadRequest(1, 132, 1)}));
        // One write per row of the write list, in order, the Run LED sources last.
        QList<QByteArray> writes;
        for (const QByteArray &f : requests)
            if (Parse(f).function == 16)
                writes.append(f);
        QCOMPARE(writes.size(), set->WriteListCount() + 1);
        for (int row = 0; row <= set->WriteListCount(); ++row) {
            const Request r = Parse(writes.at(row));
            QCOMPARE(int(r.reg), int(set->WriteList(row, 0)));
            QCOMPARE(int(r.count), int(set->WriteList(row, 1)));
        }
        QCOMPARE(int(Parse(writes.last()).reg), 127);
        QCOMPARE(rig.sim->Param(1, 309), quint16(1234));
        QCOMPARE(rig.sim->Param(1, 520), quint16(250));

        QCOMPARE(rig.host.progressCaptions, QStringList{QStringLiteral("Writing Parameters to Arvex QX 1")});
        QCOMPARE(rig.host.progressMaximum, set->WriteListCount() + 1);
        QCOMPARE(rig.host.progressValues.size(), set->WriteListCount() + 1);
        QCOMPARE(rig.host.progressValues.last(), rig.host.progressMaximum);
        QCOMPARE(rig.host.progressCloses, 1);
        QVERIFY(!rig.machine->WritesPending());
        QVERIFY(rig.host.comStatus.contains(true));
        QVERIFY(OnlineRig::LogLines().contains(QStringLiteral("Inside WAITING_FOR_RUN_MODE_RESPONSE")));
    }

    // Write with the controller running: Retry asks again, Cancel goes offline.
    void runModeQuestion()
    {
        rig.AddDevice(1);
        rig.sim->SetParam(1, RUN_MODE_PARAM, 1);
        ScriptedMessages::Instance().Answer(MessageStyle::Retry);
        ScriptedMessages::Instance().Answer(MessageStyle::Cancel);
        rig.GoOnline(1);
        QTRY_VERIFY(!rig.machine->PortOpen());

        QCOMPARE(rig.CountOf(ReadRequest(1, 132, 1)), 2);
        const QList<RecordedMessage> shown = OnlineRig::Messages();
        QCOMPARE(shown.size(), 2);
        for (const RecordedMessage &m : shown) {
            QCOMPARE(m.text,
                     QStringLiteral("Cannot write parameters while the Arvex QX 1 unit is in the RUN mode.\r\n"
                                    "Place the device in the STOP mode and then click RETRY or CANCEL to "
                                    "abort."));
            QCOMPARE(m.style, 53);
            QCOMPARE(m.caption, QStringLiteral("Error"));
        }
        QVERIFY(!rig.host.comStatus.contains(true));
        QCOMPARE(rig.RequestsTo(1, 16).size(), 0);
    }

    // The RUN message names the device being connected, even when another
    // device was made current during the question.
    void runModeQuestionNamesTheConnectedDevice()
    {
        rig.AddDevice(1);
        rig.AddDevice(2);
        rig.sim->SetParam(1, RUN_MODE_PARAM, 1);
        rig.host.onPrompt = [] { Global::SetCurrentDeviceKey(QVariant(qint16(2))); };
        ScriptedMessages::Instance().Answer(MessageStyle::Cancel);
        rig.GoOnline(1);
        QTRY_VERIFY(!rig.machine->PortOpen());
        QVERIFY(ScriptedMessages::Instance().Last().text.startsWith(
            QStringLiteral("Cannot write parameters while the Arvex QX 1 unit")));
    }

    // A controller with more parameters than the program knows.
    void versionNotice()
    {
        ClassQXPID *set = rig.AddDevice(1);
        rig.sim->SetParam(1, PARAM_COUNT_PARAM, 600);
        rig.GoOnline(2);
        QTRY_VERIFY(!rig.machine->PortOpen());
        QCOMPARE(rig.host.versionNotices, 1);
        QCOMPARE(set->ParamCountHardware(), set->ParamCountSoftware());

        rig.host.inhibit = true;
        rig.GoOnline(2);
        QTRY_COMPARE(rig.host.prompts, 2);
        QTRY_VERIFY(!rig.machine->PortOpen());
        QCOMPARE(rig.host.versionNotices, 1);
    }

    // A smaller controller gets lists of its own size.
    void smallerControllerShortensTheScan()
    {
        ClassQXPID *set = rig.AddDevice(1);
        rig.sim->SetParam(1, PARAM_COUNT_PARAM, 300);
        rig.GoOnline(0);
        QTRY_VERIFY(rig.Polled(1, 250, 50));
        QCOMPARE(set->ParamCountHardware(), qint16(300));
        QCOMPARE(set->ScanListCount(), qint16(2));
        QCOMPARE(rig.host.versionNotices, 0);
    }

    void currentDeviceNotEnabled()
    {
        ClassQXPID *set = rig.AddDevice(1);
        set->SetEnabled(false);
        rig.GoOnline(0);
        QVERIFY(!rig.machine->PortOpen());
        QCOMPARE(rig.machine->CommState(), qint32(CommStateMachine::OFFLINE));
        const RecordedMessage m = ScriptedMessages::Instance().Last();
        QCOMPARE(m.text,
                 QStringLiteral("Please select an enabled QX device in the Network window before going online."));
        QCOMPARE(m.style, 48);
        QCOMPARE(m.caption, Global::ProgramTitle());
        QVERIFY(rig.Requests().isEmpty());
        QCOMPARE(rig.host.comStatus, (QList<bool>{false, false}));
    }

    // An offline request made while a reply is awaited is honoured by the next sending state.
    void offlineRequestDuringConnect()
    {
        rig.AddDevice(1);
        rig.onRequest = [&](const QByteArray &frame) {
            if (IsAddressTest(frame, 1))
                rig.machine->SetOfflineRequested(true);
        };
        rig.GoOnline(0);
        QTRY_VERIFY(!rig.machine->PortOpen());
        QCOMPARE(rig.Requests(), QList<QByteArray>{ReadRequest(1, 1, 1)});
        QVERIFY(!rig.machine->OfflineRequested());
        QCOMPARE(rig.host.prompts, 0);
    }

    // An event that comes while a turn waits in a prompt runs after that turn.
    void eventInsideATurnWaits()
    {
        rig.AddDevice(1);
        qint32 stateInside = -1;
        bool wasInTurn = false;
        rig.host.onPrompt = [&] {
            wasInTurn = rig.machine->InTurn();
            emit rig.machine->mbMaster().mbEvent(ModbusMaster::MB_FRAME_RECEIVED);
            rig.machine->RunCommStateMachine(false);
            stateInside = rig.machine->CommState();
        };
        rig.GoOnline(0);
        QTRY_COMPARE(rig.host.prompts, 1);
        QVERIFY(wasInTurn);
        QCOMPARE(stateInside, qint32(CommStateMachine::READ_WRITE_PROMPT));
        // The queued events ran after the turn: they found the poll still
        // awaited and sent nothing twice.
        QTRY_VERIFY(rig.Requests().size() >= 4);
        QCOMPARE(rig.Requests().mid(0, 4),
                 (QList<QByteArray>{ReadRequest(1, 1, 1), ReadRequest(1, 15, 1), ReadRequest(1, 125, 125),
                                    ReadRequest(1, 250, 125)}));
        QCOMPARE(rig.host.prompts, 1);
        QVERIFY(!rig.machine->InTurn());
    }

    // A failing port ends the turn offline with the error's own words.
    void portThatWillNotOpen()
    {
        rig.AddDevice(1);
        rig.machine->MSComm1().SetCommPort(QStringLiteral("/dev/arvex-no-such-port"));
        rig.GoOnline(0);
        QVERIFY(!rig.machine->PortOpen());
        QCOMPARE(rig.machine->CommState(), qint32(CommStateMachine::OFFLINE));
        const RecordedMessage m = ScriptedMessages::Instance().Last();
        QVERIFY2(m.text.contains(QStringLiteral("/dev/arvex-no-such-port")), qPrintable(m.text));
        QCOMPARE(m.style, 0);
        QVERIFY(m.caption.isEmpty() && !m.captionIsNull);
    }
};

ARVEX_TEST_MAIN(TestCommConnect)
#include "tst_CommConnect.moc"
