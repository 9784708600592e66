#pragma once
// Bit operations on 8-bit and 16-bit values as the serial protocol and the
// firmware records need them: single bits, one-bit shifts and rotations with a
// carry, and base-2 / hexadecimal texts. No member ever raises an error: a
// step that cannot be done leaves its result at 0 or the empty text.

#include <QString>
#include <QtGlobal>

class ClassBinaryBits
{
public:
    // 1 when bit n (0..15) of x is set; 0 otherwise and for n outside 0..15.
    static qint16 GetBit(qint32 x, qint16 n);
    // A text of base-2 digits, most significant first; only "1" counts.
    static qint32 Bits(const QString &inval);
    // The low 8 or 16 bits of inval as "0"/"1" digits, most significant
    // first; any other size gives that many "0".
    static QString BitsStr(qint32 inval, qint16 sizeOf);
    // One upper-case hexadecimal digit per four bits, from bit size - 4 down
    // to bit 0 (8 gives two digits, 16 four, 20 five).
    static QString HexStr(qint32 inval, qint16 sizeOf);
    // x with bit n cleared, and every bit above bit 15 cleared too.
    static qint32 ClearBit(qint32 x, qint16 n);
    static qint32 SetBit(qint32 x, qint16 n);

    // Shift x by one bit in place; bit 0 of y is the carry in; the bit
    // shifted out (1 or 0) is returned.
    static qint16 ShiftRight_8(qint16 &x, qint16 y);
    static qint16 ShiftRight_16(qint32 &x, qint16 y);
    static qint16 ShiftLeft_8(qint16 &x, qint16 y);
    static qint16 ShiftLeft_16(qint32 &x, qint16 y);

    static qint16 RotateRight_8(qint16 x);
    static qint32 RotateRight_16(qint32 x);
    static qint16 RotateLeft_8(qint16 x);
    static qint32 RotateLeft_16(qint32 x);
};
