#pragma once
// Keeping windows usable on the screen they are on: placements inside the
// available area, captions that fit, child windows that keep their design
// size, the program's icon, and a helper window placed beside the main one.

#include <QIcon>
#include <QMargins>
#include <QRect>
#include <QString>

class QWidget;
class QMdiArea;
class QMdiSubWindow;

namespace WindowFit {

// The rectangle moved and, where it must be, shrunk into the available area
// of the screen the widget is on (the primary screen when it has none yet).
QRect ClampToScreen(const QRect &wanted, const QWidget *widget);

// What the window manager adds around a top-level window: its frame as
// shown, or before that a title bar and borders as most managers draw them.
QMargins FrameMargins(const QWidget *window);

// `wanted` (the frame's top left, the window's own size) moved, and shrunk
// where it must, so that the window with its frame lies on the screen (the
// screen `screenOf` is on, when given).
QRect ClampFrameToScreen(const QRect &wanted, const QWidget *window, const QWidget *screenOf = nullptr);
// The same with the frame's margins given.
QRect ClampFrameToScreen(const QRect &wanted, const QMargins &margins, const QWidget *screenOf);

// The width a window needs to show its caption whole in its title bar (the
// icon before the caption and the buttons after it included).
int CaptionWidth(const QWidget *window);
// The same for a caption the window may show later.
int CaptionWidth(const QWidget *window, const QString &caption);

// Makes the window at least as wide as its caption needs (a fixed-size window
// stays fixed, only wider). A child window's frame grows instead, inside its area.
void WidenToCaption(QWidget *window);
// The same for a caption the window may show later, so that it need not
// grow when it shows it.
void WidenToCaption(QWidget *window, const QString &caption);

// Lays the visible, not minimised child windows of the area into its size:
// up to three one above the other (horizontal) or side by side (vertical),
// more in a grid (more rows than columns when horizontal), side by side
// without overlapping; a window larger than its cell scrolls in its frame.
void Tile(QMdiArea *area, Qt::Orientation orientation);

// True while Tile or Cascade lays the area's windows out.
bool Arranging(const QMdiArea *area);

// Cascades the visible, not minimised child windows from the top left, each
// stepped down by a whole title bar, so every caption behind stays readable,
// and keeping its size as far as the area holds it from there, so that its
// title bar and buttons lie in view; the active window ends in front.
void Cascade(QMdiArea *area);
// Cascades only the windows given, in that order, the last one in front and active.
void Cascade(QMdiArea *area, const QList<QMdiSubWindow *> &windows);

// The caption row of a child window, in its area's coordinates.
QRect CaptionRect(const QMdiSubWindow *window);
// True when every given window shows its whole caption row: inside the
// area's view and under no window of the area in front of it.
bool CaptionsShow(const QMdiArea *area, const QList<QMdiSubWindow *> &windows);

// The part of the area's view a child window can have to itself: the area
// less the scroll bars that the other windows need.
QSize Room(const QMdiArea *area, const QMdiSubWindow *window);
// The same for several windows: the area less what the others need.
QSize Room(const QMdiArea *area, const QList<QMdiSubWindow *> &windows);

// Moves a child window wholly into its area (left or up where it reaches
// beyond), making it smaller where it must (a frame smaller than its window
// scrolls the window inside); a frame that cannot be as small as the area
// keeps its title bar at the top left, clear of the scroll bar it brings,
// and the area scrolls to the rest.
void FitInside(QMdiSubWindow *window, const QMdiArea *area);

// The program's own icon, drawn once.
QIcon ProgramIcon();

// Places a new top-level window beside the other one: to its right, else to
// its left, else over its lower part, never over its menu bar; with its
// title bar and frame on the screen, made smaller where the screen is.
void PlaceBeside(QWidget *window, const QWidget *other);

// Places a dialog by the window it belongs to (an MDI child counts with its
// frame): below it, else above it, else over its lower part; always on the screen.
void PlaceNear(QWidget *dialog, const QWidget *owner);

} // namespace WindowFit
