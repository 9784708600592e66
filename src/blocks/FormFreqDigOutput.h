#pragma once
// The windows of the two frequency/digital outputs: their rows, the linked
// source, and the mode switch that follows the Mode and flips it on a double
// click. Output 2 also shows output 1's status, which it follows in Freq mode.

#include "BlockWindow.h"

namespace BlockDesigns {
BlockDesign FreqDigOutput();
BlockDesign FreqDigOutput2();
// The switch's double click: the Mode row's parameter flips between 0 and 1
// when it may be changed now; otherwise nothing happens.
void ToggleMode(BlockWindow &window, int modeRow);
} // namespace BlockDesigns

using FormFreqDigOutput = DeclaredBlockWindow<BlockDesigns::FreqDigOutput>;
using FormFreqDigOutput2 = DeclaredBlockWindow<BlockDesigns::FreqDigOutput2>;
