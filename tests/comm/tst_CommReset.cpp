// Resetting and re-initialising a controller through the command parameter:
// the machine waits for the restart and counts the command as done only
// when the controller answers the address test of the reconnect; the busy
// pointer it was given for the restart ends with it, however it ends.

#include "BusyPointer.h"
#include "RegisterMap.h"
#include "OnlineRig.h"
#include "TestMain.h"

using namespace Online;

class TestCommReset : public QObject
{
    Q_OBJECT
    OnlineRig rig;

    void unlock(ClassQXPID *set)
    {
        set->SetParamValue(COMMAND_ENTRY_PARAM, CMD_ENTRY_CODE);
        QTRY_COMPARE(set->ParamWriteFlag(COMMAND_ENTRY_PARAM), qint32(WriteFlagNone));
        QTRY_COMPARE(set->ParamValue(COMMAND_STATUS_PARAM), qint32(CMD_STATUS_READY));
    }

private slots:
    void initTestCase() { OnlineRig::InstallFactory(); }
    void init() { rig.Start(); }
    void cleanup() { rig.Stop(); }

    void resets_data()
    {
        QTest::addColumn<bool>("unlocked");
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("message");
        QTest::newRow("reset restarts") << true << int(CMD_RESET) << "Reset/Re-initialze completed!";
        QTest::newRow("re-initialise restarts") << true << int(CMD_REINITIALIZE) << "Reset/Re-initialze completed!";
        // Without the unlock the controller answers the write and stays up.
        QTest::newRow("reset refused") << false << int(CMD_RESET) << "Reset/Re-initialze failed!";
    }
    void resets()
    {
        QFETCH(bool, unlocked);
        QFETCH(int, command);
        QFETCH(QString, message);
        ClassQXPID *set = rig.OnlineWithFirstPolls();
        QVERIFY(set);
        rig.sim->SetRestartSilence(300);
        if (unlocked)
            unlock(set);
        set->SetParamValue(COMMAND_ENTRY_PARAM, command);
        rig.machine->HoldPointerForRestart();
        QVERIFY(BusyPointer::Busy());
        QTRY_VERIFY_WITH_TIMEOUT(!OnlineRig::MessageTexts().isEmpty(), 10000);

        const RecordedMessage m = ScriptedMessages::Instance().Last();
        QCOMPARE(m.text, message);
        QCOMPARE(m.style, 64);
        QCOMPARE(m.caption, Global::ProgramTitle());
        QCOMPARE(ScriptedMessages::Instance().Count(), 1);
        QVERIFY(!BusyPointer::Busy());
        QCOMPARE(set->ParamWriteFlag(COMMAND_ENTRY_PARAM), qint32(WriteFlagNone));
        // The command is sent once; the device is connected again afterwards.
        const QByteArray commandFrame = WriteRequest(1, COMMAND_ENTRY_PARAM, {quint16(command)});
        QCOMPARE(rig.CountOf(commandFrame), 1);
        QTRY_VERIFY(rig.IndexOf(ReadRequest(1, 1, 1), rig.IndexOf(commandFrame)) > 0);
        QVERIFY(rig.machine->PortOpen());
        QVERIFY(rig.MorePolls(1, 250, 125, 1));
        QCOMPARE(rig.host.prompts, 1);
    }

    // A controller that stays silent after the command has not restarted as
    // asked: the reconnect gives up at the time-out level and says so.
    void silentControllerFails()
    {
        ClassQXPID *set = rig.OnlineWithFirstPolls();
        QVERIFY(set);
        rig.sim->SetRestartSilence(60000);
        unlock(set);
        set->SetParamValue(COMMAND_ENTRY_PARAM, CMD_RESET);
        rig.machine->HoldPointerForRestart();
        QTRY_VERIFY_WITH_TIMEOUT(!rig.machine->PortOpen(), 10000);

        QCOMPARE(OnlineRig::MessageTexts(), QStringList{QStringLiteral("Reset/Re-initialze failed!")});
        QCOMPARE(rig.host.commErrors,
                 QStringList{CommErrorText(QStringLiteral("Arvex QX 1"), 1, QStringLiteral("No Response Timeout"),
                                           QStringLiteral("None"))});
        QVERIFY(!BusyPointer::Busy());
        // The reconnect's address tests went unanswered up to the level.
        const int command = rig.IndexOf(WriteRequest(1, COMMAND_ENTRY_PARAM, {CMD_RESET}));
        QCOMPARE(rig.Requests().mid(command + 1),
                 (QList<QByteArray>{ReadRequest(1, 1, 1), ReadRequest(1, 1, 1), ReadRequest(1, 1, 1)}));
        QCOMPARE(set->ParamWriteFlag(COMMAND_ENTRY_PARAM), qint32(WriteFlagNone));
    }

    // Going offline before the reconnect leaves the outcome untold but the pointer normal.
    void offlineBeforeTheReconnect()
    {
        ClassQXPID *set = rig.OnlineWithFirstPolls();
        QVERIFY(set);
        rig.sim->SetRestartSilence(60000);
        unlock(set);
        rig.onRequest = [&](const QByteArray &frame) {
            if (frame == WriteRequest(1, COMMAND_ENTRY_PARAM, {CMD_RESET}))
                rig.machine->SetOfflineRequested(true);
        };
        set->SetParamValue(COMMAND_ENTRY_PARAM, CMD_RESET);
        rig.machine->HoldPointerForRestart();
        QTRY_VERIFY_WITH_TIMEOUT(!rig.machine->PortOpen(), 10000);
        QVERIFY(OnlineRig::MessageTexts().isEmpty());
        QVERIFY(!BusyPointer::Busy());
    }

    // The connection ends in the restart wait: no outcome is told, and the
    // pointer is normal again however it ended.
    void connectionEndsInTheRestartWait_data()
    {
        QTest::addColumn<QString>("end");
        QTest::newRow("the line lost") << "lost";
        QTest::newRow("offline asked") << "offline";
        QTest::newRow("closed at once") << "close";
    }
    void connectionEndsInTheRestartWait()
    {
        QFETCH(QString, end);
        ClassQXPID *set = rig.OnlineWithFirstPolls();
        QVERIFY(set);
        rig.sim->SetRestartSilence(60000);
        unlock(set);
        set->SetParamValue(COMMAND_ENTRY_PARAM, CMD_RESET);
        rig.machine->HoldPointerForRestart();
        QTRY_VERIFY_WITH_TIMEOUT(rig.machine->ResetWaiting(), 10000);
        QVERIFY(BusyPointer::Busy());
        if (end == "lost")
            rig.sim->CloseLine();
        else if (end == "offline")
            rig.machine->SetOfflineRequested(true);
        else
            rig.machine->CloseNow();
        QTRY_VERIFY_WITH_TIMEOUT(!rig.machine->PortOpen(), 10000);
        // A lost line closes the port at once and reaches the machine from the event loop.
        QTRY_VERIFY_WITH_TIMEOUT(!BusyPointer::Busy(), 10000);
        QVERIFY(OnlineRig::MessageTexts().isEmpty());
    }

    // Held with no restart under way (the port closed), the pointer is not busy.
    void noPointerWithoutARestart()
    {
        rig.machine->HoldPointerForRestart();
        QVERIFY(!BusyPointer::Busy());
    }
};

ARVEX_TEST_MAIN(TestCommReset)
#include "tst_CommReset.moc"
