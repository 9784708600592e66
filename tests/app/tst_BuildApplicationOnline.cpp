// "Build Application" online against the simulated controller: the built
// values written and made permanent, a refused entry code, a cancel.

#include "BuilderDriver.h"
#include "GlobalDeviceCommands.h"
#include "MessageHost.h"
#include "OnlineFixture.h"
#include "TestMain.h"

#include <QLineEdit>

using namespace OnlineFixture;
using namespace BuilderDriver;

// Each test gets a fresh simulated controller at address 1, created in init and dropped in
// cleanup. Requests left from one test therefore never reach the next.
class TestBuildApplicationOnline : public QObject
{
    Q_OBJECT
    std::unique_ptr<SimulatedController> sim;

    // The controller refuses the entry code the next time it is written.
    void RefuseEntryCode()
    {
        // Matches an 11-byte function-16 request to the command parameter (low address byte at 3)
        // whose value (bytes 7-8) is CMD_ENTRY_CODE, and queues a refusal for it. The connection
        // lives as long as the test object, so every later matching write is refused too.
        connect(sim.get(), &SimulatedController::RequestTaken, this, [this](const QByteArray &f) {
            if (f.size() == 11 && quint8(f.at(1)) == 16 && quint8(f.at(3)) == COMMAND_ENTRY_PARAM
                && ((quint8(f.at(7)) << 8) | quint8(f.at(8))) == quint16(CMD_ENTRY_CODE))
                sim->QueueCommandFault(SimulatedController::CommandRefused);
        });
    }

    // The commands written to the command parameter (the whole-set write's 0 is none).
    QList<quint16> Commands() const
    {
        // The whole-set write carries 0 in the command parameter, so removing zeros leaves only
        // real commands. For example, writes 0, entry code, save give [entry code, save].
        QList<quint16> codes = WritesTo(*sim, COMMAND_ENTRY_PARAM);
        codes.removeAll(0);
        return codes;
    }

private slots:
    void initTestCase() { InstallOnce(); }
    void init()
    {
        Reset();
        sim = StartController();
    }
    void cleanup() { sim.reset(); }

    void finishWritesAndMakesPermanent()
    {
        Window win;
        QVERIFY(StartOnline(win));
        // The controller is marked as holding non-permanent values, so the later 0 proves the save
        // ran.
        sim->SetParam(1, NOT_PERMANENT_PARAM, 1);
        WhenBuilderShows([](frmWizard &w) {
            WalkBasicPid(w);
            // Online, making the values permanent is offered and ticked by default.
            QVERIFY(w.chkMakeParamsPermanent()->isEnabled());
            QVERIFY(w.chkMakeParamsPermanent()->isChecked());
            w.CmdNav(4)->click();
        });
        Messages().Clear();
        win->TriggerItem(QStringLiteral("mnuFormWizard"));
        // The finish starts a device command; the controller's values are only final once it has
        // ended.
        QVERIFY(WaitCommandEnded());
        QCOMPARE(MessageTexts(), QStringList());
        QCOMPARE(sim->Param(1, 41), quint16(360));
        QCOMPARE(sim->Param(1, 101), quint16(277));
        // The entry code must come before the save, and nothing else may be sent.
        QCOMPARE(Commands(), (QList<quint16>{quint16(CMD_ENTRY_CODE), quint16(CMD_SAVE_PERMANENT)}));
        QCOMPARE(sim->Param(1, NOT_PERMANENT_PARAM), quint16(0));
    }

    void refusedEntryCodeOpensNoAssistant()
    {
        Window win;
        QVERIFY(StartOnline(win));
        RefuseEntryCode();
        WhenBuilderShows([](frmWizard &w) {
            WalkBasicPid(w);
            // Asking for the CTCW assistant shows whether a refused entry code still opens it.
            w.chkStartCTCWmenu()->setChecked(true);
            w.CmdNav(4)->click();
        });
        Messages().Clear();
        win->TriggerItem(QStringLiteral("mnuFormWizard"));
        QVERIFY(WaitCommandEnded());
        QCOMPARE(Messages().Count(), 2);
        QCOMPARE(Messages().Last().text, QStringLiteral("Parameters were not permanently Saved"));
        // After the refusal the save command is never sent.
        QCOMPARE(Commands(), (QList<quint16>{quint16(CMD_ENTRY_CODE)}));
        QCOMPARE(win->wizStartCTCWConfig(), quint8(0));
    }

    // Online, Auto takes the present reading of the chosen input as its calibration.
    void autoCaptureTakesThePresentInput()
    {
        Window win;
        QVERIFY(StartOnline(win));
        sim->SetParam(1, 65, 1234); // Analog Input 3's reading
        // The builder reads the program's copy, so the test waits until polling has brought the
        // new reading over.
        QTRY_COMPARE_WITH_TIMEOUT(win.Device()->ParamValue(65), 1234, 10000);
        bool captured = false;
        WhenBuilderShows([&](frmWizard &w) {
            w.CmdNav(3)->click();
            Choose(w, 0);
            w.CmdNav(3)->click();
            Choose(w, 2);
            w.CmdNav(3)->click();
            QCOMPARE(w.CurrentScreen(), 4);
            const frmWizard::CalibrationControls *c = w.Calibration(4);
            QVERIFY(c->btnMinInputCal->isEnabled());
            // Auto copies the present reading both into the box and into builder parameter 45.
            c->btnMinInputCal->click();
            QCOMPARE(c->TextMinInputCal->text(), QStringLiteral("1234"));
            QCOMPARE(w.Engine().GetBuilderParam(45), 1234);
            captured = true;
            w.CmdNav(1)->click();
        });
        win->TriggerItem(QStringLiteral("mnuFormWizard"));
        QVERIFY(captured);
    }

    void cancelWritesNothing()
    {
        Window win;
        QVERIFY(StartOnline(win));
        WhenBuilderShows([](frmWizard &w) {
            w.CmdNav(3)->click();
            Choose(w, 0);
            w.CmdNav(3)->click();
            w.CmdNav(1)->click();
        });
        Messages().Clear();
        // Past the first screen, Cancel asks first.
        Messages().Answer(MessageStyle::Yes);
        win->TriggerItem(QStringLiteral("mnuFormWizard"));
        QCOMPARE(MessageTexts(),
                 (QStringList{QStringLiteral("Cancel the QX Builder? The answers given so far will be lost."),
                              QStringLiteral("Wizard was cancelled by user.")}));
        // Waiting for two more requests gives any write from the cancel time to appear. Without
        // it, the empty check would pass at once.
        QVERIFY(WaitForRequests(*sim, 2));
        QCOMPARE(Commands(), QList<quint16>());
    }
};

ARVEX_TEST_MAIN(TestBuildApplicationOnline)
#include "tst_BuildApplicationOnline.moc"
