#pragma once
// The twenty internal links: their forty pointers P139 to P178 as rows, a
// "Clear Link" button for each link and "Clear All". Its labels take part in
// no link gesture.

#include "BlockWindow.h"

namespace BlockDesigns {
BlockDesign InternalLinks();
}
using FormInternalLinks = DeclaredBlockWindow<BlockDesigns::InternalLinks>;
