// The input and output blocks of the emulation pass.
#include "ClassQXPID.h"
#include "ClassQXPIDEmulation.h"
#include "EmulationNumbers.h"
#include "ModifyValueRules.h"
#include "BlockParameters.h"

#include <cmath>

namespace P = BlockParameters;
using namespace EmulationNumbers;

void ClassQXPIDEmulation::EmulateAnalogInput(int n)
{
    // Any fault stores 0 at the destination; before the destination is known,
    // that is parameter 0, which keeps 0 anyway.
    const Formed16 d = Int16(Value(P::AnalogInput::Destination(n)));
    if (!d)
        return;
    if (!InSet(*d))
        return; // its limits cannot be read: the fault's store of 0 has nowhere to go
    const double s = Value(P::AnalogInput::Status(n));
    const double c0 = Value(P::AnalogInput::Calibration0(n));
    const double c100 = Value(P::AnalogInput::Calibration100(n));
    const double b = Value(P::AnalogInput::Bias(n));
    const double g = Value(P::AnalogInput::Gain(n));
    double x = 0;
    // Below calibration 0 the result is Bias, above calibration 100 it is Gain, and between them
    // it is interpolated: c0 1000, c100 5000, s 3000, bias 0 and gain 10000 give 5000.
    if (s < c0)
        x = b;
    else if (s <= c100)
        x = (s - c0) / (c100 - c0) * (g - b) + b;
    else
        x = g;
    // Equal calibration points with s on them give 0/0, a NaN, and the destination then gets 0.
    if (!std::isfinite(x)) {
        GuardedStore(*d, 0);
        return;
    }
    const qint32 max = Max(*d);
    const qint32 min = Min(*d);
    qint32 v = 0;
    // The value is clamped to the destination's limits and then truncated toward zero, not
    // rounded: 12.9 stores 12.
    if (x > max)
        v = max;
    else if (x < min)
        v = min;
    else
        v = qint32(std::trunc(x));
    GuardedStore(*d, v);
}

void ClassQXPIDEmulation::EmulateDigitalInput(int n)
{
    const bool closed = Value(P::DigitalInput::Status(n)) == 1;
    const qint32 v = Value(closed ? P::DigitalInput::ClosedValue(n) : P::DigitalInput::OpenValue(n));
    // The destination comes straight from the value with no 16-bit check; GuardedStore drops
    // numbers outside the set.
    GuardedStore(Value(P::DigitalInput::Destination(n)), v);
}

void ClassQXPIDEmulation::EmulateFrequencyInput(int m)
{
    const qint32 s = Value(P::FrequencyInput::Status(m));
    const qint32 c0 = Value(P::FrequencyInput::Calibration0(m));
    const qint32 c100 = Value(P::FrequencyInput::Calibration100(m));
    const Formed16 d = Int16(Value(P::FrequencyInput::Destination(m)));
    if (d && InSet(*d)) {
        const qint32 b = Value(P::FrequencyInput::Bias(m));
        const qint32 g = Value(P::FrequencyInput::Gain(m));
        std::optional<double> x;
        // When c0 ≥ c100 only the first two branches can be taken, so the result is bias or gain.
        if (s <= c0) {
            x = b;
        } else if (s >= c100) {
            x = g;
        } else {
            // c0 < s < c100: the divisor is never 0.
            const Formed32 ds = Long(qint64(s) - c0), dc = Long(qint64(c100) - c0), dv = Long(qint64(g) - b);
            if (ds && dc && dv)
                x = double(*ds) / double(*dc) * double(*dv) + b;
        }
        if (x) {
            const qint32 max = Max(*d);
            const qint32 min = Min(*d);
            if (*x > max)
                GuardedStore(*d, max);
            else if (*x < min)
                GuardedStore(*d, min);
            else if (const Formed32 v = RoundedLong(*x))
                GuardedStore(*d, *v);
        }
    }
    // Out-of-range is judged on the raw status whether or not a value was stored, and only when
    // Mode is nonzero.
    const bool outOfRange = Value(P::FrequencyInput::Mode(m)) != 0 && (s > c100 || s < c0);
    Store(P::FrequencyInput::OutOfRange(m), outOfRange ? 1 : 0);
}

void ClassQXPIDEmulation::EmulateAnalogOutput(int n)
{
    // The source holds a parameter number, read through it. The result is (gain·v/10^8 +
    // bias/10^4)·full scale, clamped to ±full scale: gain 10000, v 5000 and bias 0 give half of
    // full scale.
    const double v = Value(Value(P::AnalogOutput::Source(n)));
    const double gain = Value(P::AnalogOutput::Gain(n));
    const double bias = Value(P::AnalogOutput::Bias(n));
    const double full = ModifyValueRules::OutputFullScale;
    const double x = Vb::RoundHalfEven((gain / 10000 * v / 10000 + bias / 10000) * full);
    Store(P::AnalogOutput::Status(n), qint32(qBound(-full, x, full)));
}

bool ClassQXPIDEmulation::Comparator(int source, int absoluteValue, int onThreshold, int offThreshold,
                                     bool previous) const
{
    Formed32 a = Value(Value(source));
    if (Value(absoluteValue) == 1)
        a = Abs(*a);
    // An Abs of the most negative 32-bit value cannot be formed, so the state stays as it was.
    if (!a)
        return previous;
    const qint32 on = Value(onThreshold);
    const qint32 off = Value(offThreshold);
    // This is hysteresis: with on 100 and off 50 the output switches on at 100 or more, off at 50
    // or less, and holds in between.
    if (on > off) {
        if (*a >= on)
            return true;
        if (*a <= off)
            return false;
        return previous;
    }
    // The inverted band; with equal thresholds on below, off at or above.
    if (*a >= off)
        return false;
    if (*a <= on)
        return true;
    return previous;
}

void ClassQXPIDEmulation::EmulateRelayOutput(int n)
{
    using namespace P::RelayOutput;
    const bool previous = Value(Status(n)) != 0;
    const bool on = Comparator(Source(n), AbsoluteValue(n), OnThreshold(n), OffThreshold(n), previous);
    Store(Status(n), on ? 1 : 0);
}

void ClassQXPIDEmulation::EmulateFreqDigDigital(int n)
{
    using namespace P::FreqDigOutput;
    const bool invert = Value(Invert(n)) == 1;
    const qint32 status = Value(Status(n));
    // The comparator's own state, before inversion.
    const bool previous = invert ? status == 0 : status != 0;
    const bool on = Comparator(Source(n), AbsoluteValue(n), OnThreshold(n), OffThreshold(n), previous);
    Store(Status(n), on != invert ? -1 : 0);
}

void ClassQXPIDEmulation::EmulateFreqDigOutput1()
{
    using namespace P::FreqDigOutput;
    if (Value(Mode(1)) == DigitalMode) {
        EmulateFreqDigDigital(1);
        return;
    }
    // Frequency: the source's absolute value, whatever "Absolute Value" holds.
    const double a = std::fabs(double(Value(Value(Source(1)))));
    const qint32 max = Max(Status(1));
    // With gain 10000, a source of 5000, bias 0 and a status maximum of 1000, this gives
    // (5000)/10000·1000 = 500.
    const double x = (double(Value(Gain1)) / 10000 * a + Value(Bias1)) / 10000 * max;
    // Results above the maximum are capped before RoundedLong, so a large value stores max instead
    // of being dropped.
    if (std::isfinite(x) && Vb::RoundHalfEven(x) > max) {
        Store(Status(1), max);
        return;
    }
    if (const Formed32 c = RoundedLong(x))
        Store(Status(1), *c);
}

void ClassQXPIDEmulation::EmulateFreqDigOutput2()
{
    using namespace P::FreqDigOutput;
    if (Value(Mode(2)) == DigitalMode)
        EmulateFreqDigDigital(2);
    else
        Store(Status(2), Value(Status(1)));
}

void ClassQXPIDEmulation::EmulateLedOutput(int n)
{
    using namespace P::LedOutput;
    qint32 lit = 0;
    // Any positive source lights the LED, and the loop stops at the first one found.
    for (int k = 0; k < SourceCount; ++k) {
        if (Value(Value(Source(n, k))) > 0) {
            lit = 1;
            break;
        }
    }
    GuardedStore(Status(n), lit);
}
