#pragma once
// The colour dialog as the colour settings use it. The program shows the
// platform's colour dialog; tests install a scripted one.

#include <QtGlobal>

class QWidget;

class ColorDialogHost
{
public:
    virtual ~ColorDialogHost() = default;
    // Shows the dialog starting from `initial` (red in the lowest byte); true
    // with the picked colour in `chosen`, false when the user cancelled.
    virtual bool ChooseColor(QWidget *owner, qint32 initial, qint32 &chosen);
};

namespace Global {
// The colour dialog in use; never null. Returns the previous one; nullptr
// restores the platform's dialog.
ColorDialogHost *SetColorDialogHost(ColorDialogHost *host);
ColorDialogHost &ColorDialogs();
} // namespace Global
