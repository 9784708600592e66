#include "NetworkWindows.h"
#include "ClassArvexQXDevices.h"
#include "ClassMyHtmlHelp.h"
#include "ClassQXPID.h"
#include "Devices.h"
#include "FormNetwork.h"
#include "Global.h"
#include "GlobalDevices.h"
#include "GlobalSettings.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace NetworkWindows {

namespace {

MainWindowLinks g_links;
QPointer<FormNetwork> g_network;
bool g_busy = false;

QString option(const QString &key, const QString &defaultValue)
{
    return Global::GetSettingDefault(Global::ProgramTitle(), QStringLiteral("Options"), key, defaultValue);
}

} // namespace

void SetMainWindowLinks(const MainWindowLinks &links) { g_links = links; }

QString MainPortCommPort()
{
    if (g_links.CommPort)
        return g_links.CommPort();
    return option(QStringLiteral("CommPort"), QStringLiteral("1"));
}

QString MainPortSettings()
{
    if (g_links.Settings)
        return g_links.Settings();
    return QStringLiteral("%1,%2,8,%3")
        .arg(option(QStringLiteral("BaudRate"), QStringLiteral("38400")),
             option(QStringLiteral("Parity"), QStringLiteral("N")),
             option(QStringLiteral("StopBits"), QStringLiteral("2")));
}

void DisplayCommError(const QVariant &index, const QString &stateDesc, const QString &exceptionDesc)
{
    if (g_links.DisplayCommError) {
        g_links.DisplayCommError(index, stateDesc, exceptionDesc);
        return;
    }
    const ClassQXPID *device = Global::MainDevices().AvxQx().Item(index);
    const QString name = device ? device->Name() : QString();
    const int address = device ? device->NetworkAddress() : 0;
    Global::ShowMessage(QStringLiteral("Communication error with device %1 at address %2.\r\n\r\n"
                                       "Communication Error: %3\r\nException Code: %4")
                            .arg(name)
                            .arg(address)
                            .arg(stateDesc, exceptionDesc),
                        48, Global::ProgramTitle());
}

ClassMyHtmlHelp &Help()
{
    if (g_links.Help)
        return *g_links.Help;
    static ClassMyHtmlHelp own;
    if (own.CHMFile().isEmpty())
        own.SetCHMFile(QStringLiteral("qx link.chm"));
    return own;
}

FormNetwork *LoadedNetworkWindow() { return g_network.data(); }

FormNetwork &NetworkWindow()
{
    if (!g_network) {
        g_network = new FormNetwork;
        if (g_links.MdiArea) {
            QMdiSubWindow *frame = g_links.MdiArea->addSubWindow(g_network.data());
            frame->setAttribute(Qt::WA_DeleteOnClose);
            frame->hide();
        }
    }
    return *g_network;
}

void ShowNetworkWindow()
{
    FormNetwork &form = NetworkWindow();
    form.ShowWindow();
}

void SetOfflineCommandsEnabled(bool offline) { NetworkWindow().SetOfflineCommandsEnabled(offline); }

void SetBusyPointer(bool busy, bool arrowWithHourglass)
{
    const QCursor shape(arrowWithHourglass ? Qt::BusyCursor : Qt::WaitCursor);
    if (busy && g_busy) {
        QApplication::changeOverrideCursor(shape);
    } else if (busy) {
        QApplication::setOverrideCursor(shape);
        g_busy = true;
    } else if (g_busy) {
        QApplication::restoreOverrideCursor();
        g_busy = false;
    }
}

} // namespace NetworkWindows
