/*
 * Runs Modbus communication with the controllers as a state machine driven by events. Port receive
 * events, master events, a lost line and the reset clock all call RunCommStateMachine, which calls
 * step until a state handler returns false, meaning it waits for the line. A call that arrives
 * while a turn runs, for example from inside a modal prompt, is queued and replayed after that
 * turn; CloseNow stops a running turn through m_endTurn. The served device is followed by key and
 * by position. classify turns the master's state into wait, retry, give up, exception or frame,
 * counting CRC and timeout errors against global limits. Writes sent but not answered are kept per
 * device so they can still be reported and counted by ChangesNotPermanent.
 */
#include "CommStateMachine.h"
#include "AppError.h"
#include "ClassArvexQXDevices.h"
#include "ClassQXPID.h"
#include "CommStateMachineHost.h"
#include "Devices.h"
#include "Global.h"
#include "GlobalCommandWork.h"
#include "GlobalDevices.h"
#include "GlobalOnline.h"
#include "GlobalRoutines.h"
#include "Log.h"
#include "MessageHost.h"
#include "ParameterNumbers.h"
#include "ProcessOrderState.h"
#include "Vb.h"

namespace {

// Used when no host is given; SetHost falls back to it, so m_host is never null.
CommStateMachineHost &defaultHost()
{
    static CommStateMachineHost host;
    return host;
}

// Keeps a flag set for as long as a turn runs, whatever way it ends.
struct TurnFlag
{
    explicit TurnFlag(bool &flag) : m_flag(flag) { m_flag = true; }
    ~TurnFlag() { m_flag = false; }
    // This holds a reference, so the flag must outlive the TurnFlag; the destructor clears it even
    // when an exception leaves the turn.
    bool &m_flag;
};

} // namespace

CommStateMachine::CommStateMachine(QObject *parent, ClassArvexQXDevices *devices)
    : QObject(parent), m_devices(devices), m_host(&defaultHost())
{
    // The master sends and receives through this object's port.
    m_master.SetmbCommControl(&m_port);
    connect(&m_port, &SerialPortObject::OnComm, this, [this] {
        // Only receive events are handed to the master; other port events are ignored.
        if (m_port.CommEvent() == SerialPortObject::comEvReceive)
            m_master.mmReceiveEvent();
    });
    // The event's own state is not used: a turn reads the master when it needs it.
    connect(&m_master, &ModbusMaster::mbEvent, this, [this](qint32) { RunCommStateMachine(false); });
    connect(&m_port, &SerialPortObject::PortLost, this, [this](const QString &cause) {
        // The cause is only stored here; step handles it before any state on the next step.
        m_lineLost = cause;
        RunCommStateMachine(false);
    });
    connect(&m_resetClock, &WaitClock::Ticked, this, [this] {
        // Ticks before the wait has run out are ignored.
        if (!m_resetClock.Expired())
            return;
        m_resetClock.Stop();
        m_resetWaitOver = true;
        RunCommStateMachine(false);
    });
}

CommStateMachine::~CommStateMachine()
{
    try {
        // A destructor must not throw, so any failure to close is swallowed.
        if (m_port.PortOpen())
            m_port.SetPortOpen(false);
    } catch (...) {
        // Closing on the way out may fail; nothing is left to tell.
    }
}

// A null host restores the shared default rather than leaving m_host null.
void CommStateMachine::SetHost(CommStateMachineHost *host) { m_host = host ? host : &defaultHost(); }

QString CommStateMachine::CommStateName(qint32 state)
{
    static const char *const names[] = {
        "OFFLINE",
        "ONLINE_INIT",
        "SEND_ADDR_TEST",
        "WAITING_FOR_ADDR_TEST_RESPONSE",
        "SEND_CHANGE_ADDR_MODE",
        "WAITING_FOR_CHANGE_ADDR_MODE_RESPONSE",
        "SEND_PARAM_COUNT",
        "WAITING_FOR_PARAM_COUNT_RESPONSE",
        "SEND_RUN_MODE_TEST",
        "WAITING_FOR_RUN_MODE_RESPONSE",
        "READ_WRITE_PROMPT",
        "ONLINE_IDLE",
        "SEND_SCAN_READ",
        "WAITING_FOR_SCAN_RESPONSE",
        "SEND_SINGLE_WRITE",
        "WAITING_FOR_SINGLE_WRITE_RESPONSE",
        "WAITING_FOR_RESET",
        "SEND_GROUP_WRITE",
        "WAITING_FOR_GROUP_WRITE_RESPONSE",
    };
    // The names must follow the enum's order, since a state is used directly as the index; values
    // outside the range give an empty string.
    if (state < OFFLINE || state > WAITING_FOR_GROUP_WRITE_RESPONSE)
        return QString();
    return QLatin1String(names[state]);
}

ClassArvexQXDevices &CommStateMachine::devices() const
{
    // The global collection is looked up each time: start-up may replace it.
    return m_devices ? *m_devices : Global::MainDevices().AvxQx();
}

quint8 CommStateMachine::addrModeOf(const ClassQXPID &device) { return Vb::CByte(device.ParamValue(ADDR_MODE_PARAM)); }

void CommStateMachine::warn(const QString &text)
{
    Global::ShowMessage(text, MessageStyle::Exclamation, Global::ProgramTitle());
}

void CommStateMachine::log(const QString &text) { Global::AppLog().Output(text, Log::Diagnostic); }

// ---------------------------------------------------------------- turns

void CommStateMachine::RunCommStateMachine(bool Start)
{
    if (m_inTurn) {
        // A modal prompt or a wait of the running turn let this in: it is
        // handled once the running turn has ended.
        if (Start)
            m_startQueued = true;
        else
            m_eventQueued = true;
        return;
    }
    {
        TurnFlag inTurn(m_inTurn);
        runTurn(Start);
        // When both a start and an event are queued, one replayed turn with start set covers both.
        while (m_startQueued || m_eventQueued) {
            const bool start = m_startQueued;
            m_startQueued = false;
            m_eventQueued = false;
            runTurn(start);
        }
    }
    // This runs once per outer call, after m_inTurn is cleared, so TurnEnded is emitted once
    // however many queued turns were replayed.
    followRestart();
    emit TurnEnded();
}

void CommStateMachine::runTurn(bool start)
{
    m_start = start;
    try {
        // A failure while updating the status bar must not stop the turn.
        m_host->UpdateStatusBar();
    } catch (...) {
        // The status bar keeps what it showed.
    }
    for (;;) {
        if (m_endTurn) {
            // Closed at once while this turn waited in a prompt.
            m_endTurn = false;
            m_commState = OFFLINE;
            return;
        }
        // The state is captured before step, because step changes m_commState.
        const qint32 state = m_commState;
        bool more = false;
        try {
            more = step();
        } catch (...) {
            // After the error is shown, the state is forced to OFFLINE and the loop runs again, so
            // the offline handler does its work.
            Global::ShowMessage(Global::CurrentErrorText(), MessageStyle::OkOnly, QLatin1String(""));
            // An error while going offline must not send the turn round again.
            if (state == OFFLINE)
                return;
            m_commState = OFFLINE;
            more = true;
        }
        // False means the state now waits for an event, so the turn ends here.
        if (!more)
            return;
    }
}

bool CommStateMachine::step()
{
    // A lost line takes precedence over whatever state is current.
    if (!m_lineLost.isEmpty())
        return lineLost();
    switch (m_commState) {
    case OFFLINE:
        return stateOffline();
    case ONLINE_INIT:
        return stateOnlineInit();
    case SEND_ADDR_TEST:
        return stateSendAddrTest();
    case WAITING_FOR_ADDR_TEST_RESPONSE:
        return stateAddrTestResponse();
    case SEND_CHANGE_ADDR_MODE:
        return stateSendChangeAddrMode();
    case WAITING_FOR_CHANGE_ADDR_MODE_RESPONSE:
        return stateChangeAddrModeResponse();
    case SEND_PARAM_COUNT:
        return stateSendParamCount();
    case WAITING_FOR_PARAM_COUNT_RESPONSE:
        return stateParamCountResponse();
    case SEND_RUN_MODE_TEST:
        return stateSendRunModeTest();
    case WAITING_FOR_RUN_MODE_RESPONSE:
        return stateRunModeResponse();
    case READ_WRITE_PROMPT:
        return stateReadWritePrompt();
    case ONLINE_IDLE:
        return stateOnlineIdle();
    case SEND_SCAN_READ:
        return stateSendScanRead();
    case WAITING_FOR_SCAN_RESPONSE:
        return stateScanResponse();
    case SEND_SINGLE_WRITE:
        return stateSendSingleWrite();
    case WAITING_FOR_SINGLE_WRITE_RESPONSE:
        return stateSingleWriteResponse();
    case WAITING_FOR_RESET:
        return stateWaitingForReset();
    case SEND_GROUP_WRITE:
        return stateSendGroupWrite();
    case WAITING_FOR_GROUP_WRITE_RESPONSE:
        return stateGroupWriteResponse();
    default:
        return false;
    }
}

void CommStateMachine::CloseNow()
{
    m_resetClock.Stop();
    m_resetWaitOver = false;
    m_offlineRequested = false;
    m_lineLost.clear();
    // m_endTurn is only needed when a turn is running; runTurn checks it at the top of its next
    // pass.
    if (m_inTurn)
        m_endTurn = true;
    m_commState = OFFLINE;
    if (m_port.PortOpen()) {
        // Unanswered writes are recorded before the port closes, so MayHaveBeenWritten can still
        // report them afterwards.
        keepWritesOnTheLine();
        try {
            m_port.SetPortOpen(false);
        } catch (...) {
            // Closing on the way out may fail; nothing is left to tell.
        }
    }
    if (m_progressOpen)
        closeProgress();
    m_writesPending = false;
    m_resetKey.clear();
    // With the port closed RestartUnderWay is false, so a held wait pointer is released here.
    followRestart();
    m_host->ShowComStatus(false);
}

// ---------------------------------------------------------------- helpers

bool CommStateMachine::lineLost()
{
    const QString cause = m_lineLost;
    m_lineLost.clear();
    // Already offline means there is nothing to report; stepping on runs the offline state.
    if (m_commState == OFFLINE)
        return true;
    // This must come before the switch to OFFLINE, so a single write awaiting its answer is still
    // recorded.
    keepWritesOnTheLine();
    m_commState = OFFLINE;
    ClassQXPID *device = served();
    if (!device)
        device = devices().Item(Global::CurrentDeviceKey());
    if (device)
        DisplayCommError(QVariant(device->Key()), cause, ModbusMaster::ExceptionText(MB_EX_NONE));
    clearErrorCounts();
    return true;
}

ClassQXPID *CommStateMachine::served()
{
    if (m_deviceKey.isEmpty())
        return nullptr;
    // Asked several times a poll: by key, and its position looked for only
    // when it has moved.
    const ClassArvexQXDevices &all = devices();
    ClassQXPID *device = all.Item(QVariant(m_deviceKey));
    // Fast path: the stored position still holds the same device, so the list scan is skipped.
    if (!device || all.Item(QVariant(m_deviceIndex)) == device)
        return device;
    // Device positions are 1-based.
    for (qint32 i = 1; i <= all.Count(); ++i) {
        if (all.Item(QVariant(i)) == device) {
            m_deviceIndex = qint16(i);
            break;
        }
    }
    return device;
}

void CommStateMachine::repositionAfterLoss()
{
    // Losing the device that was being reset ends that reset as failed.
    if (!m_resetKey.isEmpty() && m_resetKey == m_deviceKey)
        finishReset(false);
    const QList<ClassQXPID *> list = devices().NewEnum();
    const int n = int(list.size());
    if (n == 0)
        return;
    // The search starts at the stored position, clamped to 1..n, and wraps around. For example,
    // with n = 4 and p = 3 the order is 3, 4, 1, 2; with none enabled the position is left
    // unchanged.
    const int p = qBound(1, int(m_deviceIndex), n);
    for (int k = 0; k < n; ++k) {
        const int pos = (p - 1 + k) % n + 1;
        if (list.at(pos - 1)->Enabled()) {
            m_deviceIndex = qint16(pos);
            m_deviceKey = list.at(pos - 1)->Key();
            // The hub's advance then starts at the device's first block.
            m_scanIndex = -1;
            return;
        }
    }
}

bool CommStateMachine::deviceLost()
{
    if (m_progressOpen) {
        closeProgress();
        m_writesPending = false;
    }
    repositionAfterLoss();
    m_commState = ONLINE_IDLE;
    return true;
}

bool CommStateMachine::masterBusy() const
{
    const qint32 s = m_master.mbState();
    return s == ModbusMaster::MB_WAITING || s == ModbusMaster::MB_RECEIVING;
}

qint16 CommStateMachine::replyRegister(int i) const
{
    const QList<quint16> registers = m_master.mbRegisters();
    if (i < 0 || i >= registers.size())
        throw AppError::SubscriptOutOfRange();
    // Registers are returned as signed values; an index outside the reply throws.
    return qint16(registers.at(i));
}

CommStateMachine::Reply CommStateMachine::classify(bool diagnostics, bool goingBackLine)
{
    switch (m_master.mbState()) {
    case ModbusMaster::MB_CRC_ERROR:
        if (diagnostics)
            log(QStringLiteral("CrcErrors = ") + QString::number(m_crcErrors));
        // The count is raised before the comparison, so with a level of 3 the third CRC error in a
        // row gives up; the logged count is the one before the increment.
        Global::Increment(m_crcErrors);
        if (m_crcErrors >= Global::CrcErrorLevel()) {
            if (diagnostics)
                log(QStringLiteral("CrcError level = ") + QString::number(m_crcErrors));
            return Reply::GiveUp;
        }
        return Reply::Retry;
    case ModbusMaster::MB_NO_RESPONSE:
        Global::Increment(m_timeoutErrors);
        if (diagnostics)
            log(QStringLiteral("Timeout Errors = ") + QString::number(m_timeoutErrors));
        if (m_timeoutErrors >= Global::TimeoutErrorLevel()) {
            if (diagnostics)
                log(QStringLiteral("Timeout Error Level = ") + QString::number(Global::TimeoutErrorLevel()));
            return Reply::GiveUp;
        }
        if (diagnostics && goingBackLine)
            log(QStringLiteral("Going Back to ONLINE_INIT"));
        return Reply::Retry;
    case ModbusMaster::MB_EXCEPTION:
        if (diagnostics)
            log(QStringLiteral("mbException reached "));
        return Reply::Exception;
    case ModbusMaster::MB_FRAME_RECEIVED:
        if (diagnostics)
            log(QStringLiteral("Receive reached"));
        return Reply::Frame;
    default:
        // Any other master state, such as still waiting or receiving, means the reply has not yet
        // arrived.
        return Reply::Wait;
    }
}

void CommStateMachine::giveUp(ClassQXPID &device, const QString &exceptionDesc)
{
    DisplayCommError(QVariant(device.Key()), m_master.mbStateDesc(), exceptionDesc);
    clearErrorCounts();
}

void CommStateMachine::clearErrorCounts()
{
    m_crcErrors = 0;
    m_timeoutErrors = 0;
}

ClassQXPID *CommStateMachine::replyDevice(bool *result)
{
    ClassQXPID *device = served();
    // A reply still on its way is awaited before the rotation moves on.
    if (!device)
        *result = masterBusy() ? false : deviceLost();
    return device;
}

ClassQXPID *CommStateMachine::replyOutcome(qint32 retryState, bool diagnostics, bool goingBackLine, Reply *reply,
                                           bool *result)
{
    ClassQXPID *device = replyDevice(result);
    if (!device)
        return nullptr;
    *reply = classify(diagnostics, goingBackLine);
    // Exceptions and give-ups return the device so that the caller can report against it.
    switch (*reply) {
    case Reply::Wait:
        *result = false;
        return nullptr;
    case Reply::Retry:
        m_commState = retryState;
        *result = true;
        return nullptr;
    default:
        return device;
    }
}

ClassQXPID *CommStateMachine::connectReply(qint32 retryState, bool goingBackLine, bool *result)
{
    log(QStringLiteral("Inside ") + CommStateName(m_commState));
    Reply reply = Reply::Wait;
    ClassQXPID *device = replyOutcome(retryState, true, goingBackLine, &reply, result);
    // Only a received frame returns the device. Exceptions and give-ups show the error, end a
    // reset of this device as failed, and go offline.
    if (!device || reply == Reply::Frame)
        return device;
    giveUp(*device, m_master.mbExceptionDesc());
    if (!m_resetKey.isEmpty() && m_resetKey == device->Key())
        finishReset(false);
    m_commState = OFFLINE;
    *result = true;
    return nullptr;
}

bool CommStateMachine::awaitReply(bool sent, qint32 waitState, const QString &transmitError)
{
    if (sent) {
        m_commState = waitState;
        // False ends the turn until the master's event for the reply arrives.
        return false;
    }
    // An empty text fails without a message.
    if (!transmitError.isEmpty())
        warn(transmitError);
    m_commState = OFFLINE;
    return true;
}

void CommStateMachine::closeProgress()
{
    m_progressOpen = false;
    m_host->CloseProgress();
}

void CommStateMachine::keepQueuedWrites(ClassQXPID &device)
{
    // A positive result means a pending write is still queued, so the device's write flag is
    // raised again to keep it.
    if (Global::FindPendingWrite(device) > 0)
        device.SetWriteFlag(true);
}

void CommStateMachine::finishReset(bool completed)
{
    m_resetKey.clear();
    // The restart has ended: the pointer is normal before the outcome is told.
    m_restartPointer.Release();
    Global::ShowMessage(completed ? QStringLiteral("Reset/Re-initialze completed!")
                                  : QStringLiteral("Reset/Re-initialze failed!"),
                        MessageStyle::Information, Global::ProgramTitle());
}

void CommStateMachine::HoldPointerForRestart()
{
    m_restartPointer.Take(Qt::WaitCursor);
    followRestart();
}

bool CommStateMachine::RestartUnderWay() const
{
    if (!m_port.PortOpen())
        return false;
    if (m_commState == WAITING_FOR_RESET || !m_resetKey.isEmpty())
        return true;
    // A restart is also under way while any device still waits for one, even when no reset state
    // is active.
    for (const ClassQXPID *device : devices().NewEnum())
        if (Global::RestartWaitsIn(*device))
            return true;
    return false;
}

void CommStateMachine::followRestart()
{
    if (m_restartPointer.Held() && !RestartUnderWay())
        m_restartPointer.Release();
}

bool CommStateMachine::connectStopped()
{
    // An offline request takes effect before any further connect step, and the request is
    // consumed.
    if (m_offlineRequested) {
        m_offlineRequested = false;
        m_commState = OFFLINE;
        return true;
    }
    if (!AnyDeviceEnabled()) {
        m_commState = OFFLINE;
        return true;
    }
    return false;
}

bool CommStateMachine::ChangesNotPermanent() const
{
    // A device counts when it reports the not-permanent parameter as 1, or when it took a write
    // that no later read of that parameter has covered.
    for (const ClassQXPID *device : devices().NewEnum())
        if (device->ParamValue(NOT_PERMANENT_PARAM) == 1 || m_writtenSinceRead.contains(device->Key()))
            return true;
    // Once written, these count as the writes above do (a controller without 491 never reports any).
    for (const LineWrite &write : WaitingWrites())
        if (const ClassQXPID *device = devices().Item(write.deviceKey);
            device && NOT_PERMANENT_PARAM < device->ParamCountHardware())
            return true;
    return false;
}

QList<CommStateMachine::LineWrite> CommStateMachine::WaitingWrites() const
{
    QList<LineWrite> out;
    // With the port closed, nothing is waiting to be written.
    if (!PortOpen())
        return out;
    for (const ClassQXPID *device : devices().NewEnum()) {
        if (!device->Enabled())
            continue;
        // A parameter of 0 stands for writing the whole set.
        if (StillToWrite({device->Key(), 0}))
            out.append({device->Key(), 0});
        for (const qint16 param : Global::PendingWrites(*device))
            if (param != COMMAND_ENTRY_PARAM)
                out.append({device->Key(), param});
    }
    return out;
}

bool CommStateMachine::StillToWrite(const LineWrite &write) const
{
    const ClassQXPID *device = devices().Item(write.deviceKey);
    if (!device)
        return false;
    // A single parameter is still to write while its write flag is anything but none.
    if (write.param != 0)
        return device->ParamWriteFlag(write.param) != WriteFlagNone;
    if (device->WriteEntireSetFlag())
        return true;
    // A group write in progress for this device means its whole set is still going out.
    const bool groups = m_commState == SEND_GROUP_WRITE || m_commState == WAITING_FOR_GROUP_WRITE_RESPONSE;
    return groups && m_deviceKey == write.deviceKey;
}

void CommStateMachine::noteWriteTaken(const ClassQXPID &device, int param)
{
    // A command is no change of its own (make-permanent would otherwise be
    // asked for again at once); a controller without 491 never reports it.
    if (param != COMMAND_ENTRY_PARAM && NOT_PERMANENT_PARAM < device.ParamCountHardware())
        m_writtenSinceRead.insert(device.Key());
}

void CommStateMachine::noteRead(const ClassQXPID &device, int first, int count)
{
    // One request at a time: this read went out after any write taken before.
    if (first <= NOT_PERMANENT_PARAM && NOT_PERMANENT_PARAM < first + count)
        m_writtenSinceRead.remove(device.Key());
}

bool CommStateMachine::AnyDeviceEnabled() const
{
    const ClassArvexQXDevices &all = devices();
    for (qint32 i = 1; i <= all.Count(); ++i) {
        const ClassQXPID *device = all.Item(QVariant(i));
        if (device && device->Enabled())
            return true;
    }
    return false;
}

void CommStateMachine::AdvanceScanIndex(qint16 &ScanIndex, qint16 &DeviceIndex) const
{
    const ClassArvexQXDevices &all = devices();
    const auto at = [&](qint16 position) {
        ClassQXPID *device = all.Item(QVariant(position));
        if (!device)
            throw AppError::SubscriptOutOfRange();
        return device;
    };
    const qint16 p0 = DeviceIndex;
    Global::Increment(ScanIndex);
    // While the scan index stays within the device's scan list, the same device continues with its
    // next block.
    if (ScanIndex <= at(DeviceIndex)->ScanListCount())
        return;
    ScanIndex = 0;
    // The position wraps from Count to 1 and stops on reaching the start, so when all other
    // devices are disabled the scan returns to the same device. For example, with Count 3, start 2
    // and only device 2 enabled: 3, 1, 2.
    do {
        DeviceIndex = DeviceIndex >= all.Count() ? qint16(1) : qint16(DeviceIndex + 1);
    } while (!at(DeviceIndex)->Enabled() && DeviceIndex != p0);
}

QString CommStateMachine::CommErrorText(const QString &name, int networkAddress, const QString &stateDesc,
                                        const QString &exceptionDesc, const QString &detail)
{
    const QString crlf = QStringLiteral("\r\n");
    // The detail line appears only when it is not empty.
    return QStringLiteral("Communication error with device ") + name + QStringLiteral(" at address ")
        + QString::number(networkAddress) + QStringLiteral(".") + crlf + crlf + QStringLiteral("Communication Error: ")
        + stateDesc + crlf + QStringLiteral("Exception Code: ") + exceptionDesc + crlf
        + (detail.isEmpty() ? QString() : detail + crlf) + crlf
        + QStringLiteral("Click the Help button for assistance.");
}

QString CommStateMachine::NotWrittenText(const ClassQXPID &device, int param, qint32 outcome)
{
    QString text;
    switch (outcome) {
    case ModbusMaster::MB_CRC_ERROR:
        // Damaged answers may have come from a controller that took the value.
        text = QStringLiteral("Parameter (%1) %2 may not have been written to %3: the controller's answers to the "
                              "write were damaged.");
        break;
    case ModbusMaster::MB_EXCEPTION:
        text = QStringLiteral("Parameter (%1) %2 was not written to %3: the controller refused the write.");
        break;
    default:
        text = QStringLiteral("Parameter (%1) %2 was not written to %3: the controller did not answer the write.");
        break;
    }
    // %1 receives the parameter number, then %2 and %3 receive the parameter's name and the
    // device's name.
    return text.arg(param).arg(device.ParamName(param), device.Name());
}

bool CommStateMachine::MayHaveBeenWritten(const ClassQXPID &device, int param) const
{
    // Only writes saved by keepWritesOnTheLine are consulted.
    const auto it = m_onTheLine.constFind(device.Key());
    if (it == m_onTheLine.cend())
        return false;
    for (const UnansweredWrite &write : *it)
        if (write.param == param && stillUnanswered(device, write))
            return true;
    return false;
}

void CommStateMachine::keepWritesOnTheLine()
{
    for (ClassQXPID *device : devices().NewEnum()) {
        QList<UnansweredWrite> writes;
        const auto unanswered = m_unanswered.constFind(device->Key());
        if (unanswered != m_unanswered.cend() && stillUnanswered(*device, *unanswered))
            writes.append(*unanswered);
        if (m_commState == WAITING_FOR_SINGLE_WRITE_RESPONSE && device->Key() == m_deviceKey)
            writes.append({m_writeParamIndex, m_writtenWord, m_master.mbState()});
        // A device with no writes keeps any entry it already had; otherwise its entry is replaced.
        if (!writes.isEmpty())
            m_onTheLine.insert(device->Key(), writes);
    }
}

void CommStateMachine::reportNotWritten(ClassQXPID &device, int param, qint32 outcome, const QString &exceptionDesc)
{
    const QString note = NotWrittenText(device, param, outcome);
    Global::AppLog().Output(note, Log::Lowest);
    clearErrorCounts();
    // An error window already open gets the line; it must not go unsaid.
    if (m_host->DisplayingCommError()) {
        // The error is flagged as active even though the open window only gets a note added.
        ProcessOrderState::SetActvComErr(true);
        m_host->AddCommErrorNote(note);
        return;
    }
    DisplayCommError(QVariant(device.Key()), ModbusMaster::StateText(outcome), exceptionDesc, note);
}

void CommStateMachine::DisplayCommError(const QVariant &Index, const QString &StateDesc, const QString &ExceptionDesc,
                                        const QString &Detail)
{
    // The error is flagged as active before the checks, so it counts even when no window can be
    // shown.
    ProcessOrderState::SetActvComErr(true);
    if (m_host->ModalWindowActive() || m_host->DisplayingCommError())
        return;
    const ClassQXPID *device = devices().Item(Index);
    if (!device)
        throw AppError(91, QStringLiteral("Object variable or With block variable not set"));
    m_host->ShowCommError(CommErrorText(device->Name(), device->NetworkAddress(), StateDesc, ExceptionDesc, Detail));
}

bool CommStateMachine::stillUnanswered(const ClassQXPID &device, const UnansweredWrite &write) const
{
    // A write is still unanswered only while its flag is pending and the device still holds the
    // same 16-bit value that was sent.
    return device.ParamWriteFlag(write.param) == WriteFlagPending
        && quint16(device.ParamValue(write.param)) == write.word;
}

void CommStateMachine::giveUpUnansweredWrite(ClassQXPID &device)
{
    const auto it = m_unanswered.constFind(device.Key());
    if (it == m_unanswered.cend())
        return;
    const UnansweredWrite write = *it;
    // The entry is removed before the check, so a write is given up at most once.
    m_unanswered.erase(it);
    // A newer value of the parameter is a write of its own.
    if (!stillUnanswered(device, write))
        return;
    // The flag is cleared before the report, so the write is not retried.
    device.SetParamWriteFlag(write.param, WriteFlagNone);
    emit WriteNotTaken(device.Key(), write.param, 1);
    reportNotWritten(device, write.param, write.outcome, ModbusMaster::ExceptionText(MB_EX_NONE));
}
