#include "ModbusMaster.h"
#include "AppError.h"
#include "Global.h"
#include "MessageHost.h"
#include "RtuFrame.h"
#include "SerialPortObject.h"

#include <QtGlobal>
#include <limits>

namespace {

qint16 adjustRegister(qint16 address, quint8 mode)
{
    if (mode != 1)
        return address;
    if (address == -32768)
        throw AppError::Overflow();
    return qint16(address - 1);
}

// The master's own failures: the description, OK only, no caption.
void showFailure() { Global::ReportCurrentException(QLatin1String("")); }

} // namespace

ModbusMaster::ModbusMaster(QObject *parent) : QObject(parent)
{
    for (QTimer *t : {&m_timeoutTimer, &m_gotFrameTimer, &m_quietTimer}) {
        t->setSingleShot(true);
        t->setTimerType(Qt::PreciseTimer);
    }
    connect(&m_timeoutTimer, &QTimer::timeout, this, &ModbusMaster::onTimeout);
    connect(&m_gotFrameTimer, &QTimer::timeout, this, &ModbusMaster::onGotFrame);
    connect(&m_quietTimer, &QTimer::timeout, this, &ModbusMaster::onQuietCheck);
}

void ModbusMaster::SetmbTimeoutDuration(qint16 ms) { m_timeoutDuration = ms; }

void ModbusMaster::SetmbGotFrameDuration(qint16 ms) { m_gotFrameDuration = ms; }

void ModbusMaster::SetmbCommControl(SerialPortObject *port)
{
    if (m_port)
        m_port->disconnect(this);
    m_port = port;
    if (!port)
        return;
    port->SetInputMode(SerialPortObject::comInputModeBinary);
    // Every byte is taken as it comes, so the port's buffer never grows.
    port->SetRThreshold(1);
    connect(port, &SerialPortObject::PortLost, this, &ModbusMaster::onPortLost);
}

int ModbusMaster::TransactionDeadline() const
{
    // A character takes at most 12 bit times: start, 8 data, parity, 2 stop.
    const qint64 baud = qMax<qint64>(1, m_port ? m_port->BaudRate() : 9600);
    const qint64 longestFrame = (qint64(MaxRtuFrameBytes) * 12 * 1000 + baud - 1) / baud;
    const qint64 silence = qMax<qint64>(0, m_gotFrameDuration);
    return int(qMin<qint64>(qMax<qint64>(0, m_timeoutDuration) + longestFrame + 2 * silence, 600000));
}

QString ModbusMaster::StateText(qint32 state)
{
    switch (state) {
    case MB_WAITING:
        return QStringLiteral("Waiting for response");
    case MB_RECEIVING:
        return QStringLiteral("Receiving response");
    case MB_NO_RESPONSE:
        return QStringLiteral("No Response Timeout");
    case MB_FRAME_RECEIVED:
        return QStringLiteral("Received Frame");
    case MB_CRC_ERROR:
        return QStringLiteral("CRC Error");
    case MB_EXCEPTION:
        return QStringLiteral("Exception Response");
    default:
        return QString();
    }
}

QString ModbusMaster::ExceptionText(qint32 code)
{
    switch (code) {
    case MB_EX_NONE:
        return QStringLiteral("None");
    case MB_EX_ILLEGAL_FUNCTION:
        return QStringLiteral("Illegal Function");
    case MB_EX_ILLEGAL_DATA_ADDRESS:
        return QStringLiteral("Illegal Data Address");
    case MB_EX_ILLEGAL_DATA_VALUE:
        return QStringLiteral("Illegal Data Value");
    case MB_EX_SLAVE_DEVICE_FAILURE:
        return QStringLiteral("Slave Device Failure");
    case MB_EX_ACKNOWLEDGE:
        return QStringLiteral("Acknowledge");
    case MB_EX_SLAVE_DEVICE_BUSY:
        return QStringLiteral("Slave Device Busy");
    case MB_EX_NEGATIVE_ACKNOWLEDGE:
        return QStringLiteral("Negative Acknowledge");
    case MB_EX_MEMORY_PARITY_ERROR:
        return QStringLiteral("Memory Parity Error");
    default:
        return QStringLiteral("%1 (%2h)").arg(code).arg(QString::number(quint32(code), 16).toUpper());
    }
}

qint16 ModbusMaster::RegisterInMode(qint16 RegisterAddress, quint8 AddrMode)
{
    return adjustRegister(RegisterAddress, AddrMode);
}

bool ModbusMaster::transmit(const QByteArray &frame)
{
    if (frame.size() > MaxRtuFrameBytes)
        throw AppError::Overflow();
    if (!m_port)
        throw AppError(91, QStringLiteral("No serial port is assigned to the Modbus master"));
    if (!m_port->PortOpen())
        throw SerialPortObject::NotOpenError();

    stopTimers();
    m_txFrame = frame;
    m_rxBuffer.clear();
    m_state = MB_WAITING;
    m_inTransaction = false;
    m_sendPending = false;
    if (m_quietNeeded && m_lastNoise.elapsed() < m_timeoutDuration) {
        // A late answer to the request before may still be on its way.
        m_sendPending = true;
        m_pendingSince.start();
        m_quietTimer.start(int(m_timeoutDuration - m_lastNoise.elapsed()));
        return true;
    }
    send(false);
    return true;
}

void ModbusMaster::send(bool discardAll)
{
    m_sendPending = false;
    m_quietNeeded = false;
    // Stale bytes are cleared only when some wait: a clean line costs no call.
    if (discardAll || m_port->InBufferCount() > 0)
        m_port->SetInBufferCount(0);
    m_port->Output(m_txFrame);
    // The bytes have left: the time runs from here.
    m_sent.start();
    m_inTransaction = true;
    m_timeoutTimer.start(qMax<int>(0, m_timeoutDuration));
}

void ModbusMaster::onQuietCheck()
{
    if (!m_sendPending)
        return;
    if (!m_port || !m_port->PortOpen()) {
        // The owner closed the port meanwhile: nothing is to be sent.
        m_sendPending = false;
        return;
    }
    const qint64 deadline = TransactionDeadline();
    const qint64 left = qMin<qint64>(m_timeoutDuration - m_lastNoise.elapsed(), deadline - m_pendingSince.elapsed());
    if (left > 0) {
        m_quietTimer.start(int(left));
        return;
    }
    try {
        // A line that never fell quiet is cleared and used all the same; what
        // still comes shows as an error of this request.
        send(m_pendingSince.elapsed() >= deadline);
    } catch (...) {
        finish(MB_NO_RESPONSE, m_exceptionCode);
    }
}

bool ModbusMaster::mmDiagnostic(quint8 SlaveAddress, qint32 SubFunction, qint16 Data)
{
    try {
        if (SubFunction < -32768 || SubFunction > 32767)
            throw AppError::Overflow();
        return transmit(RtuFrame::DiagnosticRequest(SlaveAddress, quint16(SubFunction), quint16(Data)));
    } catch (...) {
        showFailure();
        return false;
    }
}

bool ModbusMaster::mmRead(quint8 SlaveAddress, qint16 RegisterAddress, qint16 NumOfRegisters, quint8 AddrMode)
{
    try {
        const qint16 address = adjustRegister(RegisterAddress, AddrMode);
        return transmit(RtuFrame::ReadRequest(SlaveAddress, quint16(address), quint16(NumOfRegisters)));
    } catch (...) {
        showFailure();
        return false;
    }
}

bool ModbusMaster::mmWrite(quint8 SlaveAddress, qint16 RegisterAddress, const QList<quint16> &Values, quint8 AddrMode)
{
    try {
        const qint16 address = adjustRegister(RegisterAddress, AddrMode);
        // 123 registers fill a 255-byte frame; one more would not fit.
        if (Values.isEmpty() || Values.size() > MaxRegistersPerWrite)
            throw AppError::Overflow();
        return transmit(RtuFrame::WriteRequest(SlaveAddress, quint16(address), Values));
    } catch (...) {
        showFailure();
        return false;
    }
}

bool ModbusMaster::mmExtendedRead(quint8 SlaveAddress, quint8 ExtensionCode, qint32 StartAddress, quint8 NumOfBytes,
                                  quint8 AddrMode)
{
    try {
        qint32 address = StartAddress;
        if (AddrMode == 1) {
            if (address == std::numeric_limits<qint32>::max())
                throw AppError::Overflow();
            ++address;
        }
        return transmit(RtuFrame::ExtendedReadRequest(SlaveAddress, ExtensionCode, address, NumOfBytes));
    } catch (...) {
        showFailure();
        return false;
    }
}

bool ModbusMaster::mmExtendedWrite(quint8 SlaveAddress, quint8 ExtensionCode, qint32 StartAddress,
                                   const QByteArray &SourceArray, qint32 SourceIndex, quint8 NumOfBytes,
                                   quint8 AddrMode)
{
    try {
        qint32 address = StartAddress;
        if (AddrMode == 1) {
            if (address == std::numeric_limits<qint32>::min())
                throw AppError::Overflow();
            --address;
        }
        if (NumOfBytes < 1 || NumOfBytes > MaxExtendedWriteBytes)
            throw AppError::Overflow();
        if (SourceIndex < 0 || qint64(SourceIndex) + NumOfBytes > SourceArray.size())
            throw AppError::SubscriptOutOfRange();
        return transmit(RtuFrame::ExtendedWriteRequest(SlaveAddress, ExtensionCode, address,
                                                       SourceArray.constData() + SourceIndex, NumOfBytes));
    } catch (...) {
        showFailure();
        return false;
    }
}

void ModbusMaster::mmReceiveEvent()
{
    try {
        if (!m_port)
            return;
        const QByteArray bytes = m_port->Input();
        if (bytes.isEmpty())
            return;
        if (!m_inTransaction) {
            // Outside a transaction: the tail of an old answer, or noise.
            m_quietNeeded = true;
            m_lastNoise.start();
            return;
        }
        // From the first byte on the no-response timer keeps running: when it
        // runs out during the reply it waits on for the transaction's deadline.
        if (m_state == MB_WAITING)
            m_state = MB_RECEIVING;
        m_rxBuffer.append(bytes);
        if (m_rxBuffer.size() > MaxRtuFrameBytes) {
            // Longer than any frame: noise, or two answers run together.
            m_rxBuffer.truncate(MaxRtuFrameBytes + 1);
            badFrame();
            return;
        }
        // The silence runs from this byte; a timer already running is moved
        // on when it runs out, not restarted for every byte.
        m_lastByte.start();
        if (!m_gotFrameTimer.isActive())
            m_gotFrameTimer.start(qMax<int>(0, m_gotFrameDuration));
    } catch (...) {
        // A notification that cannot be served is dropped.
    }
}

void ModbusMaster::onTimeout()
{
    // A lost port ends the transaction through PortLost, which may still be on its way.
    if (!m_inTransaction || portLost())
        return;
    if (m_state != MB_RECEIVING) {
        finish(MB_NO_RESPONSE, m_exceptionCode);
        return;
    }
    // A reply under way has until the transaction's deadline to end.
    const qint64 left = TransactionDeadline() - m_sent.elapsed();
    if (left > 0) {
        m_timeoutTimer.start(int(left));
        return;
    }
    // Still receiving at the deadline: the line does not fall silent.
    badFrame();
}

void ModbusMaster::badFrame()
{
    m_rxFrame = m_rxBuffer;
    finish(MB_CRC_ERROR, MB_EX_NONE);
}

void ModbusMaster::onGotFrame()
{
    if (!m_inTransaction || portLost())
        return;
    const qint64 quiet = m_lastByte.elapsed();
    if (quiet < m_gotFrameDuration) {
        // Bytes came since the timer was started: the silence is not over yet.
        m_gotFrameTimer.start(int(m_gotFrameDuration - quiet));
        return;
    }
    qint32 state = MB_CRC_ERROR;
    qint32 exception = MB_EX_NONE;
    m_rxFrame = m_rxBuffer;
    if (RtuFrame::CrcOk(m_rxFrame) && RtuFrame::ReplyMatchesRequest(m_txFrame, m_rxFrame)) {
        if (RtuFrame::IsException(m_rxFrame)) {
            state = MB_EXCEPTION;
            exception = quint8(m_rxFrame.at(2));
        } else {
            state = MB_FRAME_RECEIVED;
        }
    }
    finish(state, exception);
}

bool ModbusMaster::portLost() const { return m_port && m_port->Lost(); }

void ModbusMaster::onPortLost()
{
    // The owner hears of it from the port; no outcome is reported.
    stopTimers();
    m_inTransaction = false;
    m_sendPending = false;
    m_quietNeeded = false;
    m_state = MB_NO_RESPONSE;
}

void ModbusMaster::finish(qint32 state, qint32 exception)
{
    stopTimers();
    m_inTransaction = false;
    m_rxBuffer.clear();
    m_state = state;
    m_exceptionCode = exception;
    if (state == MB_NO_RESPONSE || state == MB_CRC_ERROR) {
        m_quietNeeded = true;
        m_lastNoise.start();
    }
    raiseEvent(state);
}

void ModbusMaster::stopTimers()
{
    m_timeoutTimer.stop();
    m_gotFrameTimer.stop();
    m_quietTimer.stop();
}

void ModbusMaster::raiseEvent(qint32 state)
{
    // The owner's handler runs here; nothing it raises may reach the event loop.
    Global::RunGuarded([&] { emit mbEvent(state); });
}

void ModbusMaster::mmDisplayError()
{
    Global::ShowMessage(QStringLiteral("Modbus State: ") + mbStateDesc() + QStringLiteral("\r\n")
                            + QStringLiteral("ExceptionCode: ") + mbExceptionDesc(),
                        MessageStyle::OkOnly, QLatin1String(""));
}
