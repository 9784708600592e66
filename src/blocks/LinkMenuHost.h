#pragma once
// What the link gestures need of the main window's link pop-up menu: the
// enabled states and Tags of its three items, and showing it. The main window
// installs its menu; tests install a recording one; without one nothing shows.

#include <QPoint>

class QWidget;

namespace Global {
struct LinkMenuItems;
}

class LinkMenuHost
{
public:
    virtual ~LinkMenuHost() = default;
    // "&Remove Link", "Open Link &Source Block" and "Open Link &Destination" disabled.
    virtual void DisableLinkItems() {}
    virtual void SetLinkItems(const Global::LinkMenuItems &) {}
    // Shows the menu over `window` at `at`, in the window's coordinates.
    virtual void ShowLinkMenu(QWidget *, const QPoint &) {}
};

namespace Global {
LinkMenuHost &LinkMenu();
// Installs a host (nullptr: none); returns the one installed before.
LinkMenuHost *SetLinkMenuHost(LinkMenuHost *host);
} // namespace Global
