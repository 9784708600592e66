#include "GlobalModifyParamValue.h"
#include "ClassArvexQXDevices.h"
#include "ClassQXPID.h"
#include "FormModifyValue.h"
#include "Global.h"
#include "GlobalParamState.h"
#include "MDIFormFunctions.h"
#include "ParameterSetHost.h"

#include <QApplication>
#include <QPointer>

namespace Global {

namespace {

// The device is still the one the edit began on, under the same key.
bool SameDevice(const ClassArvexQXDevices &devices, const QVariant &key, const QPointer<ClassQXPID> &device)
{
    return device && devices.Item(key) == device.data();
}

bool FitsLimits(const ClassQXPID &device, int param, qint32 value)
{
    return value >= device.ParamMin(param) && value <= device.ParamMax(param);
}

void NotStored(const QString &why)
{
    ShowMessage(QStringLiteral("The new value was not stored: ") + why, MessageStyle::Exclamation, ProgramTitle());
}

} // namespace

bool EditorMayOpen(const ClassArvexQXDevices &devices, const QVariant &key, int param)
{
    const qint32 state = GetParamState(devices, key, param);
    return state == ParamStateReadWrite || state == ParamStateIcrReadWrite
        || (state == ParamStateIcrReadOnly && !ParameterHost().IsPortOpen());
}

void ModifyParamValue(ClassArvexQXDevices &devices, const QVariant &key, int param, std::optional<int> mode, int param2)
{
    if (!EditorMayOpen(devices, key, param))
        return;
    const QPointer<ClassQXPID> device = devices.Item(key);

    // The editor belongs to the window it edits for: an open modal window
    // (the builder) stays under it, not behind the main window.
    QWidget *owner = QApplication::activeModalWidget();
    FormModifyValue form(owner ? owner : MDIFormFunctions::FormAt(0));
    form.SetParamTag(qint16(param));
    form.SetParamTag2(qint16(param2));
    form.SetDeviceType(&devices);
    form.SetDevice(key);
    if (!mode)
        form.SetupForm(device->ParamValue(param));
    else
        form.SetupForm(device->ParamValue(param), *mode, device->ParamValue(param2));
    form.ShowModal();
    if (form.Cancel())
        return;

    // The program kept running while the editor was open: the device may be
    // gone, gone to RUN, or a link may have taken the parameter over.
    if (!SameDevice(devices, key, device)) {
        NotStored(QStringLiteral("the device is no longer there."));
        return;
    }
    if (!EditorMayOpen(devices, key, param)) {
        const qint32 state = GetParamState(devices, key, param);
        NotStored(
            QStringLiteral("parameter (%1) is now %2.").arg(param).arg(GetParamStateText(devices, key, param, state)));
        return;
    }
    if (const qint32 other = form.ClearPointer()) {
        // The other pointer lets go only now, and a refusal keeps both as they were.
        device->SetParamValue(other, 0);
        if (device->ParamValue(other) != 0)
            return;
    }
    if (!mode || *mode == ModifyVolts) {
        device->SetParamValue(param, form.NewParamValue());
    } else if (*mode == ModifyTwoWord) {
        // Both words or neither: a refused high word must not follow a stored low word.
        SetParamValuesOrNone(*device, {{param, form.NewParamValue()}, {param2, form.NewParamValue2()}});
    }
}

bool SetParamValuesOrNone(ClassQXPID &device, std::initializer_list<std::pair<int, qint32>> values)
{
    for (const auto &[p, v] : values) {
        if (!FitsLimits(device, p, v)) {
            ShowMessage(QStringLiteral("Invalid property value Parameter: %1").arg(p), MessageStyle::OkOnly, QString());
            return false;
        }
    }
    for (const auto &[p, v] : values)
        device.SetParamValue(p, v);
    return true;
}

} // namespace Global
