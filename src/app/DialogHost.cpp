#include "DialogHost.h"
#include "ClassMyHtmlHelp.h"
#include "Global.h"
#include "GlobalHelp.h"
#include "SerialPortObject.h"

ClassMyHtmlHelp &DialogHost::Help() { return Global::Help(); }

bool DialogHost::Online() const
{
    const SerialPortObject *port = MainPort();
    return port && port->PortOpen();
}

namespace Global {

namespace {
DialogHost g_standIn;
DialogHost *g_host = nullptr;
} // namespace

DialogHost *SetDialogHost(DialogHost *host)
{
    DialogHost *old = g_host;
    g_host = host;
    return old;
}

DialogHost &Dialogs() { return g_host ? *g_host : g_standIn; }

} // namespace Global
