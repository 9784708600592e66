/*
 * Draws the five 16-by-16 step pictures with QPainter on transparent pixmaps. Each helper starts
 * from Blank, and all but Current and Attention add the white, black-outlined box from Box before
 * drawing their mark. Pictures builds the five once, in the order untouched, done, not applicable,
 * current, attention, and callers pick a picture by that position.
 */
#include "StepIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace StepIcons {

namespace {
constexpr int Size = 16;

QPixmap Blank()
{
    QPixmap p(Size, Size);
    // Without the transparent fill the pixmap's contents are undefined, so the corners outside the
    // box and the arrow would show garbage.
    p.fill(Qt::transparent);
    return p;
}

void Box(QPainter &g)
{
    g.setPen(QPen(Qt::black, 1));
    g.setBrush(Qt::white);
    g.drawRect(2, 2, 11, 11);
}

QPixmap Untouched()
{
    QPixmap p = Blank();
    QPainter g(&p);
    Box(g);
    return p;
}

QPixmap Done()
{
    QPixmap p = Blank();
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    Box(g);
    g.setPen(QPen(QColor(0, 160, 0), 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    g.drawPolyline(QPolygonF({QPointF(4.5, 8), QPointF(7, 11), QPointF(13.5, 3)}));
    return p;
}

QPixmap NotApplicable()
{
    QPixmap p = Blank();
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    Box(g);
    g.setPen(QPen(QColor(220, 0, 0), 2, Qt::SolidLine, Qt::RoundCap));
    g.drawLine(QPointF(5, 5), QPointF(11, 11));
    g.drawLine(QPointF(11, 5), QPointF(5, 11));
    return p;
}

QPixmap Current()
{
    QPixmap p = Blank();
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(128, 0, 0), 1));
    g.setBrush(QColor(230, 0, 0));
    g.drawPolygon(QPolygonF({QPointF(1, 6), QPointF(8, 6), QPointF(8, 2.5), QPointF(14.5, 8), QPointF(8, 13.5),
                             QPointF(8, 10), QPointF(1, 10)}));
    return p;
}

QPixmap Attention()
{
    QPixmap p = Blank();
    QPainter g(&p);
    g.setRenderHint(QPainter::Antialiasing);
    g.setPen(QPen(QColor(120, 100, 0), 1));
    g.setBrush(QColor(255, 215, 0));
    g.drawRoundedRect(QRectF(6, 1.5, 4, 9), 1.5, 1.5);
    g.drawEllipse(QRectF(6, 11.5, 4, 4));
    return p;
}
} // namespace

QVector<QPixmap> Pictures()
{
    // Built on the first call and kept for the program's life. Because QPixmap needs the
    // application object, the first call must come after that object exists.
    static const QVector<QPixmap> pictures = {Untouched(), Done(), NotApplicable(), Current(), Attention()};
    return pictures;
}

} // namespace StepIcons
