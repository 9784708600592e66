// The sample buffer: the ring of 1000 sample sets of five channels of the
// current device.

#include "../blocks/BlockFixture.h"
#include "DataLogger.h"
#include "TestMain.h"

#include <QTest>

class TestSampleBuffer : public QObject
{
    Q_OBJECT

    ClassQXPID *device = nullptr;

    static DataLogger::SampleBuffer &B() { return DataLogger::Buffer(); }
    // The ring oldest first, channel 1 only.
    static QList<qint32> Unrolled()
    {
        QList<qint32> out;
        const int next = DataLogger::GetSampleIndex();
        for (int p = 1; p <= DataLogger::Slots; ++p) {
            int slot = next + p - 1;
            if (slot > DataLogger::Slots)
                slot -= DataLogger::Slots;
            out.append(B().Samples[0][size_t(slot)]);
        }
        return out;
    }
    void Take(qint32 value)
    {
        device->SetParamUpdate(30, value);
        DataLogger::LogSample();
    }

private slots:
    void initTestCase() { ModelFixture::InstallBuiltFactory(); }
    void init()
    {
        B() = DataLogger::SampleBuffer();
        device = BlockFixture::CurrentDevice();
        B().ChannelTags = {30, 0, 31, 0, 0};
    }
    void cleanup() { BlockFixture::RemoveDevices(); }

    void loggingOffChangesNothing()
    {
        DataLogger::ClearSamples();
        for (int i = 0; i < 50; ++i)
            Take(i + 1);
        QCOMPARE(DataLogger::GetSampleIndex(), qint16(1));
        QVERIFY(Unrolled() == QList<qint32>(1000, 0));
    }

    // Three sets read oldest first: 997 zero sets, then the three in order;
    // 1000 sets bring the index back to 1 and the 1001st overwrites slot 1.
    void ringOrderAndWrap()
    {
        DataLogger::ClearSamples();
        B().LoggingEnabled = true;
        device->SetParamUpdate(31, 9);
        for (qint32 v : {11, 12, 13})
            Take(v);
        QCOMPARE(DataLogger::GetSampleIndex(), qint16(4));
        QList<qint32> expected(997, 0);
        expected << 11 << 12 << 13;
        QCOMPARE(Unrolled(), expected);
        QCOMPARE(B().Samples[2][1], 9);
        QCOMPARE(B().Samples[1][1], 0); // a free channel samples parameter 0

        for (int i = 4; i <= 1000; ++i)
            Take(i + 10);
        QCOMPARE(DataLogger::GetSampleIndex(), qint16(1));
        QCOMPARE(B().Samples[0][1000], 1010);
        Take(-5);
        QCOMPARE(B().Samples[0][1], -5);
        QCOMPARE(DataLogger::GetSampleIndex(), qint16(2));
        QCOMPARE(Unrolled().last(), -5);

        // Clear while logging: zeroed, the next set goes to slot 1; channels and switch kept.
        DataLogger::ClearSamples();
        QVERIFY(B().LoggingEnabled);
        QCOMPARE(B().ChannelTags[0], qint16(30));
        Take(7);
        QCOMPARE(B().Samples[0][1], 7);
        QCOMPARE(DataLogger::GetSampleIndex(), qint16(2));

        // Stop then Start: writing resumes where it stopped.
        B().LoggingEnabled = false;
        Take(8);
        B().LoggingEnabled = true;
        Take(9);
        QCOMPARE(B().Samples[0][2], 9);
        QCOMPARE(DataLogger::GetSampleIndex(), qint16(3));
    }

    // Switching the current device while logging: the same parameters of the new device.
    void followsTheCurrentDevice()
    {
        DataLogger::ClearSamples();
        B().LoggingEnabled = true;
        ClassQXPID *second = Global::MainDevices().AvxQx().Add(QStringLiteral("Second"), 2);
        second->SetParamUpdate(30, 444);
        Take(1);
        Global::SetCurrentDeviceKey(second->Key());
        DataLogger::LogSample();
        QCOMPARE(B().Samples[0][1], 1);
        QCOMPARE(B().Samples[0][2], 444);
        // No current device: the caller hears of it, nothing is stored.
        Global::SetCurrentDeviceKey(QStringLiteral("none"));
        QVERIFY_THROWS_EXCEPTION(AppError, DataLogger::LogSample());
        QCOMPARE(DataLogger::GetSampleIndex(), qint16(3));
    }
};

ARVEX_TEST_MAIN(TestSampleBuffer)
#include "tst_SampleBuffer.moc"
