#include "Measurable.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QMdiSubWindow>
#include <QPointer>
#include <QRect>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace Measurable {
namespace {

// Passes over the posted events before a window that keeps posting to itself counts as never settling.
constexpr int DrainPasses = 100;

// Counts the events delivered while it lives, painting aside: a repaint moves nothing.
class Delivered : public QObject
{
public:
    Delivered() { qApp->installEventFilter(this); }
    ~Delivered() override { qApp->removeEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::UpdateRequest && event->type() != QEvent::UpdateLater
            && event->type() != QEvent::Paint)
            ++count;
        return false;
    }
};

// Sends the events posted so far and those they post in turn (a layout
// request asks its parent's layout, a frame places its window by a queued
// call) until none is left; false when they keep coming.
bool Drain()
{
    Delivered delivered;
    for (int pass = 0; pass < DrainPasses; ++pass) {
        delivered.count = 0;
        QCoreApplication::sendPostedEvents();
        if (delivered.count == 0)
            return true;
    }
    return false;
}

// Where the window lies, with its frame, and every widget of it that shows.
QList<QRect> Geometry(const QWidget *window)
{
    const QWidget *top = window->window();
    QList<QRect> out{top->frameGeometry(), top->geometry(), window->geometry()};
    if (auto *sub = qobject_cast<const QMdiSubWindow *>(window->parentWidget()))
        out << sub->geometry();
    for (const QWidget *w : window->findChildren<QWidget *>())
        out << (w->isVisibleTo(window) ? w->geometry() : QRect());
    return out;
}

} // namespace

QString Wait(const QWidget *window)
{
    const QPointer<const QWidget> w(window);
    const QDeadlineTimer deadline(WaitMs);
    // Shown already (show() makes a window visible at once); the window system may take its time to expose it.
    const auto hidden = [&] { return !w || !w->isVisible(); };
    const auto exposed = [&] {
        const QWindow *handle = w->window()->windowHandle();
        return handle && handle->isExposed();
    };
    if (!QTest::qWaitFor([&] { return hidden() || exposed(); }, int(deadline.remainingTime())))
        return QStringLiteral("not exposed within %1 ms").arg(WaitMs);
    if (hidden())
        return QStringLiteral("not shown");

    bool drained = false;
    bool looked = false;
    QList<QRect> last;
    const auto settled = [&] {
        if (hidden())
            return true;
        drained = Drain();
        const QList<QRect> now = Geometry(w);
        const bool same = looked && now == last;
        looked = true;
        last = now;
        return drained && same;
    };
    if (!QTest::qWaitFor(settled, int(deadline.remainingTime())))
        return drained ? QStringLiteral("still moving after %1 ms").arg(WaitMs)
                       : QStringLiteral("still posting layout work to itself after %1 ms").arg(WaitMs);
    if (hidden())
        return QStringLiteral("closed before it was laid out");
    return {};
}

} // namespace Measurable
