// Each emulated block's rule, one table of cases per kind of block, on a
// parameter set made from the factory database.
#include "EmulationFixture.h"
#include "TestMain.h"

#include <limits>

namespace P = BlockParameters;

namespace {
// Drives each emulated block through tables of preset parameter values and checks the parameters
// the block writes afterwards. Each data function adds named rows, and the matching test function
// fetches a row, builds a fresh EmulatedSet, applies the presets, runs the block through RunBlock
// or a direct Emulate call, and compares. Single-pass tables share block(), so their columns must
// carry the same names. The sequence, edgeLatch, turret and ramp tests reuse one set over several
// passes to check what a block keeps from pass to pass.
constexpr qint32 Aux1 = 179; // wide limits: -32768..32767
// Aux2 is the destination of the frequency-input rows and a second link endpoint, keeping those
// rows apart from Aux1.
constexpr qint32 Aux2 = 180;
constexpr qint32 Aux3 = 181;
// The 32-bit extremes feed the gate table, where sums, negations and ratios would no longer fit a
// qint32.
constexpr qint32 Long32Max = std::numeric_limits<qint32>::max();
constexpr qint32 Long32Min = std::numeric_limits<qint32>::min();
} // namespace

// Each private slot is a Qt Test function; a slot named x_data supplies rows to slot x, which runs
// once per row.
class TestEmulationBlocks : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls initTestCase once before the first test function, so the built factory is
    // installed before any EmulatedSet below is made.
    void initTestCase() { ModelFixture::InstallBuiltFactory(); }

    // One run of one block from the factory values with `presets` applied.
    void block_data()
    {
        // These column names are the ones block() fetches; inputs_data, outputs_data and
        // control_data repeat them exactly so their tests can call block().
        QTest::addColumn<QString>("block");
        QTest::addColumn<Values>("presets");
        QTest::addColumn<Values>("expected");

        using namespace P::AnalogInput;
        // Shared AI1 setup: calibration points 100 and 1100 mark 0% and 100% of status, mapped
        // linearly from bias 500 to gain 10000; the first four rows vary only Status.
        const Values ai = {{Destination(1), Aux1},
                           {Calibration0(1), 100},
                           {Calibration100(1), 1100},
                           {Bias(1), 500},
                           {Gain(1), 10000}};
        // Status 50 lies under Calibration0 100 and 2000 over Calibration100 1100; the rows expect
        // the result pinned to bias and gain, not extrapolated past them.
        QTest::newRow("AI below 0%: bias") << "AI1" << ai + Values{{Status(1), 50}} << Values{{Aux1, 500}};
        QTest::newRow("AI above 100%: gain") << "AI1" << ai + Values{{Status(1), 2000}} << Values{{Aux1, 10000}};
        QTest::newRow("AI at 0%") << "AI1" << ai + Values{{Status(1), 100}} << Values{{Aux1, 500}};
        QTest::newRow("AI at 100%") << "AI1" << ai + Values{{Status(1), 1100}} << Values{{Aux1, 10000}};
        // Worked value: 1 / 10 * 12349 = 1234.9, and AI keeps 1234 by dropping the fraction, while
        // the FI row with the same numbers expects 1235.
        QTest::newRow("AI 1234.9 truncated")
            << "AI1" << Values{{Destination(1), Aux1}, {Calibration0(1), 0}, {Calibration100(1), 10},
                               {Bias(1), 0},           {Gain(1), 12349},     {Status(1), 1}}
            << Values{{Aux1, 1234}};
        // 512 / 1024 * 2473 = 1236.5 gives 1236 by truncation; FI's row with these numbers also
        // expects 1236, there by rounding half to even.
        QTest::newRow("AI 1236.5 truncated")
            << "AI1" << Values{{Destination(1), Aux1}, {Calibration0(1), 0}, {Calibration100(1), 1024},
                               {Bias(1), 0},           {Gain(1), 2473},      {Status(1), 512}}
            << Values{{Aux1, 1236}};
        // Status 20 is twice Calibration100 and Bias(2) keeps its factory value; with gain 40000
        // the result is above Aux1's upper limit, so the stored value is expected at 32767.
        QTest::newRow("AI above the destination's max") << "AI2"
                                                        << Values{{Destination(2), Aux1},
                                                                  {Calibration0(2), 0},
                                                                  {Calibration100(2), 10},
                                                                  {Gain(2), 40000},
                                                                  {Status(2), 20}}
                                                        << Values{{Aux1, 32767}};
        // Status 0 under Calibration0 10 selects bias -40000, below Aux1's lower limit, so the
        // expected -32768 shows the destination's minimum applied.
        QTest::newRow("AI below the destination's min") << "AI3"
                                                        << Values{{Destination(3), Aux1},
                                                                  {Calibration0(3), 10},
                                                                  {Calibration100(3), 20},
                                                                  {Bias(3), -40000},
                                                                  {Status(3), 0}}
                                                        << Values{{Aux1, -32768}};
        // Equal calibration points would divide by zero; with status equal to both, the row
        // expects 0, overwriting the preset 1234 in Aux1 rather than leaving it.
        QTest::newRow("AI 0/0 stores 0") << "AI4" << Values{{Aux1, 1234},           {Destination(4), Aux1},
                                                            {Calibration0(4), 500}, {Calibration100(4), 500},
                                                            {Bias(4), 7},           {Gain(4), 9},
                                                            {Status(4), 500}}
                                         << Values{{Aux1, 0}};
        // With equal points, status 499 below the point selects bias 7 and 501 above it selects
        // gain 9, as at the 0% and 100% ends.
        QTest::newRow("AI equal points, status below")
            << "AI4" << Values{{Destination(4), Aux1}, {Calibration0(4), 500}, {Calibration100(4), 500},
                               {Bias(4), 7},           {Gain(4), 9},           {Status(4), 499}}
            << Values{{Aux1, 7}};
        QTest::newRow("AI equal points, status above")
            << "AI4" << Values{{Destination(4), Aux1}, {Calibration0(4), 500}, {Calibration100(4), 500},
                               {Bias(4), 7},           {Gain(4), 9},           {Status(4), 501}}
            << Values{{Aux1, 9}};
        // The row relies on the right-hand Destination 0 replacing ai's Aux1; with status 2000 the
        // block must still leave parameter 0 reading 0.
        QTest::newRow("AI destination 0")
            << "AI1" << ai + Values{{Destination(1), 0}, {Status(1), 2000}} << Values{{0, 0}};
    }
    // Shared runner for single-pass rows; a new EmulatedSet per row keeps one row's writes from
    // leaking into the next.
    void block()
    {
        QFETCH(QString, block);
        QFETCH(Values, presets);
        QFETCH(Values, expected);
        EmulatedSet s;
        s.Set(presets);
        RunBlock(s.emu, block);
        s.Expect(expected);
    }

    void inputs_data()
    {
        QTest::addColumn<QString>("block");
        QTest::addColumn<Values>("presets");
        QTest::addColumn<Values>("expected");

        {
            using namespace P::DigitalInput;
            // DI2 rows expect ClosedValue 5 only for status exactly 1; statuses 0, 2 and -1 all
            // give OpenValue -5.
            const Values di = {{Destination(2), Aux1}, {OpenValue(2), -5}, {ClosedValue(2), 5}};
            QTest::newRow("DI closed") << "DI2" << di + Values{{Status(2), 1}} << Values{{Aux1, 5}};
            QTest::newRow("DI open") << "DI2" << di + Values{{Status(2), 0}} << Values{{Aux1, -5}};
            QTest::newRow("DI status 2 is open") << "DI2" << di + Values{{Status(2), 2}} << Values{{Aux1, -5}};
            QTest::newRow("DI status -1 is open") << "DI2" << di + Values{{Status(2), -1}} << Values{{Aux1, -5}};
            // DI5 with destination 0: the closed value 5 must not reach parameter 0.
            QTest::newRow("DI destination 0")
                << "DI5" << Values{{Destination(5), 0}, {ClosedValue(5), 5}, {Status(5), 1}} << Values{{0, 0}};
        }
        using namespace P::FrequencyInput;
        // Builds a full FI row for block m writing Aux2; calibration, bias, gain and status are
        // all given, so no factory value enters the arithmetic.
        const auto fi = [](int m, qint32 c0, qint32 c100, qint32 b, qint32 g, qint32 s) {
            return Values{{Destination(m), Aux2}, {Calibration0(m), c0}, {Calibration100(m), c100},
                          {Bias(m), b},           {Gain(m), g},          {Status(m), s}};
        };
        // 1 / 10 * 12349 = 1234.9 rounds to 1235, unlike AI's truncation; 512 / 1024 * 2469 =
        // 1234.5 and * 2473 = 1236.5 in the next two rows both land on the even neighbour.
        QTest::newRow("FI 1234.9 rounded") << "FI1" << fi(1, 0, 10, 0, 12349, 1) << Values{{Aux2, 1235}};
        QTest::newRow("FI 1234.5 to even") << "FI1" << fi(1, 0, 1024, 0, 2469, 512) << Values{{Aux2, 1234}};
        QTest::newRow("FI 1236.5 to even") << "FI2" << fi(2, 0, 1024, 0, 2473, 512) << Values{{Aux2, 1236}};
        QTest::newRow("FI at 0% is bias") << "FI1" << fi(1, 100, 200, 3, 4, 100) << Values{{Aux2, 3}};
        QTest::newRow("FI at 100% is gain") << "FI1" << fi(1, 100, 200, 3, 4, 200) << Values{{Aux2, 4}};
        // Equal points with status at the point expect bias 3, whereas AI in that case expects 0.
        QTest::newRow("FI equal points") << "FI1" << fi(1, 100, 100, 3, 4, 100) << Values{{Aux2, 3}};
        // 20 / 10 * 99999 is far above the destination's range; the result is expected held at
        // 32767.
        QTest::newRow("FI limited") << "FI1" << fi(1, 0, 10, 0, 99999, 20) << Values{{Aux2, 32767}};
        // With Mode 1, statuses 300 and 50 outside the 100..200 span set OutOfRange; Mode 0 clears
        // a preset 1 even out of range, and status 150 under Mode 1 clears it too.
        QTest::newRow("FI out of range, mode 1")
            << "FI1" << fi(1, 100, 200, 3, 4, 300) + Values{{Mode(1), 1}} << Values{{OutOfRange(1), 1}};
        QTest::newRow("FI below range, mode 1")
            << "FI2" << fi(2, 100, 200, 3, 4, 50) + Values{{Mode(2), 1}} << Values{{OutOfRange(2), 1}};
        QTest::newRow("FI mode 0 never out of range")
            << "FI1" << fi(1, 100, 200, 3, 4, 300) + Values{{Mode(1), 0}, {OutOfRange(1), 1}}
            << Values{{OutOfRange(1), 0}};
        QTest::newRow("FI in range") << "FI1" << fi(1, 100, 200, 3, 4, 150) + Values{{Mode(1), 1}, {OutOfRange(1), 1}}
                                     << Values{{OutOfRange(1), 0}};
    }
    // QFETCH inside block() reads this function's rows because inputs_data declares the same
    // column names.
    void inputs() { block(); }

    void outputs_data()
    {
        QTest::addColumn<QString>("block");
        QTest::addColumn<Values>("presets");
        QTest::addColumn<Values>("expected");
        {
            using namespace P::AnalogOutput;
            // AO1 reads Aux1; row names treat 10000 as 100%, so value 10000 at gain 10000 is full
            // scale, expected as 4095.
            const auto ao = [](qint32 v, qint32 gain, qint32 bias) {
                return Values{{Source(1), Aux1}, {Aux1, v}, {Gain(1), gain}, {Bias(1), bias}};
            };
            QTest::newRow("AO full scale") << "AO1" << ao(10000, 10000, 0) << Values{{Status(1), 4095}};
            // 5000 of 10000 gives 4095 / 2 = 2047.5, rounded to the even 2048; the bias-only row
            // reaches the same 2047.5 from Bias 5000 with source 0.
            QTest::newRow("AO half, 2047.5 to even") << "AO1" << ao(5000, 10000, 0) << Values{{Status(1), 2048}};
            // Gain 200% pushes past full scale and stays at 4095; the negative row shows the lower
            // limit is -4095, not 0.
            QTest::newRow("AO gain 200% limited") << "AO1" << ao(10000, 20000, 0) << Values{{Status(1), 4095}};
            QTest::newRow("AO negative limited") << "AO1" << ao(-20000, 20000, 0) << Values{{Status(1), -4095}};
            QTest::newRow("AO bias only")
                << "AO2" << Values{{Source(2), 0}, {Gain(2), 10000}, {Bias(2), 5000}} << Values{{Status(2), 2048}};
        }
        {
            using namespace P::FreqDigOutput;
            // Mode 0 selects frequency output; the gain and bias here are the shared Gain1 and
            // Bias1, not indexed per output.
            const auto freq = [](qint32 a, qint32 gain, qint32 bias) {
                return Values{{Mode(1), 0}, {Source(1), Aux1}, {Aux1, a}, {Gain1, gain}, {Bias1, bias}};
            };
            // Source 5000 at gain 10000 expects 2500, and -5000 the same 2500, so the source's
            // sign is dropped; 20000 at gain 20000 stops at 5000.
            QTest::newRow("FD1 frequency") << "FD1" << freq(5000, 10000, 0) << Values{{Status(1), 2500}};
            QTest::newRow("FD1 frequency of a negative source")
                << "FD1" << freq(-5000, 10000, 0) << Values{{Status(1), 2500}};
            QTest::newRow("FD1 frequency above max") << "FD1" << freq(20000, 20000, 0) << Values{{Status(1), 5000}};
            // Bias -20000 with a zero source expects -10000, so the 5000 ceiling has no matching
            // floor.
            QTest::newRow("FD1 frequency, no lower limit")
                << "FD1" << freq(0, 10000, -20000) << Values{{Status(1), -10000}};
            // Mode 2 on FD2 mirrors Status(1) into Status(2) without any source set.
            QTest::newRow("FD2 frequency copies output 1")
                << "FD2" << Values{{Mode(2), 2}, {Status(1), 1234}} << Values{{Status(2), 1234}};
            // Mode 1 is digital; source -600 against thresholds 500 and 200. AbsoluteValue(1) is
            // set 0 so only AbsoluteValue(2) can decide whether the magnitude 600 is used.
            const Values digital2 = {{Mode(2), 1},          {Source(2), Aux1},      {Aux1, -600},
                                     {OnThreshold(2), 500}, {OffThreshold(2), 200}, {AbsoluteValue(1), 0}};
            // With the magnitude, 600 >= 500 switches on, whose value is -1; signed, -600 is under
            // the off threshold, so the preset -1 becomes 0.
            QTest::newRow("FD2 digital, its own absolute value")
                << "FD2" << digital2 + Values{{AbsoluteValue(2), 1}} << Values{{Status(2), -1}};
            QTest::newRow("FD2 digital, signed")
                << "FD2" << digital2 + Values{{AbsoluteValue(2), 0}, {Status(2), -1}} << Values{{Status(2), 0}};
        }
        {
            using namespace P::LedOutput;
            // With every LED source left at 0 the status is expected 0.
            QTest::newRow("LED all sources 0") << "LED1" << Values{{RUN_MODE_PARAM, 1}} << Values{{Status(1), 0}};
            // A negative source value counts as off.
            QTest::newRow("LED negative source")
                << "LED1" << Values{{Source(1, 0), Aux1}, {Aux1, -5}} << Values{{Status(1), 0}};
            // Source index 4 is LED2's fifth source; any positive value there turns LED2 on.
            QTest::newRow("LED source E positive")
                << "LED2" << Values{{Source(2, 4), Aux1}, {Aux1, 1}} << Values{{Status(2), 1}};
            // Source 9999 names a parameter outside the set; the row expects status 0 rather than
            // a failure.
            QTest::newRow("LED source beyond the set")
                << "LED1" << Values{{Source(1, 0), 9999}, {RUN_MODE_PARAM, 1}} << Values{{Status(1), 0}};
        }
    }
    void outputs() { block(); }

    // One block run once per input value; `param` takes the inputs in turn.
    void sequence_data()
    {
        // input names the parameter written before each pass and output the one read after it;
        // inputs and outputs are consumed in step, one entry per pass.
        QTest::addColumn<QString>("block");
        QTest::addColumn<Values>("presets");
        QTest::addColumn<int>("input");
        QTest::addColumn<QList<qint32>>("inputs");
        QTest::addColumn<int>("output");
        QTest::addColumn<QList<qint32>>("outputs");
        {
            using namespace P::RelayOutput;
            // Relay1 hysteresis: 100 and 300 stay off, 600 >= 500 turns on, 300 inside the band
            // keeps on, 100 <= 200 turns off.
            const Values relay = {{Source(1), Aux1}, {OnThreshold(1), 500}, {OffThreshold(1), 200}};
            QTest::newRow("relay hysteresis") << "Relay1" << relay << Aux1 << QList<qint32>{100, 300, 600, 300, 100}
                                              << Status(1) << QList<qint32>{0, 0, 1, 1, 0};
            // With both thresholds at 500 the relay acts like the inverted band: 499 gives 1, 500
            // gives 0.
            QTest::newRow("relay equal thresholds")
                << "Relay2" << Values{{Source(2), Aux1}, {OnThreshold(2), 500}, {OffThreshold(2), 500}} << Aux1
                << QList<qint32>{499, 500, 499} << Status(2) << QList<qint32>{1, 0, 1};
            // AbsoluteValue 1 compares magnitudes, giving 600 on, 300 kept, 100 off; value 2 is
            // not taken as enabled, so -600 stays under 200 and the relay reads 0.
            QTest::newRow("relay absolute value 1")
                << "Relay1" << relay + Values{{AbsoluteValue(1), 1}} << Aux1 << QList<qint32>{-600, -300, -100}
                << Status(1) << QList<qint32>{1, 1, 0};
            QTest::newRow("relay absolute value 2 counts not")
                << "Relay1" << relay + Values{{AbsoluteValue(1), 2}} << Aux1 << QList<qint32>{-600} << Status(1)
                << QList<qint32>{0};
            // OnThreshold 200 below OffThreshold 500 inverts the sense: low inputs turn the relay
            // on and 600 turns it off, while 300 keeps the last state.
            QTest::newRow("relay inverted band")
                << "Relay1" << Values{{Source(1), Aux1}, {OnThreshold(1), 200}, {OffThreshold(1), 500}} << Aux1
                << QList<qint32>{100, 300, 600, 300} << Status(1) << QList<qint32>{1, 1, 0, 0};
        }
        {
            using namespace P::FreqDigOutput;
            // FD1 in digital mode with the relay's thresholds; on reads -1 and off reads 0.
            const Values fd = {{Mode(1), 1}, {Source(1), Aux1}, {OnThreshold(1), 500}, {OffThreshold(1), 200}};
            QTest::newRow("FD1 digital") << "FD1" << fd << Aux1 << QList<qint32>{100, 600, 300, 100} << Status(1)
                                         << QList<qint32>{0, -1, -1, 0};
            // With Invert, 600 drives status to 0 and three passes at 300 inside the band keep it;
            // only 100 under the off threshold gives -1.
            QTest::newRow("FD1 digital inverted, resting between")
                << "FD1" << fd + Values{{Invert(1), 1}} << Aux1 << QList<qint32>{600, 300, 300, 300, 100} << Status(1)
                << QList<qint32>{0, 0, 0, 0, -1};
        }
        {
            using namespace P::Threshold;
            // Threshold1 writes OnValue 10000 or OffValue 0; inputs landing exactly on 500 and 200
            // show both thresholds switch inclusively.
            const Values band = {{OnThreshold(1), 500}, {OffThreshold(1), 200}, {OnValue(1), 10000}, {OffValue(1), 0}};
            QTest::newRow("threshold band")
                << "Threshold1" << band << Input(1) << QList<qint32>{100, 300, 500, 300, 200} << Output(1)
                << QList<qint32>{0, 0, 10000, 10000, 0};
            // Inverted band on Threshold2: 100 gives OnValue 7, 300 keeps it, 600 gives OffValue
            // 9, 300 keeps that.
            QTest::newRow("threshold inverted band")
                << "Threshold2"
                << Values{{OnThreshold(2), 200}, {OffThreshold(2), 500}, {OnValue(2), 7}, {OffValue(2), 9}} << Input(2)
                << QList<qint32>{100, 300, 600, 300} << Output(2) << QList<qint32>{7, 7, 9, 9};
            // Unlike the relay, Threshold takes AbsoluteValue 2 as enabled: -600 counts as 600 and
            // turns on.
            QTest::newRow("threshold absolute value 2")
                << "Threshold3"
                << Values{{OnThreshold(3), 500},
                          {OffThreshold(3), 200},
                          {OnValue(3), 1},
                          {OffValue(3), 0},
                          {AbsoluteValue(3), 2}}
                << Input(3) << QList<qint32>{-600, -100} << Output(3) << QList<qint32>{1, 0};
            // Equal thresholds leave the preset Output 5 untouched for every input, neither
            // OnValue nor OffValue being written.
            QTest::newRow("threshold equal thresholds keep")
                << "Threshold4"
                << Values{{OnThreshold(4), 300},
                          {OffThreshold(4), 300},
                          {OnValue(4), 1},
                          {OffValue(4), 2},
                          {Output(4), 5}}
                << Input(4) << QList<qint32>{0, 300, 600} << Output(4) << QList<qint32>{5, 5, 5};
        }
        {
            using namespace P::LogicSwitch;
            // Coil -1, 1 and 2 all give OnValue 11; only 0 gives OffValue 22.
            QTest::newRow("logic switch") << "Switch4" << Values{{OnValue(4), 11}, {OffValue(4), 22}} << Coil(4)
                                          << QList<qint32>{-1, 0, 1, 2} << Output(4) << QList<qint32>{11, 22, 11, 11};
        }
        {
            using namespace P::PID;
            const Values pid = {{Enable(1), 1},           {Reset(1), 0},    {Setpoint(1), 0},  {IntegralStatus(1), 0},
                                {DerivativeStatus(1), 0}, {Trim(1), 10000}, {Scale(1), 10000}, {MinScale(1), 0}};
            // Per the row name, PropGain 150 scales errors of ±1 and ±3 to ±1.5 and ±4.5, which go
            // to the even neighbours ±2 and ±4.
            QTest::newRow("PID kp 96: 1.5 and 4.5 to even")
                << "PID1" << pid + Values{{PropGain(1), 150}} << Setpoint(1) << QList<qint32>{1, 3, -1, -3}
                << ProportionalStatus(1) << QList<qint32>{2, 4, -2, -4};
            // Errors of ±20000 at gain 100 are held at ±10000.
            QTest::newRow("PID proportional limited")
                << "PID2" << Values{{Enable(2), 1}, {PropGain(2), 100}, {Setpoint(2), 0}, {Feedback(2), 0}}
                << Setpoint(2) << QList<qint32>{20000, -20000} << ProportionalStatus(2) << QList<qint32>{10000, -10000};
        }
        {
            using namespace P::Ramp;
            // Accel 10.0 s, 500 ms passes: 500 a pass, 10000 after twenty.
            QTest::newRow("ramp decel")
                << "Ramp2"
                << Values{{Output(2), 10000}, {DecelTime(2), 100}, {Reset(2), 0}, {Hold(2), 0}, {Bypass(2), 0}}
                << Input(2) << QList<qint32>{0, 0, 9400} << Output(2) << QList<qint32>{9500, 9000, 9400};
        }
    }
    // The set persists across passes, so hysteresis, latches and ramps see their previous output;
    // the whole list is compared at the end so a failure shows every pass at once.
    void sequence()
    {
        QFETCH(QString, block);
        QFETCH(Values, presets);
        QFETCH(int, input);
        QFETCH(QList<qint32>, inputs);
        QFETCH(int, output);
        QFETCH(QList<qint32>, outputs);
        EmulatedSet s;
        s.Set(presets);
        QList<qint32> seen;
        for (qint32 v : inputs) {
            s.Set(input, v);
            RunBlock(s.emu, block);
            seen.append(s.V(output));
        }
        QCOMPARE(seen, outputs);
    }

    void control_data()
    {
        QTest::addColumn<QString>("block");
        QTest::addColumn<Values>("presets");
        QTest::addColumn<Values>("expected");
        {
            using namespace P::AppCalculators;
            // Select 1 takes the diameter from ExternalDiaRatio: 300 + 50% of (1300 - 300) = 800;
            // CoreDiaRatio 300 / 800 = 3750 and DiameterMaxRatio 800 / 1300 rounds to 6154.
            QTest::newRow("calc select 1")
                << "Calc"
                << Values{{DiameterSelect, 1}, {ExternalDiaRatio, 5000}, {CoreDiameter, 300}, {MaxDiameter, 1300}}
                << Values{{Diameter, 800}, {CoreDiaRatio, 3750}, {DiameterMaxRatio, 6154}};
            // Select 2 counts layers: 300 + 2 * 100 revolutions * 2 thickness = 700.
            QTest::newRow("calc select 2") << "Calc"
                                           << Values{{DiameterSelect, 2},
                                                     {CoreDiameter, 300},
                                                     {Revolutions, 100},
                                                     {MaterialThickness, 2},
                                                     {MaxDiameter, 1300}}
                                           << Values{{Diameter, 700}};
            // Select 3 works through a square root with LengthPerRev; these inputs give 301.
            QTest::newRow("calc select 3")
                << "Calc" << Values{{DiameterSelect, 3}, {CoreDiameter, 300},    {Revolutions, 100},
                                    {LengthPerRev, 10},  {MaterialThickness, 2}, {MaxDiameter, 1300}}
                << Values{{Diameter, 301}};
            // A root of exactly 4 stays 4, while the next row's inputs leave a root a little above
            // 4 and expect 5, so the root is rounded up.
            QTest::newRow("calc select 3, root 4.0 gives 4")
                << "Calc" << Values{{DiameterSelect, 3}, {CoreDiameter, 4}, {Revolutions, 0}, {MaxDiameter, 1300}}
                << Values{{Diameter, 4}};
            QTest::newRow("calc select 3, root 4.2 gives 5")
                << "Calc" << Values{{DiameterSelect, 3}, {CoreDiameter, 4},      {Revolutions, 13},
                                    {LengthPerRev, 1},   {MaterialThickness, 1}, {MaxDiameter, 1300}}
                << Values{{Diameter, 5}};
            // Select values 0 and 4 both give MaxDiameter, with DiameterMaxRatio 10000.
            QTest::newRow("calc select 0 is max")
                << "Calc" << Values{{DiameterSelect, 0}, {CoreDiameter, 300}, {MaxDiameter, 1300}}
                << Values{{Diameter, 1300}, {DiameterMaxRatio, 10000}};
            QTest::newRow("calc select 4 is max")
                << "Calc" << Values{{DiameterSelect, 4}, {CoreDiameter, 300}, {MaxDiameter, 1300}}
                << Values{{Diameter, 1300}};
            // Zero revolutions under select 2 give the core diameter 300, so CoreDiaRatio is
            // 10000.
            QTest::newRow("calc below the core")
                << "Calc" << Values{{DiameterSelect, 2}, {CoreDiameter, 300}, {Revolutions, 0}, {MaxDiameter, 1300}}
                << Values{{Diameter, 300}, {CoreDiaRatio, 10000}};
            // Diameter 800 comes from select 1 as above; with line speed 8000 and both sums 1000
            // the row expects RollSpeed 3750.
            QTest::newRow("calc roll speed")
                << "Calc"
                << Values{{DiameterSelect, 1}, {ExternalDiaRatio, 5000}, {CoreDiameter, 300}, {MaxDiameter, 1300},
                          {LineSpeed, 8000},   {LineSpeedSum, 1000},     {RollSpeedSum, 1000}}
                << Values{{RollSpeed, 3750}};
            // Tension 1000 is cut by up to TaperPercentage 50% as the diameter grows from
            // TaperDiameter 500 to MaxDiameter 1500.
            const Values taper = {
                {TensionSetpoint, 1000}, {TaperDiameter, 500}, {MaxDiameter, 1500}, {TaperPercentage, 5000}};
            // At the max diameter the full 50% applies: 1000 - 500 = 500.
            QTest::newRow("taper at max")
                << "Calc" << taper + Values{{DiameterSelect, 0}, {CoreDiameter, 300}} << Values{{TensionDemand, 500}};
            // Diameter 500 + 50% of 1000 = 1000 is halfway from 500 to 1500, so half the 50% is
            // taken off: 750.
            QTest::newRow("taper halfway")
                << "Calc" << taper + Values{{DiameterSelect, 1}, {ExternalDiaRatio, 5000}, {CoreDiameter, 500}}
                << Values{{Diameter, 1000}, {TensionDemand, 750}};
            // Diameter 400 under the taper diameter gets no taper, and TaperPercentage 0 leaves
            // 1000 even at the max diameter.
            QTest::newRow("taper below the taper diameter")
                << "Calc" << taper + Values{{DiameterSelect, 2}, {Revolutions, 0}, {CoreDiameter, 400}}
                << Values{{Diameter, 400}, {TensionDemand, 1000}};
            QTest::newRow("taper 0") << "Calc" << taper + Values{{DiameterSelect, 0}, {TaperPercentage, 0}}
                                     << Values{{TensionDemand, 1000}};
        }
        {
            using namespace P::PID;
            const Values pid = {{Enable(1), 1},   {Reset(1), 0},     {IntegralStatus(1), 0}, {DerivativeStatus(1), 0},
                                {Trim(1), 10000}, {Scale(1), 10000}, {MinScale(1), 0}};
            // Error 300 - 100 = 200 at gain 100 passes straight through to proportional and
            // output.
            QTest::newRow("PID gain 100")
                << "PID1" << pid + Values{{PropGain(1), 100}, {Setpoint(1), 300}, {Feedback(1), 100}}
                << Values{{Error(1), 200}, {ProportionalStatus(1), 200}, {Output(1), 200}};
            // Disabled with Reset 1, the error is still computed and proportional keeps its preset
            // 55, but Output is cleared; with Reset 0 the next row keeps Output 66.
            QTest::newRow("PID disabled and reset")
                << "PID1" << pid + Values{{Enable(1), 0},     {Reset(1), 1},      {PropGain(1), 100},
                                          {Setpoint(1), 300}, {Feedback(1), 100}, {ProportionalStatus(1), 55},
                                          {Output(1), 66}}
                << Values{{Error(1), 200}, {ProportionalStatus(1), 55}, {Output(1), 0}};
            QTest::newRow("PID disabled keeps its output")
                << "PID2" << Values{{Enable(2), 0}, {Reset(2), 0}, {Setpoint(2), 5}, {Feedback(2), 1}, {Output(2), 66}}
                << Values{{Error(2), 4}, {Output(2), 66}};
            // Proportional 10000 (held from 20000) plus integral 20000 and derivative 10000 is
            // 40000, beyond 16-bit range; the row expects 0, not the 10000 limit, and the preset
            // 555 proves Output was written.
            QTest::newRow("PID 16-bit sum overflows to 0")
                << "PID1" << pid + Values{{PropGain(1), 100},         {Setpoint(1), 20000},         {Feedback(1), 0},
                                          {IntegralStatus(1), 20000}, {DerivativeStatus(1), 10000}, {Output(1), 555}}
                << Values{{ProportionalStatus(1), 10000}, {Output(1), 0}};
            // 5000 + 8000 = 13000 is held at 10000.
            QTest::newRow("PID sum limited")
                << "PID1"
                << pid + Values{{PropGain(1), 100}, {Setpoint(1), 5000}, {Feedback(1), 0}, {IntegralStatus(1), 8000}}
                << Values{{Output(1), 10000}};
            // Negative Scale -5000 with MinScale 2000 expects Output 3000.
            QTest::newRow("PID min scale")
                << "PID2" << Values{{Enable(2), 1},   {PropGain(2), 100},     {Setpoint(2), 5000},
                                    {Feedback(2), 0}, {IntegralStatus(2), 0}, {DerivativeStatus(2), 0},
                                    {Trim(2), 10000}, {Scale(2), -5000},      {MinScale(2), 2000}}
                << Values{{Output(2), 3000}};
        }
        {
            using namespace P::LengthCalculator;
            // The length is split over two 16-bit words: 65535 fits LengthLsw alone, and with a
            // max of 0 the ratio is expected 0.
            QTest::newRow("length 65535")
                << "Length" << Values{{LengthPerRev, 65535}, {Revolutions, 1}, {MaxLengthMsw, 0}, {MaxLengthLsw, 0}}
                << Values{{LengthMsw, 0}, {LengthLsw, 65535}, {LengthRatio, 0}};
            // 65536 carries into LengthMsw 1 with LengthLsw 0; the max 2:0 is 131072, so the ratio
            // is 65536 / 131072 = 5000.
            QTest::newRow("length 65536")
                << "Length" << Values{{LengthPerRev, 65536}, {Revolutions, 1}, {MaxLengthMsw, 2}, {MaxLengthLsw, 0}}
                << Values{{LengthMsw, 1}, {LengthLsw, 0}, {LengthRatio, 5000}};
            // 30 * 100 = 3000 over max 2000 keeps the full length, but the ratio stops at 10000.
            QTest::newRow("length beyond max")
                << "Length" << Values{{LengthPerRev, 100}, {Revolutions, 30}, {MaxLengthMsw, 0}, {MaxLengthLsw, 2000}}
                << Values{{LengthLsw, 3000}, {LengthRatio, 10000}};
            // 1 / 3 of the max gives 3333.
            QTest::newRow("length ratio rounded")
                << "Length" << Values{{LengthPerRev, 1}, {Revolutions, 1}, {MaxLengthMsw, 0}, {MaxLengthLsw, 3}}
                << Values{{LengthRatio, 3333}};
        }
        {
            using namespace P::ReferenceSelect;
            // The rows pick reference Msb * 2 + Lsb: 0,0 gives 10, 1,0 gives 12, 1,1 gives 13.
            const Values refs = {
                {Reference(1, 0), 10}, {Reference(1, 1), 11}, {Reference(1, 2), 12}, {Reference(1, 3), 13}};
            QTest::newRow("ref select 0")
                << "RefSel1" << refs + Values{{Msb(1), 0}, {Lsb(1), 0}} << Values{{Output(1), 10}};
            QTest::newRow("ref select MSB 1 LSB 0")
                << "RefSel1" << refs + Values{{Msb(1), 1}, {Lsb(1), 0}} << Values{{Output(1), 12}};
            QTest::newRow("ref select 3")
                << "RefSel1" << refs + Values{{Msb(1), 1}, {Lsb(1), 1}} << Values{{Output(1), 13}};
            // RefSel2 reads Reference(2, 1), not block 1's references.
            QTest::newRow("ref select 2 reads its own")
                << "RefSel2" << Values{{Reference(2, 1), 21}, {Msb(2), 0}, {Lsb(2), 1}} << Values{{Output(2), 21}};
            // Lsb 5 points past the four references; the row expects Output(1) to take the 77
            // preset in the parameter numbered Output(1) + 1.
            QTest::newRow("ref select beyond the references")
                << "RefSel1" << Values{{Msb(1), 0}, {Lsb(1), 5}, {Output(1) + 1, 77}} << Values{{Output(1), 77}};
        }
        {
            using namespace P::Summing;
            // 10000 at ratio 5000 is 5000, inverted to -5000.
            QTest::newRow("sum inverted half")
                << "Sum1" << Values{{Input(1, 0), 10000}, {Ratio(1, 0), 5000}, {Invert(1, 0), 1}}
                << Values{{Output(1), -5000}};
            // 20000 + 20000 = 40000 is held at 20000.
            QTest::newRow("sum limited by max")
                << "Sum2" << Values{{Input(2, 0), 20000}, {Input(2, 1), 20000}, {Input(2, 2), 0}, {Input(2, 3), 0}}
                << Values{{Output(2), 20000}};
            // Invert -1 counts as inverted like 1, giving -40000, held at -20000.
            QTest::newRow("sum limited by min")
                << "Sum1" << Values{{Input(1, 0), 20000}, {Input(1, 1), 20000}, {Invert(1, 0), 1}, {Invert(1, 1), -1}}
                << Values{{Output(1), -20000}};
            // 5 * 50% = 2.5 and 7 * 50% = 3.5 sum to 6.
            QTest::newRow("sum terms rounded")
                << "Sum1" << Values{{Input(1, 0), 5}, {Ratio(1, 0), 5000}, {Input(1, 1), 7}, {Ratio(1, 1), 5000}}
                << Values{{Output(1), 6}};
        }
        {
            using namespace P::Ramp;
            // Accel time 100 moves the output 500 per pass toward the input, as the reset-2 row's
            // 3000 to 3500 shows.
            const Values ramp = {{Input(1), 10000}, {Output(1), 3000}, {AccelTime(1), 100}};
            // Reset clears the output even with Hold set; Hold keeps 3000 even with Bypass; Bypass
            // alone jumps to the input.
            QTest::newRow("ramp reset wins over hold") << "Ramp1" << ramp + Values{{Reset(1), 1}, {Hold(1), 1}}
                                                       << Values{{Output(1), 0}, {RampingStatus(1), 0}};
            QTest::newRow("ramp hold") << "Ramp1" << ramp + Values{{Hold(1), 1}, {Bypass(1), 1}}
                                       << Values{{Output(1), 3000}, {RampingStatus(1), 0}};
            // Reset 2 is not treated as set, so the ramp takes a normal step.
            QTest::newRow("ramp reset 2 counts not")
                << "Ramp1" << ramp + Values{{Reset(1), 2}} << Values{{Output(1), 3500}, {RampingStatus(1), 1}};
            QTest::newRow("ramp bypass") << "Ramp1" << ramp + Values{{Bypass(1), 1}}
                                         << Values{{Output(1), 10000}, {RampingStatus(1), 0}};
            // Output 600 is 400 short of input 1000; the row expects it to arrive in one pass with
            // RampingStatus 0.
            QTest::newRow("ramp within the threshold")
                << "Ramp1" << Values{{Input(1), 1000}, {Output(1), 600}, {AccelTime(1), 100}, {Threshold(1), 100}}
                << Values{{Output(1), 1000}, {RampingStatus(1), 0}};
        }
        {
            using namespace P::InternalLink;
            // The link copies -7 from Aux1 to Aux2 unchanged.
            QTest::newRow("link copies") << "Link1" << Values{{Source(1), Aux1}, {Destination(1), Aux2}, {Aux1, -7}}
                                         << Values{{Aux2, -7}};
            // Threshold Input(1) has narrower limits than Aux1, so 30000 arrives as 20000 and, in
            // the next row, -30000 as -20000.
            QTest::newRow("link within the destination's max")
                << "Link20" << Values{{Source(20), Aux1}, {Destination(20), P::Threshold::Input(1)}, {Aux1, 30000}}
                << Values{{P::Threshold::Input(1), 20000}};
            QTest::newRow("link within the destination's min")
                << "Link2" << Values{{Source(2), Aux1}, {Destination(2), P::Threshold::Input(1)}, {Aux1, -30000}}
                << Values{{P::Threshold::Input(1), -20000}};
            // Source 0 reads 0, overwriting the 5 preset in Aux2.
            QTest::newRow("link unlinked source reads 0")
                << "Link3" << Values{{Source(3), 0}, {Destination(3), Aux2}, {Aux2, 5}} << Values{{Aux2, 0}};
            // Destination 0 leaves parameter 0 at 0.
            QTest::newRow("link destination 0")
                << "Link4" << Values{{Source(4), Aux1}, {Destination(4), 0}, {Aux1, 9}} << Values{{0, 0}};
        }
    }
    void control() { block(); }

    // Every mode over a table of inputs.
    void gates_data()
    {
        // Each row sets Mode, InputA and InputB on a gate and gives the expected Output.
        QTest::addColumn<int>("mode");
        QTest::addColumn<qint32>("a");
        QTest::addColumn<qint32>("b");
        QTest::addColumn<qint32>("out");
        // Modes 16 and 17 expect results held within ±20000 even for Long32Max + Long32Max; mode
        // 18 rows fit a * b / 10000 with halves to even: 5 * 5000 / 10000 = 2.5 gives 2, 7 gives
        // 3.5 and 4.
        const struct
        {
            int mode;
            qint32 a, b, out;
        } rows[] = {
            {0, 6, 3, 2},
            {0, 1, 1, 1},
            {1, 2, 1, 1},
            {1, 3, 1, 0},
            {2, 4, 1, 5},
            {3, 0, 0, 1},
            {3, 0, 1, 0},
            {4, 1, 0, 1},
            {4, 2, 2, 0},
            {5, 2, 2, 1},
            {5, 1, 0, 0},
            {6, 0, 9, 1},
            {6, 5, 9, 0},
            {7, 2, 1, 1},
            {7, 1, 1, 0},
            {8, 1, 1, 1},
            {8, 0, 1, 0},
            {9, 0, 1, 1},
            {9, 1, 1, 0},
            {10, 1, 1, 1},
            {10, 2, 1, 0},
            {11, -3, -3, 1},
            {11, -3, 3, 0},
            {12, -3, 3, 1},
            {12, 4, 4, 0},
            {13, -600, 0, 600},
            {14, 600, 0, -600},
            {15, 600, 0, -600},
            {16, 10000, 10001, 20000},
            {16, -15000, -15000, -20000},
            {16, Long32Max, Long32Max, 20000},
            {17, 5, 8, -3},
            {17, 15000, -15000, 20000},
            {17, Long32Min, Long32Max, -20000},
            {18, 1000, 5000, 500},
            {18, 5, 5000, 2},
            {18, 7, 5000, 4},
            {19, 1234, 9, 1234},
            {20, 1, 1, 0},
            {20, 1, 0, 1},
            {20, -2, 0, 1},
            // the 32-bit limits
            {13, Long32Max, 0, Long32Max},
            {14, Long32Min, 0, Long32Min},
            {15, Long32Max, 0, -Long32Max},
            {18, Long32Max, 10000, Long32Max},
        };
        // addRow builds each row's name from its mode and inputs.
        for (const auto &r : rows)
            QTest::addRow("mode %d, %d, %d", r.mode, r.a, r.b) << r.mode << r.a << r.b << r.out;
        // Values that cannot be formed leave the output as it was (-1 here).
        QTest::newRow("|min| not formed") << 13 << Long32Min << 0 << -1;
        // Negating Long32Min and Long32Max * 20000 / 10000 do not fit a qint32; these rows,
        // set/reset at 0, 0, and modes 23 and -1 all expect the preset -1.
        QTest::newRow("-min not formed") << 15 << Long32Min << 0 << -1;
        QTest::newRow("ratio beyond 32 bits") << 18 << Long32Max << 20000 << -1;
        QTest::newRow("set/reset keeps") << 20 << 0 << 0 << -1;
        QTest::newRow("mode 23 changes nothing") << 23 << 5 << 5 << -1;
        QTest::newRow("mode -1 changes nothing") << -1 << 5 << 5 << -1;
    }
    // Every row runs on gates 1 to 4, each with a new set, so every gate must apply the mode from
    // its own parameters; Output is preset to -1 to show whether it was written.
    void gates()
    {
        QFETCH(int, mode);
        QFETCH(qint32, a);
        QFETCH(qint32, b);
        QFETCH(qint32, out);
        using namespace P::LogicGate;
        for (int n = 1; n <= 4; ++n) {
            EmulatedSet s;
            s.Set({{Mode(n), mode}, {InputA(n), a}, {InputB(n), b}, {Output(n), -1}});
            s.emu.EmulateLogicGate(n);
            QCOMPARE(s.V(Output(n)), out);
        }
    }

    // Inputs B and A per pass, and the output after it.
    void edgeLatch_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QList<qint32>>("bs");
        QTest::addColumn<QList<qint32>>("as");
        QTest::addColumn<QList<qint32>>("outs");
        // Positive edge: B rising 0 to 1 on pass two latches A 77, which holds while B stays or
        // falls; the next rise on pass six takes 12. The negative row mirrors this on falling B.
        QTest::newRow("positive edge") << 21 << QList<qint32>{0, 1, 1, 0, 0, 1} << QList<qint32>{5, 77, 88, 99, 11, 12}
                                       << QList<qint32>{0, 77, 77, 77, 77, 12};
        QTest::newRow("negative edge") << 22 << QList<qint32>{1, 0, 0, 1, 1, 0} << QList<qint32>{5, 77, 88, 99, 11, 12}
                                       << QList<qint32>{0, 77, 77, 77, 77, 12};
    }
    void edgeLatch()
    {
        QFETCH(int, mode);
        QFETCH(QList<qint32>, bs);
        QFETCH(QList<qint32>, as);
        QFETCH(QList<qint32>, outs);
        using namespace P::LogicGate;
        EmulatedSet s;
        // Gate 2 latches the other way on the same inputs: the gates keep their own edges.
        s.Set({{Mode(1), mode}, {Mode(2), mode == 21 ? 22 : 21}, {Output(1), 0}});
        QList<qint32> seen;
        // Output(1) is preset 0, so the first pass, with no edge, reads 0.
        for (int i = 0; i < bs.size(); ++i) {
            s.Set({{InputB(1), bs[i]}, {InputA(1), as[i]}, {InputB(2), 1 - bs[i]}, {InputA(2), as[i]}});
            s.emu.EmulateLogicGate(1);
            s.emu.EmulateLogicGate(2);
            seen.append(s.V(Output(1)));
        }
        QCOMPARE(seen, outs);
    }

    // Steps of 500 from 0 reach 9500 on pass 19, still ramping, and land on 10000 on pass 20 with
    // RampingStatus cleared; pass 21 shows the output stays there.
    void rampReachesInputInTwentyPasses()
    {
        using namespace P::Ramp;
        EmulatedSet s;
        s.Set({{Input(1), 10000},
               {Output(1), 0},
               {AccelTime(1), 100},
               {Threshold(1), 100},
               {Reset(1), 0},
               {Hold(1), 0},
               {Bypass(1), 0}});
        QList<qint32> outputs, statuses;
        for (int pass = 1; pass <= 21; ++pass) {
            s.emu.EmulateRamp(1);
            outputs.append(s.V(Output(1)));
            statuses.append(s.V(RampingStatus(1)));
        }
        // Index i holds the result of pass i + 1.
        QCOMPARE(outputs.first(), 500);
        QCOMPARE(outputs.at(18), 9500);
        QCOMPARE(outputs.at(19), 10000);
        QCOMPARE(outputs.at(20), 10000);
        QCOMPARE(statuses.at(18), 1);
        QCOMPARE(statuses.at(19), 0);
    }

    void turret_data()
    {
        using namespace P::TurretLogic;
        QTest::addColumn<Values>("presets");
        QTest::addColumn<QList<Values>>("passes");
        // Each list entry is checked after one more EmulateTurretLogic call. Roll 1 takes over as
        // roll 2 drops: pass one holds roll 2's speed, pass two raises PIDReset for that pass
        // only, pass three sets roll 1's delayed enable, which stays set.
        QTest::newRow("roll 1 takes over from roll 2")
            << Values{{TensionEnable(1), 1}, {TensionEnable(2), 0}, {DelayedTensionEnable(2), 1}}
            << QList<Values>{
                   {{HoldSpeed(2), 1}, {PIDReset, 0}, {DelayedTensionEnable(1), 0}},
                   {{PIDReset, 1}},
                   {{PIDReset, 0}, {DelayedTensionEnable(1), 1}},
                   {{DelayedTensionEnable(1), 1}},
               };
        // With both rolls enabled together neither speed is held; the same one-pass PIDReset comes
        // before both delayed enables.
        QTest::newRow("both rolls at once")
            << Values{{TensionEnable(1), 1}, {TensionEnable(2), 1}}
            << QList<Values>{
                   {{PIDReset, 0}, {HoldSpeed(1), 0}, {HoldSpeed(2), 0}},
                   {{PIDReset, 1}},
                   {{PIDReset, 0}, {DelayedTensionEnable(1), 1}, {DelayedTensionEnable(2), 1}},
               };
    }
    void turret()
    {
        QFETCH(Values, presets);
        QFETCH(QList<Values>, passes);
        EmulatedSet s;
        s.Set(presets);
        for (const Values &expected : passes) {
            s.emu.EmulateTurretLogic();
            s.Expect(expected);
        }
    }

    // After four passes roll 1 runs with HoldSpeed preset 1. Dropping TensionEnable clears the
    // delayed enable on the next pass, HoldSpeed stays 1 one pass longer, and TurretStep[0] ends
    // back at 0.
    void turretRollDrops()
    {
        using namespace P::TurretLogic;
        EmulatedSet s;
        s.Set({{TensionEnable(1), 1}, {HoldSpeed(1), 1}});
        for (int i = 0; i < 4; ++i)
            s.emu.EmulateTurretLogic();
        s.Expect({{DelayedTensionEnable(1), 1}, {HoldSpeed(1), 1}});
        s.Set(TensionEnable(1), 0);
        s.emu.EmulateTurretLogic();
        s.Expect({{DelayedTensionEnable(1), 0}, {HoldSpeed(1), 1}});
        s.emu.EmulateTurretLogic();
        s.Expect({{HoldSpeed(1), 0}});
        QCOMPARE(s.emu.State().TurretStep[0], qint16(0));
    }
};

// The .moc file included below holds the meta-object code Qt needs for the Q_OBJECT class defined
// in this .cpp file.
ARVEX_TEST_MAIN(TestEmulationBlocks)
#include "tst_EmulationBlocks.moc"
