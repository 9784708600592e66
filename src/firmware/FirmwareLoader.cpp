// The firmware command machine: one request at a time on the loader's own
// master, advanced by the master's reply event, with retries, progress and
// the status the update follows. A command's end runs what was given to
// follow it; the pieces of work made of commands end when nothing of theirs
// is left to run.

#include "FirmwareLoader.h"
#include "AppError.h"
#include "Global.h"
#include "GlobalOptions.h"
#include "MessageHost.h"

namespace {

bool IsWaitState(int s)
{
    return s == FirmwareLoader::EE_WAIT_READ_PAGE || s == FirmwareLoader::EE_WAIT_WRITE_PAGE
        || s == FirmwareLoader::EE_WAIT_VERIFY_PAGE || s == FirmwareLoader::EE_WAIT_READ_REGISTER
        || s == FirmwareLoader::EE_WAIT_WRITE_REGISTER;
}

} // namespace

QString FirmwareLoader::LineSettings::PanelText() const
{
    bool number = false;
    commPort.toInt(&number);
    return (number ? QStringLiteral("Com") + commPort : commPort) + QLatin1Char(',') + settings;
}

FirmwareLoader::LineSettings FirmwareLoader::ProgramLine()
{
    return {Global::CommPort(),
            Global::BaudRate() + QLatin1Char(',') + Global::Parity() + QStringLiteral(",8,") + Global::StopBits(),
            Global::SlaveAddress()};
}

FirmwareLoader::FirmwareLoader(QObject *parent) : QObject(parent), m_image(ImageSize, char(0xFF))
{
    m_master.SetmbCommControl(&m_port);
    connect(&m_port, &SerialPortObject::OnComm, this, [this] {
        if (m_port.CommEvent() == SerialPortObject::comEvReceive)
            m_master.mmReceiveEvent();
    });
    connect(&m_master, &ModbusMaster::mbEvent, this, [this](qint32) { Advance(); });
    // After the master's own handler, which has given up the transaction.
    connect(&m_port, &SerialPortObject::PortLost, this, &FirmwareLoader::OnPortLost);
    connect(&m_restartClock, &WaitClock::Ticked, this,
            [this] { emit ProgressValueChanged(qMin(m_restartClock.SpentMs(), RestartWaitMs())); });
}

FirmwareLoader::~FirmwareLoader()
{
    // What was to follow is dropped while the loader is still whole.
    m_dying = true;
    m_restartClock.Stop();
    m_registerDone = {};
    m_restartDone = {};
    m_queue.clear();
    if (m_busy)
        emit BusyChanged(false);
    try {
        if (m_port.PortOpen())
            m_port.SetPortOpen(false);
    } catch (...) {
        // Closing on the way out may fail; nothing is left to tell.
    }
}

void FirmwareLoader::Say(const QString &text, int style, bool titled)
{
    emit MessageRaised(text, style, titled ? Global::ProgramTitle() : QString());
}

void FirmwareLoader::SetBusy(bool on)
{
    if (m_busy == on)
        return;
    m_busy = on;
    emit BusyChanged(on);
}

QString FirmwareLoader::ApplyCommSettings()
{
    const QString text = (m_held ? m_line : ProgramLine()).PanelText();
    emit CommSettingsApplied(text);
    return text;
}

// --- one piece of work at a time

bool FirmwareLoader::Busy() const
{
    return m_updating || m_state != EE_IDLE || m_exclusive > 0 || m_continuing > 0 || !m_queue.isEmpty();
}

bool FirmwareLoader::WritingPages() const
{
    return m_state == EE_SEND_WRITE_PAGE || m_state == EE_WAIT_WRITE_PAGE
        || (m_state == EE_START && m_command == EE_CMD_WRITE);
}

void FirmwareLoader::Hold()
{
    if (m_held)
        return;
    m_held = true;
    m_line = ProgramLine();
    m_stopWork = false;
    m_stopWhenStarted = false;
    m_cancelled = false;
}

void FirmwareLoader::ReleaseIfFree()
{
    if (!m_held || Busy() || m_dying)
        return;
    m_held = false;
    SetBusy(false);
    emit WorkEnded();
}

bool FirmwareLoader::RunExclusive(const std::function<void()> &work, bool update)
{
    if (Busy()) {
        // Told before any question of the refused work.
        Say(UpdateRunning() ? QStringLiteral("A firmware update is running. Try again when it has ended.")
                            : QStringLiteral("The firmware loader is busy. Try again when its command has ended."),
            MessageStyle::Exclamation);
        return false;
    }
    Hold();
    struct Scope
    {
        FirmwareLoader &loader;
        bool update;
        ~Scope()
        {
            --loader.m_exclusive;
            if (update)
                loader.m_exclusiveUpdate = false;
            loader.ReleaseIfFree();
        }
    } scope{*this, update};
    ++m_exclusive;
    m_exclusiveUpdate = update;
    work();
    return true;
}

// --- giving, advancing and ending commands

void FirmwareLoader::RunEEPromStateMachine(int command, qint16 reg, qint16 value)
{
    if (command == EE_CMD_NONE)
        Advance();
    else
        Register(command, reg, value, false, {});
}

void FirmwareLoader::Start(Pending pending)
{
    Hold();
    // Commands never overlap: one given while another runs follows it.
    if (m_state != EE_IDLE) {
        m_queue.append(std::move(pending));
        return;
    }
    if (m_stopWork) {
        Drop(std::move(pending));
        return;
    }
    m_command = pending.command;
    m_quiet = pending.quiet;
    m_register = pending.reg;
    m_value = pending.value;
    m_nextPages = pending.pages;
    m_registerDone = std::move(pending.done);
    // A restarting controller does not answer its reset.
    m_resetWriteActive = m_command == EE_CMD_WRITE_REGISTER && m_value == CMD_RESET;
    m_state = EE_START;
    Advance();
}

void FirmwareLoader::Register(int command, qint16 reg, qint16 value, bool quiet, RegisterDone done)
{
    Pending pending;
    pending.command = command;
    pending.reg = reg;
    pending.value = value;
    pending.quiet = quiet;
    pending.pages = m_nextPages;
    pending.done = std::move(done);
    Start(std::move(pending));
}

void FirmwareLoader::Advance()
{
    // A step that shows a message lets events in; the outer call carries on.
    if (m_advancing) {
        m_advanceAgain = true;
        return;
    }
    m_advancing = true;
    do {
        m_advanceAgain = false;
        try {
            while (m_state != EE_IDLE && Step()) {}
        } catch (const AppError &e) {
            // Nothing raised while a command runs may leave it half done.
            Say(e.Description(), MessageStyle::Exclamation);
            FailCommand();
        }
    } while (m_advanceAgain && m_state != EE_IDLE);
    m_advancing = false;
}

void FirmwareLoader::FailCommand()
{
    if (m_state == EE_IDLE)
        return;
    const bool verifying = m_state == EE_START_VERIFY || m_state == EE_SEND_VERIFY_PAGE
        || m_state == EE_WAIT_VERIFY_PAGE || (m_state == EE_START && m_command == EE_CMD_VERIFY);
    if (WritingPages())
        SetCommandStatus(FW_WRITE_FAILED);
    else if (verifying)
        SetCommandStatus(FW_VERIFY_FAILED);
    EndCommand();
}

void FirmwareLoader::EndCommand()
{
    m_state = EE_IDLE;
    m_cancel = false;
    m_currentPage = 0;
    m_command = EE_CMD_NONE;
    m_quiet = false;
    // Whatever tells the end comes with the normal pointer; a command that follows sets it again.
    SetBusy(false);
    if (!m_updating)
        emit ProgressClosed();
    try {
        if (m_port.PortOpen())
            m_port.SetPortOpen(false);
    } catch (...) {
        // A port that will not close is given up all the same.
    }
    Continue([this] {
        if (RegisterDone done = std::exchange(m_registerDone, {}))
            done(m_registerOutcome, m_registerValue);
        // Each starts, or, the work stopped, ends unsent; one that ends at once lets the next go.
        while (m_state == EE_IDLE && !m_queue.isEmpty())
            Start(m_queue.takeFirst());
    });
}

void FirmwareLoader::Continue(const std::function<void()> &then)
{
    {
        // Until it returns, the work the command belongs to goes on.
        struct Continuing
        {
            int &count;
            ~Continuing() { --count; }
        } continuing{++m_continuing};
        then();
    }
    ReleaseIfFree();
}

void FirmwareLoader::Drop(Pending pending)
{
    // Stopped by Cancel, or by the line: as though that had ended the command.
    if (pending.command == EE_CMD_WRITE)
        SetCommandStatus(m_cancelled ? FW_CANCELLED : FW_WRITE_FAILED);
    else if (pending.command == EE_CMD_VERIFY)
        SetCommandStatus(m_cancelled ? FW_CANCELLED : FW_VERIFY_FAILED);
    Continue([this, &pending] {
        if (pending.done)
            pending.done(m_cancelled ? RegisterCancelled : RegisterFailed, m_registerValue);
    });
}

void FirmwareLoader::SetCommandStatus(qint32 status)
{
    m_commandStatus = status;
    if (!m_updating)
        m_status = status;
}

void FirmwareLoader::Cancel()
{
    // Stopped now, the controller would stay in its boot loader over a good
    // new program: the update goes on to start it, awaiting it only briefly.
    if (ProgramVerified()) {
        if (!m_stopWhenStarted && m_restartDone)
            emit ProgressRangeChanged(0, qMin(m_bootLoaderWaitMs, StoppedStartWaitMs));
        m_stopWhenStarted = true;
        return;
    }
    m_stopWork = true;
    m_cancelled = true;
    if (m_state == EE_IDLE)
        return;
    m_cancel = true;
    // The step under way ends the command itself; otherwise a reply awaited is given up now.
    if (m_advancing)
        QMetaObject::invokeMethod(this, &FirmwareLoader::EndIfCancelled, Qt::QueuedConnection);
    else
        EndIfCancelled();
}

void FirmwareLoader::EndIfCancelled()
{
    if (!m_cancel || !IsWaitState(m_state))
        return;
    if (m_state == EE_WAIT_WRITE_PAGE || m_state == EE_WAIT_VERIFY_PAGE)
        SetCommandStatus(FW_CANCELLED);
    if (m_state == EE_WAIT_READ_REGISTER || m_state == EE_WAIT_WRITE_REGISTER)
        m_registerOutcome = RegisterCancelled;
    EndCommand();
}

void FirmwareLoader::OnPortLost(const QString &cause)
{
    m_stopWork = true;
    if (m_state == EE_IDLE)
        return;
    if (m_advancing) {
        QMetaObject::invokeMethod(
            this, [this, cause] { OnPortLost(cause); }, Qt::QueuedConnection);
        return;
    }
    Say(QStringLiteral("The line to the controller was lost; the command has ended.\r\n%1").arg(cause),
        MessageStyle::Exclamation);
    FailCommand();
}

void FirmwareLoader::StartCommand()
{
    // A write or verify that ends in any way sets its outcome; none is left from an earlier one.
    if (m_command == EE_CMD_WRITE || m_command == EE_CMD_VERIFY)
        m_commandStatus = FW_RUNNING;
    // No answer is left from an earlier command, whatever ends this one.
    m_registerOutcome = RegisterFailed;
    SetBusy(true);
    RefreshCounts();
    // The line of the work this command belongs to, whatever the settings say now.
    emit CommSettingsApplied(m_line.PanelText());
    if (m_line.slave < 1 || m_line.slave > 255)
        throw AppError(5, QStringLiteral("The firmware slave address %1 is not between 1 and 255.").arg(m_line.slave),
                       QStringLiteral("FirmwareLoader"));
    m_pages = m_nextPages;
    // A port or settings the port refuses raise here; the command ends with
    // the reason. Without its line (an adapter pulled between two commands)
    // the work cannot go on: it stops as for a line lost during a command.
    try {
        m_port.SetCommPort(m_line.commPort);
        m_port.SetSettings(m_line.settings);
        m_port.SetPortOpen(true);
    } catch (const AppError &) {
        m_stopWork = true;
        throw;
    }
    m_currentPage = m_pages.from;
    switch (m_command) {
    case EE_CMD_READ:
        emit ProgressShown(QStringLiteral("Reading EEPROM into buffer"), true);
        break;
    case EE_CMD_WRITE:
        emit ProgressShown(QStringLiteral("Writing buffer to EEPROM"), true);
        break;
    case EE_CMD_VERIFY:
        emit ProgressShown(QString(), true);
        break;
    default:
        // An update's progress window shows what its register commands are for.
        if (!m_updating)
            emit ProgressShown(QString(), false);
        break;
    }
    const int from = m_pages.from;
    const int to = m_pages.to;
    const bool page = m_command == EE_CMD_READ || m_command == EE_CMD_WRITE || m_command == EE_CMD_VERIFY;
    if (page || !m_updating) {
        emit ProgressRangeChanged(from, from == to ? to + 1 : to);
        emit ProgressValueChanged(from);
    }
    switch (m_command) {
    case EE_CMD_READ:
        m_state = EE_SEND_READ_PAGE;
        break;
    case EE_CMD_WRITE:
        m_state = EE_SEND_WRITE_PAGE;
        break;
    case EE_CMD_VERIFY:
        m_state = EE_START_VERIFY;
        break;
    case EE_CMD_READ_REGISTER:
        m_state = EE_SEND_READ_REGISTER;
        break;
    case EE_CMD_WRITE_REGISTER:
        m_state = EE_SEND_WRITE_REGISTER;
        break;
    default:
        EndCommand();
        break;
    }
}

// --- the state table

bool FirmwareLoader::Step()
{
    const qint32 reply = m_master.mbState();
    // A reply on its way moves the machine on through its own event.
    if (IsWaitState(m_state) && (reply == ModbusMaster::MB_WAITING || reply == ModbusMaster::MB_RECEIVING))
        return false;
    const bool failed = reply == ModbusMaster::MB_CRC_ERROR || reply == ModbusMaster::MB_NO_RESPONSE
        || reply == ModbusMaster::MB_EXCEPTION;

    switch (m_state) {
    case EE_IDLE:
        return false;

    case EE_START:
        StartCommand();
        return true;

    case EE_SEND_READ_PAGE:
        if (m_cancel || m_currentPage > m_pages.to) {
            EndCommand();
            return false;
        }
        return SendOrEnd(SendPageRead(), EE_WAIT_READ_PAGE, QStringLiteral("Read Transmission Error"), -1, true);

    case EE_WAIT_READ_PAGE:
        if (failed) {
            RetryOrFail(EE_SEND_READ_PAGE, -1);
            return true;
        }
        m_crcErrors = m_noResponses = 0;
        if (!StorePageReply(m_image)) {
            EndCommand();
            return false;
        }
        ++m_currentPage;
        m_state = EE_SEND_READ_PAGE;
        return true;

    case EE_SEND_WRITE_PAGE:
        if (m_cancel) {
            SetCommandStatus(FW_CANCELLED);
            EndCommand();
            return false;
        }
        if (m_currentPage > m_pages.to) {
            m_state = EE_START_VERIFY;
            return true;
        }
        return SendOrEnd(SendPageWrite(), EE_WAIT_WRITE_PAGE, QStringLiteral("Write Transmission Error"),
                         FW_WRITE_FAILED, true);

    case EE_WAIT_WRITE_PAGE:
        if (failed) {
            RetryOrFail(EE_SEND_WRITE_PAGE, FW_WRITE_FAILED);
            return true;
        }
        // The content of the answer is the device's: any good frame is success.
        m_crcErrors = m_noResponses = 0;
        ++m_currentPage;
        m_state = EE_SEND_WRITE_PAGE;
        return true;

    case EE_START_VERIFY:
        m_verify = QByteArray(m_image.size(), char(0xFF));
        emit ProgressShown(QStringLiteral("Verifying EEPROM equals buffer"), true);
        m_currentPage = m_pages.from;
        m_state = EE_SEND_VERIFY_PAGE;
        return true;

    case EE_SEND_VERIFY_PAGE:
        if (m_cancel) {
            SetCommandStatus(FW_CANCELLED);
            EndCommand();
            return false;
        }
        if (m_currentPage > m_pages.to) {
            // An update's new program is in place from here on, while "Verified" is shown too.
            if (m_updating && m_writingProgram)
                m_programVerified = true;
            if (m_showVerified)
                Say(QStringLiteral("Verified"), MessageStyle::Information);
            SetCommandStatus(FW_OK);
            EndCommand();
            return false;
        }
        return SendOrEnd(SendPageRead(), EE_WAIT_VERIFY_PAGE, QStringLiteral("Verify Transmission Error"),
                         FW_VERIFY_FAILED, true);

    case EE_WAIT_VERIFY_PAGE:
        if (failed) {
            RetryOrFail(EE_SEND_VERIFY_PAGE, FW_VERIFY_FAILED);
            return true;
        }
        m_crcErrors = m_noResponses = 0;
        if (!StorePageReply(m_verify) || !ComparePage()) {
            SetCommandStatus(FW_VERIFY_FAILED);
            EndCommand();
            return false;
        }
        ++m_currentPage;
        m_state = EE_SEND_VERIFY_PAGE;
        return true;

    case EE_SEND_READ_REGISTER:
        if (m_cancel) {
            m_registerOutcome = RegisterCancelled;
            EndCommand();
            return false;
        }
        return SendOrEnd(SendRegisterRead(m_register), EE_WAIT_READ_REGISTER,
                         QStringLiteral("Read Transmission Error in reading tag"), -1, false);

    case EE_WAIT_READ_REGISTER:
        if (failed) {
            RetryOrFail(EE_SEND_READ_REGISTER, -1);
            return true;
        }
        m_crcErrors = m_noResponses = 0;
        m_registerValue = qint16(m_master.mbRegisters().value(0, quint16(m_registerValue)));
        m_registerOutcome = RegisterAnswered;
        EndCommand();
        return false;

    case EE_SEND_WRITE_REGISTER:
        if (m_cancel) {
            m_registerOutcome = RegisterCancelled;
            EndCommand();
            return false;
        }
        return SendOrEnd(SendRegisterWrite(m_register, m_value), EE_WAIT_WRITE_REGISTER,
                         QStringLiteral("Read Transmission Error in writing tag"), -1, false);

    case EE_WAIT_WRITE_REGISTER:
        switch (reply) {
        case ModbusMaster::MB_CRC_ERROR:
            // Reported also for a reset write: a garbled answer is no restart.
            m_resetWriteActive = false;
            if (CountAndRetry(true)) {
                m_state = EE_SEND_WRITE_REGISTER;
                return true;
            }
            m_registerOutcome = RegisterSilent;
            EndCommand();
            return false;
        case ModbusMaster::MB_NO_RESPONSE:
            if (++m_noResponses < EEPROM_RETRY_LIMIT) {
                RefreshCounts();
                m_state = EE_SEND_WRITE_REGISTER;
                return true;
            }
            if (!m_resetWriteActive && !m_quiet)
                ShowCommError(m_master.mbStateDesc(), m_master.mbExceptionDesc());
            m_crcErrors = m_noResponses = 0;
            RefreshCounts();
            m_resetWriteActive = false;
            m_registerOutcome = RegisterSilent;
            EndCommand();
            return false;
        case ModbusMaster::MB_EXCEPTION:
            if (!m_resetWriteActive)
                ShowCommError(m_master.mbStateDesc(), m_master.mbExceptionDesc());
            m_crcErrors = m_noResponses = 0;
            m_resetWriteActive = false;
            EndCommand();
            return false;
        default:
            break;
        }
        m_crcErrors = m_noResponses = 0;
        // A write answers with the register and the count it took.
        m_registerValue = qint16(m_master.mbEcho().value);
        m_registerOutcome = RegisterAnswered;
        m_resetWriteActive = false;
        EndCommand();
        return false;
    }
    return false;
}

// A request on its way is awaited (a page request moves the progress bar
// first); one that could not be sent is reported and ends the command, with
// failStatus unless it is negative.
bool FirmwareLoader::SendOrEnd(bool sent, EEPromState wait, const QString &error, int failStatus, bool page)
{
    if (sent) {
        if (page)
            emit ProgressValueChanged(m_currentPage);
        m_state = wait;
        return false;
    }
    Say(error, MessageStyle::Exclamation);
    if (failStatus >= 0)
        SetCommandStatus(failStatus);
    EndCommand();
    return false;
}

void FirmwareLoader::RetryOrFail(EEPromState retry, int failStatus)
{
    const qint32 s = m_master.mbState();
    if (s != ModbusMaster::MB_EXCEPTION && CountAndRetry(s == ModbusMaster::MB_CRC_ERROR)) {
        m_state = retry;
        return;
    }
    // An exception fails at once (a poll's is its answer: a boot loader
    // refusing the register); a count at its limit has already been reported.
    if (s == ModbusMaster::MB_EXCEPTION && !m_quiet)
        FailRequest();
    else if (s == ModbusMaster::MB_EXCEPTION)
        m_crcErrors = m_noResponses = 0;
    else
        m_registerOutcome = RegisterSilent;
    if (failStatus >= 0)
        SetCommandStatus(failStatus);
    EndCommand();
}

bool FirmwareLoader::CountAndRetry(bool crc)
{
    qint16 &count = crc ? m_crcErrors : m_noResponses;
    ++count;
    RefreshCounts();
    if (count < EEPROM_RETRY_LIMIT)
        return true;
    if (m_quiet)
        m_crcErrors = m_noResponses = 0;
    else
        FailRequest();
    return false;
}

void FirmwareLoader::FailRequest()
{
    ShowCommError(m_master.mbStateDesc(), m_master.mbExceptionDesc());
    m_crcErrors = m_noResponses = 0;
}

void FirmwareLoader::ShowCommError(const QString &stateDesc, const QString &exceptionDesc)
{
    Say(QStringLiteral("Communication Error: ") + stateDesc + QStringLiteral("\r\nException Code: ") + exceptionDesc,
        MessageStyle::Exclamation);
}

// --- requests and replies

quint8 FirmwareLoader::Slave() const { return quint8(m_line.slave); }

qint32 FirmwareLoader::PageStart() const
{
    const qint32 start = m_currentPage * m_pages.pageSize;
    if (start < 0 || start + m_pages.pageSize > m_image.size())
        throw AppError(9, QStringLiteral("Page %1 lies past the end of the image.").arg(m_currentPage),
                       QStringLiteral("FirmwareLoader"));
    return start;
}

bool FirmwareLoader::SendPageRead()
{
    return m_master.mmExtendedRead(Slave(), m_pages.icCode, PageStart(), quint8(m_pages.pageSize), 0);
}

bool FirmwareLoader::SendPageWrite()
{
    const qint32 start = PageStart();
    const bool sent =
        m_master.mmExtendedWrite(Slave(), m_pages.icCode, start, m_image, start, quint8(m_pages.pageSize), 0);
    m_pageWritesSent += sent ? 1 : 0;
    return sent;
}

bool FirmwareLoader::SendRegisterRead(qint16 reg) { return m_master.mmRead(Slave(), reg, 1, 0); }

bool FirmwareLoader::SendRegisterWrite(qint16 reg, qint16 value)
{
    return m_master.mmWrite(Slave(), reg, {quint16(value)}, 0);
}

bool FirmwareLoader::StorePageReply(QByteArray &target)
{
    // The count comes from the reply, which the master has matched to the request.
    const QByteArray data = m_master.mbData();
    const int at = m_currentPage * m_pages.pageSize;
    if (at + data.size() > target.size()) {
        Say(QStringLiteral("The controller's answer for page %1 does not fit the image.").arg(m_currentPage),
            MessageStyle::Exclamation);
        return false;
    }
    target.replace(at, data.size(), data);
    return true;
}

bool FirmwareLoader::ComparePage()
{
    for (int i = 0; i < m_pages.pageSize; ++i) {
        const int k = m_currentPage * m_pages.pageSize + i;
        if (m_verify.at(k) != m_image.at(k)) {
            Say(QStringLiteral("Verify Error at %1\r\nEEPROM: %2\r\nBuffer: %3")
                    .arg(QString::asprintf("%05X", k), QString::asprintf("%02X", quint8(m_verify.at(k))),
                         QString::asprintf("%02X", quint8(m_image.at(k)))),
                MessageStyle::Exclamation);
            return false;
        }
    }
    return true;
}

// --- register commands

void FirmwareLoader::ReadTag(qint16 rt, Answer done)
{
    Register(EE_CMD_READ_REGISTER, rt, 0, false, [done = std::move(done)](RegisterOutcome o, qint16 v) {
        if (done)
            done(o == RegisterAnswered ? std::optional<qint16>(v) : std::nullopt);
    });
}

void FirmwareLoader::WriteTag(qint16 r1, qint16 rt, Answer done)
{
    Register(EE_CMD_WRITE_REGISTER, r1, rt, false, [done = std::move(done)](RegisterOutcome o, qint16 v) {
        if (done)
            done(o == RegisterAnswered ? std::optional<qint16>(v) : std::nullopt);
    });
}

void FirmwareLoader::ReadAddressMode(Then<std::optional<quint8>> done)
{
    Register(EE_CMD_READ_REGISTER, ADDR_TEST_PARAM, 0, false,
             [this, done = std::move(done)](RegisterOutcome outcome, qint16 v) {
                 std::optional<quint8> mode;
                 if (outcome == RegisterAnswered)
                     mode = quint16(v) == AddrModeTestPattern ? 0 : 1;
                 // Cancel and a lost line have said why already.
                 else if (outcome != RegisterCancelled && !m_stopWork)
                     Say(QStringLiteral("The addressing mode of the controller at address %1 could not be read; "
                                        "nothing was sent to its command register.")
                             .arg(m_line.slave),
                         MessageStyle::Exclamation);
                 if (done)
                     done(mode);
             });
}

qint16 FirmwareLoader::CommandEntryRegister(quint8 mode)
{
    return ModbusMaster::RegisterInMode(COMMAND_ENTRY_PARAM, mode);
}

void FirmwareLoader::WriteCommand(qint16 code, Then<bool> done)
{
    ReadAddressMode([this, code, done = std::move(done)](std::optional<quint8> mode) {
        if (!mode || m_stopWork) {
            if (done)
                done(false);
            return;
        }
        WriteTag(CommandEntryRegister(*mode), code, [done](std::optional<qint16>) {
            if (done)
                done(true);
        });
    });
}

void FirmwareLoader::SendFullReset(Then<bool> done)
{
    // The controller restarts on the reset and does not answer; a missing answer is success.
    WriteCommand(qint16(CMD_ENTRY_CODE), [this, done = std::move(done)](bool entered) {
        if (!entered || m_stopWork) {
            if (done)
                done(false);
            return;
        }
        WriteCommand(qint16(CMD_RESET), done);
    });
}

void FirmwareLoader::WaitForBootLoader(Answer done)
{
    WaitForRestart(COMMAND_STATUS_PARAM, QStringLiteral("Waiting for the controller's boot loader"), std::move(done));
}

void FirmwareLoader::WaitForRestart(qint16 reg, const QString &awaited, Answer done)
{
    m_restartReg = reg;
    m_restartDone = std::move(done);
    emit ProgressShown(awaited, true);
    emit ProgressRangeChanged(0, RestartWaitMs());
    emit ProgressValueChanged(0);
    // The bound is spent only while the polls can go out.
    m_restartClock.Start(m_bootLoaderWaitMs, RestartTickMs);
    PollRestart();
}

void FirmwareLoader::PollRestart()
{
    // The controller is silent while it restarts: those misses are no error.
    Register(EE_CMD_READ_REGISTER, m_restartReg, 0, true, [this](RegisterOutcome outcome, qint16 value) {
        if (outcome == RegisterAnswered) {
            EndRestartWait(value);
        } else if (outcome != RegisterSilent || m_stopWork) {
            EndRestartWait(std::nullopt);
        } else if (m_restartClock.SpentMs() >= RestartWaitMs()) {
            Say(QStringLiteral("The controller did not answer within %1 s of its restart.")
                    .arg(RestartWaitMs() / 1000.0),
                MessageStyle::Exclamation);
            EndRestartWait(std::nullopt);
        } else {
            PollRestart();
        }
    });
}

int FirmwareLoader::RestartWaitMs() const
{
    return m_stopWhenStarted ? qMin(m_bootLoaderWaitMs, StoppedStartWaitMs) : m_bootLoaderWaitMs;
}

void FirmwareLoader::EndRestartWait(std::optional<qint16> answer)
{
    m_restartClock.Stop();
    emit ProgressValueChanged(qMin(m_restartClock.SpentMs(), RestartWaitMs()));
    if (Answer done = std::exchange(m_restartDone, {}))
        done(answer);
}
