#pragma once
// The window of setpoint-summing block 1 or 2: four channels, each an input
// times a ratio (inverted on demand), into one sum.

#include "BlockWindow.h"

namespace BlockDesigns {
BlockDesign PIDQXSetpointSum();
}
using FormPIDQXSetpointSum = DeclaredBlockWindow<BlockDesigns::PIDQXSetpointSum>;
