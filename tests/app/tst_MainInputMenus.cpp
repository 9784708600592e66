// The Inputs items of the main window after a normal start-up: each opens
// its window (find-or-open for the analog and digital inputs, show and focus
// for the frequency inputs), and "Calibrate Input" runs Tools > Calibrate Inputs.
#include "BlockControls.h"
#include "BlockWindow.h"
#include "MainWindowFixture.h"
#include "TestMain.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

using namespace MainFixture;

namespace {
QStringList Captions(QMdiArea *area)
{
    return ShownCaptions(area);
}
QString Active(QMdiArea *area)
{
    return ActiveCaption(area);
}
BlockWindow *ActiveWindow(QMdiArea *area)
{
    return qobject_cast<BlockWindow *>(area->currentSubWindow()->widget());
}
} // namespace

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
        QCOMPARE(Active(area), QStringLiteral("Analog Input 4"));
        win->TriggerItem(QStringLiteral("mnuBlockAnalogInput(1)"));
        QCOMPARE(Active(area), QStringLiteral("Analog Input 1"));
        QCOMPARE(Captions(area).size(), 4);

        win->TriggerItem(QStringLiteral("mnuBlockDigitalInputsAll"));
        QCOMPARE(Captions(area).mid(4),
                 (QStringList{"Digital Input 1", "Digital Input 2", "Digital Input 3", "Digital Input 4",
                              "Digital Input 5"}));
        QCOMPARE(win->FormArgument(), quint8(5));
        win->TriggerItem(QStringLiteral("mnuBlockDigitalInput(3)"));
        QCOMPARE(Active(area), QStringLiteral("Digital Input 3"));
        QCOMPARE(Captions(area).size(), 9);

        // Both: input 1, then input 2, which is left active.
        win->TriggerItem(QStringLiteral("mnuBlockFreqInput2"));
        win->TriggerItem(QStringLiteral("mnuBlockFreqInputBoth"));
        QCOMPARE(Captions(area).mid(9), (QStringList{"Frequency Input 2", "Frequency Input 1"}));
        QCOMPARE(Active(area), QStringLiteral("Frequency Input 2"));
        win->TriggerItem(QStringLiteral("mnuBlockFreqInput1"));
        QCOMPARE(Active(area), QStringLiteral("Frequency Input 1"));
        QCOMPARE(Captions(area).size(), 11);

        // The window reached from the menu shows the current device.
        win.Device()->SetParamUpdate(37, 1);
        win->TriggerItem(QStringLiteral("mnuBlockDigitalInput(4)"));
        BlockWindow *digital = ActiveWindow(area);
        QVERIFY(digital);
        digital->TimerUpdateScreen_Timer();
        QCOMPARE(digital->Label1(3)->text(), QStringLiteral("(37) Status"));
        QCOMPARE(digital->Text1(3)->text(), QStringLiteral("Closed"));
        QCOMPARE(digital->Picture(QStringLiteral("Line6.X2")).toInt(), 3515);
    }

    // "Calibrate Input" of an input window runs the menu item of its input.
    void calibrateRunsTheToolsItem()
    {
        Window win;
        QVERIFY(win.Start());
        QList<int> items;
        win->SetItemHandler(QStringLiteral("mnuToolsCalInput"), [&](int n) { items.append(n); });
        win->TriggerItem(QStringLiteral("mnuBlockAnalogInput(3)"));
        ActiveWindow(win->MdiArea())->Button(0)->click();
        win->TriggerItem(QStringLiteral("mnuBlockFreqInputBoth"));
        ActiveWindow(win->MdiArea())->Button(0)->click();
        win->TriggerItem(QStringLiteral("mnuBlockFreqInput1"));
        ActiveWindow(win->MdiArea())->Button(0)->click();
        QCOMPARE(items, (QList<int>{3, 6, 5}));
    }
};

ARVEX_TEST_MAIN(TestMainInputMenus)
#include "tst_MainInputMenus.moc"
