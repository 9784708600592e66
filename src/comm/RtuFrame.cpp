/*
 * Builds Modbus RTU frames and reads their replies: slave address and function first, then the
 * fields most significant byte first, then the CRC-16 low byte first. The request builders cover
 * reads, multiple writes, diagnostics, and the extended memory read and write; Reply and
 * ExceptionReply build the device's side. The decoders clamp to the bytes a frame holds and give
 * empty values for short frames. ReplyMatchesRequest ties a reply to the request sent, and
 * RequestLength tells a request's length from its first bytes.
 */
#include "RtuFrame.h"
#include "ClassCrc.h"

namespace RtuFrame {

namespace {

// The reflected polynomial of the Modbus CRC-16.
constexpr qint32 CrcPolynomial = 0xA001;

const ClassCrc &table()
{
    // A function-local static, so the table is built once, on first call, with thread-safe
    // initialization.
    static const ClassCrc crc = [] {
        ClassCrc c;
        c.MakeRevCRCTable(CrcPolynomial);
        return c;
    }();
    return crc;
}

QByteArray head(quint8 slave, quint8 function)
{
    QByteArray b;
    // Reserving the longest frame keeps the appends that follow from reallocating.
    b.reserve(MaxRtuFrameBytes);
    b.append(char(slave));
    b.append(char(function));
    return b;
}

} // namespace

quint16 Crc(const char *bytes, qsizetype size) { return table().Of(bytes, size); }

QByteArray WithCrc(QByteArray body)
{
    const quint16 crc = Crc(body);
    // Low byte first, as Modbus RTU sends its CRC.
    body.append(char(crc & 0xFF));
    body.append(char(crc >> 8));
    return body;
}

// A frame followed by its own CRC, low byte first, gives a CRC of 0 over the whole. Four bytes is
// the least a frame with address, function and CRC can be.
bool CrcOk(const QByteArray &frame) { return frame.size() >= 4 && Crc(frame) == 0; }

void AppendWord(QByteArray &bytes, quint16 value)
{
    bytes.append(char(value >> 8));
    bytes.append(char(value & 0xFF));
}

quint16 Word(const QByteArray &frame, int at)
{
    // Big-endian; the caller keeps at + 1 inside the frame.
    return quint16((quint8(frame.at(at)) << 8) | quint8(frame.at(at + 1)));
}

void AppendAddress24(QByteArray &bytes, qint32 address)
{
    // Only the low 24 bits are sent, high byte first: 0x010203 gives 01 02 03.
    bytes.append(char((address >> 16) & 0xFF));
    bytes.append(char((address >> 8) & 0xFF));
    bytes.append(char(address & 0xFF));
}

qint32 Address24(const QByteArray &frame, int at)
{
    return (quint8(frame.at(at)) << 16) | (quint8(frame.at(at + 1)) << 8) | quint8(frame.at(at + 2));
}

QByteArray ReadRequest(quint8 slave, quint16 reg, quint16 count)
{
    // Built in place: every poll sends one.
    QByteArray b(8, Qt::Uninitialized);
    char *p = b.data();
    p[0] = char(slave);
    p[1] = char(FC_READ_HOLDING_REGISTERS);
    p[2] = char(reg >> 8);
    p[3] = char(reg & 0xFF);
    p[4] = char(count >> 8);
    p[5] = char(count & 0xFF);
    const quint16 crc = Crc(p, 6);
    p[6] = char(crc & 0xFF);
    p[7] = char(crc >> 8);
    return b;
}

QByteArray WriteRequest(quint8 slave, quint16 reg, const QByteArray &words)
{
    QByteArray b = head(slave, FC_WRITE_MULTIPLE_REGISTERS);
    AppendWord(b, reg);
    // The register count is half the byte count, and the byte count takes one byte. Two values
    // make 13 bytes: head 2, start 2, count 2, byte count 1, data 4, CRC 2, matching
    // RequestLength's 9 + 4.
    AppendWord(b, quint16(words.size() / 2));
    b.append(char(words.size()));
    b.append(words);
    return WithCrc(b);
}

QByteArray WriteRequest(quint8 slave, quint16 reg, const QList<quint16> &values)
{
    QByteArray words;
    for (quint16 v : values)
        AppendWord(words, v);
    return WriteRequest(slave, reg, words);
}

QByteArray DiagnosticRequest(quint8 slave, quint16 subFunction, quint16 data)
{
    // Always 8 bytes: head, sub-function, data, CRC.
    QByteArray b = head(slave, FC_DIAGNOSTICS);
    AppendWord(b, subFunction);
    AppendWord(b, data);
    return WithCrc(b);
}

QByteArray ExtendedReadRequest(quint8 slave, quint8 area, qint32 address, quint8 count)
{
    // 9 bytes: head, area, 24-bit address, byte count, CRC; ReplyMatchesRequest finds the count at
    // index 6.
    QByteArray b = head(slave, FC_EXTENDED_READ);
    b.append(char(area));
    AppendAddress24(b, address);
    b.append(char(count));
    return WithCrc(b);
}

QByteArray ExtendedWriteRequest(quint8 slave, quint8 area, qint32 address, const char *data, quint8 count)
{
    QByteArray b = head(slave, FC_EXTENDED_WRITE);
    b.append(char(area));
    AppendAddress24(b, address);
    b.append(char(count));
    // count bytes are copied from data; the count at index 6 lets RequestLength give 9 + count.
    b.append(data, count);
    return WithCrc(b);
}

QByteArray Reply(quint8 slave, quint8 function, const QByteArray &data)
{
    return WithCrc(head(slave, function) + data);
}

QByteArray ExceptionReply(quint8 slave, quint8 function, quint8 code)
{
    // The function with FC_EXCEPTION_BIT set, then one code byte: 5 bytes in all.
    return Reply(slave, quint8(function | FC_EXCEPTION_BIT), QByteArray(1, char(code)));
}

QList<quint16> ReplyRegisters(const QByteArray &reply)
{
    if (reply.size() < 3)
        return {};
    // The byte count field is clamped to the bytes between the 3-byte head and the CRC, then
    // halved. A field of 6 in a 9-byte frame gives min(6, 4) / 2 = 2 registers, and an odd count
    // drops its last byte.
    const int count = qMin<int>(quint8(reply.at(2)), int(reply.size()) - 5) / 2;
    if (count <= 0)
        return {};
    // Sized once and filled in place: a poll decodes up to 125 of them.
    QList<quint16> registers(count);
    const uchar *bytes = reinterpret_cast<const uchar *>(reply.constData()) + 3;
    quint16 *out = registers.data();
    for (int i = 0; i < count; ++i)
        out[i] = quint16((bytes[2 * i] << 8) | bytes[2 * i + 1]);
    return registers;
}

Echo ReplyEcho(const QByteArray &reply)
{
    // Address, function, the pair and the CRC.
    if (reply.size() < 8)
        return {};
    // The two words after the head: sub-function and data of a diagnostic, or start register and
    // count of a write.
    return {Word(reply, 2), Word(reply, 4)};
}

QByteArray ReplyData(const QByteArray &reply)
{
    if (reply.size() < 3)
        return {};
    // Clamped as in ReplyRegisters, so the data taken end before the CRC.
    const int bytes = qMin<int>(quint8(reply.at(2)), int(reply.size()) - 5);
    return bytes > 0 ? reply.mid(3, bytes) : QByteArray();
}

bool ReplyMatchesRequest(const QByteArray &request, const QByteArray &reply)
{
    // The shortest reply is an exception: address, function, code, CRC.
    if (request.size() < 4 || reply.size() < 5)
        return false;
    // The slave address must be the one asked.
    if (reply.at(0) != request.at(0))
        return false;
    const quint8 function = quint8(request.at(1));
    const quint8 answered = quint8(reply.at(1));
    // An exception answer to this function matches only at exactly 5 bytes.
    if (answered == (function | FC_EXCEPTION_BIT))
        return reply.size() == 5;
    if (answered != function)
        return false;
    switch (function) {
    case FC_READ_HOLDING_REGISTERS: {
        if (request.size() < 8)
            return false;
        // Each requested register gives two bytes: a read of 16 expects a byte count of 32 and a
        // 37-byte reply.
        const int bytes = 2 * int(Word(request, 4));
        return quint8(reply.at(2)) == bytes && reply.size() == 5 + bytes;
    }
    case FC_WRITE_MULTIPLE_REGISTERS:
        // The reply echoes the start register and the count.
        return request.size() >= 8 && reply.size() == 8 && reply.mid(2, 4) == request.mid(2, 4);
    case FC_DIAGNOSTICS:
        // The sub-function is echoed; its data depend on the sub-function.
        return reply.size() == 8 && reply.mid(2, 2) == request.mid(2, 2);
    case FC_EXTENDED_READ: {
        if (request.size() < 9)
            return false;
        const int count = quint8(reply.at(2));
        // The device may return fewer bytes than asked, never more, and the frame must hold
        // exactly the bytes it announces.
        return reply.size() == 5 + count && count <= quint8(request.at(6));
    }
    case FC_EXTENDED_WRITE:
        // The device's acknowledgement of a memory write carries nothing to compare.
        return true;
    default:
        // Functions without a rule of their own match on address and function alone.
        return true;
    }
}

int RequestLength(const QByteArray &bytes)
{
    // Gives the full length of a request, CRC included, from its leading bytes: 0 when too few
    // bytes have come to tell, -1 for a function not handled here. A write with a byte count of 4
    // at index 6 is 13 bytes.
    if (bytes.size() < 2)
        return 0;
    switch (quint8(bytes.at(1))) {
    case FC_READ_HOLDING_REGISTERS:
    case FC_DIAGNOSTICS:
        return 8;
    case FC_EXTENDED_READ:
        return 9;
    case FC_WRITE_MULTIPLE_REGISTERS:
    case FC_EXTENDED_WRITE:
        return bytes.size() < 7 ? 0 : 9 + quint8(bytes.at(6));
    default:
        return -1;
    }
}

} // namespace RtuFrame
