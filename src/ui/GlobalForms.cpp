#include "GlobalForms.h"
#include "MDIFormFunctions.h"

#include <QApplication>
#include <QWidget>

namespace Global {

namespace {

// A modal window disables the windows it blocks, as the platform's modal
// windows always did; Qt only blocks their input, so ask which ones.
bool blockedByModal(QWidget *window)
{
    QWidget *modal = QApplication::activeModalWidget();
    if (!modal || modal == window)
        return false;
    if (modal->windowModality() == Qt::WindowModal) {
        // Blocks only the windows it stands on.
        for (QWidget *p = modal->parentWidget(); p; p = p->parentWidget())
            if (p->window() == window)
                return true;
        return false;
    }
    // Application modal: everything but its own child windows.
    for (QWidget *p = window->parentWidget(); p; p = p->parentWidget())
        if (p->window() == modal)
            return false;
    return true;
}

} // namespace

bool NoOtherFormActive(QWidget *form)
{
    for (QWidget *w : MDIFormFunctions::Forms()) {
        if (w == form)
            continue;
        if (w->isVisible() && w->isEnabled() && !blockedByModal(w->window()))
            return false;
    }
    return true;
}

} // namespace Global
