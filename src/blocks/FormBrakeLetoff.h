#pragma once
// The brake-letoff logic block: stall, run, auto, stop and delay inputs,
// ramp and torque settings; one window.

#include "BlockWindow.h"

namespace BlockDesigns {
BlockDesign BrakeLetoff();
}
using FormBrakeLetoff = DeclaredBlockWindow<BlockDesigns::BrakeLetoff>;
