#pragma once
// Splitting integers into bytes and joining bytes into integers, for Modbus
// frames and firmware records.

#include <QByteArray>
#include <QtGlobal>

namespace IntegerByte {

// Writes the two bytes of value into bytes[0] and bytes[1], low byte first.
// Error 9 when the array holds fewer than two bytes.
void IntegerToBytes(qint16 value, QByteArray &bytes);
// high * 256 + low as a signed 16-bit value (255, 255 gives -1).
qint16 BytesToInteger(quint8 high, quint8 low);
// Writes the four bytes of value into bytes[0..3], lowest byte first.
// Error 9 when the array holds fewer than four bytes.
void LongToBytes(qint32 value, QByteArray &bytes);
// b3 * 2^24 + b2 * 2^16 + b1 * 2^8 + b0 as a signed 32-bit value.
qint32 BytesToLong(quint8 b3, quint8 b2, quint8 b1, quint8 b0);

} // namespace IntegerByte
