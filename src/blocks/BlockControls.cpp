#include "BlockControls.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

namespace BlockMouse {

int Button(Qt::MouseButton button)
{
    switch (button) {
    case Qt::LeftButton: return 1;
    case Qt::RightButton: return 2;
    case Qt::MiddleButton: return 4;
    default: return 0;
    }
}

int Shift(Qt::KeyboardModifiers modifiers)
{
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

BlockLabel::BlockLabel(QWidget *parent)
    : QLabel(parent)
{
}

void BlockLabel::mousePressEvent(QMouseEvent *event)
{
    QLabel::mousePressEvent(event);
    const QPoint at = event->position().toPoint();
    emit MouseDown(BlockMouse::Button(event->button()), BlockMouse::Shift(event->modifiers()), at.x(), at.y());
}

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
    p.translate(Side / 2.0, Side / 2.0);
    p.rotate(-45);
    p.drawRoundedRect(QRectF(-10, -4, 12, 8), 4, 4);
    p.drawRoundedRect(QRectF(-2, -4, 12, 8), 4, 4);
    return picture;
}
} // namespace

BlockLinkIcon::BlockLinkIcon(QWidget *parent)
    : BlockLabel(parent)
{
    setPixmap(LinkPicture());
    setFixedSize(pixmap().size());
    setToolTip(QStringLiteral("Drag and drop this icon on a parameter tag to link"));
}

ParamTextBox::ParamTextBox(QWidget *parent)
    : QLineEdit(parent)
{
    // The value comes from the parameter set at every refresh; typing has no place here.
    setReadOnly(true);
    setContextMenuPolicy(Qt::NoContextMenu);
}

void ParamTextBox::mousePressEvent(QMouseEvent *event)
{
    QLineEdit::mousePressEvent(event);
    m_leftPressed = event->button() == Qt::LeftButton;
    const QPoint at = event->position().toPoint();
    // Last: a handler may open a modal editor, during which this box may go.
    emit MouseDown(BlockMouse::Button(event->button()), BlockMouse::Shift(event->modifiers()), at.x(), at.y());
}

void ParamTextBox::mouseReleaseEvent(QMouseEvent *event)
{
    QLineEdit::mouseReleaseEvent(event);
    const bool click = m_leftPressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_leftPressed = false;
    if (click)
        emit Click();
}

void ParamTextBox::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        emit EnterPressed();
        return;
    }
    QLineEdit::keyPressEvent(event);
}
