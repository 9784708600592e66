/*
 * Simulates one or more Modbus RTU slave controllers behind a single pseudo-terminal line. Bytes
 * from PtyEndpoint collect in m_rx and are cut into frames, either by length as they arrive or
 * after a quiet gap. Each CRC-valid frame is logged, then checked against the line noise, the
 * close countdown, the device's restart silence, the unanswered-write parameter and the queued
 * faults. Only then does process() answer it from the device's parameter image and memory areas.
 * Replies go back through deliver(), which applies the reply delay or the fault that was taken for
 * the request. Devices copy m_factory when added, so LoadFactoryTable must come before AddDevice
 * for the table to take effect.
 */
#include "SimulatedController.h"
#include "PtyEndpoint.h"
#include "RtuFrame.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <atomic>
#include <cmath>

namespace {

// Longest quiet gap inside one request; after it a partial frame is dropped.
constexpr int RequestSilenceMs = 20;

// The parameter behind a register number on the wire: in addressing mode 1
// the controller numbers its registers one lower.
int paramForRegister(quint16 reg, int mode) { return mode == 1 ? (reg + 1) & 0xFFFF : reg; }

} // namespace

// m_factory starts as the plain image, so devices added without any loaded table still get a full
// parameter set.
SimulatedController::SimulatedController(QObject *parent)
    : QObject(parent), m_line(new PtyEndpoint(this)), m_factory(PlainImage())
{
    // Single-shot, so the timer fires once after the last chunk of a request; each new chunk
    // restarts it in onBytes.
    m_silence.setSingleShot(true);
    m_silence.setTimerType(Qt::PreciseTimer);
    m_silence.setInterval(RequestSilenceMs);
    connect(&m_silence, &QTimer::timeout, this, &SimulatedController::onSilence);
    connect(m_line, &PtyEndpoint::BytesReceived, this, &SimulatedController::onBytes);
    m_noise.setTimerType(Qt::PreciseTimer);
    m_noise.setInterval(1);
    // Each 1 ms tick writes 16 bytes from a linear congruential sequence, using bits of the seed's
    // upper half. The sequence carries on from one noise period to the next, because m_noiseSeed
    // is kept.
    connect(&m_noise, &QTimer::timeout, this, [this] {
        // Far more often than any end-of-frame silence, never a valid frame.
        QByteArray bytes(16, Qt::Uninitialized);
        for (char &b : bytes) {
            m_noiseSeed = m_noiseSeed * 1103515245u + 12345u;
            b = char(m_noiseSeed >> 16);
        }
        m_line->Write(bytes);
    });
}

void SimulatedController::SetNoise(bool on)
{
    if (on)
        m_noise.start();
    else
        m_noise.stop();
}

// Stops the noise first, so no further noise bytes are queued for a line that is being closed.
void SimulatedController::CloseLine()
{
    m_noise.stop();
    m_line->Close();
}

SimulatedController::~SimulatedController() = default;

bool SimulatedController::Start(QString *error) { return m_line->Open(error); }

QString SimulatedController::SlavePath() const { return m_line->SlavePath(); }

// Overwrites the fixed parameters of any image, each only when the image is long enough to hold
// it. Parameter 0 becomes 0, the two address-mode patterns are set, and the count parameter
// records the image's own length.
void SimulatedController::fixParams(QVector<quint16> &image)
{
    const int count = int(image.size());
    if (count > 0)
        image[0] = 0;
    if (count > ADDR_TEST_PARAM)
        image[ADDR_TEST_PARAM] = AddrModeTestPattern;
    if (count > ADDR_SHIFT_PARAM)
        image[ADDR_SHIFT_PARAM] = AddrModeShiftPattern;
    if (count > PARAM_COUNT_PARAM)
        image[PARAM_COUNT_PARAM] = quint16(count);
}

QVector<quint16> SimulatedController::PlainImage(int count)
{
    // The length is clamped so that the count parameter always exists and fits in 16 bits. For
    // example, a count of 0 gives PARAM_COUNT_PARAM + 1 entries, and 70000 gives 65535.
    QVector<quint16> image(qBound(PARAM_COUNT_PARAM + 1, count, 65535), 0);
    fixParams(image);
    return image;
}

bool SimulatedController::ReadFactoryTable(const QString &path, QVector<quint16> *image, QString *error)
{
    const auto fail = [&](const QString &why) {
        if (error)
            *error = QStringLiteral("Factory table %1: %2").arg(path, why);
        return false;
    };
    // SQLite would create a missing file; the factory table must already exist.
    if (!QFileInfo(path).isFile())
        return fail(QStringLiteral("no such file"));

    // Qt keeps database connections by name, so each call registers a fresh name and repeated or
    // overlapping calls do not clash.
    static std::atomic<int> serial{0};
    const QString connection = QStringLiteral("arvexqx-sim-factory-%1").arg(serial++);
    bool ok = false;
    QString why;
    QVector<quint16> values;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        if (!db.open()) {
            why = db.lastError().text();
        } else {
            QSqlQuery query(db);
            if (!query.exec(QStringLiteral("SELECT \"Value\" FROM \"Settings\" ORDER BY rowid"))) {
                why = query.lastError().text();
            } else {
                ok = true;
                int record = 0;
                while (query.next()) {
                    const QString text = query.value(0).toString().trimmed();
                    bool isNumber = false;
                    const double v = text.toDouble(&isNumber);
                    // The value is rejected if it is not text that parses as a number, is not
                    // finite, or lies outside the 32-bit signed range. The error names the
                    // zero-based record that failed.
                    if (!isNumber || !std::isfinite(v) || std::fabs(v) > 2147483647.0) {
                        why = QStringLiteral("record %1 has the value \"%2\", which is not a number")
                                  .arg(record)
                                  .arg(text);
                        ok = false;
                        break;
                    }
                    // Values travel as one 16-bit register each.
                    values.append(quint16(qint64(std::llround(v)) & 0xFFFF));
                    ++record;
                }
            }
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connection);
    if (!ok)
        return fail(why);
    if (values.size() <= PARAM_COUNT_PARAM)
        return fail(QStringLiteral("%1 records, too few for a parameter count").arg(values.size()));
    // The table's own count parameter sets the image length. Records beyond it are dropped, and
    // resize pads a short table with zeros up to the count.
    const int count = values.at(PARAM_COUNT_PARAM);
    if (count <= PARAM_COUNT_PARAM)
        return fail(QStringLiteral("parameter count %1 in record %2 is too small").arg(count).arg(PARAM_COUNT_PARAM));
    values.resize(count);
    fixParams(values);
    *image = values;
    return true;
}

bool SimulatedController::LoadFactoryTable(const QString &path, QString *error)
{
    QVector<quint16> image;
    if (!ReadFactoryTable(path, &image, error))
        return false;
    // m_factory changes only on success; a failed load keeps the previous image. Devices that
    // already exist keep their own copies.
    m_factory = image;
    return true;
}

// Inserting at an address that is already in use replaces that device. Any mode other than 1
// becomes 0, and the mode is also written into the image before it is copied to the permanent set.
void SimulatedController::AddDevice(quint8 address, int addressMode)
{
    Device dev;
    dev.mode = addressMode == 1 ? 1 : 0;
    dev.image = m_factory;
    if (dev.image.size() > ADDR_MODE_PARAM)
        dev.image[ADDR_MODE_PARAM] = quint16(dev.mode);
    dev.permanent = dev.image;
    // Both memory areas start erased (all 0xFF). Only byte 0 of area 1 is then cleared, so a later
    // restart does not enter the boot loader.
    dev.memory[0] = QByteArray(MemoryAreaBytes, char(0xFF));
    dev.memory[1] = QByteArray(MemoryAreaBytes, char(0xFF));
    // A controller with its program: the boot flag is clear.
    dev.memory[0][0] = 0;
    m_devices.insert(address, dev);
}

int SimulatedController::ParamCount(quint8 address) const
{
    return m_devices.contains(address) ? int(m_devices[address].image.size()) : 0;
}

quint16 SimulatedController::Param(quint8 address, int number) const
{
    if (!m_devices.contains(address))
        return 0;
    const QVector<quint16> &image = m_devices[address].image;
    return number >= 0 && number < image.size() ? image.at(number) : 0;
}

// Unknown addresses and out-of-range numbers are ignored. Unlike a function-16 write, this sets
// any parameter directly and leaves the not-permanent mark alone, but it still keeps mode in step
// with the mode parameter.
void SimulatedController::SetParam(quint8 address, int number, quint16 value)
{
    auto it = m_devices.find(address);
    if (it == m_devices.end() || number < 0 || number >= it->image.size())
        return;
    it->image[number] = value;
    if (number == ADDR_MODE_PARAM)
        it->mode = value & 1;
}

int SimulatedController::AddressMode(quint8 address) const
{
    return m_devices.contains(address) ? m_devices[address].mode : 0;
}

bool SimulatedController::Restarting(quint8 address) const
{
    // A default-constructed QDeadlineTimer is already expired, so a new device answers at once.
    return m_devices.contains(address) && !m_devices[address].silentUntil.hasExpired();
}

QByteArray SimulatedController::Memory(quint8 address, int area) const
{
    // Areas are numbered 1 and 2 from outside but stored at indexes 0 and 1.
    if (!m_devices.contains(address) || area < 1 || area > 2)
        return QByteArray();
    return m_devices[address].memory[area - 1];
}

void SimulatedController::SendRaw(const QByteArray &bytes) { m_line->Write(bytes); }

void SimulatedController::onBytes(const QByteArray &bytes)
{
    // Every chunk restarts the silence timer, so onSilence runs only after RequestSilenceMs with
    // no new bytes.
    m_rx.append(bytes);
    m_silence.start();
    parse();
}

void SimulatedController::parse()
{
    // At least the address and function bytes are needed before RequestLength can judge the
    // length. Several back-to-back frames in one chunk are taken one after another.
    while (m_rx.size() >= 2) {
        const int need = RtuFrame::RequestLength(m_rx);
        if (need <= 0 || m_rx.size() < need)
            return; // more to come, or an unknown function that only silence ends
        const QByteArray frame = m_rx.left(need);
        m_rx.remove(0, need);
        // Clearing m_rx also means the pending silence timeout finds nothing left to handle.
        if (!RtuFrame::CrcOk(frame)) {
            // Out of step with the line: drop everything, the next silence resynchronises.
            m_rx.clear();
            return;
        }
        handleFrame(frame);
    }
}

// Handles whatever RequestLength could not size, such as an unknown function, as one whole frame.
// If its CRC fails, it is silently discarded.
void SimulatedController::onSilence()
{
    if (m_rx.isEmpty())
        return;
    const QByteArray frame = m_rx;
    m_rx.clear();
    if (RtuFrame::CrcOk(frame))
        handleFrame(frame);
}

void SimulatedController::handleFrame(const QByteArray &frame)
{
    // Every CRC-valid frame is recorded and signalled, even one addressed to no device.
    m_requests.append(frame);
    emit RequestTaken(frame);
    // The noise garbles the line both ways: no controller takes the request.
    if (m_noise.isActive())
        return;
    // The countdown only counts frames with the chosen function, whatever their address. The
    // request that brings it to zero gets no answer.
    if (m_closeCountdown > 0 && quint8(frame.at(1)) == m_closeFunction && --m_closeCountdown == 0) {
        // Not from inside the line's own read notification.
        QMetaObject::invokeMethod(this, &SimulatedController::CloseLine, Qt::QueuedConnection);
        return;
    }
    const quint8 address = quint8(frame.at(0));
    auto it = m_devices.find(address);
    if (it == m_devices.end() || !it->silentUntil.hasExpired())
        return; // nobody at that address, or restarting
    // A write whose range covers the chosen parameter is dropped entirely: no reply, no change to
    // the device and no fault used up. For example, in mode 1, start register 99 with 3 registers
    // covers parameters 100 to 102. The size guard keeps the two Word reads inside the frame.
    if (m_unansweredWrite >= 0 && quint8(frame.at(1)) == FC_WRITE_MULTIPLE_REGISTERS && frame.size() >= 6) {
        const int start = paramForRegister(RtuFrame::Word(frame, 2), it->mode);
        if (m_unansweredWrite >= start && m_unansweredWrite < start + RtuFrame::Word(frame, 4))
            return;
    }

    // At most one fault is taken per request, and only for a request a live device would answer.
    // NoAnswer, StrayBytes and Exception end here, before process(), so the device state does not
    // change.
    SimFault fault;
    const bool faulty = !m_faults.isEmpty();
    if (faulty)
        fault = m_faults.takeFirst();
    if (faulty && fault.kind == SimFault::NoAnswer)
        return;
    if (faulty && fault.kind == SimFault::StrayBytes) {
        m_line->Write(fault.bytes);
        return;
    }
    if (faulty && fault.kind == SimFault::Exception) {
        // No fault is passed on, so the reply delay still applies to the injected exception.
        deliver(RtuFrame::ExceptionReply(address, quint8(frame.at(1)), quint8(fault.value)), nullptr);
        return;
    }

    int restart = 0;
    // Only CrcError, LateReply and SplitReply faults reach this point, once the request has taken
    // effect.
    const QByteArray reply = process(*it, frame, &restart);
    // The echo that process built is dropped, and a fault taken for this request is used up with
    // no effect.
    if (restart) {
        // The controller restarts on the spot: no answer, then a short silence.
        restartDevice(*it, restart == CMD_REINITIALIZE);
        return;
    }
    deliver(reply, faulty ? &fault : nullptr);
}

void SimulatedController::deliver(const QByteArray &reply, const SimFault *fault)
{
    if (reply.isEmpty())
        return;
    // Counters include faulty replies and are updated when the reply is scheduled, not when the
    // bytes leave.
    ++m_replies;
    m_replyBytes += reply.size();
    // The general reply delay applies only to replies without a fault. LateReply uses its own
    // delay instead.
    if (!fault && m_replyDelayMs > 0) {
        QTimer::singleShot(m_replyDelayMs, Qt::PreciseTimer, this, [this, reply] { m_line->Write(reply); });
        return;
    }
    if (!fault) {
        m_line->Write(reply);
        return;
    }
    switch (fault->kind) {
    case SimFault::CrcError: {
        QByteArray broken = reply;
        // Bits in the last CRC byte are flipped, so the CRC check fails while the frame keeps its
        // length.
        broken[broken.size() - 1] = char(broken.at(broken.size() - 1) ^ 0x5A);
        m_line->Write(broken);
        break;
    }
    case SimFault::LateReply:
        QTimer::singleShot(fault->value, Qt::PreciseTimer, this, [this, reply] { m_line->Write(reply); });
        break;
    case SimFault::SplitReply: {
        // splitAt is clamped to the reply's length. For example, splitAt 3 on an 8-byte reply
        // sends 3 bytes now and 5 after the pause.
        const int at = qBound(0, fault->splitAt, int(reply.size()));
        m_line->Write(reply.left(at));
        const QByteArray rest = reply.mid(at);
        QTimer::singleShot(fault->value, Qt::PreciseTimer, this, [this, rest] { m_line->Write(rest); });
        break;
    }
    default:
        m_line->Write(reply);
        break;
    }
}

bool SimulatedController::InBootLoader(quint8 address) const
{
    return m_devices.contains(address) && m_devices[address].bootLoader;
}

// The boot loader answers using raw register numbers; the addressing mode is not applied. It
// handles only single-register reads and writes.
QByteArray SimulatedController::bootLoaderReply(Device &dev, const QByteArray &frame, int *restart)
{
    using RtuFrame::Word;
    const quint8 address = quint8(frame.at(0));
    const quint8 function = quint8(frame.at(1));
    QByteArray body;
    if (function == FC_READ_HOLDING_REGISTERS && Word(frame, 4) == 1) {
        const quint16 reg = Word(frame, 2);
        quint16 v = 0;
        if (reg == ADDR_TEST_PARAM)
            v = AddrModeTestPattern;
        else if (reg == COMMAND_ENTRY_PARAM)
            v = dev.image.value(COMMAND_ENTRY_PARAM);
        else if (reg == COMMAND_STATUS_PARAM)
            v = dev.image.value(COMMAND_STATUS_PARAM);
        else
            return RtuFrame::ExceptionReply(address, function, MB_EX_ILLEGAL_DATA_ADDRESS);
        body.append(char(2));
        RtuFrame::AppendWord(body, v);
        return RtuFrame::Reply(address, function, body);
    }
    // 11 bytes is exactly one register: address, function, start, count, byte count, one value and
    // the CRC.
    if (function == FC_WRITE_MULTIPLE_REGISTERS && Word(frame, 2) == COMMAND_ENTRY_PARAM && Word(frame, 4) == 1
        && frame.size() == 11) {
        const quint16 v = Word(frame, 7);
        dev.image[COMMAND_ENTRY_PARAM] = v;
        // The entry code arms the device, and only an armed reset restarts it. Any other value
        // disarms it. The status register is left untouched either way.
        if (v == quint16(CMD_ENTRY_CODE)) {
            dev.armed = true;
        } else if (v == CMD_RESET && dev.armed) {
            dev.armed = false;
            *restart = v;
        } else {
            dev.armed = false;
        }
        return RtuFrame::Reply(address, function, frame.mid(2, 4));
    }
    // The empty reply makes process() fall through to its normal handling of the memory functions.
    if (function == FC_EXTENDED_READ || function == FC_EXTENDED_WRITE)
        return QByteArray();
    return RtuFrame::ExceptionReply(address, function,
                                    function == FC_READ_HOLDING_REGISTERS || function == FC_WRITE_MULTIPLE_REGISTERS
                                        ? MB_EX_ILLEGAL_DATA_ADDRESS
                                        : MB_EX_ILLEGAL_FUNCTION);
}

QByteArray SimulatedController::process(Device &dev, const QByteArray &frame, int *restart)
{
    const quint8 address = quint8(frame.at(0));
    // Only a non-empty boot-loader reply is final. An empty one lets the request fall through to
    // the normal function handling.
    if (dev.bootLoader) {
        const QByteArray reply = bootLoaderReply(dev, frame, restart);
        if (!reply.isEmpty())
            return reply;
    }
    const quint8 function = quint8(frame.at(1));
    const int count = int(dev.image.size());
    const auto refuse = [&](quint8 code) { return RtuFrame::ExceptionReply(address, function, code); };
    const auto reply = [&](const QByteArray &data) { return RtuFrame::Reply(address, function, data); };
    using RtuFrame::Word;

    QByteArray body;

    switch (function) {
    case FC_READ_HOLDING_REGISTERS: {
        const quint16 start = Word(frame, 2);
        const int n = Word(frame, 4);
        // Every register is checked before any data is added, so a request that runs past the
        // image gets one exception and no partial data. In mode 1, register 65535 wraps to
        // parameter 0.
        if (n < 1 || n > MaxRegistersPerRead)
            return refuse(MB_EX_ILLEGAL_DATA_VALUE);
        for (int k = 0; k < n; ++k) {
            const int p = paramForRegister(quint16(start + k), dev.mode);
            if (p >= count)
                return refuse(MB_EX_ILLEGAL_DATA_ADDRESS);
        }
        body.append(char(2 * n));
        for (int k = 0; k < n; ++k)
            RtuFrame::AppendWord(body, dev.image.at(paramForRegister(quint16(start + k), dev.mode)));
        return reply(body);
    }
    case FC_WRITE_MULTIPLE_REGISTERS: {
        const quint16 start = Word(frame, 2);
        const int n = Word(frame, 4);
        const int bytes = quint8(frame.at(6));
        // The frame must hold the 7-byte header, 2 bytes per register and the CRC. For example, 2
        // registers need a byte count of 4 and a 13-byte frame.
        if (n < 1 || n > MaxRegistersPerWrite || bytes != 2 * n || frame.size() != 9 + bytes)
            return refuse(MB_EX_ILLEGAL_DATA_VALUE);
        QList<QPair<int, quint16>> writes;
        // All registers are checked before any write, so a rejected request leaves the image
        // unchanged. The mode parameter only accepts 0 or 1.
        for (int k = 0; k < n; ++k) {
            const int p = paramForRegister(quint16(start + k), dev.mode);
            if (p >= count)
                return refuse(MB_EX_ILLEGAL_DATA_ADDRESS);
            const quint16 v = Word(frame, 7 + 2 * k);
            if (p == ADDR_MODE_PARAM && v > 1)
                return refuse(MB_EX_ILLEGAL_DATA_VALUE);
            writes.append({p, v});
        }
        // Writes are applied in register order, so a command write later in the same request sees
        // earlier values already stored.
        for (const auto &w : std::as_const(writes))
            writeParam(dev, w.first, w.second, restart);
        body.append(frame.mid(2, 4));
        return reply(body);
    }
    case FC_DIAGNOSTICS:
        // Sub-function 0 returns the query data.
        if (Word(frame, 2) != 0)
            return refuse(MB_EX_ILLEGAL_FUNCTION);
        // The reply echoes the sub-function and data words.
        return reply(frame.mid(2, 4));
    case FC_EXTENDED_READ: {
        const int area = quint8(frame.at(2));
        // The area byte is followed by a 24-bit address and a count byte. The whole span must lie
        // inside the area.
        const int at = RtuFrame::Address24(frame, 3);
        const int n = quint8(frame.at(6));
        if (n == 0)
            return refuse(MB_EX_ILLEGAL_DATA_VALUE);
        if (area < 1 || area > 2 || at + n > MemoryAreaBytes)
            return refuse(MB_EX_ILLEGAL_DATA_ADDRESS);
        body.append(char(n));
        body.append(dev.memory[area - 1].mid(at, n));
        return reply(body);
    }
    case FC_EXTENDED_WRITE: {
        const int area = quint8(frame.at(2));
        const int at = RtuFrame::Address24(frame, 3);
        const int n = quint8(frame.at(6));
        // The frame holds the 7-byte header, the n data bytes and the CRC.
        if (n == 0 || frame.size() != 9 + n)
            return refuse(MB_EX_ILLEGAL_DATA_VALUE);
        if (area < 1 || area > 2 || at + n > MemoryAreaBytes)
            return refuse(MB_EX_ILLEGAL_DATA_ADDRESS);
        const QByteArray before = dev.memory[area - 1].mid(at, n);
        dev.memory[area - 1].replace(at, n, frame.mid(7, n));
        // A byte that does not take its new value reads back different.
        if (area == 1 && m_stuckByte >= at && m_stuckByte < at + n)
            dev.memory[0][m_stuckByte] = before.at(m_stuckByte - at);
        // The reply echoes the area, address and count.
        body.append(frame.mid(2, 5));
        return reply(body);
    }
    default:
        return refuse(MB_EX_ILLEGAL_FUNCTION);
    }
}

void SimulatedController::writeParam(Device &dev, int number, quint16 value, int *restart)
{
    switch (number) {
    case 0:
    case ADDR_TEST_PARAM:
    case ADDR_SHIFT_PARAM:
    case COMMAND_STATUS_PARAM:
    case PARAM_COUNT_PARAM:
        // A write to these is quietly ignored, yet the function-16 reply still reports it as
        // written.
        return; // the controller's own values
    case NOT_PERMANENT_PARAM:
        return; // the controller's own value
    case ADDR_MODE_PARAM:
        dev.image[number] = value;
        // process has already rejected values above 1, so the low bit is the whole value.
        dev.mode = value & 1;
        return;
    case COMMAND_ENTRY_PARAM:
        break;
    default:
        // Any ordinary write marks the image as differing from permanent memory.
        dev.image[number] = value;
        if (dev.image.size() > NOT_PERMANENT_PARAM)
            dev.image[NOT_PERMANENT_PARAM] = 1;
        return;
    }

    // The command register: the entry code opens it, one command follows.
    dev.image[COMMAND_ENTRY_PARAM] = value;
    quint16 &status = dev.image[COMMAND_STATUS_PARAM];
    // One command fault is used up per write to the command parameter. CommandIgnored leaves both
    // armed and the status as they were.
    if (!m_commandFaults.isEmpty()) {
        // An ignored write leaves the status as it was.
        if (m_commandFaults.takeFirst() == CommandRefused) {
            dev.armed = false;
            status = CMD_STATUS_ERROR;
        }
        return;
    }
    if (value == quint16(CMD_ENTRY_CODE)) {
        dev.armed = true;
        status = CMD_STATUS_READY;
        return;
    }
    const bool command =
        value == CMD_SAVE_PERMANENT || value == CMD_LOAD_PERMANENT || value == CMD_RESET || value == CMD_REINITIALIZE;
    // A command without the entry code first, or any unknown value, disarms the device and reports
    // an error.
    if (!command || !dev.armed) {
        dev.armed = false;
        status = CMD_STATUS_ERROR;
        return;
    }
    // The device is disarmed before the command runs, so each entry code allows exactly one
    // command.
    dev.armed = false;
    switch (value) {
    case CMD_SAVE_PERMANENT:
        // The mark is cleared before the copy, so the permanent set also holds 0 there.
        if (dev.image.size() > NOT_PERMANENT_PARAM)
            dev.image[NOT_PERMANENT_PARAM] = 0;
        if (m_lostPermanent >= 0 && m_lostPermanent < dev.image.size() && m_lostPermanent < dev.permanent.size()) {
            const quint16 old = dev.permanent[m_lostPermanent];
            dev.permanent = dev.image;
            dev.permanent[m_lostPermanent] = old;
        } else {
            dev.permanent = dev.image;
        }
        status = CMD_STATUS_DONE;
        break;
    case CMD_LOAD_PERMANENT:
        // status is written through dev.image here, because assigning the image replaces the
        // storage the reference pointed into.
        dev.image = dev.permanent;
        dev.image[COMMAND_ENTRY_PARAM] = value;
        dev.image[COMMAND_STATUS_PARAM] = CMD_STATUS_DONE;
        if (dev.image.size() > ADDR_MODE_PARAM)
            dev.mode = dev.image[ADDR_MODE_PARAM] & 1;
        break;
    default:
        *restart = value;
        break;
    }
}

void SimulatedController::restartDevice(Device &dev, bool reinitialise)
{
    // Re-initialising replaces permanent memory with the factory image but keeps the current
    // addressing mode, so the device stays reachable with the same register numbering.
    if (reinitialise) {
        const int mode = dev.mode;
        dev.permanent = m_factory;
        if (dev.permanent.size() > ADDR_MODE_PARAM)
            dev.permanent[ADDR_MODE_PARAM] = quint16(mode);
    }
    // A restart starts from the permanent parameters.
    dev.image = dev.permanent;
    dev.image[COMMAND_ENTRY_PARAM] = 0;
    // The status comes from SetStatusAfterRestart, not from the command that caused the restart.
    dev.image[COMMAND_STATUS_PARAM] = m_statusAfterRestart;
    // Byte 0 of the program memory erased: the boot loader keeps control.
    dev.bootLoader = quint8(dev.memory[0].at(0)) == 0xFF;
    if (dev.image.size() > ADDR_MODE_PARAM)
        dev.mode = dev.image[ADDR_MODE_PARAM] & 1;
    dev.armed = false;
    // Until this deadline passes, handleFrame ignores every request to the device.
    dev.silentUntil.setRemainingTime(m_restartMs, Qt::PreciseTimer);
}
