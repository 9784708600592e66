/*
 * Builds the window of an LED output in two instances, Run and Fault. Rows 0 to 4 are the source
 * pointers, row 5 the Status, and rows 6 to 10 show the values the pointers name, each linked to
 * its pointer row. RefreshRows fills the rows. RefreshLamp stores the lamp colour as the "Lamp"
 * picture, which DrawLamp reads when painting.
 */
#include "FormLEDout.h"
#include "BlockControls.h"
#include "BlockDrawing.h"
#include "ClassArvexQXDevices.h"
#include "ClassQXPID.h"
#include "GlobalBlockFrame.h"
#include "GlobalDevices.h"
#include "GlobalParamState.h"
#include "BlockParameters.h"

#include <QPainter>

namespace P = BlockParameters;

namespace {

constexpr int Sources = 5;
constexpr int StatusRow = 5;
// Source i's box top is 600 + 420i; drawing at +142 hits the middle of a 285-high box.
constexpr int Top = 600, Pitch = 420;

void Draw(QPainter &p)
{
    using namespace BlockDrawing;
    // Any source lights the lamp: the linked values into one bus.
    for (int i = 0; i < Sources; ++i)
        p.drawLine(5415, Top + Pitch * i + 142, 6480, Top + Pitch * i + 142);
    // The bus runs down to y 2797 and enters the lamp at its left edge, 7290.
    Wire(p, {{6480, Top + 142}, {6480, 2797}}, false);
    Wire(p, {{6480, 2797}, {7290, 2797}});
    Wire(p, {{7507, 1845}, {7507, 2550}});
}

void DrawLamp(QPainter &p, const BlockWindow &w)
{
    p.save();
    const QVariant fill = w.Picture(QStringLiteral("Lamp"));
    // Before the first refresh there is no picture, and the lamp is drawn black.
    p.setBrush(fill.isValid() ? fill.value<QColor>() : QColor(Qt::black));
    p.drawEllipse(7290, 2550, 435, 495);
    p.restore();
}

// Values and states of the six rows, then the values alone of the rows the
// sources point to: those keep the colour they were made with.
void RefreshRows(BlockWindow &window)
{
    ClassArvexQXDevices &devices = window.Devices();
    for (int i = 0; i <= StatusRow; ++i)
        Global::RefreshParamBox(devices, *window.Text1(i), window.Label1(i)->Tag());
    const ClassQXPID *device = devices.Item(Global::CurrentDeviceKey());
    for (int i = StatusRow + 1; i < window.RowCount(); ++i) {
        const int v = window.Label1(i)->Tag();
        // A pointer outside the device's parameter count, or no device, gives an empty box.
        const bool inSet = device && v >= 0 && v < device->ParamCountSoftware();
        const QString text = inSet ? devices.QXFormat(device->ParamValue(v), device->ParamAttributes(v), 0) : QString();
        if (window.Text1(i)->text() != text)
            window.Text1(i)->setText(text);
    }
}

// The lamp takes the LED's own colour, whatever colours the states have.
void RefreshLamp(BlockWindow &window)
{
    const ClassQXPID *device = window.Devices().Item(Global::CurrentDeviceKey());
    const int status = window.Label1(StatusRow)->Tag();
    // Lit only when the device exists, the Status number is within the count and its value is
    // non-zero.
    const bool lit = device && status < device->ParamCountSoftware() && device->ParamValue(status) != 0;
    window.SetPicture(QStringLiteral("Lamp"),
                      lit ? Global::ColourOf(Global::DefaultStateColors(window.Instance())) : QColor(Qt::black));
}

} // namespace

BlockDesign BlockDesigns::LEDout()
{
    BlockDesign d = BlockDesign::Window(QStringLiteral("LED Output"), 2, QStringLiteral("html\\LED Outputs.htm"),
                                        QSize(8700, 3600), QPoint(300, 0));
    d.captions = {QStringLiteral("Run LED"), QStringLiteral("Fault LED")};
    // Rows below SourceCount give Source(n, row); every row from there on, including 6 to 10,
    // gives Status(n).
    d.parameter = [](int n, int row) {
        return row < P::LedOutput::SourceCount ? P::LedOutput::Source(n, row) : P::LedOutput::Status(n);
    };
    const int w = 855, h = 285;
    const char *names = "ABCDE";
    for (int i = 0; i < Sources; ++i)
        d.rows.append(
            BlockRow::Left(QStringLiteral("Source ") + QLatin1Char(names[i]), 1320, Top + Pitch * i, w, h, 1200));
    d.rows.append(BlockRow::Above(QStringLiteral("Status"), 7080, 1560, w, h, 1200));
    for (int i = 0; i < Sources; ++i) {
        d.rows.append(
            BlockRow::Left(QStringLiteral("Source ") + QLatin1Char(names[i]), 4560, Top + Pitch * i, w, h, 2040));
        // Row 6 + i follows pointer row i.
        d.linked.append({StatusRow + 1 + i, i, 20});
        // Anchored at 1320 + 855 + 45 = 2220, just right of each source pointer box.
        d.links.append({[i](int n) { return P::LedOutput::Source(n, i); }, QPoint(2220, Top + Pitch * i)});
    }
    d.closeAt = QPoint(6840, 120);
    d.helpAt = QPoint(6840, 540);
    d.entry = BoxEntry::Click;
    d.refreshRows = RefreshRows;
    d.refreshOwn = RefreshLamp;
    d.drawing = Draw;
    d.moving = DrawLamp;
    return d;
}
