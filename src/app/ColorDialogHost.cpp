/*
 * Shows Qt's colour dialog and converts the colour reference to and from a QColor. A replaceable
 * global host falls back to a static platform instance whenever none is installed.
 */
#include "ColorDialogHost.h"
#include "DialogSupport.h"

#include <QColorDialog>

bool ColorDialogHost::ChooseColor(QWidget *owner, qint32 initial, qint32 &chosen)
{
    const QColor colour = QColorDialog::getColor(DialogSupport::ColorFromRef(initial), owner);
    // An invalid colour means the dialog was cancelled; `chosen` is then left unchanged.
    if (!colour.isValid())
        return false;
    chosen = DialogSupport::RefFromColor(colour);
    return true;
}

namespace Global {

namespace {
ColorDialogHost g_platform;
ColorDialogHost *g_host = nullptr;
} // namespace

ColorDialogHost *SetColorDialogHost(ColorDialogHost *host)
{
    ColorDialogHost *old = g_host;
    g_host = host;
    return old;
}

ColorDialogHost &ColorDialogs() { return g_host ? *g_host : g_platform; }

} // namespace Global
