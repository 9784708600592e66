#pragma once
// The window of one indicator LED (1 Run, 2 Fault): its five sources, the
// parameters they point to, the Status and the lamp.

#include "BlockWindow.h"

namespace BlockDesigns {
BlockDesign LEDout();
}
using FormLEDout = DeclaredBlockWindow<BlockDesigns::LEDout>;
