#pragma once
// The window of one analog output (1 or 2): its rows, the linked source, the
// Mode of output 1, its terminals and the output voltage.

#include "BlockWindow.h"

namespace BlockDesigns {
BlockDesign AnalogOutputs();
} // namespace BlockDesigns
using FormAnalogOutputs = DeclaredBlockWindow<BlockDesigns::AnalogOutputs>;
