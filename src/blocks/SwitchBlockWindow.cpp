/*
 * Draws a block's switch over the base diagram: the blade runs from the pivot to whichever contact
 * m_on picks, and a dashed actuator ends at the blade's middle, so both follow SetSwitch.
 */
#include "SwitchBlockWindow.h"

#include <QPainter>

namespace {
constexpr int Spot = 135;
// Moves the line ends that meet a contact 60 into its 135-wide square, so they land inside the
// dot.
constexpr int Offset = 60;
} // namespace

SwitchBlockWindow::SwitchBlockWindow(const BlockDesign &design, const SwitchPlace &place, int instance, QWidget *parent,
                                     ClassArvexQXDevices *devices)
    : BlockWindow(design, instance, parent, devices), m_place(place)
{
    SetSwitch(false);
}

void SwitchBlockWindow::SetSwitch(bool on)
{
    m_on = on;
    update();
}

QPoint SwitchBlockWindow::LineSwitchEnd() const
{
    const QPoint c = Contact();
    return QPoint(c.x() + Offset, c.y() + Offset);
}

QPoint SwitchBlockWindow::LineActuatorEnd() const
{
    const QPoint c = Contact();
    const QPoint p = m_place.pivot;
    // The midpoint of pivot and contact, truncated, plus Offset: pivot (0,0) and contact (300,100)
    // give (210,110).
    return QPoint((p.x() + c.x()) / 2 + Offset, (p.y() + c.y()) / 2 + Offset);
}

void SwitchBlockWindow::DrawDiagram(QPainter &painter)
{
    BlockWindow::DrawDiagram(painter);
    painter.save();
    painter.drawRect(QRect(m_place.frame, QSize(735, 735)));
    painter.setBrush(painter.pen().color());
    for (const QPoint &spot : {m_place.spotOn, m_place.spotOff, m_place.pivot})
        painter.drawEllipse(QRect(spot, QSize(Spot, Spot)));
    painter.drawLine(m_place.pivot + QPoint(Offset, Offset), LineSwitchEnd());
    QPen dashed = painter.pen();
    dashed.setStyle(Qt::DashLine);
    painter.setPen(dashed);
    painter.drawLine(m_place.actuatorFrom, LineActuatorEnd());
    painter.restore();
}
