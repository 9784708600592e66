#pragma once
// A master on a serial port, wired as an owner wires it, recording every
// event and the state seen at each receive notification.

#include "ModbusMaster.h"
#include "PtyEndpoint.h"
#include "SerialPortObject.h"

#include <QList>
#include <QObject>
#include <QTest>

struct CommRig
{
    SerialPortObject port;
    ModbusMaster master;
    QList<int> events;
    QList<QByteArray> eventFrames;
    QList<int> statesOnReceive;

    CommRig()
    {
        master.SetmbCommControl(&port);
        QObject::connect(&port, &SerialPortObject::OnComm, &master, [this] {
            if (port.CommEvent() == SerialPortObject::comEvReceive) {
                master.mmReceiveEvent();
                statesOnReceive.append(master.mbState());
            }
        });
        QObject::connect(&master, &ModbusMaster::mbEvent, &master, [this](qint32 state) {
            events.append(state);
            eventFrames.append(master.mbRxFrame());
        });
    }

    void Open(const QString &device, const QString &settings = QStringLiteral("38400,N,8,2"))
    {
        port.SetCommPort(device);
        port.SetSettings(settings);
        port.SetPortOpen(true);
    }

    // Lets the line settle so that nothing more can arrive unnoticed.
    void Settle(int ms = 0)
    {
        QTest::qWait(ms > 0 ? ms : 2 * master.mbTimeoutDuration() + master.mbGotFrameDuration());
        // A loaded machine fires the master's timers late: an exchange still in
        // flight gets time to end before the test looks.
        const int seen = events.size();
        (void)QTest::qWaitFor(
            [&] {
                return events.size() > seen
                    || (master.mbState() != ModbusMaster::MB_WAITING && master.mbState() != ModbusMaster::MB_RECEIVING);
            },
            10000);
    }
};

inline QByteArray Hex(const char *text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }

// A master on one end of a fresh pseudo-terminal whose other end records the
// bytes the master sends. Test classes inherit it beside QObject.
struct LineFixture
{
    PtyEndpoint *line = nullptr;
    CommRig *rig = nullptr;
    QByteArray received;

    bool StartLine(QObject *context, QString *error)
    {
        received.clear();
        line = new PtyEndpoint;
        if (!line->Open(error))
            return false;
        QObject::connect(line, &PtyEndpoint::BytesReceived, context, [this](const QByteArray &b) { received += b; });
        rig = new CommRig;
        rig->Open(line->SlavePath());
        return true;
    }
    void StopLine()
    {
        delete rig;
        delete line;
        rig = nullptr;
        line = nullptr;
    }
};
