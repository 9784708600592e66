// The computing blocks: calculators, PID, length, reference select, summing, ramps.
#include "ClassQXPIDEmulation.h"
#include "EmulationNumbers.h"
#include "BlockParameters.h"
#include "Emulation.h"

#include <cmath>

namespace P = BlockParameters;
using namespace EmulationNumbers;

void ClassQXPIDEmulation::EmulateAppCalculators()
{
    using namespace P::AppCalculators;
    // Each step reads what the array holds; a step whose value cannot be
    // formed stores nothing and the next step goes on from the values held.
    const qint32 core = Value(CoreDiameter);
    const qint32 maxDia = Value(MaxDiameter);

    // b stays empty when the chosen formula cannot be formed, and the stored diameter then keeps
    // its value.
    Formed32 b;
    switch (Value(DiameterSelect)) {
    // Interpolates between core and max by the external ratio in ten-thousandths: core 100, max
    // 1100 and ratio 5000 give 0.5·1000+100 = 600.
    case 1:
        if (const Formed32 span = Long(qint64(maxDia) - core))
            b = RoundedLong(double(Value(ExternalDiaRatio)) / 10000 * *span + core);
        break;
    case 2:
        if (const Formed32 twice = Product(Value(Revolutions), 2))
            if (const Formed32 built = Product(*twice, Value(MaterialThickness)))
                b = Long(qint64(*built) + core);
        break;
    case 3: {
        const double factor =
            4 / 3.141592654 / 10 * Value(Revolutions) * Value(LengthPerRev) * Value(MaterialThickness);
        b = RoundedLong(std::sqrt(double(core) * core + factor) + 0.5);
        break;
    }
    default:
        b = maxDia;
    }
    // The result is clamped into core..max; a value at or below core stores core.
    if (b)
        Store(Diameter, *b <= core ? core : *b >= maxDia ? maxDia : *b);

    // Read back from the array, so the later steps use the clamped diameter, or the previous one
    // when nothing was stored.
    const qint32 diameter = Value(Diameter);
    if (const Formed32 ratio = RoundedLong(double(core) / diameter * 10000))
        Store(CoreDiaRatio, *ratio);

    // The product is formed in 32 bits first, so a diameter above 214748 leaves DiameterMaxRatio
    // unchanged.
    if (const Formed32 product = Product(diameter, 10000))
        if (const Formed32 ratio = RoundedLong(double(*product) / maxDia))
            Store(DiameterMaxRatio, *ratio);

    if (const Formed32 sum = Long(qint64(Value(LineSpeedSum)) + Value(LineSpeed) + Value(RollSpeedSum)))
        if (const Formed32 speed = RoundedLong(double(Value(CoreDiaRatio)) / 10000 * *sum))
            Store(RollSpeed, *speed);

    const qint32 taperDia = Value(TaperDiameter);
    const qint32 taper = Value(TaperPercentage);
    const qint32 setpoint = Value(TensionSetpoint);
    if (diameter <= taperDia || taper == 0) {
        Store(TensionDemand, setpoint);
    } else {
        const Formed32 over = Long(qint64(taperDia) - diameter), span = Long(qint64(maxDia) - taperDia);
        if (over && span)
            if (const Formed32 demand = RoundedLong((double(*over) / *span * taper / 10000 + 1) * setpoint))
                Store(TensionDemand, *demand);
    }
}

void ClassQXPIDEmulation::EmulatePID(int n)
{
    using namespace P::PID;
    // Any value that cannot be formed sets the output to 0 and ends the loop;
    // what was stored before stays.
    const auto fault = [&] { Store(Output(n), 0); };

    const Formed32 error = Long(qint64(Value(Setpoint(n))) - Value(Feedback(n)));
    if (!error)
        return fault();
    // The error is stored, and a reset zeroes the output, before the enable check, so a disabled
    // loop still shows its error.
    Store(Error(n), *error);
    if (Value(Reset(n)) != 0)
        Store(Output(n), 0);
    if (Value(Enable(n)) == 0)
        return;

    // The gain is scaled by 64/100 and the product is divided by 64 again, so p is error·gain/100
    // with rounding at each step: error 1000 and gain 150 give kp 96, product 96000 and p 1500.
    const Formed32 kp = RoundedLong(double(Value(PropGain(n))) * 64 / 100);
    if (!kp)
        return fault();
    const Formed32 product = Product(*error, *kp);
    if (!product)
        return fault();
    const Formed32 p = RoundedLong(double(*product) / 64);
    if (!p)
        return fault();
    Store(ProportionalStatus(n), qBound(-10000, *p, 10000));

    // The integral and derivative statuses are only read here; this routine computes neither of
    // them.
    const Formed16 sum =
        Int16(qint64(Value(IntegralStatus(n))) + Value(ProportionalStatus(n)) + Value(DerivativeStatus(n)));
    if (!sum)
        return fault();
    const qint32 s = qBound<qint32>(-10000, *sum, 10000);
    // The clamped sum becomes a share of the trim and is then scaled into the span above MinScale:
    // s 5000 and trim 10000 give r 5000; MinScale 2000 and Scale 10000 give z 8000 and an output
    // of 5000/10000·10000 = 5000.
    const Formed16 r = RoundedInt16(double(s) / 10000 * Value(Trim(n)));
    if (!r)
        return fault();
    const double minScale = Value(MinScale(n));
    const Formed16 z = RoundedInt16((10000 - minScale) / 10000 * std::fabs(double(Value(Scale(n)))));
    if (!z)
        return fault();
    const Formed32 out = RoundedLong(double(*r) / 10000 * (minScale + *z));
    if (!out)
        return fault();
    Store(Output(n), *out);
}

void ClassQXPIDEmulation::EmulateLengthCalculator()
{
    using namespace P::LengthCalculator;
    const Formed32 length = Product(Value(LengthPerRev), Value(Revolutions));
    if (!length)
        return;                         // nothing of the block can be formed
    const qint32 msw = *length / 65536; // truncated toward zero
    Store(LengthMsw, msw);
    // The low word keeps the sign of the length: −70000 gives MSW −1 and LSW −4464.
    Store(LengthLsw, *length - msw * 65536);
    const double maxLength = double(Value(MaxLengthMsw)) * 65536 + Value(MaxLengthLsw);
    // A zero maximum gives ratio 0 instead of a division; above the maximum the ratio caps at
    // 10000.
    if (maxLength == 0)
        Store(LengthRatio, 0);
    else if (*length > maxLength)
        Store(LengthRatio, 10000);
    else if (const Formed32 ratio = RoundedLong(*length / maxLength * 10000))
        Store(LengthRatio, *ratio);
}

void ClassQXPIDEmulation::EmulateReferenceSelect(int n)
{
    using namespace P::ReferenceSelect;
    // The selector is 2·MSB + LSB, so MSB 1 and LSB 1 read Reference(n, 0) + 3.
    const Formed16 sel = Int16(2 * qint64(Value(Msb(n))) + Value(Lsb(n)));
    if (!sel)
        return;
    // A selector beyond the references reads whatever lies there; outside the set, 0.
    Store(Output(n), Value(qint64(Reference(n, 0)) + *sel));
}

void ClassQXPIDEmulation::EmulateSumming(int n)
{
    using namespace P::Summing;
    qint64 sum = 0;
    for (int t = 0; t < TermCount; ++t) {
        // Each term is input·ratio/10000, rounded into 16 bits: input 8000 and ratio 5000 give
        // 4000, which Invert then negates.
        const Formed16 term = RoundedInt16(double(Value(Input(n, t))) / 10000 * Value(Ratio(n, t)));
        if (!term)
            return; // a term beyond 16 bits: the output keeps its value
        sum += Value(Invert(n, t)) != 0 ? -qint64(*term) : qint64(*term);
    }
    // The sum is kept in 64 bits and clamped to the output's own limits, so it cannot wrap.
    const qint32 min = Min(Output(n));
    const qint32 max = Max(Output(n));
    Store(Output(n), qint32(sum < min ? min : sum > max ? max : sum));
}

void ClassQXPIDEmulation::EmulateRamp(int n)
{
    using namespace P::Ramp;
    bool ramping = false;
    // Reset takes precedence over hold, and hold over bypass.
    if (Value(Reset(n)) == 1) {
        Store(Output(n), 0);
    } else if (Value(Hold(n)) == 1) {
        // held
    } else if (Value(Bypass(n)) == 1) {
        Store(Output(n), Value(Input(n)));
    } else {
        ramping = true;
        const qint32 in = Value(Input(n));
        const qint32 out = Value(Output(n));
        // The main timer's interval, read at every use.
        const double step = double(Emulation::MainInterval()) / 100 * 10000;
        if (in > out) {
            // A time of 0 gives no finite step: the output stays.
            if (const Formed32 next = RoundedLong(step / Value(AccelTime(n)) + out))
                Store(Output(n), *next > in ? in : *next);
        } else if (in < out) {
            if (const Formed32 next = RoundedLong(out - step / Value(DecelTime(n))))
                Store(Output(n), *next < in ? in : *next);
        }
    }
    // The status is 1 only while ramping and still more than Threshold away; reset, hold and
    // bypass always show 0.
    const qint64 gap = qAbs(qint64(Value(Input(n))) - Value(Output(n)));
    Store(RampingStatus(n), ramping && gap > Value(Threshold(n)) ? 1 : 0);
}
