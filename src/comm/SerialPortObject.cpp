#include "SerialPortObject.h"
#include "AppError.h"
#include "Log.h"
#include "PathFunctions.h"

#include <QFileInfo>
#include <QStringList>

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <unistd.h>

AppError SerialPortObject::NotOpenError()
{
    return AppError(PortNotOpenNumber, QStringLiteral("Operation valid only when the port is open"));
}

SerialPortObject::SerialPortObject(QObject *parent) : QObject(parent), m_port(new QSerialPort(this))
{
    connect(m_port, &QSerialPort::readyRead, this, &SerialPortObject::onReadyRead);
    connect(m_port, &QSerialPort::errorOccurred, this, &SerialPortObject::onError);
}

void SerialPortObject::onError(QSerialPort::SerialPortError error)
{
    // A line that hangs up (an adapter pulled, the far end of a pseudo-terminal
    // closed) shows as a resource error, or as a read or write error with a
    // stale cause, and keeps reporting on every pass of the event loop until
    // the port is closed. A read that merely finds nothing (the input was
    // just discarded) is no loss.
    if (error == QSerialPort::ResourceError
        || ((error == QSerialPort::ReadError || error == QSerialPort::WriteError) && hungUp()))
        markLost(m_port->errorString());
}

bool SerialPortObject::hungUp() const
{
    pollfd p{m_port->handle(), POLLIN, 0};
    return p.fd >= 0 && ::poll(&p, 1, 0) > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL));
}

void SerialPortObject::markLost(const QString &detail)
{
    if (m_lost || !m_port->isOpen())
        return;
    m_lost = true;
    // After a hang-up the port layer's text may name an older, unrelated failure.
    const QString cause = QStringLiteral("Serial port %1: %2")
                              .arg(PathFunctions::Unbreakable(m_device),
                                   hungUp() ? QStringLiteral("the line has gone (adapter unplugged or far "
                                                             "end closed)")
                                            : detail);
    try {
        Global::AppLog().Output(cause, Log::Lowest);
    } catch (...) {
        // A log that cannot be written has switched itself off.
    }
    m_port->close();
    m_port->clearError();
    QMetaObject::invokeMethod(
        this, [this, cause] { emit PortLost(cause); }, Qt::QueuedConnection);
}

SerialPortObject::~SerialPortObject()
{
    if (m_port->isOpen())
        m_port->close();
}

QString SerialPortObject::DeviceForPort(const QString &port)
{
    const QString text = port.trimmed();
    if (text.startsWith(QLatin1Char('/')))
        return text;
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok || n < 1 || n > 16)
        throw AppError(InvalidPortNumber, QStringLiteral("Invalid port number"));
    return QStringLiteral("/dev/ttyS%1").arg(n - 1);
}

void SerialPortObject::SetCommPort(const QString &port)
{
    if (PortOpen())
        throw AppError(PortAlreadyOpenNumber, QStringLiteral("Port already open"));
    m_device = DeviceForPort(port);
    m_commPort = port.trimmed();
}

void SerialPortObject::SetSettings(const QString &settings)
{
    const QStringList parts = settings.split(QLatin1Char(','));
    if (parts.size() != 4)
        throw AppError::InvalidPropertyValue();
    bool ok = false;
    const qint32 baud = parts[0].trimmed().toInt(&ok);
    if (!ok || baud <= 0)
        throw AppError::InvalidPropertyValue();

    QSerialPort::Parity parity;
    const QString p = parts[1].trimmed().toUpper();
    if (p == QLatin1String("N"))
        parity = QSerialPort::NoParity;
    else if (p == QLatin1String("E"))
        parity = QSerialPort::EvenParity;
    else if (p == QLatin1String("O"))
        parity = QSerialPort::OddParity;
    else if (p == QLatin1String("M"))
        parity = QSerialPort::MarkParity;
    else if (p == QLatin1String("S"))
        parity = QSerialPort::SpaceParity;
    else
        throw AppError::InvalidPropertyValue();

    const int data = parts[2].trimmed().toInt(&ok);
    if (!ok || data < 5 || data > 8)
        throw AppError::InvalidPropertyValue();

    QSerialPort::StopBits stop;
    const QString s = parts[3].trimmed();
    if (s == QLatin1String("1"))
        stop = QSerialPort::OneStop;
    else if (s == QLatin1String("1.5"))
        stop = QSerialPort::OneAndHalfStop;
    else if (s == QLatin1String("2"))
        stop = QSerialPort::TwoStop;
    else
        throw AppError::InvalidPropertyValue();

    m_settings = settings;
    m_baud = baud;
    m_parity = parity;
    m_dataBits = QSerialPort::DataBits(data);
    m_stopBits = stop;
    if (PortOpen())
        applySettings();
}

void SerialPortObject::applySettings()
{
    m_port->setBaudRate(m_baud);
    m_port->setParity(m_parity);
    m_port->setDataBits(m_dataBits);
    m_port->setStopBits(m_stopBits);
    m_port->setFlowControl(QSerialPort::NoFlowControl);
}

bool SerialPortObject::PortOpen() const { return m_port->isOpen(); }

SerialPortObject::OpenFailure SerialPortObject::ClassifyOpenFailure(const QString &device,
                                                                    QSerialPort::SerialPortError error)
{
    const QFileInfo info(device);
    if (!info.exists() || error == QSerialPort::DeviceNotFoundError)
        return OpenFailure::Missing;
    if (error == QSerialPort::PermissionError) {
        // The port layer reports a refused and a taken device alike; the file's
        // access rights tell them apart.
        const QByteArray path = QFile::encodeName(device);
        if (::access(path.constData(), R_OK | W_OK) != 0)
            return OpenFailure::Permission;
        return OpenFailure::Busy;
    }
    return OpenFailure::Other;
}

QString SerialPortObject::OpenFailureText(const QString &path, OpenFailure failure, const QString &detail)
{
    const QString device = PathFunctions::Unbreakable(path);
    switch (failure) {
    case OpenFailure::Missing:
        return QStringLiteral("The serial port %1 does not exist. Check the port in the communication settings "
                              "and that the adapter is plugged in.")
            .arg(device);
    case OpenFailure::Busy:
        return QStringLiteral("The serial port %1 is in use by another program. Close that program and try again.")
            .arg(device);
    case OpenFailure::Permission: {
        const QString group = QFileInfo(path).group();
        if (group.isEmpty())
            return QStringLiteral("Permission denied on the serial port %1. The user must be allowed to read and "
                                  "write the device.")
                .arg(device);
        return QStringLiteral("Permission denied on the serial port %1. The user must be a member of the group "
                              "\"%2\" that owns the device (for example: sudo usermod -a -G %2 $USER, then log in "
                              "again).")
            .arg(device, group);
    }
    case OpenFailure::Other:
        break;
    }
    if (detail.isEmpty())
        return QStringLiteral("The serial port %1 could not be opened.").arg(device);
    return QStringLiteral("The serial port %1 could not be opened: %2.").arg(device, detail);
}

void SerialPortObject::SetPortOpen(bool open)
{
    if (open == PortOpen()) {
        if (open)
            throw AppError(PortAlreadyOpenNumber, QStringLiteral("Port already open"));
        return;
    }
    if (!open) {
        m_port->close();
        return;
    }
    m_port->setPortName(m_device);
    m_lost = false;
    applySettings();
    if (!m_port->open(QIODevice::ReadWrite)) {
        const QSerialPort::SerialPortError error = m_port->error();
        const QString detail = m_port->errorString();
        m_port->clearError();
        const OpenFailure failure = ClassifyOpenFailure(m_device, error);
        const long number = failure == OpenFailure::Missing ? InvalidPortNumber : PortNotAvailableNumber;
        throw AppError(number, OpenFailureText(m_device, failure, detail));
    }
    // Settings given before the open apply now; a pseudo-terminal has no modem
    // lines, so DTR may be refused there without harm.
    applySettings();
    if (!m_port->setDataTerminalReady(m_dtr))
        m_port->clearError();
    m_port->clearError();
}

qint32 SerialPortObject::InBufferCount() const
{
    requireOpen();
    return qint32(m_port->bytesAvailable());
}

void SerialPortObject::SetInBufferCount(qint32 count)
{
    requireOpen();
    if (count != 0)
        throw AppError::InvalidPropertyValue();
    m_port->clear(QSerialPort::Input);
    // Bytes the port layer had already taken in are discarded as well.
    m_port->readAll();
}

QByteArray SerialPortObject::Input()
{
    requireOpen();
    return m_port->readAll();
}

void SerialPortObject::Output(const QByteArray &bytes)
{
    requireOpen();
    // Straight to the terminal: through the port's own buffer the bytes
    // would leave on a later pass of the event loop, after wake-ups of their own.
    qint64 done = 0;
    const int fd = m_port->handle();
    if (fd >= 0 && m_port->bytesToWrite() == 0) {
        ssize_t n;
        do
            n = ::write(fd, bytes.constData(), size_t(bytes.size()));
        while (n < 0 && errno == EINTR);
        if (n > 0) {
            done = n;
        } else if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            // The device has gone: the bytes are lost with the line, which is
            // told once, from the event loop, as a lost port.
            markLost(QString::fromLocal8Bit(std::strerror(errno)));
            return;
        }
    }
    if (done == bytes.size())
        return;
    // The terminal's buffer is full: the rest waits in the port's buffer.
    const qint64 rest = bytes.size() - done;
    if (m_port->write(bytes.constData() + done, rest) != rest) {
        markLost(m_port->errorString());
        return;
    }
    // A failure here comes back through onError.
    m_port->flush();
}

void SerialPortObject::SetDTREnable(bool enable)
{
    m_dtr = enable;
    if (PortOpen() && !m_port->setDataTerminalReady(enable))
        m_port->clearError();
}

void SerialPortObject::requireOpen() const
{
    if (!m_port->isOpen())
        throw NotOpenError();
}

void SerialPortObject::onReadyRead()
{
    if (m_rThreshold <= 0 || m_port->bytesAvailable() < m_rThreshold)
        return;
    m_commEvent = comEvReceive;
    emit OnComm();
}
