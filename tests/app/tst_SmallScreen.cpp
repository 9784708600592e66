// Windows on a small screen (1024 x 768, at a scale of 1.25 and at 1), each
// opened from a normally started main window through its menu item: every
// calibration assistant lays its steps out within the main window's area, so
// that every tab and every control of every step lies within the width in
// view (the steps only scroll down), and again when the main window is
// maximised and when it is as narrow as it can be; the input calibration window and other large windows show
// their title bar and buttons; the help window, title bar included, lies on
// the screen; and a child window that reaches beyond the area moves left
// into it, clear of the scroll bar.

#include "CalibrationAssistant.h"
#include "CalibrationTabStrip.h"
#include "ChildFrame.h"
#include "HelpViewer.h"
#include "Measurable.h"
#include "MainWindowFixture.h"
#include "ShippedHelp.h"
#include "TestMain.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>

using namespace MainFixture;

namespace {

using Params = QMap<int, qint32>;

// The title bar a window manager puts above a top-level window.
constexpr int TitleBarHeight = 32;

// The assistant or window of menu item `item`, opened offline (the prompt answered No).
QWidget *OpenChild(Window &win, const QString &item)
{
    Messages().Answer(MessageStyle::No);
    Messages().Answer(MessageStyle::Ok);
    win->TriggerItem(item);
    QMdiSubWindow *sub = win->MdiArea()->currentSubWindow();
    return sub ? sub->widget() : nullptr;
}

QString Shown(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The caption row of a child window and the buttons of its window lie in the area's view.
QStringList OutOfArea(QWidget *window, const QMdiArea *area)
{
    QStringList out;
    const auto *sub = qobject_cast<const QMdiSubWindow *>(window->parentWidget());
    if (!sub)
        return {QStringLiteral("not a child window")};
    const QRect view = area->viewport()->rect();
    const QRect caption(sub->pos(), QSize(sub->width(), sub->contentsRect().top()));
    if (!view.contains(caption))
        out << QStringLiteral("title bar at %1 in %2").arg(Shown(caption), Shown(view));
    // The buttons of the window itself; those of a part that scrolls are scrolled to.
    const auto scrolled = [&](const QWidget *b) {
        for (const QWidget *p = b->parentWidget(); p && p != window; p = p->parentWidget())
            if (qobject_cast<const QAbstractScrollArea *>(p))
                return true;
        return false;
    };
    for (const QPushButton *b : window->findChildren<QPushButton *>())
        if (b->isVisibleTo(window) && !scrolled(b)) {
            const QRect r(b->mapTo(area->viewport(), QPoint(0, 0)), b->size());
            if (!view.contains(r))
                out << QStringLiteral("\"%1\" at %2 in %3").arg(b->text(), Shown(r), Shown(view));
        }
    return out;
}

// What of an assistant's step lies beyond the width in view: its tabs and
// the controls of the page shown (scrolled to the left edge).
QStringList BeyondTheWidth(CalibrationAssistant *w, int tab)
{
    QStringList out;
    QWidget *view = w->Steps()->viewport();
    const QRect screen = w->screen()->availableGeometry();
    const int left = -w->Steps()->horizontalScrollBar()->value();
    const auto check = [&](const QWidget *c, const QRect &inside, const QString &what) {
        const QRect r(c->mapTo(view, inside.topLeft()), inside.size());
        const QRect global(view->mapToGlobal(r.topLeft()), r.size());
        if (r.left() < left || r.right() >= view->width() || global.left() < screen.left()
            || global.right() > screen.right())
            out << QStringLiteral("step %1: %2 at %3 in %4 wide").arg(tab).arg(what, Shown(r)).arg(view->width());
    };
    for (int t = 1; t <= w->TabStrip()->TabCount(); ++t)
        check(w->TabStrip(), w->TabStrip()->TabRect(t), QStringLiteral("tab %1").arg(t));
    const QWidget *page = w->Page(tab);
    for (QWidget *c : page->findChildren<QWidget *>()) {
        // What a step moves out of the page on purpose (the diameter methods not chosen) is not in view.
        if (!c->isVisibleTo(page) || !page->rect().intersects(QRect(c->mapTo(page, QPoint(0, 0)), c->size())))
            continue;
        if (auto *label = qobject_cast<QLabel *>(c); label && !label->text().isEmpty())
            check(c, c->rect(), QLatin1Char('"') + label->text().left(30) + QLatin1Char('"'));
        else if (qobject_cast<QLineEdit *>(c) || qobject_cast<QAbstractButton *>(c) || qobject_cast<QGroupBox *>(c))
            check(c, c->rect(), c->objectName());
    }
    return out;
}

} // namespace

class TestSmallScreen : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        InstallOnce();
        QVERIFY(InstallShippedHelp());
        const QScreen *screen = QGuiApplication::primaryScreen();
        QCOMPARE((QSizeF(screen->size()) * screen->devicePixelRatio()).toSize(), QSize(1024, 768));
    }
    void init() { Reset(); }

    void assistantsLieWithinTheWidth_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<Params>("params");
        // Each device wired as the builder wires the application, with a loadcell.
        QTest::newRow("brake letoff") << "mnuCalBLO" << Params{{19, 522}, {39, 190}, {68, 504}, {42, 198}, {40, 478}};
        QTest::newRow("ctcw") << "mnuCTCWCalib"
                              << Params{{21, 267}, {39, 190}, {67, 383}, {68, 198}, {102, 277}, {194, 4000}, {40, 478}};
        QTest::newRow("turret winder") << "mnuTurretWindCalib"
                                       << Params{{19, 371}, {40, 360}, {67, 190}, {176, 359}, {194, 4800}};
    }
    void assistantsLieWithinTheWidth()
    {
        QFETCH(QString, item);
        QFETCH(Params, params);
        Window win;
        QVERIFY(win.Start());
        QVERIFY(QTest::qWaitForWindowExposed(win.w.get(), Measurable::WaitMs));
        for (auto p = params.cbegin(); p != params.cend(); ++p)
            win.Device()->SetParamValue(p.key(), p.value());
        auto *w = qobject_cast<CalibrationAssistant *>(OpenChild(win, item));
        QVERIFY(w);

        const auto look = [&](const QString &when) {
            if (const QString unsettled = Measurable::Wait(w); !unsettled.isEmpty())
                return QStringList{when + QStringLiteral(": ") + unsettled};
            QStringList problems = OutOfArea(w, win->MdiArea());
            for (int tab = 1; tab <= w->TabStrip()->TabCount(); ++tab) {
                w->TabStrip()->SelectTab(tab);
                // A step's rules (skip notes, variant texts) apply at the screen timer's tick.
                w->tmrUpdateScreen_Timer();
                if (const QString unsettled = Measurable::Wait(w); !unsettled.isEmpty())
                    problems << QStringLiteral("step %1: ").arg(tab) + unsettled;
                else
                    problems += BeyondTheWidth(w, tab);
            }
            for (QString &p : problems)
                p.prepend(when + QStringLiteral(": "));
            return problems;
        };
        QStringList problems = look(QStringLiteral("first start"));
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));

        // Tab onto the tab strip from below: the steps scroll back to its selected tab.
        QScrollBar *down = w->Steps()->verticalScrollBar();
        QVERIFY(down->maximum() > 0);
        down->setValue(down->maximum());
        w->Steps()->setFocus(Qt::TabFocusReason);
        QTest::keyClick(w->Steps(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), w->TabStrip());
        VERIFY_MEASURABLE(w);
        const int selected = w->TabStrip()->SelectedTab();
        const QRect tab = w->TabStrip()->TabRect(selected);
        QVERIFY2(w->Steps()->viewport()->rect().contains(
                     QRect(w->TabStrip()->mapTo(w->Steps()->viewport(), tab.topLeft()), tab.size())),
                 qPrintable(QStringLiteral("tab %1 scrolled to %2").arg(selected).arg(down->value())));
        const int width = w->width();

        // A larger area lays the window out again, as large as it now may be.
        win->showMaximized();
        QTRY_VERIFY_WITH_TIMEOUT(w->width() > width, Measurable::WaitMs);
        problems = look(QStringLiteral("maximised"));
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));

        // The narrowest main window: the tabs still wrap and the texts break,
        // nothing scrolls sideways, in the steps or in the window's frame.
        win->showNormal();
        const QSize least = win->minimumSize().expandedTo(win->minimumSizeHint());
        win->resize(least);
        QTRY_COMPARE_WITH_TIMEOUT(win->size(), least, Measurable::WaitMs);
        // The assistant lays itself out again once the area has its new size.
        QTRY_VERIFY_WITH_TIMEOUT(win->MdiArea()->viewport()->rect().contains(w->parentWidget()->geometry()),
                                 Measurable::WaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(!w->Steps()->horizontalScrollBar()->isVisible(), Measurable::WaitMs);
        problems = look(QStringLiteral("narrowest main window"));
        const auto *frame = qobject_cast<ChildFrame *>(w->parentWidget());
        QVERIFY(frame);
        if (frame->ScrollBar(Qt::Horizontal)->isVisible())
            problems << QStringLiteral("the window scrolls sideways in its frame: %1 wide in %2")
                            .arg(w->width())
                            .arg(frame->contentsRect().width());
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    // The input calibration and other large windows that fit the area: title bar and buttons in view.
    void largeWindowsInTheArea_data()
    {
        QTest::addColumn<QString>("args");
        QTest::addColumn<QString>("item");
        QTest::newRow("input calibration") << ""
                                           << "mnuToolsCalInput(1)";
        QTest::newRow("graph") << ""
                               << "mnuGraph";
        QTest::newRow("firmware") << "/FIRMWARE"
                                  << "mnuLoadNewFirmware";
    }
    void largeWindowsInTheArea()
    {
        QFETCH(QString, args);
        QFETCH(QString, item);
        Window win;
        QVERIFY(win.Start(args));
        QVERIFY(QTest::qWaitForWindowExposed(win.w.get(), Measurable::WaitMs));
        const QList<QMdiSubWindow *> before = win->MdiArea()->subWindowList();
        win->TriggerItem(item);
        QMdiSubWindow *sub = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((sub = win->MdiArea()->currentSubWindow()) && !before.contains(sub)
                                     && sub->isVisible(),
                                 Measurable::WaitMs);
        QVERIFY(sub->widget());
        VERIFY_MEASURABLE(sub->widget());
        const QStringList problems = OutOfArea(sub->widget(), win->MdiArea());
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
    }

    // The help of an assistant (F1) and the contents: on the screen with a title bar above.
    void helpWindowOnTheScreen()
    {
        HelpViewer viewer;
        Global::SetHelpViewerHost(&viewer);
        // The recording help comes back however the test ends.
        const std::unique_ptr<HelpViewer, void (*)(HelpViewer *)> restore(&viewer, [](HelpViewer *v) {
            v->CloseAll();
            Global::SetHelpViewerHost(&Help());
        });
        Window win;
        QVERIFY(win.Start());
        QVERIFY(QTest::qWaitForWindowExposed(win.w.get(), Measurable::WaitMs));
        auto *w = qobject_cast<CalibrationAssistant *>(OpenChild(win, QStringLiteral("mnuCTCWCalib")));
        QVERIFY(w);
        const QRect screen = win->screen()->availableGeometry();
        for (const char *how : {"F1", "contents"}) {
            if (QByteArray(how) == "F1")
                QTest::keyClick(w, Qt::Key_F1);
            else
                win->TriggerItem(QStringLiteral("mnuHelpContents"));
            QWidget *help = viewer.Window();
            QVERIFY2(help && help->isVisible(), how);
            VERIFY_MEASURABLE(help);
            const QRect frame = help->frameGeometry().adjusted(0, -TitleBarHeight, 0, 0);
            QVERIFY2(screen.contains(frame),
                     qPrintable(QStringLiteral("%1: %2 on %3").arg(how, Shown(frame), Shown(screen))));
        }
    }

    // With another window open, the I/O simulator opens where its close box,
    // its title bar and its buttons are in view; there is room to its left.
    void childWindowMovesLeftIntoTheArea()
    {
        Window win;
        QVERIFY(win.Start());
        QVERIFY(QTest::qWaitForWindowExposed(win.w.get(), Measurable::WaitMs));
        win->TriggerItem(QStringLiteral("mnuBlockAnalogInput(1)"));
        win->TriggerItem(QStringLiteral("mnuToolsIOSimulator"));
        QMdiSubWindow *sub = win->MdiArea()->currentSubWindow();
        QVERIFY(sub && sub->widget());
        QCOMPARE(sub->widget()->objectName(), QStringLiteral("FormIOSimulator"));
        VERIFY_MEASURABLE(sub->widget());
        // Taller than the area, the area scrolls to its buttons; the scroll bar takes room of the view.
        const bool taller = sub->height() > win->MdiArea()->maximumViewportSize().height();
        if (taller)
            QTRY_VERIFY_WITH_TIMEOUT(win->MdiArea()->verticalScrollBar()->isVisible(), Measurable::WaitMs);
        const QRect view = win->MdiArea()->viewport()->rect();
        // Its close box in view: no wider than the area, it lies wholly within its width.
        QVERIFY2(sub->x() >= 0 && (sub->geometry().right() < view.width() || sub->x() == 0),
                 qPrintable(Shown(sub->geometry()) + QStringLiteral(" in ") + Shown(view)));
        if (!taller) {
            const QStringList problems = OutOfArea(sub->widget(), win->MdiArea());
            QVERIFY2(problems.isEmpty(), qPrintable(problems.join(QLatin1Char('\n'))));
        }
    }
};

ARVEX_TEST_MAIN_ON_SCREEN(TestSmallScreen, 1024, 768)
#include "tst_SmallScreen.moc"
