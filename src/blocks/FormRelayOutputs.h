#pragma once
// The window of one relay output (1 or 2): its rows, the linked source, the
// terminals and the contact drawn from the Status.

#include "BlockWindow.h"

namespace BlockDesigns {
BlockDesign RelayOutputs();
}
using FormRelayOutputs = DeclaredBlockWindow<BlockDesigns::RelayOutputs>;
