// An update stopped once its new program is verified is not left in the
// controller's boot loader: whenever the stop comes (while "Verified" is
// shown, while page 0 is cleared, between the last restart's entry code and
// its reset, while the new program's start is awaited), the update still
// clears page 0, restarts the controller and awaits the new program, then
// says that it runs. How a stopped update's failed restart is told:
// tst_FirmwareUpdateEnds.

#include "FirmwareFixture.h"
#include "TestMain.h"

#include <QTimer>

using namespace FirmwareFixture;

class TestFirmwareUpdateStops : public QObject
{
    Q_OBJECT
    Rig rig;

private slots:
    void init() { rig.Start(); }
    void cleanup() { rig.Stop(); }

    // The controller gets both restarts and answers the program's
    // registers; the update ends well and says so.
    void stopAfterVerifiedStartsTheNewProgram_data()
    {
        QTest::addColumn<QString>("when");
        QTest::newRow("while Verified is shown") << "verified";
        QTest::newRow("in the moment after Verified") << "after verified";
        QTest::newRow("after the last entry code") << "entry code";
        QTest::newRow("while the start is awaited") << "awaited";
    }
    void stopAfterVerifiedStartsTheNewProgram()
    {
        QFETCH(QString, when);
        FirmwareLoader &loader = *rig.loader;
        // Only an answer or the stop's own bound ends the new program's wait.
        loader.SetBootLoaderWaitMs(3600 * 1000);
        bool stopped = false;
        const auto stop = [&] {
            stopped = true;
            loader.Cancel();
        };
        connect(&loader, &FirmwareLoader::MessageRaised, &loader, [&, when](const QString &text) {
            if (text != "Verified")
                return;
            if (when == "verified")
                stop();
            else if (when == "after verified")
                QTimer::singleShot(0, &loader, stop);
        });
        connect(rig.sim.get(), &SimulatedController::RequestTaken, &loader, [&, when](const QByteArray &f) {
            if (stopped || rig.Requests(FC_EXTENDED_WRITE).size() != 1025)
                return;
            const bool entry =
                quint8(f.at(1)) == FC_WRITE_MULTIPLE_REGISTERS && RtuFrame::Word(f, 7) == quint16(CMD_ENTRY_CODE);
            const bool poll =
                quint8(f.at(1)) == FC_READ_HOLDING_REGISTERS && RtuFrame::Word(f, 2) == FIRMWARE_MAJOR_PARAM;
            if ((when == "entry code" && entry) || (when == "awaited" && poll))
                stop();
        });
        QByteArray image;
        QVERIFY(loader.LoadUpdateFile(WriteFile("p.hex", HexProgram(100)), image));
        loader.RunUpdate(image);
        QVERIFY(WaitFree(loader));
        QVERIFY(stopped);
        QCOMPARE(Texts(),
                 (QStringList{"Verified",
                              "The new program was already written and verified: the "
                              "controller was restarted and runs it. The firmware update is "
                              "complete."}));
        QCOMPARE(loader.FirmwareUpdateStatus(), qint32(FirmwareLoader::FW_OK));
        QVERIFY(!rig.progress.up);
        // Each restart: the entry code, then the reset (sent again while unanswered).
        QList<quint16> commands;
        for (const QByteArray &f : rig.Requests(FC_WRITE_MULTIPLE_REGISTERS))
            if (commands.isEmpty() || commands.last() != RtuFrame::Word(f, 7))
                commands.append(RtuFrame::Word(f, 7));
        const QList<quint16> restart{quint16(CMD_ENTRY_CODE), quint16(CMD_RESET)};
        QCOMPARE(commands, restart + restart);
        const QByteArray memory = rig.sim->Memory(1, 1);
        QCOMPARE(quint8(memory.at(0)), quint8(0x00));
        QCOMPARE(memory.mid(128), image.mid(128));
        // The controller runs its new program: it answers the program's registers.
        QVERIFY(!rig.sim->InBootLoader(1));
        Awaited<std::optional<qint16>> version;
        loader.ReadTag(FIRMWARE_MAJOR_PARAM, version.Done());
        QVERIFY(version.Wait());
        QVERIFY(version.Value().has_value());
    }
};

ARVEX_TEST_MAIN(TestFirmwareUpdateStops)
#include "tst_FirmwareUpdateStops.moc"
