/*
 * Widgets of a block window and the codes they report. Presses reach handlers as MouseDown with
 * button and shift codes. A handler may arm a label so that moving past the drag distance emits
 * DragStart. During a drag over a linking label, DragOver lets the handler pick the icon, and that
 * choice fixes the drop action for the rest of the hover. SimScrollBar maps its position onto a
 * from–to span that may run backwards.
 */
#include "BlockControls.h"

#include <QApplication>
#include <QDrag>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

namespace BlockMouse {

int Button(Qt::MouseButton button)
{
    // Any button other than these three, or no button, counts as 0.
    switch (button) {
    case Qt::LeftButton:
        return 1;
    case Qt::RightButton:
        return 2;
    case Qt::MiddleButton:
        return 4;
    default:
        return 0;
    }
}

int Shift(Qt::KeyboardModifiers modifiers)
{
    // The flags add up as bits: Ctrl with Alt gives 2 | 4 = 6.
    int shift = 0;
    if (modifiers & Qt::ShiftModifier)
        shift |= 1;
    if (modifiers & Qt::ControlModifier)
        shift |= 2;
    if (modifiers & Qt::AltModifier)
        shift |= 4;
    return shift;
}

} // namespace BlockMouse

BlockLabel::BlockLabel(QWidget *parent) : QLabel(parent) {}

void BlockLabel::mousePressEvent(QMouseEvent *event)
{
    QLabel::mousePressEvent(event);
    // Disarms before MouseDown is emitted, so only a handler that calls ArmDrag during this press
    // can start a drag.
    m_armedAt.reset();
    const QPoint at = event->position().toPoint();
    emit MouseDown(BlockMouse::Button(event->button()), BlockMouse::Shift(event->modifiers()), at.x(), at.y());
}

void BlockLabel::SetLinking(bool on) { setAcceptDrops(on); }

void BlockLabel::ArmDrag(const QPoint &at) { m_armedAt = at; }

void BlockLabel::mouseMoveEvent(QMouseEvent *event)
{
    QLabel::mouseMoveEvent(event);
    // Needs an armed press and a left button still held.
    if (!m_armedAt || !(event->buttons() & Qt::LeftButton))
        return;
    // The distance is the Manhattan length from the armed point: with a drag distance of 10, a
    // move of (6, 5) starts the drag but (4, 5) does not.
    if ((event->position().toPoint() - *m_armedAt).manhattanLength() < QApplication::startDragDistance())
        return;
    // Disarmed before the signal, so one press gives at most one DragStart.
    m_armedAt.reset();
    emit DragStart();
}

void BlockLabel::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    m_armedAt.reset();
}

void BlockLabel::dragEnterEvent(QDragEnterEvent *event)
{
    // Only data that parses as a link drag is tracked. Anything else is refused here, and
    // dragMoveEvent then ignores it too.
    m_over = Global::LinkDragData::FromMime(event->mimeData());
    if (!m_over) {
        event->ignore();
        return;
    }
    // The icon defaults to LinkArrowNo, so a handler that sets nothing shows a refused link.
    QString icon = Global::LinkArrowNo;
    emit DragOver(*m_over, 0, &icon);
    // The action chosen on entry is kept for the whole hover. State 2 moves do not read their icon
    // back.
    m_overAction = BlockDrag::ActionOf(icon);
    event->setDropAction(m_overAction);
    event->accept();
}

void BlockLabel::dragMoveEvent(QDragMoveEvent *event)
{
    if (!m_over) {
        event->ignore();
        return;
    }
    QString icon;
    // The handler hears every move, but any icon it writes here is discarded.
    emit DragOver(*m_over, 2, &icon);
    event->setDropAction(m_overAction);
    event->accept();
}

void BlockLabel::dragLeaveEvent(QDragLeaveEvent *event)
{
    QLabel::dragLeaveEvent(event);
    if (m_over) {
        QString icon;
        // State 1 is sent only for a drag that entered as link data.
        emit DragOver(*m_over, 1, &icon);
    }
    m_over.reset();
}

void BlockLabel::dropEvent(QDropEvent *event)
{
    // Cleared first, since no dragLeaveEvent follows a drop.
    m_over.reset();
    const std::optional<Global::LinkDragData> dragged = Global::LinkDragData::FromMime(event->mimeData());
    if (!dragged) {
        event->ignore();
        return;
    }
    // Accepts with the action chosen on entry: LinkAction where the entry icon was LinkArrow, else
    // CopyAction.
    event->setDropAction(m_overAction);
    event->accept();
    // Last: the drop may show a message, during which this label may go.
    emit DragDrop(*dragged);
}

namespace BlockDrag {

QPixmap Picture(const QString &key)
{
    // An arrow pointing up and left, with a bar across it where no link is made.
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    // 32 by 32 pixels on a transparent ground, for use as a drag cursor.
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    const QPolygonF arrow({{1, 1}, {1, 17}, {5, 13}, {10, 22}, {13, 20}, {8, 12}, {14, 12}});
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::white);
    p.drawPolygon(arrow);
    p.setPen(QPen(QColor(0, 0, 160), 2));
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(14, 18, 9, 6), 3, 3);
    p.drawRoundedRect(QRectF(20, 18, 9, 6), 3, 3);
    // Only LinkArrowNo adds the red circle and slash. Any other key gives the plain arrow with its
    // two links.
    if (key == Global::LinkArrowNo) {
        p.setPen(QPen(QColor(200, 0, 0), 2.5));
        p.drawEllipse(QRectF(14, 12, 16, 16));
        p.drawLine(QPointF(17, 25), QPointF(27, 15));
    }
    return picture;
}

// Only LinkArrow maps to LinkAction. Every other key, including an empty one, maps to CopyAction.
Qt::DropAction ActionOf(const QString &key) { return key == Global::LinkArrow ? Qt::LinkAction : Qt::CopyAction; }

} // namespace BlockDrag

namespace {
// Two links of a chain across each other.
QPixmap LinkPicture()
{
    constexpr int Side = 24;
    QPixmap picture(Side, Side);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 0, 160), 2.5));
    // Draws around the centre of the 24-pixel square, turned 45 degrees counter-clockwise. The two
    // 12 by 8 rounded rectangles overlap by 4 units.
    p.translate(Side / 2.0, Side / 2.0);
    p.rotate(-45);
    p.drawRoundedRect(QRectF(-10, -4, 12, 8), 4, 4);
    p.drawRoundedRect(QRectF(-2, -4, 12, 8), 4, 4);
    return picture;
}
} // namespace

BlockLinkIcon::BlockLinkIcon(QWidget *parent) : BlockLabel(parent)
{
    setPixmap(LinkPicture());
    // Fixed to the picture's size, so the icon never stretches.
    setFixedSize(pixmap().size());
    setToolTip(QStringLiteral("Drag and drop this icon on a parameter tag to link"));
}

ParamTextBox::ParamTextBox(QWidget *parent) : QLineEdit(parent)
{
    // The value comes from the parameter set at every refresh; typing has no place here.
    setReadOnly(true);
    // No context menu, since the box offers neither copy nor paste.
    setContextMenuPolicy(Qt::NoContextMenu);
    // Links are dropped on labels and link icons, never on a value.
    setAcceptDrops(false);
}

void ParamTextBox::mousePressEvent(QMouseEvent *event)
{
    QLineEdit::mousePressEvent(event);
    // Remembered so that a release counts as a click only after a left press on this box.
    m_leftPressed = event->button() == Qt::LeftButton;
    const QPoint at = event->position().toPoint();
    // Last: a handler may open a modal editor, during which this box may go.
    emit MouseDown(BlockMouse::Button(event->button()), BlockMouse::Shift(event->modifiers()), at.x(), at.y());
}

void ParamTextBox::mouseReleaseEvent(QMouseEvent *event)
{
    QLineEdit::mouseReleaseEvent(event);
    // A click needs a left press, a left release and the release point inside the box. Dragging
    // out before release gives no Click.
    const bool click =
        m_leftPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    // Reset on every release, so an extra release cannot emit a second Click.
    m_leftPressed = false;
    if (click)
        emit Click();
}

void ParamTextBox::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Enter and Return are consumed and not passed to QLineEdit, so returnPressed never fires.
        // EnterPressed stands in for it.
        event->accept();
        emit EnterPressed();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

SimScrollBar::SimScrollBar(Qt::Orientation orientation, int from, int to, QWidget *parent)
    : QScrollBar(orientation, parent), m_from(from), m_sign(to >= from ? 1 : -1)
{
    // Runs from 0 to |to − from|, and m_sign turns the position back into the caller's scale. With
    // from 100 and to 0, the range is 0..100 with sign −1, and position 30 reads as 70.
    setRange(0, qAbs(to - from));
    // QScrollBar emits valueChanged only on a real change, so Moved does not repeat for an
    // unchanged position.
    connect(this, &QScrollBar::valueChanged, this, [this] { emit Moved(Value()); });
}

int SimScrollBar::Value() const { return m_from + m_sign * value(); }

// The inverse of Value: with from 100 and sign −1, SetValue(70) sets position (70 − 100) × −1 =
// 30. A value outside the span is clamped by QScrollBar to its range.
void SimScrollBar::SetValue(int v) { setValue((v - m_from) * m_sign); }
