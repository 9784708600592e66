/*
 * Builds the design of the analog-output window for outputs 1 and 2: seven rows, a drawn signal
 * chain, terminal labels and a voltage label refreshed from the Status row. Each row maps to
 * Source(n) offset by Count per row. The Mode row is the exception: only output 1 carries it. Row
 * 5 repeats Source on the left of the diagram and is tied to row 0 through linked.
 */
#include "FormAnalogOutputs.h"
#include "BlockControls.h"
#include "BlockDrawing.h"
#include "GlobalBlockFrame.h"
#include "BlockParameters.h"

#include <QLabel>
#include <QPainter>

namespace P = BlockParameters;

namespace {

constexpr int StatusRow = 4;
constexpr int ModeRow = 6;

void Draw(QPainter &p)
{
    using namespace BlockDrawing;
    // Source times Gain plus Bias, then the absolute value, to the terminals.
    Multiplier(p, QRect(2640, 1395, 375, 375));
    // The signal runs along y 1582 from stage to stage; the vertical wires from y 885 bring the
    // Gain, Bias and Absolute Value boxes, whose bottoms sit at 600 + 285, down into their
    // symbols.
    Wire(p, {{2175, 1582}, {2640, 1582}});
    Wire(p, {{2827, 885}, {2827, 1395}});
    Junction(p, QRect(3540, 1335, 495, 495));
    Wire(p, {{3015, 1582}, {3540, 1582}});
    Wire(p, {{3787, 885}, {3787, 1335}});
    AbsoluteBars(p, QRect(4560, 1395, 435, 375));
    Wire(p, {{4035, 1582}, {4560, 1582}});
    Wire(p, {{4777, 885}, {4777, 1395}});
    Wire(p, {{4995, 1582}, {5520, 1582}});
    Wire(p, {{6375, 1582}, {6960, 1582}});
    Wire(p, {{6960, 2062}, {6375, 2062}}, false);
}

} // namespace

BlockDesign BlockDesigns::AnalogOutputs()
{
    BlockDesign d = BlockDesign::Window(QStringLiteral("Analog Output "), 2, QStringLiteral("html\\Analog Outputs.htm"),
                                        QSize(7545, 2520));
    d.parameter = [](int n, int row) {
        // For output 2 the Mode row gives NoRow, so that box has no parameter.
        if (row == ModeRow)
            return n == 1 ? P::AnalogOutput::Mode : BlockDesign::NoRow;
        // For example, row 4 (Status) of output 2 is Source(2) + 4 * Count.
        return P::AnalogOutput::Source(n) + P::AnalogOutput::Count * row;
    };
    const int w = 855, h = 285;
    d.rows = {
        BlockRow::Left(QStringLiteral("Source"), 1320, 1440, w, h, 1200),
        BlockRow::Above(QStringLiteral("Gain"), 2400, 600, w, h, 1200),
        BlockRow::Above(QStringLiteral("Bias"), 3360, 600, w, h, 1200),
        BlockRow::Above(QStringLiteral("Absolute Value"), 4350, 600, w, h, 1200),
        BlockRow::Above(QStringLiteral("Status"), 5520, 1440, w, h, 1200),
        BlockRow::Left(QStringLiteral("Source"), 1320, 1920, w, h, 1200),
        BlockRow::Left(QStringLiteral("Mode"), 1320, 120, w, h, 1200),
    };
    d.linked = {{5, 0, 10}};
    d.links = {{[](int n) { return P::AnalogOutput::Source(n); }, QPoint(2220, 1200)}};
    d.closeAt = QPoint(6090, 120);
    d.texts = {
        BlockText::Terminal("LabelOutput", {"26", "28"}, 6960, 1462),
        BlockText::Terminal("LabelCom", {"27", "29"}, 6960, 1942),
        {QStringLiteral("0.00 VDC"), QRect(5400, 1800, 1095, 240), Qt::AlignCenter, QStringLiteral("LabelVoltage")},
    };
    d.texts.append(BlockText::Absolute(4680, 1462));
    d.drawing = Draw;
    d.refreshOwn = [](BlockWindow &window) {
        // Unlike the input window, Volts gets no full-scale argument here.
        window.Fixed(QStringLiteral("LabelVoltage"))->setText(Volts(window.Text1(StatusRow)->text()));
    };
    return d;
}
