#pragma once
// The window of one digital input (1 to 5): its rows, the destination it
// writes into, and the switch whose blade follows the Status; offline a
// double click on the switch actuates it.

#include "BlockWindow.h"

namespace BlockDesigns {
BlockDesign DigitalInputs();
} // namespace BlockDesigns
using FormDigitalInputs = DeclaredBlockWindow<BlockDesigns::DigitalInputs>;
