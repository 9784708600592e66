// Block windows from the main window: their menu items, editing from them,
// Enter in a value box, the link pop-up and opening the block that owns a parameter.
#include "BlockControls.h"
#include "BlockWindow.h"
#include "FormAppCalcs.h"
#include "FormModifyValue.h"
#include "GlobalLinks.h"
#include "BlockMenuFixture.h"
#include "TestMain.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QFontMetrics>
#include <QGroupBox>
#include <QMenu>
#include <QPointer>
#include <QTabBar>

using namespace MainFixture;

// The Function Blocks items of the block windows, from the main window; the
// link pop-up on their labels and opening the block that owns a parameter.
class TestMainBlockMenus : public QObject
{
    Q_OBJECT
private slots:
    // InstallOnce runs a single time for the whole test class, while Reset on the next line runs
    // before every test function and every data row, so each test starts from the same fixture
    // state.
    void initTestCase() { InstallOnce(); }
    void init() { Reset(); }

    // Every item is checked for being enabled before any is triggered, so a disabled item fails
    // with its own name (QVERIFY2) rather than as a missing window later.
    void itemsOpenTheirWindows()
    {
        Window win;
        QVERIFY(win.Start());
        QMdiArea *area = win->MdiArea();
        for (const char *item : {"mnuPIDLoop(1)", "mnuPIDLoop(2)", "mnuPIDLoopsBoth", "mnuPIDQXBlockSum(1)",
                                 "mnuPIDQXBlockSumBoth", "mnuQXAccelDecel(2)", "mnuPIDQXAccelDecelBoth", "mnuAux"})
            QVERIFY2(win->MenuItem(QString::fromLatin1(item))->isEnabled(), item);

        // The same numbered item triggered twice must leave one window: the second trigger brings
        // the existing "PID Loop 2" forward instead of making another.
        win->TriggerItem(QStringLiteral("mnuPIDLoop(2)"));
        QCOMPARE(win->FormArgument(), quint8(2));
        win->TriggerItem(QStringLiteral("mnuPIDLoop(2)"));
        QCOMPARE(Captions(area), QStringList{QStringLiteral("PID Loop 2")});

        // Both: loop 1 is made, loop 2 brought forward and left on top.
        win->TriggerItem(QStringLiteral("mnuPIDLoopsBoth"));
        // Captions lists windows in the order they were made, so loop 2 comes first and the newly
        // made loop 1 second, while loop 2 stays current; FormArgument is left at 1 even though
        // loop 2 is on top.
        QCOMPARE(Captions(area), (QStringList{QStringLiteral("PID Loop 2"), QStringLiteral("PID Loop 1")}));
        QCOMPARE(area->currentSubWindow()->widget()->windowTitle(), QStringLiteral("PID Loop 2"));
        QCOMPARE(win->FormArgument(), quint8(1));

        win->TriggerItem(QStringLiteral("mnuPIDQXBlockSum(1)"));
        win->TriggerItem(QStringLiteral("mnuPIDQXBlockSumBoth"));
        win->TriggerItem(QStringLiteral("mnuPIDQXAccelDecelBoth"));
        win->TriggerItem(QStringLiteral("mnuAux"));
        win->TriggerItem(QStringLiteral("mnuAux"));
        // mid(2) skips the two PID loop windows; Sum 1 then Sum Both gives one Sum 1 and a new Sum
        // 2, Accel/Decel Both gives both, and Aux triggered twice gives a single Auxillary window.
        QCOMPARE(Captions(area).mid(2),
                 (QStringList{"Setpoint Sum 1", "Setpoint Sum 2", "Accel/Decel 1", "Accel/Decel 2",
                              "Auxillary Parameters"}));
        QCOMPARE(area->currentSubWindow()->widget()->windowTitle(), QStringLiteral("Auxillary Parameters"));
    }

    // The threshold, timer and logic-switch items: one window per block, All
    // opening the rest in order and leaving the last on top.
    void switchBlockItems_data()
    {
        // items is the base of the numbered item names, all is the item that opens the set, and
        // prefix is the caption before the instance number, trailing space included, so prefix +
        // "3" reads "Threshold 3".
        QTest::addColumn<QString>("items");
        QTest::addColumn<QString>("all");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("thresholds") << "mnuPIDBlockThreshold"
                                    << "mnuPIDBThreshAll"
                                    << "Threshold ";
        QTest::newRow("timers") << "mnuPIDOptTimer"
                                << "mnuPIDOptTimersAll"
                                << "Timer ";
        QTest::newRow("logic switches") << "mnuLogicSwitch"
                                        << "mnuLogicSwAll"
                                        << "Logic Switch ";
    }
    void switchBlockItems()
    {
        QFETCH(QString, items);
        QFETCH(QString, all);
        QFETCH(QString, prefix);
        Window win;
        QVERIFY(win.Start());
        QVERIFY(win->MenuItem(all)->isEnabled());
        // Builds each numbered name, such as "mnuPIDBlockThreshold(1)" through "(4)", and requires
        // all four to be enabled.
        for (int n = 1; n <= 4; ++n)
            QVERIFY(win->MenuItem(QStringLiteral("%1(%2)").arg(items).arg(n))->isEnabled());
        // Opening instance 3 first means All must skip it: the expected order is 3, then 1, 2 and
        // 4 in turn, with 4, the last opened, left active and carrying Tag "4".
        win->TriggerItem(QStringLiteral("%1(3)").arg(items));
        QCOMPARE(win->FormArgument(), quint8(3));
        QCOMPARE(Captions(win->MdiArea()), QStringList{prefix + "3"});
        // A second click on instance 3 must not add a window, so the count stays 1.
        win->TriggerItem(QStringLiteral("%1(3)").arg(items));
        QCOMPARE(Captions(win->MdiArea()).size(), 1);
        win->TriggerItem(all);
        QCOMPARE(Captions(win->MdiArea()), (QStringList{prefix + "3", prefix + "1", prefix + "2", prefix + "4"}));
        QCOMPARE(ActiveCaption(win.w.get()), prefix + "4");
        QCOMPARE(Active(win.w.get())->Tag(), QStringLiteral("4"));
    }

    // The calculators' single windows: a second click brings the same window
    // forward; a parameter of each calculator opens it on that calculator's
    // tab, but the diameter calculator leaves the page shown alone.
    void calculatorWindows()
    {
        Window win;
        QVERIFY(win.Start());
        for (const char *item : {"mnuBlockAppCalc", "mnuPIDOptLenCalc"})
            QVERIFY2(win->MenuItem(QString::fromLatin1(item))->isEnabled(), item);
        win->TriggerItem(QStringLiteral("mnuPIDOptLenCalc"));
        win->TriggerItem(QStringLiteral("mnuBlockAppCalc"));
        BlockWindow *calcs = Active(win.w.get());
        QVERIFY(calcs);
        QCOMPARE(calcs->windowTitle(), QStringLiteral("Application Calculators"));
        // Returns the shown tab as a 1-based page number, or 0 when the TabStrip1 tab bar is
        // absent, so a missing tab bar fails the comparisons instead of dereferencing null.
        const auto shownTab = [calcs] {
            const auto *tabs = calcs->findChild<QTabBar *>(QStringLiteral("TabStrip1"));
            return tabs ? tabs->currentIndex() + 1 : 0;
        };
        QCOMPARE(shownTab(), 1);
        // The Length Calculator is brought forward here, leaving the calculators window behind it,
        // and the two stay the only windows.
        win->TriggerItem(QStringLiteral("mnuPIDOptLenCalc"));
        QCOMPARE(ActiveCaption(win.w.get()), QStringLiteral("Length Calculator"));
        QCOMPARE(Captions(win->MdiArea()), (QStringList{"Length Calculator", "Application Calculators"}));

        // Each case names a block of the device's parameter table and the tab expected after
        // opening it; the Diameter Calc appears twice because it leaves whatever page is shown, so
        // it expects tab 3 after Tension Calc and tab 2 after Roll Speed Calc.
        const ClassQXPID &device = *win.Device();
        const struct
        {
            const char *block;
            int tab;
        } cases[] = {{"AC-Tension Calc", 3},
                     {"AC-Diameter Calc", 3},
                     {"AC-CTCW", 4},
                     {"AC-Roll Speed Calc", 2},
                     {"AC-Diameter Calc", 2}};
        for (const auto &c : cases) {
            // The Length Calculator is put in front before every case, so OpenParentBlock has to
            // bring the existing calculators window forward rather than find it already active.
            win->TriggerItem(QStringLiteral("mnuPIDOptLenCalc"));
            const int p = FirstOfBlock(device, QString::fromLatin1(c.block));
            QVERIFY2(p > 0, c.block);
            win->OpenParentBlock(qint16(p));
            QCOMPARE(Active(win.w.get()), calcs);
            QCOMPARE(shownTab(), c.tab);
            QVERIFY(qobject_cast<FormAppCalcs *>(calcs)->Frame1(c.tab)->isVisible());
            // Only the CTCW page (tab 4) is refreshed through the update timer and captured, so
            // the picture shows live values rather than an empty frame.
            if (c.tab == 4) {
                calcs->TimerUpdateScreen_Timer();
                QVERIFY(SaveScreenshot(calcs, QStringLiteral("application-calculators-ctcw")));
            }
        }
        // The Length Calculator's own parameter brings its window forward without a third window
        // being made.
        win->OpenParentBlock(qint16(FirstOfBlock(device, QStringLiteral("Length Calculator"))));
        QCOMPARE(ActiveCaption(win.w.get()), QStringLiteral("Length Calculator"));
        QCOMPARE(Captions(win->MdiArea()).size(), 2);
        Active(win.w.get())->TimerUpdateScreen_Timer();
        QVERIFY(SaveScreenshot(Active(win.w.get()), QStringLiteral("length-calculator")));

        // Closed, the calculators open again on page 1 from a diameter parameter.
        QPointer<BlockWindow> closing = calcs;
        // The QPointer turns null once the window is deleted; QTRY_VERIFY waits because deletion
        // can happen after the click returns.
        calcs->CommandClose()->click();
        QTRY_VERIFY(!closing);
        QCOMPARE(Captions(win->MdiArea()).size(), 1);
        win->OpenParentBlock(qint16(FirstOfBlock(device, QStringLiteral("AC-Diameter Calc"))));
        QCOMPARE(ActiveCaption(win.w.get()), QStringLiteral("Application Calculators"));
        // currentIndex 0 is page 1: a freshly made calculators window opened from a diameter
        // parameter stays on its first page.
        QCOMPARE(Active(win.w.get())->findChild<QTabBar *>(QStringLiteral("TabStrip1"))->currentIndex(), 0);
        QCOMPARE(MessageTexts(), QStringList());
    }

    // Debug > Show All opens its set in order; its threshold and timer
    // windows are instance 1 and stay the only ones at a second Show All.
    void showAll()
    {
        // SetFormArgument(3) before Show All checks that Show All opens instance 1 of the
        // threshold and timer windows regardless of the argument left by earlier commands;
        // afterwards the argument is 1.
        Window win;
        QVERIFY(win.Start());
        QVERIFY(win->MenuItem(QStringLiteral("mnuDebugShowall"))->isEnabled());
        win->SetFormArgument(3);
        win->TriggerItem(QStringLiteral("mnuDebugShowall"));
        const QStringList shown = {"Analog Input 1",
                                   "Analog Output 1",
                                   "Auxillary Parameters",
                                   "Digital Input 1",
                                   "Frequency/Digital Output 1",
                                   "Frequency Input 2",
                                   "Internal Links",
                                   "Relay Output 1",
                                   "System",
                                   "Threshold 1",
                                   "Timer 1"};
        QCOMPARE(Captions(win->MdiArea()), shown);
        QCOMPARE(win->FormArgument(), quint8(1));
        QCOMPARE(Active(win.w.get())->Tag(), QStringLiteral("1"));
        win->TriggerItem(QStringLiteral("mnuPIDOptTimer(2)"));
        // Timer 2, opened between the two Show All runs, is kept at the end of the list; the
        // second run makes no duplicates and leaves Timer 1 active.
        win->TriggerItem(QStringLiteral("mnuDebugShowall"));
        QCOMPARE(Captions(win->MdiArea()), shown + QStringList{"Timer 2"});
        QCOMPARE(ActiveCaption(win.w.get()), QStringLiteral("Timer 1"));
        QCOMPARE(MessageTexts(), QStringList());
    }

    // Offline, PID 1 from the menu: a click on a value opens its editor, and
    // the accepted value shows at the window's next refresh.
    void editFromTheWindow()
    {
        Window win;
        QVERIFY(win.Start());
        win->TriggerItem(QStringLiteral("mnuPIDLoop(1)"));
        auto *window = qobject_cast<BlockWindow *>(win->MdiArea()->currentSubWindow()->widget());
        QVERIFY(window);
        QStringList captions;
        // SetModalRunner swaps the editor's modal run for this lambda and returns the previous
        // runner, which is put back right after the click so later tests see the usual behaviour.
        const auto previous = FormModifyValue::SetModalRunner([&](FormModifyValue &form) {
            captions.append(form.windowTitle());
            // The dialog must be at least as wide as its title text, so the caption with the
            // parameter number is not cut off.
            QVERIFY(form.width() >= QFontMetrics(form.font()).horizontalAdvance(form.windowTitle()));
            QCOMPARE(form.parentWidget(), win.w.get());
            form.show();
            form.TextValue(2)->setText(QStringLiteral("-5"));
            form.CommandOK()->click();
        });
        // Text1(7) is the value box whose editor reports parameter 359 in its caption.
        QTest::mouseClick(window->Text1(7), Qt::LeftButton);
        FormModifyValue::SetModalRunner(previous);
        QCOMPARE(captions, QStringList{QStringLiteral("Enter New Value (359)")});
        // The typed "-5" is stored as -500, and after the explicit refresh it reads back as "-5.00
        // %"; the box shows nothing new until TimerUpdateScreen_Timer runs.
        QCOMPARE(win.Device()->ParamValue(359), -500);
        window->TimerUpdateScreen_Timer();
        QCOMPARE(window->Text1(7)->text(), QStringLiteral("-5.00 %"));
        // The colours come from the settings the start-up read.
        QCOMPARE(window->Text1(7)->palette().color(QPalette::Text), QColor(Qt::black));
        // Different boxes take different text colours from the start-up settings: row 7 black and
        // row 17 grey (0x7F, 0x7F, 0x7F).
        QCOMPARE(window->Text1(17)->palette().color(QPalette::Text), QColor(0x7F, 0x7F, 0x7F));
    }

    // Enter (either key) in a focused value box opens the editor in every
    // block window the menu opens, as the key reaches the box in the program.
    void enterOpensTheEditor_data()
    {
        QTest::addColumn<QString>("item");
        for (const char *item :
             {"mnuPIDLoop(1)", "mnuPIDQXBlockSum(1)", "mnuQXAccelDecel(1)", "mnuAux", "mnuInternalLinks"})
            QTest::newRow(item) << QString::fromLatin1(item);
    }
    void enterOpensTheEditor()
    {
        QFETCH(QString, item);
        Window win;
        QVERIFY(win.Start());
        win->show();
        QVERIFY(QTest::qWaitForWindowExposed(win.w.get()));
        win->TriggerItem(item);
        auto *window = qobject_cast<BlockWindow *>(win->MdiArea()->currentSubWindow()->widget());
        QVERIFY(window);
        // The window is refreshed first so its boxes are filled in before the search for an
        // editable one.
        window->TimerUpdateScreen_Timer();
        ParamTextBox *box = nullptr;
        // Takes the first row whose box has Tag 0, stopping once one is found; if no row
        // qualifies, the QVERIFY that follows fails.
        for (int i = 0; i < window->RowCount() && !box; ++i)
            if (window->Text1(i)->Tag() == 0)
                box = window->Text1(i);
        QVERIFY(box);

        int opened = 0;
        // The runner only counts and cancels, so no parameter changes and each key press can be
        // counted on its own.
        const auto previous = FormModifyValue::SetModalRunner([&](FormModifyValue &form) {
            ++opened;
            form.show();
            form.CommandCancel()->click();
        });
        // Return and the keypad Enter are both tried; KeypadModifier is what marks the second as
        // the keypad key.
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
            win->activateWindow();
            box->setFocus();
            QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(box));
            // The key goes to the top-level window handle, not straight to the box, so it passes
            // through Qt's normal dispatch to the focus widget, as a real key press would.
            QTest::keyClick(win->windowHandle(), key, key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        }
        FormModifyValue::SetModalRunner(previous);
        // Two means exactly one editor per key: neither key was lost, and neither opened the
        // editor twice.
        QCOMPARE(opened, 2);
    }

    // Internal Links shows the one window and gives it the focus.
    void internalLinksItem()
    {
        Window win;
        QVERIFY(win.Start());
        QVERIFY(win->MenuItem(QStringLiteral("mnuInternalLinks"))->isEnabled());
        // Triggering Internal Links again after PID loop 1 must reuse and raise the first window,
        // leaving two windows with Internal Links in front.
        win->TriggerItem(QStringLiteral("mnuInternalLinks"));
        win->TriggerItem(QStringLiteral("mnuPIDLoop(1)"));
        win->TriggerItem(QStringLiteral("mnuInternalLinks"));
        QCOMPARE(Captions(win->MdiArea()), (QStringList{"Internal Links", "PID Loop 1"}));
        QCOMPARE(ActiveCaption(win.w.get()), QStringLiteral("Internal Links"));
    }

    // The block that owns a parameter of the factory table opens, or comes forward.
    void openParentBlock_data()
    {
        // block is a block name looked up in the device's parameter table; caption is the window
        // expected, and an empty caption means the block opens no window at all.
        QTest::addColumn<QString>("block");
        QTest::addColumn<QString>("caption");
        QTest::newRow("PID1") << "PID1"
                              << "PID Loop 1";
        QTest::newRow("PID2") << "PID2"
                              << "PID Loop 2";
        QTest::newRow("Sum 1") << "Sum 1"
                               << "Setpoint Sum 1";
        QTest::newRow("Sum 2") << "Sum 2"
                               << "Setpoint Sum 2";
        QTest::newRow("Accel/Decel 1") << "Accel/Decel 1"
                                       << "Accel/Decel 1";
        QTest::newRow("Accel/Decel 2") << "Accel/Decel 2"
                                       << "Accel/Decel 2";
        QTest::newRow("Auxillary") << "Auxillary"
                                   << "Auxillary Parameters";
        QTest::newRow("Threshold 3") << "Threshold 3"
                                     << "Threshold 3";
        QTest::newRow("Timer 4") << "Timer 4"
                                 << "Timer 4";
        QTest::newRow("Logic Switch 2") << "Logic Switch 2"
                                        << "Logic Switch 2";
        QTest::newRow("Analog Input 3") << "Analog Input 3"
                                        << "Analog Input 3";
        QTest::newRow("Digital Input 5") << "Digital Input 5"
                                         << "Digital Input 5";
        QTest::newRow("Frequency Input 1") << "Frequency Input 1"
                                           << "Frequency Input 1";
        QTest::newRow("Frequency Input 2") << "Frequency Input 2"
                                           << "Frequency Input 2";
        QTest::newRow("Analog Input 1") << "Analog Input 1"
                                        << "Analog Input 1";
        QTest::newRow("Digital Input 1") << "Digital Input 1"
                                         << "Digital Input 1";
        QTest::newRow("Analog Output 1") << "Analog Output 1"
                                         << "Analog Output 1";
        QTest::newRow("Analog Output 2") << "Analog Output 2"
                                         << "Analog Output 2";
        QTest::newRow("Relay Output 1") << "Relay Output 1"
                                        << "Relay Output 1";
        QTest::newRow("Relay Output 2") << "Relay Output 2"
                                        << "Relay Output 2";
        QTest::newRow("Freq/Digital Output 1") << "Freq/Digital Output 1"
                                               << "Frequency/Digital Output 1";
        QTest::newRow("Freq/Digital Output 2") << "Freq/Digital Output 2"
                                               << "Frequency/Digital Output 2";
        QTest::newRow("LED-Run") << "LED-Run"
                                 << "Run LED";
        QTest::newRow("LED-Fault") << "LED-Fault"
                                   << "Fault LED";
        // The other instances of the numbered blocks.
        const struct
        {
            // Expands into more rows with the same text as block and caption, for example "Digital
            // Input 3".
            const char *name;
            QList<int> instances;
        } others[] = {{"Analog Input", {2, 4}},
                      {"Digital Input", {2, 3, 4}},
                      {"Threshold", {1, 2, 4}},
                      {"Timer", {1, 2, 3}},
                      {"Logic Switch", {1, 3, 4}}};
        for (const auto &o : others)
            for (int n : o.instances) {
                const QString name = QStringLiteral("%1 %2").arg(QLatin1String(o.name)).arg(n);
                QTest::newRow(qPrintable(name)) << name << name;
            }
        QTest::newRow("Reference Select 1") << "Reference Select 1"
                                            << "Reference Select 1";
        QTest::newRow("Reference Select 2") << "Reference Select 2"
                                            << "Reference Select 2";
        for (int n = 1; n <= 4; ++n)
            QTest::addRow("Logic Gate %d", n)
                << QStringLiteral("Logic Gate %1").arg(n) << QStringLiteral("Logic Gate %1").arg(n);
        // The expected caption keeps its trailing space, so the comparison is exact.
        QTest::newRow("Turret Logic") << "Turret Logic"
                                      << "Turret Logic ";
        QTest::newRow("Brake Letoff") << "Brake Letoff"
                                      << "Brake Letoff";
        QTest::newRow("no row: Processing Order") << "Processing Order"
                                                  << "";
    }
    void openParentBlock()
    {
        QFETCH(QString, block);
        QFETCH(QString, caption);
        Window win;
        QVERIFY(win.Start());
        // FirstOfBlock gives a parameter number of that block; a result of 0 or less means the
        // name was not found.
        const int p = FirstOfBlock(*win.Device(), block);
        QVERIFY(p > 0);
        win->OpenParentBlock(qint16(p));
        QCOMPARE(Captions(win->MdiArea()), caption.isEmpty() ? QStringList() : QStringList{caption});
        // A second call for the same parameter must bring the existing window forward, not add
        // one; for the empty-caption row the count stays 0.
        win->OpenParentBlock(qint16(p));
        QCOMPARE(Captions(win->MdiArea()).size(), caption.isEmpty() ? 0 : 1);
        // An empty MessageTexts list means neither call raised a message, including the row that
        // opens nothing.
        QCOMPARE(MessageTexts(), QStringList());
    }

    // "Internal Links" follows parameter p - 1 to the source's block; a chain
    // that comes back stops, opening nothing.
    void openParentBlockFollowsInternalLinks()
    {
        Window win;
        QVERIFY(win.Start());
        ClassQXPID *device = win.Device();
        QCOMPARE(device->ParamBlock(148), QStringLiteral("Internal Links"));
        // With parameter 147 holding 471, opening Internal Links parameter 148 follows 147 to
        // 471's block and opens PID Loop 2, not an Internal Links window.
        device->SetParamValue(147, 471); // a parameter of PID loop 2
        win->OpenParentBlock(148);
        QCOMPARE(Captions(win->MdiArea()), QStringList{"PID Loop 2"});

        // 148 -> P147 = 146 -> P145 = 148 again.
        device->SetParamValue(147, 146);
        // This chain leads from 148 back to 148; the call must return without opening anything and
        // without looping forever, so the window list is unchanged.
        device->SetParamValue(145, 148);
        win->OpenParentBlock(148);
        QCOMPARE(Captions(win->MdiArea()), QStringList{"PID Loop 2"});
        // Out of the set, or an empty name: nothing.
        win->OpenParentBlock(-1);
        // ParamCountSoftware is one past the last parameter index, so like -1 it is out of range
        // and must open nothing.
        win->OpenParentBlock(qint16(device->ParamCountSoftware()));
        QCOMPARE(Captions(win->MdiArea()), QStringList{"PID Loop 2"});
        QCOMPARE(MessageTexts(), QStringList());
    }

    // A link made between PID loops 1 and 2; a right click on the driven
    // label shows the pop-up whose items open the source and remove the link.
    void popUpOnALinkedLabel()
    {
        Window win;
        QVERIFY(win.Start());
        ClassQXPID *device = win.Device();
        win->TriggerItem(QStringLiteral("mnuPIDLoop(1)"));
        win->TriggerItem(QStringLiteral("mnuPIDLoop(2)"));
        BlockWindow *two = Active(win.w.get());
        QVERIFY(two);
        // After the drop onto label 0 of loop 2, parameter 139 holds 352 and parameter 140 holds
        // 470, which the menu items below rely on.
        Global::LinkDragDrop(*two, Global::LinkControl::Label1, 0, {352, Global::LinkControl::Label1});
        QCOMPARE(device->ParamValue(139), 352);
        QCOMPARE(device->ParamValue(140), 470);

        QTest::mouseClick(two->Label1(0), Qt::RightButton);
        QMenu *menu = win->Menu(QStringLiteral("mnuLinkPopUp"));
        // The pop-up is hidden once its visibility has been checked so the test can go on to
        // trigger its items directly.
        QVERIFY(menu->isVisible());
        menu->hide();
        QAction *remove = win->MenuItem(QStringLiteral("mnuLinkDelete"));
        QAction *source = win->MenuItem(QStringLiteral("mnuLinkOpenSource"));
        QAction *destination = win->MenuItem(QStringLiteral("mnuLinkOpenDestination"));
        QVERIFY(remove->isEnabled() && source->isEnabled() && !destination->isEnabled());
        // Each enabled item carries "140" in its data, the parameter it acts on; Open Destination
        // stays disabled for this label.
        QCOMPARE(remove->data().toString(), QStringLiteral("140"));
        QCOMPARE(source->data().toString(), QStringLiteral("140"));
        QVERIFY(win->MenuItem(QStringLiteral("mnuLinkCancel"))->isEnabled());

        // Open Source brings forward PID Loop 1, the window of parameter 352; Remove then sets
        // 139, 140 and the source of 470 back to 0.
        source->trigger();
        QCOMPARE(ActiveCaption(win.w.get()), QStringLiteral("PID Loop 1"));
        remove->trigger();
        QCOMPARE(device->ParamValue(140), 0);
        QCOMPARE(device->ParamValue(139), 0);
        QCOMPARE(device->ParamSource(470), 0);

        // A label in state 0: the menu shows with every item but Cancel disabled.
        QTest::mouseClick(two->Label1(0), Qt::RightButton);
        menu->hide();
        // With the link removed the label is back in state 0, so only Cancel stays enabled when
        // the pop-up shows again.
        QVERIFY(!remove->isEnabled() && !source->isEnabled() && !destination->isEnabled());
        QCOMPARE(MessageTexts(), QStringList());
    }
};

// The generated tst_MainBlockMenus.moc is included after this line because the class declares
// Q_OBJECT inside this .cpp file, so its moc output has to be compiled here.
ARVEX_TEST_MAIN(TestMainBlockMenus)
#include "tst_MainBlockMenus.moc"
