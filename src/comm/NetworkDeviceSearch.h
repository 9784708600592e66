#pragma once
// The device search: a diagnostic echo request to every address of a range,
// one after the other, on a port and master of its own; with varied settings
// the range is searched again under each of thirty serial settings. Each
// correct echo is listed; nothing is added to the device collection. A chain
// of the master's events with at most one request outstanding.

#include "ModbusMaster.h"
#include "SerialPortObject.h"

#include <QObject>
#include <QString>
#include <QStringList>

class NetworkDeviceSearch : public QObject
{
    Q_OBJECT
public:
    static constexpr int CommSettingsCount = 30;
    // The data the devices must echo.
    static constexpr quint16 EchoData = 0xAA55;
    // CRC errors in a row at one address before it is listed and passed over.
    static constexpr qint16 CrcRetryLimit = 3;

    // Position 0 "2400,n,8,1" up to 29 "38400,e,8,2"; a search uses them from 29 down.
    static QStringList CommSettingsList();

    explicit NetworkDeviceSearch(QObject *parent = nullptr);
    // A search still going is ended with the port closed.
    ~NetworkDeviceSearch() override;

    // The port takes the main port's number and settings. Raises for a port
    // number or settings text the port refuses.
    void Load(const QString &commPort, const QString &settings);

    quint8 FromAddress() const { return m_fromAddress; }
    quint8 ToAddress() const { return m_toAddress; }
    void SetRange(quint8 from, quint8 to);

    // Read again at the end of every pass.
    bool VaryCommSettings() const { return m_vary; }
    void SetVaryCommSettings(bool vary) { m_vary = vary; }

    // Starts a search with the main port's current settings, or the varied
    // ones. False when a search is going already or could not start (the
    // error has been shown and the search has ended).
    bool Start(const QString &mainSettings);
    // The search ends at the outcome of the request outstanding.
    void Stop() { m_stopRequested = true; }
    // The search ends now, the request outstanding dropped unanswered and the
    // port closed: nothing of it comes after (its window's close).
    void StopNow();

    bool Searching() const { return m_searching; }
    bool StopRequested() const { return m_stopRequested; }
    qint16 SearchAddress() const { return m_searchAddress; }
    qint16 CommSettingsIndex() const { return m_commSettingsIndex; }
    qint16 CrcRetryCount() const { return m_crcRetryCount; }
    // Valid echoes since the last Start.
    qint32 DevicesFound() const { return m_devicesFound; }
    // The result lines since the last Start, each ended by CR LF.
    QString Results() const { return m_results; }

    // Sends the echo request to SearchAddress; false when it could not be
    // handed to the port (the search has then ended).
    bool SendSearchRequest();

    SerialPortObject &Port() { return m_port; }
    ModbusMaster &Master() { return m_master; }

signals:
    void SearchStarted();
    void SearchEnded();
    // The settings the port now uses.
    void CommSettingsShown(const QString &settings);
    // About to ask this address (not for the first request of a pass).
    void SearchingAddress(int address);
    void ResultsChanged();
    void DevicesFoundChanged(int count);

private:
    void onMasterEvent(qint32 state);
    void onPortEvent();
    void appendLine(const QString &line);
    void nextAddress();
    void continueSearch();
    void endSearch();
    QString where() const;

    SerialPortObject m_port;
    ModbusMaster m_master;
    quint8 m_fromAddress = 1;
    quint8 m_toAddress = 255;
    qint16 m_searchAddress = 1;
    qint32 m_devicesFound = 0;
    bool m_stopRequested = false;
    bool m_searching = false;
    bool m_vary = false;
    qint16 m_commSettingsIndex = CommSettingsCount - 1;
    qint16 m_crcRetryCount = 0;
    QString m_results;
};
