#pragma once
// What the shell's small dialogs need of the main window: the window itself,
// its serial port, the master's timings, two menu items and the help. The
// standard host serves them from the main window while it exists; tests
// install a recording one. Without a main window there is no port and the
// tips option is kept here.

class ClassMyHtmlHelp;
class QWidget;
class SerialPortObject;

class DialogHost
{
public:
    virtual ~DialogHost() = default;

    // The main window (owner of the modal dialogs); nullptr when there is none.
    virtual QWidget *MainWindow() const;
    // The main window's serial port object; nullptr when there is none.
    virtual SerialPortObject *MainPort() const;
    // Hands Global::CommTimings to the main window's master.
    virtual void UpdateModbusMasterTimings();
    // The check mark of Options > "Show Tips at Startup".
    virtual bool ShowTipsOnStartup() const;
    virtual void SetShowTipsOnStartup(bool checked);
    // Makes the hidden Checkout menu visible.
    virtual void ShowCheckoutMenu();
    // The program's help object (Global::Help unless replaced).
    virtual ClassMyHtmlHelp &Help();

    // True while the main serial port is open: the program is online.
    bool Online() const;

private:
    bool m_showTips = true;
};

namespace Global {
// The host the dialogs talk to; never null (a default stands in). Returns the
// previous host; nullptr restores the default.
DialogHost *SetDialogHost(DialogHost *host);
DialogHost &Dialogs();
} // namespace Global
