// Real mouse drags on a virtual X display, from a normally started main
// window: a parameter label onto another window's label (an internal link), a
// link icon onto a label (the pointer takes the parameter), and a processing-
// order slot to the pool and back. The offscreen platform has no drag and
// drop; the suite runs this program on a display of its own.

#include "BlockControls.h"
#include "BlockMenuFixture.h"
#include "BlockWindow.h"
#include "FormProcessOrder.h"
#include "Measurable.h"
#include "TestMain.h"

#include <QApplication>
#include <QDrag>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMenu>
#include <QTimer>
#include <QWindow>

using namespace MainFixture;

namespace {

// Presses on `from`, moves past the drag distance and, once the drag's own
// loop runs, moves in steps onto `onto` and releases there. Both widgets
// must show in the main window.
void Drag(QWidget *main, QWidget *from, QWidget *onto, QPoint fromAt = QPoint(4, 4), QPoint ontoAt = QPoint(4, 4))
{
    QWindow *handle = main->windowHandle();
    const QPoint start = from->mapTo(main, fromAt);
    const QPoint end = onto->mapTo(main, ontoAt);
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (!from->findChild<QDrag *>())
            return;
        poll.stop();
        for (int step = 1; step <= 10; ++step)
            QTest::mouseMove(handle, start + (end - start) * step / 10);
        QTest::mouseRelease(handle, Qt::LeftButton, Qt::NoModifier, end);
    });
    poll.start(10);
    QTest::mousePress(handle, Qt::LeftButton, Qt::NoModifier, start);
    QTest::mouseMove(handle, start + QPoint(QApplication::startDragDistance() + 5, 0));
}

bool Shows(QWidget *w) { return w->isVisible() && !w->visibleRegion().isEmpty(); }

} // namespace

class TestMouseGestures : public QObject
{
    Q_OBJECT

    Window *win = nullptr;

    // Two block windows from their menu items, tiled side by side.
    QPair<BlockWindow *, BlockWindow *> SideBySide(const char *first, const char *second)
    {
        (*win)->MenuItem(QLatin1String(first))->trigger();
        BlockWindow *a = Active(win->w.get());
        (*win)->MenuItem(QLatin1String(second))->trigger();
        BlockWindow *b = Active(win->w.get());
        (*win)->MenuItem(QStringLiteral("mnuWindowTileVertical"))->trigger();
        return {a, b};
    }

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs a display with drag and drop (xcb)");
        InstallOnce();
    }
    void init()
    {
        Reset();
        win = new Window;
        QVERIFY((*win).Start());
        (*win)->resize(1280, 760);
        (*win)->show();
        QVERIFY(QTest::qWaitForWindowExposed(win->w.get(), Measurable::WaitMs));
    }
    void cleanup()
    {
        delete win;
        win = nullptr;
    }

    // A label of PID Loop 1 dropped on a label of PID Loop 2 makes internal
    // link 1; the pop-up on the target opens loop 1 and removes the link.
    void labelOntoLabel()
    {
        ClassQXPID *device = win->Device();
        const auto [one, two] = SideBySide("mnuPIDLoop(1)", "mnuPIDLoop(2)");
        QVERIFY(one && two);
        BlockLabel *from = one->Label1(1); // (353) Prop Gain
        BlockLabel *onto = two->Label1(1); // (471) Prop Gain
        // The drag goes from and to where the windows lie.
        VERIFY_MEASURABLE(win->w.get());
        QVERIFY(Shows(from) && Shows(onto));

        Drag(win->w.get(), from, onto);
        QTRY_COMPARE(device->ParamValue(140), 471);
        QCOMPARE(device->ParamValue(139), 353);
        two->TimerUpdateScreen_Timer();
        QCOMPARE(two->Text1(1)->Tag(), qint32(ParamStateLinkedDestination));
        QVERIFY(two->Text1(1)->toolTip().contains(QStringLiteral("via Internal Link 1 from (353)")));

        QTest::mouseClick(onto, Qt::RightButton);
        (*win)->Menu(QStringLiteral("mnuLinkPopUp"))->hide();
        (*win)->MenuItem(QStringLiteral("mnuLinkOpenSource"))->trigger();
        QCOMPARE(ActiveCaption(win->w.get()), QStringLiteral("PID Loop 1"));
        (*win)->MenuItem(QStringLiteral("mnuLinkDelete"))->trigger();
        QCOMPARE(device->ParamValue(140), 0);
        QCOMPARE(device->ParamValue(139), 0);
        QCOMPARE(MessageTexts(), QStringList());
    }

    // The destination icon of Analog Input 1 dropped on the Setpoint label of
    // PID Loop 1: the input's destination pointer names the setpoint, which
    // is then driven by the input.
    void linkIconOntoLabel()
    {
        ClassQXPID *device = win->Device();
        QCOMPARE(device->ParamValue(39), 0);
        const auto [input, loop] = SideBySide("mnuBlockAnalogInput(1)", "mnuPIDLoop(1)");
        QVERIFY(input && loop);
        QWidget *icon = input->LinkLine(0);
        BlockLabel *setpoint = loop->Label1(7);
        QCOMPARE(setpoint->Tag(), 359);
        // The drag goes from and to where the windows lie.
        VERIFY_MEASURABLE(win->w.get());
        QVERIFY(Shows(icon) && Shows(setpoint));

        Drag(win->w.get(), icon, setpoint, icon->rect().center());
        QTRY_COMPARE(device->ParamValue(39), 359);
        QCOMPARE(device->ParamSource(359), 39);
        QCOMPARE(MessageTexts(), QStringList());
    }

    // Slot 1's block dragged onto the pool: it shows in the pool and the
    // blocks behind move up; its pool item dragged onto slot 1 puts it back.
    void slotToPoolAndBack()
    {
        ClassQXPID *device = win->Device();
        const int first = device->ParamValue(394);
        const int second = device->ParamValue(395);
        QVERIFY(first != 0 && second != 0);
        (*win)->TriggerItem(QStringLiteral("mnuProcessOrder"));
        QTRY_VERIFY(FormProcessOrder::Loaded() && FormProcessOrder::Loaded()->isVisible());
        FormProcessOrder *form = FormProcessOrder::Loaded();
        // The drag goes from and to where the windows lie.
        VERIFY_MEASURABLE(win->w.get());
        QVERIFY(Shows(form->BlockLabel(1)) && Shows(form->Label2Image()));

        Drag(win->w.get(), form->BlockLabel(1), form->Label2Image(), QPoint(8, 8),
             form->Label2Image()->rect().center());
        QTRY_COMPARE(device->ParamValue(394), second);
        QTRY_VERIFY(Shows(form->Label2(first)));
        VERIFY_MEASURABLE(win->w.get());

        Drag(win->w.get(), form->Label2(first), form->BlockLabel(1), QPoint(8, 8), QPoint(8, 8));
        QTRY_COMPARE(device->ParamValue(394), first);
        QCOMPARE(device->ParamValue(395), second);
        QTRY_VERIFY(form->Label2(first)->isHidden());
        QCOMPARE(MessageTexts(), QStringList());
    }
};

ARVEX_TEST_MAIN(TestMouseGestures)
#include "tst_MouseGestures.moc"
