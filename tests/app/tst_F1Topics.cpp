// F1 in each window of the program opens the page about that window. Each
// window is opened the way a user reaches it (a normal start-up, then its
// menu item, or the button of the window that leads to it); F1 is pressed on
// the control that has the focus there, and in a child window also after a
// click on its title bar (which may leave the focus on the frame), and
// exactly that window's own page is asked for, and shipped. The prompts the online machine and the firmware
// loader open are made as they make them.

#include "BlockControls.h"
#include "BlockWindow.h"
#include "BlockWindows.h"
#include "ClassMyHtmlHelp.h"
#include "FormCheckOutMain.h"
#include "FormCommError.h"
#include "FormMakeParamsPerm.h"
#include "Measurable.h"
#include "FormNetwork.h"
#include "FirmwareLoader.h"
#include "FirmwareProgress.h"
#include "FirmwareUpdate.h"
#include "FormProgress.h"
#include "FormProgressBar.h"
#include "FormReadWritePrompt.h"
#include "FormSelectCommMode.h"
#include "FormVersionConflict.h"
#include "FormWatch.h"
#include "MainWindowFixture.h"
#include "ShippedHelp.h"
#include "ShownWindows.h"
#include "TestMain.h"
#include "VirtualInputWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QTimer>
#include <functional>
#include <memory>

using namespace MainFixture;

namespace {

// Makes the top-level window the active one and waits until it is: F1 is a
// shortcut of the active window. A window's handle counts as active while
// the window it stands over is, before it takes the keyboard itself, so the
// application's own active window is waited for, however slow the machine.
bool Activate(QWidget *window)
{
    window->activateWindow();
    return QTest::qWaitFor([window] { return QApplication::activeWindow() == window->window(); }, 30000);
}

// Puts the keyboard focus into the window, as a user's click would, and
// presses F1 on the control that has it. The pages asked for, each once.
QStringList PressF1(MDIFormMain *main, QWidget *window)
{
    Help().pages.clear();
    if (auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget())) {
        if (!Activate(main))
            return {QStringLiteral("the main window did not become active")};
        main->MdiArea()->setActiveSubWindow(sub);
    } else if (!Activate(window)) {
        return {QStringLiteral("the window did not become active")};
    }
    QWidget *target = QApplication::focusWidget();
    if (!target || !(target == window || window->isAncestorOf(target))) {
        target = window;
        for (QWidget *child : window->findChildren<QWidget *>())
            if (child->isVisible() && child->isEnabled() && child->focusPolicy() != Qt::NoFocus) {
                target = child;
                break;
            }
        target->setFocus();
    }
    QTest::keyClick(target, Qt::Key_F1);
    // A window that asks on press and on release asks for one page.
    const QSet<QString> asked(Help().pages.begin(), Help().pages.end());
    QStringList pages(asked.begin(), asked.end());
    pages.sort();
    return pages;
}

// F1 after a click on the title bar of a child window whose focus was on the
// window itself (as opening it leaves it): the click leaves the focus on the
// frame, unless a control of the window takes it. Nothing for a window that
// is no child window.
QStringList PressF1AfterTitleBarClick(MDIFormMain *main, QWidget *window)
{
    auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget());
    if (!sub)
        return {};
    Help().pages.clear();
    if (!Activate(main))
        return {QStringLiteral("the main window did not become active")};
    main->MdiArea()->setActiveSubWindow(sub);
    window->setFocus();
    // The click goes to where the title bar lies.
    if (const QString unsettled = Measurable::Wait(window); !unsettled.isEmpty())
        return {unsettled};
    QTest::mouseClick(sub, Qt::LeftButton, {}, QPoint(sub->width() / 2, sub->contentsRect().top() / 2));
    QWidget *focus = QApplication::focusWidget();
    if (focus != sub && !sub->isAncestorOf(focus))
        return {QStringLiteral("the focus left the window")};
    QTest::keyClick(focus, Qt::Key_F1);
    const QSet<QString> asked(Help().pages.begin(), Help().pages.end());
    QStringList pages(asked.begin(), asked.end());
    pages.sort();
    return pages;
}

// Presses F1 in every modal window that comes up while it lives, then closes
// the window as Cancel does.
class ModalF1
{
public:
    explicit ModalF1(MDIFormMain *main) : m_main(main)
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Poll(); });
        m_timer.start(20);
    }
    QStringList titles;
    QStringList pages;

private:
    void Poll()
    {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal || modal == m_last)
            return;
        m_last = modal;
        m_timer.stop();
        titles.append(ShownWindows::Title(modal));
        pages += PressF1(m_main, modal);
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
        else
            modal->close();
        m_timer.start(20);
    }

    MDIFormMain *m_main;
    QTimer m_timer;
    QPointer<QWidget> m_last;
};

QString Page(const QString &topic) { return ClassMyHtmlHelp::TopicFile(topic); }

} // namespace

class TestF1Topics : public QObject
{
    Q_OBJECT

    std::unique_ptr<Window> win;

    MDIFormMain *Main() const { return win->w.get(); }

    // The window a step opened: the newest one not shown before, else the
    // area's active child window (an open one brought to the front).
    QWidget *Opened(const QList<QWidget *> &before)
    {
        QWidget *opened = nullptr;
        (void)QTest::qWaitFor(
            [&] {
                for (QWidget *w : ShownWindows::Of(Main()))
                    if (!before.contains(w))
                        opened = w;
                return opened != nullptr;
            },
            5000);
        if (!opened && Main()->MdiArea()->activeSubWindow())
            opened = Main()->MdiArea()->activeSubWindow()->widget();
        return opened;
    }

    // The window a step leads to from `window`: a button, a command.
    void Follow(const QString &step, QWidget *window)
    {
        if (step == QLatin1String("findDevices")) {
            qobject_cast<FormNetwork *>(window)->CommandFindDevices_Click();
        } else if (step == QLatin1String("watchAdd")) {
            qobject_cast<FormWatch *>(window)->PopupCommand(0x6001);
        } else if (step == QLatin1String("configure")) {
            qobject_cast<VirtualInputWindow *>(window)->CommandConfigure()->click();
        } else if (step == QLatin1String("editor")) {
            QTest::mouseClick(qobject_cast<BlockWindow *>(window)->Text1(1), Qt::LeftButton);
        } else if (step.startsWith(QLatin1String("checkout"))) {
            qobject_cast<FormCheckOutMain *>(window)->CommandCheckout_Click(step.right(1).toInt());
        } else {
            QFAIL(qPrintable(step));
        }
    }

    // A window made as its owner makes it: F1 in it.
    void CheckMade(QWidget *w, const QString &topic)
    {
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCOMPARE(PressF1(Main(), w), QStringList{Page(topic)});
        QVERIFY2(QFileInfo(Page(topic)).isFile(), qPrintable(topic));
        w->close();
    }

private slots:
    void initTestCase()
    {
        InstallOnce();
        QVERIFY(InstallShippedHelp());
        Reset();
        win = std::make_unique<Window>();
        QVERIFY(win->Start(QStringLiteral("/DEBUG /FIRMWARE /CHECKOUT")));
        Main()->showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(Main()));
    }
    void cleanupTestCase() { win.reset(); }

    void init() { Messages().Clear(); }
    void cleanup()
    {
        AnsweringMessages no([](const QString &text) {
            return text.contains(QLatin1String("has been modified")) ? MessageStyle::No : MessageStyle::Ok;
        });
        Main()->MenuItem(QStringLiteral("mnuWindowCloseAll"))->trigger();
        for (QWidget *w : ShownWindows::Of(Main()))
            w->close();
        QStringList left;
        for (QWidget *w : ShownWindows::Of(Main()))
            left.append(ShownWindows::Title(w));
        QVERIFY2(left.isEmpty(), qPrintable(left.join(QStringLiteral(", "))));
    }

    void f1OpensTheWindowsPage_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("step");
        QTest::addColumn<QString>("topic");
        const auto row = [](const char *name, const char *item, const char *step, const char *topic) {
            QTest::newRow(name) << QString::fromLatin1(item) << QString::fromLatin1(step) << QString::fromLatin1(topic);
        };
        // File, Options and Function Blocks that are no block windows.
        row("Notes", "mnuFileNotes", "", "html\\Notes.htm");
        row("PC Communications", "mnuSoftware", "", "html\\PC Communications.htm");
        row("Arvex QX Communications", "mnuCommunications", "", "html\\Arvex QX Communications.htm");
        row("Arvex QX Device", "mnuDevice", "", "html\\Arvex QX Communications.htm");
        row("Color Settings", "mnuOptionsColorSettings", "", "html\\Color Settings.htm");
        row("Processing Order", "mnuProcessOrder", "", "html\\Processing Order.htm");
        row("parameter editor", "mnuPIDLoop(1)", "editor", "html\\Enter New Value.htm");
        // Tools.
        row("View Parameters", "mnuListParameters(0)", "", "html\\List All Parameters.htm");
        row("changed parameters", "mnuListParameters(1)", "", "html\\List All Parameters.htm");
        for (int n = 1; n <= 6; ++n)
            QTest::newRow(qPrintable(QStringLiteral("Calibrate Input %1").arg(n)))
                << QStringLiteral("mnuToolsCalInput(%1)").arg(n) << QString()
                << QStringLiteral("html\\Calibrate Inputs.htm");
        row("Watch", "mnuToolsWatchNew", "", "html\\Watch Windows.htm");
        row("Watch: add", "mnuToolsWatchNew", "watchAdd", "html\\Watch Windows.htm");
        row("Graph", "mnuGraph", "", "html\\Graph.htm");
        row("Network", "mnuNetwork", "", "html\\Network.htm");
        row("Find Network Devices", "mnuNetwork", "findDevices", "html\\Find Network Devices.htm");
        row("I/O Simulator", "mnuToolsIOSimulator", "", "html\\IO Simulator.htm");
        row("Virtual Digital Input", "mnuToolsVirtualDigitalInput", "", "html\\Virtual Digital Input.htm");
        row("Virtual Signal Input", "mnuToolsVirtualSignalInput", "", "html\\Virtual Signal Input.htm");
        row("Virtual Input Setup", "mnuToolsVirtualSignalInput", "configure", "html\\Virtual Input Setup.htm");
        row("Firmware Update", "mnuLoadNewFirmware", "", "html\\Firmware Update.htm");
        // QX Builder & Calibrators.
        row("QX Builder", "mnuFormWizard", "", "html\\Build Application.htm");
        row("Input/Output Listing", "mnuShowIOList", "", "html\\Input Output Listing.htm");
        row("Calibrate Brake Letoff", "mnuCalBLO", "", "html\\Calibrate Brake Letoff.htm");
        row("Calibrate CTCW", "mnuCTCWCalib", "", "html\\Calibrate CTCW.htm");
        row("Calibrate Turret Winder", "mnuTurretWindCalib", "", "html\\Calibrate Turret Winder.htm");
        // Debug, Checkout and its test windows, Help.
        row("Debug", "mnuDebugDebug", "", "html\\Debug.htm");
        row("Checkout", "mnuCheckoutCheckout", "", "html\\Factory Checkout.htm");
        for (int test = 0; test < 3; ++test)
            QTest::newRow(qPrintable(QStringLiteral("Checkout test %1").arg(test)))
                << QStringLiteral("mnuCheckoutCheckout") << QStringLiteral("checkout%1").arg(test)
                << QStringLiteral("html\\Factory Checkout.htm");
        row("Getting Started", "mnuGettingStartedTips", "", "html\\Getting Started.htm");
        row("About", "mnuHelpAbout", "", "html\\About.htm");
    }
    void f1OpensTheWindowsPage()
    {
        QFETCH(QString, item);
        QFETCH(QString, step);
        QFETCH(QString, topic);
        // The assistants' offer to go online: no, and the note that follows.
        if (item.startsWith(QLatin1String("mnuCal")) || item.endsWith(QLatin1String("Calib"))) {
            Messages().Answer(MessageStyle::No);
            Messages().Answer(MessageStyle::Ok);
        }
        ModalF1 modal(Main());
        QList<QWidget *> before = ShownWindows::Of(Main());
        QAction *action = Main()->MenuItem(item);
        QVERIFY2(action && action->isVisible() && action->isEnabled(), qPrintable(item));
        action->trigger();
        QStringList pages = modal.pages;
        QPointer<QWidget> pressed;
        if (step.isEmpty() && modal.titles.isEmpty()) {
            QWidget *window = Opened(before);
            QVERIFY2(window, "no window opened");
            pressed = window;
            pages = PressF1(Main(), window);
        } else if (!step.isEmpty()) {
            QVERIFY2(modal.titles.isEmpty(), qPrintable(modal.titles.join(QStringLiteral(", "))));
            QWidget *window = Opened(before);
            QVERIFY2(window, "no window opened");
            before = ShownWindows::Of(Main());
            Follow(step, window);
            // A modal window the step opens is answered by `modal`; wait for
            // that, or for a window of another kind, however slow the machine.
            (void)QTest::qWaitFor(
                [&] {
                    if (!modal.titles.isEmpty())
                        return true;
                    for (QWidget *w : ShownWindows::Of(Main()))
                        if (!before.contains(w) && !QApplication::activeModalWidget())
                            return true;
                    return false;
                },
                10000);
            if (!modal.titles.isEmpty()) {
                pages = modal.pages;
            } else {
                QWidget *next = Opened(before);
                QVERIFY2(next && next != window, "the step opened no window");
                pressed = next;
                pages = PressF1(Main(), next);
            }
        }
        QCOMPARE(pages, QStringList{Page(topic)});
        QVERIFY2(QFileInfo(Page(topic)).isFile(), qPrintable(topic));
        // A child window answers as well after a click on its title bar.
        if (pressed && qobject_cast<QMdiSubWindow *>(pressed->parentWidget()))
            QCOMPARE(PressF1AfterTitleBarClick(Main(), pressed), QStringList{Page(topic)});
    }

    // Every block window, from the windows' registry: its design's page.
    void f1InEveryBlockWindow()
    {
        QStringList wrong;
        for (const BlockWindows::Row &row : BlockWindows::Rows()) {
            if (!row.menu.item)
                continue;
            if (BlockWindows::InstanceCount(row) < 1)
                continue;
            const QString item = row.MenuItem(1);
            const QList<QWidget *> before = ShownWindows::Of(Main());
            Main()->MenuItem(item)->trigger();
            auto *block = qobject_cast<BlockWindow *>(Opened(before));
            if (!block) {
                wrong.append(item + QStringLiteral(": no block window"));
                continue;
            }
            const QString topic = block->Design().helpTopic;
            const QStringList pages = PressF1(Main(), block);
            if (topic.isEmpty() || pages != QStringList{Page(topic)} || !QFileInfo(Page(topic)).isFile())
                wrong.append(item + QStringLiteral(": ") + pages.join(QStringLiteral(", ")));
            if (const QStringList clicked = PressF1AfterTitleBarClick(Main(), block);
                clicked != QStringList{Page(topic)})
                wrong.append(item + QStringLiteral(" (after a click on its title bar): ")
                             + clicked.join(QStringLiteral(", ")));
            Main()->MenuItem(QStringLiteral("mnuWindowCloseAll"))->trigger();
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
    }

    // The prompts of going online and offline, the communication error and
    // the firmware loader's progress, made as their owners make them.
    void f1InThePrompts()
    {
        FormSelectCommMode mode(Main());
        CheckMade(&mode, QStringLiteral("Select Comm Mode.htm"));
        FormReadWritePrompt readWrite(Main());
        CheckMade(&readWrite, QStringLiteral("html\\Read or Write Parameters.htm"));
        FormVersionConflict notice(Main());
        CheckMade(&notice, QStringLiteral("html\\Update Version Notice.htm"));
        FormMakeParamsPerm permanent(Main());
        CheckMade(&permanent, QStringLiteral("html\\Make Parameters Permanent.htm"));
        FormProgressBar progress(Main());
        progress.setWindowTitle(QStringLiteral("Writing Parameters to Arvex QX 1"));
        CheckMade(&progress, QStringLiteral("html\\Read or Write Parameters.htm"));
        FormProgress firmware(Main());
        CheckMade(&firmware, QStringLiteral("html\\Firmware Update.htm"));
        // The loader's own, as a command opens it over the main window: it
        // takes the keyboard, and F1 there is its own at once.
        Main()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Main()));
        FirmwareLoader &loader = Main()->findChild<FirmwareUpdate *>()->Loader();
        emit loader.ProgressShown(QStringLiteral("Reading EEPROM into buffer"), true);
        FormProgress *shown = FirmwareProgress::Of(loader).Window();
        QVERIFY(shown && shown->isVisible());
        Help().pages.clear();
        QVERIFY(QTest::qWaitForWindowActive(shown));
        QTRY_VERIFY(QApplication::focusWidget() && shown->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        QCOMPARE(Help().pages, QStringList{Page(QStringLiteral("html\\Firmware Update.htm"))});
        emit loader.ProgressClosed();
        QVERIFY(!FirmwareProgress::Of(loader).Window());
        FormCommError::ShowReport(Main(), QStringLiteral("Communication error with Arvex QX 1 at address 1."));
        QTRY_VERIFY(FormCommError::Loaded() && FormCommError::Loaded()->isVisible());
        CheckMade(FormCommError::Loaded(), QStringLiteral("Communications Error.htm"));
    }
};

ARVEX_TEST_MAIN_ON_SCREEN(TestF1Topics, 1280, 800)
#include "tst_F1Topics.moc"
