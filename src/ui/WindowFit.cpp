#include "WindowFit.h"
#include "ChildFrame.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QStyle>
#include <QWidget>

#include <cmath>

namespace WindowFit {

namespace {

QRect availableFor(const QWidget *widget)
{
    QScreen *screen = widget ? widget->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

constexpr const char *ArrangingProperty = "ArvexArranging";

// Marks the area as being arranged while it lives.
class ArrangingArea
{
public:
    explicit ArrangingArea(QMdiArea *area) : m_area(area) { m_area->setProperty(ArrangingProperty, true); }
    ~ArrangingArea() { m_area->setProperty(ArrangingProperty, false); }

private:
    QMdiArea *m_area;
};

} // namespace

bool Arranging(const QMdiArea *area) { return area->property(ArrangingProperty).toBool(); }

QRect ClampToScreen(const QRect &wanted, const QWidget *widget)
{
    const QRect area = availableFor(widget);
    if (area.isEmpty())
        return wanted;
    QRect r = wanted;
    r.setWidth(qBound(1, r.width(), area.width()));
    r.setHeight(qBound(1, r.height(), area.height()));
    if (r.right() > area.right())
        r.moveRight(area.right());
    if (r.bottom() > area.bottom())
        r.moveBottom(area.bottom());
    if (r.left() < area.left())
        r.moveLeft(area.left());
    if (r.top() < area.top())
        r.moveTop(area.top());
    return r;
}

QMargins FrameMargins(const QWidget *window)
{
    const QRect frame = window->frameGeometry();
    const QRect inside = window->geometry();
    if (window->isVisible() && frame != inside)
        return QMargins(inside.left() - frame.left(), inside.top() - frame.top(), frame.right() - inside.right(),
                        frame.bottom() - inside.bottom());
    // Not shown yet, or shown without a frame we can see: a title bar and
    // borders as large as most window managers draw them.
    constexpr int LeastTitleBar = 32;
    constexpr int Border = 4;
    const int titleBar = qMax(window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window), LeastTitleBar);
    return QMargins(Border, titleBar, Border, Border);
}

QRect ClampFrameToScreen(const QRect &wanted, const QMargins &margins, const QWidget *screenOf)
{
    const QSize frame(margins.left() + margins.right(), margins.top() + margins.bottom());
    const QRect outer = ClampToScreen(QRect(wanted.topLeft(), wanted.size() + frame), screenOf);
    return QRect(outer.topLeft(), (outer.size() - frame).expandedTo(QSize(1, 1)));
}

QRect ClampFrameToScreen(const QRect &wanted, const QWidget *window, const QWidget *screenOf)
{
    return ClampFrameToScreen(wanted, FrameMargins(window), screenOf ? screenOf : window);
}

int CaptionWidth(const QWidget *window) { return CaptionWidth(window, window->windowTitle()); }

int CaptionWidth(const QWidget *window, const QString &caption)
{
    const QFontMetrics metrics(QApplication::font("QMdiSubWindowTitleBar"));
    const int titleBar = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, window);
    // The caption, the icon before it and three buttons after it; a window
    // manager's title font may be larger than ours.
    return int(metrics.horizontalAdvance(caption) * 1.15) + 5 * qMax(titleBar, 20);
}

void WidenToCaption(QWidget *window) { WidenToCaption(window, window->windowTitle()); }

void WidenToCaption(QWidget *window, const QString &caption)
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget())) {
        const int needed = CaptionWidth(sub, caption);
        if (sub->width() < needed) {
            sub->resize(needed, sub->height());
            if (sub->mdiArea() && sub->isVisible())
                FitInside(sub, sub->mdiArea());
        }
        return;
    }
    const int needed = CaptionWidth(window, caption);
    if (window->minimumWidth() == window->maximumWidth()) {
        if (window->width() < needed)
            window->setFixedWidth(needed);
    } else if (window->minimumWidth() < needed) {
        window->setMinimumWidth(needed);
    }
}

void Tile(QMdiArea *area, Qt::Orientation orientation)
{
    QList<QMdiSubWindow *> windows;
    for (QMdiSubWindow *sub : area->subWindowList(QMdiArea::CreationOrder))
        if (sub->isVisible() && !sub->isMinimized())
            windows.append(sub);
    if (windows.isEmpty())
        return;
    const ArrangingArea arranging(area);
    // The area's view once the tiled windows no longer reach beyond it.
    const QRect viewport(QPoint(0, 0), Room(area, windows));
    const int n = int(windows.size());
    // Up to three windows share one column (horizontal) or one row (vertical);
    // more make a grid, with more rows than columns when horizontal. The last
    // line shares its length among the windows left for it.
    constexpr int OneLineMost = 3;
    int lines = n; // rows when horizontal, columns when vertical
    int across = 1;
    if (n > OneLineMost) {
        lines = int(std::ceil(std::sqrt(double(n))));
        across = (n + lines - 1) / lines;
    }
    const bool horizontal = orientation == Qt::Horizontal;
    const int length = horizontal ? viewport.height() : viewport.width();
    const int breadth = horizontal ? viewport.width() : viewport.height();
    // Windows are dealt line by line, `across` to a line, the last line taking the rest.
    lines = (n + across - 1) / across;
    int index = 0;
    for (int line = 0; line < lines; ++line) {
        const int inLine = line == lines - 1 ? n - index : across;
        const int top = line * (length / lines);
        const int bottom = line == lines - 1 ? length : top + length / lines;
        for (int k = 0; k < inLine; ++k, ++index) {
            QMdiSubWindow *sub = windows[index];
            if (sub->isMaximized())
                sub->showNormal();
            const int left = k * (breadth / inLine);
            const int right = k == inLine - 1 ? breadth : left + breadth / inLine;
            QRect r = horizontal ? QRect(left, top, right - left, bottom - top)
                                 : QRect(top, left, bottom - top, right - left);
            // A window larger than its cell scrolls inside its frame; only a
            // cell smaller than a frame can be is overlapped by its frame.
            r.setSize(r.size().expandedTo(sub->minimumSizeHint()));
            sub->setGeometry(r);
        }
    }
    // Later windows in front: where a frame is larger than its cell, the next
    // ones still show their whole caption, and it shows the start of its own.
    for (QMdiSubWindow *sub : std::as_const(windows))
        sub->raise();
}

void Cascade(QMdiArea *area)
{
    QMdiSubWindow *active = area->activeSubWindow();
    QList<QMdiSubWindow *> windows;
    for (QMdiSubWindow *sub : area->subWindowList(QMdiArea::StackingOrder))
        if (sub->isVisible() && !sub->isMinimized() && sub != active)
            windows.append(sub);
    if (active && active->isVisible() && !active->isMinimized())
        windows.append(active);
    Cascade(area, windows);
    if (active)
        area->setActiveSubWindow(active);
}

void Cascade(QMdiArea *area, const QList<QMdiSubWindow *> &windows)
{
    const ArrangingArea arranging(area);
    const QSize room = Room(area, windows);
    QPoint at(0, 0);
    for (QMdiSubWindow *sub : windows) {
        if (sub->isMaximized())
            sub->showNormal();
        // The caption row is what lies above the window's contents.
        const int step = qMax(CaptionRect(sub).height(), 1);
        // Each window keeps at least half the view from where it stands; past
        // that the cascade starts again at the top left.
        if (at != QPoint(0, 0) && (at.y() + step > room.height() / 2 || at.x() + step > room.width() / 2))
            at = QPoint(0, 0);
        // Within the area, title bar and buttons included; what no longer fits
        // scrolls inside the frame.
        const QSize size = sub->size()
                               .boundedTo(room - QSize(at.x(), at.y()))
                               .expandedTo(sub->minimumSizeHint().expandedTo(sub->minimumSize()));
        sub->setGeometry(QRect(at, size));
        sub->raise();
        at += QPoint(step, step);
    }
    if (!windows.isEmpty())
        area->setActiveSubWindow(windows.last());
}

QRect CaptionRect(const QMdiSubWindow *window)
{
    // The frame's contents start below its title bar (the window in it may be scrolled up).
    return QRect(window->geometry().topLeft(), QSize(window->width(), window->contentsMargins().top()));
}

bool CaptionsShow(const QMdiArea *area, const QList<QMdiSubWindow *> &windows)
{
    const QRect viewport = area->viewport()->rect();
    const QList<QMdiSubWindow *> stack = area->subWindowList(QMdiArea::StackingOrder);
    for (const QMdiSubWindow *sub : windows) {
        const QRect caption = CaptionRect(sub);
        if (!viewport.contains(caption))
            return false;
        for (qsizetype above = stack.indexOf(const_cast<QMdiSubWindow *>(sub)) + 1; above > 0 && above < stack.size();
             ++above) {
            const QMdiSubWindow *other = stack.at(above);
            if (other->isVisible() && !other->isMinimized() && other->geometry().intersects(caption))
                return false;
        }
    }
    return true;
}

namespace {

// The area's scroll bar of one direction: whether it may show, and whether
// it always does.
Qt::ScrollBarPolicy BarPolicy(const QMdiArea *area, Qt::Orientation o)
{
    return o == Qt::Vertical ? area->verticalScrollBarPolicy() : area->horizontalScrollBarPolicy();
}

bool BarMayShow(const QMdiArea *area, Qt::Orientation o) { return BarPolicy(area, o) != Qt::ScrollBarAlwaysOff; }

bool BarAlwaysShows(const QMdiArea *area, Qt::Orientation o) { return BarPolicy(area, o) == Qt::ScrollBarAlwaysOn; }

int BarExtent(const QMdiArea *area) { return area->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, area); }

} // namespace

QSize Room(const QMdiArea *area, const QMdiSubWindow *window)
{
    return Room(area, QList<QMdiSubWindow *>{const_cast<QMdiSubWindow *>(window)});
}

QSize Room(const QMdiArea *area, const QList<QMdiSubWindow *> &windows)
{
    const QSize whole = area->maximumViewportSize();
    // Where the other windows reach: beyond the view, they need a scroll bar.
    QRect reach(QPoint(0, 0), whole);
    for (QMdiSubWindow *other : area->subWindowList())
        if (!windows.contains(other) && other->isVisible())
            reach |= other->geometry();
    const int bar = BarExtent(area);
    QSize room = whole;
    const bool across = BarAlwaysShows(area, Qt::Horizontal)
        || (BarMayShow(area, Qt::Horizontal) && (reach.left() < 0 || reach.right() >= whole.width()));
    const bool down = BarAlwaysShows(area, Qt::Vertical)
        || (BarMayShow(area, Qt::Vertical) && (reach.top() < 0 || reach.bottom() >= whole.height()));
    if (down)
        room.rwidth() -= bar;
    if (across)
        room.rheight() -= bar;
    return room.expandedTo(QSize(1, 1));
}

void FitInside(QMdiSubWindow *window, const QMdiArea *area)
{
    if (area->viewport()->rect().isEmpty() || window->isMaximized() || window->isMinimized())
        return;
    QSize room = Room(area, window);
    QRect r = window->geometry();
    if (r.width() > room.width() || r.height() > room.height()) {
        const QSize least = window->minimumSizeHint().expandedTo(window->minimumSize());
        r.setSize(r.size().boundedTo(room).expandedTo(least).boundedTo(window->maximumSize()));
    }
    // Narrower than its window, the frame scrolls it across with a bar that
    // takes from its height: it grows by that where there is room, so that it
    // need not scroll down too (and the other way round). A window that may
    // be made smaller than it asks scrolls only below its least size.
    const auto *frame = qobject_cast<const ChildFrame *>(window);
    const QSize wished = frame ? frame->Unscrolled() : window->sizeHint();
    const int frameBar = window->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, window);
    if (r.width() < wished.width() && r.height() < wished.height() + frameBar)
        r.setHeight(qMax(r.height(), qMin(wished.height() + frameBar, room.height())));
    if (r.height() < wished.height() && r.width() < wished.width() + frameBar)
        r.setWidth(qMax(r.width(), qMin(wished.width() + frameBar, room.width())));
    // What is still larger than the view makes the area scroll, and that
    // scroll bar takes room the other way: the window stands clear of it.
    const int bar = BarExtent(area);
    const QSize whole = area->maximumViewportSize();
    if (r.height() > room.height() && room.width() == whole.width() && BarMayShow(area, Qt::Vertical))
        room.rwidth() -= bar;
    if (r.width() > room.width() && room.height() == whole.height() && BarMayShow(area, Qt::Horizontal))
        room.rheight() -= bar;
    r.moveLeft(qMax(0, qMin(r.left(), room.width() - r.width())));
    r.moveTop(qMax(0, qMin(r.top(), room.height() - r.height())));
    if (r != window->geometry())
        window->setGeometry(r);
}

QIcon ProgramIcon()
{
    static const QIcon icon = [] {
        QIcon made;
        for (int size : {16, 24, 32, 48, 64}) {
            QPixmap pixmap(size, size);
            pixmap.fill(Qt::transparent);
            QPainter p(&pixmap);
            p.setRenderHint(QPainter::Antialiasing);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0, 84, 147));
            p.drawRoundedRect(QRectF(0.5, 0.5, size - 1, size - 1), size / 6.0, size / 6.0);
            // A web running over two rollers.
            p.setBrush(QColor(240, 240, 240));
            const qreal r = size * 0.16;
            p.drawEllipse(QPointF(size * 0.28, size * 0.62), r, r);
            p.drawEllipse(QPointF(size * 0.72, size * 0.38), r, r);
            p.setPen(QPen(QColor(250, 190, 40), qMax(1.0, size / 12.0)));
            p.drawLine(QPointF(size * 0.12, size * 0.62 + r), QPointF(size * 0.72, size * 0.38 + r));
            p.drawLine(QPointF(size * 0.28, size * 0.62 - r), QPointF(size * 0.88, size * 0.38 - r));
            made.addPixmap(pixmap);
        }
        return made;
    }();
    return icon;
}

void PlaceBeside(QWidget *window, const QWidget *other)
{
    if (!other)
        return;
    const QRect area = availableFor(other);
    const QRect beside = other->frameGeometry();
    // Positions and room are the frame's; the window manager's title bar and
    // borders come around the size.
    const QMargins m = FrameMargins(window);
    const QSize frame(m.left() + m.right(), m.top() + m.bottom());
    QSize size = window->size();
    // Never larger than the screen shows whole, title bar included.
    if (!area.isEmpty() && (size + frame).boundedTo(area.size()) != size + frame) {
        size = size.boundedTo(area.size() - frame);
        window->resize(size);
    }
    // A narrower help beside the window is better than a wider one over it.
    const int right = area.right() - beside.right();
    const int left = beside.left() - area.left();
    constexpr int NarrowestBeside = 360;
    if (size.width() + frame.width() > qMax(right, left) && qMax(right, left) >= NarrowestBeside) {
        size.setWidth(qMax(right, left) - frame.width());
        window->resize(size);
    }
    const QSize outer = size + frame;
    QPoint at;
    if (beside.right() + 1 + outer.width() <= area.right() + 1)
        at = QPoint(beside.right() + 1, beside.top());
    else if (beside.left() - outer.width() >= area.left())
        at = QPoint(beside.left() - outer.width(), beside.top());
    else // over the lower right of the window, below its caption and menu bar
        at = QPoint(area.right() + 1 - outer.width(), beside.top() + qMin(beside.height() / 3, 120));
    window->move(ClampFrameToScreen(QRect(at, size), window, other).topLeft());
}

void PlaceNear(QWidget *dialog, const QWidget *owner)
{
    if (!owner)
        return;
    const QWidget *frame = owner;
    if (auto *sub = qobject_cast<const QMdiSubWindow *>(owner->parentWidget()))
        frame = sub;
    const QRect near(frame->mapToGlobal(QPoint(0, 0)), frame->size());
    const QRect area = availableFor(owner);
    // A position is the frame's; the title bar and borders are not part of the size.
    const QMargins m = FrameMargins(dialog);
    const QSize size = dialog->size() + QSize(m.left() + m.right(), m.top() + m.bottom());
    QPoint at(near.left(), near.bottom() + 1);
    if (at.y() + size.height() > area.bottom() + 1)
        at.setY(near.top() - size.height());
    if (at.y() < area.top())
        at.setY(near.bottom() + 1 - size.height());
    dialog->move(ClampFrameToScreen(QRect(at, dialog->size()), dialog, owner).topLeft());
}

} // namespace WindowFit
