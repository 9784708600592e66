// The exact bytes the master puts on the line, and the requests it refuses.

#include "AppError.h"
#include "RtuFrame.h"
#include "CommRig.h"
#include "PtyEndpoint.h"
#include "ScriptedMessages.h"
#include "TestMain.h"

namespace {

// The order fixes the values stored in each data row's "kind" column.
enum Request { Read, Write, Diagnostic, ExtendedRead, ExtendedWrite };

// The registers the bytes hold, high byte first.
QList<quint16> words(const QByteArray &bytes)
{
    QList<quint16> values;
    // Takes the bytes in pairs, so a trailing odd byte is ignored. For example, "12 34" gives one
    // register, 0x1234.
    for (int at = 0; at + 1 < bytes.size(); at += 2)
        values.append(RtuFrame::Word(bytes, at));
    return values;
}

// Maps a data row's argument list onto each request's parameters. For ExtendedWrite, a holds
// slave, a[1], address, start index, count and mode, in that order. An unknown kind returns false.
bool send(ModbusMaster &m, int kind, const QList<qint64> &a, const QByteArray &data)
{
    switch (kind) {
    case Read:
        return m.mmRead(quint8(a[0]), qint16(a[1]), qint16(a[2]), quint8(a[3]));
    case Write:
        return m.mmWrite(quint8(a[0]), qint16(a[1]), words(data), quint8(a[2]));
    case Diagnostic:
        return m.mmDiagnostic(quint8(a[0]), qint32(a[1]), qint16(a[2]));
    case ExtendedRead:
        return m.mmExtendedRead(quint8(a[0]), quint8(a[1]), qint32(a[2]), quint8(a[3]), quint8(a[4]));
    case ExtendedWrite:
        return m.mmExtendedWrite(quint8(a[0]), quint8(a[1]), qint32(a[2]), data, qint32(a[3]), quint8(a[4]),
                                 quint8(a[5]));
    }
    return false;
}

QByteArray counting(int n)
{
    QByteArray bytes;
    // Byte i holds i cast to char, so past 255 the values wrap back to 0.
    for (int i = 0; i < n; ++i)
        bytes.append(char(i));
    return bytes;
}

} // namespace

// Talks to the master over a raw line with no device behind it. The bytes the master writes
// collect in received, so the tests can check them exactly.
class TestModbusFrames : public QObject, private LineFixture
{
    Q_OBJECT

    QByteArray waitFor(int bytes)
    {
        // On timeout, everything received so far is returned and nothing is consumed, so the
        // comparison fails showing what did arrive.
        if (!QTest::qWaitFor([&] { return received.size() >= bytes; }, 5000))
            return received;
        const QByteArray out = received.left(bytes);
        // Consumed bytes are removed, so the next wait starts at the next frame.
        received.remove(0, bytes);
        return out;
    }

private slots:
    void init()
    {
        ScriptedMessages::Instance().Clear();
        QString error;
        QVERIFY2(StartLine(this, &error), qPrintable(error));
    }
    void cleanup() { StopLine(); }

    void requestFrames_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QList<qint64>>("args");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QByteArray>("frame");
        QTest::newRow("read register 0") << int(Read) << QList<qint64>{1, 0, 1, 0} << QByteArray()
                                         << Hex("01 03 00 00 00 01 84 0A");
        QTest::newRow("read register 10, mode 1")
            << int(Read) << QList<qint64>{1, 10, 2, 1} << QByteArray() << Hex("01 03 00 09 00 02 14 09");
        QTest::newRow("read parameter 0, mode 1")
            << int(Read) << QList<qint64>{1, 0, 125, 1} << QByteArray() << RtuFrame::WithCrc(Hex("01 03 FF FF 00 7D"));
        QTest::newRow("write register 189")
            << int(Write) << QList<qint64>{1, 189, 0} << Hex("12 34") << Hex("01 10 00 BD 00 01 02 12 34 B0 0A");
        QTest::newRow("write two registers, mode 1") << int(Write) << QList<qint64>{7, 10, 1} << Hex("00 01 00 02")
                                                     << RtuFrame::WithCrc(Hex("07 10 00 09 00 02 04 00 01 00 02"));
        QTest::newRow("diagnostic probe")
            << int(Diagnostic) << QList<qint64>{5, 0, qint16(0xAA55)} << QByteArray() << Hex("05 08 00 00 AA 55 5F 10");
        QTest::newRow("extended read") << int(ExtendedRead) << QList<qint64>{1, 1, 0x012345, 128, 0} << QByteArray()
                                       << Hex("01 43 01 01 23 45 80 FB F5");
        QTest::newRow("extended read, only 24 bits") << int(ExtendedRead) << QList<qint64>{2, 2, 0x7F000080, 16, 0}
                                                     << QByteArray() << RtuFrame::WithCrc(Hex("02 43 02 00 00 80 10"));
        QTest::newRow("extended read, mode 1 one higher")
            << int(ExtendedRead) << QList<qint64>{1, 1, 0x10, 4, 1} << QByteArray()
            << RtuFrame::WithCrc(Hex("01 43 01 00 00 11 04"));
        QTest::newRow("extended write, mode 1 one lower")
            << int(ExtendedWrite) << QList<qint64>{1, 1, 0x10, 0, 1, 1} << Hex("5A")
            << RtuFrame::WithCrc(Hex("01 50 01 00 00 0F 01 5A"));
        QTest::newRow("extended write from index")
            << int(ExtendedWrite) << QList<qint64>{1, 2, 0x000100, 1, 3, 0} << Hex("AA BB CC DD")
            << RtuFrame::WithCrc(Hex("01 50 02 00 01 00 03 BB CC DD"));

        QByteArray regs = counting(246);
        // 246 bytes are 123 registers: count 00 7B, byte count F6. With the header and CRC the
        // frame is 7 + 246 + 2 = 255 bytes.
        QByteArray big = Hex("01 10 00 00 00 7B F6") + regs;
        QTest::newRow("write 123 registers") << int(Write) << QList<qint64>{1, 0, 0} << regs << RtuFrame::WithCrc(big);
        QByteArray block = counting(247);
        // The header, 247 data bytes and CRC make 7 + 247 + 2 = 256 bytes, exactly the size bound
        // checked below.
        QTest::newRow("extended write 247 bytes") << int(ExtendedWrite) << QList<qint64>{1, 1, 0, 0, 247, 0} << block
                                                  << RtuFrame::WithCrc(Hex("01 50 01 00 00 00 F7") + block);
    }
    void requestFrames()
    {
        QFETCH(int, kind);
        QFETCH(QList<qint64>, args);
        QFETCH(QByteArray, data);
        QFETCH(QByteArray, frame);
        QVERIFY(send(rig->master, kind, args, data));
        QCOMPARE(rig->master.mbState(), qint32(ModbusMaster::MB_WAITING));
        QCOMPARE(waitFor(int(frame.size())).toHex(' '), frame.toHex(' '));
        QCOMPARE(rig->master.TxFrame(), frame);
        QVERIFY(frame.size() <= 256);
        // A well-formed request raises no message.
        QCOMPARE(ScriptedMessages::Instance().Count(), 0);
    }

    void refusals_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QList<qint64>>("args");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("message");
        const QString overflow = AppError::StandardDescription(AppError::OverflowNumber);
        const QString subscript = AppError::StandardDescription(AppError::SubscriptNumber);
        QTest::newRow("write 0 registers") << int(Write) << QList<qint64>{1, 0, 0} << QByteArray() << overflow;
        // 248 bytes make 124 registers, one more than the 123 accepted above.
        QTest::newRow("write 124 registers") << int(Write) << QList<qint64>{1, 0, 0} << counting(248) << overflow;
        QTest::newRow("register -32768 in mode 1")
            << int(Read) << QList<qint64>{1, -32768, 1, 1} << QByteArray() << overflow;
        QTest::newRow("sub-function beyond 16 bits")
            << int(Diagnostic) << QList<qint64>{1, 32768, 0} << QByteArray() << overflow;
        QTest::newRow("extended write 0 bytes")
            << int(ExtendedWrite) << QList<qint64>{1, 1, 0, 0, 0, 0} << counting(4) << overflow;
        QTest::newRow("extended write 248 bytes")
            << int(ExtendedWrite) << QList<qint64>{1, 1, 0, 0, 248, 0} << counting(300) << overflow;
        QTest::newRow("extended write past the array")
            << int(ExtendedWrite) << QList<qint64>{1, 1, 0, 2, 3, 0} << counting(4) << subscript;
        QTest::newRow("extended write, negative index")
            << int(ExtendedWrite) << QList<qint64>{1, 1, 0, -1, 1, 0} << counting(4) << subscript;
    }
    void refusals()
    {
        QFETCH(int, kind);
        QFETCH(QList<qint64>, args);
        QFETCH(QByteArray, data);
        QFETCH(QString, message);
        // A refused request returns false and shows exactly one message.
        QVERIFY(!send(rig->master, kind, args, data));
        QCOMPARE(ScriptedMessages::Instance().Count(), 1);
        const RecordedMessage shown = ScriptedMessages::Instance().Last();
        QCOMPARE(shown.text, message);
        QCOMPARE(shown.style, 0);
        QVERIFY(shown.caption.isEmpty() && !shown.captionIsNull);

        // Nothing went out: the next request's bytes are the first on the line.
        QVERIFY(rig->master.mmRead(1, 0, 1, 0));
        QCOMPARE(waitFor(8), Hex("01 03 00 00 00 01 84 0A"));
        // Waits past the time-out. The only event is the read's own MB_NO_RESPONSE, so the refused
        // call started no transaction.
        rig->Settle(rig->master.mbTimeoutDuration() + 50);
        QCOMPARE(rig->events, QList<int>{ModbusMaster::MB_NO_RESPONSE});
    }

    void closedPortIsReportedAndSilent()
    {
        rig->port.SetPortOpen(false);
        QVERIFY(!rig->master.mmRead(1, 0, 1, 0));
        QCOMPARE(ScriptedMessages::Instance().Count(), 1);
        QCOMPARE(ScriptedMessages::Instance().Last().text,
                 QStringLiteral("Operation valid only when the port is open"));
        QVERIFY(!ScriptedMessages::Instance().Last().captionIsNull);
        rig->Settle();
        // A closed port gives the message but no event and no bytes on the line.
        QVERIFY(rig->events.isEmpty());
        QVERIFY(received.isEmpty());
    }

    void masterWithoutPort()
    {
        ModbusMaster lone;
        // A master with no port refuses even a diagnostic and reports it once.
        QVERIFY(!lone.mmDiagnostic(1, 0, 0));
        QCOMPARE(ScriptedMessages::Instance().Count(), 1);
    }
};

ARVEX_TEST_MAIN(TestModbusFrames)
#include "tst_ModbusFrames.moc"
