#pragma once
// The plain logic blocks (turret, brake letoff): a titled rectangle with value
// rows on both sides, each joined to it by a short line. Places in twips.

#include "BlockWindow.h"

#include <initializer_list>
#include <utility>

namespace LogicBlockLayout {

struct Sides
{
    QRect block;
    int leftBoxes;  // left edge of the left column's boxes
    int rightBoxes; // left edge of the right column's boxes
    int top;        // top of the first row on either side
    int labelWidth; // of the left labels; the right ones reach to the window's edge
};

// Rows by index: (index, caption) pairs, top to bottom, on the left and on
// the right; a row's index is its place in the design's row list. Adds the
// rows, the title (the fixed text LabelTitle) and the drawing to `d`,
// whose client size is set already.
void Lay(BlockDesign &d, const Sides &sides, std::initializer_list<std::pair<int, const char *>> left,
         std::initializer_list<std::pair<int, const char *>> right, const QString &title);

} // namespace LogicBlockLayout
