/*
 * Gives the network and device-search code the main window's serial port, error report and MDI
 * area through three tiers. Links set by SetMainWindowLinks come first, then the live main window
 * instance, then the stored settings or a plain message. The network window is created on first
 * use and kept through a QPointer. The file also scales twip layouts to the font and holds the
 * program-wide busy pointer.
 */
#include "NetworkWindows.h"
#include "BusyPointer.h"
#include "ClassArvexQXDevices.h"
#include "ClassQXPID.h"
#include "CommStateMachine.h"
#include "Devices.h"
#include "FormNetwork.h"
#include "Global.h"
#include "GlobalDevices.h"
#include "GlobalSettings.h"
#include "MDIFormFunctions.h"
#include "MDIFormMain.h"
#include "SerialPortObject.h"
#include "Twips.h"

#include <QFontMetricsF>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace NetworkWindows {

namespace {

MainWindowLinks g_links;
QPointer<FormNetwork> g_network;
// The search's or Auto Configure's.
BusyPointer::Hold g_busy;

// The main port while the main window has one.
SerialPortObject *mainPort()
{
    MDIFormMain *main = MDIFormMain::Instance();
    return main ? main->MSComm1() : nullptr;
}

QMdiArea *mdiArea()
{
    // A set MdiArea link wins over the main window's own area.
    if (g_links.MdiArea)
        return g_links.MdiArea;
    MDIFormMain *main = MDIFormMain::Instance();
    return main ? main->MdiArea() : nullptr;
}

} // namespace

void SetMainWindowLinks(const MainWindowLinks &links) { g_links = links; }

QString MainPortCommPort()
{
    // Same precedence as mdiArea: an installed link, then the main window's port, then the stored
    // setting.
    if (g_links.CommPort)
        return g_links.CommPort();
    if (SerialPortObject *port = mainPort())
        return port->CommPort();
    return Global::ReadSetting(SettingKeys::CommPort);
}

QString MainPortSettings()
{
    if (g_links.Settings)
        return g_links.Settings();
    if (SerialPortObject *port = mainPort())
        return port->Settings();
    // The data bits are always 8. For example, stored settings of 38400, N and 2 give
    // "38400,N,8,2".
    return QStringLiteral("%1,%2,8,%3")
        .arg(Global::ReadSetting(SettingKeys::BaudRate), Global::ReadSetting(SettingKeys::Parity),
             Global::ReadSetting(SettingKeys::StopBits));
}

void DisplayCommError(const QVariant &index, const QString &stateDesc, const QString &exceptionDesc)
{
    if (g_links.DisplayCommError) {
        g_links.DisplayCommError(index, stateDesc, exceptionDesc);
        return;
    }
    MDIFormMain *main = MDIFormMain::Instance();
    if (main && main->CommMachine()) {
        main->CommMachine()->DisplayCommError(index, stateDesc, exceptionDesc);
        return;
    }
    // Last resort when no main window or state machine exists. An unknown device gives an empty
    // name and address 0.
    const ClassQXPID *device = Global::MainDevices().AvxQx().Item(index);
    const QString name = device ? device->Name() : QString();
    const int address = device ? device->NetworkAddress() : 0;
    Global::ShowMessage(QStringLiteral("Communication error with device %1 at address %2.\r\n\r\n"
                                       "Communication Error: %3\r\nException Code: %4")
                            .arg(name)
                            .arg(address)
                            .arg(stateDesc, exceptionDesc),
                        MessageStyle::Exclamation, Global::ProgramTitle());
}

FormNetwork *LoadedNetworkWindow() { return g_network.data(); }

FormNetwork &NetworkWindow()
{
    // The QPointer becomes null when the form is deleted, so the next call builds a fresh window.
    // A new window is always added hidden.
    if (!g_network) {
        g_network = new FormNetwork;
        if (QMdiSubWindow *frame = MDIFormFunctions::AddChild(mdiArea(), g_network.data()))
            frame->hide();
    }
    return *g_network;
}

void ShowNetworkWindow()
{
    FormNetwork &form = NetworkWindow();
    form.ShowWindow();
}

void SetOfflineCommandsEnabled(bool offline) { NetworkWindow().SetOfflineCommandsEnabled(offline); }

int Twips(const QWidget *window, int twips)
{
    // The layouts were made for a font whose average character is 5 pixels wide.
    const double scale = qMax(1.0, QFontMetricsF(window->font()).averageCharWidth() / 5.0);
    return qRound(double(twips) / Twips::PerPixel * scale);
}

void SetBusyPointer(bool busy, bool arrowWithHourglass)
{
    // Taking the hold again while busy replaces the shape rather than stacking it.
    if (busy)
        g_busy.Take(arrowWithHourglass ? Qt::BusyCursor : Qt::WaitCursor);
    else
        g_busy.Release();
}

} // namespace NetworkWindows
