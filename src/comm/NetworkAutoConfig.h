#pragma once
// Auto Configure of the network window: asks every device of the collection,
// in order, for its parameter count over a port and master of its own, and
// stores what each device reports. A chain of the master's events; at most
// one request is outstanding and nothing waits.

#include "RegisterMap.h"
#include "SerialPortObject.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>

class ModbusMaster;

class NetworkAutoConfig : public QObject
{
    Q_OBJECT
public:
    // Failures in a row at one device before it is reported and passed over.
    static constexpr qint16 RetryLimit = 4;

    explicit NetworkAutoConfig(QObject *parent = nullptr);
    // A run still going is ended: the port is closed.
    ~NetworkAutoConfig() override;

    // Starts a run over the devices of the main collection on the main port's
    // number and settings. False when a run is already going (it is left
    // alone), when there is no device, or when the port could not be opened
    // (the error has been shown); the run has then ended already.
    bool Start(const QString &commPort, const QString &settings);
    // Ends a run at once: port closed, master released.
    void Stop();
    bool Running() const { return m_running; }

    // Sends the count read to the current device; false when it could not be
    // handed to the port (the run has then ended).
    bool SendConfigRead();

    // The parameter count in a reply to the read of 16 registers from 1: the
    // 14th register when the first one reads AAAAh, the 15th otherwise.
    static qint16 CountFromReply(const QList<quint16> &registers);

    qint16 CrcErrorCount() const { return m_crcErrorCount; }
    qint16 NoResponseCount() const { return m_noResponseCount; }
    // The run's master; nullptr while idle.
    ModbusMaster *Master() const;
    SerialPortObject &Port() { return m_port; }
    // Timings for the masters of later runs (the defaults of a master unless set).
    void SetTimings(qint16 timeoutMs, qint16 gotFrameMs);

signals:
    void RunStarted();
    // The device at this key is the one being asked and is now current.
    void DeviceSelected(const QString &key);
    // The device at this key has taken a new parameter count.
    void CountStored(const QString &key);
    // A device kept failing: the communication-error report for it.
    void CommError(const QVariant &index, const QString &stateDesc, const QString &exceptionDesc);
    // The run is over: port closed, master released.
    void RunEnded();

private:
    void onMasterEvent(qint32 state);
    void onPortEvent();
    void takeReply();
    void failure(qint16 &count);
    void reportCommError();
    void nextDevice();
    bool selectDevice(int position);
    void endRun();

    SerialPortObject m_port;
    QPointer<ModbusMaster> m_master;
    QStringList m_keys;
    int m_position = -1;
    bool m_running = false;
    bool m_reporting = false;
    qint16 m_crcErrorCount = 0;
    qint16 m_noResponseCount = 0;
    qint16 m_timeoutMs = -1;
    qint16 m_gotFrameMs = -1;
};
