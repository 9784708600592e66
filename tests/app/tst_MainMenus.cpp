// The main window's menu tree, item states, toolbar, status bar and Window menu.

#include "FormWatch.h"
#include "MDIFormFunctions.h"
#include "Measurable.h"
#include "MainWindowFixture.h"
#include "TestMain.h"

#include <QCloseEvent>
#include <QDesktopServices>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QToolBar>

using namespace MainFixture;

// Stands for the desktop's browser.
class Browser : public QObject
{
    Q_OBJECT
public:
    // Each URL handed to Open is appended in call order, so webSite can check that exactly one
    // site was asked for and which one.
    QList<QUrl> opened;
public slots:
    // QDesktopServices::setUrlHandler calls its slot by name, so this must stay a slot called Open
    // to match the string passed there; recording the URL keeps the test from reaching a real
    // browser.
    void Open(const QUrl &url) { opened.append(url); }
};

// A child window that refuses to close.
class StubbornForm : public QWidget
{
    Q_OBJECT
protected:
    // Ignoring the event makes close() fail and leaves the widget and its sub-window in place,
    // which closeAll uses to show that one refusal does not stop the other windows from closing.
    void closeEvent(QCloseEvent *event) override { event->ignore(); }
};

// Each test builds its own Window, and init resets the shared fixture state before every test
// function and every data row, so messages, answers and registered forms from one test do not
// reach the next.
class TestMainMenus : public QObject
{
    Q_OBJECT

    static QStringList Names(const QMenu *menu)
    {
        // Object names are collected for every action, separators included, in menu order, so each
        // comparison checks both which items exist and where they sit.
        QStringList names;
        for (const QAction *a : menu->actions())
            names.append(a->objectName());
        return names;
    }

    // A child window in the main window's area, listed as a loaded window.
    static QMdiSubWindow *AddChild(MDIFormMain *main, QWidget *form, const QString &caption)
    {
        // The title is the text the Window menu lists and the other tests compare.
        form->setWindowTitle(caption);
        // With WA_DeleteOnClose, closing the sub-window also destroys the form, which is what lets
        // the QPointers in closeAll become null.
        form->setAttribute(Qt::WA_DeleteOnClose);
        // Registering the form counts it among the loaded windows, and MDIFormFunctions::FormCount
        // reports that count.
        MDIFormFunctions::RegisterForm(form);
        // addSubWindow wraps the form in a new QMdiSubWindow owned by the area; that wrapper is
        // what the geometry checks and setActiveSubWindow work on.
        QMdiSubWindow *sub = main->MdiArea()->addSubWindow(form);
        // A fixed starting size makes the moves done by tiling, cascading and arranging show in
        // the geometry.
        sub->resize(200, 150);
        // A sub-window added to an area that is already shown stays hidden until show is called.
        sub->show();
        return sub;
    }

private slots:
    // InstallOnce runs once for the whole run, before any test function.
    void initTestCase() { InstallOnce(); }
    void init() { Reset(); }

    // The bar is compared by visible text, so mnemonics are checked as well; "&&" stands for one
    // literal ampersand.
    void menuBar()
    {
        Window win;
        QStringList bar;
        for (const QAction *a : win->menuBar()->actions())
            bar.append(a->text());
        QCOMPARE(bar,
                 QStringList({"&File", "&Options", "F&unction Blocks", "&Tools", "&QX Builder && Calibrators", "&Debug",
                              "&Checkout", "&Window", "&Help"}));
        // The two pop-up menus never reach the bar.
        QVERIFY(win->Menu("mnuLinkPopUp"));
        // Menu finds the pop-up menus by name even though the bar does not hold them; if either
        // lookup gave null, Names below would dereference it.
        QVERIFY(win->Menu("mnuChartPopUp"));
        QCOMPARE(Names(win->Menu("mnuLinkPopUp")),
                 QStringList({"mnuLinkDelete", "mnuLinkOpenSource", "mnuLinkOpenDestination", "mnuLinkCancel"}));
        // The five recent-file slots are always in the menu, numbered 1 to 5 between their
        // separators, however many files have been recorded.
        QCOMPARE(Names(win->Menu("mnuFile")),
                 QStringList({"mnuFileNew", "mnuFileOpen", "mnuFileSave(0)", "mnuFileSave(1)", "mnuFileSeparator(0)",
                              "mnuFileNotes", "mnuPrintSeparator", "mnuFilePrint", "mnuExitSeparator",
                              "mnuFileMRUItem(1)", "mnuFileMRUItem(2)", "mnuFileMRUItem(3)", "mnuFileMRUItem(4)",
                              "mnuFileMRUItem(5)", "mnuFileMRUSeparator", "mnuFileExit"}));
        QCOMPARE(Names(win->Menu("mnuWindow")),
                 QStringList({"mnuWindowCascade", "mnuWindowTileHorizontal", "mnuWindowTileVertical",
                              "mnuWindowArrangeIcons", "mnuWindowSeparator", "mnuWindowMinimizeAll",
                              "mnuWindowRestoreAll", "mnuWindowCloseAll"}));
        // Show Toolbar comes before Show Text, the item that the toolbar test greys out when the
        // toolbar is hidden.
        QCOMPARE(Names(win->Menu("mnuOptionsToolbar")), QStringList({"mnuOptionsShowToolbar", "mnuOptionsShowText"}));
    }

    // The block windows' items come from their rows, each in its place: the
    // Function Blocks menu alphabetical up to its separator, a block with
    // instances a submenu with its All or Both first, pairs of single
    // windows sharing one.
    void functionBlocksMenu()
    {
        Window win;
        // The items are alphabetical up to "menuspace", the separator's object name;
        // mnuProcessOrder follows it.
        QCOMPARE(Names(win->Menu("mnuFlavorBlocks")),
                 QStringList({"mnuPIDQXAccelDecel", "mnuBlockAppCalc", "mnuAux", "mnuBrakeLetoff", "mnuCommunications",
                              "mnuBlockInputs", "mnuInternalLinks", "mnuPIDOptLenCalc", "mnuLogicGateMain",
                              "mnuLogicSwitches", "mnuBlockOutputs", "mnuPIDLoops", "mnuPIDQXBlockRefSels",
                              "mnuPIDQXBlockSumming", "mnuPIDBlockThresholds", "mnuPIDOptionsTimers", "mnuPIDTurretLog",
                              "menuspace", "mnuProcessOrder"}));
        // Inputs is a submenu of kinds, and each kind is a further submenu.
        QCOMPARE(Names(win->Menu("mnuBlockInputs")),
                 QStringList({"mnuBlockAnalogInputs", "mnuBlockDigitalInputs", "mnuBlockFreqInputs"}));
        QCOMPARE(Names(win->Menu("mnuBlockOutputs")),
                 QStringList({"mnuBlockAnalogOut", "mnuPIDFreqDigOut", "mnuPIDLEDIndicators", "mnuBlockRelayOutputs"}));
        // A block with instances lists its All item first and then one item per instance, 1 to 5
        // here.
        QCOMPARE(Names(win->Menu("mnuBlockDigitalInputs")),
                 QStringList({"mnuBlockDigitalInputsAll", "mnuBlockDigitalInput(1)", "mnuBlockDigitalInput(2)",
                              "mnuBlockDigitalInput(3)", "mnuBlockDigitalInput(4)", "mnuBlockDigitalInput(5)"}));
        // A pair of single windows shares one submenu, with its Both item ahead of the two
        // windows.
        QCOMPARE(Names(win->Menu("mnuPIDFreqDigOut")),
                 QStringList({"mnuPIDFreqDigOutBoth", "mnuBlockFreqDigOutput", "mnuBlockDigOutput"}));
        // An instance's mnemonic is its own digit, so Digital Input 5 is chosen with the key 5.
        QCOMPARE(win->MenuItem("mnuBlockDigitalInput(5)")->text(), QStringLiteral("Digital Input &5"));
        QCOMPARE(win->MenuItem("mnuLEDitem(2)")->text(), QStringLiteral("&Fault LED"));
        // A submenu is checked through its title, because its text is not held by any action in
        // this list.
        QCOMPARE(win->Menu("mnuPIDQXBlockSumming")->title(), QStringLiteral("&Summing"));
    }

    // An empty shortcut column means the item has no key sequence, since QKeySequence::toString
    // gives an empty string for an empty sequence.
    void captions_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("shortcut");
        QTest::newRow("new") << "mnuFileNew"
                             << "&New"
                             << "Ctrl+N";
        QTest::newRow("open") << "mnuFileOpen"
                              << "&Open..."
                              << "Ctrl+O";
        QTest::newRow("save") << "mnuFileSave(0)"
                              << "&Save"
                              << "Ctrl+S";
        QTest::newRow("save as") << "mnuFileSave(1)"
                                 << "Save &As..."
                                 << "";
        QTest::newRow("print") << "mnuFilePrint"
                               << "&Print..."
                               << "Ctrl+P";
        QTest::newRow("exit") << "mnuFileExit"
                              << "E&xit"
                              << "";
        QTest::newRow("show tips") << "mnuOptionsShowTipsonStartup"
                                   << "Show &Tips on Startup"
                                   << "";
        QTest::newRow("summing") << "mnuPIDQXBlockSum(2)"
                                 << "Summing &2"
                                 << "";
        QTest::newRow("auxiliary") << "mnuAux"
                                   << "Au&xillary Parameters"
                                   << "";
        QTest::newRow("list changed") << "mnuListParameters(1)"
                                      << "List Parameters &Changed from Defaults..."
                                      << "";
        QTest::newRow("calibrate") << "mnuToolsCalInput(6)"
                                   << "F&requency 2"
                                   << "";
        QTest::newRow("watch save as") << "mnuToolsWatchSave(1)"
                                       << "Save &As..."
                                       << "";
        QTest::newRow("permanent") << "mnuToolsSaveDrive"
                                   << "&Make Arvex QX Parameters Permanent"
                                   << "";
        QTest::newRow("builder") << "mnuTutoranes"
                                 << "&QX Builder && Calibrators"
                                 << "";
        QTest::newRow("contents") << "mnuHelpContents"
                                  << "&Contents                      F1"
                                  << "";
        QTest::newRow("close all") << "mnuWindowCloseAll"
                                   << "C&lose All"
                                   << "";
        QTest::newRow("fault LED") << "mnuLEDitem(2)"
                                   << "&Fault LED"
                                   << "";
        QTest::newRow("link source") << "mnuLinkOpenSource"
                                     << "Open Link &Source Block"
                                     << "";
        QTest::newRow("chart hide") << "mnuChartPopUpHide"
                                    << "&Hide"
                                    << "";
    }
    // Every item of every menu, the pop-up menus' included, can be chosen
    // from the keyboard: it has a mnemonic no other item of its menu shares.
    void mnemonicsUniqueInEachMenu()
    {
        Window win;
        QList<QMenu *> menus;
        for (QAction *a : win->menuBar()->actions())
            if (a->menu())
                menus.append(a->menu());
        // The two pop-up menus cannot be reached from the bar, so they are added to the queue by
        // hand.
        menus << win->Menu("mnuLinkPopUp") << win->Menu("mnuChartPopUp");
        // Returns the lowered character after the first lone '&'; a "&&" pair is skipped as a
        // literal. For example, "Save &As..." gives 'a', "&QX Builder && Calibrators" gives 'q',
        // and "A && B" or a text ending in '&' gives a null QChar.
        const auto mnemonic = [](const QString &text) {
            for (qsizetype i = 0; i + 1 < text.size(); ++i) {
                if (text.at(i) != QLatin1Char('&'))
                    continue;
                if (text.at(i + 1) != QLatin1Char('&'))
                    return text.at(i + 1).toLower();
                ++i;
            }
            return QChar();
        };
        // taken maps each mnemonic to the first text that used it, so a clash names both items. A
        // failed QVERIFY2 records the failure and returns from this lambda only, which ends that
        // menu's check.
        const auto check = [&](const QList<QAction *> &items, const QString &where) {
            QMap<QChar, QString> taken;
            for (const QAction *a : items) {
                // The recent files are numbered when they are listed.
                if (a->isSeparator() || a->objectName().startsWith(QLatin1String("mnuFileMRUItem")))
                    continue;
                const QChar key = mnemonic(a->text());
                QVERIFY2(!key.isNull(), qPrintable(where + ": " + a->text()));
                QVERIFY2(!taken.contains(key), qPrintable(where + ": " + a->text() + " and " + taken.value(key)));
                taken.insert(key, a->text());
            }
        };
        // The bar's own titles must also have unique mnemonics, since Alt plus a key opens a menu.
        check(win->menuBar()->actions(), QStringLiteral("menu bar"));
        int walked = 0;
        // The walk is breadth-first: each menu's submenus are appended to the queue, so every
        // submenu reachable from the bar or the pop-ups is checked.
        while (!menus.isEmpty()) {
            QMenu *menu = menus.takeFirst();
            check(menu->actions(), menu->title());
            ++walked;
            for (QAction *a : menu->actions())
                if (a->menu())
                    menus.append(a->menu());
        }
        // A lower bound on the menus walked guards against the walk passing while finding only a
        // few menus.
        QVERIFY(walked > 30);
    }

    // Without a browser the web item says so and names the site; with one
    // it opens the site and says nothing.
    void webSite()
    {
        Window win;
        QVERIFY(win.Start());
        // Messages from start-up are cleared so that only the web item's message is counted.
        Messages().Clear();
        win->MenuItem(QStringLiteral("mnuQuorvantWeb"))->trigger();
        QCOMPARE(Messages().Count(), 1);
        QVERIFY(Messages().Last().text.contains(QStringLiteral("https://www.quorvant.com/")));

        Browser browser;
        // From here on, https URLs go to browser.Open instead of the desktop.
        QDesktopServices::setUrlHandler(QStringLiteral("https"), &browser, "Open");
        Messages().Clear();
        win->MenuItem(QStringLiteral("mnuQuorvantWeb"))->trigger();
        // The handler is removed before the checks, so a failing QCOMPARE does not leave it
        // pointing at the stack object browser.
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
        QCOMPARE(browser.opened, QList<QUrl>{QUrl(QStringLiteral("https://www.quorvant.com/"))});
        QCOMPARE(Messages().Count(), 0);
    }

    void captions()
    {
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, shortcut);
        Window win;
        // The null check comes before item is dereferenced, and the failure message names the
        // missing item.
        QAction *item = win->MenuItem(name);
        QVERIFY2(item, qPrintable(name));
        QCOMPARE(item->text(), caption);
        QCOMPARE(item->shortcut().toString(), shortcut);
        // The object name equal to the name looked up shows that MenuItem returned this exact
        // item.
        QCOMPARE(item->objectName(), name);
    }

    void offlineStates()
    {
        Window win;
        QVERIFY(win.Start());
        for (const char *name : {"mnuFileNew",
                                 "mnuFileOpen",
                                 "mnuFileSave(0)",
                                 "mnuFileSave(1)",
                                 "mnuFileExit",
                                 "mnuToolsOnline",
                                 "mnuOptionsShowToolbar",
                                 "mnuOptionsShowText",
                                 "mnuOptionsShowTipsonStartup",
                                 "mnuWindowCascade",
                                 "mnuWindowCloseAll",
                                 "mnuHelpContents",
                                 "mnuHelpArvexQXManual",
                                 "mnuNetwork",
                                 "mnuFileNotes",
                                 "mnuSoftware",
                                 "mnuOptionsColorSettings",
                                 "mnuHelpAbout",
                                 "mnuGettingStartedTips",
                                 "mnuDebugDebug",
                                 "mnuFormWizard",
                                 "mnuGraph",
                                 "mnuToolsWatchNew",
                                 "mnuToolsWatchOpen"})
            QVERIFY2(win->MenuItem(name)->isEnabled(), name);
        // Offline rules, and items whose windows are not there.
        for (const char *name : {"mnuToolsReInitDrive", "mnuToolsResetDrive", "mnuToolsLoadDrive", "mnuToolsSaveDrive",
                                 "mnuToolsWatchSave(0)", "mnuToolsWatchSave(1)"})
            QVERIFY2(!win->MenuItem(name)->isEnabled(), name);
        // Offline, Tools > Online carries no check mark.
        QVERIFY(!win->ItemChecked("mnuToolsOnline"));
        // The tips send the user to the I/O listing, so its item is there to use.
        QVERIFY(win->MenuItem("mnuShowIOList")->isVisible());
        // The item has to be both shown and usable, not merely present.
        QVERIFY(win->MenuItem("mnuShowIOList")->isEnabled());
        // Toolbar buttons are counted from 1: button 1 goes online and is usable offline, and
        // button 2 goes offline and is not.
        QVERIFY(win->ToolbarButton(1)->isEnabled());
        QVERIFY(!win->ToolbarButton(2)->isEnabled());
        // Button 5 makes the parameters permanent and follows the same offline rule as the drive
        // items above.
        QVERIFY(!win->ToolbarButton(5)->isEnabled());
        for (int p : {3, 4, 6, 7})
            QVERIFY(win->ToolbarButton(p)->isEnabled());
    }

    // An item works once its window brings a handler; its state rule still holds.
    void handlersMakeItemsUsable()
    {
        Window win;
        QVERIFY(win.Start());
        QList<int> opened;
        // The handler is registered under the base name and receives the instance number in
        // brackets, so triggering "(3)" passes 3.
        win->SetItemHandler("mnuBlockAnalogInput", [&](int n) { opened.append(n); });
        QVERIFY(win->MenuItem("mnuBlockAnalogInput(3)")->isEnabled());
        win->MenuItem("mnuBlockAnalogInput(3)")->trigger();
        QCOMPARE(opened, QList<int>({3}));

        int resets = 0;
        win->SetItemHandler("mnuToolsResetDrive", [&](int) { ++resets; });
        QVERIFY(win->HasItemHandler("mnuToolsResetDrive"));
        // A handler is not enough on its own: the item stays greyed while its online-only rule is
        // off.
        QVERIFY(!win->MenuItem("mnuToolsResetDrive")->isEnabled());
        win->ShowComStatus(Vb::True);
        // With both the rule and a handler in place, the item becomes usable.
        QVERIFY(win->MenuItem("mnuToolsResetDrive")->isEnabled());
        // The permanent-parameters item also makes its toolbar button usable while online.
        win->SetItemHandler("mnuToolsSaveDrive", [&](int) { ++resets; });
        // The save item's handler also enables toolbar button 5 while online.
        QVERIFY(win->ToolbarButton(5)->isEnabled());
        win->ToolbarButton(5)->trigger();
        // resets is shared by both handlers; 1 means the button ran the save handler once and the
        // reset handler did not run.
        QCOMPARE(resets, 1);
        win->ShowComStatus(Vb::False);
        // Going offline greys the button again even though its handler remains.
        QVERIFY(!win->ToolbarButton(5)->isEnabled());
    }

    void showComStatusSetsTheItems_data()
    {
        QTest::addColumn<int>("online");
        QTest::newRow("online") << int(Vb::True);
        QTest::newRow("offline") << int(Vb::False);
        // Only Vb::True counts as online, so any other value, including 1, must give the offline
        // states.
        QTest::newRow("any other value is offline") << 1;
    }
    void showComStatusSetsTheItems()
    {
        QFETCH(int, online);
        const bool on = online == Vb::True;
        Window win;
        QVERIFY(win.Start("/FIRMWARE"));
        win->ShowComStatus(online);
        QCOMPARE(win->StatusPanel("ComStatus")->text(), on ? QStringLiteral("OnLine") : QStringLiteral("OffLine"));
        QCOMPARE(win->ToolbarButton(1)->isEnabled(), !on);
        QCOMPARE(win->ToolbarButton(2)->isEnabled(), on);
        // ItemRuleEnabled reads the state rule alone, without the handler that isEnabled also
        // depends on; these items have no handler here.
        QCOMPARE(win->ItemRuleEnabled("MDIToolbar(5)"), on);
        QCOMPARE(win->MenuItem("mnuFileNew")->isEnabled(), !on);
        for (const char *name : {"mnuToolsReInitDrive", "mnuToolsResetDrive", "mnuToolsSaveDrive", "mnuToolsLoadDrive"})
            QCOMPARE(win->ItemRuleEnabled(name), on);
        QCOMPARE(win->ItemChecked("mnuToolsOnline"), on);
        QCOMPARE(win->ItemRuleEnabled("mnuToolsIOSimulator"), !on);
        QCOMPARE(win->MenuItem("mnuClearFirmware")->isEnabled(), on);
        // The emulation timer runs only while offline, and it keeps its 500 ms interval in both
        // modes.
        QCOMPARE(win->TimerEmulateQX()->isActive(), !on);
        QCOMPARE(win->TimerEmulateQX()->interval(), 500);
    }

    void toolbar()
    {
        Window win;
        QVERIFY(win.Start());
        const QStringList keys = {"Online", "Offline", "File Open", "File Save", "QX Save", "Help", "Exit"};
        const QStringList tips = {
            "Work with an QX", "Work without an QX", "Open a file", "Save file", "Make parameters permanent in QX",
            "Display Help",    "Close Program"};
        // The toolbar holds exactly seven actions, and they are addressed by positions 1 to 7.
        QCOMPARE(win->MDIToolbar()->actions().size(), 7);
        for (int p = 1; p <= 7; ++p) {
            QCOMPARE(win->ToolbarButton(p)->data().toString(), keys[p - 1]);
            QCOMPARE(win->ToolbarButton(p)->toolTip(), tips[p - 1]);
            // Looking a button up by its key and by its position must give the same action.
            QCOMPARE(win->ToolbarButton(keys[p - 1]), win->ToolbarButton(p));
            QVERIFY(!win->ToolbarButton(p)->icon().isNull());
        }

        // Show Text off empties every caption; on shows the keys.
        win->MenuItem("mnuOptionsShowText")->trigger();
        QVERIFY(!win->ItemChecked("mnuOptionsShowText"));
        for (int p = 1; p <= 7; ++p)
            QCOMPARE(win->ToolbarButton(p)->text(), QString());
        win->MenuItem("mnuOptionsShowText")->trigger();
        for (int p = 1; p <= 7; ++p)
            QCOMPARE(win->ToolbarButton(p)->text(), keys[p - 1]);

        // Hiding the toolbar greys Show Text and keeps its mark.
        win->MenuItem("mnuOptionsShowToolbar")->trigger();
        // Hiding the toolbar greys Show Text but keeps its check, so showing the toolbar again
        // restores its earlier setting.
        QVERIFY(!win->MDIToolbar()->isVisible());
        QVERIFY(!win->MenuItem("mnuOptionsShowText")->isEnabled());
        QVERIFY(win->ItemChecked("mnuOptionsShowText"));
        win->MenuItem("mnuOptionsShowToolbar")->trigger();
        QVERIFY(win->MDIToolbar()->isVisible());
        QVERIFY(win->MenuItem("mnuOptionsShowText")->isEnabled());

        // The tips item only toggles its mark.
        win->MenuItem("mnuOptionsShowTipsonStartup")->trigger();
        // Show Tips starts checked; the trigger only clears the mark.
        QVERIFY(!win->ItemChecked("mnuOptionsShowTipsonStartup"));
    }

    void statusBar()
    {
        Window win;
        QVERIFY(win.Start());
        const QStringList keys = {"ComStatus", "DeviceStatus", "Network", "Time"};
        const QStringList tips = {"Current status of communication port", "Arvex QX Status",
                                  "Selected Arvex QX on network", "Time"};
        for (int i = 0; i < 4; ++i) {
            QVERIFY(win->StatusPanel(keys[i]));
            QCOMPARE(win->StatusPanel(keys[i])->toolTip(), tips[i]);
        }
        // The Time panel is filled at start-up, before UpdateStatusBar is called.
        QVERIFY(!win->StatusPanel("Time")->text().isEmpty());

        win->UpdateStatusBar();
        QCOMPARE(win->StatusPanel("Network")->text(), QStringLiteral("Arvex QX 1"));
        QCOMPARE(win->StatusPanel("DeviceStatus")->text(), QString());
        // The tooltip is the current date in long US English form, independent of the system
        // locale.
        QCOMPARE(win->StatusPanel("Time")->toolTip(),
                 QLocale(QLocale::English, QLocale::UnitedStates).toString(QDate::currentDate(), "dddd, MMMM d, yyyy"));

        int networks = 0;
        win->SetItemHandler("mnuNetwork", [&](int) { ++networks; });
        // Double clicks on the DeviceStatus and Time panels run no handler; only the Network panel
        // opens the network item.
        QTest::mouseDClick(win->StatusPanel("DeviceStatus"), Qt::LeftButton);
        QTest::mouseDClick(win->StatusPanel("Time"), Qt::LeftButton);
        QCOMPARE(networks, 0);
        QTest::mouseDClick(win->StatusPanel("Network"), Qt::LeftButton);
        QCOMPARE(networks, 1);
        QCOMPARE(Messages().Count(), 0);
    }

    void toolsMenuFollowsTheActiveWindow()
    {
        Window win;
        QVERIFY(win.Start());
        // With no child window present, the Tools update greys the watch save items.
        win->mnuTools_Click();
        QVERIFY(!win->ItemRuleEnabled("mnuToolsWatchSave(0)"));
        QMdiSubWindow *watch = AddChild(win.w.get(), new FormWatch, "Watch 1");
        QMdiSubWindow *other = AddChild(win.w.get(), new QWidget, "Analog Input 1");
        win->MdiArea()->setActiveSubWindow(watch);
        // The signal is emitted directly to run the same update as when the menu opens, with the
        // watch window active.
        emit win->Menu("mnuTools")->aboutToShow();
        QVERIFY(win->ItemRuleEnabled("mnuToolsWatchSave(0)"));
        QVERIFY(win->ItemRuleEnabled("mnuToolsWatchSave(1)"));
        win->MdiArea()->setActiveSubWindow(other);
        emit win->Menu("mnuTools")->aboutToShow();
        QVERIFY(!win->ItemRuleEnabled("mnuToolsWatchSave(0)"));
        QVERIFY(!win->ItemRuleEnabled("mnuToolsWatchSave(1)"));
    }

    void windowMenu()
    {
        Window win;
        QVERIFY(win.Start());
        // A fixed main-window size gives the area a fixed viewport, and every tiling check is
        // measured against that viewport.
        win->resize(900, 700);
        QMdiArea *area = win->MdiArea();
        QList<QMdiSubWindow *> subs;
        for (const char *caption : {"Timer 1", "Timer 2", "Timer 3"})
            subs.append(AddChild(win.w.get(), new QWidget, caption));
        VERIFY_MEASURABLE(win.w.get());
        // The viewport is read once here, so all three layouts are compared against the same
        // rectangle.
        const QRect view = area->viewport()->rect();

        win->TriggerItem("mnuWindowTileHorizontal");
        VERIFY_MEASURABLE(win.w.get());
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(subs[i]->geometry().width(), view.width());
            // The rows stack at multiples of the integer third of the height; for a 600-pixel view
            // the tops are 0, 200 and 400.
            QCOMPARE(subs[i]->geometry().top(), i * (view.height() / 3));
        }
        win->TriggerItem("mnuWindowTileVertical");
        VERIFY_MEASURABLE(win.w.get());
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(subs[i]->geometry().height(), view.height());
            QCOMPARE(subs[i]->geometry().left(), i * (view.width() / 3));
        }
        win->TriggerItem("mnuWindowCascade");
        VERIFY_MEASURABLE(win.w.get());
        // Cascading offsets each window from the one before it, so the first two corners differ.
        QVERIFY(subs[1]->geometry().topLeft() != subs[0]->geometry().topLeft());

        // The list of child windows below the items, the active one marked.
        area->setActiveSubWindow(subs[1]);
        emit win->Menu("mnuWindow")->aboutToShow();
        QStringList listed;
        for (QAction *a : win->Menu("mnuWindow")->actions())
            if (a->objectName().startsWith("mnuWindowList("))
                listed.append(a->text() + (a->isChecked() ? "*" : ""));
        // Each list entry is numbered with a mnemonic prefix and follows the order the windows
        // were added; the star marks the checked entry, which is the active window.
        QCOMPARE(listed, QStringList({"&1 Timer 1", "&2 Timer 2*", "&3 Timer 3"}));

        win->TriggerItem("mnuWindowMinimizeAll");
        for (QMdiSubWindow *s : subs)
            QVERIFY(s->isMinimized());
        // Minimize All works on the child windows only, not the main window.
        QVERIFY(!win->isMinimized());
        win->TriggerItem("mnuWindowArrangeIcons");
        VERIFY_MEASURABLE(win.w.get());
        for (QMdiSubWindow *s : subs)
            QCOMPARE(s->geometry().bottom(), view.bottom());
        QVERIFY(subs[0]->geometry().left() < subs[1]->geometry().left());
        win->TriggerItem("mnuWindowRestoreAll");
        for (QMdiSubWindow *s : subs)
            QVERIFY(!s->isMinimized());
    }

    // Chosen from the Window menu's list, a minimised window is restored and
    // made active; the others stay as they were.
    void windowListRestoresAMinimisedWindow()
    {
        Window win;
        QVERIFY(win.Start());
        QList<QMdiSubWindow *> subs;
        for (const char *caption : {"Timer 1", "Timer 2"})
            subs.append(AddChild(win.w.get(), new QWidget, caption));
        win->TriggerItem("mnuWindowMinimizeAll");
        emit win->Menu("mnuWindow")->aboutToShow();
        // The list items exist only once aboutToShow has rebuilt them, which is why the signal is
        // emitted first.
        QAction *second = win->Menu("mnuWindow")->findChild<QAction *>("mnuWindowList(2)");
        QVERIFY(second);
        second->trigger();
        QVERIFY(!subs[1]->isMinimized());
        QVERIFY(subs[1]->isVisible());
        QCOMPARE(win->MdiArea()->activeSubWindow(), subs[1]);
        // Only the chosen window is restored; the other stays minimised.
        QVERIFY(subs[0]->isMinimized());
    }

    // Close All walks every window; one that refuses stays, the others close.
    void closeAll()
    {
        Window win;
        QVERIFY(win.Start());
        // A QPointer becomes null when its widget is deleted, which is how the test sees which
        // forms closed.
        QPointer<QWidget> a = new QWidget;
        QPointer<QWidget> stubborn = new StubbornForm;
        QPointer<QWidget> b = new QWidget;
        AddChild(win.w.get(), a, "A");
        AddChild(win.w.get(), stubborn, "Stubborn");
        AddChild(win.w.get(), b, "B");
        win->TriggerItem("mnuWindowCloseAll");
        // QTRY_VERIFY is used because WA_DeleteOnClose deletes the forms later, through deferred
        // deletion.
        QTRY_VERIFY(!a && !b);
        QVERIFY(stubborn);
        QVERIFY(stubborn->isVisible());
        QVERIFY(win->isVisible());
        // Two registered forms remain, the refusing form among them.
        QCOMPARE(MDIFormFunctions::FormCount(), 2);
        // The refusing form will not close, so its sub-window, the parent, is deleted to remove
        // both.
        delete stubborn->parentWidget();
    }

    void clearFirmware_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("result");
        QTest::newRow("No") << int(MessageStyle::No) << "Aborted";
        QTest::newRow("Yes") << int(MessageStyle::Yes) << "Clearing Arvex QX Firmware";
    }
    void clearFirmware()
    {
        QFETCH(int, answer);
        QFETCH(QString, result);
        Window win;
        QVERIFY(win.Start("/FIRMWARE"));
        // The preset answer is what the confirmation question returns, so the row chooses between
        // the abort path and the clear path.
        Messages().Answer(answer);
        win->mnuClearFirmware_Click();
        // The question comes first and the outcome message second; the outcome text depends on the
        // answer.
        QCOMPARE(MessageTexts(),
                 QStringList({"This menu selection will clear the Arvex QX of all programming and settings.\r\n"
                              "Be VERY sure you want to do this. This command cannot be undone!\r\n\r\nARE YOU SURE?",
                              result}));
        QCOMPARE(Messages().Messages().at(0).style, 36);
        QCOMPARE(Messages().Messages().at(0).caption, QStringLiteral("Clearing Arvex QX Firmware"));
        QCOMPARE(Messages().Last().style, 0);
    }

    void exitClosesTheProgram()
    {
        Window win;
        QVERIFY(win.Start());
        QSignalSpy unloaded(win.w.get(), &MDIFormMain::Unloaded);
        win->TriggerItem("mnuFileExit");
        // The spy is attached before the trigger, and exactly one Unloaded emission is expected.
        QCOMPARE(unloaded.count(), 1);
        QVERIFY(win->IsUnloaded());
        QVERIFY(!win->isVisible());
    }
};

ARVEX_TEST_MAIN(TestMainMenus)
#include "tst_MainMenus.moc"
