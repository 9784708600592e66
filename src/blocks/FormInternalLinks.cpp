/*
 * Builds the internal links window: for each link, a Source and a Destination row and a clear
 * button, then Clear All. Clearing happens only with a current device that allows links. The same
 * ClearAllowed check goes with every button.
 */
#include "FormInternalLinks.h"
#include "ClassArvexQXDevices.h"
#include "ClassQXPID.h"
#include "Global.h"
#include "GlobalDevices.h"
#include "GlobalLinks.h"
#include "MessageHost.h"

namespace {

// Link k's row top is 120 + 360(k − 1); link 20 stands at 6960.
constexpr int RowTop = 120, RowPitch = 360;

bool ClearAllowed(const BlockWindow &window)
{
    const ClassQXPID *device = window.Devices().Item(Global::CurrentDeviceKey());
    return device && Global::LinksAllowed(*device);
}

// Destination pointer first, so that the driven parameter is freed before the source goes.
void ClearLink(BlockWindow &window, int k)
{
    ClassQXPID *device = window.Devices().Item(Global::CurrentDeviceKey());
    if (!device || !Global::LinksAllowed(*device))
        return;
    device->SetParamValue(BlockParameters::InternalLink::Destination(k), 0);
    device->SetParamValue(BlockParameters::InternalLink::Source(k), 0);
}

void ClearAll(BlockWindow &window)
{
    // Asks once. Each link's clear then checks the device again, so a missing device clears
    // nothing.
    if (Global::ShowMessage(QStringLiteral("Are you sure?"), MessageStyle::YesNo | MessageStyle::Question,
                            Global::ProgramTitle())
        != MessageStyle::Yes)
        return;
    for (int k = 1; k <= BlockParameters::InternalLink::Count; ++k)
        ClearLink(window, k);
}

} // namespace

BlockDesign BlockDesigns::InternalLinks()
{
    BlockDesign d = BlockDesign::Window(QStringLiteral("Internal Links"), 0, QStringLiteral("html\\Internal Links.htm"),
                                        QSize(6720, 7935));
    for (int k = 1; k <= BlockParameters::InternalLink::Count; ++k) {
        const int top = RowTop + RowPitch * (k - 1);
        d.rows.append(BlockRow::Left(QStringLiteral("Source %1").arg(k), 1440, top, 975, 285, 690));
        d.rows.append(BlockRow::Left(QStringLiteral("Destination %1").arg(k), 4200, top, 975, 285, 975));
        d.buttons.append({QStringLiteral("Clear Link %1").arg(k), QRect(5280, top, 1215, 255),
                          [k](BlockWindow &w) { ClearLink(w, k); }, ClearAllowed});
    }
    d.buttons.append({QStringLiteral("Clear All"), QRect(2640, 7440, 1335, 375), ClearAll, ClearAllowed});
    // Rows alternate Source k and Destination k, so row r reads Source(1) + r. Link 3 uses rows 4
    // and 5.
    d.parameter = [](int, int row) { return BlockParameters::InternalLink::Source(1) + row; };
    d.closeAt = QPoint(1200, 7440);
    d.helpAt = QPoint(4080, 7440);
    d.entry = BoxEntry::Click;
    d.labelsLink = false;
    return d;
}
