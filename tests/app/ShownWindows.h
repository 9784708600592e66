#pragma once
// The windows a test opened: the child windows of the main window's area and
// the other top-level windows, by their forms.

#include "MDIFormMain.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWidget>

namespace ShownWindows {

// A window's caption, else its object name.
inline QString Title(const QWidget *w) { return w->windowTitle().isEmpty() ? w->objectName() : w->windowTitle(); }

// The windows shown now, the main window left out.
inline QList<QWidget *> Of(MDIFormMain *main)
{
    QList<QWidget *> out;
    for (QMdiSubWindow *sub : main->MdiArea()->subWindowList())
        if (sub->isVisible() && sub->widget())
            out.append(sub->widget());
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top != main && top->isVisible() && (top->windowType() == Qt::Window || top->windowType() == Qt::Dialog))
            out.append(top);
    return out;
}

} // namespace ShownWindows
