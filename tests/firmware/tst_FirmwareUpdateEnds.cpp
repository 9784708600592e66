// The ends of the update sequence after the new program was verified, and
// Cancel while a restart is awaited: a final restart silent or refused ends
// the update as failed, the controller possibly still in its boot loader;
// cancelled there, or the line lost, it says the new program is in place and
// its start was not awaited or not seen. Cancel in either restart wait ends it at once, the
// progress window up there saying what is awaited. No end but success
// leaves the status at FW_OK, and the status is the update's own: running
// until its last step has ended. The update returns at once and moves on by
// replies and timers.

#include "FirmwareFixture.h"
#include "TestMain.h"

using namespace FirmwareFixture;

class TestFirmwareUpdateEnds : public QObject
{
    Q_OBJECT
    Rig rig;

private slots:
    void init() { rig.Start(); }
    void cleanup() { rig.Stop(); }

    // After the last reset the controller must answer as the new program;
    // silent or refusing there, the update has failed, the controller
    // possibly still in its boot loader. Cancelled there, or the line lost,
    // only the new program's start is unknown, and the message says so.
    void finalRestartMustBeSeen_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("status");
        const QString notRestarted = "Loading Firmware Failed\r\nThe controller did not restart into the new "
                                     "program; it may still be in its boot loader. Running the update again to "
                                     "the end recovers it.";
        const QString notSeen = "The line to the controller was lost after the new program was written and "
                                "verified and page 0 cleared; its start was not seen.";
        const int failed = FirmwareLoader::FW_UPDATE_FAILED;
        QTest::newRow("line lost at the last reset") << "lost" << notSeen << failed;
        QTest::newRow("line lost while the restart is awaited") << "lost awaiting" << notSeen << failed;
        QTest::newRow("silent from the last reset on") << "silent" << notRestarted << failed;
        QTest::newRow("still in the boot loader") << "boot loader" << notRestarted << failed;
        QTest::newRow("cancelled while awaited")
            << "cancel"
            << "The firmware update was cancelled.\r\nThe new program was written and verified and page 0 cleared; "
               "its start was not awaited."
            << int(FirmwareLoader::FW_CANCELLED);
    }
    void finalRestartMustBeSeen()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QFETCH(int, status);
        FirmwareLoader &loader = *rig.loader;
        loader.SetBootLoaderWaitMs(1500);
        // Once page 0 is cleared (the 1025th page write), the fault applies.
        connect(rig.sim.get(), &SimulatedController::RequestTaken, &loader, [&, kind](const QByteArray &f) {
            const int writes = int(rig.Requests(FC_EXTENDED_WRITE).size());
            if (quint8(f.at(1)) == FC_EXTENDED_WRITE && writes == 1 + 1023 + 1) {
                if (kind == "lost")
                    rig.sim->CloseLineAt(FC_WRITE_MULTIPLE_REGISTERS, 2); // the reset after the entry code
                else if (kind == "silent" || kind == "lost awaiting")
                    rig.sim->SetRestartSilence(3600 * 1000);
                if (kind == "lost awaiting")
                    loader.SetBootLoaderWaitMs(3600 * 1000);
            }
            // The reset refused: the boot loader keeps control and refuses the program's registers.
            if (kind == "boot loader" && writes == 1025 && quint8(f.at(1)) == FC_WRITE_MULTIPLE_REGISTERS
                && RtuFrame::Word(f, 7) == quint16(CMD_RESET))
                rig.sim->QueueFault(SimFault::Make(SimFault::Exception, MB_EX_ILLEGAL_DATA_ADDRESS));
            const bool poll = writes == 1025 && quint8(f.at(1)) == FC_READ_HOLDING_REGISTERS
                && RtuFrame::Word(f, 2) == FIRMWARE_MAJOR_PARAM;
            if (kind == "cancel" && poll)
                loader.Cancel();
            // Unplugged while the silent controller is polled.
            if (kind == "lost awaiting" && poll)
                rig.sim->CloseLine();
        });
        QByteArray image;
        QVERIFY(loader.LoadUpdateFile(WriteFile("p.hex", HexProgram(100)), image));
        loader.RunUpdate(image);
        QVERIFY(WaitFree(loader));
        const QStringList texts = Texts();
        QVERIFY(texts.contains("Verified"));
        QCOMPARE(texts.last(), message);
        QCOMPARE(loader.FirmwareUpdateStatus(), qint32(status));
        QCOMPARE(loader.State(), FirmwareLoader::EE_IDLE);
        QVERIFY(!rig.progress.up);
    }

    // The page-0 writes' verifies end well long before the update does: at
    // every request and message of the update, both restart waits included,
    // the status reads FW_RUNNING, and FW_OK only once the update has ended.
    void statusRunsUntilTheLastStep()
    {
        FirmwareLoader &loader = *rig.loader;
        QList<qint32> seen;
        const auto look = [&] { seen.append(loader.FirmwareUpdateStatus()); };
        connect(rig.sim.get(), &SimulatedController::RequestTaken, &loader, look);
        connect(&loader, &FirmwareLoader::MessageRaised, &loader, look);
        qint32 atEnd = -1;
        connect(&loader, &FirmwareLoader::UpdateEnded, &loader, [&] { atEnd = loader.FirmwareUpdateStatus(); });
        QByteArray image;
        QVERIFY(loader.LoadUpdateFile(WriteFile("p.hex", HexProgram(100)), image));
        loader.RunUpdate(image);
        // It returns at once, its first request on the way.
        QVERIFY(loader.Updating());
        QVERIFY(rig.sim->Requests().size() <= 1);
        QVERIFY(WaitFree(loader));
        QCOMPARE(Texts(), QStringList{"Verified"});
        QVERIFY(seen.size() > 2 * 1025);
        QCOMPARE(QSet<qint32>(seen.cbegin(), seen.cend()), QSet<qint32>{FirmwareLoader::FW_RUNNING});
        QCOMPARE(atEnd, qint32(FirmwareLoader::FW_OK));
    }

    // Cancel in either restart wait ends the update at once: the progress
    // window is up there saying what is awaited, and nothing more is sent.
    void cancelDuringRestartWaits_data()
    {
        QTest::addColumn<int>("reg");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("note");
        QTest::newRow("boot loader") << int(COMMAND_STATUS_PARAM) << "Waiting for the controller's boot loader"
                                     << "Page 0 is erased: the controller will start in its boot loader. Running the "
                                        "update again to the end recovers it.";
        QTest::newRow("new program") << int(FIRMWARE_MAJOR_PARAM) << "Waiting for the controller to run the new program"
                                     << "The new program was written and verified and page 0 cleared; its start "
                                        "was not awaited.";
    }
    void cancelDuringRestartWaits()
    {
        QFETCH(int, reg);
        QFETCH(QString, caption);
        QFETCH(QString, note);
        FirmwareLoader &loader = *rig.loader;
        // Waits far longer than the test: only Cancel ends them.
        loader.SetBootLoaderWaitMs(3600 * 1000);
        bool upThere = false;
        QString captionThere;
        int sentAtCancel = -1;
        connect(rig.sim.get(), &SimulatedController::RequestTaken, &loader, [&](const QByteArray &f) {
            // Only the waits read these registers.
            const bool poll = quint8(f.at(1)) == FC_READ_HOLDING_REGISTERS && RtuFrame::Word(f, 2) == reg;
            if (!poll || sentAtCancel >= 0)
                return;
            rig.sim->QueueFault(SimFault::Make(SimFault::NoAnswer));
            upThere = rig.progress.up;
            captionThere = rig.progress.caption;
            sentAtCancel = int(rig.sim->Requests().size());
            loader.Cancel();
        });
        QByteArray image;
        QVERIFY(loader.LoadUpdateFile(WriteFile("p.hex", HexProgram(100)), image));
        loader.RunUpdate(image);
        QVERIFY(WaitFree(loader));
        QVERIFY(upThere);
        QCOMPARE(captionThere, caption);
        QCOMPARE(int(rig.sim->Requests().size()), sentAtCancel);
        QCOMPARE(Texts().last(), "The firmware update was cancelled.\r\n" + note);
        QCOMPARE(loader.FirmwareUpdateStatus(), qint32(FirmwareLoader::FW_CANCELLED));
        QVERIFY(!rig.progress.up);
    }
};

ARVEX_TEST_MAIN(TestFirmwareUpdateEnds)
#include "tst_FirmwareUpdateEnds.moc"
