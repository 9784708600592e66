#pragma once
// What the shell's small dialogs need of the main window: the window itself,
// its serial port, the master's timings, two menu items and the help. The
// main window installs its own; tests install a recording one. Without one
// there is no main window, no port, and the menu states are kept here.

class ClassMyHtmlHelp;
class QWidget;
class SerialPortObject;

class DialogHost
{
public:
    virtual ~DialogHost() = default;

    // The main window (owner of the modal dialogs); nullptr when there is none.
    virtual QWidget *MainWindow() const { return nullptr; }
    // The main window's serial port object; nullptr when there is none.
    virtual SerialPortObject *MainPort() const { return nullptr; }
    // Hands Global::CommTimings to the main window's master.
    virtual void UpdateModbusMasterTimings() {}
    // The check mark of Options > "Show Tips at Startup".
    virtual bool ShowTipsOnStartup() const { return m_showTips; }
    virtual void SetShowTipsOnStartup(bool checked) { m_showTips = checked; }
    // Makes the hidden Checkout menu visible.
    virtual void ShowCheckoutMenu() {}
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
