#pragma once
// What the bench's Qt floors share: one Modbus RTU exchange at a time on
// QSerialPort, with the least a Qt program needs for it. A request goes out
// and the no-response timer starts; each burst of bytes restarts the
// end-of-frame silence timer; once the line has been silent that long the
// reply ends and its CRC is checked with a table. Two timers per transaction.

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QTimer>

#include <array>
#include <cstdio>
#include <functional>

namespace Floor {

inline quint16 Crc16(const QByteArray &bytes)
{
    static const std::array<quint16, 256> table = [] {
        std::array<quint16, 256> t{};
        for (int i = 0; i < 256; ++i) {
            quint16 c = quint16(i);
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? quint16((c >> 1) ^ 0xA001) : quint16(c >> 1);
            t[size_t(i)] = c;
        }
        return t;
    }();
    quint16 crc = 0xFFFF;
    for (const char b : bytes)
        crc = quint16((crc >> 8) ^ table[(crc ^ quint8(b)) & 0xFF]);
    return crc;
}

inline void AppendWord(QByteArray &b, int w)
{
    b.append(char((w >> 8) & 0xFF));
    b.append(char(w & 0xFF));
}

// Read holding registers (3) or write multiple registers (16), CRC appended.
inline QByteArray Request(int function, int start, int count, const QByteArray &words = QByteArray())
{
    QByteArray b;
    b.append(char(1));
    b.append(char(function));
    AppendWord(b, start);
    AppendWord(b, count);
    if (function == 16) {
        b.append(char(words.size()));
        b.append(words);
    }
    const quint16 crc = Crc16(b);
    b.append(char(crc & 0xFF));
    b.append(char(crc >> 8));
    return b;
}

class Exchange : public QObject
{
public:
    // Called once per request: true for a reply with a good CRC.
    std::function<void(bool)> done;

    Exchange(const QString &device, int silenceMs, int noResponseMs = 220)
    {
        m_port.setPortName(device);
        for (QTimer *t : {&m_noResponse, &m_silence}) {
            t->setSingleShot(true);
            t->setTimerType(Qt::PreciseTimer);
        }
        m_noResponse.setInterval(noResponseMs);
        m_silence.setInterval(silenceMs);
        connect(&m_port, &QSerialPort::readyRead, this, [this] {
            m_reply.append(m_port.readAll());
            m_noResponse.stop();
            m_silence.start();
        });
        connect(&m_noResponse, &QTimer::timeout, this, [this] { finish(false); });
        connect(&m_silence, &QTimer::timeout, this, [this] { finish(m_reply.size() > 4 && Crc16(m_reply) == 0); });
    }

    bool Open()
    {
        if (!m_port.open(QIODevice::ReadWrite) || !m_port.setBaudRate(38400) || !m_port.setDataBits(QSerialPort::Data8)
            || !m_port.setParity(QSerialPort::NoParity) || !m_port.setStopBits(QSerialPort::TwoStop)
            || !m_port.setFlowControl(QSerialPort::NoFlowControl)) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(m_port.portName()), qPrintable(m_port.errorString()));
            return false;
        }
        return true;
    }

    void Send(const QByteArray &request)
    {
        m_reply.clear();
        m_port.write(request);
        m_noResponse.start();
    }

private:
    void finish(bool ok)
    {
        m_noResponse.stop();
        m_silence.stop();
        if (done)
            done(ok);
    }

    QSerialPort m_port;
    QTimer m_noResponse;
    QTimer m_silence;
    QByteArray m_reply;
};

} // namespace Floor
