// The Inputs items of the main window after a normal start-up: each opens
// its window (find-or-open for the analog and digital inputs, show and focus
// for the frequency inputs), and "Calibrate Input" runs Tools > Calibrate Inputs.
#include "BlockControls.h"
#include "BlockWindow.h"
#include "BlockMenuFixture.h"
#include "TestMain.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

using namespace MainFixture;

class TestMainInputMenus : public QObject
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
        for (const char *item : {"mnuBlockAnalogInputsAll", "mnuBlockAnalogInput(1)", "mnuBlockAnalogInput(4)",
                                 "mnuBlockDigitalInputsAll", "mnuBlockDigitalInput(1)", "mnuBlockDigitalInput(5)",
                                 "mnuBlockFreqInputBoth", "mnuBlockFreqInput1", "mnuBlockFreqInput2"})
            QVERIFY2(win->MenuItem(QString::fromLatin1(item))->isEnabled(), item);

        // All with only input 2 open: 1, 3 and 4 are made, 2 comes forward between; 4 ends active.
        win->TriggerItem(QStringLiteral("mnuBlockAnalogInput(2)"));
        QCOMPARE(win->FormArgument(), quint8(2));
        win->TriggerItem(QStringLiteral("mnuBlockAnalogInputsAll"));
        QCOMPARE(Captions(area), (QStringList{"Analog Input 2", "Analog Input 1", "Analog Input 3", "Analog Input 4"}));
        QCOMPARE(ActiveCaption(win.w.get()), QStringLiteral("Analog Input 4"));
        win->TriggerItem(QStringLiteral("mnuBlockAnalogInput(1)"));
        QCOMPARE(ActiveCaption(win.w.get()), QStringLiteral("Analog Input 1"));
        QCOMPARE(Captions(area).size(), 4);

        win->TriggerItem(QStringLiteral("mnuBlockDigitalInputsAll"));
        QCOMPARE(Captions(area).mid(4),
                 (QStringList{"Digital Input 1", "Digital Input 2", "Digital Input 3", "Digital Input 4",
                              "Digital Input 5"}));
        QCOMPARE(win->FormArgument(), quint8(5));
        win->TriggerItem(QStringLiteral("mnuBlockDigitalInput(3)"));
        QCOMPARE(ActiveCaption(win.w.get()), QStringLiteral("Digital Input 3"));
        QCOMPARE(Captions(area).size(), 9);

        // Both: input 1, then input 2, which is left active.
        win->TriggerItem(QStringLiteral("mnuBlockFreqInput2"));
        win->TriggerItem(QStringLiteral("mnuBlockFreqInputBoth"));
        QCOMPARE(Captions(area).mid(9), (QStringList{"Frequency Input 2", "Frequency Input 1"}));
        QCOMPARE(ActiveCaption(win.w.get()), QStringLiteral("Frequency Input 2"));
        win->TriggerItem(QStringLiteral("mnuBlockFreqInput1"));
        QCOMPARE(ActiveCaption(win.w.get()), QStringLiteral("Frequency Input 1"));
        QCOMPARE(Captions(area).size(), 11);

        // The window reached from the menu shows the current device.
        win.Device()->SetParamUpdate(37, 1);
        win->TriggerItem(QStringLiteral("mnuBlockDigitalInput(4)"));
        BlockWindow *digital = Active(win.w.get());
        QVERIFY(digital);
        digital->TimerUpdateScreen_Timer();
        QCOMPARE(digital->Label1(3)->text(), QStringLiteral("(37) Status"));
        QCOMPARE(digital->Text1(3)->text(), QStringLiteral("Closed"));
        QCOMPARE(digital->Picture(QStringLiteral("Blade.X2")).toInt(), 3515);
    }

    // "Calibrate Input" of an input window runs Tools > Calibrate Inputs for
    // its input: the calibration window opens once, and a second press brings it forward.
    void calibrateRunsTheToolsItem()
    {
        Window win;
        QVERIFY(win.Start());
        QMdiArea *area = win->MdiArea();
        win->TriggerItem(QStringLiteral("mnuBlockAnalogInput(3)"));
        BlockWindow *analog = Active(win.w.get());
        analog->Button(0)->click();
        QCOMPARE(ActiveCaption(win.w.get()), QStringLiteral("Calibrate Analog Input 3"));
        QCOMPARE(win->FormArgument(), quint8(3));
        win->TriggerItem(QStringLiteral("mnuBlockFreqInputBoth"));
        Active(win.w.get())->Button(0)->click();
        QCOMPARE(ActiveCaption(win.w.get()), QStringLiteral("Calibrate Frequency Input 2"));
        analog->Button(0)->click();
        QCOMPARE(ActiveCaption(win.w.get()), QStringLiteral("Calibrate Analog Input 3"));
        QCOMPARE(Captions(area),
                 (QStringList{"Analog Input 3", "Calibrate Analog Input 3", "Frequency Input 1", "Frequency Input 2",
                              "Calibrate Frequency Input 2"}));

        // Every input asks for its own: 1 to 4 analog, 5 and 6 frequency.
        QList<int> items;
        win->SetItemHandler(QStringLiteral("mnuToolsCalInput"), [&](int n) { items.append(n); });
        win->TriggerItem(QStringLiteral("mnuBlockFreqInput1"));
        Active(win.w.get())->Button(0)->click();
        analog->Button(0)->click();
        QCOMPARE(items, (QList<int>{5, 3}));
    }
};

ARVEX_TEST_MAIN(TestMainInputMenus)
#include "tst_MainInputMenus.moc"
