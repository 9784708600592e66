/*
 * Serves the dialogs' requests from whichever main window exists at call time, looked up through
 * MDIFormMain::Instance on every call. The host therefore needs no notice when the window comes or
 * goes. Global::Dialogs hands out the installed host, or a static default when none is installed.
 */
#include "DialogHost.h"
#include "ClassMyHtmlHelp.h"
#include "Global.h"
#include "GlobalHelp.h"
#include "MDIFormMain.h"
#include "SerialPortObject.h"

namespace {
const QString TipsItem = QStringLiteral("mnuOptionsShowTipsonStartup");
}

QWidget *DialogHost::MainWindow() const { return MDIFormMain::Instance(); }

SerialPortObject *DialogHost::MainPort() const
{
    MDIFormMain *main = MDIFormMain::Instance();
    return main ? main->MSComm1() : nullptr;
}

void DialogHost::UpdateModbusMasterTimings()
{
    if (MDIFormMain *main = MDIFormMain::Instance())
        main->UpdateModbusMasterTimings();
}

bool DialogHost::ShowTipsOnStartup() const
{
    MDIFormMain *main = MDIFormMain::Instance();
    // Without a main window the tips setting lives in m_showTips; a value set then is not passed
    // to a window created later.
    return main ? main->ItemChecked(TipsItem) : m_showTips;
}

void DialogHost::SetShowTipsOnStartup(bool checked)
{
    if (MDIFormMain *main = MDIFormMain::Instance())
        main->SetItemChecked(TipsItem, checked);
    else
        m_showTips = checked;
}

void DialogHost::ShowCheckoutMenu()
{
    if (MDIFormMain *main = MDIFormMain::Instance())
        main->SetItemVisible(QStringLiteral("mnuCheckout"), true);
}

ClassMyHtmlHelp &DialogHost::Help() { return Global::Help(); }

bool DialogHost::Online() const
{
    const SerialPortObject *port = MainPort();
    // False without a main window, since MainPort then returns null.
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
