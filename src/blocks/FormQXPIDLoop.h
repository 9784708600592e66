#pragma once
// The window of PID loop 1 or 2: setpoint and feedback into a summing
// junction, the error into the PID element, trim and scale on its output.

#include "BlockWindow.h"

namespace BlockDesigns {
BlockDesign QXPIDLoop();
}
using FormQXPIDLoop = DeclaredBlockWindow<BlockDesigns::QXPIDLoop>;
