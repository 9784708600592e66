// The update holds its course while the rest of the program does other
// things: a modal dialog left open, or the event loop held up, during a
// restart wait never fails it (the wait asks on in the dialog's loop and
// spends none of its bound while it cannot ask), and line settings changed
// while it runs never reach it.

#include "FirmwareFixture.h"
#include "TestMain.h"

#include <QMessageBox>
#include <QThread>
#include <QTimer>

using namespace FirmwareFixture;

class TestFirmwareUpdateHolds : public QObject
{
    Q_OBJECT
    Rig rig;

private slots:
    void init() { rig.Start(); }
    void cleanup() { rig.Stop(); }

    // A restart wait asks on while a modal dialog is open (its polls run in
    // the dialog's event loop) and spends none of its bound while the event
    // loop is held up: held well past the bound, the update still ends well.
    // The controller stays silent into the hold, so a wait that stopped
    // asking, or counted the hold, would fail.
    void restartWaitOutlastsAHold_data()
    {
        QTest::addColumn<QString>("hold");
        QTest::addColumn<int>("reg");
        QTest::newRow("modal dialog, boot loader") << "dialog" << int(COMMAND_STATUS_PARAM);
        QTest::newRow("modal dialog, new program") << "dialog" << int(FIRMWARE_MAJOR_PARAM);
        QTest::newRow("event loop held, new program") << "blocked" << int(FIRMWARE_MAJOR_PARAM);
    }
    void restartWaitOutlastsAHold()
    {
        QFETCH(QString, hold);
        QFETCH(int, reg);
        FirmwareLoader &loader = *rig.loader;
        const int boundMs = 5000;
        loader.SetBootLoaderWaitMs(boundMs);
        rig.sim->SetRestartSilence(2500);
        bool held = false;
        bool answeredMeanwhile = false;
        connect(rig.sim.get(), &SimulatedController::RequestTaken, &loader, [&](const QByteArray &f) {
            if (held || quint8(f.at(1)) != FC_READ_HOLDING_REGISTERS || RtuFrame::Word(f, 2) != reg)
                return;
            held = true;
            QTimer::singleShot(0, &loader, [&, hold, boundMs] {
                if (hold == "blocked") {
                    QThread::msleep(boundMs + 1500);
                    return;
                }
                QMessageBox box(QMessageBox::Information, "About", "Held open");
                QTimer::singleShot(boundMs + 1500, &box, &QDialog::accept);
                box.exec();
                // The wait went on meanwhile and saw its answer.
                answeredMeanwhile = loader.FirmwareUpdateStatus() == FirmwareLoader::FW_OK
                    || !rig.progress.caption.startsWith("Waiting");
            });
        });
        QByteArray image;
        QVERIFY(loader.LoadUpdateFile(WriteFile("p.hex", HexProgram(100)), image));
        loader.RunUpdate(image);
        QVERIFY(WaitFree(loader));
        QVERIFY(held);
        if (hold == "dialog")
            QVERIFY(answeredMeanwhile);
        QCOMPARE(Texts(), QStringList{"Verified"});
        QCOMPARE(loader.FirmwareUpdateStatus(), qint32(FirmwareLoader::FW_OK));
        QCOMPARE(quint8(rig.sim->Memory(1, 1).at(0)), quint8(0x00));
    }

    // The line is the one the update began with, for all its steps: another
    // port, speed and address chosen meanwhile never reach it, and the
    // controller on that other port hears nothing.
    void lineTakenAtTheStart_data()
    {
        QTest::addColumn<QString>("when");
        QTest::newRow("during the page writes") << "pages";
        QTest::newRow("during the boot-loader wait") << "boot loader";
    }
    void lineTakenAtTheStart()
    {
        QFETCH(QString, when);
        FirmwareLoader &loader = *rig.loader;
        SimulatedController other;
        QString error;
        QVERIFY2(other.Start(&error), qPrintable(error));
        other.AddDevice(1, 0);
        other.AddDevice(2, 0);
        bool changed = false;
        connect(rig.sim.get(), &SimulatedController::RequestTaken, &loader, [&](const QByteArray &f) {
            const bool at = when == "pages"
                ? quint8(f.at(1)) == FC_EXTENDED_WRITE && Page(f) == 2
                : quint8(f.at(1)) == FC_READ_HOLDING_REGISTERS && RtuFrame::Word(f, 2) == COMMAND_STATUS_PARAM;
            if (changed || !at)
                return;
            changed = true;
            Global::SetCommPort(other.SlavePath());
            Global::SetBaudRate(QStringLiteral("9600"));
            Global::SetStopBits(QStringLiteral("1"));
            Global::SetSlaveAddress(2);
        });
        QByteArray image;
        QVERIFY(loader.LoadUpdateFile(WriteFile("p.hex", HexProgram(100)), image));
        loader.RunUpdate(image);
        QVERIFY(WaitFree(loader));
        QVERIFY(changed);
        QCOMPARE(Texts(), QStringList{"Verified"});
        QCOMPARE(loader.FirmwareUpdateStatus(), qint32(FirmwareLoader::FW_OK));
        const QByteArray memory = rig.sim->Memory(1, 1);
        QCOMPARE(quint8(memory.at(0)), quint8(0x00));
        QCOMPARE(memory.mid(128), image.mid(128));
        QVERIFY(QTest::qWaitFor([&] { return !rig.sim->Restarting(1); }, WorkWaitMs));
        QVERIFY(!rig.sim->InBootLoader(1));
        QCOMPARE(other.Requests().size(), 0);
        // The next piece of work takes the settings of its own start.
        QCOMPARE(loader.ApplyCommSettings(), other.SlavePath() + ",9600,N,8,1");
    }
};

ARVEX_TEST_MAIN(TestFirmwareUpdateHolds)
#include "tst_FirmwareUpdateHolds.moc"
