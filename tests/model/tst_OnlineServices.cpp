// The small program-wide services of the online mode: the chart's sample
// store, the search for queued writes, and the flags and levels it reads.

#include "ClassArvexQXDevices.h"
#include "DataLogger.h"
#include "Devices.h"
#include "GlobalDevices.h"
#include "GlobalOnline.h"
#include "ModelFixture.h"
#include "ProcessOrderState.h"
#include "TestMain.h"

// The two device sets, added once under keys 1 and 2, are shared by every test function; the
// current device key chooses which one LogSample reads.
class TestOnlineServices : public QObject
{
    Q_OBJECT
    RecordingHost host;
    ClassQXPID *first = nullptr;
    ClassQXPID *second = nullptr;

private slots:
    void initTestCase()
    {
        // The fixture's factory table is installed before any device set is created.
        ModelFixture::InstallBuiltFactory();
        ClassArvexQXDevices &devices = Global::MainDevices().AvxQx();
        first = devices.Add(QStringLiteral("First"), 1);
        second = devices.Add(QStringLiteral("Second"), 2);
    }
    void init()
    {
        // A fresh SampleBuffer resets channels, samples and the logging switch between tests, and
        // key 1 makes first the current device again.
        DataLogger::Buffer() = DataLogger::SampleBuffer();
        Global::SetCurrentDeviceKey(QVariant(qint16(1)));
    }

    void startingValues()
    {
        QCOMPARE(Global::CrcErrorLevel(), quint8(15));
        QCOMPARE(Global::TimeoutErrorLevel(), quint8(15));
        QCOMPARE(Global::ProgressCancelRequested(), Vb::False);
        QCOMPARE(Global::CheckoutActive(), Vb::False);
        QVERIFY(!ProcessOrderState::ActvComErr());
        Global::SetCheckoutActive(Vb::True);
        QCOMPARE(Global::CheckoutActive(), Vb::True);
        Global::SetCheckoutActive(Vb::False);
    }

    void loggingOffTakesNothing()
    {
        DataLogger::ClearSamples();
        // The fresh buffer leaves logging off, so five calls store nothing: the index stays at 1
        // and slot 1 stays 0.
        DataLogger::Buffer().ChannelTags[0] = 309;
        for (int i = 0; i < 5; ++i)
            DataLogger::LogSample();
        QCOMPARE(DataLogger::GetSampleIndex(), qint16(1));
        QCOMPARE(DataLogger::Buffer().Samples[0][1], 0);
    }

    // One set per call, of the current device; a free channel takes parameter 0.
    void samplesOfTheCurrentDevice()
    {
        DataLogger::SampleBuffer &b = DataLogger::Buffer();
        // Channels 1 and 3 have tag 0 and so record parameter 0, which reads 0 here.
        b.ChannelTags = {309, 0, 310, 0, 520};
        DataLogger::ClearSamples();
        b.LoggingEnabled = true;
        first->SetParamUpdate(309, 11);
        second->SetParamUpdate(309, 22);
        // The first call fills slot 1 from first (11). After switching to key 2, the next fills
        // slot 2 from second (22), leaving the index at 3.
        DataLogger::LogSample();
        Global::SetCurrentDeviceKey(QVariant(second->Key()));
        DataLogger::LogSample();
        QCOMPARE(DataLogger::GetSampleIndex(), qint16(3));
        QCOMPARE(b.Samples[0][1], 11);
        QCOMPARE(b.Samples[0][2], 22);
        QCOMPARE(b.Samples[1][1], 0);
        QCOMPARE(b.Samples[2][1], first->ParamValue(310));
        QCOMPARE(b.Samples[4][2], second->ParamValue(520));
    }

    void ringWrapsAfterAThousand()
    {
        DataLogger::SampleBuffer &b = DataLogger::Buffer();
        b.ChannelTags[0] = 309;
        DataLogger::ClearSamples();
        b.LoggingEnabled = true;
        // Slots calls starting from index 1 fill every slot and wrap the index back to 1. The next
        // sample overwrites slot 1 with 99 and moves the index to 2.
        for (int i = 0; i < DataLogger::Slots; ++i)
            DataLogger::LogSample();
        QCOMPARE(DataLogger::GetSampleIndex(), qint16(1));
        first->SetParamUpdate(309, 99);
        DataLogger::LogSample();
        QCOMPARE(b.Samples[0][1], 99);
        QCOMPARE(DataLogger::GetSampleIndex(), qint16(2));
        // A clear keeps the channels and the switch.
        DataLogger::ClearSamples();
        QCOMPARE(b.Samples[0][1], 0);
        QCOMPARE(b.ChannelTags[0], qint16(309));
        QVERIFY(b.LoggingEnabled);
    }

    void noCurrentDeviceIsTheCallersError()
    {
        DataLogger::Buffer().LoggingEnabled = true;
        DataLogger::ClearSamples();
        Global::SetCurrentDeviceKey(QVariant(QStringLiteral("QX99999")));
        // A key that names no device makes LogSample raise error 91 to its caller, which ErrorOf
        // captures.
        QCOMPARE(ErrorOf([] { DataLogger::LogSample(); }), 91L);
    }

    void findPendingWrite()
    {
        // The result is the lowest parameter above 0 whose flag is pending. A pending flag on 0
        // and a held flag on 400 both leave it at 0. With 546 and 311 pending, the result is 311.
        QCOMPARE(Global::FindPendingWrite(*first), qint16(0));
        first->SetParamWriteFlag(0, WriteFlagPending);
        first->SetParamWriteFlag(400, WriteFlagHeld);
        QCOMPARE(Global::FindPendingWrite(*first), qint16(0));
        first->SetParamWriteFlag(546, WriteFlagPending);
        first->SetParamWriteFlag(311, WriteFlagPending);
        QCOMPARE(Global::FindPendingWrite(*first), qint16(311));
        // By key: 1 is first (311), 2 is second (nothing pending, 0), and 3 names no device, so a
        // subscript error is raised.
        QCOMPARE(Global::FindPendingWrite(qint16(1)), qint16(311));
        QCOMPARE(Global::FindPendingWrite(qint16(2)), qint16(0));
        QCOMPARE(ErrorOf([] { Global::FindPendingWrite(qint16(3)); }), long(AppError::SubscriptNumber));
        // Flags go back to none, and parameter 0 is set as well, so later tests start with nothing
        // pending on first.
        first->SetAllWriteFlags(WriteFlagNone);
        first->SetParamWriteFlag(0, WriteFlagNone);
    }

    // The count of waiting writes, which lets the search stop at once, follows
    // every way a flag changes; the search then finds what a full look finds.
    void pendingCountFollowsTheFlags()
    {
        ClassQXPID set;
        // Recomputes by a full scan. count includes parameter 0, while lowest skips it, matching
        // FindPendingWrite's result.
        const auto check = [&set](const char *step) {
            qint16 lowest = 0;
            int count = 0;
            for (int n = 0; n < set.ParamCountSoftware(); ++n) {
                if (set.ParamWriteFlag(n) != WriteFlagPending)
                    continue;
                ++count;
                if (lowest == 0 && n > 0)
                    lowest = qint16(n);
            }
            QVERIFY2(set.PendingWriteCount() == count, step);
            QVERIFY2(Global::FindPendingWrite(set) == lowest, step);
        };
        check("new set");
        set.SetParamWriteFlag(311, WriteFlagPending);
        // Setting the same flag twice must still count as one waiting write.
        set.SetParamWriteFlag(311, WriteFlagPending);
        check("the same flag set twice");
        set.SetParamWriteFlag(311, WriteFlagHeld);
        check("pending to held");
        set.SetParamWriteFlag(0, WriteFlagPending);
        check("parameter 0 only");
        // Two edits while the host reports online, then one while offline. check compares whatever
        // flags these leave against the count.
        host.online = true;
        set.SetParamValue(309, 55);
        set.SetParamValue(309, 56);
        host.online = false;
        check("edited online twice");
        set.SetParamValue(309, 57);
        check("edited offline");
        set.SetAllWriteFlags(WriteFlagPending);
        check("all pending");
        set.SetAllWriteFlags(WriteFlagHeld);
        check("all held");
        set.SetAllWriteFlags(WriteFlagPending);
        // Returning to the factory values from an all-pending set must bring the count back in
        // line with the flags.
        set.InitializeParamFromFactory();
        check("back to the factory");
    }
};

ARVEX_TEST_MAIN(TestOnlineServices)
#include "tst_OnlineServices.moc"
