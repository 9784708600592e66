#include "HoldButton.h"

#include <QMouseEvent>

HoldButton::HoldButton(const QString &text, QWidget *parent) : QPushButton(text, parent) {}

void HoldButton::mousePressEvent(QMouseEvent *event)
{
    emit MouseDown(event->button());
    QPushButton::mousePressEvent(event);
    // Keep the press of any button, so that its release comes back here.
    event->accept();
}

void HoldButton::mouseReleaseEvent(QMouseEvent *event)
{
    // The base emits clicked() for a left release inside the button first.
    QPushButton::mouseReleaseEvent(event);
    emit MouseUp(event->button());
}
