#include "FormBrakeLetoff.h"
#include "LogicBlockLayout.h"
#include "BlockParameters.h"

namespace P = BlockParameters;

BlockDesign BlockDesigns::BrakeLetoff()
{
    BlockDesign d = BlockDesign::Window(QStringLiteral("Brake Letoff"), 0, QStringLiteral("html\\Brake Letoff.htm"),
                                        QSize(8700, 3255));
    // The zero speed threshold between them belongs to the diameter calculator, so the right side skips it.
    d.parameter = [](int, int i) { return i <= 7 ? P::BrakeLetoff::Stall + i : P::BrakeLetoff::RampReset + i - 8; };
    LogicBlockLayout::Lay(
        d, {QRect(3330, 90, 2055, 2685), 2220, 5610, 150, 2100},
        {{0, "Stall"},
         {1, "Run"},
         {2, "Auto"},
         {3, "Emergency Stop"},
         {4, "Run Delay Mode"},
         {5, "Run Delay Time"},
         {6, "Stop Delay Mode"},
         {7, "Stop Delay Time"}},
        {{8, "Ramp Reset"}, {9, "Ramp Bypass"}, {10, "Torque Select"}, {11, "Inertia Enable"}, {12, "Brake Mode"}},
        QStringLiteral("Brake Letoff"));
    // A plain click opens the editor: there is no Shift-click toggle here.
    d.entry = BoxEntry::Click;
    d.closeAt = QPoint(6660, 2280);
    d.helpAt = QPoint(6660, 2760);
    return d;
}
