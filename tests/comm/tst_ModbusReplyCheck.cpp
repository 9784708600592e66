// A reply counts only when it answers the request last sent; a send starts
// the judging of the line afresh.

#include "RtuFrame.h"
#include "CommRig.h"
#include "PtyEndpoint.h"
#include "ScriptedMessages.h"
#include "TestMain.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>

#include <chrono>
#include <thread>

class TestModbusReplyCheck : public QObject, private LineFixture
{
    Q_OBJECT

    bool waitEvents(int n)
    {
        // Returns true once at least n outcomes are recorded and false after five seconds. The
        // count runs from the start of the test, not from the call, because events is never
        // cleared between requests; that is why the loop below waits for i.
        return QTest::qWaitFor([&] { return rig->events.size() >= n; }, 5000);
    }
    bool waitRequest(int bytes)
    {
        // received holds the bytes the far end has read. Callers clear it after each request, so
        // the count covers the next request only: 8 bytes for a one-register read and 11 for a
        // one-register write (slave, function, two address, two count, one byte-count, two data
        // and two CRC bytes).
        return QTest::qWaitFor([&] { return received.size() >= bytes; }, 5000);
    }

private slots:
    void init()
    {
        // Cleared first so that a message recorded by an earlier test cannot count here.
        ScriptedMessages::Instance().Clear();
        QString error;
        // A line that fails to start ends the test and prints the fixture's error text.
        QVERIFY2(StartLine(this, &error), qPrintable(error));
    }
    void cleanup() { StopLine(); }

    // The request is on the line when the call returns, and the time-out
    // runs from there: with the least time-out the settings allow.
    void timeoutRunsFromTheWrite()
    {
        // The elapsed-time check below requires the no-response outcome to come no earlier than
        // these 10 ms after the call returned.
        rig->master.SetmbTimeoutDuration(10);
        // There are two passes, so the second shows that after a time-out the time-out is measured
        // again from its own write.
        for (int i = 1; i <= 2; ++i) {
            QVERIFY(rig->master.mmRead(1, 1, 1, 0));
            QElapsedTimer sent;
            sent.start();
            // The bytes reach the far end with no pass of the event loop.
            QDeadlineTimer limit(5000);
            // Sleeps in a loop instead of calling qWaitFor, so the event loop never runs. Eight
            // pending bytes is the whole read request: slave, function, two address bytes, two
            // count bytes and two CRC bytes.
            while (line->PendingInput() < 8 && !limit.hasExpired())
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            QCOMPARE(line->PendingInput(), 8);
            QVERIFY(waitEvents(i));
            QVERIFY2(sent.elapsed() >= 10, qPrintable(QString::number(sent.elapsed())));
            QCOMPARE(rig->events.last(), int(ModbusMaster::MB_NO_RESPONSE));
            // After a time-out the next request waits for a quiet line.
            QTest::qWait(30);
            // The far end never answers, so each pass ends in MB_NO_RESPONSE. Clearing received
            // leaves only the next request's bytes to count.
            received.clear();
        }
    }

    // Each row pairs a sent request with a candidate reply. Replies built with WithCrc carry a
    // valid CRC, so a false result comes from their content or length and not from the checksum.
    void matches_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("match");
        // Slave 1 reads two registers from 0x0014 with function 3, so a matching answer must carry
        // byte count 4 followed by exactly 4 data bytes.
        const QByteArray read = RtuFrame::WithCrc(Hex("01 03 00 14 00 02"));
        QTest::newRow("read: answer") << read << RtuFrame::WithCrc(Hex("01 03 04 00 01 00 02")) << true;
        // An exception reply is the function with its high bit set (0x03 | 0x80 = 0x83) plus one
        // code byte. 0x90 is the exception form of function 0x10, so it does not answer this read.
        QTest::newRow("read: exception") << read << RtuFrame::WithCrc(Hex("01 83 02")) << true;
        QTest::newRow("read: other slave") << read << RtuFrame::WithCrc(Hex("02 03 04 00 01 00 02")) << false;
        QTest::newRow("read: other function") << read << RtuFrame::WithCrc(Hex("01 04 04 00 01 00 02")) << false;
        QTest::newRow("read: exception of another function") << read << RtuFrame::WithCrc(Hex("01 90 02")) << false;
        // Byte count 2 fits a one-register read, not the two registers asked for. In the next row
        // the count says 4 but only 3 data bytes follow.
        QTest::newRow("read: byte count of another read") << read << RtuFrame::WithCrc(Hex("01 03 02 00 01")) << false;
        QTest::newRow("read: count and length disagree")
            << read << RtuFrame::WithCrc(Hex("01 03 04 00 01 00")) << false;
        QTest::newRow("read: exception too long") << read << RtuFrame::WithCrc(Hex("01 83 02 00")) << false;
        // Four bytes with no CRC are rejected as too short, whatever they contain.
        QTest::newRow("too short") << read << Hex("01 03 00 00") << false;

        // Writes 2 registers at 0x00BD (189) with 4 data bytes. The answer echoes slave, function,
        // start and count, so a change in any of them fails.
        const QByteArray write = RtuFrame::WithCrc(Hex("01 10 00 BD 00 02 04 12 34 56 78"));
        QTest::newRow("write: echo") << write << RtuFrame::WithCrc(Hex("01 10 00 BD 00 02")) << true;
        QTest::newRow("write: other register") << write << RtuFrame::WithCrc(Hex("01 10 00 BC 00 02")) << false;
        QTest::newRow("write: other count") << write << RtuFrame::WithCrc(Hex("01 10 00 BD 00 01")) << false;
        QTest::newRow("write: a read answer") << write << RtuFrame::WithCrc(Hex("01 03 04 00 01 00 02")) << false;

        // A diagnostic answer must repeat the sub-function and the data exactly. Dropping the data
        // makes it too short.
        const QByteArray diag = RtuFrame::WithCrc(Hex("05 08 00 00 AA 55"));
        QTest::newRow("diagnostic: echo") << diag << RtuFrame::WithCrc(Hex("05 08 00 00 AA 55")) << true;
        QTest::newRow("diagnostic: other sub-function") << diag << RtuFrame::WithCrc(Hex("05 08 00 01 AA 55")) << false;
        QTest::newRow("diagnostic: short") << diag << RtuFrame::WithCrc(Hex("05 08 00 00")) << false;

        // These rows show that a reply may carry fewer bytes than a full page (2 of 4) but not
        // more (5), and that its count byte must equal the number of bytes that follow.
        const QByteArray extRead = RtuFrame::WithCrc(Hex("01 43 01 00 01 00 04"));
        QTest::newRow("extended read: full page") << extRead << RtuFrame::WithCrc(Hex("01 43 04 AA BB CC DD")) << true;
        QTest::newRow("extended read: short page") << extRead << RtuFrame::WithCrc(Hex("01 43 02 AA BB")) << true;
        QTest::newRow("extended read: more than asked")
            << extRead << RtuFrame::WithCrc(Hex("01 43 05 AA BB CC DD EE")) << false;
        QTest::newRow("extended read: count and length disagree")
            << extRead << RtuFrame::WithCrc(Hex("01 43 04 AA BB")) << false;

        // The acknowledgement repeats the request without its two data bytes. The same frame from
        // another slave is rejected.
        const QByteArray extWrite = RtuFrame::WithCrc(Hex("01 50 01 00 01 00 02 AA BB"));
        QTest::newRow("extended write: acknowledged")
            << extWrite << RtuFrame::WithCrc(Hex("01 50 01 00 01 00 02")) << true;
        QTest::newRow("extended write: other slave")
            << extWrite << RtuFrame::WithCrc(Hex("03 50 01 00 01 00 02")) << false;
        // A reply is rejected when no request was sent, even a well-formed read answer.
        QTest::newRow("nothing asked") << QByteArray() << RtuFrame::WithCrc(Hex("01 03 02 00 01")) << false;
    }
    void matches()
    {
        QFETCH(QByteArray, request);
        QFETCH(QByteArray, reply);
        QFETCH(bool, match);
        QCOMPARE(RtuFrame::ReplyMatchesRequest(request, reply), match);
    }

    // Each row is a whole reply to a one-register read by slave 1, with the outcome the master
    // must report and the exception code it must hold afterwards.
    void theExamplesOfTheLine_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("event");
        QTest::addColumn<int>("exception");
        // These two frames carry literal CRC bytes, so the master is checked against fixed frames
        // and not only against WithCrc.
        QTest::newRow("register value") << Hex("01 03 02 12 34 B5 33") << int(ModbusMaster::MB_FRAME_RECEIVED) << 0;
        QTest::newRow("exception") << Hex("01 83 02 C0 F1") << int(ModbusMaster::MB_EXCEPTION) << 2;
        // A reply with a valid CRC that comes from another slave, or that holds the wrong number
        // of registers, is reported as MB_CRC_ERROR, the same as a broken frame.
        QTest::newRow("foreign slave, good CRC")
            << RtuFrame::WithCrc(Hex("02 03 02 12 34")) << int(ModbusMaster::MB_CRC_ERROR) << 0;
        QTest::newRow("two registers for one")
            << RtuFrame::WithCrc(Hex("01 03 04 12 34 56 78")) << int(ModbusMaster::MB_CRC_ERROR) << 0;
    }
    void theExamplesOfTheLine()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, event);
        QFETCH(int, exception);
        // The reply is written only after the whole 8-byte request has arrived, so it answers a
        // request already sent.
        QVERIFY(rig->master.mmRead(1, 0, 1, 0));
        QVERIFY(waitRequest(8));
        line->Write(reply);
        QVERIFY(waitEvents(1));
        // After Settle the list must hold exactly one event, so a single reply may never produce
        // two outcomes.
        rig->Settle();
        QCOMPARE(rig->events, QList<int>{event});
        QCOMPARE(rig->master.mbExceptionCode(), exception);
        // The received frame, CRC included, is kept whether it was accepted or rejected.
        QCOMPARE(rig->master.mbRxFrame(), reply);
        // Bytes 3 and 4 are the register value; they follow the slave, function and byte-count
        // bytes.
        if (event == ModbusMaster::MB_FRAME_RECEIVED)
            QCOMPARE(rig->master.mbRxFrame().mid(3, 2), Hex("12 34"));
    }

    void aSendForgetsTheTailOfAnOldFrame()
    {
        // Two bytes of some old answer start the end-of-frame timer; the new
        // request must be judged on its own reply alone, however late that is
        // within the no-response time.
        QVERIFY(rig->master.mmRead(1, 0, 1, 0));
        QVERIFY(waitRequest(8));
        received.clear();
        // Part of a frame arrives after the first request. The test waits until the master is in
        // MB_RECEIVING on those bytes before it sends again.
        line->Write(Hex("01 03"));
        QVERIFY(QTest::qWaitFor([&] { return rig->master.mbState() == ModbusMaster::MB_RECEIVING; }, 5000));
        QVERIFY(rig->master.mmRead(1, 0, 1, 0));
        QVERIFY(waitRequest(8));
        // The reply comes more than the end-of-frame gap plus 60 ms after the send, well after any
        // timer the old bytes started, yet still inside the no-response time.
        QTest::qWait(rig->master.mbGotFrameDuration() + 60);
        line->Write(Hex("01 03 02 12 34 B5 33"));
        QVERIFY(waitEvents(1));
        rig->Settle();
        QCOMPARE(rig->events, QList<int>{ModbusMaster::MB_FRAME_RECEIVED});
        QCOMPARE(rig->master.mbRxFrame(), Hex("01 03 02 12 34 B5 33"));
    }

    // A byte outside a transaction is discarded; the next request waits
    // for a quiet line and is judged on its own answer.
    void bytesBetweenRequestsAreDiscarded()
    {
        // Writes the value 1 to register 189 (0x00BD); the echo below answers it.
        QVERIFY(rig->master.mmWrite(1, 189, {1}, 0));
        QVERIFY(waitRequest(11));
        received.clear();
        line->Write(RtuFrame::WithCrc(Hex("01 10 00 BD 00 01")));
        QVERIFY(waitEvents(1));
        // Counts receive notices so far. One more after the stray 0xFF shows the master saw that
        // byte before the next read is asked for.
        const int notices = int(rig->statesOnReceive.size());
        line->Write(Hex("FF"));
        QTRY_COMPARE(int(rig->statesOnReceive.size()), notices + 1);
        QVERIFY(rig->master.mmRead(1, 0, 1, 0));
        // SendPending must report true here: the read waits for a quiet line instead of going out
        // at once.
        QVERIFY(rig->master.SendPending());
        QVERIFY(waitRequest(8));
        line->Write(Hex("01 03 02 12 34 B5 33"));
        QVERIFY(waitEvents(2));
        rig->Settle();
        // Exactly two outcomes: the stray byte produced none and did not become part of the read's
        // answer.
        QCOMPARE(rig->events, (QList<int>{ModbusMaster::MB_FRAME_RECEIVED, ModbusMaster::MB_FRAME_RECEIVED}));
        QCOMPARE(rig->master.mbRxFrame(), Hex("01 03 02 12 34 B5 33"));
    }
};

ARVEX_TEST_MAIN(TestModbusReplyCheck)
#include "tst_ModbusReplyCheck.moc"
