/*
 * Draws block-diagram symbols in twip units with the painter's current pen. Filled shapes briefly
 * take the pen colour as their brush and then restore the painter state. Sizes such as the
 * arrowhead length and the dot radius are fixed in twips, so they keep their size on screen only
 * when the caller scales the painter the same way.
 */
#include "BlockDrawing.h"

#include <QPainter>
#include <QPolygon>
#include <cmath>

namespace BlockDrawing {

void Wire(QPainter &p, const QVector<QPoint> &points, bool arrow)
{
    // A wire needs at least two points, both for the polyline and for the direction of its
    // arrowhead.
    if (points.size() < 2)
        return;
    p.drawPolyline(QPolygon(points));
    if (!arrow)
        return;
    const QPointF tip = points.last();
    const QPointF from = points[points.size() - 2];
    // The arrowhead follows the last segment only. For a wire heading right the angle is 0.
    const double angle = std::atan2(tip.y() - from.y(), tip.x() - from.x());
    const double size = 90, spread = 0.45;
    // The two back corners lie 90 twips behind the tip, 0.45 radians to either side. For angle 0
    // this puts them about 81 twips back and about 39 twips above and below the tip.
    const QPointF a(tip.x() - size * std::cos(angle - spread), tip.y() - size * std::sin(angle - spread));
    const QPointF b(tip.x() - size * std::cos(angle + spread), tip.y() - size * std::sin(angle + spread));
    // Saved and restored so that the solid brush does not leak into the caller's later outlines.
    p.save();
    p.setBrush(p.pen().color());
    p.drawPolygon(QPolygonF({tip, a, b}));
    p.restore();
}

void Multiplier(QPainter &p, const QRect &r)
{
    p.drawRect(r);
    p.drawLine(r.topLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomLeft());
}

void Junction(QPainter &p, const QRect &r)
{
    p.drawEllipse(r);
    // The cross follows the circle's diagonals.
    const QPointF c = QRectF(r).center();
    // 0.7071 is cos 45°, so the ends land on the circle, or on the ellipse if the rectangle is not
    // square.
    const double dx = r.width() / 2.0 * 0.7071, dy = r.height() / 2.0 * 0.7071;
    p.drawLine(QPointF(c.x() - dx, c.y() - dy), QPointF(c.x() + dx, c.y() + dy));
    p.drawLine(QPointF(c.x() + dx, c.y() - dy), QPointF(c.x() - dx, c.y() + dy));
}

void AbsoluteValue(QPainter &p, const QRect &r)
{
    p.drawRect(r);
    // The bars sit 20% inside each side. For a 300-twip-wide box the inner span runs from 60 to
    // 240.
    const QRectF in = QRectF(r).adjusted(r.width() * 0.2, r.height() * 0.2, -r.width() * 0.2, -r.height() * 0.2);
    p.drawLine(in.topLeft(), in.bottomLeft());
    p.drawLine(in.topRight(), in.bottomRight());
    // The X takes the middle half of that span, 105 to 195 in the same example, and 60% of its
    // height.
    const QRectF x = in.adjusted(in.width() * 0.25, in.height() * 0.2, -in.width() * 0.25, -in.height() * 0.2);
    p.drawLine(x.topLeft(), x.bottomRight());
    p.drawLine(x.topRight(), x.bottomLeft());
}

void AbsoluteBars(QPainter &p, const QRect &r)
{
    p.drawRect(r);
    const QRectF in = QRectF(r).adjusted(r.width() * 0.2, r.height() * 0.2, -r.width() * 0.2, -r.height() * 0.2);
    p.drawLine(in.topLeft(), in.bottomLeft());
    p.drawLine(in.topRight(), in.bottomRight());
}

void Dot(QPainter &p, const QPoint &centre)
{
    p.save();
    p.setBrush(p.pen().color());
    // A filled disc of radius 45 twips.
    p.drawEllipse(QPointF(centre), 45.0, 45.0);
    p.restore();
}

void Outline(QPainter &p, const QVector<QPoint> &points) { p.drawPolygon(QPolygon(points)); }

} // namespace BlockDrawing
