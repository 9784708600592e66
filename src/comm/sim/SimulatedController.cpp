#include "SimulatedController.h"
#include "DeviceCommandCode.h"
#include "PtyEndpoint.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <atomic>
#include <cmath>

namespace {

constexpr quint8 FnRead = 3;
constexpr quint8 FnDiagnostics = 8;
constexpr quint8 FnWrite = 16;
constexpr quint8 FnExtendedRead = 67;
constexpr quint8 FnExtendedWrite = 80;

constexpr quint8 ExIllegalFunction = 1;
constexpr quint8 ExIllegalAddress = 2;
constexpr quint8 ExIllegalValue = 3;

// Longest quiet gap inside one request; after it a partial frame is dropped.
constexpr int RequestSilenceMs = 20;

quint16 word(const QByteArray &frame, int at)
{
    return quint16((quint8(frame.at(at)) << 8) | quint8(frame.at(at + 1)));
}

void appendWord(QByteArray &bytes, quint16 value)
{
    bytes.append(char(value >> 8));
    bytes.append(char(value & 0xFF));
}

// The parameter behind a register number on the wire: in addressing mode 1
// the controller numbers its registers one lower.
int paramForRegister(quint16 reg, int mode) { return mode == 1 ? (reg + 1) & 0xFFFF : reg; }

// Length of the request at the front of the buffer: 0 when more bytes are
// needed to tell, -1 for a function the controller does not know.
int requestLength(const QByteArray &rx)
{
    if (rx.size() < 2)
        return 0;
    switch (quint8(rx.at(1))) {
    case FnRead:
    case FnDiagnostics:
        return 8;
    case FnExtendedRead:
        return 9;
    case FnWrite:
    case FnExtendedWrite:
        return rx.size() < 7 ? 0 : 9 + quint8(rx.at(6));
    default:
        return -1;
    }
}

} // namespace

SimulatedController::SimulatedController(QObject *parent)
    : QObject(parent), m_line(new PtyEndpoint(this)), m_factory(PlainImage())
{
    m_crc.MakeRevCRCTable(0xA001);
    m_silence.setSingleShot(true);
    m_silence.setTimerType(Qt::PreciseTimer);
    m_silence.setInterval(RequestSilenceMs);
    connect(&m_silence, &QTimer::timeout, this, &SimulatedController::onSilence);
    connect(m_line, &PtyEndpoint::BytesReceived, this, &SimulatedController::onBytes);
}

SimulatedController::~SimulatedController() = default;

bool SimulatedController::Start(QString *error) { return m_line->Open(error); }

QString SimulatedController::SlavePath() const { return m_line->SlavePath(); }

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
                    if (!isNumber || !std::isfinite(v) || std::fabs(v) > 2147483647.0) {
                        why = QStringLiteral("record %1 has the value \"%2\", which is not a number").arg(record).arg(text);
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
    m_factory = image;
    return true;
}

void SimulatedController::AddDevice(quint8 address, int addressMode)
{
    Device dev;
    dev.mode = addressMode == 1 ? 1 : 0;
    dev.image = m_factory;
    if (dev.image.size() > ADDR_MODE_PARAM)
        dev.image[ADDR_MODE_PARAM] = quint16(dev.mode);
    dev.permanent = dev.image;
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
    return m_devices.contains(address) && !m_devices[address].silentUntil.hasExpired();
}

QByteArray SimulatedController::Memory(quint8 address, int area) const
{
    if (!m_devices.contains(address) || area < 1 || area > 2)
        return QByteArray();
    return m_devices[address].memory[area - 1];
}

void SimulatedController::SendRaw(const QByteArray &bytes) { m_line->Write(bytes); }

QByteArray SimulatedController::framed(QByteArray body)
{
    m_crc.CrcRevReset();
    for (char b : std::as_const(body))
        m_crc.CrcRevUpdate(qint16(quint8(b)));
    const quint16 crc = quint16(m_crc.CRC());
    body.append(char(crc & 0xFF));
    body.append(char(crc >> 8));
    return body;
}

bool SimulatedController::crcChecks(const QByteArray &frame)
{
    if (frame.size() < 4)
        return false;
    m_crc.CrcRevReset();
    for (char b : frame)
        m_crc.CrcRevUpdate(qint16(quint8(b)));
    return m_crc.CRC() == 0;
}

void SimulatedController::onBytes(const QByteArray &bytes)
{
    m_rx.append(bytes);
    m_silence.start();
    parse();
}

void SimulatedController::parse()
{
    while (m_rx.size() >= 2) {
        const int need = requestLength(m_rx);
        if (need <= 0 || m_rx.size() < need)
            return;  // more to come, or an unknown function that only silence ends
        const QByteArray frame = m_rx.left(need);
        m_rx.remove(0, need);
        if (!crcChecks(frame)) {
            // Out of step with the line: drop everything, the next silence resynchronises.
            m_rx.clear();
            return;
        }
        handleFrame(frame);
    }
}

void SimulatedController::onSilence()
{
    if (m_rx.isEmpty())
        return;
    const QByteArray frame = m_rx;
    m_rx.clear();
    if (crcChecks(frame))
        handleFrame(frame);
}

void SimulatedController::handleFrame(const QByteArray &frame)
{
    m_requests.append(frame);
    emit RequestTaken(frame);
    const quint8 address = quint8(frame.at(0));
    auto it = m_devices.find(address);
    if (it == m_devices.end() || !it->silentUntil.hasExpired())
        return;  // nobody at that address, or restarting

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
        deliver(exceptionReply(address, quint8(frame.at(1)), quint8(fault.value)), nullptr);
        return;
    }

    int restart = 0;
    const QByteArray reply = process(*it, frame, &restart);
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
    ++m_replies;
    if (!fault) {
        m_line->Write(reply);
        return;
    }
    switch (fault->kind) {
    case SimFault::CrcError: {
        QByteArray broken = reply;
        broken[broken.size() - 1] = char(broken.at(broken.size() - 1) ^ 0x5A);
        m_line->Write(broken);
        break;
    }
    case SimFault::LateReply:
        QTimer::singleShot(fault->value, Qt::PreciseTimer, this, [this, reply] { m_line->Write(reply); });
        break;
    case SimFault::SplitReply: {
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

QByteArray SimulatedController::exceptionReply(quint8 address, quint8 function, quint8 code)
{
    QByteArray body;
    body.append(char(address));
    body.append(char(function | 0x80));
    body.append(char(code));
    return framed(body);
}

bool SimulatedController::InBootLoader(quint8 address) const
{
    return m_devices.contains(address) && m_devices[address].bootLoader;
}

QByteArray SimulatedController::bootLoaderReply(Device &dev, const QByteArray &frame, int *restart)
{
    const quint8 address = quint8(frame.at(0));
    const quint8 function = quint8(frame.at(1));
    QByteArray body;
    body.append(char(address));
    body.append(char(function));
    if (function == FnRead && word(frame, 4) == 1) {
        const quint16 reg = word(frame, 2);
        quint16 v = 0;
        if (reg == ADDR_TEST_PARAM)
            v = AddrModeTestPattern;
        else if (reg == COMMAND_ENTRY_PARAM)
            v = dev.image.value(COMMAND_ENTRY_PARAM);
        else if (reg == COMMAND_STATUS_PARAM)
            v = dev.image.value(COMMAND_STATUS_PARAM);
        else
            return exceptionReply(address, function, ExIllegalAddress);
        body.append(char(2));
        appendWord(body, v);
        return framed(body);
    }
    if (function == FnWrite && word(frame, 2) == COMMAND_ENTRY_PARAM && word(frame, 4) == 1 && frame.size() == 11) {
        const quint16 v = word(frame, 7);
        dev.image[COMMAND_ENTRY_PARAM] = v;
        if (v == quint16(CMD_ENTRY_CODE)) {
            dev.armed = true;
        } else if (v == CMD_RESET && dev.armed) {
            dev.armed = false;
            *restart = v;
        } else {
            dev.armed = false;
        }
        body.append(frame.mid(2, 4));
        return framed(body);
    }
    if (function == FnExtendedRead || function == FnExtendedWrite)
        return QByteArray();
    return exceptionReply(address, function, function == FnRead || function == FnWrite ? ExIllegalAddress
                                                                                      : ExIllegalFunction);
}

QByteArray SimulatedController::process(Device &dev, const QByteArray &frame, int *restart)
{
    const quint8 address = quint8(frame.at(0));
    if (dev.bootLoader) {
        const QByteArray reply = bootLoaderReply(dev, frame, restart);
        if (!reply.isEmpty())
            return reply;
    }
    const quint8 function = quint8(frame.at(1));
    const int count = int(dev.image.size());
    const auto refuse = [&](quint8 code) { return exceptionReply(address, function, code); };

    QByteArray body;
    body.append(char(address));
    body.append(char(function));

    switch (function) {
    case FnRead: {
        const quint16 start = word(frame, 2);
        const int n = word(frame, 4);
        if (n < 1 || n > 125)
            return refuse(ExIllegalValue);
        for (int k = 0; k < n; ++k) {
            const int p = paramForRegister(quint16(start + k), dev.mode);
            if (p >= count)
                return refuse(ExIllegalAddress);
        }
        body.append(char(2 * n));
        for (int k = 0; k < n; ++k)
            appendWord(body, dev.image.at(paramForRegister(quint16(start + k), dev.mode)));
        return framed(body);
    }
    case FnWrite: {
        const quint16 start = word(frame, 2);
        const int n = word(frame, 4);
        const int bytes = quint8(frame.at(6));
        if (n < 1 || n > 123 || bytes != 2 * n || frame.size() != 9 + bytes)
            return refuse(ExIllegalValue);
        QList<QPair<int, quint16>> writes;
        for (int k = 0; k < n; ++k) {
            const int p = paramForRegister(quint16(start + k), dev.mode);
            if (p >= count)
                return refuse(ExIllegalAddress);
            const quint16 v = word(frame, 7 + 2 * k);
            if (p == ADDR_MODE_PARAM && v > 1)
                return refuse(ExIllegalValue);
            writes.append({p, v});
        }
        for (const auto &w : std::as_const(writes))
            writeParam(dev, w.first, w.second, restart);
        body.append(frame.mid(2, 4));
        return framed(body);
    }
    case FnDiagnostics:
        // Sub-function 0 returns the query data.
        if (word(frame, 2) != 0)
            return refuse(ExIllegalFunction);
        return framed(frame.left(6));
    case FnExtendedRead: {
        const int area = quint8(frame.at(2));
        const int at = (quint8(frame.at(3)) << 16) | (quint8(frame.at(4)) << 8) | quint8(frame.at(5));
        const int n = quint8(frame.at(6));
        if (n == 0)
            return refuse(ExIllegalValue);
        if (area < 1 || area > 2 || at + n > MemoryAreaBytes)
            return refuse(ExIllegalAddress);
        body.append(char(n));
        body.append(dev.memory[area - 1].mid(at, n));
        return framed(body);
    }
    case FnExtendedWrite: {
        const int area = quint8(frame.at(2));
        const int at = (quint8(frame.at(3)) << 16) | (quint8(frame.at(4)) << 8) | quint8(frame.at(5));
        const int n = quint8(frame.at(6));
        if (n == 0 || frame.size() != 9 + n)
            return refuse(ExIllegalValue);
        if (area < 1 || area > 2 || at + n > MemoryAreaBytes)
            return refuse(ExIllegalAddress);
        const QByteArray before = dev.memory[area - 1].mid(at, n);
        dev.memory[area - 1].replace(at, n, frame.mid(7, n));
        // A byte that does not take its new value reads back different.
        if (area == 1 && m_stuckByte >= at && m_stuckByte < at + n)
            dev.memory[0][m_stuckByte] = before.at(m_stuckByte - at);
        body.append(frame.mid(2, 5));
        return framed(body);
    }
    default:
        return refuse(ExIllegalFunction);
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
        return;  // the controller's own values
    case NOT_PERMANENT_PARAM:
        return;  // the controller's own value
    case ADDR_MODE_PARAM:
        dev.image[number] = value;
        dev.mode = value & 1;
        return;
    case COMMAND_ENTRY_PARAM:
        break;
    default:
        dev.image[number] = value;
        if (dev.image.size() > NOT_PERMANENT_PARAM)
            dev.image[NOT_PERMANENT_PARAM] = 1;
        return;
    }

    // The command register: the entry code opens it, one command follows.
    dev.image[COMMAND_ENTRY_PARAM] = value;
    quint16 &status = dev.image[COMMAND_STATUS_PARAM];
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
    const bool command = value == CMD_SAVE_PERMANENT || value == CMD_LOAD_PERMANENT || value == CMD_RESET ||
                         value == CMD_REINITIALIZE;
    if (!command || !dev.armed) {
        dev.armed = false;
        status = CMD_STATUS_ERROR;
        return;
    }
    dev.armed = false;
    switch (value) {
    case CMD_SAVE_PERMANENT:
        if (dev.image.size() > NOT_PERMANENT_PARAM)
            dev.image[NOT_PERMANENT_PARAM] = 0;
        dev.permanent = dev.image;
        status = CMD_STATUS_DONE;
        break;
    case CMD_LOAD_PERMANENT:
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
    if (reinitialise) {
        const int mode = dev.mode;
        dev.permanent = m_factory;
        if (dev.permanent.size() > ADDR_MODE_PARAM)
            dev.permanent[ADDR_MODE_PARAM] = quint16(mode);
    }
    // A restart starts from the permanent parameters.
    dev.image = dev.permanent;
    dev.image[COMMAND_ENTRY_PARAM] = 0;
    dev.image[COMMAND_STATUS_PARAM] = m_statusAfterRestart;
    // Byte 0 of the program memory erased: the boot loader keeps control.
    dev.bootLoader = quint8(dev.memory[0].at(0)) == 0xFF;
    if (dev.image.size() > ADDR_MODE_PARAM)
        dev.mode = dev.image[ADDR_MODE_PARAM] & 1;
    dev.armed = false;
    dev.silentUntil.setRemainingTime(m_restartMs, Qt::PreciseTimer);
}
