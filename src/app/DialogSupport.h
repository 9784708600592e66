#pragma once
// Small behaviours the shell's dialogs share.

#include <QString>
#include <QtGlobal>
#include <functional>

class QColor;
class QLineEdit;
class QWidget;

namespace DialogSupport {

// F1 (key code 112) pressed anywhere in the window, on the window or on any
// control it holds, runs `show` (HelpKey).
void InstallHelpKey(QWidget *window, std::function<void()> show);

// Shows a help topic of the program's help for the window.
void ShowHelpTopic(QWidget *window, const QString &topic);

// The box selects its whole text whenever it gets the focus.
void SelectAllOnFocus(QLineEdit *box);

// Colour references keep red in the lowest byte, then green, then blue.
QColor ColorFromRef(qint32 ref);
qint32 RefFromColor(const QColor &color);

} // namespace DialogSupport
