// The ends of the update sequence after the new program was verified, and
// Cancel while a restart is awaited: a final restart silent or refused ends
// the update as failed, the controller possibly still in its boot loader;
// the line lost there, it says the new program is in place, its start not
// seen, and that running the update again recovers a controller left in its
// boot loader; stopped just before (which lets the restart go out), alike.
// Cancel in the boot loader's wait ends the update at once, the progress
// window up there saying what is awaited. No end but success leaves the
// status at FW_OK, and the status is the update's own: running until its
// last step has ended. The update returns at once and moves on by replies
// and timers.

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
    // possibly still in its boot loader. The line lost there, the new
    // program's start is unknown, and the message says so. Stopped first
    // (at the last restart's entry code), it ends alike, the silent wait
    // then ended by the stop's short bound.
    void finalRestartMustBeSeen_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("stop");
        QTest::addColumn<QStringList>("messages");
        const QString notRestarted = "Loading Firmware Failed\r\nThe controller did not restart into the new "
                                     "program; it may still be in its boot loader. Running the update again to "
                                     "the end recovers it.";
        const QString notSeen = "The line to the controller was lost after the new program was written and "
                                "verified and page 0 cleared; its start was not seen. The controller may still be "
                                "in its boot loader. Running the update again to the end recovers it.";
        const QString lost = "The line to the controller was lost; the command has ended.\r\n";
        for (const bool stop : {false, true}) {
            const char *stopped = stop ? ", stopped" : "";
            const QString silent = QString("The controller did not answer within %1 s of its restart.")
                                       .arg(stop ? FirmwareLoader::StoppedStartWaitMs / 1000 : 1.5);
            QTest::addRow("line lost at the last reset%s", stopped) << "lost" << stop << QStringList{lost, notSeen};
            QTest::addRow("line lost while the restart is awaited%s", stopped)
                << "lost awaiting" << stop << QStringList{lost, notSeen};
            QTest::addRow("silent from the last reset on%s", stopped)
                << "silent" << stop << QStringList{silent, notRestarted};
            QTest::addRow("still in the boot loader%s", stopped) << "boot loader" << stop << QStringList{notRestarted};
        }
    }
    void finalRestartMustBeSeen()
    {
        QFETCH(QString, kind);
        QFETCH(bool, stop);
        QFETCH(QStringList, messages);
        FirmwareLoader &loader = *rig.loader;
        // Stopped, only the stop's own bound ends a silent wait.
        loader.SetBootLoaderWaitMs(stop ? 3600 * 1000 : 1500);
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
            if (stop && writes == 1025 && quint8(f.at(1)) == FC_WRITE_MULTIPLE_REGISTERS
                && RtuFrame::Word(f, 7) == quint16(CMD_ENTRY_CODE))
                loader.Cancel();
            // Unplugged while the silent controller is polled.
            if (kind == "lost awaiting" && poll)
                rig.sim->CloseLine();
        });
        QByteArray image;
        QVERIFY(loader.LoadUpdateFile(WriteFile("p.hex", HexProgram(100)), image));
        loader.RunUpdate(image);
        QVERIFY(WaitFree(loader));
        QStringList texts = Texts();
        QCOMPARE(texts.value(0), "Verified");
        texts.removeFirst();
        if (kind.startsWith("lost")) {
            QVERIFY2(texts.value(0).startsWith(messages.at(0)), qPrintable(texts.value(0)));
            texts[0] = messages.at(0);
        }
        QCOMPARE(texts, messages);
        QVERIFY(SaysBootLoader(texts.last()));
        QCOMPARE(loader.FirmwareUpdateStatus(), qint32(FirmwareLoader::FW_UPDATE_FAILED));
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

    // Cancel in the boot loader's wait ends the update at once: the progress
    // window is up there saying what is awaited, and nothing more is sent.
    // (Cancel in the new program's wait lets it go on: tst_FirmwareUpdateStops.)
    void cancelDuringBootLoaderWait()
    {
        const int reg = COMMAND_STATUS_PARAM;
        const QString caption = "Waiting for the controller's boot loader";
        const QString note = "Page 0 is erased: the controller will start in its boot loader. Running the "
                             "update again to the end recovers it.";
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
