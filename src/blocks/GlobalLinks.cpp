/*
 * Decides and carries out links made by drag and drop and the right-click link menu. LinkMouseDown
 * clears the menu's items and then either allows a drag or fills the menu from LinkMenuFor and
 * shows it. LinkDragOver picks the icon through LinkDragIcon. LinkDragDrop checks LinksAllowed,
 * asks DecideLinkDrop, and then either writes a pointer or takes an internal link pair through
 * TryAllocateInternalLink. The only shared state is the installed menu host; when none is
 * installed, a host that does nothing stands in. Parameters outside the device's software count
 * read as 0 and are never pointers.
 */
#include "GlobalLinks.h"
#include "BlockControls.h"
#include "ClassArvexQXDevices.h"
#include "ClassQXPID.h"
#include "Devices.h"
#include "Global.h"
#include "GlobalDevices.h"
#include "GlobalParamState.h"
#include "LinkMenuHost.h"
#include "MessageHost.h"
#include "ParameterSetHost.h"

#include <QWidget>

namespace Global {

namespace {

// These are the button codes the gestures receive; any other code does nothing in LinkMouseDown.
constexpr int LeftButton = 1, RightButton = 2;

// A parameter is in the set when it lies in 0 to ParamCountSoftware()-1: with a count of 100, 99
// is in and 100 is not. A null device has no parameters in its set.
bool InSet(const ClassQXPID *device, int param) { return device && param >= 0 && param < device->ParamCountSoftware(); }

// An out-of-set parameter reads as 0, so callers treat it as an empty, unlinked value instead of
// reading past the set.
qint32 ValueOf(const ClassQXPID &device, int param) { return InSet(&device, param) ? device.ParamValue(param) : 0; }

bool IsDestinationPointer(const ClassQXPID &device, int p)
{
    return InSet(&device, p) && device.IsType(AttrDestinationPointer, p);
}

bool IsSourcePointer(const ClassQXPID &device, int p)
{
    return InSet(&device, p) && device.IsType(AttrSourcePointer, p);
}

// The limits are inclusive: with a minimum of 0 and a maximum of 500, 500 fits and 501 does not.
bool Fits(const ClassQXPID &device, int p, qint32 v) { return v >= device.ParamMin(p) && v <= device.ParamMax(p); }

// This host's virtuals all do nothing; LinkMenu falls back to it, so callers never need a null
// check.
LinkMenuHost g_noMenu;
// The installed host is only pointed to and is never deleted here.
LinkMenuHost *g_menu = nullptr;

} // namespace

// Offline (port closed) links are always allowed; online they are allowed only while the device is
// in STOP.
bool LinksAllowed(const ClassQXPID &device) { return !ParameterHost().IsPortOpen() || device.InStopMode(); }

LinkMenuHost &LinkMenu() { return g_menu ? *g_menu : g_noMenu; }

// The previous host is returned so a caller, such as a test, can put it back afterwards.
LinkMenuHost *SetLinkMenuHost(LinkMenuHost *host)
{
    LinkMenuHost *old = g_menu;
    g_menu = host;
    return old;
}

// ---------------------------------------------------------------- decisions

QString LinkDragIcon(const ClassArvexQXDevices &devices, const QVariant &key, int dragged, int target)
{
    // No device, or a drop onto the parameter's own control, gives the no-entry arrow. An empty
    // pointer (value 0) of either kind shows the arrow whatever its state. Any other target must
    // be read/write.
    const ClassQXPID *device = devices.Item(key);
    if (!device || dragged == target)
        return LinkArrowNo;
    if (ValueOf(*device, target) == 0 && (IsDestinationPointer(*device, target) || IsSourcePointer(*device, target)))
        return LinkArrow;
    return GetParamState(devices, key, target) == ParamStateReadWrite ? LinkArrow : LinkArrowNo;
}

LinkDrop DecideLinkDrop(const ClassArvexQXDevices &devices, const QVariant &key, LinkControl dragged, int draggedParam,
                        int target)
{
    const ClassQXPID *device = devices.Item(key);
    // For example, the icon of pointer 40 dropped on label 12 becomes source 12 and target 40, the
    // same as label 12 dropped on icon 40.
    int s = draggedParam, t = target;
    // A link icon's pointer takes the link, whichever way the drag went.
    if (dragged == LinkControl::LinkLine)
        std::swap(s, t);
    LinkDrop drop;
    drop.source = s;
    drop.target = t;
    // Even a Nothing result keeps source and target filled in.
    if (!device || s == t)
        return drop;
    const qint32 stateT = GetParamState(devices, key, t);
    const qint32 stateS = GetParamState(devices, key, s);
    // The cases are checked in order. An empty destination pointer takes S only when S itself is
    // read/write. An empty source pointer takes S whatever S's state. Otherwise a read/write
    // target gets an internal link, and anything else is Nothing.
    if (IsDestinationPointer(*device, t) && ValueOf(*device, t) == 0 && stateS == ParamStateReadWrite)
        drop.action = LinkDrop::StorePointer;
    else if (IsSourcePointer(*device, t) && ValueOf(*device, t) == 0)
        drop.action = LinkDrop::StorePointer;
    else if (stateT == ParamStateReadWrite)
        drop.action = LinkDrop::AllocateLink;
    return drop;
}

LinkMenuItems LinkMenuFor(const ClassArvexQXDevices &devices, const QVariant &key, LinkControl kind, int param)
{
    LinkMenuItems items;
    const ClassQXPID *device = devices.Item(key);
    if (!device)
        return items;
    // A right click on a label always shows the menu. Remove and Open Source are enabled only for
    // a linked destination, and both are tagged with the parameter that drives it (0 when out of
    // set).
    if (kind == LinkControl::Label1) {
        const bool linked = GetParamState(devices, key, param) == ParamStateLinkedDestination;
        const int driver = InSet(device, param) ? device->ParamSource(param) : 0;
        items.show = true;
        items.remove = items.openSource = linked;
        items.removeTag = items.openSourceTag = driver;
        return items;
    }
    // On a link icon, the pointer's value names the linked parameter. Remove is tagged with the
    // pointer itself, Open with that value, and both are enabled only when the value is non-zero.
    // A non-pointer shows nothing.
    const qint32 value = ValueOf(*device, param);
    if (IsSourcePointer(*device, param)) {
        items.show = true;
        items.remove = items.openSource = value != 0;
        items.removeTag = param;
        items.openSourceTag = value;
    } else if (IsDestinationPointer(*device, param)) {
        items.show = true;
        items.remove = items.openDestination = value != 0;
        items.removeTag = param;
        items.openDestinationTag = value;
    }
    return items;
}

// ---------------------------------------------------------------- stores

LinkAllocation TryAllocateInternalLink(ClassArvexQXDevices &devices, const QVariant &key, int source, int destination)
{
    // A missing device reports Full, so AllocateInternalLink returns false for it.
    ClassQXPID *device = devices.Item(key);
    if (!device)
        return LinkAllocation::Full;
    // Pairs are numbered from 1. Only a pair with both members non-zero is skipped, so a half-used
    // pair is taken and both of its members are overwritten.
    for (int k = 1; k <= BlockParameters::InternalLink::Count; ++k) {
        const int s = BlockParameters::InternalLink::Source(k), d = BlockParameters::InternalLink::Destination(k);
        if (ValueOf(*device, s) != 0 && ValueOf(*device, d) != 0)
            continue;
        // Both or neither: the set refuses the value that does not fit, with its message.
        for (const auto &[pointer, value] : {std::pair{s, source}, std::pair{d, destination}}) {
            // The source is checked before the destination. The first misfit alone is handed to
            // the set, and the other pointer of the pair is never written.
            if (!Fits(*device, pointer, value)) {
                device->SetParamValue(pointer, value);
                return LinkAllocation::Refused;
            }
        }
        device->SetParamValue(s, source);
        device->SetParamValue(d, destination);
        return LinkAllocation::Filled;
    }
    return LinkAllocation::Full;
}

// Both Refused and Full give false here.
bool AllocateInternalLink(qint16 source, qint16 destination)
{
    return TryAllocateInternalLink(MainDevices().AvxQx(), CurrentDeviceKey(), source, destination)
        == LinkAllocation::Filled;
}

// ---------------------------------------------------------------- gestures

bool LinkMouseDown(ClassArvexQXDevices &devices, QWidget &window, BlockLabel *control, LinkControl kind, int button,
                   QPoint at)
{
    // Items left enabled by an earlier click are cleared first, even when this press ends early.
    LinkMenu().DisableLinkItems();
    const ClassQXPID *device = devices.Item(CurrentDeviceKey());
    if (!control || !device)
        return false;
    const int p = control->Tag();
    // A label may always start a drag; a link icon may start one only while its pointer is empty
    // (0).
    if (button == LeftButton)
        return kind == LinkControl::Label1 || ValueOf(*device, p) == 0;
    if (button != RightButton)
        return false;
    const LinkMenuItems items = LinkMenuFor(devices, CurrentDeviceKey(), kind, p);
    if (!items.show)
        return false;
    LinkMenu().SetLinkItems(items);
    // The press point is mapped from the control's own coordinates to the window's, as
    // ShowLinkMenu takes it. A right click never starts a drag.
    LinkMenu().ShowLinkMenu(&window, control->mapTo(&window, at));
    return false;
}

std::optional<QString> LinkDragOver(const ClassArvexQXDevices &devices, BlockLabel *control,
                                    const LinkDragData &dragged, int state)
{
    // State 1 (leave), or no control, gives the no-entry arrow. Any state other than 0 and 1 gives
    // nothing, so the current icon stays.
    if (state == 1 || !control)
        return LinkArrowNo;
    if (state != 0)
        return std::nullopt;
    return LinkDragIcon(devices, CurrentDeviceKey(), dragged.param, control->Tag());
}

void LinkDragDrop(ClassArvexQXDevices &devices, BlockLabel *control, const LinkDragData &dragged)
{
    // The key is read once, so the device checked here and the decision below use the same one.
    const QVariant key = CurrentDeviceKey();
    ClassQXPID *device = devices.Item(key);
    if (!control || !device)
        return;
    // A parameter dropped on itself (a click, or a drag back) is no link attempt.
    if (dragged.param == control->Tag())
        return;
    if (!LinksAllowed(*device)) {
        ShowMessage(QStringLiteral("Cannot link parameters while the %1 unit is in the RUN mode.\r\n"
                                   "Place the device in the STOP mode and try again.")
                        .arg(device->Name()),
                    MessageStyle::Exclamation, ProgramTitle());
        return;
    }
    const LinkDrop drop = DecideLinkDrop(devices, key, dragged.kind, dragged.param, control->Tag());
    // StorePointer writes the source's number into the target pointer. For AllocateLink, only Full
    // is reported here, because a Refused value has already gone to the set. Nothing stays silent.
    if (drop.action == LinkDrop::StorePointer) {
        device->SetParamValue(drop.target, drop.source);
    } else if (drop.action == LinkDrop::AllocateLink) {
        if (TryAllocateInternalLink(devices, key, drop.source, drop.target) == LinkAllocation::Full)
            ShowMessage(QStringLiteral("Parameters not linked. No Internal Links available."),
                        MessageStyle::Information, ProgramTitle());
    }
}

} // namespace Global
