/*
 * Builds a single-column window of seven rows, Aux 1 to Aux 7, each 360 twips below the one
 * before.
 */
#include "FormAux.h"
#include "BlockParameters.h"
#include "RegisterMap.h"

namespace P = BlockParameters;

BlockDesign BlockDesigns::Aux()
{
    constexpr int Rows = 7;
    BlockDesign d = BlockDesign::Window(QStringLiteral("Auxillary Parameters"), 0,
                                        QStringLiteral("html\\Auxiliary.htm"), QSize(3840, 2700));
    for (int i = 0; i < Rows; ++i)
        d.rows.append(BlockRow::Left(QStringLiteral("Aux %1").arg(i + 1), 1080, 120 + 360 * i, 975, 285, 960));
    // Rows map to consecutive registers, so row 6 is Register(1) + 6.
    d.parameter = [](int, int row) { return P::Aux::Register(1) + row; };
    d.closeAt = QPoint(2280, 1680);
    // A plain click opens the editor: there is no Shift-click toggle here.
    d.entry = BoxEntry::Click;
    return d;
}
