#pragma once
// The program's loaded windows in load order. The main window registers
// first and stands at position 0; every other window registers when it is
// created and drops out by itself when it is destroyed.

#include <QList>
#include <QString>

class QMdiArea;
class QMdiSubWindow;
class QWidget;

namespace MDIFormFunctions {

// Adds a window at the end of the list (nothing when it is listed already).
void RegisterForm(QWidget *form);
// The listed windows, position 0 first.
QList<QWidget *> Forms();
int FormCount();
// The window at a position; nullptr outside the list.
QWidget *FormAt(int position);

// The position of the last window among positions 1 .. count - 1 whose
// caption equals the text exactly; 0 when none does. Position 0 (the main
// window) is never examined.
int FindFormByCaption(const QString &caption);

// Watches the area: every child window put into it joins the list when it
// is first shown (whoever made it) and first opens wholly inside the area.
void WatchArea(QMdiArea *area);

// Puts a window into the area as a child window with a fixed frame (no
// maximise box), deleted when it closes. Without an area it stays apart.
QMdiSubWindow *AddFixedChild(QMdiArea *area, QWidget *form);
// Shows a window (in its child frame, made the active one) and focuses it.
void ShowAndFocus(QWidget *form);

} // namespace MDIFormFunctions
