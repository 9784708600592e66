// One emulation pass: the fixed order, the processing order's slots, and the
// faults a pass meets without stopping.
#include "EmulationFixture.h"
#include "TestMain.h"

#include <limits>

namespace P = BlockParameters;

namespace {
constexpr qint32 Aux1 = 179;
constexpr qint32 Aux2 = 180;
constexpr qint32 Aux3 = 181;
constexpr qint32 Long32Min = std::numeric_limits<qint32>::min();

// Codes of the processing order used here.
constexpr int CodeCalculators = 1, CodePID1 = 2, CodeLength = 3, CodeRefSel1 = 4, CodeSum1 = 6;
constexpr int CodeSwitch4 = 15, CodeTimer1 = 16, CodeLink1 = 20, CodeGate1 = 41, CodeBrake = 46;

// Switch 4 (last in the order) and the Fault LED (last in the pass) show that
// the blocks after a fault still run.
const Values Sentinels = {{P::LogicSwitch::Coil(4), 1},
                          {P::LogicSwitch::OnValue(4), 77},
                          {P::LogicSwitch::Output(4), 0},
                          {P::LedOutput::Source(2, 0), Aux3},
                          {Aux3, 1},
                          {P::LedOutput::Status(2), 0}};
const Values SentinelsRan = {{P::LogicSwitch::Output(4), 77}, {P::LedOutput::Status(2), 1}};
} // namespace

class TestEmulationPass : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { ModelFixture::InstallBuiltFactory(); }
    void init() { ScriptedMessages::Instance().Clear(); }

    void emptyOrderRunsOnlyTheFixedSteps_data()
    {
        QTest::addColumn<QList<int>>("codes");
        QTest::newRow("all slots 0") << QList<int>{};
        QTest::newRow("46, 47, -1") << QList<int>{CodeBrake, 47, -1, 1000};
    }
    void emptyOrderRunsOnlyTheFixedSteps()
    {
        QFETCH(QList<int>, codes);
        EmulatedSet s;
        // Starts from an empty processing order, so only the slots written below hold codes.
        s.Order({});
        for (int i = 0; i < codes.size(); ++i)
            s.Set(P::ProcessOrder::FirstSlot + i, codes[i]);
        // Logic Switch 1 is never placed in the order, so an Output of 0 afterwards shows that no
        // ordered block ran, while the input, ramp, relay and LED settings exercise the steps that
        // run without a slot.
        s.Set({{P::LogicSwitch::Coil(1), 1},
               {P::LogicSwitch::OnValue(1), 5},
               {P::LogicSwitch::Output(1), 0},
               {P::DigitalInput::Destination(1), Aux1},
               {P::DigitalInput::Status(1), 1},
               {P::DigitalInput::ClosedValue(1), 600},
               {P::Ramp::Input(1), 1000},
               {P::Ramp::Output(1), 0},
               {P::RelayOutput::Source(1), Aux1},
               {P::RelayOutput::OnThreshold(1), 500},
               {P::RelayOutput::OffThreshold(1), 200},
               {P::LedOutput::Source(1, 0), P::RelayOutput::Status(1)}});
        s.emu.Emulate();
        // The relay sees the 600 the digital input wrote to Aux1 in this same pass: 600 is above
        // the On threshold of 500, so Status becomes 1. RUN_MODE_PARAM then reads 1 through LED 1,
        // whose source is that relay status.
        s.Expect({{P::LogicSwitch::Output(1), 0},
                  {Aux1, 600},
                  {P::Ramp::Output(1), 500},
                  {P::RelayOutput::Status(1), 1},
                  {RUN_MODE_PARAM, 1}});
        // No step of the pass may raise a scripted message, not even for slot codes it does not
        // run.
        QCOMPARE(ScriptedMessages::Instance().Count(), 0);
    }

    // Shows that the order is a plain list of slots: a code placed in two slots runs twice in one
    // pass.
    void aCodeInTwoSlotsRunsTwice()
    {
        using namespace P::TimerBlock;
        for (int count : {1, 2}) {
            EmulatedSet s;
            s.Order({});
            // For count 2, the timer's code goes into the first slot and the slot ten places after
            // it.
            for (int i = 0; i < count; ++i)
                s.Set(P::ProcessOrder::FirstSlot + 10 * i, CodeTimer1);
            // On Delay with "Input" 2: the first run starts, the second finds it not 1.
            s.Set({{Mode(1), 0}, {Input(1), 2}});
            s.emu.Emulate();
            // With one run the step stays 1; with two runs the second run returns it to 0.
            QCOMPARE(s.emu.State().TimerStep[0], qint16(count == 1 ? 1 : 0));
        }
    }

    // Shows the order deciding when a value arrives. With the link first, the reference's 1000
    // reaches the summing input within the same pass. With the link after summing, pass one sums
    // the preset 0 and only pass two sees 1000.
    void linkBeforeOrAfterSumming_data()
    {
        QTest::addColumn<QList<int>>("order");
        QTest::addColumn<QList<qint32>>("sums");
        QTest::newRow("link before") << QList<int>{CodeRefSel1, CodeLink1, CodeSum1} << QList<qint32>{1000, 1000};
        QTest::newRow("link after") << QList<int>{CodeRefSel1, CodeSum1, CodeLink1} << QList<qint32>{0, 1000};
    }
    void linkBeforeOrAfterSumming()
    {
        QFETCH(QList<int>, order);
        QFETCH(QList<qint32>, sums);
        EmulatedSet s;
        s.Order({});
        for (int i = 0; i < order.size(); ++i)
            s.Set(P::ProcessOrder::FirstSlot + i, order[i]);
        // With Msb and Lsb both 0, reference 0 is selected, so the output is 1000. A ratio of
        // 10000 passes the input through unchanged.
        s.Set({{P::ReferenceSelect::Msb(1), 0},
               {P::ReferenceSelect::Lsb(1), 0},
               {P::ReferenceSelect::Reference(1, 0), 1000},
               {P::InternalLink::Source(1), P::ReferenceSelect::Output(1)},
               {P::InternalLink::Destination(1), P::Summing::Input(1, 0)},
               {P::Summing::Ratio(1, 0), 10000},
               {P::Summing::Input(1, 0), 0}});
        QList<qint32> seen;
        for (int pass = 0; pass < 2; ++pass) {
            s.emu.Emulate();
            seen.append(s.V(P::Summing::Output(1)));
        }
        QCOMPARE(seen, sums);
    }

    // No Order({}) call here, so the set keeps its own processing order. Links run before summing
    // in that order, so Aux1's 4000 reaches the sum output within one pass.
    void factoryOrderRuns()
    {
        // The factory order: links first, then calculators ... turret, brake.
        EmulatedSet s;
        s.Set({{P::InternalLink::Source(1), Aux1},
               {P::InternalLink::Destination(1), P::Summing::Input(1, 0)},
               {Aux1, 4000},
               {P::Summing::Ratio(1, 0), 10000}});
        s.emu.Emulate();
        QCOMPARE(s.V(P::Summing::Output(1)), 4000);
    }

    // Three passes repeat the same writes. The checks show that emulation changes only parameter
    // values: it raises no modified flag, no write flag and no write flag on any single parameter.
    void writesOnlyValues()
    {
        EmulatedSet s;
        s.Set({{P::DigitalInput::Destination(1), Aux1},
               {P::DigitalInput::Status(1), 1},
               {P::DigitalInput::ClosedValue(1), 600},
               {P::Ramp::Input(1), 1000}});
        for (int pass = 0; pass < 3; ++pass)
            s.emu.Emulate();
        QCOMPARE(s.V(Aux1), 600);
        QVERIFY(!s.set->SoftwareModifiedFlag());
        QVERIFY(!s.set->WriteFlag());
        for (int n = 0; n < s.set->ParamCountSoftware(); ++n)
            QCOMPARE(s.set->ParamWriteFlag(n), 0);
        QCOMPARE(ScriptedMessages::Instance().Count(), 0);
    }

    // A fault in one block: what it leaves, and the blocks after it still run.
    void faults_data()
    {
        // Each row lists the codes placed in the slots, the parameter values written before the
        // pass, and the values expected after it.
        QTest::addColumn<QList<int>>("order");
        QTest::addColumn<Values>("presets");
        QTest::addColumn<Values>("expected");
        {
            using namespace P::AppCalculators;
            // With both diameters 0 the diameter comes out 0, and the two ratios keep their
            // presets rather than being recomputed.
            QTest::newRow("calc diameter 0") << QList<int>{CodeCalculators}
                                             << Values{{DiameterSelect, 0},
                                                       {CoreDiameter, 0},
                                                       {MaxDiameter, 0},
                                                       {CoreDiaRatio, 1234},
                                                       {DiameterMaxRatio, 4321}}
                                             << Values{{Diameter, 0}, {CoreDiaRatio, 1234}, {DiameterMaxRatio, 4321}};
            // Max Diameter equals Taper Diameter (1500), so the taper span is 0. The diameter
            // still takes the core's 2000, and Tension Demand keeps 999.
            QTest::newRow("calc taper span 0")
                << QList<int>{CodeCalculators}
                << Values{{DiameterSelect, 0},     {CoreDiameter, 2000},    {MaxDiameter, 1500}, {TaperDiameter, 1500},
                          {TaperPercentage, 5000}, {TensionSetpoint, 1000}, {TensionDemand, 999}}
                << Values{{Diameter, 2000}, {TensionDemand, 999}};
            // 2^30 revolutions times a thickness of 4 is 2^32, which is beyond 32 bits, so
            // Diameter keeps its preset 555.
            QTest::newRow("calc 32-bit product")
                << QList<int>{CodeCalculators}
                << Values{{DiameterSelect, 2}, {Revolutions, 1 << 30}, {MaterialThickness, 4},
                          {Diameter, 555},     {MaxDiameter, 1000},    {CoreDiameter, 100}}
                << Values{{Diameter, 555}};
            // A diameter of 1000000 times 10000 is 10^10, which is beyond 32 bits. Diameter Max
            // Ratio keeps 42.
            QTest::newRow("calc diameter x 10000 beyond 32 bits")
                << QList<int>{CodeCalculators}
                << Values{{DiameterSelect, 0}, {CoreDiameter, 1}, {MaxDiameter, 1000000}, {DiameterMaxRatio, 42}}
                << Values{{Diameter, 1000000}, {DiameterMaxRatio, 42}};
        }
        {
            using namespace P::LengthCalculator;
            // 65536 × 65536 is 2^32, so both length words and the ratio keep their presets.
            QTest::newRow("length beyond 32 bits")
                << QList<int>{CodeLength}
                << Values{{LengthPerRev, 65536}, {Revolutions, 65536}, {LengthLsw, 5}, {LengthMsw, 6}, {LengthRatio, 7}}
                << Values{{LengthLsw, 5}, {LengthMsw, 6}, {LengthRatio, 7}};
        }
        {
            using namespace P::PID;
            // 2147483647 − (−1) is 2^31, one past the largest qint32. Error keeps 3 while Output
            // is cleared to 0.
            QTest::newRow("PID error beyond 32 bits")
                << QList<int>{CodePID1}
                << Values{{Setpoint(1), 2147483647}, {Feedback(1), -1}, {Error(1), 3}, {Output(1), 9}}
                << Values{{Error(1), 3}, {Output(1), 0}};
            // 30000 × 200000000 is 6×10^12, beyond 32 bits, and Output is cleared to 0.
            QTest::newRow("PID product beyond 32 bits") << QList<int>{CodePID1}
                                                        << Values{{Enable(1), 1},
                                                                  {PropGain(1), 30000},
                                                                  {Setpoint(1), 200000000},
                                                                  {Feedback(1), 0},
                                                                  {Output(1), 9}}
                                                        << Values{{Output(1), 0}};
        }
        {
            using namespace P::Ramp;
            // Ramps need no slot; the empty order still runs them. A zero acceleration time leaves
            // Output at 0 with Ramping Status 1.
            QTest::newRow("ramp accel time 0")
                << QList<int>{} << Values{{Input(1), 10000}, {Output(1), 0}, {AccelTime(1), 0}, {Threshold(1), 100}}
                << Values{{Output(1), 0}, {RampingStatus(1), 1}};
            QTest::newRow("ramp decel time 0")
                << QList<int>{} << Values{{Input(2), 0}, {Output(2), 5000}, {DecelTime(2), 0}}
                << Values{{Output(2), 5000}};
        }
        {
            using namespace P::Summing;
            // With 10000 as unity, 20000 × 20000 / 10000 gives 40000, which is above 32767. Output
            // keeps 321.
            QTest::newRow("sum term beyond 16 bits")
                << QList<int>{CodeSum1} << Values{{Input(1, 0), 20000}, {Ratio(1, 0), 20000}, {Output(1), 321}}
                << Values{{Output(1), 321}};
        }
        // An Msb of 20000 leaves Output at 8, while the next row's 10000 clears it to 0.
        QTest::newRow("ref select beyond 16 bits")
            << QList<int>{CodeRefSel1}
            << Values{{P::ReferenceSelect::Msb(1), 20000}, {P::ReferenceSelect::Output(1), 8}}
            << Values{{P::ReferenceSelect::Output(1), 8}};
        QTest::newRow("ref select beyond the set")
            << QList<int>{CodeRefSel1}
            << Values{{P::ReferenceSelect::Msb(1), 10000}, {P::ReferenceSelect::Output(1), 8}}
            << Values{{P::ReferenceSelect::Output(1), 0}};
        // Long32Min is the most negative qint32. Under mode 13 the gate leaves its Output at 4.
        QTest::newRow("gate 13 at the limit")
            << QList<int>{CodeGate1}
            << Values{{P::LogicGate::Mode(1), 13}, {P::LogicGate::InputA(1), Long32Min}, {P::LogicGate::Output(1), 4}}
            << Values{{P::LogicGate::Output(1), 4}};

        // Pointers naming no parameter, or parameter 0, in every pointer block.
        for (qint32 pointer : {-1, 0, 547, 70000}) {
            // The pointer 547 equals ParamCountSoftware, checked as 547 in faults(), so it is one
            // past the last parameter. The values −1 and 70000 lie outside the set, and 0 is
            // parameter 0.
            const QByteArray tag = QByteArray::number(pointer);
            using namespace P;
            // Expecting parameter 0 to stay 0 shows that no value landed there through the bad
            // destination.
            QTest::newRow("AI destination " + tag)
                << QList<int>{} << Values{{AnalogInput::Destination(1), pointer}, {AnalogInput::Status(1), 100}}
                << Values{{0, 0}};
            QTest::newRow("DI destination " + tag)
                << QList<int>{} << Values{{DigitalInput::Destination(1), pointer}, {DigitalInput::Status(1), 1}}
                << Values{{0, 0}};
            // Besides writing nothing to parameter 0, the frequency input flags OutOfRange.
            QTest::newRow("FI destination " + tag) << QList<int>{}
                                                   << Values{{FrequencyInput::Destination(1), pointer},
                                                             {FrequencyInput::Status(1), 100},
                                                             {FrequencyInput::Mode(1), 1},
                                                             {FrequencyInput::Calibration100(1), 50}}
                                                   << Values{{0, 0}, {FrequencyInput::OutOfRange(1), 1}};
            QTest::newRow("AO source " + tag) << QList<int>{}
                                              << Values{{AnalogOutput::Source(1), pointer},
                                                        {AnalogOutput::Gain(1), 10000},
                                                        {AnalogOutput::Bias(1), 0},
                                                        {AnalogOutput::Status(1), 9}}
                                              << Values{{AnalogOutput::Status(1), 0}};
            // Relay 2 starts at Status 1, so the expected 0 shows the bad source was handled as a
            // value rather than skipped.
            QTest::newRow("relay source " + tag) << QList<int>{}
                                                 << Values{{RelayOutput::Source(2), pointer},
                                                           {RelayOutput::OnThreshold(2), 500},
                                                           {RelayOutput::OffThreshold(2), 200},
                                                           {RelayOutput::Status(2), 1}}
                                                 << Values{{RelayOutput::Status(2), 0}};
            // Output 1 (mode 0) takes Status 0, while output 2 (mode 1, with negative thresholds)
            // takes −1.
            QTest::newRow("FD sources " + tag)
                << QList<int>{} << Values{{FreqDigOutput::Mode(1), 0},         {FreqDigOutput::Source(1), pointer},
                                          {FreqDigOutput::Gain1, 10000},       {FreqDigOutput::Bias1, 0},
                                          {FreqDigOutput::Mode(2), 1},         {FreqDigOutput::Source(2), pointer},
                                          {FreqDigOutput::OnThreshold(2), -5}, {FreqDigOutput::OffThreshold(2), -10},
                                          {FreqDigOutput::Status(1), 9}}
                << Values{{FreqDigOutput::Status(1), 0}, {FreqDigOutput::Status(2), -1}};
            // RUN_MODE_PARAM drops from 1 to 0 when LED 1's source names no parameter.
            QTest::newRow("LED source " + tag)
                << QList<int>{} << Values{{LedOutput::Source(1, 0), pointer}, {RUN_MODE_PARAM, 1}}
                << Values{{RUN_MODE_PARAM, 0}};
            // A bad source makes the link write 0 to its destination, replacing the 5 in Aux2.
            QTest::newRow("link source " + tag)
                << QList<int>{CodeLink1}
                << Values{{InternalLink::Source(1), pointer}, {InternalLink::Destination(1), Aux2}, {Aux2, 5}}
                << Values{{Aux2, 0}};
            // A bad destination must not write the 5 to parameter 0.
            QTest::newRow("link destination " + tag)
                << QList<int>{CodeLink1}
                << Values{{InternalLink::Source(1), Aux1}, {InternalLink::Destination(1), pointer}, {Aux1, 5}}
                << Values{{0, 0}};
        }
    }
    void faults()
    {
        QFETCH(QList<int>, order);
        QFETCH(Values, presets);
        QFETCH(Values, expected);
        EmulatedSet s;
        s.Order({});
        for (int i = 0; i < order.size(); ++i)
            s.Set(P::ProcessOrder::FirstSlot + i, order[i]);
        // Switch 4 goes in the slot right after the row's codes, so it runs only after the
        // faulting block.
        s.Set(P::ProcessOrder::FirstSlot + order.size(), CodeSwitch4);
        s.Set(Sentinels);
        // Presets come after the sentinels, so a row could override a sentinel value.
        s.Set(presets);
        s.emu.Emulate();
        s.Expect(expected);
        // The sentinels prove the pass went on: Switch 4 shows its On value 77, and LED 2, fed by
        // Aux3 = 1, runs after all ordered slots.
        s.Expect(SentinelsRan);
        // The parameter count must stay 547, so no fault grows the set.
        QCOMPARE(s.set->ParamCountSoftware(), qint16(547));
        QCOMPARE(ScriptedMessages::Instance().Count(), 0);
    }
};

ARVEX_TEST_MAIN(TestEmulationPass)
#include "tst_EmulationPass.moc"
