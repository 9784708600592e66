// The online state machine where it had gone wrong: retries that served the
// wrong device or dropped queued work, a stale offline request, a whole-set
// write that hid skipped groups, devices tracked by position, queued writes
// stranded after a failed one, and a progress window left open.

#include "OnlineRig.h"
#include "TestMain.h"

using namespace Online;

class TestCommFaults : public QObject
{
    Q_OBJECT
    OnlineRig rig;

    bool polledAll(quint8 address)
    {
        for (const auto &b : QList<QPair<quint16, quint16>>{{0, 125}, {125, 125}, {250, 125}, {375, 125}, {500, 47}})
            if (!rig.Polled(address, b.first, b.second))
                return false;
        return true;
    }

private slots:
    void initTestCase() { OnlineRig::InstallFactory(); }
    void init() { rig.Start(); }
    void cleanup() { rig.Stop(); }

    // A silent second device is tried again itself, and reported at the level.
    void silentDeviceRetriedAndReported()
    {
        rig.AddDevice(1);
        rig.AddDevice(2, 0, false);
        rig.GoOnline(0);
        QTRY_VERIFY_WITH_TIMEOUT(!rig.machine->PortOpen(), 5000);

        const int firstTest = rig.IndexOf(ReadRequest(2, 1, 1));
        QVERIFY(firstTest > 0);
        QCOMPARE(rig.Requests().mid(firstTest),
                 (QList<QByteArray>{ReadRequest(2, 1, 1), ReadRequest(2, 1, 1), ReadRequest(2, 1, 1)}));
        QCOMPARE(rig.host.commErrors,
                 QStringList{CommErrorText(QStringLiteral("Arvex QX 2"), 2, QStringLiteral("No Response Timeout"),
                                           QStringLiteral("None"))});
        QVERIFY(ProcessOrderState::ActvComErr());

        QStringList log = OnlineRig::LogLines();
        const int from = int(log.lastIndexOf(QStringLiteral("Receive reached"))) + 1;
        QCOMPARE(log.mid(from),
                 (QStringList{
                     QStringLiteral("Inside WAITING_FOR_ADDR_TEST_RESPONSE"),
                     QStringLiteral("Timeout Errors = 1"),
                     QStringLiteral("Going Back to ONLINE_INIT"),
                     QStringLiteral("Inside WAITING_FOR_ADDR_TEST_RESPONSE"),
                     QStringLiteral("Timeout Errors = 2"),
                     QStringLiteral("Going Back to ONLINE_INIT"),
                     QStringLiteral("Inside WAITING_FOR_ADDR_TEST_RESPONSE"),
                     QStringLiteral("Timeout Errors = 3"),
                     QStringLiteral("Timeout Error Level = 3"),
                 }));
        QCOMPARE(rig.machine->TimeoutErrors(), qint16(0));
    }

    // CRC errors below the level on the second device retry that device; the
    // rotation then goes on to the first device's first block.
    void crcErrorsRetryTheDeviceThatFailed()
    {
        rig.AddDevice(1);
        rig.AddDevice(2);
        rig.FaultOn([](const QByteArray &f) { return IsAddressTest(f, 2); }, SimFault::Make(SimFault::CrcError), 2);
        rig.GoOnline(0);
        QTRY_VERIFY_WITH_TIMEOUT(polledAll(2), 5000);
        const int firstTest = rig.IndexOf(ReadRequest(2, 1, 1));
        QCOMPARE(rig.Requests().mid(firstTest, 4),
                 (QList<QByteArray>{ReadRequest(2, 1, 1), ReadRequest(2, 1, 1), ReadRequest(2, 1, 1),
                                    ReadRequest(2, 15, 1)}));
        QCOMPARE(rig.RequestsTo(1, 3).first().reg, quint16(1));
        QCOMPARE(rig.CountOf(ReadRequest(1, 1, 1)), 1);
        QTRY_VERIFY(rig.Polled(1, 0, 125));
        QVERIFY(rig.host.commErrors.isEmpty());
        QCOMPARE(rig.host.prompts, 1);
    }

    // Work queued on one device survives a retry of another device's connect.
    void retriesKeepQueuedWork_data()
    {
        QTest::addColumn<QString>("work");
        QTest::newRow("whole-set write") << "whole set";
        QTest::newRow("single write") << "single";
        QTest::newRow("held parameter") << "held";
    }
    void retriesKeepQueuedWork()
    {
        QFETCH(QString, work);
        ClassQXPID *first = rig.AddDevice(1);
        ClassQXPID *second = rig.AddDevice(2);
        rig.GoOnline(0);
        QTRY_VERIFY_WITH_TIMEOUT(polledAll(2), 5000);

        // While the second device is served, queue work on the first and make
        // the second one's next connect meet a CRC error.
        int stage = 0;
        int retestAt = -1;
        rig.onRequest = [&](const QByteArray &frame) {
            if (stage == 0 && frame == ReadRequest(2, 125, 125)) {
                stage = 1;
                second->SetTestAddressMode(true);
                if (work == QLatin1String("whole set")) {
                    first->SetWriteEntireSetFlag(true);
                } else if (work == QLatin1String("single")) {
                    first->SetParamValue(309, 4444);
                } else {
                    first->SetParamWriteFlag(310, WriteFlagHeld);
                    rig.sim->SetParam(1, 310, 7);
                }
            } else if (stage == 1 && IsAddressTest(frame, 2)) {
                stage = 2;
                retestAt = int(rig.Requests().size()) - 1;
                rig.sim->QueueFault(SimFault::Make(SimFault::CrcError));
            }
        };
        QTRY_COMPARE(stage, 2);
        // The retry goes to the device that failed.
        QTRY_VERIFY(rig.Requests().size() > retestAt + 1);
        QCOMPARE(rig.Requests().at(retestAt + 1), ReadRequest(2, 1, 1));

        const int mark = int(rig.Requests().size());
        const auto polledSinceMark = [&](quint16 reg) {
            return rig.Requests().mid(mark).count(ReadRequest(1, reg, 125));
        };
        if (work == QLatin1String("whole set")) {
            QTRY_COMPARE(rig.host.progressCaptions, QStringList{QStringLiteral("Writing Parameters to Arvex QX 1")});
            QTRY_COMPARE(rig.host.progressCloses, 1);
            QCOMPARE(rig.RequestsTo(1, 16).size(), first->WriteListCount() + 1);
        } else if (work == QLatin1String("single")) {
            QTRY_COMPARE(first->ParamWriteFlag(309), qint32(WriteFlagNone));
            QCOMPARE(rig.sim->Param(1, 309), quint16(4444));
        } else {
            QTRY_VERIFY_WITH_TIMEOUT(polledSinceMark(250) >= 2, 5000);
            QCOMPARE(first->ParamWriteFlag(310), qint32(WriteFlagHeld));
            QCOMPARE(first->ParamValue(310), 10000);
        }
        QVERIFY(rig.host.commErrors.isEmpty());
    }

    // An offline request left over from before does not stop the next start.
    void staleOfflineRequestDoesNotStopTheNextStart()
    {
        rig.AddDevice(1);
        rig.machine->SetOfflineRequested(true);
        rig.GoOnline(0);
        QTRY_VERIFY(rig.Polled(1, 250, 125));
        QVERIFY(rig.machine->PortOpen());
        QVERIFY(!rig.machine->OfflineRequested());
        // A request made now is honoured.
        QVERIFY(rig.GoOffline());
    }

    // Groups skipped after errors are counted and reported at the end.
    void skippedGroupsAreReported()
    {
        ClassQXPID *set = rig.AddDevice(1);
        const quint16 row1 = quint16(set->WriteList(1, 0));
        rig.FaultOn([&](const QByteArray &f) { return Parse(f).function == 16 && Parse(f).reg == row1; },
                    SimFault::Make(SimFault::NoAnswer), 3);
        rig.GoOnline(1);
        QTRY_COMPARE(rig.host.progressCloses, 1);

        QCOMPARE(rig.RequestsTo(1, 16).size(), set->WriteListCount() + 1 + 2);
        QCOMPARE(rig.host.commErrors.size(), 1);
        const RecordedMessage m = ScriptedMessages::Instance().Last();
        QCOMPARE(m.text,
                 QStringLiteral("Not every parameter was written to Arvex QX 1: %1 parameters in 1 group "
                                "were not written.")
                     .arg(set->WriteList(1, 1)));
        QCOMPARE(m.style, 48);
        QCOMPARE(m.caption, Global::ProgramTitle());
        QCOMPARE(ScriptedMessages::Instance().Count(), 1);
        QVERIFY(rig.machine->PortOpen());
        // The rows after the skipped one were written all the same.
        QCOMPARE(int(rig.RequestsTo(1, 16).last().reg), 127);
    }

    // A device added while online is connected (its own addressing mode
    // found) before it is polled.
    void deviceAddedWhileOnlineIsConnectedFirst()
    {
        rig.AddDevice(1);
        rig.GoOnline(0);
        QTRY_VERIFY(rig.Polled(1, 250, 125));

        ClassQXPID *added = rig.AddDevice(2, 1);
        rig.sim->SetParam(2, 309, 2345);
        rig.sim->SetParam(2, 310, 5432);
        QTRY_COMPARE(added->ParamValue(310), 5432);
        QCOMPARE(added->ParamValue(309), 2345);
        QCOMPARE(added->WhatIsAddrMode(), quint8(1));

        const QList<Request> toAdded = rig.RequestsTo(2);
        QVERIFY(toAdded.size() >= 3);
        QCOMPARE(toAdded.first().reg, quint16(1));
        // Every poll numbers its registers as the device's mode asks.
        for (const Request &r : toAdded)
            if (r.count > 1)
                QVERIFY2(r.reg == 0xFFFF || r.reg % 125 == 124, qPrintable(QString::number(r.reg)));
        QCOMPARE(rig.host.prompts, 1);
    }

    // A device enabled while online is connected before it is polled, also
    // after it was disabled for a while.
    void deviceEnabledWhileOnlineIsConnectedFirst()
    {
        rig.AddDevice(1);
        ClassQXPID *second = rig.AddDevice(2);
        second->SetEnabled(false);
        rig.GoOnline(0);
        QTRY_VERIFY(rig.Polled(1, 0, 125));
        QVERIFY(rig.RequestsTo(2).isEmpty());

        second->SetEnabled(true);
        QTRY_VERIFY(polledAll(2));
        QCOMPARE(rig.RequestsTo(2).first().reg, quint16(1));

        second->SetEnabled(false);
        const int mark = int(rig.Requests().size());
        QTRY_VERIFY(rig.Requests().mid(mark).count(ReadRequest(1, 0, 125)) >= 2);
        const int tests = rig.CountOf(ReadRequest(2, 1, 1));
        second->SetEnabled(true);
        QTRY_COMPARE(rig.CountOf(ReadRequest(2, 1, 1)), tests + 1);
    }

    // The reply of a device removed while its poll was under way goes nowhere.
    void removedDeviceLeavesOthersAlone()
    {
        rig.AddDevice(1);
        ClassQXPID *second = rig.AddDevice(2);
        ClassQXPID *third = rig.AddDevice(3);
        rig.sim->SetParam(2, 309, 222);
        rig.sim->SetParam(3, 309, 333);
        rig.GoOnline(0);
        QTRY_VERIFY_WITH_TIMEOUT(polledAll(3), 5000);
        QCOMPARE(third->ParamValue(309), 333);

        const QString key = second->Key();
        bool removed = false;
        rig.onRequest = [&](const QByteArray &frame) {
            if (!removed && frame == ReadRequest(2, 250, 125)) {
                removed = true;
                Collection().Remove(QVariant(key));
            }
        };
        QList<qint32> seen;
        QObject watch;
        connect(rig.machine, &CommStateMachine::TurnEnded, &watch, [&] { seen.append(third->ParamValue(309)); });
        QTRY_VERIFY(removed);
        const int mark = int(rig.Requests().size());
        QTRY_VERIFY_WITH_TIMEOUT(rig.Requests().mid(mark).count(ReadRequest(3, 250, 125)) >= 1
                                     && rig.Requests().mid(mark).count(ReadRequest(1, 250, 125)) >= 1,
                                 5000);
        QVERIFY(!seen.isEmpty());
        for (qint32 v : seen)
            QCOMPARE(v, 333);
        QVERIFY(ScriptedMessages::Instance().Messages().isEmpty());
        QVERIFY(rig.host.commErrors.isEmpty());
    }

    // Queued writes after one that was given up still go out.
    void queuedWritesSurviveAFailedOne()
    {
        ClassQXPID *set = rig.AddDevice(1);
        rig.GoOnline(0);
        QTRY_VERIFY(rig.Polled(1, 250, 125));
        rig.FaultOn([](const QByteArray &f) { return f == WriteRequest(1, 309, {55}); },
                    SimFault::Make(SimFault::NoAnswer), 3);
        set->SetParamValue(309, 55);
        set->SetParamValue(311, 66);
        QTRY_COMPARE(set->ParamWriteFlag(311), qint32(WriteFlagNone));
        QCOMPARE(rig.sim->Param(1, 311), quint16(66));
        QCOMPARE(rig.host.commErrors.size(), 1);
    }

    // A whole-set write that ends offline closes its progress window.
    void progressClosedWhenTheConnectionEnds()
    {
        rig.AddDevice(1);
        rig.host.onProgressValue = [&](int value) {
            if (value == 1)
                rig.machine->MSComm1().SetPortOpen(false);
        };
        rig.GoOnline(1);
        QTRY_COMPARE(rig.machine->CommState(), qint32(CommStateMachine::OFFLINE));
        QCOMPARE(rig.host.progressCloses, 1);
        QVERIFY(!rig.host.progressOpen);
        QCOMPARE(ScriptedMessages::Instance().Last().text, QStringLiteral("Group Write Transmit Error"));
        QCOMPARE(rig.host.comStatus.last(), false);
    }
};

ARVEX_TEST_MAIN(TestCommFaults)
#include "tst_CommFaults.moc"
