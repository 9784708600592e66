#pragma once
// Line-art symbols of the block diagrams, drawn in twips with the painter's pen.

#include <QPoint>
#include <QRect>
#include <QVector>

class QPainter;

namespace BlockDrawing {

// A wire through the points; an arrowhead at the last one when `arrow`.
void Wire(QPainter &p, const QVector<QPoint> &points, bool arrow = true);
// A multiplier: a square with a cross.
void Multiplier(QPainter &p, const QRect &r);
// A summing junction: a circle with a cross.
void Junction(QPainter &p, const QRect &r);
// An absolute-value box: |X|.
void AbsoluteValue(QPainter &p, const QRect &r);
// The bars of an absolute-value box whose "X" is a label of the window.
void AbsoluteBars(QPainter &p, const QRect &r);
// A junction dot on a wire.
void Dot(QPainter &p, const QPoint &centre);
// A closed outline through the points.
void Outline(QPainter &p, const QVector<QPoint> &points);

} // namespace BlockDrawing
