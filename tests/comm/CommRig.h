#pragma once
// A master on a serial port, wired as an owner wires it, recording every
// event and the state seen at each receive notification.

#include "ModbusMaster.h"
#include "SerialPortObject.h"

#include <QList>
#include <QObject>
#include <QtTest>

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
    }
};

inline QByteArray Hex(const char *text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }
