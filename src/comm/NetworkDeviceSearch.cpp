/*
 * Searches an address range for devices by sending each address a diagnostic request, sub-function
 * 0 carrying EchoData, one at a time over a port and master of its own. Start clears the results
 * and sends to the first address. Each mbEvent then lists a correct echo, an exception, or a CRC
 * error past the retry limit in m_results, and moves on through nextAddress and continueSearch. At
 * the end of a pass with varied settings, the port is reopened under the next lower settings index
 * and the range is searched again, down to index 0. Stop lets the outstanding outcome arrive
 * first; StopNow and a lost port end the search at once.
 */
#include "NetworkDeviceSearch.h"
#include "AppError.h"
#include "ClassBinaryBits.h"
#include "Global.h"
#include "MessageHost.h"

QStringList NetworkDeviceSearch::CommSettingsList()
{
    QStringList list;
    // Baud changes slowest, then stop bits, then parity, so the index is baud * 6 + stop * 3 +
    // parity. For example, 29 is 4 * 6 + 1 * 3 + 2, the text 38400,e,8,2, with parity before the
    // data bits and stop bits last.
    for (const char *baud : {"2400", "4800", "9600", "19200", "38400"})
        for (const char *stop : {"1", "2"})
            for (const char *parity : {"n", "o", "e"})
                list << QStringLiteral("%1,%2,8,%3")
                            .arg(QLatin1String(baud), QLatin1String(parity), QLatin1String(stop));
    return list;
}

NetworkDeviceSearch::NetworkDeviceSearch(QObject *parent) : QObject(parent)
{
    // The master talks through m_port; the port's receive notifications reach it through
    // onPortEvent.
    m_master.SetmbCommControl(&m_port);
    connect(&m_port, &SerialPortObject::OnComm, this, &NetworkDeviceSearch::onPortEvent);
    connect(&m_master, &ModbusMaster::mbEvent, this, &NetworkDeviceSearch::onMasterEvent);
    connect(&m_port, &SerialPortObject::PortLost, this, [this](const QString &cause) {
        if (!m_searching)
            return;
        Global::ShowMessage(cause, MessageStyle::Exclamation, Global::ProgramTitle());
        endSearch();
    });
}

NetworkDeviceSearch::~NetworkDeviceSearch()
{
    // Disconnected first so nothing the master emits while members are destroyed reaches
    // onMasterEvent; a failing close is swallowed, since nothing may escape a destructor.
    m_master.disconnect(this);
    if (m_port.PortOpen()) {
        try {
            m_port.SetPortOpen(false);
        } catch (...) {
        }
    }
}

void NetworkDeviceSearch::Load(const QString &commPort, const QString &settings)
{
    m_port.SetSettings(settings);
    m_port.SetCommPort(commPort);
}

void NetworkDeviceSearch::SetRange(quint8 from, quint8 to)
{
    m_fromAddress = from;
    m_toAddress = to;
}

bool NetworkDeviceSearch::Start(const QString &mainSettings)
{
    if (m_searching)
        return false;
    try {
        // Passes run from the last settings index down; without variation the main settings serve
        // a single pass.
        m_commSettingsIndex = CommSettingsCount - 1;
        m_port.SetSettings(m_vary ? CommSettingsList().at(m_commSettingsIndex) : mainSettings);
        emit CommSettingsShown(m_port.Settings());
        // Results and count are cleared with their signals, so views show the new search from
        // empty.
        m_results.clear();
        emit ResultsChanged();
        m_devicesFound = 0;
        emit DevicesFoundChanged(0);
        m_stopRequested = false;
        m_crcRetryCount = 0;
        // Set before the port opens, so the catch's endSearch emits SearchEnded after
        // SearchStarted.
        m_searching = true;
        emit SearchStarted();
        m_port.SetPortOpen(true);
        m_searchAddress = m_fromAddress;
    } catch (...) {
        Global::ReportCurrentException();
        endSearch();
        return false;
    }
    // The first request of a search goes out without SearchingAddress.
    return SendSearchRequest();
}

bool NetworkDeviceSearch::SendSearchRequest()
{
    // A request the master refuses ends the search after the message.
    if (!m_master.mmDiagnostic(quint8(m_searchAddress), 0, qint16(EchoData))) {
        Global::ShowMessage(QStringLiteral("Test Communications Transmit Error"), MessageStyle::Exclamation,
                            Global::ProgramTitle());
        endSearch();
        return false;
    }
    return true;
}

void NetworkDeviceSearch::onPortEvent()
{
    if (m_port.CommEvent() == SerialPortObject::comEvReceive)
        m_master.mmReceiveEvent();
}

QString NetworkDeviceSearch::where() const
{
    // Gives the address in hex and in decimal, with the settings the port now uses.
    return QStringLiteral(" at address 0x%1 (%2), Comm Settings=%3")
        .arg(ClassBinaryBits::HexStr(m_searchAddress, 8))
        .arg(m_searchAddress)
        .arg(m_port.Settings());
}

void NetworkDeviceSearch::appendLine(const QString &line)
{
    m_results += line + QStringLiteral("\r\n");
    emit ResultsChanged();
}

void NetworkDeviceSearch::onMasterEvent(qint32 state)
{
    // A late answer after the search has ended finds nobody waiting.
    if (!m_searching)
        return;
    try {
        switch (state) {
        case ModbusMaster::MB_FRAME_RECEIVED: {
            m_crcRetryCount = 0;
            // The master takes only a reply from the address asked, echoing the sub-function.
            if (m_master.mbEcho().value == EchoData) {
                ++m_devicesFound;
                emit DevicesFoundChanged(m_devicesFound);
                appendLine(QStringLiteral("Device found at address %1 (%2h), Comm Settings=%3")
                               .arg(m_searchAddress)
                               .arg(ClassBinaryBits::HexStr(m_searchAddress, 8))
                               .arg(m_port.Settings()));
            }
            nextAddress();
            break;
        }
        case ModbusMaster::MB_NO_RESPONSE:
            m_crcRetryCount = 0;
            nextAddress();
            break;
        case ModbusMaster::MB_CRC_ERROR:
            // With CrcRetryLimit 3, errors one to three resend to the same address through
            // continueSearch, which also honours a Stop; the fourth in a row is listed and the
            // address passed.
            ++m_crcRetryCount;
            if (m_crcRetryCount <= CrcRetryLimit) {
                continueSearch();
            } else {
                m_crcRetryCount = 0;
                appendLine(QStringLiteral("CRC error") + where());
                nextAddress();
            }
            break;
        case ModbusMaster::MB_EXCEPTION:
            m_crcRetryCount = 0;
            appendLine(m_master.mbExceptionDesc() + QStringLiteral(" exception error") + where());
            nextAddress();
            break;
        default:
            break;
        }
    } catch (...) {
        // A port that will not take the next settings ends the search.
        Global::ReportCurrentException();
        if (m_searching)
            endSearch();
    }
}

void NetworkDeviceSearch::nextAddress()
{
    // m_searchAddress is a qint16, so 255 + 1 gives 256, which passes any quint8 to-address and
    // ends the pass instead of wrapping to 0.
    ++m_searchAddress;
    continueSearch();
}

void NetworkDeviceSearch::continueSearch()
{
    // A pass ends past the range or on a stop; a stop never starts another pass.
    if (m_searchAddress > m_toAddress || m_stopRequested) {
        // Index 0 is the last pass. The port is closed before the settings change and reopened
        // after; either step may throw into onMasterEvent's catch.
        if (m_vary && m_commSettingsIndex >= 1 && !m_stopRequested) {
            --m_commSettingsIndex;
            m_port.SetPortOpen(false);
            m_port.SetSettings(CommSettingsList().at(m_commSettingsIndex));
            m_port.SetPortOpen(true);
            emit CommSettingsShown(m_port.Settings());
            m_searchAddress = m_fromAddress;
            SendSearchRequest();
        } else {
            endSearch();
        }
        return;
    }
    emit SearchingAddress(m_searchAddress);
    SendSearchRequest();
}

void NetworkDeviceSearch::StopNow()
{
    // The flag is set even when no search runs; a later Start clears it. The outcome of a request
    // dropped here arrives with m_searching false and is ignored.
    m_stopRequested = true;
    if (m_searching)
        endSearch();
}

void NetworkDeviceSearch::endSearch()
{
    if (m_port.PortOpen()) {
        // A close that throws is reported, not passed on, so the search ends with SearchEnded
        // either way.
        try {
            m_port.SetPortOpen(false);
        } catch (...) {
            Global::ReportCurrentException();
        }
    }
    m_searching = false;
    emit SearchEnded();
}
