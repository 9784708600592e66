/*
 * Builds the relay-output window. Draw paints the fixed parts: the |x| stage, the comparator with
 * its two thresholds, and the contact frame. DrawContact is the moving callback, and it paints the
 * moving contact and the dashed actuator rod from x positions the window keeps under the follower
 * names. The followers tie those names to row 4 (Status) and the text "Open". RelayOutputs also
 * sets the rows, the linked source and the terminal labels.
 */
#include "FormRelayOutputs.h"
#include "BlockDrawing.h"
#include "BlockParameters.h"

#include <QPainter>

namespace P = BlockParameters;

namespace {

// The contact's frame; the moving contact and the rod end from its left edge.
constexpr int SwitchLeft = 6420;

void Draw(QPainter &p)
{
    using namespace BlockDrawing;
    // |Source| against the two thresholds, to the relay's coil.
    Wire(p, {{2175, 1702}, {2640, 1702}});
    AbsoluteBars(p, QRect(2640, 1515, 435, 375));
    Wire(p, {{2857, 1125}, {2857, 1515}});
    Wire(p, {{3075, 1702}, {3720, 1702}, {3720, 1920}, {4080, 1920}});
    Outline(p, {{4080, 1560}, {4080, 2280}, {4680, 1920}});
    Wire(p, {{4627, 885}, {4627, 1260}, {4380, 1260}, {4380, 1740}});
    Wire(p, {{4627, 2460}, {4627, 2340}, {4380, 2340}, {4380, 2100}});
    p.drawLine(4680, 1920, 5040, 1920);
    p.drawLine(5895, 1920, 6180, 1920);

    // The contact: frame, the two fixed contacts and the pivot.
    p.drawRect(SwitchLeft, 1320, 735, 975);
    p.drawEllipse(6480, 1380, 135, 135);
    p.drawEllipse(6960, 1380, 135, 135);
    p.drawEllipse(6720, 2100, 135, 135);
    // Leads from the two fixed contacts and the pivot out to the terminal labels above and below
    // the frame.
    p.drawLine(6547, 1380, 6547, 1080);
    p.drawLine(7027, 1380, 7027, 1080);
    p.drawLine(6787, 2235, 6787, 2520);
}

void DrawContact(QPainter &p, const BlockWindow &w)
{
    // A value that is missing or not a number reads as 0, and that selects the fallback positions
    // below.
    const int selector = w.Picture(QStringLiteral("LineSelector.X2")).toInt();
    const int actuator = w.Picture(QStringLiteral("LineActuator.X2")).toInt();
    // The thick pen is set between save and restore so it does not carry into the dashed line or
    // later painting.
    p.save();
    QPen pen = p.pen();
    pen.setWidthF(30);
    p.setPen(pen);
    // The contact runs from the pivot centre up to the height of the fixed contacts; the fallback
    // 6900 equals SwitchLeft + 480.
    p.drawLine(6780, 2160, selector ? selector : 6900, 1440);
    p.restore();
    // Taken after restore, so the dashed pen keeps the painter's own width rather than 30.
    QPen dashed = p.pen();
    dashed.setStyle(Qt::DashLine);
    p.save();
    p.setPen(dashed);
    p.drawLine(6180, 1920, actuator ? actuator : 6855, 1920);
    p.restore();
}

} // namespace

BlockDesign BlockDesigns::RelayOutputs()
{
    BlockDesign d = BlockDesign::Window(QStringLiteral("Relay Output "), 2, QStringLiteral("html\\Relay Outputs.htm"),
                                        QSize(9300, 3000));
    // Rows interleave by Count: for example, row 2 (On Threshold) of relay n is Source(n) + 2 *
    // Count, and the second Source row (row 5) is Source(n) + 5 * Count.
    d.parameter = [](int n, int row) { return P::RelayOutput::Source(n) + P::RelayOutput::Count * row; };
    const int w = 855, h = 285;
    d.rows = {
        BlockRow::Left(QStringLiteral("Source"), 1320, 1560, w, h, 1200),
        BlockRow::Above(QStringLiteral("Absolute Value"), 2430, 840, w, h, 1200),
        BlockRow::Above(QStringLiteral("On Threshold"), 4200, 600, w, h, 1200),
        BlockRow::Left(QStringLiteral("Off Threshold"), 4200, 2460, w, h, 1200),
        BlockRow::Above(QStringLiteral("Status"), 5040, 1778, w, h, 1200),
        BlockRow::Left(QStringLiteral("Source"), 1320, 2040, w, h, 1200),
    };
    d.linked = {{5, 0, 10}};
    d.links = {{[](int n) { return P::RelayOutput::Source(n); }, QPoint(2220, 1320)}};
    d.closeAt = QPoint(7800, 120);
    d.texts = {
        BlockText::Terminal("LabelNO", {"30", "33"}, 6360, 840),
        BlockText::Terminal("LabelNC", {"31", "34"}, 6840, 840),
        BlockText::Terminal("LabelWiper", {"32", "35"}, 6600, 2520),
        BlockText::Absolute(2760, 1582),
    };
    // Open draws the moving contact away from the closed contact.
    d.followers = {
        {QStringLiteral("LineSelector.X2"), 4, QStringLiteral("Open"), SwitchLeft + 240, SwitchLeft + 480},
        {QStringLiteral("LineActuator.X2"), 4, QStringLiteral("Open"), SwitchLeft + 300, SwitchLeft + 430},
    };
    d.drawing = Draw;
    d.moving = DrawContact;
    return d;
}
