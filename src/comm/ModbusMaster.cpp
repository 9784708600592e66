#include "ModbusMaster.h"
#include "AppError.h"
#include "Global.h"
#include "SerialPortObject.h"

#include <QtGlobal>

namespace {

constexpr int MaxFrameBytes = 256;
constexpr qint32 CrcPolynomial = 0xA001;

// The master's own failures: the description, OK only, no caption.
void showFailure()
{
    QString text;
    try {
        throw;
    } catch (const AppError &e) {
        text = e.Description();
    } catch (const std::exception &e) {
        text = QString::fromLocal8Bit(e.what());
    } catch (...) {
        text = QStringLiteral("Unexpected error");
    }
    Global::ShowMessage(text, MessageStyle::OkOnly, QLatin1String(""));
}

void appendWord(QByteArray &frame, quint16 value)
{
    frame.append(char(value >> 8));
    frame.append(char(value & 0xFF));
}

qint16 adjustRegister(qint16 address, quint8 mode)
{
    if (mode != 1)
        return address;
    if (address == -32768)
        throw AppError::Overflow();
    return qint16(address - 1);
}

quint16 word(const QByteArray &frame, int at)
{
    return quint16((quint8(frame.at(at)) << 8) | quint8(frame.at(at + 1)));
}

} // namespace

ModbusMaster::ModbusMaster(QObject *parent) : QObject(parent)
{
    m_crc.MakeRevCRCTable(CrcPolynomial);
    for (QTimer *t : {&m_timeoutTimer, &m_gotFrameTimer}) {
        t->setSingleShot(true);
        t->setTimerType(Qt::PreciseTimer);
    }
    m_timeoutTimer.setInterval(m_timeoutDuration);
    m_gotFrameTimer.setInterval(m_gotFrameDuration);
    connect(&m_timeoutTimer, &QTimer::timeout, this, &ModbusMaster::onTimeout);
    connect(&m_gotFrameTimer, &QTimer::timeout, this, &ModbusMaster::onGotFrame);
}

void ModbusMaster::SetmbTimeoutDuration(qint16 ms)
{
    m_timeoutDuration = ms;
    m_timeoutTimer.setInterval(qMax<int>(0, ms));
}

void ModbusMaster::SetmbGotFrameDuration(qint16 ms)
{
    m_gotFrameDuration = ms;
    m_gotFrameTimer.setInterval(qMax<int>(0, ms));
}

void ModbusMaster::SetmbCommControl(SerialPortObject *port)
{
    m_port = port;
    if (port)
        port->SetInputMode(SerialPortObject::comInputModeBinary);
}

QString ModbusMaster::StateText(qint32 state)
{
    switch (state) {
    case MB_WAITING: return QStringLiteral("Waiting for response");
    case MB_RECEIVING: return QStringLiteral("Receiving response");
    case MB_NO_RESPONSE: return QStringLiteral("No Response Timeout");
    case MB_FRAME_RECEIVED: return QStringLiteral("Received Frame");
    case MB_CRC_ERROR: return QStringLiteral("CRC Error");
    case MB_EXCEPTION: return QStringLiteral("Exception Response");
    default: return QString();
    }
}

QString ModbusMaster::ExceptionText(qint32 code)
{
    switch (code) {
    case MB_EX_NONE: return QStringLiteral("None");
    case MB_EX_ILLEGAL_FUNCTION: return QStringLiteral("Illegal Function");
    case MB_EX_ILLEGAL_DATA_ADDRESS: return QStringLiteral("Illegal Data Address");
    case MB_EX_ILLEGAL_DATA_VALUE: return QStringLiteral("Illegal Data Value");
    case MB_EX_SLAVE_DEVICE_FAILURE: return QStringLiteral("Slave Device Failure");
    case MB_EX_ACKNOWLEDGE: return QStringLiteral("Acknowledge");
    case MB_EX_SLAVE_DEVICE_BUSY: return QStringLiteral("Slave Device Busy");
    case MB_EX_NEGATIVE_ACKNOWLEDGE: return QStringLiteral("Negative Acknowledge");
    case MB_EX_MEMORY_PARITY_ERROR: return QStringLiteral("Memory Parity Error");
    default:
        return QStringLiteral("%1 (%2h)").arg(code).arg(QString::number(quint32(code), 16).toUpper());
    }
}

bool ModbusMaster::ReplyMatchesRequest(const QByteArray &request, const QByteArray &reply)
{
    // The shortest reply is an exception: address, function, code, CRC.
    if (request.size() < 4 || reply.size() < 5)
        return false;
    if (reply.at(0) != request.at(0))
        return false;
    const quint8 function = quint8(request.at(1));
    const quint8 answered = quint8(reply.at(1));
    if (answered == (function | 0x80))
        return reply.size() == 5;
    if (answered != function)
        return false;
    switch (function) {
    case FC_READ_HOLDING_REGISTERS: {
        if (request.size() < 8)
            return false;
        const int bytes = 2 * int(word(request, 4));
        return quint8(reply.at(2)) == bytes && reply.size() == 5 + bytes;
    }
    case FC_WRITE_MULTIPLE_REGISTERS:
        // The reply echoes the start register and the count.
        return request.size() >= 8 && reply.size() == 8 && reply.mid(2, 4) == request.mid(2, 4);
    case FC_DIAGNOSTICS:
        // The sub-function is echoed; its data depend on the sub-function.
        return reply.size() == 8 && reply.mid(2, 2) == request.mid(2, 2);
    case FC_EXTENDED_READ: {
        if (request.size() < 9)
            return false;
        const int count = quint8(reply.at(2));
        return reply.size() == 5 + count && count <= quint8(request.at(6));
    }
    case FC_EXTENDED_WRITE:
        // The device's acknowledgement of a memory write carries nothing to compare.
        return true;
    default:
        return true;
    }
}

bool ModbusMaster::transmit(const QByteArray &body)
{
    if (body.size() + 2 > MaxFrameBytes)
        throw AppError::Overflow();
    if (!m_port)
        throw AppError(91, QStringLiteral("No serial port is assigned to the Modbus master"));

    m_crc.CrcRevReset();
    for (char b : body)
        m_crc.CrcRevUpdate(qint16(quint8(b)));
    const quint16 crc = quint16(m_crc.CRC());
    QByteArray frame = body;
    frame.append(char(crc & 0xFF));
    frame.append(char(crc >> 8));

    m_port->SetRThreshold(1);
    // The tail of an earlier reply must not be judged with the start of this one.
    m_gotFrameTimer.stop();
    m_port->SetInBufferCount(0);
    m_state = MB_WAITING;
    m_crc.CrcRevReset();
    m_txFrame = frame;
    m_port->Output(frame);
    m_timeoutTimer.start();
    return true;
}

bool ModbusMaster::mmDiagnostic(quint8 SlaveAddress, qint32 SubFunction, qint16 Data)
{
    try {
        if (SubFunction < -32768 || SubFunction > 32767)
            throw AppError::Overflow();
        QByteArray body;
        body.append(char(SlaveAddress));
        body.append(char(FC_DIAGNOSTICS));
        appendWord(body, quint16(SubFunction));
        appendWord(body, quint16(Data));
        return transmit(body);
    } catch (...) {
        showFailure();
        return false;
    }
}

bool ModbusMaster::mmRead(quint8 SlaveAddress, qint16 RegisterAddress, qint16 NumOfRegisters, quint8 AddrMode)
{
    try {
        const qint16 address = adjustRegister(RegisterAddress, AddrMode);
        QByteArray body;
        body.append(char(SlaveAddress));
        body.append(char(FC_READ_HOLDING_REGISTERS));
        appendWord(body, quint16(address));
        appendWord(body, quint16(NumOfRegisters));
        return transmit(body);
    } catch (...) {
        showFailure();
        return false;
    }
}

bool ModbusMaster::mmWrite(quint8 SlaveAddress, qint16 RegisterAddress, const QByteArray &SourceArray,
                           qint16 NumOfRegisters, quint8 AddrMode)
{
    try {
        const qint16 address = adjustRegister(RegisterAddress, AddrMode);
        // 123 registers fill a 255-byte frame; one more would not fit.
        if (NumOfRegisters < 1 || NumOfRegisters > 123)
            throw AppError::Overflow();
        const int bytes = 2 * NumOfRegisters;
        if (SourceArray.size() < bytes)
            throw AppError::SubscriptOutOfRange();
        QByteArray body;
        body.append(char(SlaveAddress));
        body.append(char(FC_WRITE_MULTIPLE_REGISTERS));
        appendWord(body, quint16(address));
        appendWord(body, quint16(NumOfRegisters));
        body.append(char(bytes));
        body.append(SourceArray.constData(), bytes);
        return transmit(body);
    } catch (...) {
        showFailure();
        return false;
    }
}

bool ModbusMaster::mmExtendedRead(quint8 SlaveAddress, quint8 ExtensionCode, qint32 StartAddress,
                                  quint8 NumOfBytes, quint8 AddrMode)
{
    try {
        qint32 address = StartAddress;
        if (AddrMode == 1) {
            if (address == std::numeric_limits<qint32>::max())
                throw AppError::Overflow();
            ++address;
        }
        QByteArray body;
        body.append(char(SlaveAddress));
        body.append(char(FC_EXTENDED_READ));
        body.append(char(ExtensionCode));
        body.append(char((address >> 16) & 0xFF));
        body.append(char((address >> 8) & 0xFF));
        body.append(char(address & 0xFF));
        body.append(char(NumOfBytes));
        return transmit(body);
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
        // 247 data bytes fill a 256-byte frame.
        if (NumOfBytes < 1 || NumOfBytes > 247)
            throw AppError::Overflow();
        if (SourceIndex < 0 || qint64(SourceIndex) + NumOfBytes > SourceArray.size())
            throw AppError::SubscriptOutOfRange();
        QByteArray body;
        body.append(char(SlaveAddress));
        body.append(char(FC_EXTENDED_WRITE));
        body.append(char(ExtensionCode));
        body.append(char((address >> 16) & 0xFF));
        body.append(char((address >> 8) & 0xFF));
        body.append(char(address & 0xFF));
        body.append(char(NumOfBytes));
        body.append(SourceArray.constData() + SourceIndex, NumOfBytes);
        return transmit(body);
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
        if (m_state == MB_WAITING) {
            m_state = MB_RECEIVING;
            m_timeoutTimer.stop();
        }
        const qint32 waiting = m_port->InBufferCount();
        m_port->SetRThreshold(qint16(qMin<qint32>(waiting + 1, 32767)));
        m_gotFrameTimer.start();
    } catch (...) {
        // A notification that cannot be served is dropped.
    }
}

void ModbusMaster::onTimeout()
{
    m_state = MB_NO_RESPONSE;
    m_timeoutTimer.stop();
    raiseEvent(MB_NO_RESPONSE);
}

void ModbusMaster::onGotFrame()
{
    m_gotFrameTimer.stop();
    qint32 state = MB_CRC_ERROR;
    qint32 exception = MB_EX_NONE;
    try {
        if (!m_port)
            throw AppError::InvalidCall();
        m_rxFrame = m_port->Input();
        // Bytes that come after this frame are noticed from the first one on,
        // however long this frame was.
        m_port->SetRThreshold(qint16(qMin<qint32>(m_port->InBufferCount() + 1, 32767)));
        // Each frame is checked on its own, so the tail of a split reply can
        // never complete the check its first part left open.
        m_crc.CrcRevReset();
        for (char b : std::as_const(m_rxFrame))
            m_crc.CrcRevUpdate(qint16(quint8(b)));
        if (m_crc.CRC() == 0 && ReplyMatchesRequest(m_txFrame, m_rxFrame)) {
            if (quint8(m_rxFrame.at(1)) & 0x80) {
                state = MB_EXCEPTION;
                exception = quint8(m_rxFrame.at(2));
            } else {
                state = MB_FRAME_RECEIVED;
            }
        }
    } catch (...) {
        state = MB_CRC_ERROR;
        exception = MB_EX_NONE;
    }
    m_state = state;
    m_exceptionCode = exception;
    raiseEvent(state);
}

void ModbusMaster::raiseEvent(qint32 state)
{
    // The owner's handler runs here; nothing it raises may reach the event loop.
    Global::RunGuarded([&] { emit mbEvent(state); });
}

void ModbusMaster::mmDisplayError()
{
    Global::ShowMessage(QStringLiteral("Modbus State: ") + mbStateDesc() + QStringLiteral("\r\n") +
                            QStringLiteral("ExceptionCode: ") + mbExceptionDesc(),
                        MessageStyle::OkOnly, QLatin1String(""));
}
