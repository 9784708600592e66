// The scan phase of the online machine: the rotation over the enabled
// devices, which decides what each visit does, and the poll of one block.

#include "AppError.h"
#include "ClassArvexQXDevices.h"
#include "ClassQXPID.h"
#include "CommStateMachine.h"
#include "CommStateMachineHost.h"
#include "Global.h"
#include "GlobalDevices.h"
#include "ParameterNumbers.h"
#include "ProcessOrderState.h"
#include "DataLogger.h"

bool CommStateMachine::stateOnlineIdle()
{
    if (!m_offlineRequested && !m_resetKey.isEmpty()) {
        // A device removed or disabled while it restarts is never reconnected.
        const ClassQXPID *resetting = devices().Item(m_resetKey);
        if (!resetting || !resetting->Enabled())
            finishReset(false);
    }
    if (connectStopped())
        return true;
    // A device removed or disabled meanwhile is left at once, not after its
    // remaining blocks.
    const ClassQXPID *current = served();
    if (!current || !current->Enabled())
        repositionAfterLoss();
    // A device disabled meanwhile is connected again once it is enabled.
    const ClassArvexQXDevices &all = devices();
    for (qint32 i = 1; i <= all.Count(); ++i)
        if (const ClassQXPID *d = all.Item(QVariant(i)); !d->Enabled())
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
        m_host->ShowProgress(QStringLiteral("Writing Parameters to ") + device->Name(), device->WriteListCount() + 1);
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
    const bool sent = m_master.mmRead(device->NetworkAddress(), device->ScanList(m_scanIndex, 0),
                                      device->ScanList(m_scanIndex, 1), device->WhatIsAddrMode());
    return awaitReply(sent, WAITING_FOR_SCAN_RESPONSE, QStringLiteral("Read Transmit Error"));
}

bool CommStateMachine::stateScanResponse()
{
    bool result = false;
    Reply reply = Reply::Wait;
    ClassQXPID *device = replyOutcome(SEND_SCAN_READ, false, false, &reply, &result);
    if (!device)
        return result;
    switch (reply) {
    case Reply::GiveUp:
        // The line fails the polls too: an unanswered write waits for it.
        m_unanswered.remove(device->Key());
        giveUp(*device, m_master.mbExceptionDesc());
        m_commState = ONLINE_IDLE;
        return true;
    case Reply::Exception:
        giveUp(*device, m_master.mbExceptionDesc() + QStringLiteral(" ScanIndex = ") + QString::number(m_scanIndex));
        m_commState = ONLINE_IDLE;
        return true;
    default:
        break;
    }
    // Answered at the first try, the line is sound: a write the device did
    // not take is given up, and its value read back from here on. After
    // retries the next poll decides.
    if (m_crcErrors == 0 && m_timeoutErrors == 0)
        giveUpUnansweredWrite(*device);
    // The master matched the reply to the request, so it carries the whole
    // block; decoded once, the registers are stored in one pass.
    const QList<quint16> registers = m_master.mbRegisters();
    if (registers.size() != device->ScanList(m_scanIndex, 1))
        throw AppError::SubscriptOutOfRange();
    device->SetParamUpdates(device->ScanList(m_scanIndex, 0), registers);
    noteRead(*device, device->ScanList(m_scanIndex, 0), int(registers.size()));
    DataLogger::LogSample();
    // The device answers again: writes the line lost are sent next.
    keepQueuedWrites(*device);
    clearErrorCounts();
    m_commState = ONLINE_IDLE;
    ProcessOrderState::SetActvComErr(false);
    return true;
}
