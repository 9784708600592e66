#include "ChildFrame.h"

#include <QApplication>
#include <QEvent>
#include <QLayout>
#include <QRegion>
#include <QScopedValueRollback>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

#include <algorithm>

namespace {

// However small the frame is made, it keeps a view of the window this many
// scroll bars wide and high (or the window's own size, when that is less).
constexpr int LeastViewInBars = 4;
// Pixels a scroll bar's arrow moves the window.
constexpr int ScrollStep = 20;

// The least one way of a window, as a layout reckons it: the size set, else
// its least hint (its wished one, where it may not shrink below that).
int LeastOneWay(int set, int leastHint, int wished, QSizePolicy::Policy policy)
{
    if (set > 0)
        return set;
    if (policy == QSizePolicy::Ignored)
        return 0;
    return std::max(0, (policy & QSizePolicy::ShrinkFlag) ? leastHint : std::max(wished, leastHint));
}

// The least size a window can be given without cutting what it shows.
QSize Least(const QWidget *form)
{
    const QSize leastHint = form->minimumSizeHint();
    const QSize wished = form->sizeHint();
    const QSizePolicy policy = form->sizePolicy();
    const QSize most = form->maximumSize();
    return QSize(
        std::min(LeastOneWay(form->minimumWidth(), leastHint.width(), wished.width(), policy.horizontalPolicy()),
                 most.width()),
        std::min(LeastOneWay(form->minimumHeight(), leastHint.height(), wished.height(), policy.verticalPolicy()),
                 most.height()));
}

// The least height of a window at a width (a window whose texts wrap needs more when narrower).
int LeastHeight(const QWidget *form, const QSize &least, int width)
{
    int height = least.height();
    if (form->hasHeightForWidth() && form->minimumHeight() <= 0)
        height = std::max(height, std::min(form->heightForWidth(width), form->maximumHeight()));
    return height;
}

// The size a window asks for: its wished size, never below its least nor above its most.
QSize Wished(const QWidget *form)
{
    const QSize least = Least(form);
    QSize wished = form->sizeHint();
    if (wished.width() < 0)
        wished.setWidth(least.width());
    if (wished.height() < 0)
        wished.setHeight(least.height());
    return wished.expandedTo(least).boundedTo(form->maximumSize()).expandedTo(least);
}

} // namespace

ChildFrame::ChildFrame(QWidget *form, Qt::WindowFlags flags) : QMdiSubWindow(nullptr, flags)
{
    m_across = new QScrollBar(Qt::Horizontal, this);
    m_down = new QScrollBar(Qt::Vertical, this);
    for (QScrollBar *bar : {m_across, m_down}) {
        bar->setObjectName(bar == m_across ? QStringLiteral("FrameScrollAcross") : QStringLiteral("FrameScrollDown"));
        bar->setSingleStep(ScrollStep);
        // Clicks on a bar leave the focus where it was, in the window.
        bar->setFocusPolicy(Qt::NoFocus);
        bar->hide();
        connect(bar, &QScrollBar::valueChanged, this, [this] { Place(); });
    }
    setWidget(form);
    // The frame places the window itself, so that it may be larger than the frame.
    if (QLayout *own = layout())
        own->removeWidget(form);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) { FollowFocus(now); });
    m_decoration = Decoration();
    // A window opens at the size it gave itself (its design), not at what a
    // layout would ask; one that gave none, at its wished size. The area
    // makes it smaller where it has less room.
    const QSize own = form->testAttribute(Qt::WA_Resized)
        ? form->size().expandedTo(Least(form)).boundedTo(form->maximumSize())
        : Wished(form);
    resize(own + m_decoration);
}

ChildFrame *ChildFrame::Of(const QWidget *form)
{
    return form ? qobject_cast<ChildFrame *>(form->parentWidget()) : nullptr;
}

QSize ChildFrame::Decoration() const
{
    const QMargins m = contentsMargins();
    return QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize ChildFrame::sizeHint() const
{
    if (!widget())
        return QMdiSubWindow::sizeHint();
    return (Wished(widget()) + Decoration()).expandedTo(minimumSizeHint());
}

QSize ChildFrame::Unscrolled() const
{
    return widget() ? Least(widget()) + Decoration() : QMdiSubWindow::minimumSizeHint();
}

QSize ChildFrame::minimumSizeHint() const
{
    // Without the window in its layout, the frame's own least is its title
    // bar and borders.
    const QSize frame = QMdiSubWindow::minimumSizeHint();
    if (!widget() || isMinimized() || isShaded())
        return frame;
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    const QSize view = Least(widget()).boundedTo(QSize(LeastViewInBars * bar, LeastViewInBars * bar));
    return frame.expandedTo(view + Decoration());
}

QScrollBar *ChildFrame::ScrollBar(Qt::Orientation orientation) const
{
    return orientation == Qt::Horizontal ? m_across : m_down;
}

QRect ChildFrame::ShownPart() const
{
    const QWidget *form = widget();
    if (!form)
        return QRect();
    QRect view = contentsRect();
    if (m_across->isVisibleTo(this))
        view.setBottom(m_across->geometry().top() - 1);
    if (m_down->isVisibleTo(this))
        view.setRight(m_down->geometry().left() - 1);
    return view.translated(-form->pos()) & form->rect();
}

void ChildFrame::ShowPart(const QRect &part)
{
    const QRect shown = ShownPart();
    if (shown.isEmpty() || part.isEmpty())
        return;
    // The shown part starts where the bar stands; its end comes into view, then its start.
    const auto scroll = [](QScrollBar *bar, int start, int end, int shownStart, int shownEnd) {
        int by = 0;
        if (end > shownEnd)
            by = end - shownEnd;
        if (start < shownStart + by)
            by = start - shownStart;
        bar->setValue(bar->value() + by);
    };
    scroll(m_across, part.left(), part.right(), shown.left(), shown.right());
    scroll(m_down, part.top(), part.bottom(), shown.top(), shown.bottom());
}

void ChildFrame::Place()
{
    m_placeQueued = false;
    QWidget *form = widget();
    if (!form || m_placing)
        return;
    if (isMinimized() || isShaded()) {
        m_across->hide();
        m_down->hide();
        return;
    }
    const QScopedValueRollback<bool> placing(m_placing, true);
    const QRect room = contentsRect();
    const QSize least = Least(form);
    const QSize most = form->maximumSize();
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // A scroll bar one way takes room the other way, so the other may be needed too.
    bool across = false;
    bool down = false;
    QSize view;
    QSize size;
    for (int pass = 0; pass < 3; ++pass) {
        view = (room.size() - QSize(down ? bar : 0, across ? bar : 0)).expandedTo(QSize(1, 1));
        size.setWidth(std::max(least.width(), std::min(view.width(), most.width())));
        const int leastHeight = LeastHeight(form, least, size.width());
        size.setHeight(std::max(leastHeight, std::min(view.height(), most.height())));
        const bool moreAcross = across || size.width() > view.width();
        const bool moreDown = down || size.height() > view.height();
        if (moreAcross == across && moreDown == down)
            break;
        across = moreAcross;
        down = moreDown;
    }
    m_across->setRange(0, std::max(0, size.width() - view.width()));
    m_across->setPageStep(view.width());
    m_down->setRange(0, std::max(0, size.height() - view.height()));
    m_down->setPageStep(view.height());
    if (across) {
        m_across->setGeometry(room.left(), room.top() + view.height(), view.width(), bar);
        m_across->raise();
    }
    if (down) {
        m_down->setGeometry(room.left() + view.width(), room.top(), bar, view.height());
        m_down->raise();
    }
    m_across->setVisible(across);
    m_down->setVisible(down);
    const QPoint scrolled(across ? m_across->value() : 0, down ? m_down->value() : 0);
    form->setGeometry(QRect(room.topLeft() - scrolled, size));
    // The window stays under the title bar, within the borders and beside the scroll bars.
    if (across || down)
        form->setMask(QRegion(QRect(scrolled, view)));
    else if (!form->mask().isEmpty())
        form->clearMask();
}

void ChildFrame::PlaceLater()
{
    if (m_placeQueued)
        return;
    m_placeQueued = true;
    QMetaObject::invokeMethod(
        this, [this] { Place(); }, Qt::QueuedConnection);
}

void ChildFrame::FollowFocus(QWidget *now)
{
    QWidget *form = widget();
    if (!now || !form || now == form || !form->isAncestorOf(now) || !(m_across->isVisible() || m_down->isVisible()))
        return;
    // What of the control can be seen at all: a part that scrolls of its own
    // (a list, a scroll area) has shown it there already.
    QRect part(now->mapTo(form, QPoint(0, 0)), now->size());
    for (QWidget *up = now->parentWidget(); up && up != form; up = up->parentWidget())
        part &= QRect(up->mapTo(form, QPoint(0, 0)), up->size());
    ShowPart(part);
}

bool ChildFrame::event(QEvent *event)
{
    const bool done = QMdiSubWindow::event(event);
    switch (event->type()) {
    case QEvent::ContentsRectChange: {
        // A title bar or border that changed (the style as shown, a font)
        // leaves the window the room it had: the frame grows or shrinks with it.
        const QSize change = Decoration() - m_decoration;
        m_decoration = Decoration();
        if (!change.isNull() && !isMinimized() && !isMaximized() && !isShaded())
            resize(size() + change);
        Place();
        break;
    }
    case QEvent::LayoutRequest:
    case QEvent::StyleChange:
    case QEvent::FontChange:
        Place();
        break;
    default:
        break;
    }
    return done;
}

bool ChildFrame::eventFilter(QObject *watched, QEvent *event)
{
    // The window resized or moved by anyone else, or asking for another
    // size: it is placed again once that has settled.
    if (watched == widget() && !m_placing
        && (event->type() == QEvent::LayoutRequest || event->type() == QEvent::Resize || event->type() == QEvent::Move))
        PlaceLater();
    return QMdiSubWindow::eventFilter(watched, event);
}

void ChildFrame::changeEvent(QEvent *event)
{
    QMdiSubWindow::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        Place();
}

void ChildFrame::resizeEvent(QResizeEvent *event)
{
    QMdiSubWindow::resizeEvent(event);
    Place();
    // Made smaller (cascaded, tiled), the frame keeps the control with the focus in view.
    FollowFocus(QApplication::focusWidget());
}

void ChildFrame::wheelEvent(QWheelEvent *event)
{
    // The wheel over the window scrolls it in its frame before the area.
    QScrollBar *bar = m_down->isVisible() ? m_down : (m_across->isVisible() ? m_across : nullptr);
    if (!bar) {
        QMdiSubWindow::wheelEvent(event);
        return;
    }
    QCoreApplication::sendEvent(bar, event);
    event->accept();
}
