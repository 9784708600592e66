#include "CommStateMachine.h"
#include "AppError.h"
#include "ClassArvexQXDevices.h"
#include "ClassQXPID.h"
#include "CommStateMachineHost.h"
#include "DataLogger.h"
#include "Delay.h"
#include "DeviceCommandCode.h"
#include "Devices.h"
#include "Global.h"
#include "GlobalDevices.h"
#include "GlobalOnline.h"
#include "GlobalRoutines.h"
#include "IntegerByte.h"
#include "Log.h"
#include "ParameterNumbers.h"
#include "ParameterSetHost.h"
#include "ProcessOrderState.h"
#include "Vb.h"

namespace {

CommStateMachineHost &defaultHost()
{
    static CommStateMachineHost host;
    return host;
}

// One register, high byte first: the low 16 bits of the value.
void appendRegister(QByteArray &data, qint32 value)
{
    data.append(char((value >> 8) & 0xFF));
    data.append(char(value & 0xFF));
}

// Keeps a flag set for as long as a turn runs, whatever way it ends.
struct TurnFlag
{
    explicit TurnFlag(bool &flag) : m_flag(flag) { m_flag = true; }
    ~TurnFlag() { m_flag = false; }
    bool &m_flag;
};

} // namespace

CommStateMachine::CommStateMachine(QObject *parent) : QObject(parent), m_host(&defaultHost())
{
    m_master.SetmbCommControl(&m_port);
    connect(&m_port, &SerialPortObject::OnComm, this, [this] {
        if (m_port.CommEvent() == SerialPortObject::comEvReceive)
            m_master.mmReceiveEvent();
    });
    // The event's own state is not used: a turn reads the master when it needs it.
    connect(&m_master, &ModbusMaster::mbEvent, this, [this](qint32) { RunCommStateMachine(false); });
}

CommStateMachine::~CommStateMachine()
{
    try {
        if (m_port.PortOpen())
            m_port.SetPortOpen(false);
    } catch (...) {
        // Closing on the way out may fail; nothing is left to tell.
    }
}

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
    if (state < OFFLINE || state > WAITING_FOR_GROUP_WRITE_RESPONSE)
        return QString();
    return QLatin1String(names[state]);
}

ClassArvexQXDevices &CommStateMachine::devices() { return Global::MainDevices().AvxQx(); }

quint8 CommStateMachine::addrModeOf(const ClassQXPID &device) { return Vb::CByte(device.ParamValue(ADDR_MODE_PARAM)); }

void CommStateMachine::warn(const QString &text) { Global::ShowMessage(text, MessageStyle::Exclamation, Global::ProgramTitle()); }

void CommStateMachine::log(const QString &text) { Global::AppLog().Output(text, 9); }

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
        while (m_startQueued || m_eventQueued) {
            const bool start = m_startQueued;
            m_startQueued = false;
            m_eventQueued = false;
            runTurn(start);
        }
    }
    emit TurnEnded();
}

void CommStateMachine::runTurn(bool start)
{
    m_start = start;
    try {
        m_host->UpdateStatusBar();
    } catch (...) {
        // The status bar keeps what it showed.
    }
    for (;;) {
        const qint32 state = m_commState;
        bool more = false;
        try {
            more = step();
        } catch (...) {
            Global::ShowMessage(Global::CurrentErrorText(), MessageStyle::OkOnly, QLatin1String(""));
            // An error while going offline must not send the turn round again.
            if (state == OFFLINE)
                return;
            m_commState = OFFLINE;
            more = true;
        }
        if (!more)
            return;
    }
}

bool CommStateMachine::step()
{
    switch (m_commState) {
    case OFFLINE: return stateOffline();
    case ONLINE_INIT: return stateOnlineInit();
    case SEND_ADDR_TEST: return stateSendAddrTest();
    case WAITING_FOR_ADDR_TEST_RESPONSE: return stateAddrTestResponse();
    case SEND_CHANGE_ADDR_MODE: return stateSendChangeAddrMode();
    case WAITING_FOR_CHANGE_ADDR_MODE_RESPONSE: return stateChangeAddrModeResponse();
    case SEND_PARAM_COUNT: return stateSendParamCount();
    case WAITING_FOR_PARAM_COUNT_RESPONSE: return stateParamCountResponse();
    case SEND_RUN_MODE_TEST: return stateSendRunModeTest();
    case WAITING_FOR_RUN_MODE_RESPONSE: return stateRunModeResponse();
    case READ_WRITE_PROMPT: return stateReadWritePrompt();
    case ONLINE_IDLE: return stateOnlineIdle();
    case SEND_SCAN_READ: return stateSendScanRead();
    case WAITING_FOR_SCAN_RESPONSE: return stateScanResponse();
    case SEND_SINGLE_WRITE: return stateSendSingleWrite();
    case WAITING_FOR_SINGLE_WRITE_RESPONSE: return stateSingleWriteResponse();
    case WAITING_FOR_RESET: return stateWaitingForReset();
    case SEND_GROUP_WRITE: return stateSendGroupWrite();
    case WAITING_FOR_GROUP_WRITE_RESPONSE: return stateGroupWriteResponse();
    default: return false;
    }
}

// ---------------------------------------------------------------- helpers

ClassQXPID *CommStateMachine::served()
{
    if (m_deviceKey.isEmpty())
        return nullptr;
    const QList<ClassQXPID *> list = devices().NewEnum();
    for (int i = 0; i < list.size(); ++i) {
        if (list.at(i)->Key() == m_deviceKey) {
            m_deviceIndex = qint16(i + 1);
            return list.at(i);
        }
    }
    return nullptr;
}

void CommStateMachine::repositionAfterLoss()
{
    if (!m_resetKey.isEmpty() && m_resetKey == m_deviceKey)
        finishReset(false);
    const QList<ClassQXPID *> list = devices().NewEnum();
    const int n = int(list.size());
    if (n == 0)
        return;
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
    const QByteArray frame = m_master.mbRxFrame();
    const int high = 2 * i + 3;
    // A reply shorter than its request promised.
    if (i < 0 || frame.size() <= high + 1)
        throw AppError::SubscriptOutOfRange();
    return IntegerByte::BytesToInteger(quint8(frame.at(high)), quint8(frame.at(high + 1)));
}

CommStateMachine::Reply CommStateMachine::classify(bool diagnostics, bool goingBackLine)
{
    switch (m_master.mbState()) {
    case ModbusMaster::MB_CRC_ERROR:
        if (diagnostics)
            log(QStringLiteral("CrcErrors = ") + QString::number(m_crcErrors));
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
        return Reply::Wait;
    }
}

void CommStateMachine::giveUp(ClassQXPID &device, const QString &exceptionDesc)
{
    DisplayCommError(QVariant(device.Key()), m_master.mbStateDesc(), exceptionDesc);
    m_crcErrors = 0;
    m_timeoutErrors = 0;
}

void CommStateMachine::closeProgress()
{
    m_progressOpen = false;
    m_host->CloseProgress();
}

void CommStateMachine::keepQueuedWrites(ClassQXPID &device)
{
    if (Global::FindPendingWrite(device) > 0)
        device.SetWriteFlag(true);
}

void CommStateMachine::finishReset(bool completed)
{
    m_resetKey.clear();
    Global::ShowMessage(completed ? QStringLiteral("Reset/Re-initialze completed!")
                                  : QStringLiteral("Reset/Re-initialze failed!"),
                        MessageStyle::Information, Global::ProgramTitle());
    m_host->RestoreMousePointer();
}

bool CommStateMachine::connectStopped()
{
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
    if (ScanIndex <= at(DeviceIndex)->ScanListCount())
        return;
    ScanIndex = 0;
    do {
        DeviceIndex = DeviceIndex >= all.Count() ? qint16(1) : qint16(DeviceIndex + 1);
    } while (!at(DeviceIndex)->Enabled() && DeviceIndex != p0);
}

QString CommStateMachine::CommErrorText(const QString &name, int networkAddress, const QString &stateDesc,
                                        const QString &exceptionDesc)
{
    const QString crlf = QStringLiteral("\r\n");
    return QStringLiteral("Communication error with device ") + name + QStringLiteral(" at address ") +
           QString::number(networkAddress) + QStringLiteral(".") + crlf + crlf +
           QStringLiteral("Communication Error: ") + stateDesc + crlf + QStringLiteral("Exception Code: ") +
           exceptionDesc + crlf + crlf + QStringLiteral("Click the Help button for assistance.");
}

void CommStateMachine::DisplayCommError(const QVariant &Index, const QString &StateDesc,
                                        const QString &ExceptionDesc)
{
    ProcessOrderState::SetActvComErr(true);
    if (m_host->ModalWindowActive() || m_host->DisplayingCommError())
        return;
    const ClassQXPID *device = devices().Item(Index);
    if (!device)
        throw AppError(91, QStringLiteral("Object variable or With block variable not set"));
    m_host->ShowCommError(CommErrorText(device->Name(), device->NetworkAddress(), StateDesc, ExceptionDesc));
}

// ---------------------------------------------------------------- connecting

bool CommStateMachine::stateOffline()
{
    m_writesPending = false;
    if (m_port.PortOpen())
        m_port.SetPortOpen(false);
    if (m_progressOpen)
        closeProgress();
    // A reset whose reconnect never came has no outcome to tell.
    if (!m_resetKey.isEmpty()) {
        m_resetKey.clear();
        m_host->RestoreMousePointer();
    }
    m_host->ShowComStatus(false);
    if (m_start) {
        m_start = false;
        m_connectionStarting = true;
        m_commState = ONLINE_INIT;
        return true;
    }
    return false;
}

bool CommStateMachine::stateOnlineInit()
{
    const bool starting = m_connectionStarting;
    if (starting) {
        // Only a new connection starts from a clean slate; a retry keeps the
        // queued writes, held parameters and whole-set writes of every device.
        m_connectionStarting = false;
        for (ClassQXPID *device : devices().NewEnum()) {
            device->SetAllWriteFlags(WriteFlagNone);
            device->SetWriteEntireSetFlag(false);
            device->SetWriteFlag(false);
            device->SetTestAddressMode(true);
        }
        m_connected.clear();
        m_resetKey.clear();
        // A request to go offline left from before is not this connection's.
        m_offlineRequested = false;
        const ClassQXPID *current = devices().Item(Global::CurrentDeviceKey());
        m_deviceKey = current ? current->Key() : QString();
    }
    if (!m_port.PortOpen())
        m_port.SetPortOpen(true);

    // A retry connects the device that failed again.
    ClassQXPID *device = served();
    if (!starting && (!device || !device->Enabled()))
        return deviceLost();
    if (device && device->Enabled()) {
        device->SetTestAddressMode(true);
        m_commState = SEND_ADDR_TEST;
    } else {
        warn(QStringLiteral("Please select an enabled QX device in the Network window before going online."));
        m_commState = OFFLINE;
    }
    return true;
}

// The three reads of a connection alike: one register of the device being
// connected, or the transmit error and offline.
bool CommStateMachine::sendConnectRead(int param, bool deviceAddrMode, int waitState, const QString &transmitError)
{
    if (connectStopped())
        return true;
    ClassQXPID *device = served();
    if (!device)
        return deviceLost();
    const int mode = deviceAddrMode ? addrModeOf(*device) : 0;
    if (m_master.mmRead(device->NetworkAddress(), param, 1, mode)) {
        m_commState = waitState;
        return false;
    }
    warn(transmitError);
    m_commState = OFFLINE;
    return true;
}

bool CommStateMachine::stateSendAddrTest()
{
    return sendConnectRead(ADDR_TEST_PARAM, false, WAITING_FOR_ADDR_TEST_RESPONSE, QStringLiteral("Address Test Transmit Error"));
}

bool CommStateMachine::stateAddrTestResponse()
{
    log(QStringLiteral("Inside WAITING_FOR_ADDR_TEST_RESPONSE"));
    ClassQXPID *device = served();
    if (!device)
        return masterBusy() ? false : deviceLost();
    const bool resetting = !m_resetKey.isEmpty() && m_resetKey == device->Key();
    switch (classify(true, true)) {
    case Reply::Wait:
        return false;
    case Reply::Retry:
        m_commState = ONLINE_INIT;
        return true;
    case Reply::GiveUp:
    case Reply::Exception:
        giveUp(*device, m_master.mbExceptionDesc());
        if (resetting)
            finishReset(false);
        m_commState = OFFLINE;
        return true;
    case Reply::Frame:
        device->SetAddrMode(replyRegister(0));
        device->SetTestAddressMode(false);
        m_crcErrors = 0;
        m_timeoutErrors = 0;
        m_commState = SEND_CHANGE_ADDR_MODE;
        ProcessOrderState::SetActvComErr(false);
        // The controller is back after its restart.
        if (resetting)
            finishReset(true);
        return true;
    }
    return false;
}

bool CommStateMachine::stateSendChangeAddrMode()
{
    ClassQXPID *device = served();
    if (!device)
        return deviceLost();
    if (device->FileName().toUpper() == QLatin1String("UNNAMED")) {
        // A set not loaded from a file takes the controller's mode.
        device->SetParamUpdate(ADDR_MODE_PARAM, device->WhatIsAddrMode());
        m_commState = SEND_PARAM_COUNT;
        return true;
    }
    QByteArray data;
    appendRegister(data, device->ParamValue(ADDR_MODE_PARAM));
    if (m_master.mmWrite(device->NetworkAddress(), ADDR_MODE_PARAM, data, 1, device->WhatIsAddrMode())) {
        m_commState = WAITING_FOR_CHANGE_ADDR_MODE_RESPONSE;
        return false;
    }
    m_commState = OFFLINE;
    return true;
}

bool CommStateMachine::stateChangeAddrModeResponse()
{
    log(QStringLiteral("Inside WAITING_FOR_CHANGE_ADDR_MODE_RESPONSE"));
    ClassQXPID *device = served();
    if (!device)
        return masterBusy() ? false : deviceLost();
    switch (classify(true, false)) {
    case Reply::Wait:
        return false;
    case Reply::Retry:
        m_commState = SEND_CHANGE_ADDR_MODE;
        return true;
    case Reply::GiveUp:
    case Reply::Exception:
        giveUp(*device, m_master.mbExceptionDesc());
        m_commState = OFFLINE;
        return true;
    case Reply::Frame:
        device->SetWhatIsAddrMode(addrModeOf(*device));
        m_crcErrors = 0;
        m_timeoutErrors = 0;
        m_commState = SEND_PARAM_COUNT;
        return true;
    }
    return false;
}

bool CommStateMachine::stateSendParamCount()
{
    return sendConnectRead(PARAM_COUNT_PARAM, true, WAITING_FOR_PARAM_COUNT_RESPONSE, QStringLiteral("Parameter Count Transmit Error"));
}

bool CommStateMachine::stateParamCountResponse()
{
    log(QStringLiteral("Inside WAITING_FOR_PARAM_COUNT_RESPONSE"));
    ClassQXPID *device = served();
    if (!device)
        return masterBusy() ? false : deviceLost();
    switch (classify(true, true)) {
    case Reply::Wait:
        return false;
    case Reply::Retry:
        m_commState = ONLINE_INIT;
        return true;
    case Reply::GiveUp:
    case Reply::Exception:
        giveUp(*device, m_master.mbExceptionDesc());
        m_commState = OFFLINE;
        return true;
    case Reply::Frame: {
        const qint16 n = replyRegister(0);
        if (n > device->ParamCountSoftware()) {
            // The controller has parameters the program does not know.
            device->SetParamCountHardware(device->ParamCountSoftware());
            if (!m_host->InhibitDisplayOfVersionConflicts())
                m_host->ShowVersionConflict();
        } else {
            device->SetParamCountHardware(n);
        }
        m_crcErrors = 0;
        m_timeoutErrors = 0;
        m_commState = READ_WRITE_PROMPT;
        ProcessOrderState::SetActvComErr(false);
        return true;
    }
    }
    return false;
}

bool CommStateMachine::stateSendRunModeTest()
{
    return sendConnectRead(RUN_MODE_PARAM, true, WAITING_FOR_RUN_MODE_RESPONSE, QStringLiteral("Run Mode Test Transmit Error"));
}

bool CommStateMachine::stateRunModeResponse()
{
    log(QStringLiteral("Inside WAITING_FOR_RUN_MODE_RESPONSE"));
    ClassQXPID *device = served();
    if (!device)
        return masterBusy() ? false : deviceLost();
    switch (classify(true, true)) {
    case Reply::Wait:
        return false;
    case Reply::Retry:
        m_commState = ONLINE_INIT;
        return true;
    case Reply::GiveUp:
    case Reply::Exception:
        giveUp(*device, m_master.mbExceptionDesc());
        m_commState = OFFLINE;
        return true;
    case Reply::Frame:
        break;
    }
    m_crcErrors = 0;
    m_timeoutErrors = 0;
    ProcessOrderState::SetActvComErr(false);
    if (replyRegister(0) == 0) {
        // STOP: the whole set goes to the device.
        m_host->ShowComStatus(true);
        device->SetWriteEntireSetFlag(true);
        device->SetWriteFlag(true);
        m_connected.insert(device->Key());
        m_commState = ONLINE_IDLE;
        return true;
    }
    const QString name = device->Name();
    const int answer = Global::ShowMessage(
        QStringLiteral("Cannot write parameters while the ") + name +
            QStringLiteral(" unit is in the RUN mode.\r\nPlace the device in the STOP mode and then click RETRY or "
                           "CANCEL to abort."),
        MessageStyle::RetryCancel + MessageStyle::Exclamation, QStringLiteral("Error"));
    m_commState = answer == MessageStyle::Retry ? SEND_RUN_MODE_TEST : OFFLINE;
    return true;
}

bool CommStateMachine::stateReadWritePrompt()
{
    if (!served())
        return deviceLost();
    int answer = 0;
    if (m_autoReadOnConnect)
        m_autoReadOnConnect = false;
    else
        answer = m_host->ReadWritePrompt();

    if (answer == 1) {
        m_commState = SEND_RUN_MODE_TEST;
        return true;
    }
    if (answer != 0) {
        m_commState = OFFLINE;
        return true;
    }
    // The prompt let events run: look the device up again.
    ClassQXPID *device = served();
    if (!device)
        return deviceLost();
    if (m_keepFileName) {
        m_keepFileName = false;
    } else {
        if (device->SoftwareModifiedFlag())
            Global::ParameterHost().PromptToSaveChanges(*device, false);
        device = served();
        if (!device)
            return deviceLost();
        device->SetSoftwareModifiedFlag(false);
        device->SetFileName(QStringLiteral("Unnamed"));
    }
    m_host->ShowComStatus(true);
    m_connected.insert(device->Key());
    m_commState = ONLINE_IDLE;
    return true;
}

// ---------------------------------------------------------------- scanning and writing

bool CommStateMachine::stateOnlineIdle()
{
    if (m_offlineRequested) {
        m_offlineRequested = false;
        m_commState = OFFLINE;
        return true;
    }
    if (!AnyDeviceEnabled()) {
        m_commState = OFFLINE;
        return true;
    }
    if (!served())
        repositionAfterLoss();
    // A device disabled meanwhile is connected again once it is enabled.
    for (const ClassQXPID *d : devices().NewEnum())
        if (!d->Enabled())
            m_connected.remove(d->Key());
    AdvanceScanIndex(m_scanIndex, m_deviceIndex);
    ClassQXPID *device = devices().Item(QVariant(m_deviceIndex));
    if (!device)
        throw AppError::SubscriptOutOfRange();
    m_deviceKey = device->Key();

    if (!m_connected.contains(m_deviceKey)) {
        // Added or enabled since the connection began: connect it first.
        m_autoReadOnConnect = true;
        m_keepFileName = true;
        device->SetTestAddressMode(true);
        m_commState = SEND_ADDR_TEST;
    } else if (device->WriteEntireSetFlag()) {
        device->SetWriteEntireSetFlag(false);
        m_groupIndex = 0;
        m_skippedRows = 0;
        m_skippedParams = 0;
        m_groupCancelled = false;
        // The whole set carries the queued single writes.
        device->SetAllWriteFlags(WriteFlagNone);
        m_progressOpen = true;
        m_host->ShowProgress(QStringLiteral("Writing Parameters to ") + device->Name(),
                             device->WriteListCount() + 1);
        m_commState = SEND_GROUP_WRITE;
    } else if (device->WriteFlag()) {
        device->SetWriteFlag(false);
        m_commState = SEND_SINGLE_WRITE;
    } else if (device->TestAddressMode()) {
        m_autoReadOnConnect = true;
        m_keepFileName = true;
        m_commState = SEND_ADDR_TEST;
    } else {
        m_commState = SEND_SCAN_READ;
    }
    return true;
}

bool CommStateMachine::stateSendScanRead()
{
    ClassQXPID *device = served();
    if (!device)
        return deviceLost();
    if (m_master.mmRead(device->NetworkAddress(), device->ScanList(m_scanIndex, 0), device->ScanList(m_scanIndex, 1),
                        device->WhatIsAddrMode())) {
        m_commState = WAITING_FOR_SCAN_RESPONSE;
        return false;
    }
    warn(QStringLiteral("Read Transmit Error"));
    m_commState = OFFLINE;
    return true;
}

bool CommStateMachine::stateScanResponse()
{
    ClassQXPID *device = served();
    if (!device)
        return masterBusy() ? false : deviceLost();
    switch (classify(false, false)) {
    case Reply::Wait:
        return false;
    case Reply::Retry:
        m_commState = SEND_SCAN_READ;
        return true;
    case Reply::GiveUp:
        giveUp(*device, m_master.mbExceptionDesc());
        m_commState = ONLINE_IDLE;
        return true;
    case Reply::Exception:
        giveUp(*device, m_master.mbExceptionDesc() + QStringLiteral(" ScanIndex = ") + QString::number(m_scanIndex));
        m_commState = ONLINE_IDLE;
        return true;
    case Reply::Frame:
        break;
    }
    const int start = device->ScanList(m_scanIndex, 0);
    const int count = device->ScanList(m_scanIndex, 1);
    for (int i = 0; i < count; ++i) {
        const int n = start + i;
        // A held or pending write keeps the program's value.
        if (device->ParamWriteFlag(n) != WriteFlagNone)
            continue;
        qint32 v = replyRegister(i);
        if (v < 0 && device->IsType(AttrUnsigned16, n))
            v += 65536;
        device->SetParamUpdate(n, v);
    }
    DataLogger::LogSample();
    m_crcErrors = 0;
    m_timeoutErrors = 0;
    m_commState = ONLINE_IDLE;
    ProcessOrderState::SetActvComErr(false);
    return true;
}

bool CommStateMachine::stateSendSingleWrite()
{
    ClassQXPID *device = served();
    if (!device)
        return deviceLost();
    m_writeParamIndex = Global::FindPendingWrite(*device);
    if (m_writeParamIndex == 0) {
        m_commState = ONLINE_IDLE;
        return true;
    }
    const qint32 value = device->ParamValue(m_writeParamIndex);
    QByteArray data;
    appendRegister(data, value);
    if (m_master.mmWrite(device->NetworkAddress(), m_writeParamIndex, data, 1, device->WhatIsAddrMode())) {
        const int command = value & 0xFF;
        const bool restarts = m_writeParamIndex == COMMAND_ENTRY_PARAM &&
                              (command == CMD_RESET || command == CMD_REINITIALIZE);
        m_commState = restarts ? WAITING_FOR_RESET : WAITING_FOR_SINGLE_WRITE_RESPONSE;
        return false;
    }
    warn(QStringLiteral("Single Write Transmit Error"));
    m_commState = OFFLINE;
    return true;
}

bool CommStateMachine::stateSingleWriteResponse()
{
    ClassQXPID *device = served();
    if (!device)
        return masterBusy() ? false : deviceLost();
    switch (classify(false, false)) {
    case Reply::Wait:
        return false;
    case Reply::Retry:
        m_commState = SEND_SINGLE_WRITE;
        return true;
    case Reply::GiveUp:
    case Reply::Exception:
        device->SetParamWriteFlag(m_writeParamIndex, WriteFlagNone);
        giveUp(*device, m_master.mbExceptionDesc());
        keepQueuedWrites(*device);
        m_commState = ONLINE_IDLE;
        return true;
    case Reply::Frame:
        break;
    }
    device->SetParamWriteFlag(m_writeParamIndex, WriteFlagNone);
    if (device->TestAddressMode()) {
        // The write changed the addressing mode: connect the device again.
        keepQueuedWrites(*device);
        m_autoReadOnConnect = true;
        m_keepFileName = true;
        m_commState = SEND_ADDR_TEST;
    } else if (Global::FindPendingWrite(*device) > 0) {
        m_commState = SEND_SINGLE_WRITE;
    } else {
        m_commState = ONLINE_IDLE;
    }
    return true;
}

bool CommStateMachine::stateWaitingForReset()
{
    // Entered with the outcome of the command's write, not before it.
    if (masterBusy())
        return false;
    Delay::WaitSeconds(ResetWaitSeconds);
    ClassQXPID *device = served();
    if (!device) {
        m_host->RestoreMousePointer();
        return deviceLost();
    }
    const bool silent = m_master.mbState() == ModbusMaster::MB_NO_RESPONSE;
    device->SetParamWriteFlag(m_writeParamIndex, WriteFlagNone);
    // After the restart the address mode is tested again and the device read
    // without a prompt; the command counts as done only when it answers then.
    device->SetTestAddressMode(true);
    if (silent)
        m_resetKey = device->Key();
    else
        finishReset(false);
    keepQueuedWrites(*device);
    m_commState = ONLINE_IDLE;
    return true;
}

bool CommStateMachine::stateSendGroupWrite()
{
    ClassQXPID *device = served();
    if (!device)
        return deviceLost();
    if (m_groupIndex > device->WriteListCount()) {
        closeProgress();
        m_writesPending = false;
        m_commState = ONLINE_IDLE;
        if (m_skippedRows > 0 && !m_groupCancelled) {
            warn(QStringLiteral("Not every parameter was written to ") + device->Name() + QStringLiteral(": ") +
                 QString::number(m_skippedParams) + QStringLiteral(" parameters in ") +
                 QString::number(m_skippedRows) +
                 (m_skippedRows == 1 ? QStringLiteral(" group were not written.")
                                     : QStringLiteral(" groups were not written.")));
        }
        return true;
    }
    const int start = device->WriteList(m_groupIndex, 0);
    const int count = device->WriteList(m_groupIndex, 1);
    QByteArray data;
    for (int i = 0; i < count; ++i)
        appendRegister(data, device->ParamValue(start + i));
    if (m_master.mmWrite(device->NetworkAddress(), qint16(start), data, qint16(count), device->WhatIsAddrMode())) {
        m_commState = WAITING_FOR_GROUP_WRITE_RESPONSE;
        return false;
    }
    warn(QStringLiteral("Group Write Transmit Error"));
    m_commState = OFFLINE;
    return true;
}

bool CommStateMachine::stateGroupWriteResponse()
{
    ClassQXPID *device = served();
    if (!device)
        return masterBusy() ? false : deviceLost();
    // The row under way is finished before a Cancel ends the write.
    if (masterBusy())
        return false;
    if (Global::ProgressCancelRequested()) {
        m_groupIndex = qint16(device->WriteListCount() + 1);
        m_groupCancelled = true;
        m_commState = SEND_GROUP_WRITE;
        return true;
    }
    switch (classify(false, false)) {
    case Reply::Wait:
        return false;
    case Reply::Retry:
        m_commState = SEND_GROUP_WRITE;
        return true;
    case Reply::GiveUp:
        giveUp(*device, m_master.mbExceptionDesc());
        ++m_skippedRows;
        m_skippedParams += device->WriteList(m_groupIndex, 1);
        Global::Increment(m_groupIndex);
        m_commState = SEND_GROUP_WRITE;
        return true;
    case Reply::Exception:
        closeProgress();
        m_writesPending = false;
        giveUp(*device, m_master.mbExceptionDesc());
        warn(QStringLiteral("Modbus Exception ocurred during\r\nmulti-register write. Switching offline."));
        m_commState = OFFLINE;
        return true;
    case Reply::Frame:
        Global::Increment(m_groupIndex);
        m_host->SetProgressValue(m_groupIndex);
        m_commState = SEND_GROUP_WRITE;
        ProcessOrderState::SetActvComErr(false);
        return true;
    }
    return false;
}
