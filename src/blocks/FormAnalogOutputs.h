#pragma once
// The window of one analog output (1 or 2): its rows, the linked source, the
// Mode of output 1, its terminals and the output voltage.

#include "BlockWindow.h"

namespace BlockDesigns {
BlockDesign AnalogOutputs();
// The voltage of a Status box's text ("10.00 VDC") when `fullScale` counts
// make 10 V (the outputs' 4095, the inputs' 4092); empty for a text that is
// no 16-bit whole number.
QString Volts(const QString &status, int fullScale = 4095);
} // namespace BlockDesigns
using FormAnalogOutputs = DeclaredBlockWindow<BlockDesigns::AnalogOutputs>;
