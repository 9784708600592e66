#pragma once
// Links by drag and drop: a parameter's label or a block's link icon dragged
// onto another label or link icon stores a pointer or takes an internal link;
// a right click shows the main window's link pop-up. The decisions are plain
// functions of the control kinds and parameter numbers; the gestures apply
// them to a control's current device.

#include "LinkDragData.h"
#include "BlockParameters.h"

#include <QPoint>
#include <QString>
#include <QVariant>
#include <optional>

class BlockLabel;
class ClassArvexQXDevices;
class ClassQXPID;
class QWidget;

namespace Global {

// Links are made, removed and cleared offline, or online with the device in STOP.
bool LinksAllowed(const ClassQXPID &device);

// The icon as a drag of parameter `dragged` enters the control of `target`.
QString LinkDragIcon(const ClassArvexQXDevices &devices, const QVariant &key, int dragged, int target);

// What a drop does, after the exchange for a dragged link icon.
struct LinkDrop
{
    enum Action { Nothing, StorePointer, AllocateLink } action = Nothing;
    int source = 0; // S: the parameter linked from
    int target = 0; // T: the pointer that takes S, or the link's destination
};
LinkDrop DecideLinkDrop(const ClassArvexQXDevices &devices, const QVariant &key, LinkControl dragged, int draggedParam,
                        int target);

// The link pop-up's three items: enabled states and Tags (parameter numbers).
struct LinkMenuItems
{
    bool show = false;
    bool remove = false, openSource = false, openDestination = false;
    int removeTag = 0, openSourceTag = 0, openDestinationTag = 0;
};
// The items of a right click on a control of kind `kind` whose Tag is `param`.
LinkMenuItems LinkMenuFor(const ClassArvexQXDevices &devices, const QVariant &key, LinkControl kind, int param);

enum class LinkAllocation { Filled, Full, Refused };
// The first pair with a free member takes source, then destination. Both
// values are checked against the two pointers' limits first: a value the set
// would refuse stores nothing and shows the set's message.
LinkAllocation TryAllocateInternalLink(ClassArvexQXDevices &devices, const QVariant &key, int source, int destination);
// On the program's current device; True when a pair was filled.
bool AllocateInternalLink(qint16 source, qint16 destination);

// The gestures on a row label or link icon (`control`, of kind `kind`, none:
// nothing happens) of `window`, on the current device of `devices`. `at` is
// in the control's own coordinates. A window passes its own control: see
// the BlockWindow overloads. LinkMouseDown returns True when a left press may
// start a drag.
bool LinkMouseDown(ClassArvexQXDevices &devices, QWidget &window, BlockLabel *control, LinkControl kind, int button,
                   QPoint at);
// Drag state 0 (enter) gives the icon to show; 1 (leave) gives LinkArrowNo;
// 2 (over) gives nothing.
std::optional<QString> LinkDragOver(const ClassArvexQXDevices &devices, BlockLabel *control,
                                    const LinkDragData &dragged, int state);
void LinkDragDrop(ClassArvexQXDevices &devices, BlockLabel *control, const LinkDragData &dragged);

} // namespace Global
