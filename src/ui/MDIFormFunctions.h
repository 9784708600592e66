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

// Puts a window into the area as a child window, deleted when it closes:
// in the frame the flags name, or without flags in the area's usual one
// (resizable, every button), at the size the window gave itself (its
// design; else at the size it asks for). Without an area (or window) it
// stays apart and nullptr is returned. Every child window of the program is added here.
// The window closing itself (close()) closes its child window with it, and
// F1 on the frame (after a click on its title bar) is the window's.
QMdiSubWindow *AddChild(QMdiArea *area, QWidget *form, Qt::WindowFlags flags = {});
// AddChild with a fixed frame (no maximise box).
QMdiSubWindow *AddFixedChild(QMdiArea *area, QWidget *form);
// Shows a window (in its child frame, made the active one) and focuses it.
void ShowAndFocus(QWidget *form);
// Shows a window's frame, raises it, makes it the area's active child and
// activates the window.
void ShowAndRaise(QWidget *form, QMdiArea *area);

// A window of which one at most is open: the one loaded, or else a new one
// from make() added by AddChild (at its own size); either is then brought up
// by ShowAndRaise.
template <class Form, class Make>
Form *FindOrOpen(QMdiArea *area, Form *loaded, Make make)
{
    Form *form = loaded;
    if (!form) {
        form = make();
        AddChild(area, form);
    }
    ShowAndRaise(form, area);
    return form;
}

} // namespace MDIFormFunctions
