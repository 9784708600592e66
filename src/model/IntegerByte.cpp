/*
 * Splits 16- and 32-bit integers into bytes, lowest byte first, and joins bytes back into
 * integers. Unsigned casts keep the bit pattern of negative values.
 */
#include "IntegerByte.h"
#include "AppError.h"

namespace IntegerByte {

void IntegerToBytes(qint16 value, QByteArray &bytes)
{
    if (bytes.size() < 2)
        throw AppError::SubscriptOutOfRange(QStringLiteral("IntegerByte"));
    // Only the first two bytes are written; any bytes past them are left as they were.
    const quint16 u = static_cast<quint16>(value);
    bytes[0] = static_cast<char>(u & 0xFF);
    bytes[1] = static_cast<char>(u >> 8);
}

// A high byte of 0xFF and a low byte of 0xFE join to 0xFFFE, which is -2.
qint16 BytesToInteger(quint8 high, quint8 low) { return static_cast<qint16>(static_cast<quint16>((high << 8) | low)); }

void LongToBytes(qint32 value, QByteArray &bytes)
{
    if (bytes.size() < 4)
        throw AppError::SubscriptOutOfRange(QStringLiteral("IntegerByte"));
    const quint32 u = static_cast<quint32>(value);
    // i = 0 writes the lowest byte, so 0x12345678 becomes the bytes 78 56 34 12; bytes past the
    // fourth are not touched.
    for (int i = 0; i < 4; ++i)
        bytes[i] = static_cast<char>((u >> (8 * i)) & 0xFF);
}

qint32 BytesToLong(quint8 b3, quint8 b2, quint8 b1, quint8 b0)
{
    return static_cast<qint32>((quint32(b3) << 24) | (quint32(b2) << 16) | (quint32(b1) << 8) | quint32(b0));
}

} // namespace IntegerByte
