// Keys and clicks as the window system delivers them, on a virtual X display
// with a window manager, in windows opened from a normal start-up: F1 after
// a click on a child window's title bar (the I/O simulator after a click
// into Analog Input 1, the checkout window after Escape) asks for that
// window's page; the firmware progress window opens as the active window,
// so that F1 there is its own; the Menu key in a new, empty watch window
// opens its pop-up. Clicks go where no other window covers the target, so
// that they hold wherever the window manager's timing placed the windows.

#include "BlockControls.h"
#include "BlockWindow.h"
#include "ClassMyHtmlHelp.h"
#include "FirmwareLoader.h"
#include "FirmwareProgress.h"
#include "FirmwareUpdate.h"
#include "FormCheckOutMain.h"
#include "FormIOSimulator.h"
#include "FormProgress.h"
#include "FormWatch.h"
#include "Measurable.h"
#include "MainWindowFixture.h"
#include "ShippedHelp.h"
#include "TestMain.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTreeWidget>
#include <QWindow>

using namespace MainFixture;

namespace {

QString Page(const QString &topic) { return ClassMyHtmlHelp::TopicFile(topic); }

// A key as the window system delivers it: to the active window's focus.
void Key(Qt::Key key)
{
    QWidget *active = QApplication::activeWindow();
    QVERIFY(active);
    QTest::keyClick(active->windowHandle(), key);
}

// A click as the window system delivers it.
void Click(QWidget *w, const QPoint &at)
{
    QTest::mouseClick(w->window()->windowHandle(), Qt::LeftButton, {}, w->mapTo(w->window(), at));
}

// A click on the title bar of a child window, where no other window covers it.
void ClickTitleBar(QMdiSubWindow *sub)
{
    constexpr int Steps = 8;
    const int y = sub->contentsRect().top() / 2;
    for (int x = 1; x < Steps; ++x) {
        const QPoint at(sub->width() * x / Steps, y);
        if (sub->window()->childAt(sub->mapTo(sub->window(), at)) == sub) {
            Click(sub, at);
            return;
        }
    }
    QFAIL("the title bar is covered");
}

// A point of the window that no other window covers (none: an invalid point),
// so that a click there reaches it wherever the others stand.
QPoint UncoveredPoint(QWidget *w)
{
    constexpr int Steps = 8;
    for (int y = Steps - 1; y >= 1; --y)
        for (int x = Steps - 1; x >= 1; --x) {
            const QPoint at(w->width() * x / Steps, w->height() * y / Steps);
            const QWidget *hit = w->window()->childAt(w->mapTo(w->window(), at));
            if (hit && (hit == w || w->isAncestorOf(hit)))
                return at;
        }
    return {};
}

} // namespace

class TestWindowKeysOnDisplay : public QObject
{
    Q_OBJECT

    std::unique_ptr<Window> win;
    MDIFormMain *Main() const { return win->w.get(); }

    void Start(const QString &args = QString())
    {
        win = std::make_unique<Window>();
        QVERIFY(win->Start(args));
        Main()->showMaximized();
        QVERIFY(QTest::qWaitForWindowActive(Main(), Measurable::WaitMs));
        // The window manager maximises it in its own time; where the windows lie decides where clicks go.
        QTRY_VERIFY_WITH_TIMEOUT(Main()->isMaximized(), Measurable::WaitMs);
    }

    QMdiSubWindow *Frame(QWidget *form) const { return qobject_cast<QMdiSubWindow *>(form->parentWidget()); }

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs a display with a window manager (xcb)");
        InstallOnce();
        QVERIFY(InstallShippedHelp());
    }
    void init()
    {
        Reset();
        Help().pages.clear();
    }
    void cleanup() { win.reset(); }

    void f1AfterAClickOnATitleBar()
    {
        Start();
        Main()->MenuItem(QStringLiteral("mnuBlockAnalogInput(1)"))->trigger();
        auto *input = qobject_cast<BlockWindow *>(Main()->MdiArea()->activeSubWindow()->widget());
        QVERIFY(input);
        Main()->MenuItem(QStringLiteral("mnuToolsIOSimulator"))->trigger();
        FormIOSimulator *simulator = FormIOSimulator::Loaded();
        QVERIFY(simulator);
        QTRY_VERIFY_WITH_TIMEOUT(Frame(simulator)->isVisible(), Measurable::WaitMs);
        // Where the windows lie decides where the clicks go.
        VERIFY_MEASURABLE(Main());

        const QPoint into = UncoveredPoint(input);
        QVERIFY(!into.isNull());
        Click(input, into);
        QTRY_COMPARE_WITH_TIMEOUT(Main()->MdiArea()->activeSubWindow(), Frame(input), 30000);
        VERIFY_MEASURABLE(Main());
        ClickTitleBar(Frame(simulator));
        QTRY_COMPARE_WITH_TIMEOUT(Main()->MdiArea()->activeSubWindow(), Frame(simulator), 30000);
        Key(Qt::Key_F1);
        QCOMPARE(Help().pages, QStringList{Page(QStringLiteral("html\\IO Simulator.htm"))});
    }

    void f1InTheCheckoutAfterEscape()
    {
        Start(QStringLiteral("/CHECKOUT"));
        QTRY_VERIFY_WITH_TIMEOUT(FormCheckOutMain::Loaded() && FormCheckOutMain::Loaded()->isVisible(),
                                 Measurable::WaitMs);
        QMdiSubWindow *checkout = Frame(FormCheckOutMain::Loaded());
        QTRY_COMPARE_WITH_TIMEOUT(Main()->MdiArea()->activeSubWindow(), checkout, Measurable::WaitMs);
        Key(Qt::Key_Escape);
        VERIFY_MEASURABLE(Main());
        ClickTitleBar(checkout);
        Key(Qt::Key_F1);
        QCOMPARE(Help().pages, QStringList{Page(QStringLiteral("html\\Factory Checkout.htm"))});
    }

    void progressWindowOpensActive()
    {
        Start(QStringLiteral("/FIRMWARE"));
        Main()->MenuItem(QStringLiteral("mnuLoadNewFirmware"))->trigger();
        FirmwareLoader &loader = Main()->findChild<FirmwareUpdate *>()->Loader();
        emit loader.ProgressShown(QStringLiteral("Reading EEPROM into buffer"), true);
        FormProgress *progress = FirmwareProgress::Of(loader).Window();
        QVERIFY(progress);
        QVERIFY(QTest::qWaitFor([&] { return QApplication::activeWindow() == progress; }, 10000));
        Key(Qt::Key_F1);
        QCOMPARE(Help().pages, QStringList{Page(QStringLiteral("html\\Firmware Update.htm"))});
        emit loader.ProgressClosed();
    }

    void menuKeyInAWatchWindow()
    {
        Start();
        Main()->MenuItem(QStringLiteral("mnuToolsWatchNew"))->trigger();
        auto *watch = qobject_cast<FormWatch *>(Main()->MdiArea()->activeSubWindow()->widget());
        QVERIFY(watch);
        QTRY_COMPARE(QApplication::focusWidget(), watch->findChild<QTreeWidget *>(QStringLiteral("ListView1")));
        Key(Qt::Key_Menu);
        QTRY_VERIFY(watch->PopupMenu() && watch->PopupMenu()->isVisible());
        watch->PopupMenu()->close();
    }
};

ARVEX_TEST_MAIN(TestWindowKeysOnDisplay)
#include "tst_WindowKeysOnDisplay.moc"
