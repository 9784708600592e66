/*
 * Holds helpers shared by block windows' parameter boxes: colour conversion, an editability test,
 * mouse handling on a box, refresh of a box and its row label, and volts formatting for a status.
 * Each helper looks the device up by key in ClassArvexQXDevices and uses InSet to test the
 * parameter. A missing device, or a parameter outside 0 to ParamCountSoftware, gives empty text
 * and the not-defined state. RefreshBlockRow builds on RefreshParamBox, and the mouse toggle goes
 * through IsParamEditable before it writes.
 */
#include "GlobalBlockFrame.h"
#include "BlockControls.h"
#include "ClassArvexQXDevices.h"
#include "ClassQXPID.h"
#include "Devices.h"
#include "GlobalDevices.h"
#include "GlobalModifyParamValue.h"
#include "GlobalParamState.h"
#include "ParameterNumbers.h"

#include <QPalette>

namespace Global {

namespace {
constexpr int UnitFalseTrue = 2;
constexpr qint32 AttrFalseTrue = 0x40;

// A row naming a parameter the set does not hold shows nothing, as undefined.
bool InSet(const ClassQXPID *device, int param) { return device && param >= 0 && param < device->ParamCountSoftware(); }

void SetTextColour(QWidget &widget, QPalette::ColorRole role, const QColor &colour)
{
    // Setting the palette only when the colour changes avoids a needless palette change on every
    // refresh.
    QPalette p = widget.palette();
    if (p.color(role) == colour)
        return;
    p.setColor(role, colour);
    widget.setPalette(p);
}
} // namespace

// The value holds red in the low byte, then green, then blue: for example, 0x0000FF gives pure red
// and 0xFF0000 pure blue.
QColor ColourOf(qint32 bgr) { return QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF); }

QColor StateColour(qint32 state) { return ColourOf(StateColors(state)); }

bool IsParamEditable(const ClassArvexQXDevices &devices, const QVariant &key, int param)
{
    const ClassQXPID *device = devices.Item(key);
    if (!InSet(device, param))
        return false;
    // A parameter is refused if it is read-only, if any source drives it (ParamSource nonzero), or
    // if it is stop-only while the device is not in stop mode.
    const qint32 attributes = device->ParamAttributes(param);
    if (attributes & AttrReadOnly)
        return false;
    if (device->ParamSource(param) != 0)
        return false;
    if ((attributes & AttrStopOnly) && !device->InStopMode())
        return false;
    return true;
}

void ParamBoxMouseDown(int button, int shift, qint32 param)
{
    ParamBoxMouseDown(MainDevices().AvxQx(), button, shift, param);
}

void ParamBoxMouseDown(ClassArvexQXDevices &devices, int button, int shift, qint32 param)
{
    const QVariant key = CurrentDeviceKey();
    ClassQXPID *device = devices.Item(key);
    // Only button 1 acts, and only on a device that holds the parameter.
    if (!InSet(device, param) || button != 1)
        return;
    const qint32 attributes = device->ParamAttributes(param);
    // Shift 1 on a False/True parameter toggles it in place, shift 0 opens the editor through
    // ModifyParamValue, and any other shift does nothing.
    if (shift == 1 && UnitCodeOf(attributes) == UnitFalseTrue) {
        // The toggle passes the editor's test too, so it cannot write a
        // parameter that a link drives or that the device does not have.
        if (param >= device->ParamCountHardware() || !IsParamEditable(devices, key, param))
            return;
        // A False/True value never changes while the device runs.
        if ((attributes & AttrFalseTrue) && device->ParamValue(RUN_MODE_PARAM) == 1)
            return;
        // Zero becomes 1 and any nonzero value becomes 0.
        device->SetParamValue(param, device->ParamValue(param) == 0 ? 1 : 0);
    } else if (shift == 0) {
        ModifyParamValue(devices, key, param);
    }
}

qint32 RefreshParamBox(ClassArvexQXDevices &devices, ParamTextBox &box, int param)
{
    return RefreshParamBox(devices, CurrentDeviceKey(), box, param);
}

qint32 RefreshParamBox(ClassArvexQXDevices &devices, const QVariant &key, ParamTextBox &box, int param)
{
    const ClassQXPID *device = devices.Item(key);
    const bool inSet = InSet(device, param);
    const QString text =
        inSet ? devices.QXFormat(device->ParamValue(param), device->ParamAttributes(param), 0) : QString();
    // The text is written only when it differs, so an unchanged value causes no update.
    if (box.text() != text)
        box.setText(text);
    // The state is stored in the tag and drives both the tooltip and the text colour; the same
    // state is returned to the caller.
    const qint32 state = inSet ? GetParamState(devices, key, param) : qint32(ParamStateNotDefined);
    box.SetTag(state);
    box.setToolTip(GetParamStateText(devices, key, param, state));
    SetTextColour(box, QPalette::Text, StateColour(state));
    return state;
}

qint32 RefreshBlockRow(ClassArvexQXDevices &devices, BlockLabel &label, ParamTextBox &box, bool labelColour)
{
    const ClassQXPID *device = devices.Item(CurrentDeviceKey());
    // The label's Tag holds the row's parameter number.
    const int param = label.Tag();
    const qint32 state = RefreshParamBox(devices, box, param);
    const bool readOnly = InSet(device, param) && (device->ParamAttributes(param) & AttrReadOnly);
    // Read-only boxes take click focus only, so tabbing skips them.
    box.setFocusPolicy(readOnly ? Qt::ClickFocus : Qt::StrongFocus);
    // The label takes the state colour only as a linked destination; any other state shows the
    // read/write colour.
    if (labelColour)
        SetTextColour(label, QPalette::WindowText,
                      state == ParamStateLinkedDestination ? StateColour(state) : StateColour(ParamStateReadWrite));
    return state;
}

} // namespace Global

QString BlockDesigns::Volts(const QString &status, int fullScale)
{
    bool ok = false;
    const int s = status.toInt(&ok);
    // A status that is not an integer, or that lies outside the 16-bit signed range, shows
    // nothing.
    if (!ok || s < -32768 || s > 32767)
        return QString();
    // A value that rounds to zero shows unsigned.
    QString v = QString::number(double(s) / fullScale * 10, 'f', 2);
    if (v == QLatin1String("-0.00"))
        v = QStringLiteral("0.00");
    return v + QStringLiteral(" VDC");
}
