#pragma once
// The underlined letters of a window: which of its controls Alt and a letter
// reaches (buttons, labels by their buddy, group boxes, tabs, the menus of
// its menu bar).

#include <QKeySequence>
#include <QList>
#include <QString>

class QWidget;

namespace Mnemonics {

// A control of a window whose text underlines a letter.
struct Claim
{
    QWidget *owner; // the widget that takes the key (a menu's: its menu bar)
    QString text;   // the text with its '&'
    int tab = -1;   // the tab of a tab bar, else -1
};

// Alt and the underlined letter of `text`; empty when it underlines none.
QKeySequence Of(const QString &text);

// The shown, enabled controls of `window` that answer to Alt and a letter,
// in the window itself: not inside a window of their own nor inside an MDI
// area (each child window is a window of its own). A label counts only with
// a buddy, the widget its letter goes to.
QList<Claim> Claims(const QWidget *window);

// True when a control of `window` answers to `keys`.
bool Claimed(const QWidget *window, const QKeySequence &keys);

// For a window of buttons, as in a message box: while a button has the
// focus, a letter or digit pressed alone (or with Shift) presses the button
// of `window` that underlines it.
void PressOnLetterAlone(QWidget *window);

} // namespace Mnemonics
