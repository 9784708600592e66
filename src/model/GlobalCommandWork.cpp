/*
 * Keeps one process-wide record of the running device-command work: its name, its stop routine and
 * whether the program's end agreed to stop it. One observer is told on each begin and end. Begin
 * refuses while work runs; End resets the whole record; Stop calls the stop routine, then ends the
 * work regardless. Restart checks look at the command parameter of every device in the main
 * collection, and only while the port is open. AskToStop stops the work at once, whereas
 * AgreeToStop only marks the agreement for a later StopCommandWork.
 */
#include "GlobalCommandWork.h"
#include "ClassArvexQXDevices.h"
#include "ClassQXPID.h"
#include "Devices.h"
#include "Global.h"
#include "GlobalDevices.h"
#include "ParameterNumbers.h"
#include "ParameterSetHost.h"
#include "RegisterMap.h"

namespace Global {

namespace {

struct Work
{
    bool running = false;
    QString name;
    std::function<void()> stop;
    // The program's end has been told to stop it.
    bool stopAgreed = false;
};

Work &TheWork()
{
    // Function-local statics are built on first use, so no ordering among globals matters.
    static Work work;
    return work;
}

std::function<void()> &Observer()
{
    static std::function<void()> observer;
    return observer;
}

void Tell()
{
    if (Observer())
        Observer()();
}

} // namespace

bool BeginCommandWork(const QString &name, std::function<void()> stop)
{
    Work &work = TheWork();
    if (work.running) {
        // The refusal message names the running work; the record stays unchanged.
        RefuseDeviceCommand();
        return false;
    }
    work.running = true;
    work.name = name;
    work.stop = std::move(stop);
    Tell();
    return true;
}

void EndCommandWork()
{
    Work &work = TheWork();
    if (!work.running)
        return;
    // Assigning a fresh Work clears the name, the stop routine and the stop agreement together.
    work = Work();
    Tell();
}

bool CommandWorkRunning() { return TheWork().running; }

QString CommandWorkName() { return TheWork().name; }

void StopCommandWork()
{
    Work &work = TheWork();
    if (!work.running)
        return;
    // The routine is copied first because it may end the work itself, which resets the record and
    // would destroy the stored routine while it runs.
    const std::function<void()> stop = work.stop;
    if (stop)
        stop();
    // A stop that left the work standing must not keep the commands taken.
    EndCommandWork();
}

bool RestartQueued()
{
    // Offline a value waits for nothing: the next connection starts afresh.
    if (!ParameterHost().IsPortOpen())
        return false;
    for (const ClassQXPID *device : MainDevices().AvxQx().NewEnum())
        if (RestartWaitsIn(*device))
            return true;
    return false;
}

bool IsRestartCommand(qint32 value)
{
    // Only the low byte holds the command; a value of 0x1234 is tested as 0x34.
    const int command = value & 0xFF;
    return command == CMD_RESET || command == CMD_REINITIALIZE;
}

bool RestartWaitsIn(const ClassQXPID &device)
{
    // Both a pending write flag and a restart command are needed; a restart value already written
    // does not count.
    return device.ParamWriteFlag(COMMAND_ENTRY_PARAM) == WriteFlagPending
        && IsRestartCommand(device.ParamValue(COMMAND_ENTRY_PARAM));
}

namespace {

bool AskToStop(const QString &closing)
{
    const QString text = QStringLiteral("The device command \"%1\" has not ended: the Arvex QX has not confirmed it "
                                        "yet.\r\nStop waiting for it and close %2? Whether the Arvex QX "
                                        "carried it out will then not be known.")
                             .arg(CommandWorkName(), closing);
    return ShowMessage(text, MessageStyle::YesNo + MessageStyle::Question, ProgramTitle()) == MessageStyle::Yes;
}

} // namespace

bool AskToStopCommandWork(const QString &closing)
{
    if (!CommandWorkRunning())
        return true;
    if (!AskToStop(closing))
        return false;
    // It may have ended while the question was open.
    StopCommandWork();
    return true;
}

bool AgreeToStopCommandWork(const QString &closing)
{
    // Once the stop is agreed, later closes pass without asking until ForgetCommandWorkStop.
    if (!CommandWorkRunning() || TheWork().stopAgreed)
        return true;
    if (!AskToStop(closing))
        return false;
    // It may have ended while the question was open.
    if (CommandWorkRunning())
        TheWork().stopAgreed = true;
    return true;
}

void ForgetCommandWorkStop() { TheWork().stopAgreed = false; }

bool CommandWorkStopAgreed() { return CommandWorkRunning() && TheWork().stopAgreed; }

bool CommandWorkGoesOn() { return CommandWorkRunning() && !TheWork().stopAgreed; }

bool DeviceCommandBusy() { return CommandWorkRunning() || RestartQueued(); }

bool RefuseDeviceCommand()
{
    QString text;
    if (CommandWorkRunning())
        text = QStringLiteral("The device command \"%1\" is still running. Try again when it has ended.")
                   .arg(CommandWorkName());
    else if (RestartQueued())
        text = QStringLiteral("The Arvex QX is being restarted by a reset or re-initialize command. Try again "
                              "when it has restarted.");
    else
        return false;
    ShowMessage(text, MessageStyle::OkOnly + MessageStyle::Exclamation, ProgramTitle());
    return true;
}

void SetCommandWorkObserver(std::function<void()> observer) { Observer() = std::move(observer); }

} // namespace Global
