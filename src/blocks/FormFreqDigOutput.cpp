/*
 * Builds the two frequency/digital output windows from a shared Common design, which each window
 * extends with its own parameter table, extra rows and drawing. Each window serves one output, so
 * rows map through fixed tables indexed by row, not by instance. The switch blade and actuator
 * follow the Mode row's text, and double-clicking the switch toggles Mode through ToggleMode when
 * it is editable. Output 2 replaces the row refresh with RefreshOutput2, which in Freq mode shows
 * output 1's status in output 2's Status box.
 */
#include "FormFreqDigOutput.h"
#include "BlockControls.h"
#include "BlockDrawing.h"
#include "ClassArvexQXDevices.h"
#include "ClassQXPID.h"
#include "GlobalBlockFrame.h"
#include "GlobalDevices.h"
#include "BlockParameters.h"

#include <QPainter>

namespace P = BlockParameters;

namespace {

constexpr int StatusRow = 5;
constexpr int ModeRow = 6;
// Output 2's Text2: output 1's status, a row that takes no events.
constexpr int Output1StatusRow = 8;

// The switch: its frame and the tops of the two contacts.
constexpr QRect SwitchFrame(4560, 1920, 735, 735);
constexpr int SpotTop = 1980, SpotBottom = 2460;

void Draw(QPainter &p)
{
    using namespace BlockDrawing;
    // The settings column into the converter, the converter to the switch.
    for (int i = 0; i < 4; ++i)
        p.drawLine(2295, 262 + 300 * i, 2760, 262 + 300 * i);
    // A vertical bus at x 2760 collects the settings and drops into the top of the converter at
    // 1920.
    Wire(p, {{2760, 262}, {2760, 1920}});
    // 2302 is the middle of the Source row, whose top is 2160.
    Wire(p, {{2295, 2302}, {2520, 2302}});
    AbsoluteBars(p, QRect(2520, 2115, 435, 375));
    Wire(p, {{2955, 2302}, {3480, 2302}});
    p.drawRect(3480, 1920, 735, 735);
    // The converter's two outputs, beside the contacts they feed.
    p.drawText(QRect(3480, 1920, 735, 255), Qt::AlignCenter, QStringLiteral("Dig"));
    p.drawText(QRect(3480, 2400, 735, 255), Qt::AlignCenter, QStringLiteral("Freq"));
    Wire(p, {{4215, 2047}, {4740, 2047}}, false);
    Wire(p, {{4215, 2527}, {4740, 2527}}, false);

    p.drawRect(SwitchFrame);
    p.drawEllipse(4740, SpotTop, 135, 135);
    p.drawEllipse(4740, SpotBottom, 135, 135);
    p.drawEllipse(5100, 2220, 135, 135);
    Wire(p, {{5235, 2287}, {6960, 2287}}, false);
    p.drawLine(5760, 2160, 5760, 1962);
    p.drawLine(5760, 1962, 6960, 1962);
    p.drawLine(5760, 2410, 5760, 2587);
    p.drawLine(5760, 2587, 6960, 2587);
}

// Output 1 has Bias and Gain in the column too.
void DrawOutput1(QPainter &p)
{
    Draw(p);
    for (int i = 4; i < 6; ++i)
        p.drawLine(2295, 262 + 300 * i, 2760, 262 + 300 * i);
}

void DrawSwitch(QPainter &p, const BlockWindow &w)
{
    const QVariant blade = w.Picture(QStringLiteral("LineSwitch.Y2"));
    const QVariant rod = w.Picture(QStringLiteral("LineActuator.Y1"));
    p.save();
    QPen pen = p.pen();
    pen.setWidthF(30);
    p.setPen(pen);
    // The blade swings from the pivot at 5160,2280. Its free end is 2100 in Digital mode and 2475
    // otherwise, as the followers set it; 2100 is also the fallback.
    p.drawLine(5160, 2280, 4680, blade.isValid() ? blade.toInt() : 2100);
    p.restore();
    // The actuator rod drops from its Y1 (2220 in Digital mode, 2355 otherwise) to 2760.
    p.drawLine(4920, rod.isValid() ? rod.toInt() : 2220, 4920, 2760);
}

// What both windows share: the rows' places, the links, the switch and its area.
BlockDesign Common(const QString &caption, int source, const QStringList &terminals)
{
    BlockDesign d = BlockDesign::Window(caption, 0, QStringLiteral("html\\Frequency Digital Outputs.htm"),
                                        QSize(8850, 3840), QPoint(450, 0));
    const int w = 855, h = 285;
    const BlockRow::Column column = BlockRow::LeftColumn(1440, w, h, 1320);
    d.rows = {
        column("Source", 2160),
        column("Absolute Value", 120),
        column("On Threshold", 420),
        column("Off Threshold", 720),
        column("Invert", 1020),
        BlockRow::Above(QStringLiteral("Status"), 5880, 3000, w, h, 1200),
        BlockRow::Below(QStringLiteral("Mode"), 4500, 2880, w, h, 1200),
    };
    // The link ignores the instance: each window always points at its own output's Source.
    d.links = {{[source](int) { return source; }, QPoint(1560, 1860)}};
    d.closeAt = QPoint(6840, 120);
    d.texts = {
        BlockText::Terminal("LabelPos", {terminals[0]}, 6960, 1842),
        BlockText::Terminal("LabelOutput", {terminals[1]}, 6960, 2167),
        BlockText::Terminal("LabelNegative", {terminals[2]}, 6960, 2467),
        BlockText::Absolute(2640, 2182),
        BlockText::Sign("+", 4380, 1927),
        BlockText::Sign("-", 4380, 2407),
    };
    d.followers = {
        {QStringLiteral("LineSwitch.Y2"), ModeRow, QStringLiteral("Digital"), SpotTop + 120, SpotBottom + 15},
        {QStringLiteral("LineActuator.Y1"), ModeRow, QStringLiteral("Digital"), SpotTop + 240, SpotBottom - 105},
    };
    d.areas = {{QStringLiteral("Image1"), SwitchFrame, QStringLiteral("Double Click to Actuate"),
                [](BlockWindow &window) { BlockDesigns::ToggleMode(window, ModeRow); }}};
    d.drawing = Draw;
    d.moving = DrawSwitch;
    return d;
}

// Output 2's own pass: in Freq mode its Status box shows output 1's status as
// Text2 held it before this tick, in P124's state; labels keep their colours.
void RefreshOutput2(BlockWindow &window)
{
    // The Mode text and the held value are read before each row refreshes. Row 8 is refreshed only
    // after the loop, so the Status box gets output 1's status from the previous tick.
    const int last = Output1StatusRow - 1;
    for (int i = 0; i <= last; ++i) {
        const bool freq = i == StatusRow && window.Text1(ModeRow)->text() == QLatin1String("Freq");
        const QString held = window.Text1(Output1StatusRow)->text();
        window.RefreshRow(i, false);
        if (freq && window.Text1(i)->text() != held)
            window.Text1(i)->setText(held);
    }
    // Row 8 is refreshed last, so the value it holds now becomes the next tick's copy.
    Global::RefreshParamBox(window.Devices(), *window.Text1(Output1StatusRow), window.Label1(Output1StatusRow)->Tag());
}

} // namespace

void BlockDesigns::ToggleMode(BlockWindow &window, int modeRow)
{
    ClassArvexQXDevices &devices = window.Devices();
    const QVariant key = Global::CurrentDeviceKey();
    // The parameter comes from the Mode label's tag, so the toggle follows whatever parameter that
    // row is mapped to.
    const int param = window.Label1(modeRow)->Tag();
    // Refused quietly: the switch simply does not move.
    if (!Global::IsParamEditable(devices, key, param))
        return;
    ClassQXPID *device = devices.Item(key);
    // A nonzero Mode becomes 0, and 0 becomes 1.
    device->SetParamValue(param, device->ParamValue(param) != 0 ? 0 : 1);
}

BlockDesign BlockDesigns::FreqDigOutput()
{
    namespace F = P::FreqDigOutput;
    BlockDesign d = Common(QStringLiteral("Frequency/Digital Output 1"), F::Source(1), {"37", "38", "39"});
    static const int Params[] = {F::Source(1), F::AbsoluteValue(1), F::OnThreshold(1), F::OffThreshold(1),
                                 F::Invert(1), F::Status(1),        F::Mode(1),        F::Bias1,
                                 F::Gain1};
    // Rows 0 to 8 index Params, in which Bias and Gain follow Common's seven rows; any other row
    // gives NoRow.
    d.parameter = [](int, int row) { return row >= 0 && row < 9 ? Params[row] : BlockDesign::NoRow; };
    const int w = 855, h = 285;
    const BlockRow::Column column = BlockRow::LeftColumn(1440, w, h, 1320);
    d.rows.append(column("Bias", 1320));
    d.rows.append(column("Gain", 1620));
    d.rows.append(column("Source", 2640));
    d.linked = {{9, 0, 10}};
    d.drawing = DrawOutput1;
    return d;
}

BlockDesign BlockDesigns::FreqDigOutput2()
{
    namespace F = P::FreqDigOutput;
    BlockDesign d = Common(QStringLiteral("Frequency/Digital Output 2"), F::Source(2), {"42", "43", "44"});
    static const int Params[] = {F::Source(2), F::AbsoluteValue(2), F::OnThreshold(2), F::OffThreshold(2),
                                 F::Invert(2), F::Status(2),        F::Mode(2)};
    d.parameter = [](int, int row) {
        if (row == Output1StatusRow)
            return F::Status(1);
        // Row 8 maps to output 1's Status. Rows 0 to 6 use Params, and every other row gives
        // NoRow.
        return row >= 0 && row < 7 ? Params[row] : BlockDesign::NoRow;
    };
    const int w = 855, h = 285;
    d.rows.append(BlockRow::LeftColumn(1440, w, h, 1320)("Source", 2640));
    BlockRow output1 = BlockRow::Above(QStringLiteral("Freq/Dig 1 Status"), 5880, 1560, w, h, 1800);
    output1.passive = true;
    d.rows.append(output1);
    d.linked = {{7, 0, 10}};
    d.texts.append({QStringLiteral("NOTE: When Mode=Freq, The output is the inverse of F/D 1 output."),
                    QRect(-330, 3480, 6600, 240), Qt::AlignLeft | Qt::AlignVCenter,
                    QStringLiteral("LabelFreqModeNote")});
    d.refreshRows = RefreshOutput2;
    return d;
}
