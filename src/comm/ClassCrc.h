#pragma once
// CRC-16 of Modbus RTU frames (reflected polynomial A001h, start FFFFh, no
// final inversion), table-driven. Values are handed over as signed 16-bit
// integers; only the bit pattern matters.

#include <QtGlobal>
#include <array>

class ClassCrc
{
public:
    // The current register value.
    qint16 CRC() const { return qint16(m_register); }
    // Builds the table for a reflected polynomial and resets the register.
    // A polynomial that does not fit 16 bits raises an overflow.
    void MakeRevCRCTable(qint32 Polynomial);
    // Feeds the low 8 bits of the argument into the register.
    void CrcRevUpdate(qint16 value)
    {
        const quint16 index = (m_register ^ quint16(value)) & 0xFFu;
        m_register = quint16(m_table[index] ^ (m_register >> 8));
    }
    void CrcRevReset() { m_register = 0xFFFFu; }
    // The CRC of the bytes from a reset register; this object's register stays
    // as it is, so one shared table serves every frame without a copy.
    quint16 Of(const char *bytes, qsizetype size) const
    {
        quint16 r = 0xFFFFu;
        for (qsizetype i = 0; i < size; ++i)
            r = quint16(m_table[(r ^ quint8(bytes[i])) & 0xFFu] ^ (r >> 8));
        return r;
    }

private:
    std::array<quint16, 256> m_table{};
    quint16 m_register = 0;
};
