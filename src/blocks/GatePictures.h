#pragma once
// The pictures of the logic-gate functions: black line art on a transparent
// ground, 65 by 57 pixels. Gate and latch symbols have their inputs at 16 and
// 40 pixels from the top (a single input at 28) and their output at 28, where
// the window's wires meet them; the text pictures have no pins.

#include <QPixmap>

namespace GatePictures {

constexpr int Count = 23; // gate functions 0 to 22
constexpr int Width = 65;
constexpr int Height = 57;
constexpr int UpperPin = 16;
constexpr int MiddlePin = 28;
constexpr int LowerPin = 40;

// The picture of a gate function; a null picture for a code outside 0 to 22.
QPixmap Picture(int code);

// Functions that take input A alone.
bool OneInput(int code);

} // namespace GatePictures
