// The Outputs items of the main window after a normal start-up: each opens
// its window (find-or-open), and Both/All open what is missing.
#include "BlockControls.h"
#include "BlockWindow.h"
#include "BlockMenuFixture.h"
#include "TestMain.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>

using namespace MainFixture;

namespace {
// Checks the Outputs menu items of the main window after a plain start-up: which block windows
// each item creates, and which ones it only brings forward. Active reads the title of the MDI
// area's current sub-window and so expects one to be current. Captions lists every open window, so
// the test can check both order and focus after each trigger. The single case goes through relays,
// analog outputs, LEDs and the frequency/digital outputs in that order. Each later check depends
// on the windows earlier triggers left open, and at the end some windows are refreshed and saved
// as screenshots.
QString Active(QMdiArea *area) { return area->currentSubWindow()->widget()->windowTitle(); }
} // namespace

class TestMainOutputMenus : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { InstallOnce(); }
    void init() { Reset(); }

    void itemsOpenTheirWindows()
    {
        Window win;
        QVERIFY(win.Start());
        QMdiArea *area = win->MdiArea();
        for (const char *item :
             {"mnuBlockAnalogOutputsAll", "mnuBlockAnalogOutput(1)", "mnuBlockAnalogOutput(2)", "mnuPIDFreqDigOutBoth",
              "mnuBlockFreqDigOutput", "mnuBlockDigOutput", "mnuBlockRelayOutputsAll", "mnuBlockRelayOutput(1)",
              "mnuBlockRelayOutput(2)", "mnuLEDboth", "mnuLEDitem(1)", "mnuLEDitem(2)"})
            QVERIFY2(win->MenuItem(QString::fromLatin1(item))->isEnabled(), item);

        win->TriggerItem(QStringLiteral("mnuBlockRelayOutput(1)"));
        // The trigger passes the item's number to the form as its argument: 1 for
        // mnuBlockRelayOutput(1).
        QCOMPARE(win->FormArgument(), quint8(1));
        // The second trigger finds the open window and does not open another, so only one caption
        // remains.
        win->TriggerItem(QStringLiteral("mnuBlockRelayOutput(1)"));
        QCOMPARE(Captions(area), QStringList{QStringLiteral("Relay Output 1")});
        win->TriggerItem(QStringLiteral("mnuBlockRelayOutputsAll"));
        // All opens only the missing output 2, which leaves two relay windows.
        QCOMPARE(Captions(area), (QStringList{"Relay Output 1", "Relay Output 2"}));

        win->TriggerItem(QStringLiteral("mnuBlockAnalogOutputsAll"));
        win->TriggerItem(QStringLiteral("mnuBlockAnalogOutput(1)"));
        // After All both analog windows exist, so output 1's item only makes its window active.
        QCOMPARE(Active(area), QStringLiteral("Analog Output 1"));

        win->TriggerItem(QStringLiteral("mnuLEDitem(2)"));
        win->TriggerItem(QStringLiteral("mnuLEDboth"));
        // The first four captions are the two relay and the two analog windows, and the LED pair
        // follows them.
        QCOMPARE(Captions(area).mid(4), (QStringList{"Fault LED", "Run LED"}));
        QCOMPARE(Active(area), QStringLiteral("Fault LED"));

        // Both: output 1, then output 2, which is left active.
        win->TriggerItem(QStringLiteral("mnuBlockFreqDigOutput"));
        win->TriggerItem(QStringLiteral("mnuPIDFreqDigOutBoth"));
        // Indices 6 and 7 are the two frequency/digital windows: the single item opened one, and
        // Both added only the missing one.
        QCOMPARE(Captions(area).mid(6), (QStringList{"Frequency/Digital Output 1", "Frequency/Digital Output 2"}));
        QCOMPARE(Active(area), QStringLiteral("Frequency/Digital Output 2"));
        // Now that both windows exist, each single item only brings its own window forward.
        win->TriggerItem(QStringLiteral("mnuBlockFreqDigOutput"));
        QCOMPARE(Active(area), QStringLiteral("Frequency/Digital Output 1"));
        win->TriggerItem(QStringLiteral("mnuBlockDigOutput"));
        QCOMPARE(Active(area), QStringLiteral("Frequency/Digital Output 2"));
        // Eight windows in all, two each of relay, analog, LED and frequency/digital; no trigger
        // opened a duplicate.
        QCOMPARE(Captions(area).size(), 8);

        // The window reached from the menu shows the current device.
        win.Device()->SetParamUpdate(99, 1);
        win->TriggerItem(QStringLiteral("mnuBlockRelayOutput(2)"));
        auto *relay = qobject_cast<BlockWindow *>(area->currentSubWindow()->widget());
        QVERIFY(relay);
        // Calls the refresh slot directly so that no timer interval has to pass.
        relay->TimerUpdateScreen_Timer();
        QCOMPARE(relay->Label1(4)->text(), QStringLiteral("(99) Status"));

        // Window titles paired with screenshot names; only windows with these five titles are
        // saved.
        const QList<QPair<QString, QString>> shots = {{"Analog Output 1", "analog-output-1"},
                                                      {"Frequency/Digital Output 1", "frequency-digital-output-1"},
                                                      {"Frequency/Digital Output 2", "frequency-digital-output-2"},
                                                      {"Relay Output 1", "relay-output-1"},
                                                      {"Run LED", "run-led"}};
        // Each window whose title is listed is refreshed before it is saved, so the picture holds
        // current values; the cast expects every listed title to belong to a BlockWindow.
        for (QMdiSubWindow *sub : area->subWindowList())
            for (const auto &shot : shots)
                if (sub->widget()->windowTitle() == shot.first) {
                    qobject_cast<BlockWindow *>(sub->widget())->TimerUpdateScreen_Timer();
                    QVERIFY(SaveScreenshot(sub->widget(), shot.second));
                }
    }
};

ARVEX_TEST_MAIN(TestMainOutputMenus)
#include "tst_MainOutputMenus.moc"
