/*
 * Defines the setpoint-sum block window: twelve rows (ratio, input and invert for channels A to D)
 * and a sum output. In the drawing, each channel's three rows are wired into a multiplier, and the
 * four multiplier outputs run into one junction.
 */
#include "FormPIDQXSetpointSum.h"
#include "BlockDrawing.h"
#include "BlockParameters.h"

#include <QPainter>

namespace P = BlockParameters;

namespace {

// Tops of the ratio boxes and of the multipliers, channel A to D.
constexpr int RatioTop[4] = {240, 1260, 2280, 3300};
constexpr int MultiplierTop[4] = {480, 1500, 2520, 3540};

void Draw(QPainter &p)
{
    using namespace BlockDrawing;
    for (int c = 0; c < 4; ++c) {
        // Row tops are r, r + 300 and r + 600. The wires run 142 below each top, so the input wire
        // (r + 442) enters the multiplier's side, the ratio wire enters its top, and the invert
        // wire enters its bottom.
        const int r = RatioTop[c], m = MultiplierTop[c];
        Multiplier(p, QRect(2460, m, 375, 375));
        Wire(p, {{2235, r + 442}, {2460, r + 442}});
        Wire(p, {{2235, r + 142}, {2647, r + 142}, {2647, m}});
        Wire(p, {{2235, r + 742}, {2647, r + 742}, {2647, m + 375}});
    }
    Junction(p, QRect(3900, 1980, 735, 495));
    // Multiplier outputs leave at m + 187 (667 for A). A enters the junction's top, B and C its
    // left side, and D its bottom (1980 + 495 = 2475).
    Wire(p, {{2835, 667}, {4267, 667}, {4267, 1980}});
    Wire(p, {{2835, 1687}, {3600, 1687}, {3600, 2130}, {3900, 2130}});
    Wire(p, {{2835, 2707}, {3600, 2707}, {3600, 2330}, {3900, 2330}});
    Wire(p, {{2835, 3727}, {4267, 3727}, {4267, 2475}});
    // From the junction's right edge to the sum output row at x 5040.
    Wire(p, {{4635, 2227}, {5040, 2227}});
}

} // namespace

BlockDesign BlockDesigns::PIDQXSetpointSum()
{
    BlockDesign d = BlockDesign::Window(QStringLiteral("Setpoint Sum "), 2, QStringLiteral("html\\Sum Blocks.htm"),
                                        QSize(6840, 4440));
    // Row k is the first ratio parameter plus k, so the parameters must follow the append order
    // below (ratio, input, invert per channel, then the output).
    d.parameter = [](int block, int row) { return P::Summing::Ratio(block, 0) + row; };
    const char *channels = "ABCD";
    for (int c = 0; c < 4; ++c) {
        const QString ch = QString(QLatin1Char(channels[c]));
        const int top = RatioTop[c];
        d.rows.append(BlockRow::Left(QStringLiteral("Ratio ") + ch, 1260, top, 975, 285, 1140));
        d.rows.append(BlockRow::Left(QStringLiteral("Input ") + ch, 1260, top + 300, 975, 285, 1140));
        d.rows.append(BlockRow::Left(QStringLiteral("Invert ") + ch, 1260, top + 600, 975, 285, 1140));
    }
    d.rows.append(BlockRow::Above(QStringLiteral("Sum Output"), 5040, 2100, 975, 285, 1740));
    d.closeAt = QPoint(4680, 240);
    // Every channel adds into the junction.
    for (const QPoint at : {QPoint(4320, 1740), QPoint(3690, 1890), QPoint(3690, 2340), QPoint(4320, 2490)})
        d.texts.append(BlockText::Sign("+", at.x(), at.y()));
    d.drawing = Draw;
    return d;
}
