// The main window's side of the online mode besides the switch itself: the
// make-permanent question when going offline, the wait for a whole-set
// write, the device commands of the Tools menu and the controller
// communication window.

#include "MDIFormMain.h"
#include "ClassArvexQXDevices.h"
#include "ClassQXPID.h"
#include "CommStateMachine.h"
#include "Delay.h"
#include "RegisterMap.h"
#include "Devices.h"
#include "FormMakeParamsPerm.h"
#include "FormQXComm.h"
#include "Global.h"
#include "GlobalDeviceCommands.h"
#include "GlobalDevices.h"
#include "MDIFormFunctions.h"
#include "MessageHost.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <optional>

namespace {

const char *const kDeviceCommandItems[] = {
    "mnuToolsReInitDrive", "mnuToolsResetDrive", "mnuToolsLoadDrive", "mnuToolsSaveDrive",
    "MDIToolbar(5)", // "QX Save"
};

// The main window's busy pointer for the length of a command.
struct BusyPointer
{
    explicit BusyPointer(QWidget *window) : m_window(window) { m_window->setCursor(Qt::WaitCursor); }
    ~BusyPointer() { m_window->unsetCursor(); }
    QWidget *m_window;
};

const QString kCrLf = QStringLiteral("\r\n");

bool AskYesNo(const QString &text, const QString &caption)
{
    return Global::ShowMessage(text, MessageStyle::YesNo + MessageStyle::Exclamation, caption) == MessageStyle::Yes;
}

} // namespace

void MDIFormMain::ConnectOnlineHandlers()
{
    m_handlers.insert(QStringLiteral("mnuToolsReInitDrive"), [this](int) { mnuToolsReInitDrive_Click(); });
    m_handlers.insert(QStringLiteral("mnuToolsResetDrive"), [this](int) { mnuToolsResetDrive_Click(); });
    m_handlers.insert(QStringLiteral("mnuToolsLoadDrive"), [this](int) { mnuToolsLoadDrive_Click(); });
    m_handlers.insert(QStringLiteral("mnuToolsSaveDrive"), [this](int) { mnuToolsSaveDrive_Click(); });
    // Options > Communications > Arvex QX Device, and Function Blocks > Communications.
    m_handlers.insert(QStringLiteral("mnuDevice"), [this](int) { ShowFormQXComm(); });
    m_handlers.insert(QStringLiteral("mnuCommunications"), [this](int) { ShowFormQXComm(); });
}

void MDIFormMain::ApplyDeviceCommandLock()
{
    const bool usable = m_displayOnline && !Global::CommandHandshakeRunning();
    for (const char *name : kDeviceCommandItems)
        SetItemEnabled(QString::fromLatin1(name), usable);
}

// ---------------------------------------------------------------- going offline

void MDIFormMain::SetMakeParamsPermWindow(const std::function<void()> &show) { m_makeParamsPermWindow = show; }

void MDIFormMain::ShowFormMakeParamsPerm()
{
    if (m_makeParamsPermWindow) {
        m_makeParamsPermWindow();
        return;
    }
    FormMakeParamsPerm form(this);
    form.setWindowModality(Qt::ApplicationModal);
    form.exec();
}

bool MDIFormMain::WholeSetWriteAhead() const
{
    if (m_machine) {
        const qint32 state = m_machine->CommState();
        if (state == CommStateMachine::SEND_GROUP_WRITE || state == CommStateMachine::WAITING_FOR_GROUP_WRITE_RESPONSE)
            return true;
    }
    // A disabled device is never served: its whole-set write is not waited for.
    for (const ClassQXPID *device : Global::MainDevices().AvxQx().NewEnum())
        if (device->Enabled() && device->WriteEntireSetFlag())
            return true;
    return false;
}

void MDIFormMain::WaitForPendingWrites()
{
    if (!IsPortOpen()) {
        SetWritesPending(false);
        return;
    }
    SetWritesPending(true);
    while (WritesPending() && IsPortOpen() && WholeSetWriteAhead())
        Delay::WaitSeconds(0.05f);
    SetWritesPending(false);
}

// ---------------------------------------------------------------- device commands

bool MDIFormMain::MakeParamsPerm(bool SkipMessage)
{
    if (!SkipMessage
        && !AskYesNo(QStringLiteral("You are about to save the current parameters to permanent memory.") + kCrLf + kCrLf
                         + QStringLiteral("Are You Sure?"),
                     QStringLiteral("Make Parameters Permanent")))
        return true;

    std::optional<BusyPointer> busy(std::in_place, this);
    if (Global::WriteCommandRegister(CMD_ENTRY_CODE) != Global::CommandDone) {
        busy.reset();
        Global::ShowMessage(QStringLiteral("Enable Error: Parameters were not permanently saved!"),
                            MessageStyle::OkOnly + MessageStyle::Exclamation, Global::ProgramTitle());
        return false;
    }
    if (Global::WriteCommandRegister(CMD_SAVE_PERMANENT) != Global::CommandDone) {
        busy.reset();
        Global::ShowMessage(QStringLiteral("Save Error: Parameters were not permanently saved!"),
                            MessageStyle::OkOnly + MessageStyle::Exclamation, Global::ProgramTitle());
        return false;
    }
    busy.reset();
    Global::ShowMessage(QStringLiteral("Parameters were successfully saved."),
                        MessageStyle::OkOnly + MessageStyle::Information, Global::ProgramTitle());
    return true;
}

void MDIFormMain::mnuToolsSaveDrive_Click() { MakeParamsPerm(false); }

void MDIFormMain::mnuToolsLoadDrive_Click()
{
    if (!AskYesNo(QStringLiteral("You are about to load permanent parameters into memory.") + kCrLf
                      + QStringLiteral("All settings changed since last save will be lost.") + kCrLf + kCrLf
                      + QStringLiteral("Are You Sure?"),
                  QStringLiteral("Load Previously Saved Parameters")))
        return;
    // The loaded values come back through the scan.
    if (Global::WriteCommandRegister(CMD_ENTRY_CODE) == Global::CommandDone)
        Global::WriteCommandRegister(CMD_LOAD_PERMANENT);
}

namespace {

// Reset and re-initialise: the entry handshake here, the command itself is
// carried through by the online state machine, which also ends the busy pointer.
void StartRestart(qint32 command, const QString &unlockError)
{
    if (Global::WriteCommandRegister(CMD_ENTRY_CODE) != Global::CommandDone) {
        Global::ShowMessage(unlockError + kCrLf + QStringLiteral("Cycle power on the Arvex QX and try again."),
                            MessageStyle::OkOnly, QLatin1String(""));
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (ClassQXPID *device = MDIFormMain::CurrentDevice())
        device->SetParamValue(COMMAND_ENTRY_PARAM, command);
}

} // namespace

void MDIFormMain::mnuToolsResetDrive_Click()
{
    if (!AskYesNo(QStringLiteral("You are about to Reset the Arvex QX.") + kCrLf
                      + QStringLiteral("All settings changed since last save will be lost.") + kCrLf + kCrLf
                      + QStringLiteral("Are You Sure?"),
                  QStringLiteral("Reset Arvex QX")))
        return;
    StartRestart(CMD_RESET, QStringLiteral("Reset error. Arvex QX unlock command not accepted."));
}

void MDIFormMain::mnuToolsReInitDrive_Click()
{
    if (!AskYesNo(QStringLiteral("You are about to Reinitialize the Arvex QX.") + kCrLf
                      + QStringLiteral("This will return all parameter settings to the factory default and reset the "
                                       "Arvex QX.")
                      + kCrLf + kCrLf + QStringLiteral("Are You Sure?"),
                  QStringLiteral("Reinitialize Arvex QX")))
        return;
    StartRestart(CMD_REINITIALIZE, QStringLiteral("Re-initialize error. Arvex QX unlock command not accepted."));
}

// ---------------------------------------------------------------- controller communication window

void MDIFormMain::ShowFormQXComm()
{
    FormQXComm *form = FormQXComm::Loaded();
    if (!form) {
        form = new FormQXComm;
        if (QMdiSubWindow *sub = MDIFormFunctions::AddChild(MdiArea(), form))
            sub->adjustSize();
    }
    MDIFormFunctions::ShowAndFocus(form);
}
