/*
 * Builds the digital-input window for inputs 1 to 5: the rows, a fixed switch drawing, and a blade
 * and rod redrawn from picture values. The followers turn the Status row's text into the Blade.X2
 * and Rod.X1 pictures, which DrawSwitch reads on each paint. Double-clicking the switch area runs
 * Actuate, which flips the current device's Status parameter only while the port is closed.
 * ShowActuation runs on each refresh and sets or clears the hand cursor and tooltip to match.
 */
#include "FormDigitalInputs.h"
#include "BlockDrawing.h"
#include "ClassArvexQXDevices.h"
#include "ClassQXPID.h"
#include "GlobalDevices.h"
#include "BlockParameters.h"
#include "ParameterSetHost.h"

#include <QPainter>

namespace P = BlockParameters;

namespace {

constexpr int StatusRow = 3;
constexpr int BoxWidth = 855, BoxHeight = 285;
// The blade turns about the pivot; the actuator pushes it at this height.
constexpr QPoint Pivot(3645, 1905);
constexpr int BladeTop = 1185, ActuatorY = 1545;
constexpr QRect SwitchArea(3240, 960, 855, 1095);
const QString ActuateTip = QStringLiteral("Double Click to Actuate Switch");

void Draw(QPainter &p)
{
    using namespace BlockDrawing;
    // The terminal, and the switch: frame, the two contacts and the pivot.
    p.drawRect(1920, ActuatorY - 120, 375, 240);
    p.drawLine(2295, ActuatorY, 2760, ActuatorY);
    p.drawRect(3280, 1050, 735, 975);
    p.drawEllipse(3345, 1125, 135, 135);
    p.drawEllipse(3825, 1125, 135, 135);
    p.drawEllipse(3585, 1845, 135, 135);
    // Closed Value to the left contact, Open Value to the right one, the
    // pivot on to the destination.
    Wire(p, {{2775, 622}, {3412, 622}, {3412, 1125}});
    Wire(p, {{4440, 622}, {3892, 622}, {3892, 1125}});
    Wire(p, {{3720, 1912}, {5400, 1912}});
    p.drawLine(5827, 1365, 5827, 1530);
}

void DrawSwitch(QPainter &p, const BlockWindow &w)
{
    const QVariant blade = w.Picture(QStringLiteral("Blade.X2"));
    const QVariant rod = w.Picture(QStringLiteral("Rod.X1"));
    // The fallbacks cover paints that happen before any follower has set the pictures.
    const int bladeX = blade.isValid() ? blade.toInt() : 3765;
    p.save();
    QPen pen = p.pen();
    pen.setWidthF(30);
    p.setPen(pen);
    p.drawLine(Pivot, QPoint(bladeX, BladeTop));
    pen.setWidthF(15);
    pen.setStyle(Qt::DashLine);
    p.setPen(pen);
    // The rod ends on the blade.
    const int at = Pivot.x() + (bladeX - Pivot.x()) * (Pivot.y() - ActuatorY) / (Pivot.y() - BladeTop);
    p.drawLine(rod.isValid() ? rod.toInt() : 3165, ActuatorY, at, ActuatorY);
    p.restore();
}

// Offline only: the controller owns the input while online.
void Actuate(BlockWindow &window)
{
    if (Global::ParameterHost().IsPortOpen())
        return;
    ClassQXPID *device = window.Devices().Item(Global::CurrentDeviceKey());
    if (!device)
        return;
    const int status = P::DigitalInput::Status(window.Instance());
    // A 0 becomes 1, and any other value becomes 0.
    device->SetParamValue(status, device->ParamValue(status) == 0 ? 1 : 0);
}

void ShowActuation(BlockWindow &window)
{
    QWidget *area = window.Area(0);
    if (!Global::ParameterHost().IsPortOpen()) {
        // The port is closed, so a double click can actuate; online, the cursor and tip are
        // cleared so no action is suggested.
        area->setCursor(Qt::PointingHandCursor);
        area->setToolTip(ActuateTip);
    } else {
        area->unsetCursor();
        area->setToolTip(QString());
    }
}

} // namespace

BlockDesign BlockDesigns::DigitalInputs()
{
    BlockDesign d = BlockDesign::Window(QStringLiteral("Digital Input "), 5, QStringLiteral("html\\Digital Inputs.htm"),
                                        QSize(8400, 3000));
    // For example, row 3 (Status) of input 2 is Destination(2) + 3 * Count.
    d.parameter = [](int n, int row) { return P::DigitalInput::Destination(n) + P::DigitalInput::Count * row; };
    d.entry = BoxEntry::Click;
    d.rows = {
        BlockRow::Above(QStringLiteral("Destination"), 5400, 1080, BoxWidth, BoxHeight, 1200),
        BlockRow::Above(QStringLiteral("Open Value"), 4440, 480, BoxWidth, BoxHeight, 1200),
        BlockRow::Above(QStringLiteral("Closed Value"), 1920, 480, BoxWidth, BoxHeight, 1200),
        BlockRow::Below(QStringLiteral("Status"), 3220, 2280, BoxWidth, BoxHeight, 1200),
        BlockRow::Above(QStringLiteral("Destination"), 5400, 1770, BoxWidth, BoxHeight, 1200),
    };
    d.linked = {{4, 0, 10}};
    d.links = {{[](int n) { return P::DigitalInput::Destination(n); }, QPoint(6300, 1080)}};
    d.closeAt = QPoint(6960, 120);
    d.texts = {BlockText::Terminal("LabelInput", {"13", "14", "16", "17", "19"}, 1920, ActuatorY - 120)};
    // "Open" puts the blade on the right contact; any other text on the left.
    d.followers = {
        {QStringLiteral("Blade.X2"), StatusRow, QStringLiteral("Open"), 3775, 3515},
        {QStringLiteral("Rod.X1"), StatusRow, QStringLiteral("Open"), 2950, 2800},
    };
    d.areas = {{QStringLiteral("Image1"), SwitchArea, ActuateTip, Actuate}};
    d.drawing = Draw;
    d.moving = DrawSwitch;
    d.refreshOwn = ShowActuation;
    return d;
}
