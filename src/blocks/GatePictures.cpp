/*
 * Paints the 23 gate-function pictures with QPainter and caches them as images on the first
 * Picture call. Make prepares a transparent image, antialiasing and a 2-pixel black pen, then Draw
 * dispatches on the code to a helper: AndGate, OrGate, NotGate, Latch and FilterSymbol draw line
 * art, while Text and AbsoluteText print centred labels. Pins and Bubble put the wires on the
 * UpperPin, LowerPin and MiddlePin rows out to the image edges. OneInput names the codes that use
 * input A alone.
 */
#include "GatePictures.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QVector>

namespace GatePictures {

namespace {

// The last pixel column, so output wires end inside the 65-pixel-wide image.
constexpr int Right = Width - 1;

// Enumerators take the gate codes 0 to 22 in this order; Picture and OneInput compare plain ints
// against them, so inserting one renumbers every later picture.
enum Code {
    And,
    Nand,
    Or,
    Nor,
    Xor,
    Xnor,
    Not,
    Greater,
    GreaterEqual,
    Less,
    LessEqual,
    Equal,
    NotEqual,
    Absolute,
    NegativeAbsolute,
    Inverter,
    Sum,
    Difference,
    Ratio,
    Filter,
    SetReset,
    PositiveEdge,
    NegativeEdge
};

// Inputs run from the left edge to inputEnd on the upper and lower pin rows; the output runs from
// outputStart to the right edge on the middle row.
void Pins(QPainter &p, int inputEnd, int outputStart)
{
    p.drawLine(0, UpperPin, inputEnd, UpperPin);
    p.drawLine(0, LowerPin, inputEnd, LowerPin);
    p.drawLine(outputStart, MiddlePin, Right, MiddlePin);
}

// The inverting circle at the output; returns where the output wire starts.
int Bubble(QPainter &p, int from)
{
    // A circle of radius 4 centred 4 px right of from spans from to from + 8. For example, the AND
    // body ends at 46, so the bubble spans 46 to 54 and the wire starts at 54.
    p.drawEllipse(QPointF(from + 4, MiddlePin), 4, 4);
    return from + 8;
}

void AndGate(QPainter &p, bool inverted)
{
    QPainterPath body;
    body.moveTo(12, 6);
    body.lineTo(24, 6);
    // The arc's rectangle has its centre at (24, 28) and radius 22. It sweeps clockwise 180
    // degrees from the top (24, 6) to the bottom (24, 50) and reaches x 46 at MiddlePin, where the
    // output attaches.
    body.arcTo(QRectF(2, 6, 44, 44), 90, -180);
    body.lineTo(12, 50);
    body.closeSubpath();
    p.drawPath(body);
    Pins(p, 12, inverted ? Bubble(p, 46) : 46);
}

void OrGate(QPainter &p, bool exclusive, bool inverted)
{
    QPainterPath body;
    body.moveTo(12, 6);
    // The back curve's control point at x 22 bulges it to x 17 at mid-height.
    body.quadTo(22, MiddlePin, 12, 50);
    body.quadTo(34, 50, 46, MiddlePin);
    body.quadTo(34, 6, 12, 6);
    p.drawPath(body);
    // The inputs end on the curved back (or on the extra curve of XOR).
    int inputEnd = 15;
    if (exclusive) {
        QPainterPath back;
        back.moveTo(6, 6);
        back.quadTo(16, MiddlePin, 6, 50);
        p.drawPath(back);
        // The extra curve is the back shifted 6 px left, so the inputs stop on it rather than
        // crossing into the gap before the body.
        inputEnd = 9;
    }
    Pins(p, inputEnd, inverted ? Bubble(p, 46) : 46);
}

void NotGate(QPainter &p)
{
    p.drawPolygon(QPolygonF({QPointF(14, 10), QPointF(14, 46), QPointF(42, MiddlePin)}));
    p.drawLine(0, MiddlePin, 14, MiddlePin);
    // The triangle's tip is at 42, so the bubble spans 42 to 50 and the output wire starts at 50.
    p.drawLine(Bubble(p, 42), MiddlePin, Right, MiddlePin);
}

void Text(QPainter &p, const QString &text)
{
    // The font change lasts only for this picture, since Make uses a new painter for each image.
    QFont f = p.font();
    f.setPixelSize(14);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(0, 0, Width, Height), Qt::AlignCenter, text);
}

// |A| or -|A|: the letter between two bars.
void AbsoluteText(QPainter &p, bool negative)
{
    QFont f = p.font();
    f.setPixelSize(16);
    f.setBold(true);
    p.setFont(f);
    // The negative form moves the letter and bars 5 px right to leave room for the minus stroke
    // from 11 to 19.
    const int shift = negative ? 5 : 0;
    p.drawText(QRect(shift, 0, Width, Height), Qt::AlignCenter, QStringLiteral("A"));
    p.drawLine(22 + shift, 18, 22 + shift, 38);
    p.drawLine(42 + shift, 18, 42 + shift, 38);
    if (negative)
        p.drawLine(11, MiddlePin, 19, MiddlePin);
}

// A capacitor from the signal line to ground.
void FilterSymbol(QPainter &p)
{
    p.drawLine(2, 16, Right - 2, 16);
    p.drawEllipse(QPointF(32, 16), 1.5, 1.5);
    p.drawLine(32, 16, 32, 30);
    p.drawLine(22, 30, 42, 30);
    p.drawLine(22, 35, 42, 35);
    p.drawLine(32, 35, 32, 44);
    p.drawLine(22, 44, 42, 44);
    p.drawLine(26, 48, 38, 48);
    p.drawLine(30, 52, 34, 52);
}

// A latch box with its upper and lower input letters and output Q; the
// edge latches mark the lower input with a rising or falling step.
void Latch(QPainter &p, const char *upper, const char *lower, int edge)
{
    p.drawRect(QRectF(14, 6, 36, 44));
    Pins(p, 14, 50);
    QFont f = p.font();
    f.setPixelSize(11);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(17, UpperPin - 7, 12, 14), Qt::AlignCenter, QString::fromLatin1(upper));
    p.drawText(QRect(36, MiddlePin - 7, 12, 14), Qt::AlignCenter, QStringLiteral("Q"));
    if (edge == 0) {
        p.drawText(QRect(17, LowerPin - 7, 12, 14), Qt::AlignCenter, QString::fromLatin1(lower));
        return;
    }
    // Y grows downwards, so edge > 0 steps from 4 below LowerPin up to 4 above it (a rising step),
    // and edge < 0 steps the other way. When edge is nonzero, lower is not drawn.
    const int from = edge > 0 ? LowerPin + 4 : LowerPin - 4;
    const int to = edge > 0 ? LowerPin - 4 : LowerPin + 4;
    p.drawPolyline(QPolygonF({QPointF(17, from), QPointF(22, from), QPointF(22, to), QPointF(28, to)}));
}

void Draw(QPainter &p, int code)
{
    // A code outside the enum matches no case and leaves the image transparent.
    switch (code) {
    case And:
        AndGate(p, false);
        break;
    case Nand:
        AndGate(p, true);
        break;
    case Or:
        OrGate(p, false, false);
        break;
    case Nor:
        OrGate(p, false, true);
        break;
    case Xor:
        OrGate(p, true, false);
        break;
    case Xnor:
        OrGate(p, true, true);
        break;
    case Not:
        NotGate(p);
        break;
    case Greater:
        Text(p, QStringLiteral("A > B?"));
        break;
    case GreaterEqual:
        Text(p, QStringLiteral("A \u2265 B?"));
        break;
    case Less:
        Text(p, QStringLiteral("A < B?"));
        break;
    case LessEqual:
        Text(p, QStringLiteral("A \u2264 B?"));
        break;
    case Equal:
        Text(p, QStringLiteral("A = B?"));
        break;
    case NotEqual:
        Text(p, QStringLiteral("A <> B?"));
        break;
    case Absolute:
        AbsoluteText(p, false);
        break;
    case NegativeAbsolute:
        AbsoluteText(p, true);
        break;
    case Inverter:
        Text(p, QStringLiteral("-A"));
        break;
    case Sum:
        Text(p, QStringLiteral("A+B"));
        break;
    case Difference:
        Text(p, QStringLiteral("A-B"));
        break;
    case Ratio:
        Text(p, QStringLiteral("A\u00d7B"));
        break;
    case Filter:
        FilterSymbol(p);
        break;
    case SetReset:
        Latch(p, "S", "R", 0);
        break;
    case PositiveEdge:
        Latch(p, "D", "", 1);
        break;
    case NegativeEdge:
        Latch(p, "D", "", -1);
        break;
    }
}

QImage Make(int code)
{
    QImage picture(Width, Height, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so it is cleared to transparent before drawing.
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 2));
    Draw(p, code);
    return picture;
}

} // namespace

QPixmap Picture(int code)
{
    // Checked before the cache so the index into pictures stays in range.
    if (code < 0 || code >= Count)
        return QPixmap();
    // Drawn once per run, as the window's image list would hold them.
    static const QVector<QImage> pictures = [] {
        QVector<QImage> all;
        for (int k = 0; k < Count; ++k)
            all.append(Make(k));
        return all;
    }();
    return QPixmap::fromImage(pictures[code]);
}

bool OneInput(int code) { return code == Not || code == Absolute || code == NegativeAbsolute || code == Inverter; }

} // namespace GatePictures
