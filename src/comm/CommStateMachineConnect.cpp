// The connect phase of the online machine: going offline, the start of a
// connection, the address-mode test and write, the parameter count, the
// read-or-write question and the run-mode test before a write.

#include "AppError.h"
#include "ClassArvexQXDevices.h"
#include "ClassQXPID.h"
#include "CommStateMachine.h"
#include "CommStateMachineHost.h"
#include "Global.h"
#include "GlobalDevices.h"
#include "MessageHost.h"
#include "ParameterNumbers.h"
#include "ParameterSetHost.h"
#include "ProcessOrderState.h"

bool CommStateMachine::stateOffline()
{
    m_writesPending = false;
    // A restart wait ends with the connection.
    m_resetClock.Stop();
    m_resetWaitOver = false;
    // What still waits is listed as not written; a next connection starts afresh.
    m_unanswered.clear();
    if (m_port.PortOpen())
        m_port.SetPortOpen(false);
    if (m_progressOpen)
        closeProgress();
    // A reset whose reconnect never came has no outcome to tell; its
    // pointer ends with the turn.
    m_resetKey.clear();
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
        m_onTheLine.clear();
        m_writtenSinceRead.clear();
        // A request to go offline left from before is not this connection's.
        m_offlineRequested = false;
        const ClassQXPID *current = devices().Item(Global::CurrentDeviceKey());
        m_deviceKey = current ? current->Key() : QString();
    }
    if (!m_port.PortOpen())
        m_port.SetPortOpen(true);

    // A retry connects the device that failed again; one removed meanwhile
    // hands over to the next, one disabled meanwhile ends as at the start.
    ClassQXPID *device = served();
    if (!starting && !device)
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
    return awaitReply(m_master.mmRead(device->NetworkAddress(), param, 1, mode), waitState, transmitError);
}

bool CommStateMachine::stateSendAddrTest()
{
    return sendConnectRead(ADDR_TEST_PARAM, false, WAITING_FOR_ADDR_TEST_RESPONSE,
                           QStringLiteral("Address Test Transmit Error"));
}

bool CommStateMachine::stateAddrTestResponse()
{
    bool result = false;
    ClassQXPID *device = connectReply(ONLINE_INIT, true, &result);
    if (!device)
        return result;
    device->SetAddrMode(replyRegister(0));
    device->SetTestAddressMode(false);
    clearErrorCounts();
    m_commState = SEND_CHANGE_ADDR_MODE;
    ProcessOrderState::SetActvComErr(false);
    // The controller is back after its restart.
    if (!m_resetKey.isEmpty() && m_resetKey == device->Key())
        finishReset(true);
    return true;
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
    // A write that cannot be sent has no message of its own.
    return awaitReply(m_master.mmWrite(device->NetworkAddress(), ADDR_MODE_PARAM,
                                       {quint16(device->ParamValue(ADDR_MODE_PARAM))}, device->WhatIsAddrMode()),
                      WAITING_FOR_CHANGE_ADDR_MODE_RESPONSE, QString());
}

bool CommStateMachine::stateChangeAddrModeResponse()
{
    bool result = false;
    ClassQXPID *device = connectReply(SEND_CHANGE_ADDR_MODE, false, &result);
    if (!device)
        return result;
    device->SetWhatIsAddrMode(addrModeOf(*device));
    clearErrorCounts();
    m_commState = SEND_PARAM_COUNT;
    return true;
}

bool CommStateMachine::stateSendParamCount()
{
    return sendConnectRead(PARAM_COUNT_PARAM, true, WAITING_FOR_PARAM_COUNT_RESPONSE,
                           QStringLiteral("Parameter Count Transmit Error"));
}

bool CommStateMachine::stateParamCountResponse()
{
    bool result = false;
    ClassQXPID *device = connectReply(ONLINE_INIT, true, &result);
    if (!device)
        return result;
    const qint16 n = replyRegister(0);
    if (n <= 0) {
        // No controller has no parameters: a reply that makes no sense is
        // this device's communication error.
        DisplayCommError(QVariant(device->Key()), QStringLiteral("Invalid parameter count %1").arg(n),
                         ModbusMaster::ExceptionText(MB_EX_NONE));
        clearErrorCounts();
        m_commState = OFFLINE;
        return true;
    }
    if (n > device->ParamCountSoftware()) {
        // The controller has parameters the program does not know.
        device->SetParamCountHardware(device->ParamCountSoftware());
        if (!m_host->InhibitDisplayOfVersionConflicts())
            m_host->ShowVersionConflict();
    } else {
        device->SetParamCountHardware(n);
    }
    clearErrorCounts();
    m_commState = READ_WRITE_PROMPT;
    ProcessOrderState::SetActvComErr(false);
    return true;
}

bool CommStateMachine::stateSendRunModeTest()
{
    return sendConnectRead(RUN_MODE_PARAM, true, WAITING_FOR_RUN_MODE_RESPONSE,
                           QStringLiteral("Run Mode Test Transmit Error"));
}

bool CommStateMachine::stateRunModeResponse()
{
    bool result = false;
    ClassQXPID *device = connectReply(ONLINE_INIT, true, &result);
    if (!device)
        return result;
    clearErrorCounts();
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
        QStringLiteral("Cannot write parameters while the ") + name
            + QStringLiteral(" unit is in the RUN mode.\r\nPlace the device in the STOP mode and then click RETRY or "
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
    if (m_autoReadOnConnect) {
        m_autoReadOnConnect = false;
    } else {
        // Asked to go offline while the question waited below: no question.
        if (m_offlineRequested) {
            m_offlineRequested = false;
            m_commState = OFFLINE;
            return true;
        }
        // A message still open is answered first. The turn ends here, with
        // nothing on the line, and the host's call runs the next one; any
        // other turn in this state asks again.
        QPointer<CommStateMachine> self(this);
        if (m_host->ReadWritePromptWaits([self] {
                if (self && !self->InTurn() && self->CommState() == READ_WRITE_PROMPT)
                    self->RunCommStateMachine(false);
            }))
            return false;
        answer = m_host->ReadWritePrompt();
    }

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
