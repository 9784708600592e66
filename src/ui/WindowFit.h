#pragma once
// Keeping windows usable on the screen they are on: placements inside the
// available area, captions that fit, child windows that keep their design
// size, the program's icon, and a helper window placed beside the main one.

#include <QIcon>
#include <QRect>

class QWidget;
class QMdiArea;

namespace WindowFit {

// The rectangle moved and, where it must be, shrunk into the available area
// of the screen the widget is on (the primary screen when it has none yet).
QRect ClampToScreen(const QRect &wanted, const QWidget *widget);

// Makes the window at least as wide as its caption needs (a fixed-size window
// stays fixed, only wider).
void WidenToCaption(QWidget *window);

// Lays the visible, not minimised child windows of the area one above the
// other (horizontal) or side by side, each keeping at least its design size;
// the area scrolls to what no longer fits.
void Tile(QMdiArea *area, Qt::Orientation orientation);

// The program's own icon, drawn once.
QIcon ProgramIcon();

// Places a new top-level window beside the other one: to its right, else to
// its left, else over its lower part, never over its menu bar.
void PlaceBeside(QWidget *window, const QWidget *other);

} // namespace WindowFit
