#pragma once
// Modbus RTU frames as bytes: requests built with their CRC, replies checked
// and taken apart, registers as big-endian words. The master, the online
// machine, the simulated controller and the tests all frame through here.

#include "RegisterMap.h"

#include <QByteArray>
#include <QList>

namespace RtuFrame {

// The CRC-16 of the bytes (low byte goes first on the line).
quint16 Crc(const char *bytes, qsizetype size);
inline quint16 Crc(const QByteArray &bytes) { return Crc(bytes.constData(), bytes.size()); }
// The body with its CRC appended.
QByteArray WithCrc(QByteArray body);
// True when the frame is long enough to hold address, function and CRC and its CRC checks.
bool CrcOk(const QByteArray &frame);

// A register, high byte first.
void AppendWord(QByteArray &bytes, quint16 value);
quint16 Word(const QByteArray &frame, int at);
// A memory address of the extended functions, 24 bits, high byte first.
void AppendAddress24(QByteArray &bytes, qint32 address);
qint32 Address24(const QByteArray &frame, int at);

// Requests, CRC included. Register numbers go out as given.
QByteArray ReadRequest(quint8 slave, quint16 reg, quint16 count);
QByteArray WriteRequest(quint8 slave, quint16 reg, const QByteArray &words);
QByteArray WriteRequest(quint8 slave, quint16 reg, const QList<quint16> &values);
QByteArray DiagnosticRequest(quint8 slave, quint16 subFunction, quint16 data);
QByteArray ExtendedReadRequest(quint8 slave, quint8 area, qint32 address, quint8 count);
QByteArray ExtendedWriteRequest(quint8 slave, quint8 area, qint32 address, const char *data, quint8 count);
// A reply, CRC included.
QByteArray Reply(quint8 slave, quint8 function, const QByteArray &data);
QByteArray ExceptionReply(quint8 slave, quint8 function, quint8 code);

// True when the reply is an exception.
inline bool IsException(const QByteArray &reply)
{
    return reply.size() >= 2 && (quint8(reply.at(1)) & FC_EXCEPTION_BIT);
}
// Every register a read reply carries: as many as its byte count names,
// never reaching into the CRC.
QList<quint16> ReplyRegisters(const QByteArray &reply);
// What a write (16) or diagnostic (8) reply echoes: the start register and
// the count, or the sub-function and its data. Zeros for a reply too short
// to hold them beside its CRC.
struct Echo
{
    quint16 address = 0;
    quint16 value = 0;
};
Echo ReplyEcho(const QByteArray &reply);
// The data bytes of a memory read reply (67): as many as its count names,
// never reaching into the CRC.
QByteArray ReplyData(const QByteArray &reply);
// True when the reply answers the request: same slave, same function (or
// its exception form) and the lengths and echoes that function promises.
bool ReplyMatchesRequest(const QByteArray &request, const QByteArray &reply);
// The length of the request at the front of the bytes: 0 while more bytes
// are needed to tell, -1 for a function the controller does not know.
int RequestLength(const QByteArray &bytes);

} // namespace RtuFrame
