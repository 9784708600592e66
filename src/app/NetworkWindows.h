#pragma once
// The network window and the device search as the main window reaches them,
// and what those two windows take from the main window: its serial port's
// number and settings, the communication-error report, the help object and
// the MDI area. The main window hands these over with SetMainWindowLinks;
// until it does, the stored serial settings, a plain message and a help
// object of this module stand in.

#include <QString>
#include <QVariant>
#include <functional>

class ClassMyHtmlHelp;
class FormNetwork;
class QMdiArea;

namespace NetworkWindows {

struct MainWindowLinks
{
    // The main port's number (or device) and settings text, as they stand now.
    std::function<QString()> CommPort;
    std::function<QString()> Settings;
    // The main window's communication-error report for a device (key or position).
    std::function<void(const QVariant &, const QString &, const QString &)> DisplayCommError;
    ClassMyHtmlHelp *Help = nullptr;
    QMdiArea *MdiArea = nullptr;
};

void SetMainWindowLinks(const MainWindowLinks &links);

QString MainPortCommPort();
QString MainPortSettings();
void DisplayCommError(const QVariant &index, const QString &stateDesc, const QString &exceptionDesc);
ClassMyHtmlHelp &Help();

// The network window when loaded, else nullptr.
FormNetwork *LoadedNetworkWindow();
// The network window, loaded hidden when it is not loaded yet.
FormNetwork &NetworkWindow();
// Shows the network window (Tools > Network..., the status-bar panel).
void ShowNetworkWindow();
// Find Devices and Auto Configure are offered only while offline; loads the window.
void SetOfflineCommandsEnabled(bool offline);

// The program-wide mouse pointer while a long operation runs: a busy shape,
// or back to normal. Setting it again replaces the shape.
void SetBusyPointer(bool busy, bool arrowWithHourglass = false);

} // namespace NetworkWindows
