// Bit helpers: shifts, rotations, bit texts both ways, single bits and bytes.

#include "AppError.h"
#include "ClassBinaryBits.h"
#include "IntegerByte.h"
#include "TestMain.h"

// Data-driven checks of the ClassBinaryBits and IntegerByte helpers. Each _data slot builds named
// rows, and Qt Test feeds them one at a time to the slot of the same name without the suffix,
// which fetches the columns by name, calls the helper and compares. The shift helpers take the
// value by reference, rewrite it in place and return the bit pushed out. Rotations, text
// conversions and single-bit helpers return their result instead. The byte tests split integers
// into buffers and join bytes back into integers, high byte first when joining, and expect an
// AppError when a buffer is too short.
class TestBinaryBits : public QObject
{
    Q_OBJECT
private slots:
    void shifts16_data()
    {
        QTest::addColumn<bool>("left");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("carryIn");
        QTest::addColumn<int>("newX");
        QTest::addColumn<int>("carryOut");
        // A right shift moves bit 0 out as the carry, so 1 becomes 0 with carry 1.
        QTest::newRow("right 1") << false << 1 << 0 << 0 << 1;
        // The carry-in goes into bit 15: 65535 with carry 1 gives 32767 + 32768 = 65535, and bit 0
        // leaves as carry 1.
        QTest::newRow("right 65535 carry") << false << 65535 << 1 << 65535 << 1;
        QTest::newRow("right 32768") << false << 32768 << 0 << 16384 << 0;
        // Only bit 0 of the carry-in counts: carry 2 brings no bit in, so 2 shifts to 1 and a 0
        // falls out.
        QTest::newRow("right carry bit 0 only") << false << 2 << 2 << 1 << 0;
        // A left shift keeps 16 bits: bit 15 of 32768 leaves as the carry and 0 remains, while
        // carry-in 1 fills bit 0, so 1 becomes 3.
        QTest::newRow("left 32768") << true << 32768 << 0 << 0 << 1;
        QTest::newRow("left 1 carry") << true << 1 << 1 << 3 << 0;
        QTest::newRow("left 65535") << true << 65535 << 0 << 65534 << 1;
    }
    void shifts16()
    {
        QFETCH(bool, left);
        QFETCH(int, x);
        QFETCH(int, carryIn);
        QFETCH(int, newX);
        QFETCH(int, carryOut);
        // Held in a qint32, which the 16-bit helper takes by reference and rewrites, so 65535 fits
        // without turning negative.
        qint32 v = x;
        const qint16 c = left ? ClassBinaryBits::ShiftLeft_16(v, qint16(carryIn))
                              : ClassBinaryBits::ShiftRight_16(v, qint16(carryIn));
        QCOMPARE(int(v), newX);
        QCOMPARE(int(c), carryOut);
    }

    void shifts8_data()
    {
        QTest::addColumn<bool>("left");
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("carryIn");
        QTest::addColumn<int>("newX");
        QTest::addColumn<int>("carryOut");
        // The 8-bit rows mirror the 16-bit ones, with bit 7 in place of bit 15: 128 to the left
        // gives 0 and carry 1.
        QTest::newRow("right 1") << false << 1 << 0 << 0 << 1;
        QTest::newRow("right 255 carry") << false << 255 << 1 << 255 << 1;
        QTest::newRow("right 128") << false << 128 << 0 << 64 << 0;
        QTest::newRow("left 128") << true << 128 << 0 << 0 << 1;
        QTest::newRow("left 1 carry") << true << 1 << 1 << 3 << 0;
        QTest::newRow("left 255") << true << 255 << 0 << 254 << 1;
    }
    void shifts8()
    {
        QFETCH(bool, left);
        QFETCH(int, x);
        QFETCH(int, carryIn);
        QFETCH(int, newX);
        QFETCH(int, carryOut);
        // The 8-bit helpers take a qint16 by reference.
        qint16 v = qint16(x);
        const qint16 c =
            left ? ClassBinaryBits::ShiftLeft_8(v, qint16(carryIn)) : ClassBinaryBits::ShiftRight_8(v, qint16(carryIn));
        QCOMPARE(int(v), newX);
        QCOMPARE(int(c), carryOut);
    }

    void rotations()
    {
        // 32769 has bits 15 and 0 set; rotating left sends bit 15 round to bit 0 and bit 0 to bit
        // 1, giving 3. Rotating 3 right gives 32768 + 1.
        QCOMPARE(int(ClassBinaryBits::RotateLeft_16(32769)), 3);
        QCOMPARE(int(ClassBinaryBits::RotateRight_16(1)), 32768);
        QCOMPARE(int(ClassBinaryBits::RotateRight_16(3)), 32769);
        QCOMPARE(int(ClassBinaryBits::RotateRight_8(1)), 128);
        QCOMPARE(int(ClassBinaryBits::RotateLeft_8(128)), 1);
        // 0x41 is 0100 0001, and one step left gives 1000 0010, which is 0x82.
        QCOMPARE(int(ClassBinaryBits::RotateLeft_8(0x41)), 0x82);
        // Eight rotations of a byte and sixteen of a word come back home.
        qint16 b = 0x5A;
        qint32 w = 0xA5C3;
        for (int i = 0; i < 8; ++i)
            b = ClassBinaryBits::RotateLeft_8(b);
        for (int i = 0; i < 16; ++i)
            w = ClassBinaryBits::RotateRight_16(w);
        QCOMPARE(int(b), 0x5A);
        QCOMPARE(int(w), 0xA5C3);
    }

    void texts_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("bits");
        QTest::addColumn<QString>("hex");
        // BitsStr writes size binary digits and HexStr writes size / 4 hex digits, both taken from
        // the low bits of the value.
        QTest::newRow("5/8") << 5 << 8 << "00000101"
                             << "05";
        QTest::newRow("10/8") << 10 << 8 << "00001010"
                              << "0A";
        QTest::newRow("255/8") << 255 << 8 << "11111111"
                               << "FF";
        QTest::newRow("0/16") << 0 << 16 << "0000000000000000"
                              << "0000";
        QTest::newRow("4660/16") << 4660 << 16 << "0001001000110100"
                                 << "1234";
        // 74565 is 0x12345, so 20 bits give five hex digits.
        QTest::newRow("74565/20") << 74565 << 20 << "00000000000000000000"
                                  << "12345";
        // Only the low 16 bits show, so -1 reads as all ones and FFFF.
        QTest::newRow("-1/16") << -1 << 16 << "1111111111111111"
                               << "FFFF";
        QTest::newRow("size 0") << 7 << 0 << ""
                                << "";
    }
    void texts()
    {
        QFETCH(int, value);
        QFETCH(int, size);
        QFETCH(QString, bits);
        QFETCH(QString, hex);
        QCOMPARE(ClassBinaryBits::BitsStr(value, qint16(size)), bits);
        QCOMPARE(ClassBinaryBits::HexStr(value, qint16(size)), hex);
    }

    void bitsFromText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("101") << "101" << 5;
        QTest::newRow("00000101") << "00000101" << 5;
        QTest::newRow("empty") << "" << 0;
        // Only '1' characters count as ones; any other character is a zero of the same weight, so
        // "1x2" reads as binary 100, which is 4.
        QTest::newRow("other digits are 0") << "1x2" << 4;
        QTest::newRow("31 ones") << QString(31, QLatin1Char('1')) << 2147483647;
        // The top digit no longer fits: that step is skipped, no error.
        QTest::newRow("32 ones") << QString(32, QLatin1Char('1')) << 2147483647;
    }
    void bitsFromText()
    {
        QFETCH(QString, text);
        QFETCH(int, value);
        QCOMPARE(int(ClassBinaryBits::Bits(text)), value);
    }

    void singleBits_data()
    {
        QTest::addColumn<int>("x");
        QTest::addColumn<int>("n");
        QTest::addColumn<int>("get");
        QTest::addColumn<int>("set");
        QTest::addColumn<int>("clear");
        QTest::newRow("4 bit 2") << 4 << 2 << 1 << 4 << 0;
        QTest::newRow("4 bit 0") << 4 << 0 << 0 << 5 << 4;
        // SetBit reaches past bit 15, giving 4 + 65536 = 65540, while GetBit of bit 16 reads 0
        // here.
        QTest::newRow("4 bit 16") << 4 << 16 << 0 << 65540 << 4;
        QTest::newRow("bit 15") << 0x8001 << 15 << 1 << 0x8001 << 1;
        // ClearBit returns only the low 16 bits: 0x1FFFF without bit 3 is 0xFFF7, and bit 16 is
        // dropped.
        QTest::newRow("clear drops high bits") << 0x1FFFF << 3 << 1 << 0x1FFFF << 0xFFF7;
        // A negative bit number reads 0 and leaves the value unchanged for both set and clear.
        QTest::newRow("negative bit") << 6 << -1 << 0 << 6 << 6;
        QTest::newRow("bit 31 fails quietly") << 6 << 31 << 0 << 0 << 6;
    }
    void singleBits()
    {
        QFETCH(int, x);
        QFETCH(int, n);
        QFETCH(int, get);
        QFETCH(int, set);
        QFETCH(int, clear);
        QCOMPARE(int(ClassBinaryBits::GetBit(x, qint16(n))), get);
        QCOMPARE(int(ClassBinaryBits::SetBit(x, qint16(n))), set);
        QCOMPARE(int(ClassBinaryBits::ClearBit(x, qint16(n))), clear);
    }

    void bytes()
    {
        // BytesToInteger takes the high byte first and gives a signed 16-bit value: (128, 0) is
        // 0x8000, which is -32768, and (1, 2) is 258.
        QCOMPARE(int(IntegerByte::BytesToInteger(128, 0)), -32768);
        QCOMPARE(int(IntegerByte::BytesToInteger(255, 255)), -1);
        QCOMPARE(int(IntegerByte::BytesToInteger(1, 2)), 258);
        QCOMPARE(int(IntegerByte::BytesToLong(0x80, 0, 0, 0)), int(0x80000000));
        QCOMPARE(int(IntegerByte::BytesToLong(0x12, 0x34, 0x56, 0x78)), 0x12345678);

        QByteArray two(2, '\0');
        // The split writes the low byte first, so 258 = 0x0102 becomes 02 01 and -2 becomes FE FF.
        IntegerByte::IntegerToBytes(258, two);
        QCOMPARE(two, QByteArray("\x02\x01", 2));
        IntegerByte::IntegerToBytes(-2, two);
        QCOMPARE(two, QByteArray("\xFE\xFF", 2));

        // The fifth byte 'z' shows that LongToBytes writes only the first four bytes, low byte
        // first.
        QByteArray four(5, 'z');
        IntegerByte::LongToBytes(0x12345678, four);
        QCOMPARE(four, QByteArray("\x78\x56\x34\x12z", 5));
        // Splitting and joining again gives the value back.
        IntegerByte::LongToBytes(-123456789, four);
        // The bytes are passed back in reverse order, because BytesToLong takes the high byte
        // first.
        QCOMPARE(int(IntegerByte::BytesToLong(quint8(four[3]), quint8(four[2]), quint8(four[1]), quint8(four[0]))),
                 -123456789);

        QByteArray tooSmall(1, '\0');
        // One byte is too short for a 16-bit value, and two bytes are too short for a 32-bit
        // value; both calls raise AppError.
        QVERIFY_THROWS_EXCEPTION(AppError, IntegerByte::IntegerToBytes(1, tooSmall));
        QVERIFY_THROWS_EXCEPTION(AppError, IntegerByte::LongToBytes(1, two));
    }
};

ARVEX_TEST_MAIN(TestBinaryBits)
#include "tst_BinaryBits.moc"
