#pragma once
// Whether a window's texts can be read: every visible label, button and group
// box title fits its widget (a word-wrapped label by its height for its width),
// no two visible text widgets of the window overlap, the window's caption
// shows whole in its title bar, and a child window is not cut by its frame.

#include <QRect>
#include <QString>
#include <QStringList>

class QWidget;

namespace TextFit {

// One line per problem, naming the widget and its text; empty when every text
// shows whole. Measures the window once it is shown and laid out
// (Measurable::Wait); one that does not come to be is one problem. Looks at
// `window` and its descendants, but not into an MDI area (each child window
// is a window of its own), not at hidden widgets and not at widgets moved
// wholly out of their container (but into scrolled areas).
QStringList Problems(const QWidget *window);

// The same for several windows, each line prefixed with the window's title.
QStringList Problems(const QList<QWidget *> &windows);

// The rectangle, in the widget's coordinates, that its text is drawn in (for a
// label the text itself, for a group box its title, else the whole widget);
// empty for a widget without text.
QRect TextRect(const QWidget *w);

} // namespace TextFit
