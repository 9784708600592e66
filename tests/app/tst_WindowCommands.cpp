// The Window menu's commands over every kind of child window (the I/O
// simulator and the virtual inputs too), Cascade from windows side by side,
// and where new windows open: child windows wholly inside the main window's
// area, the watch dialog by its watch window.

#include "BlockControls.h"
#include "BlockMenuFixture.h"
#include "FormIOSimulator.h"
#include "FormViewParameters.h"
#include "FormWatch.h"
#include "FormWatchAdd.h"
#include "MDIFormFunctions.h"
#include "TestMain.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>

using namespace MainFixture;

namespace {

QList<QMdiSubWindow *> Shown(QMdiArea *area)
{
    QList<QMdiSubWindow *> out;
    for (QMdiSubWindow *sub : area->subWindowList(QMdiArea::CreationOrder))
        if (sub->isVisible())
            out.append(sub);
    return out;
}

// The height of a child window's caption row.
int CaptionRow(const QMdiSubWindow *sub) { return sub->widget()->geometry().top(); }

} // namespace

class TestWindowCommands : public QObject
{
    Q_OBJECT

    std::unique_ptr<Window> win;
    MDIFormMain *Main() const { return win->w.get(); }
    QMdiArea *Area() const { return Main()->MdiArea(); }

    void Start(const QSize &size = QSize(1280, 760))
    {
        win = std::make_unique<Window>();
        QVERIFY(win->Start());
        Main()->setGeometry(QRect(QPoint(0, 0), size));
        Main()->show();
        QVERIFY(QTest::qWaitForWindowExposed(Main()));
    }

    // The tools and a block window, each opened from its menu item.
    void OpenToolsAndABlock()
    {
        for (const char *item : {"mnuToolsIOSimulator", "mnuToolsVirtualDigitalInput", "mnuToolsVirtualSignalInput",
                                 "mnuPIDLoop(1)", "mnuToolsWatchNew"})
            Main()->MenuItem(QLatin1String(item))->trigger();
        QCOMPARE(Shown(Area()).size(), 5);
    }

private slots:
    void initTestCase() { InstallOnce(); }
    void init() { Reset(); }
    void cleanup() { win.reset(); }

    // Minimize All, Restore All and Close All act on every child window,
    // whoever made it, and the simulator and virtual inputs are listed
    // among the loaded windows.
    void allCommandsReachEveryChild()
    {
        Start();
        OpenToolsAndABlock();
        QVERIFY(MDIFormFunctions::Forms().contains(FormIOSimulator::Loaded()));

        Main()->MenuItem(QStringLiteral("mnuWindowMinimizeAll"))->trigger();
        for (QMdiSubWindow *sub : Shown(Area()))
            QVERIFY2(sub->isMinimized(), qPrintable(sub->windowTitle()));
        Main()->MenuItem(QStringLiteral("mnuWindowRestoreAll"))->trigger();
        for (QMdiSubWindow *sub : Shown(Area()))
            QVERIFY2(!sub->isMinimized() && !sub->isMaximized(), qPrintable(sub->windowTitle()));

        Main()->MenuItem(QStringLiteral("mnuWindowCloseAll"))->trigger();
        QTRY_VERIFY(Shown(Area()).isEmpty());
        QTRY_VERIFY(!FormIOSimulator::Loaded());
        QCOMPARE(MDIFormFunctions::FormAt(0), Main());
        QVERIFY(Main()->isVisible());
    }

    // Two windows side by side: the first Cascade arranges them, every
    // caption stays readable, and a second Cascade keeps the arrangement.
    void cascadeFromSideBySide()
    {
        Start();
        Main()->MenuItem(QStringLiteral("mnuPIDLoop(1)"))->trigger();
        Main()->MenuItem(QStringLiteral("mnuPIDLoop(2)"))->trigger();
        Main()->MenuItem(QStringLiteral("mnuWindowTileVertical"))->trigger();
        const QList<QMdiSubWindow *> windows = Shown(Area());
        QCOMPARE(windows.size(), 2);
        QCOMPARE(windows[0]->y(), windows[1]->y());
        QMdiSubWindow *active = Area()->activeSubWindow();
        const QList<QSize> sizes{windows[0]->size(), windows[1]->size()};

        Main()->MenuItem(QStringLiteral("mnuWindowCascade"))->trigger();
        QList<QMdiSubWindow *> back;
        for (QMdiSubWindow *sub : Area()->subWindowList(QMdiArea::StackingOrder))
            if (sub->isVisible())
                back.append(sub);
        QCOMPARE(back.size(), 2);
        QCOMPARE(back[1], active); // in front
        QCOMPARE(back[0]->pos(), QPoint(0, 0));
        QCOMPARE(back[1]->pos(), QPoint(CaptionRow(back[0]), CaptionRow(back[0])));
        // The front window leaves the caption row of the one behind uncovered.
        QVERIFY(back[1]->y() >= back[0]->y() + CaptionRow(back[0]));
        QCOMPARE((QList<QSize>{windows[0]->size(), windows[1]->size()}), sizes);
        QCOMPARE(Area()->activeSubWindow(), active);

        Main()->MenuItem(QStringLiteral("mnuWindowCascade"))->trigger();
        QCOMPARE(back[0]->pos(), QPoint(0, 0));
        QCOMPARE(back[1]->pos(), QPoint(CaptionRow(back[0]), CaptionRow(back[0])));
    }

    // However full the area, a new child window opens wholly inside it,
    // buttons and all; one that cannot fit keeps its caption at the top left.
    void newWindowsOpenInsideTheArea()
    {
        Start();
        const auto allInside = [this] {
            const QRect area = Area()->viewport()->rect();
            for (QMdiSubWindow *sub : Shown(Area()))
                QVERIFY2(area.contains(sub->geometry()), qPrintable(sub->windowTitle()));
        };
        for (const char *item : {"mnuPIDLoop(1)", "mnuAux", "mnuPIDQXBlockSum(1)", "mnuQXAccelDecel(1)"})
            Main()->MenuItem(QLatin1String(item))->trigger();
        allInside();
        if (!qEnvironmentVariableIsEmpty("ARVEXQX_SCREENSHOTS")) {
            BlockWindow *last = Active(Main());
            QTRY_VERIFY(!last->Text1(0)->text().isEmpty()); // the first refresh
            QVERIFY(SaveScreenshot(Main(), QStringLiteral("block-windows")));
        }
        for (const char *item : {"mnuBlockAnalogInputsAll", "mnuDebugShowall", "mnuToolsIOSimulator",
                                 "mnuListParameters(0)", "mnuGraph", "mnuToolsWatchNew", "mnuProcessOrder"})
            Main()->MenuItem(QLatin1String(item))->trigger();
        QTRY_VERIFY(FormViewParameters::Loaded() && Area()->subWindowList().size() >= 18);
        allInside();
    }

    void largerThanTheArea()
    {
        Start(QSize(640, 420));
        Main()->MenuItem(QStringLiteral("mnuInternalLinks"))->trigger();
        Main()->MenuItem(QStringLiteral("mnuListParameters(0)"))->trigger();
        Main()->MenuItem(QStringLiteral("mnuPIDLoop(1)"))->trigger();
        const QRect area = Area()->viewport()->rect();
        for (QMdiSubWindow *sub : Shown(Area())) {
            // What may shrink does, down to what it must show; the rest scrolls.
            QVERIFY2(sub->x() >= 0 && sub->y() >= 0, qPrintable(sub->windowTitle()));
            if (sub->height() > area.height())
                QCOMPARE(sub->y(), 0);
            QVERIFY(sub->width() >= sub->minimumSizeHint().width());
        }
        QMdiSubWindow *list = qobject_cast<QMdiSubWindow *>(FormViewParameters::Loaded()->parentWidget());
        QVERIFY(list->height() <= area.height());
        if (!qEnvironmentVariableIsEmpty("ARVEXQX_SCREENSHOTS")) {
            QTRY_VERIFY(!Active(Main())->Text1(0)->text().isEmpty()); // the first refresh
            QVERIFY(SaveScreenshot(Main(), QStringLiteral("child-window-scrolls")));
        }
    }

    // The watch dialog opens by its watch window, on the screen.
    void watchDialogByItsWindow()
    {
        Start();
        Main()->MenuItem(QStringLiteral("mnuToolsWatchNew"))->trigger();
        auto *watch = qobject_cast<FormWatch *>(Area()->activeSubWindow()->widget());
        QVERIFY(watch);
        Area()->activeSubWindow()->move(300, 120);
        watch->PopupCommand(0x6001);
        FormWatchAdd *dialog = watch->findChild<FormWatchAdd *>();
        QVERIFY(dialog && dialog->isVisible());
        const QRect frame(watch->parentWidget()->mapToGlobal(QPoint(0, 0)), watch->parentWidget()->size());
        const QRect placed = dialog->frameGeometry();
        QVERIFY(Main()->screen()->availableGeometry().contains(placed));
        QCOMPARE(placed.left(), frame.left());
        QVERIFY2(qAbs(placed.top() - frame.bottom()) <= 2 || qAbs(placed.bottom() - frame.top()) <= 2,
                 qPrintable(QStringLiteral("%1,%2 by %3,%4")
                                .arg(placed.left())
                                .arg(placed.top())
                                .arg(frame.left())
                                .arg(frame.bottom())));
        dialog->close();
    }
};

ARVEX_TEST_MAIN_ON_SCREEN(TestWindowCommands, 1280, 800)
#include "tst_WindowCommands.moc"
