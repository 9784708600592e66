#pragma once
// The window of one analog output (1 or 2): its rows, the linked source, the
// Mode of output 1, its terminals and the output voltage.

#include "BlockWindow.h"

namespace BlockDesigns {
BlockDesign AnalogOutputs();
// The voltage of a Status box's text ("10.00 VDC"); empty for a text that is
// no 16-bit whole number.
QString Volts(const QString &status);
} // namespace BlockDesigns
using FormAnalogOutputs = DeclaredBlockWindow<BlockDesigns::AnalogOutputs>;
