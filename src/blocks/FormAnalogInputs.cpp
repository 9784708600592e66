/*
 * Builds the design of the analog-input window, shared by inputs 1 to 4, and supplies its
 * simulation handler and refresh hook. Each row's parameter is the input's Destination offset by
 * Count per row. Moving the simulation bar writes the Status parameter of the current device. On
 * each refresh, refreshOwn turns the Status row's displayed text into the voltage label.
 */
#include "FormAnalogInputs.h"
#include "BlockControls.h"
#include "ClassArvexQXDevices.h"
#include "ClassQXPID.h"
#include "GlobalBlockFrame.h"
#include "GlobalDevices.h"
#include "InputBlockLayout.h"
#include "ModifyValueRules.h"
#include "BlockParameters.h"

#include <QLabel>
#include <QPainter>

namespace P = BlockParameters;

namespace {

constexpr int StatusRow = 6;
constexpr int FullScale = ModifyValueRules::InputFullScale;

void Draw(QPainter &p) { InputBlockLayout::DrawPath(p, 5); }

// The bar's counts are the input's Status, like any edit.
void Simulate(BlockWindow &window, int counts)
{
    // With no current device, Item yields null and the bar movement changes nothing.
    if (ClassQXPID *device = window.Devices().Item(Global::CurrentDeviceKey()))
        device->SetParamValue(P::AnalogInput::Status(window.Instance()), counts);
}

} // namespace

BlockDesign BlockDesigns::AnalogInputs()
{
    using namespace InputBlockLayout;
    BlockDesign d =
        Window(QStringLiteral("Analog Input "), 4, QStringLiteral("html\\Analog Inputs.htm"), QSize(8085, 3450));
    // Rows of one input sit Count apart; for example row 2 (100% Calibration) of input 3 is
    // Destination(3) + 2 * Count.
    d.parameter = [](int n, int row) { return P::AnalogInput::Destination(n) + P::AnalogInput::Count * row; };
    d.entry = BoxEntry::Click;
    d.rows = {
        Pointer("Destination"),
        Setting("0% Calibration", 0),
        Setting("100% Calibration", 1),
        Setting("Bias", 2),
        Setting("Gain", 3),
        Setting("Filtering", 4),
        Status(),
        Destination(),
    };
    d.linked = {{7, 0, 15}};
    d.links = {{[](int n) { return P::AnalogInput::Destination(n); }, PointerLink()}};
    d.buttons = {Calibrate([](int n) { return n; })};
    d.texts = Terminals({"4", "6", "8", "10"}, {"5", "7", "9", "11"});
    d.texts.append(
        {QStringLiteral("0.00 VDC"), QRect(4080, 2640, 1095, 240), Qt::AlignCenter, QStringLiteral("LabelVoltage")});
    d.simulators = {
        {QStringLiteral("HScrollSim"), Qt::Horizontal, QRect(120, 3120, 3600, 255), 0, FullScale, 1, 40, Simulate}};
    d.drawing = Draw;
    d.refreshOwn = [](BlockWindow &window) {
        // The label is derived from the Status box's text rather than from the parameter, so it
        // follows whatever that row shows after its refresh.
        window.Fixed(QStringLiteral("LabelVoltage"))->setText(Volts(window.Text1(StatusRow)->text(), FullScale));
    };
    return d;
}
