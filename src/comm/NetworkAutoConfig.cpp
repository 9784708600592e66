/*
 * Walks the keys of the main device collection one after another, reading 16 holding registers
 * from each device through a master and serial port of its own, and stores the parameter count
 * each reply carries. Start takes the keys, builds the master, opens the port and sends to the
 * first device. From then on each step is driven by the master's mbEvent: a good frame is taken
 * and the next device selected; a CRC error or no response resends until RetryLimit failures in a
 * row; an exception is reported at once. Any path that cannot go on calls endRun, which closes the
 * port and releases the master. While a Reporting guard is alive, master events are dropped.
 */
#include "NetworkAutoConfig.h"
#include "AppError.h"
#include "ClassArvexQXDevices.h"
#include "ClassQXPID.h"
#include "Devices.h"
#include "Global.h"
#include "GlobalDevices.h"
#include "MessageHost.h"
#include "ModbusMaster.h"
#include "RegisterMap.h"

namespace {

constexpr qint16 RegisterCount = 16; // up to and past the parameter count

// Set while the user is shown something.
struct Reporting
{
    // Raises the flag for the guard's lifetime and lowers it on every exit, an exception included,
    // so onMasterEvent does not stay deaf after a report throws.
    explicit Reporting(bool &flag) : m_flag(flag) { m_flag = true; }
    ~Reporting() { m_flag = false; }
    bool &m_flag;
};

// Looks the current key up again on each call; a device taken out of the collection gives nullptr,
// which every caller checks.
ClassQXPID *currentDevice() { return Global::MainDevices().AvxQx().Item(Global::CurrentDeviceKey()); }

} // namespace

NetworkAutoConfig::NetworkAutoConfig(QObject *parent) : QObject(parent)
{
    // Only receive notifications reach the master, through onPortEvent.
    connect(&m_port, &SerialPortObject::OnComm, this, &NetworkAutoConfig::onPortEvent);
    // A lost port outside a run is ignored; during one, the cause is shown under the reporting
    // guard and then the run ends.
    connect(&m_port, &SerialPortObject::PortLost, this, [this](const QString &cause) {
        if (!m_running)
            return;
        {
            const Reporting reporting(m_reporting);
            Global::ShowMessage(cause, MessageStyle::Exclamation, Global::ProgramTitle());
        }
        endRun();
    });
}

NetworkAutoConfig::~NetworkAutoConfig()
{
    // Disconnected first so nothing the master emits while being deleted reaches this
    // half-destroyed object; a failing close is swallowed, since an exception escaping a
    // destructor would terminate the program.
    if (m_master)
        m_master->disconnect(this);
    delete m_master.data();
    if (m_port.PortOpen()) {
        try {
            m_port.SetPortOpen(false);
        } catch (...) {
        }
    }
}

ModbusMaster *NetworkAutoConfig::Master() const { return m_master.data(); }

void NetworkAutoConfig::SetTimings(qint16 timeoutMs, qint16 gotFrameMs)
{
    m_timeoutMs = timeoutMs;
    m_gotFrameMs = gotFrameMs;
}

qint16 NetworkAutoConfig::CountFromReply(const QList<quint16> &registers)
{
    // Throws SubscriptOutOfRange for a reply shorter than needed; onMasterEvent catches that and
    // ends the run.
    const auto reg = [&](int k) {
        if (k >= registers.size())
            throw AppError::SubscriptOutOfRange();
        return registers.at(k);
    };
    // A device in addressing mode 1 answers from one register higher, so its
    // count comes one place earlier.
    const int count = PARAM_COUNT_PARAM - ADDR_TEST_PARAM;
    return qint16(reg(0) == AddrModeShiftPattern ? reg(count - 1) : reg(count));
}

bool NetworkAutoConfig::Start(const QString &commPort, const QString &settings)
{
    // A second Start leaves the running run alone; with no devices nothing is emitted and the port
    // is not touched.
    if (m_running)
        return false;
    m_keys.clear();
    for (const ClassQXPID *device : Global::MainDevices().AvxQx().NewEnum())
        m_keys << device->Key();
    if (m_keys.isEmpty())
        return false;

    // Set before anything that can fail, so endRun in the catch does the full cleanup and RunEnded
    // follows RunStarted.
    m_running = true;
    m_position = -1;
    emit RunStarted();
    try {
        m_master = new ModbusMaster(this);
        // A negative timing, the default -1, keeps the master's own duration.
        if (m_timeoutMs >= 0)
            m_master->SetmbTimeoutDuration(m_timeoutMs);
        if (m_gotFrameMs >= 0)
            m_master->SetmbGotFrameDuration(m_gotFrameMs);
        m_master->SetmbCommControl(&m_port);
        connect(m_master.data(), &ModbusMaster::mbEvent, this, &NetworkAutoConfig::onMasterEvent);
        m_port.SetCommPort(commPort);
        m_port.SetSettings(settings);
        m_port.SetPortOpen(true);
    } catch (...) {
        Global::ReportCurrentException();
        endRun();
        return false;
    }
    // If the first key no longer resolves, nextDevice walks on and may already end the run, which
    // the return value then shows.
    if (!selectDevice(0)) {
        nextDevice();
        return m_running;
    }
    SendConfigRead();
    return m_running;
}

void NetworkAutoConfig::Stop()
{
    if (m_running)
        endRun();
}

bool NetworkAutoConfig::SendConfigRead()
{
    if (!m_running || !m_master)
        return false;
    const ClassQXPID *device = currentDevice();
    // Mode 0 is passed whatever the device's own mode, so the shift shows in the reply for
    // CountFromReply to detect. A missing device or a request the master refuses ends the whole
    // run, not just this device.
    if (!device || !m_master->mmRead(device->NetworkAddress(), ADDR_TEST_PARAM, RegisterCount, 0)) {
        const Reporting reporting(m_reporting);
        Global::ShowMessage(QStringLiteral("Test Communications Transmit Error"), MessageStyle::Exclamation,
                            Global::ProgramTitle());
        endRun();
        return false;
    }
    return true;
}

void NetworkAutoConfig::onPortEvent()
{
    if (m_master && m_port.CommEvent() == SerialPortObject::comEvReceive)
        m_master->mmReceiveEvent();
}

// Dispatches each outcome of the master; the sender check drops events from any master other than
// this run's.
void NetworkAutoConfig::onMasterEvent(qint32 state)
{
    // An answer arriving while a report waits for the user belongs to a
    // request already given up; the run goes on when the report returns.
    if (!m_running || m_reporting || sender() != m_master.data())
        return;
    try {
        switch (state) {
        case ModbusMaster::MB_FRAME_RECEIVED:
            takeReply();
            break;
        case ModbusMaster::MB_CRC_ERROR:
            failure(m_crcErrorCount);
            break;
        case ModbusMaster::MB_NO_RESPONSE:
            failure(m_noResponseCount);
            break;
        // An exception means the device answered, so it is not retried: it is reported at once and
        // passed over.
        case ModbusMaster::MB_EXCEPTION:
            m_crcErrorCount = 0;
            reportCommError();
            // A CommError handler may have called Stop, so the run is checked before moving on.
            if (m_running)
                nextDevice();
            break;
        default:
            break;
        }
    } catch (...) {
        // Whatever went wrong, the port is not left open behind the user's back.
        Global::ReportCurrentException();
        if (m_running)
            endRun();
    }
}

void NetworkAutoConfig::takeReply()
{
    // A good frame ends any CRC streak.
    m_crcErrorCount = 0;
    ClassQXPID *device = currentDevice();
    if (device) {
        const qint16 count = CountFromReply(m_master->mbRegisters());
        // A count equal to the stored one changes nothing. One outside 1 to ParamCountSoftware,
        // say 0, or 45 where the software knows 40, is shown and not stored. Anything else is
        // stored and announced with CountStored.
        if (count != device->ParamCountHardware()) {
            if (count < 1 || count > device->ParamCountSoftware()) {
                // A newer controller, or a reply that makes no sense: the set
                // keeps the count it can serve.
                const Reporting reporting(m_reporting);
                Global::ShowMessage(QStringLiteral("%1 at address %2 reports a parameter count of %3, outside 1 to %4 "
                                                   "that this program knows. Its parameter count stays %5.")
                                        .arg(device->Name())
                                        .arg(device->NetworkAddress())
                                        .arg(count)
                                        .arg(device->ParamCountSoftware())
                                        .arg(device->ParamCountHardware()),
                                    MessageStyle::Exclamation, Global::ProgramTitle());
            } else {
                device->SetParamCountHardware(count);
                emit CountStored(device->Key());
            }
        }
    }
    if (m_running)
        nextDevice();
}

void NetworkAutoConfig::failure(qint16 &count)
{
    // count is either m_crcErrorCount or m_noResponseCount, so the two kinds of failure are
    // counted apart. With RetryLimit 4, the first three failures in a row resend to the same
    // device; the fourth resets the counter, reports, and moves to the next device.
    ++count;
    if (count < RetryLimit) {
        SendConfigRead();
        return;
    }
    count = 0;
    reportCommError();
    if (m_running)
        nextDevice();
}

void NetworkAutoConfig::reportCommError()
{
    // Reported under the guard, so master events during CommError handlers are dropped; the
    // current key goes out as the index.
    const Reporting reporting(m_reporting);
    emit CommError(Global::CurrentDeviceKey(), m_master->mbStateDesc(), m_master->mbExceptionDesc());
}

bool NetworkAutoConfig::selectDevice(int position)
{
    // The position moves even when the key fails to resolve, so nextDevice steps past it instead
    // of trying it again.
    m_position = position;
    // Each device starts with clean counts: what another device or an earlier
    // run left must not cut its retries short.
    m_crcErrorCount = 0;
    m_noResponseCount = 0;
    const QString key = m_keys.at(position);
    if (!Global::MainDevices().AvxQx().Item(key))
        return false;
    Global::SetCurrentDeviceKey(key);
    emit DeviceSelected(key);
    return true;
}

void NetworkAutoConfig::nextDevice()
{
    // Each pass advances m_position, so the loop ends. Devices removed since Start are skipped,
    // and running out of keys ends the run.
    while (m_running && m_position + 1 < m_keys.size()) {
        if (selectDevice(m_position + 1)) {
            SendConfigRead();
            return;
        }
    }
    if (m_running)
        endRun();
}

void NetworkAutoConfig::endRun()
{
    // Falls first, so handlers of the signals below and any late event see the run as over.
    m_running = false;
    if (m_master) {
        m_master->disconnect(this);
        // The master may be inside its own event right now.
        m_master->deleteLater();
        // Cleared so Master() returns nullptr and a later Start builds a fresh master.
        m_master = nullptr;
    }
    if (m_port.PortOpen()) {
        // A close that throws is reported, not passed on, so RunEnded is emitted either way.
        try {
            m_port.SetPortOpen(false);
        } catch (...) {
            Global::ReportCurrentException();
        }
    }
    emit RunEnded();
}
