/*
 * Describes the PID loop window: Draw paints the fixed diagram, Parameter maps a row index to a
 * parameter number, and QXPIDLoop assembles 21 rows, sign and caption texts, and the close
 * position into a BlockDesign. Setting rows sit in one left column, status rows in a second
 * column, and the signal rows sit above their boxes on the diagram. The list order in d.rows is
 * the row index Parameter receives, so the two lists must stay in step.
 */
#include "FormQXPIDLoop.h"
#include "BlockDrawing.h"
#include "BlockParameters.h"

#include <QPainter>

namespace P = BlockParameters;

namespace {

void Draw(QPainter &p)
{
    using namespace BlockDrawing;
    // Settings column onto the bus that feeds the PID element from above.
    for (int top : {180, 480, 780, 1080, 1380, 1680, 1980, 2280, 2580})
        p.drawLine(2535, top + 142, 2760, top + 142);
    Wire(p, {{2760, 322}, {2760, 2880}, {4560, 2880}, {4560, 3060}});

    // Setpoint minus feedback gives the error.
    Junction(p, QRect(1680, 3075, 735, 495));
    Wire(p, {{1335, 3322}, {1680, 3322}});
    Wire(p, {{1335, 4162}, {2047, 4162}, {2047, 3570}});
    Wire(p, {{2415, 3322}, {2760, 3322}});
    Wire(p, {{3735, 3322}, {4080, 3322}});

    // The PID element, an arrow pointing right.
    Outline(p, {{4080, 3060}, {5040, 3060}, {5280, 3300}, {5040, 3540}, {4080, 3540}});
    Wire(p, {{3765, 4132}, {4440, 4132}, {4440, 3540}});
    Wire(p, {{4920, 3540}, {4920, 4162}, {8280, 4162}});

    // Trim, then scale, to the output.
    Multiplier(p, QRect(5820, 3112, 375, 375));
    // The first multiplier applies Trim, whose wire drops from its box bottom (2760 + 285 = 3045).
    // The second applies Scale, which passes through |x| and meets Min Scale at the dot at
    // 7387,2302.
    Multiplier(p, QRect(7200, 3112, 375, 375));
    Wire(p, {{5280, 3300}, {5820, 3300}});
    Wire(p, {{6007, 3045}, {6007, 3112}});
    p.drawLine(6195, 3300, 7200, 3300);
    Wire(p, {{7575, 3300}, {8280, 3300}});
    p.drawLine(6495, 1702, 6720, 1702);
    AbsoluteValue(p, QRect(6720, 1567, 390, 270));
    Wire(p, {{7110, 1702}, {7387, 1702}, {7387, 3112}});
    p.drawLine(6495, 2302, 7387, 2302);
    Dot(p, {7387, 2302});
}

// Rows 0 to 18 are consecutive parameters counted from the loop's Enable: for example, row 7
// (Setpoint) is Enable(loop) + 7. Rows 19 (Integrator) and 20 (Integral Mode) are looked up by
// name. Inserting a row before index 19 therefore shifts every later row's parameter.
int Parameter(int loop, int row)
{
    if (row == 19)
        return P::PID::IntegratorHold(loop);
    if (row == 20)
        return P::PID::IntegralMode(loop);
    return P::PID::Enable(loop) + row;
}

} // namespace

BlockDesign BlockDesigns::QXPIDLoop()
{
    BlockDesign d = BlockDesign::Window(QStringLiteral("PID Loop "), 2, QStringLiteral("html\\PID.htm"),
                                        QSize(9930, 4560), QPoint(450, 0));
    d.parameter = Parameter;
    const int w = 975, h = 285;
    const BlockRow::Column setting = BlockRow::LeftColumn(1560, w, h, 1500);
    const BlockRow::Column status = BlockRow::LeftColumn(5520, w, h, 2400);
    // Signal rows share the box size and an 1800-wide label placed above the box.
    const auto above = [&](const char *caption, int left, int top) {
        return BlockRow::Above(QString::fromLatin1(caption), left, top, w, h, 1800);
    };
    // The Integrator box sits at 3990 under the "Hold Source" text at 3750. Its label is moved up
    // to 3510 so it sits above that text rather than on it.
    BlockRow integrator = BlockRow::Above(QStringLiteral("Integrator"), 2790, 3990, w, h, 1500);
    integrator.label.moveTop(3510);
    d.rows = {
        setting("Enable", 180),
        setting("Prop Gain", 480),
        setting("Integral Time", 780),
        setting("Deriv Gain", 1080),
        setting("Integral Clamp", 1380),
        setting("Polarity", 1680),
        setting("Deadband", 1980),
        above("Setpoint", 360, 3180),
        above("Feedback", 360, 4020),
        above("Error", 2760, 3180),
        setting("Reset", 2280),
        above("PID Scale", 5520, 1560),
        above("PID Min Scale", 5520, 2160),
        above("PID Trim", 5520, 2760),
        status("Proportional Status", 180),
        status("Integral Status", 480),
        status("Derivative Status", 780),
        above("Output", 8280, 3180),
        above("At Limit", 8280, 4020),
        integrator,
        setting("Integral Mode", 2580),
    };
    d.closeAt = QPoint(7920, 180);
    d.texts = {
        BlockText::Sign("+", 1500, 3330),
        BlockText::Sign("_", 2100, 3570),
        {QStringLiteral("PID"), QRect(4080, 3060, 960, 480), Qt::AlignCenter},
        {QStringLiteral("Hold Source"), QRect(2790, 3750, 1500, 225), Qt::AlignLeft | Qt::AlignVCenter},
    };
    d.drawing = Draw;
    return d;
}
