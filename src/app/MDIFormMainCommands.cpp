// The main window's side of the online mode besides the switch itself: the
// make-permanent question when going offline, the wait for a whole-set
// write, the device commands of the Tools menu and the controller
// communication window.

#include "MDIFormMain.h"
#include "BusyPointer.h"
#include "ClassArvexQXDevices.h"
#include "ClassQXPID.h"
#include "CommStateMachine.h"
#include "RegisterMap.h"
#include "Devices.h"
#include "FormMakeParamsPerm.h"
#include "FormQXComm.h"
#include "Global.h"
#include "GlobalDeviceCommands.h"
#include "GlobalDevices.h"
#include "MDIFormFunctions.h"
#include "MDIFormMainFirmware.h"
#include "MessageHost.h"
#include "WaitClock.h"
#include "GlobalCommandWork.h"

#include <QGuiApplication>
#include <QSessionManager>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <memory>

namespace {

// Every item that starts a device command, the toolbar's save button included;
// ApplyDeviceCommandLock enables or disables all of them together.
const char *const kDeviceCommandItems[] = {
    "mnuToolsReInitDrive", "mnuToolsResetDrive", "mnuToolsLoadDrive", "mnuToolsSaveDrive",
    "MDIToolbar(5)", // "QX Save"
};

// Line break used in the message texts, carriage return then line feed.
const QString kCrLf = QStringLiteral("\r\n");

bool AskYesNo(const QString &text, const QString &caption)
{
    // True only for a Yes answer; any other return of the box counts as No.
    return Global::ShowMessage(text, MessageStyle::YesNo + MessageStyle::Exclamation, caption) == MessageStyle::Yes;
}

} // namespace

// Registers the Tools device-command items and both communications items in the handler table, and
// hooks the desktop session's end so running work can hold it.
void MDIFormMain::ConnectOnlineHandlers()
{
    // Each handler ignores the int argument the table passes.
    m_handlers.insert(QStringLiteral("mnuToolsReInitDrive"), [this](int) { mnuToolsReInitDrive_Click(); });
    m_handlers.insert(QStringLiteral("mnuToolsResetDrive"), [this](int) { mnuToolsResetDrive_Click(); });
    m_handlers.insert(QStringLiteral("mnuToolsLoadDrive"), [this](int) { mnuToolsLoadDrive_Click(); });
    m_handlers.insert(QStringLiteral("mnuToolsSaveDrive"), [this](int) { mnuToolsSaveDrive_Click(); });
    // Options > Communications > Arvex QX Device, and Function Blocks > Communications.
    m_handlers.insert(QStringLiteral("mnuDevice"), [this](int) { ShowFormQXComm(); });
    m_handlers.insert(QStringLiteral("mnuCommunications"), [this](int) { ShowFormQXComm(); });
    // The desktop session ending would end firmware work or a device command as the close would.
    connect(qGuiApp, &QGuiApplication::commitDataRequest, this, [this](QSessionManager &session) {
        // Keeps what the latest call of mayAsk got from allowsInteraction.
        bool asked = false;
        const auto mayAsk = [&] { return asked = session.allowsInteraction(); };
        // Firmware work is checked first; a running device command is checked only if the firmware
        // does not hold the end. Either one holding cancels the session end.
        if (FirmwareHoldsSessionEnd(*this, mayAsk) || CommandHoldsSessionEnd(mayAsk))
            session.cancel();
        // Interaction granted by allowsInteraction is handed back here, whether or not the end was
        // cancelled.
        if (asked)
            session.release();
    });
}

// With no command work running nothing holds the session end. If the user may be asked, declining
// to stop the work holds it; otherwise the work is stopped without a question and the session may
// end.
bool MDIFormMain::CommandHoldsSessionEnd(const std::function<bool()> &mayAsk)
{
    if (!Global::CommandWorkRunning())
        return false;
    if (mayAsk())
        return DeviceCommandHoldsClose();
    Global::StopCommandWork();
    return false;
}

void MDIFormMain::ApplyDeviceCommandLock()
{
    // Usable only while the display is online, commands are not closed and no device command is
    // busy.
    const bool usable = m_displayOnline && !m_commandsClosed && !Global::DeviceCommandBusy();
    // Asked after every turn of the online machine: only a change reaches the items.
    if (int(usable) == m_commandLock)
        return;
    // Stored as 0 or 1 so the next turn can compare it with int(usable).
    m_commandLock = int(usable);
    for (const char *name : kDeviceCommandItems)
        SetItemEnabled(QString::fromLatin1(name), usable);
}

// Holds the close when the user chooses not to stop the running command work.
bool MDIFormMain::DeviceCommandHoldsClose() { return !Global::AskToStopCommandWork(QStringLiteral("the program")); }

// ---------------------------------------------------------------- going offline

void MDIFormMain::SetMakeParamsPermWindow(const std::function<void()> &show) { m_makeParamsPermWindow = show; }

// A window installed through SetMakeParamsPermWindow takes over when set; otherwise a modal
// FormMakeParamsPerm runs to its end before this returns.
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

// True while a whole-set write is still to come or under way: the online machine is in one of its
// two group-write states, or an enabled device still has its write-entire-set flag raised.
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

// Calls done once pending writes are over. With the port closed done runs at once; otherwise the
// pending mark is set and the condition is polled every PendingWritesTickMs until it holds or
// PendingWritesWaitMs has passed.
void MDIFormMain::WaitForPendingWrites(std::function<void()> done)
{
    if (!IsPortOpen()) {
        SetWritesPending(false);
        if (done)
            done();
        return;
    }
    // The mark is part of the wait's condition, so clearing it ends the wait at the next tick.
    SetWritesPending(true);
    WaitClock::Until(
        this, [this] { return !(WritesPending() && IsPortOpen() && WholeSetWriteAhead()); }, PendingWritesWaitMs,
        PendingWritesTickMs,
        [this, done = std::move(done)](bool) {
            // The wait's outcome is ignored: a timeout and a finished write both clear the mark
            // and go on to done.
            SetWritesPending(false);
            if (done)
                done();
        });
}

// ---------------------------------------------------------------- device commands

namespace {

// The command as its handshake ended: the messages of a failure are shown.
using Result = MDIFormMain::PermanentResult;

// Maps a handshake that did not end in CommandDone to a result: a lost connection gives NotKnown,
// a stop gives Stopped, any other code gives Failed.
Result Ended(quint8 handshake)
{
    switch (handshake) {
    case Global::CommandConnectionEnded:
        return Result::NotKnown;
    case Global::CommandStopped:
        return Result::Stopped;
    default:
        return Result::Failed;
    }
}

} // namespace

// Makes the current parameters permanent with two handshakes, the entry code and then the save
// command, and reports a PermanentResult to done. Refused when commands are closed or another
// command runs, Declined when the user answers No.
void MDIFormMain::MakeParamsPerm(bool SkipMessage, std::function<void(PermanentResult)> done)
{
    // done may be empty; each path below ends in finish.
    const auto finish = [done](PermanentResult result) {
        if (done)
            done(result);
    };
    if (m_commandsClosed || Global::RefuseDeviceCommand()) {
        finish(PermanentResult::Refused);
        return;
    }
    // With SkipMessage true no question is shown and the command goes straight on.
    if (!SkipMessage
        && !AskYesNo(QStringLiteral("You are about to save the current parameters to permanent memory.") + kCrLf + kCrLf
                         + QStringLiteral("Are You Sure?"),
                     QStringLiteral("Make Parameters Permanent"))) {
        finish(PermanentResult::Declined);
        return;
    }
    // Something may have begun while the question was open.
    if (!Global::BeginCommandWork(QStringLiteral("Make Parameters Permanent"),
                                  [] { Global::StopCommandHandshake(); })) {
        finish(PermanentResult::Refused);
        return;
    }
    // Busy until the command has ended, however it ends: the hold goes with
    // the handshakes' continuations at the latest.
    const auto pointer = std::make_shared<BusyPointer::Hold>(Qt::WaitCursor);
    // Common ending of both handshakes: releases the busy pointer, shows text if any under the
    // program title, ends the command work, then reports result.
    const auto end = [pointer, finish](PermanentResult result, const QString &text, int icon) {
        pointer->Release();
        // A stop or a lost connection comes with an empty text and shows no box.
        if (!text.isEmpty())
            Global::ShowMessage(text, MessageStyle::OkOnly + icon, Global::ProgramTitle());
        Global::EndCommandWork();
        finish(result);
    };
    // The save is sent only after the entry code comes back CommandDone; any other answer ends
    // here, with an error box only when Failed.
    Global::WriteCommandRegister(CMD_ENTRY_CODE, [end](quint8 entry) {
        if (entry != Global::CommandDone) {
            const Result result = Ended(entry);
            end(result,
                result == Result::Failed ? QStringLiteral("Enable Error: Parameters were not permanently saved!")
                                         : QString(),
                MessageStyle::Exclamation);
            return;
        }
        // The save's own answer decides the result: CommandDone gives Saved with an information
        // box, Failed gives the save error box.
        Global::WriteCommandRegister(CMD_SAVE_PERMANENT, [end](quint8 save) {
            if (save == Global::CommandDone) {
                end(Result::Saved, QStringLiteral("Parameters were successfully saved."), MessageStyle::Information);
                return;
            }
            const Result result = Ended(save);
            end(result,
                result == Result::Failed ? QStringLiteral("Save Error: Parameters were not permanently saved!")
                                         : QString(),
                MessageStyle::Exclamation);
        });
    });
}

// The Tools item always asks before saving.
void MDIFormMain::mnuToolsSaveDrive_Click() { MakeParamsPerm(false); }

// Loads the saved parameters back after a confirmation, entry code first and the load command only
// after CommandDone. No result message is shown; the command work ends on every path.
void MDIFormMain::mnuToolsLoadDrive_Click()
{
    if (m_commandsClosed || Global::RefuseDeviceCommand())
        return;
    if (!AskYesNo(QStringLiteral("You are about to load permanent parameters into memory.") + kCrLf
                      + QStringLiteral("All settings changed since last save will be lost.") + kCrLf + kCrLf
                      + QStringLiteral("Are You Sure?"),
                  QStringLiteral("Load Previously Saved Parameters")))
        return;
    if (!Global::BeginCommandWork(QStringLiteral("Load Permanent Parameters"), [] { Global::StopCommandHandshake(); }))
        return;
    // The loaded values come back through the scan.
    Global::WriteCommandRegister(CMD_ENTRY_CODE, [](quint8 entry) {
        if (entry != Global::CommandDone) {
            Global::EndCommandWork();
            return;
        }
        // The load command's answer is not looked at; the work ends whatever it was.
        Global::WriteCommandRegister(CMD_LOAD_PERMANENT, [](quint8) { Global::EndCommandWork(); });
    });
}

namespace {

// Reset and re-initialise: the entry handshake here, the command itself is
// carried through by the online state machine, which holds the busy pointer
// until the restart has ended; the command waits in the command parameter
// from then on, which keeps other device commands out until the restart wait
// has passed.
void StartRestart(QPointer<CommStateMachine> machine, const QString &name, qint32 command, const QString &unlockError)
{
    // Nothing is sent when command work cannot begin.
    if (!Global::BeginCommandWork(name, [] { Global::StopCommandHandshake(); }))
        return;
    Global::WriteCommandRegister(CMD_ENTRY_CODE, [machine, command, unlockError](quint8 entry) {
        if (entry != Global::CommandDone) {
            // A stop or a lost connection shows no box; any other failure shows the unlock error
            // with a power-cycle hint.
            if (entry != Global::CommandStopped && entry != Global::CommandConnectionEnded)
                Global::ShowMessage(unlockError + kCrLf + QStringLiteral("Cycle power on the Arvex QX and try again."),
                                    MessageStyle::OkOnly, QLatin1String(""));
            Global::EndCommandWork();
            return;
        }
        // With no current device no command is placed, though the work still ends below.
        if (ClassQXPID *device = MDIFormMain::CurrentDevice())
            device->SetParamValue(COMMAND_ENTRY_PARAM, command);
        // The machine is held through a guarded pointer; if it has gone no pointer is held.
        if (machine)
            machine->HoldPointerForRestart();
        Global::EndCommandWork();
    });
}

} // namespace

// Asks before resetting, then starts the restart with CMD_RESET as the command.
void MDIFormMain::mnuToolsResetDrive_Click()
{
    if (m_commandsClosed || Global::RefuseDeviceCommand())
        return;
    if (!AskYesNo(QStringLiteral("You are about to Reset the Arvex QX.") + kCrLf
                      + QStringLiteral("All settings changed since last save will be lost.") + kCrLf + kCrLf
                      + QStringLiteral("Are You Sure?"),
                  QStringLiteral("Reset Arvex QX")))
        return;
    StartRestart(m_machine, QStringLiteral("Reset Arvex QX"), CMD_RESET,
                 QStringLiteral("Reset error. Arvex QX unlock command not accepted."));
}

// Asks before re-initialising, then starts the restart with CMD_REINITIALIZE as the command.
void MDIFormMain::mnuToolsReInitDrive_Click()
{
    if (m_commandsClosed || Global::RefuseDeviceCommand())
        return;
    if (!AskYesNo(QStringLiteral("You are about to Reinitialize the Arvex QX.") + kCrLf
                      + QStringLiteral("This will return all parameter settings to the factory default and reset the "
                                       "Arvex QX.")
                      + kCrLf + kCrLf + QStringLiteral("Are You Sure?"),
                  QStringLiteral("Reinitialize Arvex QX")))
        return;
    StartRestart(m_machine, QStringLiteral("Re-Initialize Arvex QX"), CMD_REINITIALIZE,
                 QStringLiteral("Re-initialize error. Arvex QX unlock command not accepted."));
}

// ---------------------------------------------------------------- controller communication window

void MDIFormMain::ShowFormQXComm()
{
    // Reuses the loaded communication window if there is one, so both items lead to the same
    // window.
    FormQXComm *form = FormQXComm::Loaded();
    if (!form) {
        form = new FormQXComm;
        // Only a new window is added as an MDI child and sized to its contents; a reused one keeps
        // its size and place.
        if (QMdiSubWindow *sub = MDIFormFunctions::AddChild(MdiArea(), form))
            sub->adjustSize();
    }
    // New or reused, the window is shown and given focus.
    MDIFormFunctions::ShowAndFocus(form);
}
