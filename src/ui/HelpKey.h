#pragma once
// F1 for a window that has no key handling of its own: pressed anywhere in
// the window (on whichever of its controls has the focus, also controls made
// after the call), it opens the window's help topic through the program's
// help. A window opened from it (a dialog that is its child) keeps its own F1.

#include <QString>
#include <functional>

class QWidget;

namespace HelpKey {

// The topic is named as every topic is ("html\Firmware Update.htm").
void Install(QWidget *window, const QString &topic);
// F1 runs `show` instead.
void Install(QWidget *window, std::function<void()> show);

} // namespace HelpKey
