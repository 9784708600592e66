#pragma once
// Reference select n (1, 2): two selector bits pass one of four references to
// the output. The window draws a four-way switch that follows the bits, and a
// double click on it (Image1, the window's first area) steps the selection.

#include "BlockWindow.h"

namespace BlockDesigns {
BlockDesign PIDQXRefSel();
}
using FormPIDQXRefSel = DeclaredBlockWindow<BlockDesigns::PIDQXRefSel>;
