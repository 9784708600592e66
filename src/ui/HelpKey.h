#pragma once
// F1 for a window that has no key handling of its own: pressed anywhere in
// the window (on whichever of its controls has the focus, also controls made
// after the call), it opens the window's help topic through the program's
// help. A window opened from it (a dialog that is its child) keeps its own F1.

#include <QString>
#include <functional>

class QMdiSubWindow;
class QWidget;

namespace HelpKey {

// The topic is named as every topic is ("html\Firmware Update.htm").
void Install(QWidget *window, const QString &topic);
// F1 runs `show` instead.
void Install(QWidget *window, std::function<void()> show);

// F1 pressed while a child window's frame itself has the focus (its title bar
// was clicked) goes to the window inside, whose F1 it is, press and release.
void PassFromFrame(QMdiSubWindow *frame);

} // namespace HelpKey
