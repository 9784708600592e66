#pragma once
// The window of one analog input (1 to 4): its rows, the destination it
// writes into, the terminals, the input voltage, the offline simulation bar
// and the calibration window of the input.

#include "BlockWindow.h"

namespace BlockDesigns {
BlockDesign AnalogInputs();
} // namespace BlockDesigns
using FormAnalogInputs = DeclaredBlockWindow<BlockDesigns::AnalogInputs>;
