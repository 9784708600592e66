#pragma once
// The auxiliary parameters P179 to P185, one column of rows.

#include "BlockWindow.h"

namespace BlockDesigns {
BlockDesign Aux();
}
using FormAux = DeclaredBlockWindow<BlockDesigns::Aux>;
