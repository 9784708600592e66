#include "ModbusMaster.h"
#include "AppError.h"
#include "Global.h"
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

bool ModbusMaster::transmit(const QByteArray &frame)
{
    if (frame.size() > MaxRtuFrameBytes)
        throw AppError::Overflow();
    if (!m_port)
        throw AppError(91, QStringLiteral("No serial port is assigned to the Modbus master"));

    m_port->SetRThreshold(1);
    // The tail of an earlier reply must not be judged with the start of this one.
    m_gotFrameTimer.stop();
    m_port->SetInBufferCount(0);
    m_state = MB_WAITING;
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

bool ModbusMaster::mmWrite(quint8 SlaveAddress, qint16 RegisterAddress, const QByteArray &SourceArray,
                           qint16 NumOfRegisters, quint8 AddrMode)
{
    try {
        const qint16 address = adjustRegister(RegisterAddress, AddrMode);
        // 123 registers fill a 255-byte frame; one more would not fit.
        if (NumOfRegisters < 1 || NumOfRegisters > MaxRegistersPerWrite)
            throw AppError::Overflow();
        const int bytes = 2 * NumOfRegisters;
        if (SourceArray.size() < bytes)
            throw AppError::SubscriptOutOfRange();
        return transmit(RtuFrame::WriteRequest(SlaveAddress, quint16(address), SourceArray.left(bytes)));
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
        // 247 data bytes fill a 256-byte frame.
        if (NumOfBytes < 1 || NumOfBytes > 247)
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
        if (RtuFrame::CrcOk(m_rxFrame) && RtuFrame::ReplyMatchesRequest(m_txFrame, m_rxFrame)) {
            if (RtuFrame::IsException(m_rxFrame)) {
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
                        0, QLatin1String(""));
}
