#pragma once
// A simulated Arvex QX controller: a Modbus RTU slave on a pseudo-terminal,
// answering functions 3, 8, 16, 67 and 80 from a parameter image at one or
// more network addresses, in addressing mode 0 or 1, with the command
// handshake of parameters 9 and 10, the not-permanent mark of parameter 491,
// and injectable line and command faults.

#include <QByteArray>
#include <QDeadlineTimer>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVector>

#include "RegisterMap.h"

class PtyEndpoint;

// One fault, applied to the next request a device would answer.
struct SimFault
{
    enum Kind {
        NoAnswer,   // the request is lost
        CrcError,   // the reply goes out with a broken CRC
        Exception,  // an exception reply with `value` as its code
        LateReply,  // the reply goes out `value` ms late
        SplitReply, // `splitAt` bytes, a pause of `value` ms, the rest
        StrayBytes, // `bytes` go out instead of the reply
    };
    Kind kind = NoAnswer;
    int value = 0;
    int splitAt = 0;
    QByteArray bytes;

    static SimFault Make(Kind kind, int value = 0)
    {
        SimFault f;
        f.kind = kind;
        f.value = value;
        return f;
    }
    static SimFault Split(int splitAt, int pauseMs)
    {
        SimFault f = Make(SplitReply, pauseMs);
        f.splitAt = splitAt;
        return f;
    }
    static SimFault Stray(const QByteArray &bytes)
    {
        SimFault f = Make(StrayBytes);
        f.bytes = bytes;
        return f;
    }
};

class SimulatedController : public QObject
{
    Q_OBJECT
public:
    static constexpr int DefaultParamCount = 547;

    explicit SimulatedController(QObject *parent = nullptr);
    ~SimulatedController() override;

    // Creates the pseudo-terminal; false with the reason in *error.
    bool Start(QString *error = nullptr);
    QString SlavePath() const;

    // The image every device starts from: the factory table when loaded,
    // else a plain image (547 parameters, all 0 but the fixed ones).
    bool LoadFactoryTable(const QString &path, QString *error = nullptr);
    const QVector<quint16> &FactoryImage() const { return m_factory; }
    static QVector<quint16> PlainImage(int count = DefaultParamCount);
    static bool ReadFactoryTable(const QString &path, QVector<quint16> *image, QString *error);

    // A device at the address, starting from the factory image.
    void AddDevice(quint8 address, int addressMode);
    QList<quint8> Addresses() const { return m_devices.keys(); }
    bool HasDevice(quint8 address) const { return m_devices.contains(address); }
    int ParamCount(quint8 address) const;
    quint16 Param(quint8 address, int number) const;
    void SetParam(quint8 address, int number, quint16 value);
    int AddressMode(quint8 address) const;
    // True while the device restarts after a reset and answers nothing.
    bool Restarting(quint8 address) const;
    QByteArray Memory(quint8 address, int area) const;

    // Boot loader: a device restarted with byte 0 of its program memory (area 1)
    // erased stays in its boot loader, which answers only the memory
    // functions and registers 1, 9 and 10; with byte 0 = 00h it runs normally.
    bool InBootLoader(quint8 address) const;
    // The command status a device reports after its next restarts (0 normally).
    void SetStatusAfterRestart(quint16 status) { m_statusAfterRestart = status; }
    // A program-memory byte that keeps its old value when written (-1: none).
    void SetStuckMemoryByte(int index) { m_stuckByte = index; }
    // A parameter the permanent memory loses: make-permanent keeps its old
    // permanent value (-1: none).
    void SetLostPermanentParam(int number) { m_lostPermanent = number; }

    // A parameter whose writes (function 16) the devices never answer nor
    // take, while they answer everything else (-1: none).
    void SetUnansweredWrite(int number) { m_unansweredWrite = number; }

    // How long a device stays silent after a reset or re-initialise.
    void SetRestartSilence(int ms) { m_restartMs = ms; }
    int RestartSilence() const { return m_restartMs; }

    void QueueFault(const SimFault &fault) { m_faults.append(fault); }
    // Every reply goes out this many ms after its request (0: at once).
    void SetReplyDelay(int ms) { m_replyDelayMs = ms; }
    // A stream of bytes with no gap between them, until switched off.
    // Meanwhile requests are seen on the line (Requests) but no device
    // takes or answers them.
    void SetNoise(bool on);
    bool Noise() const { return m_noise.isActive(); }
    // Closes the controller's end of the line, as an unplugged adapter does.
    void CloseLine();
    // The same when the nth request of the function (counted from now)
    // arrives, whoever it is for; that request goes unanswered.
    void CloseLineAt(quint8 function, int nth)
    {
        m_closeFunction = function;
        m_closeCountdown = nth;
    }
    int PendingFaults() const { return int(m_faults.size()); }

    // How the next write to the command parameter goes wrong: the device
    // answers it with the command-entry error, or takes it and never reports.
    enum CommandFault { CommandRefused, CommandIgnored };
    void QueueCommandFault(CommandFault fault) { m_commandFaults.append(fault); }
    int PendingCommandFaults() const { return int(m_commandFaults.size()); }
    // Bytes put on the line at once, outside any request.
    void SendRaw(const QByteArray &bytes);
    // Every frame taken as a request, in order of arrival.
    const QList<QByteArray> &Requests() const { return m_requests; }
    int RepliesSent() const { return m_replies; }
    // The bytes of every reply sent, CRC included.
    qint64 ReplyBytes() const { return m_replyBytes; }

signals:
    void RequestTaken(const QByteArray &frame);

private:
    struct Device
    {
        QVector<quint16> image;
        QVector<quint16> permanent;
        int mode = 0;
        bool armed = false;
        QDeadlineTimer silentUntil;
        QByteArray memory[2];
        bool bootLoader = false;
    };
    QByteArray bootLoaderReply(Device &dev, const QByteArray &frame, int *restart);

    void onBytes(const QByteArray &bytes);
    void onSilence();
    void parse();
    void handleFrame(const QByteArray &frame);
    // *restart gets the command (104, 105) that restarts the device, else stays 0.
    QByteArray process(Device &dev, const QByteArray &frame, int *restart);
    void writeParam(Device &dev, int number, quint16 value, int *restart);
    void restartDevice(Device &dev, bool reinitialise);
    void deliver(const QByteArray &reply, const SimFault *fault);
    static void fixParams(QVector<quint16> &image);

    PtyEndpoint *m_line;
    QVector<quint16> m_factory;
    QMap<quint8, Device> m_devices;
    QByteArray m_rx;
    QTimer m_silence;
    QTimer m_noise;
    quint32 m_noiseSeed = 1;
    int m_replyDelayMs = 0;
    QList<SimFault> m_faults;
    QList<CommandFault> m_commandFaults;
    QList<QByteArray> m_requests;
    int m_restartMs = 500;
    quint16 m_statusAfterRestart = 0;
    int m_stuckByte = -1;
    int m_lostPermanent = -1;
    int m_unansweredWrite = -1;
    int m_replies = 0;
    qint64 m_replyBytes = 0;
    quint8 m_closeFunction = 0;
    int m_closeCountdown = 0;
};
