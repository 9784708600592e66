// "Build Application" from the main window after a normal start-up.

#include "BuilderDriver.h"
#include "MainWindowFixture.h"
#include "TestMain.h"

using namespace MainFixture;
using namespace BuilderDriver;

// Each test sets a WhenBuilderShows callback that drives the builder once it opens. The checks
// right after the menu item is triggered assume the builder has run and closed inside that
// trigger.
class TestBuildApplication : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { InstallOnce(); }
    void init() { Reset(); }

    void cancelIsReported()
    {
        Window win;
        QVERIFY(win.Start());
        QAction *item = win->MenuItem(QStringLiteral("mnuFormWizard"));
        QVERIFY(item->isEnabled());
        bool shown = false;
        WhenBuilderShows([&](frmWizard &w) {
            shown = true;
            QCOMPARE(w.windowTitle(), QStringLiteral("QX Builder"));
            // On the first screen CmdNav(1) cancels without a question, so the one message is the
            // cancellation notice.
            QCOMPARE(w.CurrentScreen(), 0);
            w.CmdNav(1)->click();
        });
        Messages().Clear();
        item->trigger();
        QVERIFY(shown);
        QCOMPARE(Messages().Last().text, QStringLiteral("Wizard was cancelled by user."));
        QCOMPARE(Messages().Last().style, 48);
        // A cancelled build leaves nothing queued for writing.
        QCOMPARE(win->wizWriteParams(), quint8(0));
    }

    // Offline, a finished build reaches the current device without a word.
    void finishOfflineWritesTheCurrentDevice()
    {
        Window win;
        QVERIFY(win.Start());
        WhenBuilderShows([](frmWizard &w) {
            w.CmdNav(3)->click(); // 0
            Choose(w, 0);         // Basic PID
            w.CmdNav(3)->click();
            Choose(w, 2); // Analog Input 3 as feedback
            w.CmdNav(3)->click();
            // The second and third screens are passed with choices, and the build is cancelled on
            // screen 4.
            QCOMPARE(w.CurrentScreen(), 4);
            w.CmdNav(1)->click();
        });
        Messages().Clear();
        win->TriggerItem(QStringLiteral("mnuFormWizard"));
        // Parameter 41 still reading 0 shows that the cancelled first run changed nothing on the
        // device.
        ClassQXPID *c = Collection().Item(Global::CurrentDeviceKey());
        QVERIFY(c);
        QCOMPARE(c->ParamValue(41), 0);

        WhenBuilderShows([](frmWizard &w) {
            // The full Basic PID walk, finished with CmdNav(4).
            WalkBasicPid(w);
            w.CmdNav(4)->click();
        });
        Messages().Clear();
        win->TriggerItem(QStringLiteral("mnuFormWizard"));
        QCOMPARE(Messages().Count(), 0);
        QCOMPARE(c->ParamValue(41), 360);
        QCOMPARE(c->ParamValue(101), 277);
        // Offline, the built values go only into the device object, which is flagged so its whole
        // set is written later.
        QVERIFY(c->WriteEntireSetFlag());
        QCOMPARE(win->wizWriteParams(), quint8(0));
        // Both hand-over values are back at 0 after the finish.
        QCOMPARE(win->FormArgument(), quint8(0));
    }
};

ARVEX_TEST_MAIN(TestBuildApplication)
#include "tst_BuildApplication.moc"
