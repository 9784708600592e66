/*
 * Builds the turret-logic design: LogicBlockLayout::Lay places the input and output pins around a
 * central box, and the lambda maps each pin's row index to a parameter.
 */
#include "FormQXTurretLogic.h"
#include "LogicBlockLayout.h"
#include "BlockParameters.h"

namespace P = BlockParameters;

BlockDesign BlockDesigns::QXTurretLogic()
{
    BlockDesign d = BlockDesign::Window(QStringLiteral("Turret Logic "), 0, QStringLiteral("html\\Turret Block.htm"),
                                        QSize(9420, 2790));
    // Rows 0 to 6 run from Roll 1 Tension Enable to the PID reset; the block's later inputs start again at Roll 1 Run.
    d.parameter = [](int, int i) {
        // Example: row 6 (PID Reset) is TensionEnable(1) + 6, while row 9 (Roll 1 Speed Match) is
        // Run(1) + 2.
        return i <= 6 ? P::TurretLogic::TensionEnable(1) + i : P::TurretLogic::Run(1) + i - 7;
    };
    // Each pair gives a row index and its caption, so a pin's place in these lists need not follow
    // its index, as with 2, 4, 3, 5.
    LogicBlockLayout::Lay(
        d, {QRect(3540, 180, 1695, 2415), 2400, 5520, 240, 2280},
        {{0, "Roll 1 Tension Enable"}, {1, "Roll 2 Tension Enable"}, {7, "Roll 1 Run"}, {8, "Roll 2 Run"}},
        {{2, "Roll 1 Hold Speed"},
         {4, "Roll 1 Delayed Tension Enable"},
         {3, "Roll 2 Hold Speed"},
         {5, "Roll 2 Delayed Tension Enable"},
         {6, "PID Reset"},
         {9, "Roll 1 Speed Match"},
         {10, "Roll 2 Speed Match"},
         {11, "Diameter Reset"}},
        QStringLiteral("Turret Logic"));
    d.closeAt = QPoint(240, 2280);
    d.helpAt = QPoint(1680, 2280);
    return d;
}
