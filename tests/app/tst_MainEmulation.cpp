// The offline emulation through the main window: the 500 ms tick runs one
// pass per device in collection order, none while minimised and none online.
#include "ClassQXPIDEmulation.h"
#include "DataLogger.h"
#include "BlockParameters.h"
#include "OnlineFixture.h"
#include "TestMain.h"

#include <QSignalSpy>

using namespace MainFixture;
namespace P = BlockParameters;

namespace {
constexpr int Aux1 = 179;

// A ramp that climbs 500 a pass towards 10000, its output on chart channel 1.
void Climb(ClassQXPID &device, qint32 from)
{
    ClassQXPIDEmulation &e = ClassQXPIDEmulation::Of(device);
    e.Store(P::Ramp::Input(1), 10000);
    e.Store(P::Ramp::Output(1), from);
    e.Store(P::Ramp::AccelTime(1), 100);
}

// Waits for `count` more ticks of the main window's emulation timer.
bool Ticks(QSignalSpy &spy, int count)
{
    const int target = int(spy.count()) + count;
    while (spy.count() < target)
        if (!spy.wait(60000))
            return false;
    return true;
}
} // namespace

class TestMainEmulation : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { InstallOnce(); }
    void init() { Reset(); }
    void cleanup()
    {
        DataLogger::Buffer().LoggingEnabled = false;
        DataLogger::Buffer().ChannelTags = {};
    }

    void offlineEveryDevicePassesInCollectionOrder()
    {
        Window win;
        QVERIFY(win.Start());
        QVERIFY(win->TimerEmulateQX()->isActive());
        Collection().Add(QStringLiteral("Second"), 2);
        Collection().Add(QStringLiteral("Third"), 3);
        QCOMPARE(Collection().Count(), 3);
        // The second device is current: the first pass samples it before its own pass.
        Global::SetCurrentDeviceKey(QVariant(qint16(2)));
        for (int i = 1; i <= 3; ++i)
            Climb(*Collection().Item(QVariant(qint32(i))), 1000 * i);

        DataLogger::Buffer().ChannelTags = {qint16(P::Ramp::Output(1)), 0, 0, 0, 0};
        DataLogger::ClearSamples();
        QSignalSpy ticks(win->TimerEmulateQX(), &QTimer::timeout);
        QVERIFY(Ticks(ticks, 1)); // a tick may have begun before logging
        DataLogger::ClearSamples();
        DataLogger::Buffer().LoggingEnabled = true;
        const qint32 before = win.Device()->ParamValue(P::Ramp::Output(1));
        QVERIFY(Ticks(ticks, 1));
        DataLogger::Buffer().LoggingEnabled = false;

        QCOMPARE(DataLogger::GetSampleIndex(), qint16(4));
        const auto &samples = DataLogger::Buffer().Samples[0];
        QCOMPARE(samples[1], before);
        QCOMPARE(samples[2], before + 500);
        QCOMPARE(samples[3], before + 500);
        for (int i = 1; i <= 3; ++i)
            QCOMPARE(Collection().Item(QVariant(qint32(i)))->ParamValue(P::Ramp::Output(1)), 1000 * i + 1000);
        QVERIFY(!Collection().Item(QVariant(qint32(2)))->SoftwareModifiedFlag());
    }

    void minimisedNoPassButChannelsCount()
    {
        Window win;
        QVERIFY(win.Start());
        ClassQXPID *device = win.Device();
        QSignalSpy ticks(win->TimerEmulateQX(), &QTimer::timeout);
        Climb(*device, 0);
        // Timer 1 on delay of 0.3 s, started by a pass before minimising.
        ClassQXPIDEmulation &e = ClassQXPIDEmulation::Of(*device);
        e.Store(P::TimerBlock::Mode(1), 0);
        e.Store(P::TimerBlock::DelayTime1(1), 3);
        e.Store(P::TimerBlock::Input(1), 1);
        QVERIFY(Ticks(ticks, 1));
        QVERIFY(e.State().Channel(1, 1).Enabled);

        win->setWindowState(Qt::WindowMinimized);
        QVERIFY(win->isMinimized());
        const qint32 held = device->ParamValue(P::Ramp::Output(1));
        QVERIFY(Ticks(ticks, 2));
        QCOMPARE(device->ParamValue(P::Ramp::Output(1)), held);
        QVERIFY(e.State().Channel(1, 1).Done);
        QCOMPARE(e.State().TimerStep[0], qint16(1));

        win->setWindowState(Qt::WindowNoState);
        QVERIFY(Ticks(ticks, 1));
        QCOMPARE(device->ParamValue(P::Ramp::Output(1)), held + 500);
        QCOMPARE(e.State().TimerStep[0], qint16(2));
    }

    void onlineNoPass()
    {
        auto sim = OnlineFixture::StartController();
        // The controller's digital input 1 is closed and feeds Aux 1; the
        // emulation would store 600 there.
        sim->SetParam(1, P::DigitalInput::Status(1), 1);
        sim->SetParam(1, P::DigitalInput::Destination(1), Aux1);
        sim->SetParam(1, P::DigitalInput::ClosedValue(1), 600);
        sim->SetParam(1, Aux1, 7);
        Window win;
        QVERIFY(OnlineFixture::StartOnline(win));
        QVERIFY(!win->TimerEmulateQX()->isActive());
        ClassQXPID *device = win.Device();
        QTRY_COMPARE_WITH_TIMEOUT(device->ParamValue(P::DigitalInput::Status(1)), 1, 10000);
        QCOMPARE(device->ParamValue(Aux1), 7);
        // Several emulation periods later the controller's values stand.
        QSignalSpy channelTicks(device->EmulateQXTimer(), &QTimer::timeout);
        while (channelTicks.count() < 15)
            QVERIFY(channelTicks.wait(60000));
        QCOMPARE(device->ParamValue(Aux1), 7);
        QVERIFY(!win->TimerEmulateQX()->isActive());
    }
};

ARVEX_TEST_MAIN(TestMainEmulation)
#include "tst_MainEmulation.moc"
