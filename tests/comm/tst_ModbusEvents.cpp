// What the master reports for each kind of answer, against the simulated
// controller and against hand-made replies on a raw line.

#include "CommRig.h"
#include "PtyEndpoint.h"
#include "ScriptedMessages.h"
#include "SimulatedController.h"
#include "TestMain.h"

using Events = QList<int>;

// Drives the master against the simulated controller and records each event. Every test expects
// the event list and the master's getters to agree with the kind of answer the simulator was told
// to give.
class TestModbusEvents : public QObject
{
    Q_OBJECT

    SimulatedController *sim = nullptr;
    CommRig *rig = nullptr;

    // Polls for up to 5000 ms until at least n events are recorded. It returns false on timeout,
    // so the QVERIFY around it fails instead of the test hanging.
    bool waitEvents(int n)
    {
        return QTest::qWaitFor([&] { return rig->events.size() >= n; }, 5000);
    }

private slots:
    void init()
    {
        ScriptedMessages::Instance().Clear();
        // A fresh simulator and rig per test keep queued faults, noise and recorded events from
        // leaking between tests.
        sim = new SimulatedController;
        QString error;
        QVERIFY2(sim->Start(&error), qPrintable(error));
        sim->AddDevice(1, 0);
        // Parameter p holds 1000 + p, so each register's value shows which one was read. For
        // example, parameter 20 holds 1020, which is 0x03FC.
        for (int p = 20; p < 30; ++p)
            sim->SetParam(1, p, quint16(1000 + p));
        rig = new CommRig;
        rig->Open(sim->SlavePath());
    }
    void cleanup()
    {
        // Deleted in reverse order of creation, so the rig is gone before the simulator whose path
        // it opened.
        delete rig;
        delete sim;
    }

    void goodReply()
    {
        QVERIFY(rig->master.mmRead(1, 20, 3, 0));
        // The request only starts the transaction: the call returns in MB_WAITING, and the answer
        // arrives later as an event.
        QCOMPARE(rig->master.mbState(), qint32(ModbusMaster::MB_WAITING));
        QVERIFY(waitEvents(1));
        rig->Settle();
        QCOMPARE(rig->events, Events{ModbusMaster::MB_FRAME_RECEIVED});
        QVERIFY(!rig->statesOnReceive.isEmpty());
        // The state seen when the first reply bytes came in was MB_RECEIVING, not yet the final
        // state.
        QCOMPARE(rig->statesOnReceive.first(), int(ModbusMaster::MB_RECEIVING));
        QCOMPARE(rig->master.mbStateDesc(), QStringLiteral("Received Frame"));
        QCOMPARE(rig->master.mbExceptionCode(), 0);
        // Three registers from 20 give byte count 06, then 1020, 1021 and 1022 high byte first (03
        // FC, 03 FD, 03 FE), then the CRC.
        QCOMPARE(rig->master.mbRxFrame(), Hex("01 03 06 03 FC 03 FD 03 FE 61 96"));
    }

    void exceptionThenSilenceKeepsTheCode()
    {
        // Parameter 600 does not exist: the controller refuses the address.
        QVERIFY(rig->master.mmRead(1, 600, 1, 0));
        QVERIFY(waitEvents(1));
        QCOMPARE(rig->events, Events{ModbusMaster::MB_EXCEPTION});
        QCOMPARE(rig->master.mbExceptionCode(), 2);
        QCOMPARE(rig->master.mbExceptionDesc(), QStringLiteral("Illegal Data Address"));
        // The function code comes back as 0x03 | 0x80 = 0x83, followed by exception code 02.
        QCOMPARE(rig->master.mbRxFrame(), Hex("01 83 02 C0 F1"));

        sim->QueueFault(SimFault::Make(SimFault::NoAnswer));
        QVERIFY(rig->master.mmRead(1, 0, 1, 0));
        QVERIFY(waitEvents(2));
        QCOMPARE(rig->events.last(), int(ModbusMaster::MB_NO_RESPONSE));
        // A time-out leaves the last exception code and received frame in place; the getters still
        // report the earlier exception.
        QCOMPARE(rig->master.mbExceptionCode(), 2);
        QCOMPARE(rig->master.mbRxFrame(), Hex("01 83 02 C0 F1"));
    }

    void injectedException_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("1") << 1 << "Illegal Function";
        QTest::newRow("6") << 6 << "Slave Device Busy";
        QTest::newRow("8") << 8 << "Memory Parity Error";
        // Codes with no name are shown in decimal and hex. For example, 12 gives "12 (Ch)" and 255
        // gives "255 (FFh)".
        QTest::newRow("12") << 12 << "12 (Ch)";
        QTest::newRow("255") << 255 << "255 (FFh)";
    }
    void injectedException()
    {
        QFETCH(int, code);
        QFETCH(QString, text);
        sim->QueueFault(SimFault::Make(SimFault::Exception, code));
        QVERIFY(rig->master.mmWrite(1, 20, {1}, 0));
        QVERIFY(waitEvents(1));
        QCOMPARE(rig->events, Events{ModbusMaster::MB_EXCEPTION});
        QCOMPARE(rig->master.mbExceptionCode(), code);
        QCOMPARE(rig->master.mbExceptionDesc(), text);
        // The refused write must leave the register at its initial 1020.
        QCOMPARE(sim->Param(1, 20), quint16(1020));
    }

    void silenceGivesOneEvent()
    {
        sim->QueueFault(SimFault::Make(SimFault::NoAnswer));
        QVERIFY(rig->master.mmRead(1, 0, 1, 0));
        QVERIFY(waitEvents(1));
        rig->Settle();
        QCOMPARE(rig->events, Events{ModbusMaster::MB_NO_RESPONSE});
        QCOMPARE(rig->master.mbStateDesc(), QStringLiteral("No Response Timeout"));
        // No byte arrived, so no receive state was recorded.
        QVERIFY(rig->statesOnReceive.isEmpty());
    }

    // An answer after the time-out is discarded: no second event.
    void lateReplyIsDiscarded()
    {
        // The reply is held back 150 ms past the master's no-response time-out.
        sim->QueueFault(SimFault::Make(SimFault::LateReply, rig->master.mbTimeoutDuration() + 150));
        QVERIFY(rig->master.mmRead(1, 20, 1, 0));
        QVERIFY(waitEvents(1));
        // Waits until the simulator has really sent the late reply, so Settle can show it caused
        // no second event.
        QTRY_COMPARE(sim->RepliesSent(), 1);
        rig->Settle();
        QCOMPARE(rig->events, Events{ModbusMaster::MB_NO_RESPONSE});
        // The late bytes were not stored as the received frame.
        QVERIFY(rig->master.mbRxFrame().isEmpty());
    }

    // The first request's answer comes after the master has given up and
    // asked again: the new request waits until the line has been quiet, so
    // the late answer can never pass for the answer to it.
    void lateReplyNeverAnswersTheNextRequest()
    {
        const int timeout = rig->master.mbTimeoutDuration();
        sim->QueueFault(SimFault::Make(SimFault::LateReply, timeout + 100));
        bool resent = false;
        // On the first time-out only, the handler asks for register 21 from inside the event,
        // while the late answer for register 20 is still on its way.
        QObject::connect(&rig->master, &ModbusMaster::mbEvent, &rig->master, [&](qint32 state) {
            if (state == ModbusMaster::MB_NO_RESPONSE && !resent) {
                resent = true;
                // Same shape as the first: only the time tells the answers apart.
                QVERIFY(rig->master.mmRead(1, 21, 1, 0));
                QVERIFY(rig->master.SendPending());
            }
        });
        QVERIFY(rig->master.mmRead(1, 20, 1, 0));
        QVERIFY(waitEvents(2));
        rig->Settle();
        QCOMPARE(rig->events, (Events{ModbusMaster::MB_NO_RESPONSE, ModbusMaster::MB_FRAME_RECEIVED}));
        // Bytes 3 and 4 of the second event's frame hold the first register. 03 FD is 1021
        // (register 21); the late answer would carry 03 FC (1020).
        QCOMPARE(rig->eventFrames.at(1).mid(3, 2), Hex("03 FD"));
        // Only the two reads reached the controller: the time-out sent no retry of its own.
        QCOMPARE(sim->Requests().size(), 2);
    }

    // Bytes without a gap: the transaction ends at its deadline or when the
    // bytes outgrow any frame, as a bad frame; nothing piles up.
    void noiseEndsTheTransaction()
    {
        sim->SetNoise(true);
        for (int i = 1; i <= 3; ++i) {
            QVERIFY(rig->master.mmRead(1, 20, 1, 0));
            QVERIFY(waitEvents(i));
            QCOMPARE(rig->events.last(), int(ModbusMaster::MB_CRC_ERROR));
            // However long the noise runs, the stored frame never grows past one byte over the
            // largest RTU frame.
            QVERIFY(rig->master.mbRxFrame().size() <= MaxRtuFrameBytes + 1);
        }
        // Gives the noise time to arrive after the third event. The port's input buffer must still
        // stay small, so the unread noise is being dropped.
        QTest::qWait(100);
        QVERIFY(rig->port.InBufferCount() < 4096);
        sim->SetNoise(false);
        // Quiet again: the next request is answered.
        QVERIFY(rig->master.mmRead(1, 20, 1, 0));
        QVERIFY(waitEvents(4));
        QCOMPARE(rig->events.last(), int(ModbusMaster::MB_FRAME_RECEIVED));
    }

    void strayByteIsABadFrame()
    {
        sim->QueueFault(SimFault::Stray(Hex("00")));
        QVERIFY(rig->master.mmRead(1, 0, 1, 0));
        QVERIFY(waitEvents(1));
        rig->Settle();
        // The byte stopped the no-response timer: no time-out follows.
        QCOMPARE(rig->events, Events{ModbusMaster::MB_CRC_ERROR});
        // The stray byte moved the master into MB_RECEIVING, which stopped the no-response timer.
        QCOMPARE(rig->statesOnReceive.first(), int(ModbusMaster::MB_RECEIVING));
        QCOMPARE(rig->master.mbRxFrame(), Hex("00"));
        // A bad frame carries no exception code, even though a reply was received.
        QCOMPARE(rig->master.mbExceptionCode(), 0);
    }

    // A reply with a gap inside is a bad frame; its tail, come after the
    // end, is discarded and the next request is answered.
    void splitReplyIsOneBadFrame()
    {
        // The reply for two registers is 9 bytes. The first 4 are sent, then a pause 100 ms longer
        // than the end-of-frame gap, then the other 5.
        sim->QueueFault(SimFault::Split(4, rig->master.mbGotFrameDuration() + 100));
        QVERIFY(rig->master.mmRead(1, 20, 2, 0));
        QVERIFY(waitEvents(1));
        rig->Settle();
        QCOMPARE(rig->events, Events{ModbusMaster::MB_CRC_ERROR});
        // Only the 4 bytes before the gap make up the reported frame.
        QCOMPARE(rig->eventFrames.at(0).size(), 4);
        // The 5-byte tail arrived after the frame ended. This answer proves the tail was not glued
        // onto it.
        QVERIFY(rig->master.mmRead(1, 20, 2, 0));
        QVERIFY(waitEvents(2));
        QCOMPARE(rig->events.last(), int(ModbusMaster::MB_FRAME_RECEIVED));
    }

    void brokenCrc()
    {
        sim->QueueFault(SimFault::Make(SimFault::CrcError));
        QVERIFY(rig->master.mmRead(1, 20, 1, 0));
        QVERIFY(waitEvents(1));
        rig->Settle();
        QCOMPARE(rig->events, Events{ModbusMaster::MB_CRC_ERROR});
        QCOMPARE(rig->master.mbStateDesc(), QStringLiteral("CRC Error"));
    }

    void ownerMaySendFromTheHandler()
    {
        int sent = 0;
        // Each event starts the next read, for registers 21 to 24, from inside the handler. Four
        // sends plus the first give five events.
        QObject::connect(&rig->master, &ModbusMaster::mbEvent, &rig->master, [&](qint32) {
            if (++sent < 5)
                QVERIFY(rig->master.mmRead(1, qint16(20 + sent), 1, 0));
        });
        QVERIFY(rig->master.mmRead(1, 20, 1, 0));
        QVERIFY(waitEvents(5));
        rig->Settle();
        QCOMPARE(rig->events, Events(5, ModbusMaster::MB_FRAME_RECEIVED));
        for (int i = 0; i < 5; ++i)
            QCOMPARE(quint8(rig->eventFrames.at(i).at(4)), quint8((1020 + i) & 0xFF));
    }

    void displayError()
    {
        sim->QueueFault(SimFault::Make(SimFault::Exception, 3));
        QVERIFY(rig->master.mmRead(1, 20, 1, 0));
        QVERIFY(waitEvents(1));
        rig->master.mmDisplayError();
        const RecordedMessage shown = ScriptedMessages::Instance().Last();
        // The text is the state description and the exception description, joined by CRLF.
        QCOMPARE(shown.text, QStringLiteral("Modbus State: Exception Response\r\nExceptionCode: Illegal Data Value"));
        QCOMPARE(shown.style, 0);
        // The caption must be an empty string, not a null one.
        QVERIFY(shown.caption.isEmpty() && !shown.captionIsNull);
    }

    void texts()
    {
        const QStringList states{"Waiting for response", "Receiving response", "No Response Timeout",
                                 "Received Frame",       "CRC Error",          "Exception Response"};
        // The index is the state number, so the list order must match the MB_ state values.
        for (int i = 0; i < states.size(); ++i)
            QCOMPARE(ModbusMaster::StateText(i), states.at(i));
        const QStringList codes{
            "None",        "Illegal Function",  "Illegal Data Address", "Illegal Data Value", "Slave Device Failure",
            "Acknowledge", "Slave Device Busy", "Negative Acknowledge", "Memory Parity Error"};
        for (int i = 0; i < codes.size(); ++i)
            QCOMPARE(ModbusMaster::ExceptionText(i), codes.at(i));
        // Nine is the first code past the named ones, so it falls back to the decimal-and-hex
        // form.
        QCOMPARE(ModbusMaster::ExceptionText(9), QStringLiteral("9 (9h)"));
        ModbusMaster fresh;
        QCOMPARE(fresh.mbState(), 0);
        QCOMPARE(fresh.mbExceptionDesc(), QStringLiteral("None"));
        // A master built with no settings times out after 220 and ends a frame after a gap of 60,
        // both in the units the rig's waits use as milliseconds.
        QCOMPARE(fresh.mbTimeoutDuration(), qint16(220));
        QCOMPARE(fresh.mbGotFrameDuration(), qint16(60));
    }
};

ARVEX_TEST_MAIN(TestModbusEvents)
#include "tst_ModbusEvents.moc"
