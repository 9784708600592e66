#pragma once
// The window of accel/decel (ramp) block 1 or 2: the input passes a ramp to
// the output; the ramping status compares |input - output| with a threshold.

#include "BlockWindow.h"

namespace BlockDesigns {
BlockDesign QXAccelDecel();
}
using FormQXAccelDecel = DeclaredBlockWindow<BlockDesigns::QXAccelDecel>;
