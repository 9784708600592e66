/*
 * Works out a parameter's editing state from the device's hardware count, attribute bits, stop
 * mode and link source, and builds the tool-tip text for that state. It also keeps a default and
 * an in-use colour table, and clears links on the current device. Both colour vectors are empty
 * until InitStateColors fills them, so before that call every colour read or write raises a
 * subscript error.
 */
#include "GlobalParamState.h"
#include "AppError.h"
#include "ClassArvexQXDevices.h"
#include "ClassQXPID.h"
#include "Devices.h"
#include "Global.h"
#include "GlobalDevices.h"
#include "BlockParameters.h"
#include "ParameterSetHost.h"

#include <QVector>

namespace Global {

namespace {
QVector<qint32> g_defaultColors;
QVector<qint32> g_stateColors;

qint32 &ColourAt(QVector<qint32> &colours, int state)
{
    if (state < 0 || state >= colours.size())
        throw AppError::SubscriptOutOfRange();
    return colours[state];
}

} // namespace

void InitStateColors()
{
    const qint32 grey = 0x7F7F7F;
    // Seven entries, indexed by state code 0..6; NotDefined and Empty share the same grey.
    g_defaultColors = {0x000000, 0x00FF00, 0x0000FF, grey, 0xFF0000, 0xFFFF00, grey};
    // The in-use table gets one slot per default entry, all 0 until the stored colours are set.
    g_stateColors.fill(0, g_defaultColors.size());
}

qint32 DefaultStateColors(int state) { return ColourAt(g_defaultColors, state); }
qint32 StateColors(int state) { return ColourAt(g_stateColors, state); }
void SetStateColors(int state, qint32 colour) { ColourAt(g_stateColors, state) = colour; }

qint32 GetParamState(const ClassArvexQXDevices &devices, const QVariant &key, int param)
{
    const ClassQXPID *device = devices.Item(key);
    // The bound here is ParamCountHardware, while the tool-tip text checks against
    // ParamCountSoftware.
    if (!device || param < 0 || param >= device->ParamCountHardware())
        return ParamStateNotDefined;
    const qint32 attributes = device->ParamAttributes(param);
    if (attributes & AttrReadOnly)
        return ParamStateReadOnly;
    // The checks run in order, so a parameter flagged both read-only and stop-only reports
    // read-only.
    if (attributes & AttrStopOnly)
        return device->InStopMode() ? ParamStateIcrReadWrite : ParamStateIcrReadOnly;
    if (device->ParamSource(param) != 0)
        return ParamStateLinkedDestination;
    return ParamStateReadWrite;
}

QString GetParamStateText(const ClassArvexQXDevices &devices, const QVariant &key, int param, qint32 state)
{
    QString text = devices.ParameterState(state);
    // Only the linked-destination state gets the name of the driving parameter appended; every
    // other state is the collection's plain text.
    if (state != ParamStateLinkedDestination)
        return text;
    const ClassQXPID *device = devices.Item(key);
    if (!device || param < 0 || param >= device->ParamCountSoftware())
        return text;
    const qint32 source = device->ParamSource(param);
    // Names of parameters the set does not hold stay empty.
    const auto nameOf = [device](qint32 n) {
        return n >= 0 && n < device->ParamCountSoftware() ? device->ParamName(n) : QString();
    };
    // When the source value marks an internal link, the link number is taken from it. The
    // parameter being copied is the value held by that link's source parameter, giving text such
    // as " via Internal Link 2 from (57) " plus the name of parameter 57.
    if (BlockParameters::InternalLink::IsDestination(source)) {
        const qint32 link = BlockParameters::InternalLink::Of(source);
        const qint32 copied = device->ParamValue(BlockParameters::InternalLink::Source(link));
        return text + QStringLiteral(" via Internal Link %1 from (%2) ").arg(link).arg(copied) + nameOf(copied);
    }
    // Otherwise the source value itself is the number of the driving parameter.
    return text + QStringLiteral(" from (%1) ").arg(source) + nameOf(source);
}

void RemoveLink(int param)
{
    ClassQXPID *device = MainDevices().AvxQx().Item(CurrentDeviceKey());
    if (!device)
        return;
    // Refused only when the port is open and the device is not stopped; offline, links can always
    // be removed.
    if (ParameterHost().IsPortOpen() && !device->InStopMode()) {
        ShowMessage(QStringLiteral("Cannot remove links while the drive is in the RUN mode.\r\n"
                                   "Place the drive in the STOP mode and try again."),
                    MessageStyle::Exclamation, ProgramTitle());
        return;
    }
    // This check comes after the RUN check, so a request for parameter 0 still shows the message
    // while online and running.
    if (param == 0)
        return;
    device->SetParamValue(param, 0);
    // When param is an internal link's destination, the link's source parameter is zeroed too, so
    // both ends of the link are cleared.
    if (BlockParameters::InternalLink::IsDestination(param))
        device->SetParamValue(BlockParameters::InternalLink::Source(BlockParameters::InternalLink::Of(param)), 0);
}

} // namespace Global
