// Cost of one emulation pass over a device made from the factory database:
// the factory processing order with every block given work to do, the
// chart sampling the device on all five channels.
//
//   build/bench/ArvexQXBenchEmulation [passes]

#include "ClassArvexQXDevices.h"
#include "ClassQXPID.h"
#include "ClassQXPIDEmulation.h"
#include "DataLogger.h"
#include "Devices.h"
#include "BlockParameters.h"
#include "GlobalDevices.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace P = BlockParameters;

namespace {

// Every block reads something and writes somewhere.
void GiveEveryBlockWork(ClassQXPIDEmulation &e)
{
    // Each of the four instances of these blocks gets its own inputs: the analog destinations go
    // to Aux registers 2, 3, 1 and 2 (1 + n % 3 for n = 1..4), the statuses run from 1000 to 4000,
    // and the threshold inputs run from 300 to 1200 against the fixed 500 on and 200 off levels.
    for (int n = 1; n <= 4; ++n) {
        e.Store(P::AnalogInput::Destination(n), P::Aux::Register(1 + n % 3));
        e.Store(P::AnalogInput::Status(n), 1000 * n);
        e.Store(P::AnalogInput::Calibration100(n), 4092);
        e.Store(P::AnalogInput::Gain(n), 10000);
        e.Store(P::TimerBlock::Input(n), 1);
        e.Store(P::TimerBlock::Mode(n), n + 1);
        e.Store(P::LogicGate::Mode(n), 4 * n + 2);
        e.Store(P::LogicGate::InputA(n), 1234 * n);
        e.Store(P::LogicGate::InputB(n), 3);
        e.Store(P::Threshold::Input(n), 300 * n);
        e.Store(P::Threshold::OnThreshold(n), 500);
        e.Store(P::Threshold::OffThreshold(n), 200);
        e.Store(P::LogicSwitch::Coil(n), n % 2);
    }
    // The five digital inputs drive threshold inputs 2, 3, 4, 1 and 2 (1 + n % 4), so inputs 1 and
    // 5 share one threshold, and their statuses alternate 1, 0, 1, 0, 1.
    for (int n = 1; n <= 5; ++n) {
        e.Store(P::DigitalInput::Destination(n), P::Threshold::Input(1 + n % 4));
        e.Store(P::DigitalInput::Status(n), n % 2);
    }
    // Each of the two chains links frequency input m to ramp m, and PID m to analog output m, ramp
    // m to relay m and summing m to frequency/digital output m. Summing input 0 is held at 5000.
    for (int m = 1; m <= 2; ++m) {
        e.Store(P::FrequencyInput::Destination(m), P::Ramp::Input(m));
        e.Store(P::FrequencyInput::Calibration100(m), 10000);
        e.Store(P::FrequencyInput::Status(m), 3333);
        e.Store(P::FrequencyInput::Gain(m), 10000);
        e.Store(P::PID::Enable(m), 1);
        e.Store(P::PID::Setpoint(m), 2500);
        e.Store(P::AnalogOutput::Source(m), P::PID::Output(m));
        e.Store(P::RelayOutput::Source(m), P::Ramp::Output(m));
        e.Store(P::FreqDigOutput::Source(m), P::Summing::Output(m));
        e.Store(P::FreqDigOutput::Mode(m), m);
        e.Store(P::ReferenceSelect::Lsb(m), 1);
        e.Store(P::Summing::Input(m, 0), 5000);
    }
    // Links with odd k take reference select 2 and links with even k take 1. Destinations cycle
    // through summing inputs 1 to 3, so k and k + 6 share one, and input 0 stays the constant
    // stored above.
    for (int k = 1; k <= 20; ++k) {
        e.Store(P::InternalLink::Source(k), P::ReferenceSelect::Output(1 + k % 2));
        e.Store(P::InternalLink::Destination(k), P::Summing::Input(1 + k % 2, 1 + k % 3));
    }
    // Every source slot of LED 1 watches relay 1, and LED 2's slots cycle through logic switch
    // outputs 2, 3, 4 and 1.
    for (int k = 0; k < P::LedOutput::SourceCount; ++k) {
        e.Store(P::LedOutput::Source(1, k), P::RelayOutput::Status(1));
        e.Store(P::LedOutput::Source(2, k), P::LogicSwitch::Output(1 + k % 4));
    }
    e.Store(P::AppCalculators::DiameterSelect, 3);
    e.Store(P::AppCalculators::Revolutions, 100);
    e.Store(P::LengthCalculator::Revolutions, 100);
    e.Store(P::LengthCalculator::LengthPerRev, 700);
    e.Store(P::TurretLogic::TensionEnable(1), 1);
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("ARVEXQX_HOME", home.path().toLocal8Bit());
    QCoreApplication app(argc, argv);
    // A missing, zero or non-numeric count still gives one pass, because atoi returns 0 and max
    // lifts it to 1.
    const int passes = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20000;
    // The factory database is copied into the temporary program folder before any device exists.
    // If the copy fails, the bench exits with 1 without building anything.
    if (!QFile::copy(QStringLiteral(ARVEX_FACTORY_DB), home.filePath(QStringLiteral("QXPIDpre.fil")))) {
        std::fprintf(stderr, "no factory database at %s\n", ARVEX_FACTORY_DB);
        return 1;
    }
    ClassQXPID *device = Global::MainDevices().AvxQx().Add(QStringLiteral("Bench"), 1);
    Global::SetCurrentDeviceKey(QVariant(qint16(1)));
    ClassQXPIDEmulation &e = ClassQXPIDEmulation::Of(*device);
    GiveEveryBlockWork(e);
    // These five tags make the logger sample the outputs that the work set up above keeps
    // changing.
    DataLogger::Buffer().ChannelTags = {qint16(P::Ramp::Output(1)), qint16(P::PID::Output(1)),
                                        qint16(P::Summing::Output(1)), qint16(P::TimerBlock::Output(1)),
                                        qint16(P::AnalogOutput::Status(1))};
    DataLogger::ClearSamples();
    DataLogger::Buffer().LoggingEnabled = true;

    // Five rounds; the best shows the pass, the others the machine.
    std::vector<double> perPass;
    // Each round's figure is the mean per pass in microseconds. For example, 20000 passes in
    // 40,000,000 ns give 40,000,000 / 1000 / 20000 = 2.0 us.
    for (int round = 0; round < 5; ++round) {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < passes; ++i) {
            e.Emulate();
            // The timer handler runs on passes 0, 5, 10 and so on, which is 4000 calls in a round
            // of 20000.
            if (i % 5 == 0)
                e.m_EmulateQXTimer_Timer(100);
        }
        perPass.push_back(double(t.nsecsElapsed()) / 1000.0 / passes);
    }
    // After the ascending sort the five rounds give the best time at index 0 and the median at
    // index 5 / 2 = 2.
    std::sort(perPass.begin(), perPass.end());
    std::printf("emulation pass, factory order, every block active: best %.2f us, median %.2f us per device "
                "(%d passes a round)\n",
                perPass.front(), perPass[perPass.size() / 2], passes);
    device->SetSoftwareModifiedFlag(false);
    Global::MainDevices().AvxQx().Remove(QVariant(qint32(1)));
    return 0;
}
