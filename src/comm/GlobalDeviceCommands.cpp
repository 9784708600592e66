#include "GlobalDeviceCommands.h"
#include "ClassArvexQXDevices.h"
#include "ClassQXPID.h"
#include "Devices.h"
#include "Global.h"
#include "GlobalDevices.h"
#include "ParameterNumbers.h"
#include "ParameterSetHost.h"
#include "RegisterMap.h"
#include "WaitClock.h"

#include <QCoreApplication>
#include <memory>

namespace Global {

namespace {

// Stands in the status parameter until the device reports; it is none of
// the statuses a handshake waits for.
constexpr qint32 StatusUnknown = -1;

struct Handshake
{
    qint16 code = 0;
    qint16 expected = 0;
    // Online at the start: the port closing ends the wait.
    bool online = false;
    bool statusPhase = false;
    std::function<void(quint8)> done;
    // Deleted later: the handshake ends inside its tick.
    WaitClock *clock = nullptr;
};

std::unique_ptr<Handshake> &Running()
{
    static std::unique_ptr<Handshake> running;
    return running;
}

// Every access looks the device up again: the current device may change while the handshake waits.
ClassQXPID *currentDevice() { return MainDevices().AvxQx().Item(CurrentDeviceKey()); }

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

void tellFailure(const QString &text)
{
    ShowMessage(text, MessageStyle::OkOnly + MessageStyle::Exclamation, ProgramTitle());
}

void finish(quint8 result)
{
    std::unique_ptr<Handshake> h = std::move(Running());
    if (!h)
        return;
    h->clock->Stop();
    h->clock->deleteLater();
    switch (result) {
    case CommandEntryError:
        tellFailure(QStringLiteral("Command entry error. Please try again"));
        break;
    case CommandTimeout:
        tellFailure(QStringLiteral("Command entry timeout error. Please try again"));
        break;
    case CommandConnectionEnded:
        tellFailure(ConnectionEndedText(h->code));
        break;
    default:
        break;
    }
    if (h->done)
        h->done(result);
}

void startStatusWait(Handshake &h)
{
    h.statusPhase = true;
    h.clock->Start(CommandWaitMs, CommandPollMs);
}

void tick()
{
    Handshake *h = Running().get();
    if (!h)
        return;
    if (h->online && !ParameterHost().IsPortOpen()) {
        finish(CommandConnectionEnded);
        return;
    }
    if (!h->statusPhase) {
        if (writeDone()) {
            // A poll sent before the write was answered may have read an old status.
            invalidateStatus();
            startStatusWait(*h);
        } else if (h->clock->Expired()) {
            // Not reported: the status wait decides.
            startStatusWait(*h);
        }
        return;
    }
    const qint16 reported = status();
    if (reported == h->expected)
        finish(CommandDone);
    else if (h->clock->Expired())
        finish(reported == qint16(CMD_STATUS_ERROR) ? CommandEntryError : CommandTimeout);
}

} // namespace

QString ConnectionEndedText(qint16 code)
{
    const QString ended = QStringLiteral("The connection ended before the Arvex QX confirmed the command");
    switch (code) {
    case qint16(CMD_ENTRY_CODE):
        return ended + QStringLiteral(" entry: the command itself was not sent.");
    case CMD_SAVE_PERMANENT:
        return ended + QStringLiteral(": whether the parameters were made permanent is not known.");
    case CMD_LOAD_PERMANENT:
        return ended + QStringLiteral(": whether the permanent parameters were loaded is not known.");
    default:
        return ended + QStringLiteral(" %1: whether it was carried out is not known.").arg(code);
    }
}

bool CommandHandshakeRunning() { return Running() != nullptr; }

void WriteCommandRegister(qint16 code, std::function<void(quint8)> done)
{
    if (Running()) {
        // One handshake at a time: the command parameter answers only one.
        if (done)
            done(CommandStopped);
        return;
    }
    auto h = std::make_unique<Handshake>();
    h->code = code;
    h->expected = code == qint16(CMD_ENTRY_CODE) ? qint16(CMD_STATUS_READY) : qint16(CMD_STATUS_DONE);
    h->online = ParameterHost().IsPortOpen();
    h->done = std::move(done);
    h->clock = new WaitClock(QCoreApplication::instance());
    QObject::connect(h->clock, &WaitClock::Ticked, h->clock, [] { tick(); });
    Running() = std::move(h);

    // A status left from an earlier command, or read by a poll sent before
    // this write was answered, must not pass for the answer.
    try {
        invalidateStatus();
        if (ClassQXPID *device = currentDevice())
            device->SetParamValue(COMMAND_ENTRY_PARAM, code);
    } catch (...) {
        // Nothing waits for a write that was never made.
        Running()->clock->deleteLater();
        Running().reset();
        throw;
    }
    Running()->clock->Start(CommandWaitMs, CommandPollMs);
}

void StopCommandHandshake()
{
    Handshake *h = Running().get();
    if (!h)
        return;
    ClassQXPID *device = currentDevice();
    if (device && device->ParamWriteFlag(COMMAND_ENTRY_PARAM) == WriteFlagPending
        && qint16(device->ParamValue(COMMAND_ENTRY_PARAM)) == h->code)
        device->SetParamWriteFlag(COMMAND_ENTRY_PARAM, WriteFlagNone);
    finish(CommandStopped);
}

void SendResetCommand()
{
    if (ClassQXPID *device = currentDevice())
        device->SetParamValue(COMMAND_ENTRY_PARAM, qint16(CMD_ENTRY_CODE));
    // Going offline leaves the write pending: the wait ends with the connection.
    WaitClock::Until(
        QCoreApplication::instance(), [] { return writeDone() || !ParameterHost().IsPortOpen(); }, CommandWaitMs,
        CommandPollMs,
        [](bool) {
            if (ClassQXPID *device = currentDevice())
                device->SetParamValue(COMMAND_ENTRY_PARAM, CMD_RESET);
        });
}

} // namespace Global
