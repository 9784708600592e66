#include "GlobalDeviceCommands.h"
#include "ClassArvexQXDevices.h"
#include "ClassQXPID.h"
#include "Delay.h"
#include "RegisterMap.h"
#include "Devices.h"
#include "Global.h"
#include "GlobalDevices.h"
#include "ParameterSetHost.h"

#include <QDeadlineTimer>

namespace Global {

namespace {

int g_handshakes = 0;
std::function<void(bool)> g_observer;

// Stands in the status parameter until the device reports; it is none of
// the statuses a handshake waits for.
constexpr qint32 StatusUnknown = -1;
constexpr qint64 HandshakeWaitSeconds = 4;
// How long one pass of a wait lets events run.
constexpr float PollSeconds = 0.02f;

// Every access looks the device up again: the current device may change while events run.
ClassQXPID *currentDevice() { return MainDevices().AvxQx().Item(CurrentDeviceKey()); }

// A monotonic clock read in whole seconds.
qint64 wholeSeconds() { return QDeadlineTimer::current().deadline() / 1000; }

// Forgets the status the set holds, so that only the device's next report counts.
void invalidateStatus()
{
    if (ClassQXPID *device = currentDevice())
        device->SetParamUpdate(COMMAND_STATUS_PARAM, StatusUnknown);
}

bool writeDone()
{
    const ClassQXPID *device = currentDevice();
    return !device || device->ParamWriteFlag(COMMAND_ENTRY_PARAM) == WriteFlagNone;
}

qint16 status()
{
    const ClassQXPID *device = currentDevice();
    return device ? qint16(device->ParamValue(COMMAND_STATUS_PARAM)) : qint16(StatusUnknown);
}

// Dispatches events until `done` holds or the whole-second deadline has come.
template <typename Done>
void waitUntil(Done done)
{
    const qint64 deadline = wholeSeconds() + HandshakeWaitSeconds;
    do {
        Delay::WaitSeconds(PollSeconds);
        if (done())
            return;
    } while (deadline - wholeSeconds() > 0);
}

struct Running
{
    Running()
    {
        if (g_handshakes++ == 0 && g_observer)
            g_observer(true);
    }
    ~Running()
    {
        if (--g_handshakes == 0 && g_observer)
            g_observer(false);
    }
};

} // namespace

bool CommandHandshakeRunning() { return g_handshakes > 0; }

void SetCommandHandshakeObserver(std::function<void(bool)> observer) { g_observer = std::move(observer); }

quint8 WriteCommandRegister(qint16 code)
{
    Running running;
    const qint16 expected = code == qint16(CMD_ENTRY_CODE) ? qint16(CMD_STATUS_READY) : qint16(CMD_STATUS_DONE);

    // A status left from an earlier command, or read by a poll sent before
    // this write was answered, must not pass for the answer.
    invalidateStatus();
    if (ClassQXPID *device = currentDevice())
        device->SetParamValue(COMMAND_ENTRY_PARAM, code);

    waitUntil(writeDone);
    if (writeDone())
        invalidateStatus();
    waitUntil([&] { return status() == expected; });

    const qint16 reported = status();
    if (reported == expected)
        return CommandDone;
    if (reported == qint16(CMD_STATUS_ERROR)) {
        ShowMessage(QStringLiteral("Command entry error. Please try again"), MessageStyle::Exclamation, ProgramTitle());
        return CommandEntryError;
    }
    ShowMessage(QStringLiteral("Command entry timeout error. Please try again"), MessageStyle::Exclamation,
                ProgramTitle());
    return CommandTimeout;
}

void SendResetCommand()
{
    if (ClassQXPID *device = currentDevice())
        device->SetParamValue(COMMAND_ENTRY_PARAM, qint16(CMD_ENTRY_CODE));
    // Going offline leaves the write pending: the wait ends with the connection.
    while (!writeDone() && ParameterHost().IsPortOpen())
        Delay::WaitSeconds(PollSeconds);
    if (ClassQXPID *device = currentDevice())
        device->SetParamValue(COMMAND_ENTRY_PARAM, CMD_RESET);
}

} // namespace Global
