// The firmware window's command machine: one request at a time on the
// window's own master, advanced by the master's reply event, with retries,
// progress and the status the update macros wait on.

#include "AppError.h"
#include "RegisterMap.h"
#include "FormFirmware.h"
#include "FormProgress.h"
#include "Global.h"
#include "GlobalOptions.h"
#include "MessageHost.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QProgressBar>
#include <QTimer>

namespace {

// True for the five states in which a request has gone out and the machine waits on the master.
// RunEEPromStateMachine uses it to wait for events instead of stepping while the master is still
// waiting or receiving.
bool IsWaitState(int s)
{
    return s == FormFirmware::EE_WAIT_READ_PAGE || s == FormFirmware::EE_WAIT_WRITE_PAGE
        || s == FormFirmware::EE_WAIT_VERIFY_PAGE || s == FormFirmware::EE_WAIT_READ_REGISTER
        || s == FormFirmware::EE_WAIT_WRITE_REGISTER;
}

// Caption of every message box the machine shows.
QString Title() { return Global::ProgramTitle(); }

} // namespace

// The page range is read from the text boxes on every call, so editing them while a command runs
// moves its bounds. toInt gives 0 for empty or non-numeric text, so an empty box means page 0.
int FormFirmware::FromPage() const { return m_textFromPage->text().toInt(); }
int FormFirmware::ToPage() const { return m_textToPage->text().toInt(); }

// Runs Step repeatedly, pumping events before each one. The call returns when Step returns false:
// after a request has been sent, when a wait state finds the master still busy, or when idle with
// no command to start.
void FormFirmware::RunEEPromStateMachine(int command, qint16 reg, qint16 value)
{
    // Any value equal to CMD_RESET marks a reset write. While the mark is set, a missing or
    // exception reply in the write-register wait is not reported as a communication error; that
    // state clears the mark whatever the outcome.
    if (value == CMD_RESET)
        m_resetWriteActive = true;
    int cmd = command;
    // The register command's own values, kept until it starts.
    const qint16 r = reg;
    const qint16 v = value;
    // m_depth counts the calls inside this loop at the same moment, since processEvents can start
    // another one before this call returns.
    ++m_depth;
    for (;;) {
        // Replies, timer ticks and clicks that are already queued are handled before the state is
        // read.
        QCoreApplication::processEvents();
        if (IsWaitState(m_state) && (m_master.mbState() == ModbusMaster::MB_WAITING
                                     || m_master.mbState() == ModbusMaster::MB_RECEIVING)) {
            // A reply is on its way: its own event call moves the machine on.
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
            continue;
        }
        // The register and value are taken only when a new command starts from idle, so a call
        // made while another command runs cannot overwrite the running command's register.
        if (m_state == EE_IDLE && cmd != EE_CMD_NONE) {
            m_register = r;
            m_value = v;
        }
        bool goOn = false;
        try {
            // Step can clear cmd (EE_START does), so a command is started only once.
            goOn = Step(cmd);
        } catch (const AppError &e) {
            // Nothing raised while a command runs may leave it half done.
            Global::ShowMessage(e.Description(), MessageStyle::Exclamation, Title());
            // The failure is recorded for the command that was running, judged from the state it
            // reached. The range tests count on the write and verify states lying between the
            // named bounds. For example, a page offset that throws in EE_SEND_WRITE_PAGE gives
            // FW_WRITE_FAILED. A slave-address throw in EE_START is judged by m_pendingCommand
            // instead. Read and register commands leave m_status unchanged.
            if (m_state >= EE_SEND_WRITE_PAGE && m_state <= EE_WAIT_WRITE_PAGE)
                m_status = FW_WRITE_FAILED;
            else if (m_state >= EE_START_VERIFY && m_state <= EE_WAIT_VERIFY_PAGE)
                m_status = FW_VERIFY_FAILED;
            else if (m_state == EE_START && (m_pendingCommand == EE_CMD_WRITE))
                m_status = FW_WRITE_FAILED;
            else if (m_state == EE_START && m_pendingCommand == EE_CMD_VERIFY)
                m_status = FW_VERIFY_FAILED;
            // Going back to idle with no command, and going on, makes the next pass run the idle
            // cleanup and then end the call.
            m_state = EE_IDLE;
            cmd = EE_CMD_NONE;
            goOn = true;
        }
        if (!goOn)
            break;
    }
    --m_depth;
}

// One action of the state table; false when the call ends.
bool FormFirmware::Step(int &cmd)
{
    // Each case either sets m_state and returns true to step again at once, or returns false to
    // end the call.
    switch (m_state) {
    case EE_IDLE:
        // Every ending path passes through this state. It clears cancel, restores the busy cursor
        // once, resets the page, closes the progress window and closes the port.
        m_cancel = false;
        if (m_busyCursor) {
            m_busyCursor = false;
            QGuiApplication::restoreOverrideCursor();
        }
        m_currentPage = 0;
        CloseProgress();
        if (m_port.PortOpen())
            m_port.SetPortOpen(false);
        if (cmd == EE_CMD_NONE)
            return false;
        // The command is kept so that the catch handler can tell which command failed if EE_START
        // throws.
        m_pendingCommand = cmd;
        m_state = EE_START;
        return true;

    case EE_START: {
        const int command = m_pendingCommand;
        if (!m_busyCursor) {
            m_busyCursor = true;
            QGuiApplication::setOverrideCursor(Qt::BusyCursor);
        }
        RefreshCounts();
        const qint32 slave = Global::SlaveAddress();
        // An address outside 1..255 throws before the port is opened.
        if (slave < 1 || slave > 255)
            throw AppError(5, QStringLiteral("The firmware slave address %1 is not between 1 and 255.").arg(slave),
                           QStringLiteral("FormFirmware"));
        ApplyCommSettings();
        m_port.SetPortOpen(true);
        // Page requests begin at the first page of the entered range.
        m_currentPage = FromPage();
        if (command == EE_CMD_READ)
            ShowProgress(QStringLiteral("Reading EEPROM into buffer"), true);
        else if (command == EE_CMD_WRITE)
            ShowProgress(QStringLiteral("Writing buffer to EEPROM"), true);
        else if (command == EE_CMD_VERIFY)
            ShowProgress(windowTitle(), true);
        else
            ShowProgress(QString(), false);
        const int from = FromPage();
        const int to = ToPage();
        // A one-page range would give the bar equal bounds, so its maximum is raised by one. From
        // 4 to 4 gives 4..5; from 0 to 15 stays 0..15.
        m_progress->ProgressBar()->setRange(from, from == to ? to + 1 : to);
        m_progress->ProgressBar()->setValue(from);
        cmd = EE_CMD_NONE;
        m_pendingCommand = EE_CMD_NONE;
        // Cleared here so that ReadTag and WriteTag only see a success from this command.
        m_registerOk = false;
        switch (command) {
        case EE_CMD_READ: m_state = EE_SEND_READ_PAGE; break;
        case EE_CMD_WRITE: m_state = EE_SEND_WRITE_PAGE; break;
        case EE_CMD_VERIFY: m_state = EE_START_VERIFY; break;
        case EE_CMD_READ_REGISTER: m_state = EE_SEND_READ_REGISTER; break;
        case EE_CMD_WRITE_REGISTER: m_state = EE_SEND_WRITE_REGISTER; break;
        // An unknown command goes straight back to idle, which cleans up and ends the call.
        default: m_state = EE_IDLE; break;
        }
        return true;
    }

    case EE_SEND_READ_PAGE:
        // A read ends on cancel or past ToPage without setting m_status.
        if (m_cancel || m_currentPage > ToPage()) {
            m_state = EE_IDLE;
            return true;
        }
        return AwaitOrEnd(SendPageRead(), EE_WAIT_READ_PAGE, QStringLiteral("Read Transmission Error"), -1, true);

    case EE_WAIT_READ_PAGE:
        switch (m_master.mbState()) {
        case ModbusMaster::MB_FRAME_RECEIVED:
            // A good frame zeroes both counters, so the retry limit counts consecutive failures
            // only.
            m_crcErrors = m_noResponses = 0;
            if (!StorePageReply(m_image)) {
                m_state = EE_IDLE;
                return true;
            }
            ++m_currentPage;
            // WaitForReply polls this flag.
            m_replyReceived = true;
            m_state = EE_SEND_READ_PAGE;
            return true;
        case ModbusMaster::MB_CRC_ERROR:
        case ModbusMaster::MB_NO_RESPONSE:
        case ModbusMaster::MB_EXCEPTION:
            // The same page is sent again. A status of -1 leaves m_status as it was.
            RetryOrFail(EE_SEND_READ_PAGE, -1);
            return true;
        default:
            return false;
        }

    case EE_SEND_WRITE_PAGE:
        if (m_cancel) {
            m_status = FW_CANCELLED;
            m_state = EE_IDLE;
            return true;
        }
        // A write that passes its last page turns into a verify of the same range, so a write's
        // final status comes from the verify.
        if (m_currentPage > ToPage()) {
            m_state = EE_START_VERIFY;
            return true;
        }
        return AwaitOrEnd(SendPageWrite(), EE_WAIT_WRITE_PAGE, QStringLiteral("Write Transmission Error"),
                          FW_WRITE_FAILED, true);

    case EE_WAIT_WRITE_PAGE:
        switch (m_master.mbState()) {
        case ModbusMaster::MB_FRAME_RECEIVED:
            m_crcErrors = m_noResponses = 0;
            ++m_currentPage;
            m_state = EE_SEND_WRITE_PAGE;
            return true;
        case ModbusMaster::MB_CRC_ERROR:
        case ModbusMaster::MB_NO_RESPONSE:
        case ModbusMaster::MB_EXCEPTION:
            RetryOrFail(EE_SEND_WRITE_PAGE, FW_WRITE_FAILED);
            return true;
        default:
            return false;
        }

    case EE_START_VERIFY:
        // The verify buffer has the image's size and is filled with 0xFF. Each reply is stored
        // into it and compared page by page.
        m_verify = QByteArray(m_image.size(), char(0xFF));
        if (m_progress)
            m_progress->setWindowTitle(QStringLiteral("Verifying EEPROM equals buffer"));
        m_currentPage = FromPage();
        m_state = EE_SEND_VERIFY_PAGE;
        return true;

    case EE_SEND_VERIFY_PAGE:
        if (m_cancel) {
            m_status = FW_CANCELLED;
            m_state = EE_IDLE;
            return true;
        }
        // This is the only place that sets FW_OK, once every page in the range has matched.
        if (m_currentPage > ToPage()) {
            if (m_showVerified)
                Global::ShowMessage(QStringLiteral("Verified"), MessageStyle::Information, Title());
            m_status = FW_OK;
            m_state = EE_IDLE;
            return true;
        }
        return AwaitOrEnd(SendPageRead(), EE_WAIT_VERIFY_PAGE, QStringLiteral("Verify Transmission Error"),
                          FW_VERIFY_FAILED, true);

    case EE_WAIT_VERIFY_PAGE:
        switch (m_master.mbState()) {
        case ModbusMaster::MB_FRAME_RECEIVED:
            m_crcErrors = m_noResponses = 0;
            // Storing and comparing must both succeed. The first mismatch ends the command, after
            // ComparePage's message.
            if (StorePageReply(m_verify) && ComparePage()) {
                ++m_currentPage;
                m_state = EE_SEND_VERIFY_PAGE;
            } else {
                m_status = FW_VERIFY_FAILED;
                m_state = EE_IDLE;
            }
            return true;
        case ModbusMaster::MB_CRC_ERROR:
        case ModbusMaster::MB_NO_RESPONSE:
        case ModbusMaster::MB_EXCEPTION:
            RetryOrFail(EE_SEND_VERIFY_PAGE, FW_VERIFY_FAILED);
            return true;
        default:
            return false;
        }

    case EE_SEND_READ_REGISTER:
        if (m_cancel) {
            m_state = EE_IDLE;
            return true;
        }
        return AwaitOrEnd(SendRegisterRead(m_register), EE_WAIT_READ_REGISTER,
                          QStringLiteral("Read Transmission Error in reading tag"), -1, false);

    case EE_WAIT_READ_REGISTER:
        switch (m_master.mbState()) {
        case ModbusMaster::MB_FRAME_RECEIVED: {
            m_crcErrors = m_noResponses = 0;
            // The value is taken big-endian from bytes 3 and 4 of the reply. For example, 0x12 and
            // 0x34 give 0x1234. A shorter frame leaves the previous m_registerValue in place.
            const QByteArray f = m_master.mbRxFrame();
            if (f.size() >= 5)
                m_registerValue = qint16((quint8(f.at(3)) << 8) | quint8(f.at(4)));
            m_replyReceived = true;
            m_registerOk = true;
            m_state = EE_IDLE;
            return true;
        }
        case ModbusMaster::MB_CRC_ERROR:
        case ModbusMaster::MB_NO_RESPONSE:
        case ModbusMaster::MB_EXCEPTION:
            RetryOrFail(EE_SEND_READ_REGISTER, -1);
            return true;
        default:
            return false;
        }

    case EE_SEND_WRITE_REGISTER:
        if (m_cancel) {
            m_state = EE_IDLE;
            return true;
        }
        return AwaitOrEnd(SendRegisterWrite(m_register, m_value), EE_WAIT_WRITE_REGISTER,
                          QStringLiteral("Read Transmission Error in writing tag"), -1, false);

    case EE_WAIT_WRITE_REGISTER:
        switch (m_master.mbState()) {
        case ModbusMaster::MB_FRAME_RECEIVED: {
            m_crcErrors = m_noResponses = 0;
            // Here the value is taken big-endian from bytes 4 and 5 of the reply.
            const QByteArray f = m_master.mbRxFrame();
            if (f.size() >= 6)
                m_registerValue = qint16((quint8(f.at(4)) << 8) | quint8(f.at(5)));
            m_replyReceived = true;
            m_registerOk = true;
            m_resetWriteActive = false;
            m_state = EE_IDLE;
            return true;
        }
        case ModbusMaster::MB_CRC_ERROR:
            // At the limit, CountAndRetry has already reported the error and zeroed the counters.
            m_state = CountAndRetry(true) ? EE_SEND_WRITE_REGISTER : EE_IDLE;
            m_resetWriteActive = false;
            return true;
        case ModbusMaster::MB_NO_RESPONSE:
            // The check is made after the increment, so a limit of 3 allows three sends: counts 1
            // and 2 retry, and count 3 gives up.
            if (++m_noResponses < EEPROM_RETRY_LIMIT) {
                RefreshCounts();
                m_state = EE_SEND_WRITE_REGISTER;
                return true;
            }
            // A restarting controller does not answer its reset.
            if (!m_resetWriteActive)
                ShowCommError(m_master.mbStateDesc(), m_master.mbExceptionDesc());
            m_crcErrors = m_noResponses = 0;
            RefreshCounts();
            m_resetWriteActive = false;
            m_state = EE_IDLE;
            return true;
        case ModbusMaster::MB_EXCEPTION:
            // An exception reply is never retried.
            if (!m_resetWriteActive)
                ShowCommError(m_master.mbStateDesc(), m_master.mbExceptionDesc());
            m_crcErrors = m_noResponses = 0;
            m_resetWriteActive = false;
            m_state = EE_IDLE;
            return true;
        default:
            return false;
        }
    }
    // A state outside the table ends the call.
    return false;
}

// Picks the counter for the kind of failure and shows it. Returns true while the counter is below
// EEPROM_RETRY_LIMIT. At the limit it reports the error and zeroes both counters, so the next
// command starts fresh.
bool FormFirmware::CountAndRetry(bool crc)
{
    qint16 &count = crc ? m_crcErrors : m_noResponses;
    ++count;
    RefreshCounts();
    if (count < EEPROM_RETRY_LIMIT)
        return true;
    FailRequest();
    return false;
}

// A request sent waits for its reply (a page request moves the progress bar first); one that
// could not be sent is reported and ends the command, with failStatus unless it is negative.
bool FormFirmware::AwaitOrEnd(bool sent, EEPromState wait, const QString &error, int failStatus, bool page)
{
    // After a send it returns false, so the loop exits and the reply moves the machine on. A send
    // that fails returns true, so the next pass runs the idle cleanup.
    if (sent) {
        if (page)
            m_progress->ProgressBar()->setValue(m_currentPage);
        m_state = wait;
        return false;
    }
    Global::ShowMessage(error, MessageStyle::Exclamation, Title());
    if (failStatus >= 0)
        m_status = failStatus;
    m_state = EE_IDLE;
    return true;
}

void FormFirmware::RetryOrFail(EEPromState retry, int failStatus)
{
    const qint32 s = m_master.mbState();
    // An exception skips the counting. CRC errors and missing replies keep separate counters under
    // the same limit.
    if (s != ModbusMaster::MB_EXCEPTION && CountAndRetry(s == ModbusMaster::MB_CRC_ERROR)) {
        m_state = retry;
        return;
    }
    // An exception fails at once; a count at its limit has already been reported.
    if (s == ModbusMaster::MB_EXCEPTION)
        FailRequest();
    if (failStatus >= 0)
        m_status = failStatus;
    m_state = EE_IDLE;
}

void FormFirmware::FailRequest()
{
    ShowCommError(m_master.mbStateDesc(), m_master.mbExceptionDesc());
    m_crcErrors = m_noResponses = 0;
}

void FormFirmware::ShowCommError(const QString &stateDesc, const QString &exceptionDesc)
{
    // The message reads "Communication Error: " plus the state, then a line with "Exception Code:
    // " plus the exception.
    Global::ShowMessage(QStringLiteral("Communication Error: ") + stateDesc + QStringLiteral("\r\nException Code: ")
                            + exceptionDesc,
                        MessageStyle::Exclamation, Title());
}

bool FormFirmware::SendPageRead()
{
    // The byte offset is page times page size. For example, page 3 with 64-byte pages starts at
    // 192 and needs an image of at least 256 bytes. The throw is caught in RunEEPromStateMachine.
    const qint32 start = m_currentPage * m_pageSize;
    if (start < 0 || start + m_pageSize > m_image.size())
        throw AppError(9, QStringLiteral("Page %1 lies past the end of the image.").arg(m_currentPage),
                       QStringLiteral("FormFirmware"));
    // Returns whether the master took the request for sending.
    return m_master.mmExtendedRead(quint8(Global::SlaveAddress()), m_icCode, start, quint8(m_pageSize), 0);
}

bool FormFirmware::SendPageWrite()
{
    const qint32 start = m_currentPage * m_pageSize;
    if (start < 0 || start + m_pageSize > m_image.size())
        throw AppError(9, QStringLiteral("Page %1 lies past the end of the image.").arg(m_currentPage),
                       QStringLiteral("FormFirmware"));
    // The page's bytes are taken from the image at the same offset they are written to.
    return m_master.mmExtendedWrite(quint8(Global::SlaveAddress()), m_icCode, start, m_image, start,
                                    quint8(m_pageSize), 0);
}

bool FormFirmware::SendRegisterRead(qint16 reg)
{
    return m_master.mmRead(quint8(Global::SlaveAddress()), reg, 1, 0);
}

bool FormFirmware::SendRegisterWrite(qint16 reg, qint16 value)
{
    QByteArray bytes;
    // The value is sent high byte first, so 0x1234 becomes 0x12 then 0x34.
    bytes.append(char((quint16(value) >> 8) & 0xFF));
    bytes.append(char(quint16(value) & 0xFF));
    return m_master.mmWrite(quint8(Global::SlaveAddress()), reg, bytes, 1, 0);
}

bool FormFirmware::StorePageReply(QByteArray &target)
{
    const QByteArray f = m_master.mbRxFrame();
    // The reply has its byte count at index 2, then the data from index 3, then two trailing
    // bytes. A count of 64 needs a frame of at least 69 bytes. The count is the reply's own, not
    // m_pageSize.
    const int n = f.size() > 2 ? quint8(f.at(2)) : 0;
    const int at = m_currentPage * m_pageSize;
    // The count comes from the reply; it never carries data past the frame or the image.
    if (3 + n + 2 > f.size() || at + n > target.size()) {
        Global::ShowMessage(QStringLiteral("The controller's answer for page %1 does not fit the image.").arg(m_currentPage),
                            MessageStyle::Exclamation, Title());
        return false;
    }
    for (int i = 0; i < n; ++i)
        target[at + i] = f.at(3 + i);
    return true;
}

bool FormFirmware::ComparePage()
{
    // The whole page is compared, and only the first mismatch is reported: its offset in five hex
    // digits and both bytes in two.
    for (int i = 0; i < m_pageSize; ++i) {
        const int k = m_currentPage * m_pageSize + i;
        if (m_verify.at(k) != m_image.at(k)) {
            Global::ShowMessage(QStringLiteral("Verify Error at %1\r\nEEPROM: %2\r\nBuffer: %3")
                                    .arg(QString::asprintf("%05X", k))
                                    .arg(QString::asprintf("%02X", quint8(m_verify.at(k))))
                                    .arg(QString::asprintf("%02X", quint8(m_image.at(k)))),
                                MessageStyle::Exclamation, Title());
            return false;
        }
    }
    return true;
}

bool FormFirmware::WaitForReply(int milliseconds)
{
    // An interval of zero or less becomes 100 ms. The result is true when the timer ran out with
    // no reply.
    m_commandTimeout->setInterval(milliseconds > 0 ? milliseconds : 100);
    m_commandTimeout->start();
    m_replyReceived = false;
    while (!m_replyReceived && m_commandTimeout->isActive())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return !m_replyReceived;
}

// Returns true once the write has been started, not when it succeeded; m_status holds the outcome.
// An invalid entry or an AppError gives false.
bool FormFirmware::StartWriteAndVerify()
{
    try {
        if (!ValidateEntries())
            return false;
        RunEEPromStateMachine(EE_CMD_WRITE, 0, 0);
        return true;
    } catch (const AppError &) {
        return false;
    }
}

std::optional<qint16> FormFirmware::ReadTag(qint16 rt)
{
    // Only a good reply to this very command counts; the wait lasts until the
    // command has ended, retries included.
    RunEEPromStateMachine(EE_CMD_READ_REGISTER, rt, 0);
    if (m_state == EE_IDLE) // ended at once (refused)
        return std::nullopt;
    // Waits on events until the replies, retries included, bring the machine back to idle.
    while (m_state != EE_IDLE)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (!m_registerOk)
        return std::nullopt;
    return m_registerValue;
}

std::optional<qint16> FormFirmware::WriteTag(qint16 r1, qint16 rt)
{
    // Same pattern as ReadTag. The result is the value read from the write's reply.
    RunEEPromStateMachine(EE_CMD_WRITE_REGISTER, r1, rt);
    if (m_state == EE_IDLE)
        return std::nullopt;
    while (m_state != EE_IDLE)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    if (!m_registerOk)
        return std::nullopt;
    return m_registerValue;
}

std::optional<quint8> FormFirmware::ReadAddressMode()
{
    const auto v = ReadTag(ADDR_TEST_REGISTER);
    if (!v) {
        Global::ShowMessage(QStringLiteral("The addressing mode of the controller at address %1 could not be read; "
                                           "nothing was sent to its command register.")
                                .arg(Global::SlaveAddress()),
                            MessageStyle::Exclamation, Title());
        return std::nullopt;
    }
    // A reply equal to AddrModeTestPattern means mode 0 and anything else means mode 1. The mode
    // is subtracted from COMMAND_ENTRY_PARAM to pick the command register.
    return quint16(*v) == AddrModeTestPattern ? 0 : 1;
}

// The sequence is mode, entry code, mode again, then reset. The results of the writes are not
// checked; false comes only from a failed mode read.
bool FormFirmware::SendFullReset()
{
    auto mode = ReadAddressMode();
    if (!mode)
        return false;
    WriteTag(qint16(COMMAND_ENTRY_PARAM - *mode), qint16(CMD_ENTRY_CODE));
    mode = ReadAddressMode();
    if (!mode)
        return false;
    // The controller restarts and does not answer; a missing answer is success.
    WriteTag(qint16(COMMAND_ENTRY_PARAM - *mode), qint16(CMD_RESET));
    return true;
}

// Panels 1 and 2 show the retry counters; panel 0 is not touched here.
void FormFirmware::RefreshCounts()
{
    m_panels[1]->setText(QStringLiteral("CRC Errors: %1").arg(m_crcErrors));
    m_panels[2]->setText(QStringLiteral("No Responses: %1").arg(m_noResponses));
}
