#pragma once
// The system parameters: command entry and status, firmware version and
// model number. Refreshes values only and takes part in no link.

#include "BlockWindow.h"

namespace BlockDesigns {
BlockDesign System();
}
using FormSystem = DeclaredBlockWindow<BlockDesigns::System>;
