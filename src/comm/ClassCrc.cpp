/*
 * Fills the 256-entry table that CrcRevUpdate and Of read, one reflected CRC byte step per index,
 * and then resets the register.
 */
#include "ClassCrc.h"
#include "AppError.h"

void ClassCrc::MakeRevCRCTable(qint32 Polynomial)
{
    // Both the signed and the unsigned spelling of a 16-bit pattern are accepted, so -24575 and
    // 0xA001 give the same table.
    if (Polynomial < -32768 || Polynomial > 0xFFFF)
        throw AppError::Overflow();
    const quint16 p = quint16(Polynomial);
    for (quint16 i = 0; i < 256; ++i) {
        quint16 c = 0;
        quint16 d = i;
        for (int bit = 0; bit < 8; ++bit) {
            if ((d ^ c) & 1u)
                c = quint16((c >> 1) ^ p);
            else
                c = quint16(c >> 1);
            d = quint16(d >> 1);
        }
        m_table[i] = c;
    }
    CrcRevReset();
}
