// The Window menu's commands over every kind of child window (the I/O
// simulator and the virtual inputs too), Cascade from windows side by side,
// and where new windows open: child windows wholly inside the main window's
// area, the watch dialog by its watch window.

#include "BlockControls.h"
#include "BlockMenuFixture.h"
#include "FormCheckOutMain.h"
#include "FormIOSimulator.h"
#include "FormViewParameters.h"
#include "FormWatch.h"
#include "FormWatchAdd.h"
#include "MDIFormFunctions.h"
#include "Measurable.h"
#include "TestMain.h"

#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QMdiSubWindow>
#include <QScreen>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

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

// The Window menu's entries of the child windows ("&&" shows one "&").
QStringList WindowMenuEntries(MDIFormMain *main)
{
    QMenu *menu = main->Menu(QStringLiteral("mnuWindow"));
    emit menu->aboutToShow();
    QStringList out;
    for (QAction *a : menu->actions())
        if (a->objectName().startsWith(QLatin1String("mnuWindowList(")))
            out.append(a->text());
    return out;
}

// The child window a menu item opened (some show at their first tick).
QMdiSubWindow *OpenedBy(MDIFormMain *main, const QString &item)
{
    const QList<QMdiSubWindow *> before = Shown(main->MdiArea());
    main->MenuItem(item)->trigger();
    QMdiSubWindow *opened = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            for (QMdiSubWindow *sub : Shown(main->MdiArea()))
                if (!before.contains(sub))
                    opened = sub;
            return opened != nullptr;
        },
        20000);
    return opened;
}

// The height of a child window's caption row.
int CaptionRow(const QMdiSubWindow *sub) { return sub->contentsRect().top(); }

// The start of a window's caption row (its icon and the first words of its
// caption), where the user grabs or clicks it, is in view and uncovered.
QString CaptionStartHidden(QMdiArea *area, QMdiSubWindow *sub)
{
    constexpr int Start = 80;
    const QRect start(sub->pos(), QSize(qMin(sub->width(), Start), CaptionRow(sub)));
    if (!area->viewport()->rect().contains(start))
        return sub->windowTitle() + QStringLiteral(": caption out of view");
    const QList<QMdiSubWindow *> stack = area->subWindowList(QMdiArea::StackingOrder);
    for (qsizetype i = stack.indexOf(sub) + 1; i < stack.size(); ++i)
        if (stack[i]->isVisible() && stack[i]->geometry().intersects(start))
            return sub->windowTitle() + QStringLiteral(": caption under ") + stack[i]->windowTitle();
    return QString();
}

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
        QVERIFY(QTest::qWaitForWindowExposed(Main(), Measurable::WaitMs));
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
        VERIFY_MEASURABLE(Main());
        const QList<QMdiSubWindow *> windows = Shown(Area());
        QCOMPARE(windows.size(), 2);
        QCOMPARE(windows[0]->y(), windows[1]->y());
        QMdiSubWindow *active = Area()->activeSubWindow();
        const QList<QSize> sizes{windows[0]->size(), windows[1]->size()};

        Main()->MenuItem(QStringLiteral("mnuWindowCascade"))->trigger();
        VERIFY_MEASURABLE(Main());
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
        // Each keeps its size as far as the area holds it from where it now stands.
        for (int i = 0; i < 2; ++i) {
            QVERIFY2(Area()->viewport()->rect().contains(windows[i]->geometry()),
                     qPrintable(windows[i]->windowTitle()));
            QCOMPARE(windows[i]->width(), sizes[i].width());
            QVERIFY(windows[i]->height() <= sizes[i].height());
        }
        QCOMPARE(Area()->activeSubWindow(), active);

        Main()->MenuItem(QStringLiteral("mnuWindowCascade"))->trigger();
        VERIFY_MEASURABLE(Main());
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
        VERIFY_MEASURABLE(Main());
        allInside();
        if (!qEnvironmentVariableIsEmpty("ARVEXQX_SCREENSHOTS")) {
            BlockWindow *last = Active(Main());
            QTRY_VERIFY(!last->Text1(0)->text().isEmpty()); // the first refresh
            QVERIFY(SaveScreenshot(Main(), QStringLiteral("block-windows")));
        }
        for (const char *item : {"mnuBlockAnalogInputsAll", "mnuDebugShowall", "mnuToolsIOSimulator",
                                 "mnuListParameters(0)", "mnuGraph", "mnuToolsWatchNew", "mnuProcessOrder"})
            Main()->MenuItem(QLatin1String(item))->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(FormViewParameters::Loaded() && Area()->subWindowList().size() >= 18,
                                 Measurable::WaitMs);
        VERIFY_MEASURABLE(Main());
        allInside();
    }

    // In a small main window every window lies wholly in the area, which does
    // not scroll: a window larger than that scrolls inside its own frame,
    // below its title bar, which its window does not cover; its Close comes
    // into view when it takes the focus, and the wheel scrolls it there.
    void largerThanTheArea()
    {
        Start(QSize(640, 420));
        Main()->MenuItem(QStringLiteral("mnuInternalLinks"))->trigger();
        Main()->MenuItem(QStringLiteral("mnuListParameters(0)"))->trigger();
        Main()->MenuItem(QStringLiteral("mnuPIDLoop(1)"))->trigger();
        VERIFY_MEASURABLE(Main());
        const QRect area = Area()->viewport()->rect();
        int scrolling = 0;
        for (QMdiSubWindow *sub : Shown(Area())) {
            const QString name = sub->windowTitle();
            QVERIFY2(area.contains(sub->geometry()), qPrintable(name));
            QWidget *form = sub->widget();
            // The window keeps at least what it must show.
            const QSize least = form->minimumSize().expandedTo(form->minimumSizeHint());
            QVERIFY2(form->width() >= least.width() && form->height() >= least.height(), qPrintable(name));
            // Its title bar is the frame's, not the window's, however it is scrolled.
            const QPoint onCaption(sub->width() / 2, CaptionRow(sub) / 2);
            QCOMPARE(sub->childAt(onCaption), nullptr);
            if (sub->contentsRect().contains(form->geometry()))
                continue;
            ++scrolling;
            QScrollBar *down = sub->findChild<QScrollBar *>(QStringLiteral("FrameScrollDown"));
            QScrollBar *across = sub->findChild<QScrollBar *>(QStringLiteral("FrameScrollAcross"));
            QVERIFY2(down && across && (down->isVisible() || across->isVisible()), qPrintable(name));
            QPushButton *close = nullptr;
            for (QPushButton *b : form->findChildren<QPushButton *>())
                if (b->isVisible() && b->text() == QLatin1String("Close"))
                    close = b;
            QVERIFY2(close, qPrintable(name));
            Area()->setActiveSubWindow(sub);
            close->setFocus(Qt::TabFocusReason);
            QTRY_COMPARE_WITH_TIMEOUT(QApplication::focusWidget(), close, Measurable::WaitMs);
            VERIFY_MEASURABLE(form);
            const QRect button(close->mapTo(sub, QPoint(0, 0)), close->size());
            QVERIFY2(sub->contentsRect().contains(button) && !(down->isVisible() && down->geometry().intersects(button))
                         && !(across->isVisible() && across->geometry().intersects(button)),
                     qPrintable(name + QStringLiteral(": Close not in view")));
            QVERIFY(sub->childAt(button.center()) == close || close->isAncestorOf(sub->childAt(button.center())));
            if (!down->isVisible())
                continue;
            // Up again by the wheel: over the window, what it leaves reaches the frame.
            const QPointF at(sub->width() / 2, sub->height() / 2);
            QWheelEvent wheel(at, sub->mapToGlobal(at), QPoint(), QPoint(0, 120 * 20), Qt::NoButton, Qt::NoModifier,
                              Qt::NoScrollPhase, false);
            QApplication::sendEvent(sub, &wheel);
            QCOMPARE(down->value(), 0);
        }
        QVERIFY(scrolling >= 1);
        QVERIFY(!Area()->verticalScrollBar()->isVisible() && !Area()->horizontalScrollBar()->isVisible());
        if (!qEnvironmentVariableIsEmpty("ARVEXQX_SCREENSHOTS")) {
            QTRY_VERIFY(!Active(Main())->Text1(0)->text().isEmpty()); // the first refresh
            QVERIFY(SaveScreenshot(Main(), QStringLiteral("child-window-scrolls")));
        }
    }

    // Twelve windows tiled make a grid in the area's size (more rows than
    // columns when horizontal, the other way when vertical), each starting
    // in view with the start of its caption uncovered.
    void tileTwelve_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("horizontal");
        QTest::newRow("horizontal") << "mnuWindowTileHorizontal" << true;
        QTest::newRow("vertical") << "mnuWindowTileVertical" << false;
    }
    void tileTwelve()
    {
        QFETCH(QString, item);
        QFETCH(bool, horizontal);
        Start();
        for (const char *kind : {"mnuPIDOptTimer(%1)", "mnuPIDBlockThreshold(%1)", "mnuLogicGate(%1)"})
            for (int n = 1; n <= 4; ++n)
                Main()->MenuItem(QString::fromLatin1(kind).arg(n))->trigger();
        QCOMPARE(Shown(Area()).size(), 12);
        Main()->MenuItem(item)->trigger();
        VERIFY_MEASURABLE(Main());

        const QRect view = Area()->viewport()->rect();
        QSet<int> rows, columns;
        QStringList hidden;
        for (QMdiSubWindow *sub : Shown(Area())) {
            QVERIFY2(view.contains(sub->pos()), qPrintable(sub->windowTitle()));
            rows.insert(sub->y());
            columns.insert(sub->x());
            if (const QString h = CaptionStartHidden(Area(), sub); !h.isEmpty())
                hidden.append(h);
        }
        QVERIFY2(hidden.isEmpty(), qPrintable(hidden.join(QLatin1Char('\n'))));
        QVERIFY(rows.size() >= 2 && columns.size() >= 2);
        QVERIFY(horizontal ? rows.size() >= columns.size() : columns.size() >= rows.size());
        // The grid spans the area: its last windows start in its lower or right half.
        QVERIFY(*std::max_element(rows.begin(), rows.end()) >= view.height() / 2);
        QVERIFY(*std::max_element(columns.begin(), columns.end()) >= view.width() / 2);
        QVERIFY(SaveScreenshot(Main(),
                               horizontal ? QStringLiteral("tile-horizontal-12") : QStringLiteral("tile-vertical-12")));
    }

    // Digital Inputs > All in a 1024 x 768 main window: every window's
    // caption shows, and a second All keeps them so.
    void allShowsEveryCaption()
    {
        Start(QSize(1024, 768));
        for (int round = 0; round < 2; ++round) {
            Main()->MenuItem(QStringLiteral("mnuBlockDigitalInputsAll"))->trigger();
            QCOMPARE(Shown(Area()).size(), 5);
            VERIFY_MEASURABLE(Main());
            QStringList hidden;
            for (QMdiSubWindow *sub : Shown(Area())) {
                const QRect caption(sub->pos(), QSize(sub->width(), CaptionRow(sub)));
                if (!Area()->viewport()->rect().contains(caption))
                    hidden.append(sub->windowTitle() + QStringLiteral(": out of view"));
                const QList<QMdiSubWindow *> stack = Area()->subWindowList(QMdiArea::StackingOrder);
                for (qsizetype i = stack.indexOf(sub) + 1; i < stack.size(); ++i)
                    if (stack[i]->geometry().intersects(caption))
                        hidden.append(sub->windowTitle() + QStringLiteral(" under ") + stack[i]->windowTitle());
            }
            QVERIFY2(hidden.isEmpty(), qPrintable(hidden.join(QLatin1Char('\n'))));
            QCOMPARE(Area()->activeSubWindow()->windowTitle(), QStringLiteral("Digital Input 5"));
        }
        if (const auto *value = Active(Main())->Text1(0))
            QTRY_VERIFY(!value->text().isEmpty()); // the first refresh
        QVERIFY(SaveScreenshot(Main(), QStringLiteral("digital-inputs-all-1024x768")));
    }

    // A window's own Close (or Return in the listing) ends its child window
    // as the close box does: no empty frame stays in the area or the Window
    // menu, and opened again the window has one entry.
    void ownCloseEndsTheChildWindow_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("key"); // 0: the Close button
        QTest::newRow("I/O Simulator") << "mnuToolsIOSimulator" << 0;
        QTest::newRow("Processing Order") << "mnuProcessOrder" << 0;
        QTest::newRow("Input/Output Listing") << "mnuShowIOList" << 0;
        QTest::newRow("Input/Output Listing, Return") << "mnuShowIOList" << int(Qt::Key_Return);
        QTest::newRow("a block window") << "mnuPIDLoop(1)" << 0;
        QTest::newRow("View Parameters") << "mnuListParameters(0)" << 0;
        QTest::newRow("Calibrate Inputs") << "mnuToolsCalInput(1)" << 0;
        QTest::newRow("Arvex QX Communications") << "mnuCommunications" << 0;
    }
    void ownCloseEndsTheChildWindow()
    {
        QFETCH(QString, item);
        QFETCH(int, key);
        Start();
        for (int round = 1; round <= 2; ++round) {
            QPointer<QMdiSubWindow> sub = OpenedBy(Main(), item);
            QVERIFY2(sub, qPrintable(item));
            const QString title = sub->windowTitle();
            QCOMPARE(WindowMenuEntries(Main()), QStringList{QStringLiteral("&1 ") + title});
            if (key) {
                QTest::keyClick(sub->widget(), Qt::Key(key));
            } else {
                QPushButton *close = nullptr;
                for (QPushButton *b : sub->widget()->findChildren<QPushButton *>())
                    if (b->isVisible() && b->text() == QLatin1String("Close"))
                        close = b;
                QVERIFY2(close, qPrintable(title));
                close->click();
            }
            QTRY_VERIFY2(!sub, qPrintable(title));
            QVERIFY(Shown(Area()).isEmpty());
            for (QMdiSubWindow *left : Area()->subWindowList())
                QVERIFY(left->windowTitle() != title);
            QCOMPARE(WindowMenuEntries(Main()), QStringList());
        }
    }

    // A caption's "&" is shown in the Window menu as written, not taken for
    // the entry's letter: the checkout's test window, from its button.
    void windowMenuShowsCaptionsAsWritten()
    {
        win = std::make_unique<Window>();
        QVERIFY(win->Start(QStringLiteral("/CHECKOUT")));
        Main()->show();
        QVERIFY(QTest::qWaitForWindowExposed(Main()));
        QTRY_VERIFY(FormCheckOutMain::Loaded());
        FormCheckOutMain::Loaded()->CommandCheckout_Click(0);
        QTRY_COMPARE(Shown(Area()).size(), 2);
        QCOMPARE(Shown(Area()).last()->windowTitle(), QStringLiteral("Digital Inputs & Relay Outputs"));
        QCOMPARE(WindowMenuEntries(Main()),
                 QStringList(
                     {QStringLiteral("&1 Arvex QX Checkout"), QStringLiteral("&2 Digital Inputs && Relay Outputs")}));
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
        VERIFY_MEASURABLE(dialog);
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
