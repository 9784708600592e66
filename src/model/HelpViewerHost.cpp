/*
 * Holds the installed help viewer host as a plain pointer that is not owned here; installing
 * returns the previous host, and the installer must keep the host alive while it is set.
 */
#include "HelpViewerHost.h"

namespace Global {

namespace {
HelpViewerHost *g_helpHost = nullptr;
}

HelpViewerHost *SetHelpViewerHost(HelpViewerHost *host)
{
    HelpViewerHost *old = g_helpHost;
    g_helpHost = host;
    return old;
}

HelpViewerHost *CurrentHelpViewerHost() { return g_helpHost; }

} // namespace Global
