/*
 * Builds the threshold block design and its window class. Draw paints the |X| stage, the
 * comparator, the hysteresis box and the wires to the switch. The seven rows map to parameters
 * interleaved by Count. FormThresholds hands the design and switch geometry to SwitchBlockWindow
 * and overrides SwitchRule, the test that decides the switch position from the row texts.
 */
#include "FormThresholds.h"
#include "BlockControls.h"
#include "BlockDrawing.h"
#include "BlockParameters.h"

#include <QPainter>

namespace P = BlockParameters;

namespace {

void Draw(QPainter &p)
{
    using namespace BlockDrawing;
    // Input through |X| into the comparator, which drives the switch.
    Wire(p, {{2955, 2122}, {3300, 2122}});
    p.drawRect(QRect(3300, 1875, 495, 495));
    p.drawLine(3390, 1950, 3390, 2295);
    p.drawLine(3705, 1950, 3705, 2295);
    Wire(p, {{2955, 1762}, {3547, 1762}, {3547, 1875}});
    Wire(p, {{3795, 2122}, {4200, 2122}});
    p.drawRect(QRect(4200, 1875, 495, 495));
    // The hysteresis loop.
    Outline(p, {{4290, 2280}, {4500, 2280}, {4500, 1965}, {4605, 1965}, {4395, 1965}, {4395, 2280}});
    // The On and Off Threshold rows drop into the hysteresis box from above.
    Wire(p, {{2955, 1042}, {4350, 1042}, {4350, 1875}});
    Wire(p, {{2955, 1402}, {4545, 1402}, {4545, 1875}});
    // Values to the contacts, the pivot to the output.
    Wire(p, {{2955, 322}, {5827, 322}, {5827, 495}});
    Wire(p, {{2955, 682}, {5400, 682}, {5400, 360}, {5407, 495}});
    Wire(p, {{5677, 1050}, {5677, 1222}, {6600, 1222}});
}

} // namespace

BlockDesign BlockDesigns::Thresholds()
{
    BlockDesign d =
        BlockDesign::Window(QStringLiteral("Threshold "), 4, QStringLiteral("html\\Thresholds.htm"), QSize(8100, 3300));
    // Example: row 5 (Input) of threshold n is OnValue(n) + 5 * Count.
    d.parameter = [](int n, int i) { return P::Threshold::OnValue(n) + P::Threshold::Count * i; };
    const BlockRow::Column column = BlockRow::LeftColumn(1980, 975, 285, 1800);
    d.rows = {
        column("On Value", 180),
        column("Off Value", 540),
        column("On Threshold", 900),
        column("Off Threshold", 1260),
        column("Absolute Value", 1620),
        column("Input", 1980),
        BlockRow::Above(QStringLiteral("Output"), 6600, 1080, 975, 285, 1200),
    };
    d.texts = {{QStringLiteral("X"), QRect(3420, 1950, 255, 345), Qt::AlignCenter}};
    d.closeAt = QPoint(6480, 2160);
    d.helpAt = QPoint(6480, 2640);
    d.drawing = Draw;
    return d;
}

FormThresholds::FormThresholds(int instance, QWidget *parent, ClassArvexQXDevices *devices)
    : SwitchBlockWindow(Design(), {false, {5040, 495}, {5760, 585}, {5340, 585}, {5610, 915}, {4447, 1875}}, instance,
                        parent, devices)
{
    // The label is found by its text "X", which comes from the d.texts entry; changing that text
    // loses the tooltip.
    for (QLabel *x : findChildren<QLabel *>())
        if (x->text() == QLatin1String("X"))
            x->setToolTip(QStringLiteral("Absolute Value Function"));
}

// True when Output (row 6) shows the same text as On Value (row 0). If On and Off Values are
// equal, it is true whatever the comparator's state.
bool FormThresholds::SwitchRule() const { return Text1(6)->text() == Text1(0)->text(); }
