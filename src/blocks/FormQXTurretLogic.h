#pragma once
// The turret-logic block: roll enables and runs in, holds, delayed enables,
// resets and speed matches out; one window.

#include "BlockWindow.h"

namespace BlockDesigns {
BlockDesign QXTurretLogic();
}
using FormQXTurretLogic = DeclaredBlockWindow<BlockDesigns::QXTurretLogic>;
