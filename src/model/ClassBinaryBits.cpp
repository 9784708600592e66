/*
 * Stateless helpers that pack and unpack the bits of 8- and 16-bit words: they test, set and clear
 * single bits, shift one bit through a carry, rotate, and convert between integers and base-2 or
 * hexadecimal digit texts. A result that cannot be formed comes back as 0 or the empty text.
 */
#include "ClassBinaryBits.h"

#include <cmath>

namespace {

// A power of two as a 32-bit integer the way the old arithmetic produced it:
// fractions round half to even, anything past the 32-bit range fails.
bool powerOfTwo(double exponent, qint32 &out)
{
    // Exponent 31 gives 2147483648, which fails; a negative exponent such as -1 gives 0.5, which
    // rounds to 0.
    const double p = std::nearbyint(std::pow(2.0, exponent));
    if (p > 2147483647.0)
        return false;
    out = static_cast<qint32>(p);
    return true;
}

} // namespace

qint16 ClassBinaryBits::GetBit(qint32 x, qint16 n)
{
    if (n < 0 || n > 15)
        return 0;
    return static_cast<qint16>((x >> n) & 1);
}

qint32 ClassBinaryBits::Bits(const QString &inval)
{
    const int length = int(inval.size());
    qint64 result = 0;
    for (int p = 0; p < length; ++p) {
        if (inval.at(p) != QLatin1Char('1'))
            continue;
        // In "101" the first digit has exponent 2 and the last has exponent 0, giving 5;
        // characters other than '1' still take up a position.
        const int exponent = length - 1 - p;
        // A digit whose weight does not fit is skipped, as an overflowing
        // step was.
        if (exponent > 31)
            continue;
        const qint64 sum = result + (qint64(1) << exponent);
        // A sum past 2147483647 is dropped, such as the 2^31 of a '1' followed by 31 digits.
        if (sum <= 2147483647LL)
            result = sum;
    }
    return static_cast<qint32>(result);
}

QString ClassBinaryBits::BitsStr(qint32 inval, qint16 sizeOf)
{
    if (sizeOf <= 0)
        return QString();
    if (sizeOf != 8 && sizeOf != 16)
        return QString(sizeOf, QLatin1Char('0'));
    QString text;
    text.reserve(sizeOf);
    for (int i = sizeOf - 1; i >= 0; --i)
        text.append((inval >> i) & 1 ? QLatin1Char('1') : QLatin1Char('0'));
    return text;
}

QString ClassBinaryBits::HexStr(qint32 inval, qint16 sizeOf)
{
    static const char digits[] = "0123456789ABCDEF";
    QString text;
    // A size below 4 gives the empty text.
    for (int k = sizeOf - 4; k >= 0; k -= 4) {
        // Arithmetic shift: negative values give their two's-complement digits.
        const qint64 group = qint64(inval) >> qMin(k, 63);
        text.append(QLatin1Char(digits[group & 0xF]));
    }
    return text;
}

qint32 ClassBinaryBits::ClearBit(qint32 x, qint16 n)
{
    // For n = 3 the mask is 65535 - 8 = 65527 (0xFFF7), so bit 3 and all bits above 15 are
    // cleared; a mask outside 32 bits, as from n = 32, gives 0.
    const double mask = 65535.0 - std::pow(2.0, n);
    if (mask > 2147483647.0 || mask < -2147483648.0)
        return 0;
    return x & static_cast<qint32>(std::nearbyint(mask));
}

qint32 ClassBinaryBits::SetBit(qint32 x, qint16 n)
{
    qint32 bit = 0;
    // Bit 31 and above do not fit, so the result is 0 rather than x.
    if (!powerOfTwo(n, bit))
        return 0;
    return x | bit;
}

qint16 ClassBinaryBits::ShiftRight_8(qint16 &x, qint16 y)
{
    const qint16 carry = x & 1;
    // Example: x = 0x03, y = 1 returns 1 and leaves x = 0x81.
    x = static_cast<qint16>(((x & 0xFF) >> 1) + ((y & 1) ? 0x80 : 0));
    return carry;
}

qint16 ClassBinaryBits::ShiftRight_16(qint32 &x, qint16 y)
{
    const qint16 carry = x & 1;
    x = ((x & 0xFFFF) >> 1) + ((y & 1) ? 0x8000 : 0);
    return carry;
}

qint16 ClassBinaryBits::ShiftLeft_8(qint16 &x, qint16 y)
{
    const qint16 carry = (x >> 7) & 1;
    // Only the low 8 bits of x take part: x = 0x81, y = 0 returns 1 and leaves x = 0x02.
    x = static_cast<qint16>(((x & 0x7F) << 1) + (y & 1));
    return carry;
}

qint16 ClassBinaryBits::ShiftLeft_16(qint32 &x, qint16 y)
{
    const qint16 carry = (x >> 15) & 1;
    x = ((x & 0x7FFF) << 1) + (y & 1);
    return carry;
}

// Bit 0 comes back in as bit 7: 0x01 becomes 0x80.
qint16 ClassBinaryBits::RotateRight_8(qint16 x) { return static_cast<qint16>(((x & 0xFF) >> 1) | ((x & 1) << 7)); }

qint32 ClassBinaryBits::RotateRight_16(qint32 x) { return ((x & 0xFFFF) >> 1) | ((x & 1) << 15); }

qint16 ClassBinaryBits::RotateLeft_8(qint16 x) { return static_cast<qint16>(((x & 0x7F) << 1) | ((x >> 7) & 1)); }

qint32 ClassBinaryBits::RotateLeft_16(qint32 x) { return ((x & 0x7FFF) << 1) | ((x >> 15) & 1); }
