// The write phase of the online machine: single parameters, the device
// commands that restart the controller, and the whole set in groups.

#include "AppError.h"
#include "ClassArvexQXDevices.h"
#include "ClassQXPID.h"
#include "CommStateMachine.h"
#include "CommStateMachineHost.h"
#include "Global.h"
#include "GlobalCommandWork.h"
#include "GlobalDevices.h"
#include "ParameterNumbers.h"
#include "ProcessOrderState.h"
#include "GlobalOnline.h"
#include "GlobalRoutines.h"

bool CommStateMachine::stateSendSingleWrite()
{
    ClassQXPID *device = served();
    if (!device)
        return deviceLost();
    m_writeParamIndex = Global::FindPendingWrite(*device);
    // A write the controller did not take waits for the device's next poll,
    // which decides whether it is sent again.
    const auto unanswered = m_unanswered.constFind(device->Key());
    if (m_writeParamIndex > 0 && unanswered != m_unanswered.cend() && unanswered->param == m_writeParamIndex
        && stillUnanswered(*device, *unanswered))
        m_writeParamIndex = Global::FindPendingWrite(*device, m_writeParamIndex + 1);
    if (m_writeParamIndex == 0) {
        m_commState = ONLINE_IDLE;
        return true;
    }
    const qint32 value = device->ParamValue(m_writeParamIndex);
    m_writtenWord = quint16(value);
    const bool restarts = m_writeParamIndex == COMMAND_ENTRY_PARAM && Global::IsRestartCommand(value);
    return awaitReply(
        m_master.mmWrite(device->NetworkAddress(), m_writeParamIndex, {m_writtenWord}, device->WhatIsAddrMode()),
        restarts ? WAITING_FOR_RESET : WAITING_FOR_SINGLE_WRITE_RESPONSE,
        QStringLiteral("Single Write Transmit Error"));
}

bool CommStateMachine::stateSingleWriteResponse()
{
    bool result = false;
    Reply reply = Reply::Wait;
    ClassQXPID *device = replyOutcome(SEND_SINGLE_WRITE, false, false, &reply, &result);
    if (!device)
        return result;
    // The controller refused the value, or the line lost a device command
    // (its handshake reports the failure; it must not go out later, unasked):
    // it is not sent again.
    if (reply == Reply::Exception || (reply == Reply::GiveUp && m_writeParamIndex == COMMAND_ENTRY_PARAM)) {
        device->SetParamWriteFlag(m_writeParamIndex, WriteFlagNone);
        emit WriteNotTaken(device->Key(), m_writeParamIndex, 1);
        // A refused value is named, as a write the controller never answers
        // is: the next poll shows the controller's value again.
        if (reply == Reply::Exception)
            reportNotWritten(*device, m_writeParamIndex, m_master.mbState(), m_master.mbExceptionDesc());
        else
            giveUp(*device, m_master.mbExceptionDesc());
        keepQueuedWrites(*device);
        m_commState = ONLINE_IDLE;
        return true;
    }
    if (reply == Reply::GiveUp) {
        // The line lost it, or the controller will not take it: the device's
        // next poll tells which (the polls leave a pending value alone).
        // Nothing is reported yet; a failed poll reports the line.
        m_unanswered.insert(device->Key(), {m_writeParamIndex, m_writtenWord, m_master.mbState()});
        clearErrorCounts();
        m_commState = ONLINE_IDLE;
        return true;
    }
    noteWriteTaken(*device, m_writeParamIndex);
    // A value changed while its write was on the line stays pending, so the newer one is sent too.
    if (quint16(device->ParamValue(m_writeParamIndex)) == m_writtenWord)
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
    // The wait runs on the clock; an event meanwhile (a late answer) waits with it.
    if (!m_resetWaitOver) {
        if (!m_resetClock.Running())
            m_resetClock.Start(ResetWaitMs, ResetTickMs);
        return false;
    }
    m_resetWaitOver = false;
    ClassQXPID *device = served();
    if (!device)
        return deviceLost();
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
            warn(QStringLiteral("Not every parameter was written to ") + device->Name() + QStringLiteral(": ")
                 + QString::number(m_skippedParams) + QStringLiteral(" parameters in ") + QString::number(m_skippedRows)
                 + (m_skippedRows == 1 ? QStringLiteral(" group were not written.")
                                       : QStringLiteral(" groups were not written.")));
        }
        return true;
    }
    const int start = device->WriteList(m_groupIndex, 0);
    const int count = device->WriteList(m_groupIndex, 1);
    QList<quint16> values;
    for (int i = 0; i < count; ++i)
        values.append(quint16(device->ParamValue(start + i)));
    return awaitReply(m_master.mmWrite(device->NetworkAddress(), qint16(start), values, device->WhatIsAddrMode()),
                      WAITING_FOR_GROUP_WRITE_RESPONSE, QStringLiteral("Group Write Transmit Error"));
}

bool CommStateMachine::stateGroupWriteResponse()
{
    bool result = false;
    ClassQXPID *device = replyDevice(&result);
    if (!device)
        return result;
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
        emit WriteNotTaken(device->Key(), device->WriteList(m_groupIndex, 0), device->WriteList(m_groupIndex, 1));
        ++m_skippedRows;
        m_skippedParams += device->WriteList(m_groupIndex, 1);
        Global::Increment(m_groupIndex);
        m_commState = SEND_GROUP_WRITE;
        return true;
    case Reply::Exception:
        closeProgress();
        m_writesPending = false;
        giveUp(*device, m_master.mbExceptionDesc());
        emit WriteNotTaken(device->Key(), device->WriteList(m_groupIndex, 0), device->WriteList(m_groupIndex, 1));
        warn(QStringLiteral("Modbus Exception ocurred during\r\nmulti-register write. Switching offline."));
        m_commState = OFFLINE;
        return true;
    case Reply::Frame:
        noteWriteTaken(*device, device->WriteList(m_groupIndex, 0));
        Global::Increment(m_groupIndex);
        m_host->SetProgressValue(m_groupIndex);
        m_commState = SEND_GROUP_WRITE;
        ProcessOrderState::SetActvComErr(false);
        return true;
    }
    return false;
}
