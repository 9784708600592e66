// The frame helper every sender and receiver of the line uses: requests as
// they go on the wire, the CRC check and the parts of a reply, also as values.

#include "AppError.h"
#include "RtuFrame.h"
#include "TestMain.h"

#include <QTest>

// Pure checks on byte arrays: no port, no event loop, so each case compares bytes built by the
// helper with bytes written out by hand.
class TestRtuFrame : public QObject
{
    Q_OBJECT

    static QByteArray hex(const char *text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }

private slots:
    // Known frames of the protocol, CRC low byte first.
    void requests_data()
    {
        // built is what an RtuFrame builder produced and wire is the expected frame; most rows let
        // WithCrc add the CRC so the row checks the body, while requests() still checks that CRC.
        QTest::addColumn<QByteArray>("built");
        QTest::addColumn<QByteArray>("wire");
        // Written in full, CRC included, so this one row also pins WithCrc's byte order, low byte
        // first.
        QTest::newRow("read") << RtuFrame::ReadRequest(1, 0, 1) << hex("01 03 00 00 00 01 84 0A");
        // Address 7, function 0x10, start 9, quantity 2, byte count 4, then the two registers high
        // byte first.
        QTest::newRow("write") << RtuFrame::WriteRequest(7, 9, QList<quint16>{1, 2})
                               << RtuFrame::WithCrc(hex("07 10 00 09 00 02 04 00 01 00 02"));
        // The byte-array form of WriteRequest must give the same frame as the register-list form
        // for the same data.
        QTest::newRow("write words") << RtuFrame::WriteRequest(7, 9, hex("00 01 00 02"))
                                     << RtuFrame::WithCrc(hex("07 10 00 09 00 02 04 00 01 00 02"));
        QTest::newRow("diagnostic") << RtuFrame::DiagnosticRequest(5, 0, 0xAA55)
                                    << RtuFrame::WithCrc(hex("05 08 00 00 AA 55"));
        // Address 2, function 0x43, area 2, a three-byte address 0x008010 high byte first, then
        // the count 0x80.
        QTest::newRow("extended read") << RtuFrame::ExtendedReadRequest(2, 2, 0x8010, 0x80)
                                       << RtuFrame::WithCrc(hex("02 43 02 00 80 10 80"));
        // Function 0x50 carries area 1, the three-byte address 0x01000F, the byte count 1 and then
        // the one data byte.
        QTest::newRow("extended write") << RtuFrame::ExtendedWriteRequest(1, 1, 0x01000F, "\x5A", 1)
                                        << RtuFrame::WithCrc(hex("01 50 01 01 00 0F 01 5A"));
        // The exception reply sets the high bit of function 3, giving 0x83, followed by code 2 and
        // a fixed CRC.
        QTest::newRow("exception") << RtuFrame::ExceptionReply(1, 3, 2) << hex("01 83 02 C0 F1");
    }
    void requests()
    {
        QFETCH(QByteArray, built);
        QFETCH(QByteArray, wire);
        // Comparing the hex texts rather than the raw arrays makes a failure print both frames
        // readably.
        QCOMPARE(built.toHex(' '), wire.toHex(' '));
        // Every expected frame must also pass CrcOk, which catches a row whose CRC was written by
        // hand wrongly.
        QVERIFY(RtuFrame::CrcOk(wire));
    }

    void crcCheck()
    {
        const QByteArray good = hex("01 03 00 00 00 01 84 0A");
        QVERIFY(RtuFrame::CrcOk(good));
        QByteArray bad = good;
        // Changing one byte in the body makes the stored CRC no longer match.
        bad[3] = char(1);
        QVERIFY(!RtuFrame::CrcOk(bad));
        // Too short to hold address, function and CRC, even when the CRC would fit.
        QVERIFY(!RtuFrame::CrcOk(RtuFrame::WithCrc(hex("01"))));
    }

    // Reply builds address, function and the given data plus CRC, so the register reader skips the
    // count byte 4 and returns two big-endian words.
    void replyParts()
    {
        const QByteArray reply = RtuFrame::Reply(1, 3, hex("04 12 34 FF FE"));
        QCOMPARE(RtuFrame::ReplyRegisters(reply), (QList<quint16>{0x1234, 0xFFFE}));
        QVERIFY(!RtuFrame::IsException(reply));
        QVERIFY(RtuFrame::IsException(RtuFrame::ExceptionReply(1, 3, 2)));
        // Reads three bytes big-endian from the given offset: bytes 1 to 3 are 01 02 03, giving
        // 0x010203.
        QCOMPARE(RtuFrame::Address24(hex("00 01 02 03"), 1), 0x010203);
    }

    // A reply as values: never read past its bytes or into its CRC, whatever its count claims.
    void replyValues_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QList<quint16>>("registers");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QList<quint16>>("echo");
        // echo is read as two words from bytes 2 to 5 whatever the function, so for a read it
        // picks up the count byte: 04 12 and 34 FF.
        QTest::newRow("read of two") << RtuFrame::Reply(1, 3, hex("04 12 34 FF FE")) << QList<quint16>{0x1234, 0xFFFE}
                                     << hex("12 34 FF FE") << QList<quint16>{0x0412, 0x34FF};
        // The count claims 8 bytes but only 2 come before the CRC, so one register and two data
        // bytes are returned; the echo needs four bytes after the function and falls back to
        // zeros.
        QTest::newRow("count past the frame")
            << RtuFrame::Reply(1, 3, hex("08 12 34")) << QList<quint16>{0x1234} << hex("12 34") << QList<quint16>{0, 0};
        // Without a CRC the last two bytes are taken as one, leaving body 01 03 04 12: a single
        // data byte, too few for a register or an echo.
        QTest::newRow("CRC missing") << hex("01 03 04 12 34 FF") << QList<quint16>{} << hex("12")
                                     << QList<quint16>{0, 0};
        // For function 16 the reply carries no count and no data, so registers and data are empty
        // and the echo gives start 9 and quantity 1.
        QTest::newRow("write echo") << RtuFrame::Reply(1, 16, hex("00 09 00 01")) << QList<quint16>{} << QByteArray()
                                    << QList<quint16>{9, 1};
        // An odd byte count of 3 gives one whole register; the left-over byte is dropped from the
        // registers but kept in the data.
        QTest::newRow("memory read, odd count") << RtuFrame::Reply(1, 67, hex("03 AA BB CC")) << QList<quint16>{0xAABB}
                                                << hex("AA BB CC") << QList<quint16>{0x03AA, 0xBBCC};
        // Two bytes are fewer than a CRC needs past address and function, so every reader returns
        // its empty or zero value.
        QTest::newRow("too short for anything")
            << hex("01 03") << QList<quint16>{} << QByteArray() << QList<quint16>{0, 0};
    }
    void replyValues()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QList<quint16>, registers);
        QFETCH(QByteArray, data);
        QFETCH(QList<quint16>, echo);
        QCOMPARE(RtuFrame::ReplyRegisters(reply), registers);
        QCOMPARE(RtuFrame::ReplyData(reply), data);
        const RtuFrame::Echo e = RtuFrame::ReplyEcho(reply);
        QCOMPARE((QList<quint16>{e.address, e.value}), echo);
    }

    // How much of the buffer the next request takes: 0 to wait, -1 unknown.
    void requestLength_data()
    {
        // length is the byte count of the whole request, CRC included, once enough of it has
        // arrived to know it.
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("length");
        // One byte does not yet show the function, so the caller has to wait.
        QTest::newRow("one byte") << hex("01") << 0;
        // Read and diagnostic requests are fixed: address, function, four bytes, two CRC bytes =
        // 8.
        QTest::newRow("read") << hex("01 03") << 8;
        QTest::newRow("diagnostic") << hex("01 08") << 8;
        // Function 0x43: address, function, area, three address bytes, count, two CRC bytes = 9.
        QTest::newRow("extended read") << hex("01 43") << 9;
        // The length of a write depends on its byte count at offset 6; with only 5 bytes in, the
        // answer is to wait.
        QTest::newRow("write, count not yet in") << hex("01 10 00 09 00") << 0;
        // Seven header bytes, 4 data bytes from the byte count, 2 CRC bytes = 13.
        QTest::newRow("write of two") << hex("01 10 00 09 00 02 04") << 13;
        // Seven header bytes with count 1, one data byte, two CRC bytes = 10.
        QTest::newRow("extended write of one") << hex("01 50 01 00 00 0F 01") << 10;
        // Function 4 is not among the functions it knows, so -1 tells the caller the length cannot
        // be worked out.
        QTest::newRow("unknown function") << hex("01 04") << -1;
    }
    void requestLength()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, length);
        QCOMPARE(RtuFrame::RequestLength(bytes), length);
    }
};

ARVEX_TEST_MAIN(TestRtuFrame)
#include "tst_RtuFrame.moc"
