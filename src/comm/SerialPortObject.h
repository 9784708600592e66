#pragma once
// The serial port as the Modbus master and its owners see it: a port number
// or device, a settings text such as "38400,N,8,2", open and close, the
// waiting input, a receive threshold with its notification, and DTR.

#include "AppError.h"

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>

class SerialPortObject : public QObject
{
    Q_OBJECT
public:
    // Event codes of CommEvent.
    enum CommEventCode : qint16 { comEvSend = 1, comEvReceive = 2 };
    // Input modes: text or raw bytes; Input() hands out bytes either way.
    enum InputModeCode : qint16 { comInputModeText = 0, comInputModeBinary = 1 };
    // The error raised by a port that is not open.
    static AppError NotOpenError();
    // Error numbers raised by the port.
    enum : long {
        InvalidPortNumber = 8002,
        PortAlreadyOpenNumber = 8005,
        PortNotAvailableNumber = 8010,
        PortNotOpenNumber = 8018,
    };
    // Why a port could not be opened.
    enum class OpenFailure { Missing, Busy, Permission, Other };

    explicit SerialPortObject(QObject *parent = nullptr);
    ~SerialPortObject() override;

    // The port as set: a number 1..16 or a device path. Raises 8005 while open
    // and 8002 for anything else.
    QString CommPort() const { return m_commPort; }
    void SetCommPort(const QString &port);
    void SetCommPort(int number) { SetCommPort(QString::number(number)); }
    // The device the port stands for.
    QString DeviceName() const { return m_device; }
    // Port number n (1..16) stands for /dev/ttyS(n-1); a path is used as it is.
    static QString DeviceForPort(const QString &port);

    // "baud,parity,data bits,stop bits"; parity N, E, O, M or S in either case.
    // Raises 380 for a text that does not parse.
    QString Settings() const { return m_settings; }
    void SetSettings(const QString &settings);
    qint32 BaudRate() const { return m_baud; }

    bool PortOpen() const;
    // True from a loss (PortLost is on its way or told) until the next open.
    bool Lost() const { return m_lost; }
    // Opens or closes; an open that fails raises an error whose description
    // names the device and the cause.
    void SetPortOpen(bool open);

    qint16 InputMode() const { return m_inputMode; }
    void SetInputMode(qint16 mode) { m_inputMode = mode; }

    // A receive notification comes when this many bytes wait; 0 switches it off.
    qint16 RThreshold() const { return m_rThreshold; }
    void SetRThreshold(qint16 count) { m_rThreshold = count; }

    // Bytes waiting; setting 0 discards them. Both raise 8018 on a closed port.
    qint32 InBufferCount() const;
    void SetInBufferCount(qint32 count);

    // Every waiting byte, emptying the buffer; raises 8018 on a closed port.
    QByteArray Input();
    // Sends the bytes at once, in one write where the terminal takes them
    // all; raises 8018 on a closed port. A write the device fails (it has
    // gone) closes the port and reports it as lost (PortLost), not here.
    void Output(const QByteArray &bytes);

    bool DTREnable() const { return m_dtr; }
    void SetDTREnable(bool enable);

    // The code of the last notification.
    qint16 CommEvent() const { return m_commEvent; }

    // The message for a port that would not open (its path unbreakable).
    static OpenFailure ClassifyOpenFailure(const QString &device, QSerialPort::SerialPortError error);
    static QString OpenFailureText(const QString &path, OpenFailure failure, const QString &detail = QString());

signals:
    // Read CommEvent() to learn what happened.
    void OnComm();
    // The device went away while open (an adapter pulled, the far end of a
    // pseudo-terminal closed), or a read or write of the port failed: the
    // port was closed at once and the cause logged once. Comes from the event
    // loop, never from inside a call. The cause names the port as a message
    // shows it (PathFunctions::Unbreakable).
    void PortLost(const QString &cause);

private:
    void applySettings();
    void onReadyRead();
    void requireOpen() const;
    void onError(QSerialPort::SerialPortError error);
    // The device reports a hang-up or an error of its own.
    bool hungUp() const;
    // Closes the port and queues PortLost, once.
    void markLost(const QString &detail);

    QSerialPort *m_port;
    QString m_commPort = QStringLiteral("1");
    QString m_device = QStringLiteral("/dev/ttyS0");
    QString m_settings = QStringLiteral("9600,N,8,1");
    qint32 m_baud = 9600;
    QSerialPort::Parity m_parity = QSerialPort::NoParity;
    QSerialPort::DataBits m_dataBits = QSerialPort::Data8;
    QSerialPort::StopBits m_stopBits = QSerialPort::OneStop;
    qint16 m_inputMode = comInputModeText;
    qint16 m_rThreshold = 0;
    qint16 m_commEvent = 0;
    bool m_dtr = false;
    bool m_lost = false;
};
