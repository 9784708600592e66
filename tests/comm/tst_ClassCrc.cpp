// The Modbus CRC: known frames, the table, reuse, and every single-bit error caught.

#include "AppError.h"
#include "ClassCrc.h"
#include "TestMain.h"

namespace {

// Resets the register, then feeds each byte through quint8 so that bytes from 80h up reach
// CrcRevUpdate as 0–255 rather than as negative values.
quint16 crcOf(ClassCrc &crc, const QByteArray &bytes)
{
    crc.CrcRevReset();
    for (char b : bytes)
        crc.CrcRevUpdate(qint16(quint8(b)));
    return quint16(crc.CRC());
}

} // namespace

class TestClassCrc : public QObject
{
    Q_OBJECT
private slots:
    void vectors_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("crc");
        // With no bytes fed, the register keeps its starting value FFFFh.
        QTest::newRow("no bytes") << QByteArray() << 0xFFFF;
        QTest::newRow("123456789") << QByteArray("123456789") << 0x4B37;
        QTest::newRow("read request") << QByteArray::fromHex("010300000001") << 0x0A84;
        QTest::newRow("exception reply") << QByteArray::fromHex("018302") << 0xF1C0;
    }
    void vectors()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, crc);
        ClassCrc c;
        // A001h is the bit-reversed Modbus polynomial 8005h, which the reflected table is built
        // from.
        c.MakeRevCRCTable(0xA001);
        QCOMPARE(crcOf(c, bytes), quint16(crc));
        // Sent low byte first; the receiver's register then ends at 0.
        QByteArray framed = bytes;
        framed.append(char(crc & 0xFF)).append(char(crc >> 8));
        QCOMPARE(crcOf(c, framed), quint16(0));
    }

    void tableEntries_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("entry");
        QTest::newRow("0") << 0 << 0x0000;
        QTest::newRow("1") << 1 << 0xC0C1;
        // Index 128 has only its top bit set, so nothing carries until the eighth shift, which
        // applies the polynomial once and leaves exactly A001h.
        QTest::newRow("128") << 128 << 0xA001;
        QTest::newRow("255") << 255 << 0x4040;
    }
    void tableEntries()
    {
        QFETCH(int, index);
        QFETCH(int, entry);
        ClassCrc c;
        c.MakeRevCRCTable(0xA001);
        // From FFFFh the byte (i xor FFh) looks up entry i and leaves it xor 00FFh.
        c.CrcRevReset();
        c.CrcRevUpdate(qint16(index ^ 0xFF));
        QCOMPARE(quint16(c.CRC()) ^ 0x00FF, entry);
    }

    void lifecycle()
    {
        ClassCrc c;
        // A fresh object reads 0; the next check shows that building the table also resets the
        // register to FFFFh.
        QCOMPARE(c.CRC(), qint16(0));
        c.MakeRevCRCTable(-24575); // A001h as a signed 16-bit value
        QCOMPARE(quint16(c.CRC()), quint16(0xFFFF));
        QCOMPARE(crcOf(c, QByteArray("123456789")), quint16(0x4B37));

        c.CrcRevReset();
        // Only the low byte of the argument counts, so 0141h and 41h leave the same register.
        c.CrcRevUpdate(0x0141);
        const qint16 high = c.CRC();
        c.CrcRevReset();
        c.CrcRevUpdate(0x41);
        QCOMPARE(c.CRC(), high);

        try {
            // 10000h does not fit in 16 bits, so building the table must throw AppError with the
            // overflow number.
            c.MakeRevCRCTable(0x10000);
            QFAIL("no overflow");
        } catch (const AppError &e) {
            QCOMPARE(e.Number(), long(AppError::OverflowNumber));
        }
    }

    void everySingleBitFlipIsCaught()
    {
        ClassCrc c;
        c.MakeRevCRCTable(0xA001);
        const QByteArray clean = QByteArray::fromHex("011000BD0001021234B00A");
        // The frame already ends with its own CRC, low byte first, so the whole frame checks to 0.
        QCOMPARE(crcOf(c, clean), quint16(0));
        for (int byte = 0; byte < clean.size(); ++byte) {
            for (int bit = 0; bit < 8; ++bit) {
                QByteArray damaged = clean;
                // Flips exactly one bit; every such flip must leave a nonzero check.
                damaged[byte] = char(damaged.at(byte) ^ (1 << bit));
                QVERIFY2(crcOf(c, damaged) != 0, qPrintable(QStringLiteral("byte %1 bit %2").arg(byte).arg(bit)));
            }
        }
    }
};

ARVEX_TEST_MAIN(TestClassCrc)
#include "tst_ClassCrc.moc"
