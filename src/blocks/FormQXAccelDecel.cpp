/*
 * Builds the design of the accel/decel window as a BlockDesign value: Draw paints the fixed
 * diagram, nine rows put parameter boxes around it, sign texts mark the junction and comparator
 * inputs, and a lambda turns block number and row index into a parameter number. The rows' order
 * is the row index passed to that lambda, so reordering them changes which parameter each box
 * shows.
 */
#include "FormQXAccelDecel.h"
#include "BlockDrawing.h"
#include "BlockParameters.h"

#include <QPainter>

namespace P = BlockParameters;

namespace {

void Draw(QPainter &p)
{
    using namespace BlockDrawing;
    // Reset, hold, bypass and the two times into the ramp from above.
    for (int y : {255, 555, 855, 1155, 1455})
        p.drawLine(2700, y, 3660, y);
    Wire(p, {{3660, 240}, {3660, 1740}});

    // The ramp: a rising and a falling edge across each other.
    p.drawRect(3420, 1740, 495, 495);
    // The two crossing strokes inside the 495-wide box: one rises from lower left and one falls to
    // lower right.
    p.drawLine(3480, 2175, 3740, 1800);
    p.drawLine(3600, 1800, 3855, 2175);
    Wire(p, {{2715, 1980}, {3420, 1980}});
    Wire(p, {{3915, 1980}, {5820, 1980}});

    // |input - output| against the threshold.
    Dot(p, {3165, 1980});
    Dot(p, {4125, 1980});
    Junction(p, QRect(3300, 2520, 735, 495));
    // The dot on the input wire at 3165 feeds the junction's left side (the "+" sign), and the dot
    // on the output wire at 4125 feeds its right side (the "-" sign).
    Wire(p, {{3165, 1980}, {3165, 2767}, {3300, 2767}});
    Wire(p, {{4125, 1980}, {4125, 2767}, {4035, 2767}});
    Wire(p, {{3667, 3015}, {3667, 3307}, {3840, 3307}});
    AbsoluteValue(p, QRect(3840, 3120, 435, 375));
    Wire(p, {{4275, 3307}, {4620, 3307}});
    // The comparator triangle takes |input - output| on its upper input at 3307 and the threshold
    // wire on its lower input at 3660; its apex at 5220,3480 drives Ramping Status.
    Outline(p, {{4620, 3060}, {4620, 3900}, {5220, 3480}});
    Wire(p, {{2715, 3660}, {4620, 3660}});
    Wire(p, {{5220, 3480}, {5820, 3480}});
}

} // namespace

BlockDesign BlockDesigns::QXAccelDecel()
{
    BlockDesign d = BlockDesign::Window(QStringLiteral("Accel/Decel "), 2, QStringLiteral("html\\AccelDecel.htm"),
                                        QSize(8040, 4080), QPoint(300, 0));
    // The two ramps' parameters interleave.
    d.parameter = [](int block, int row) { return P::Ramp::Input(block) + P::Ramp::Count * row; };
    const int w = 855, h = 285;
    // left(caption, top) builds a Left row sharing this column's position and box size, so each
    // row below only gives its top.
    const BlockRow::Column left = BlockRow::LeftColumn(1860, w, h, 1740);
    d.rows = {
        left("Ramp Input", 1845),
        BlockRow::Above(QStringLiteral("Ramp Output"), 5820, 1845, w, h, 1860),
        left("Ramp Reset", 120),
        left("Ramp Hold", 420),
        left("Ramp Bypass", 720),
        left("Accel Time", 1020),
        left("Decel Time", 1320),
        left("Ramp Threshold", 3540),
        BlockRow::Above(QStringLiteral("Ramping Status"), 5820, 3345, w, h, 1860),
    };
    d.closeAt = QPoint(5100, 240);
    d.texts = {
        BlockText::Sign("+", 3180, 2790),
        BlockText::Sign("-", 4050, 2790),
        BlockText::Sign("+", 4650, 3110),
        BlockText::Sign("-", 4650, 3620),
    };
    d.drawing = Draw;
    return d;
}
