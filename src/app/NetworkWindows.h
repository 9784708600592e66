#pragma once
// The network window and the device search as the main window reaches them,
// and what those two windows take from the main window: its serial port's
// number and settings, the communication-error report, the help object and
// the MDI area. They come from the main window while it exists; links set
// here take their place (tests), and without either the stored serial
// settings and a plain message stand in.

#include <QString>
#include <QVariant>
#include <functional>

class FormNetwork;
class QMdiArea;
class QWidget;

namespace NetworkWindows {

struct MainWindowLinks
{
    // The main port's number (or device) and settings text, as they stand now.
    std::function<QString()> CommPort;
    std::function<QString()> Settings;
    // The main window's communication-error report for a device (key or position).
    std::function<void(const QVariant &, const QString &, const QString &)> DisplayCommError;
    QMdiArea *MdiArea = nullptr;
};

void SetMainWindowLinks(const MainWindowLinks &links);

QString MainPortCommPort();
QString MainPortSettings();
void DisplayCommError(const QVariant &index, const QString &stateDesc, const QString &exceptionDesc);

// The network window when loaded, else nullptr.
FormNetwork *LoadedNetworkWindow();
// The network window, loaded hidden when it is not loaded yet.
FormNetwork &NetworkWindow();
// Shows the network window (Tools > Network..., the status-bar panel).
void ShowNetworkWindow();
// Find Devices and Auto Configure are offered only while offline; loads the window.
void SetOfflineCommandsEnabled(bool offline);

// A length given in twips, in pixels of this window: 15 twips to the pixel,
// widened as far as the window's font is wider than the one the layout was
// made for.
int Twips(const QWidget *window, int twips);

// The program-wide mouse pointer while a long operation runs: a busy shape,
// or back to normal. Setting it again replaces the shape.
void SetBusyPointer(bool busy, bool arrowWithHourglass = false);

} // namespace NetworkWindows
