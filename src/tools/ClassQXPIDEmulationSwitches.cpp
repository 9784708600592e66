// Thresholds, logic switches, internal links and the turret logic.
#include "ClassQXPIDEmulation.h"
#include "EmulationNumbers.h"
#include "BlockParameters.h"

namespace P = BlockParameters;
using namespace EmulationNumbers;

void ClassQXPIDEmulation::EmulateThreshold(int n)
{
    using namespace P::Threshold;
    Formed32 x = Value(Input(n));
    if (Value(AbsoluteValue(n)) != 0)
        x = Abs(*x);
    if (!x)
        return; // |most negative value| is no 32-bit value: the output keeps its value
    const qint32 on = Value(OnThreshold(n));
    const qint32 off = Value(OffThreshold(n));
    // Equal thresholds form no band: the output keeps its value.
    if (on > off) {
        if (*x >= on)
            Store(Output(n), Value(OnValue(n)));
        else if (*x <= off)
            Store(Output(n), Value(OffValue(n)));
    } else if (on < off) {
        if (*x >= off)
            Store(Output(n), Value(OffValue(n)));
        else if (*x <= on)
            Store(Output(n), Value(OnValue(n)));
    }
}

void ClassQXPIDEmulation::EmulateLogicSwitch(int n)
{
    using namespace P::LogicSwitch;
    // Coil holds a parameter number; a nonzero value there selects OnValue.
    Store(Output(n), Value(Value(Coil(n)) != 0 ? OnValue(n) : OffValue(n)));
}

void ClassQXPIDEmulation::EmulateInternalLink(int k)
{
    using namespace P::InternalLink;
    const qint32 v = Value(Value(Source(k)));
    const qint32 d = Value(Destination(k));
    if (!InSet(d))
        return; // a destination naming no parameter receives nothing
    const qint32 min = Min(d);
    const qint32 max = Max(d);
    // The source value is clamped to the destination's own limits before it is stored.
    GuardedStore(d, v < min ? min : v <= max ? v : max);
}

void ClassQXPIDEmulation::EmulateTurretLogic()
{
    using namespace P::TurretLogic;
    // Each roll watches its own TensionEnable; enabling one sets the other roll's HoldSpeed if
    // that roll's delayed enable is on.
    for (int r = 1; r <= 2; ++r) {
        const int other = 3 - r;
        qint16 &step = m_state.TurretStep[size_t(r - 1)];
        // Per roll, across passes: idle until tension is enabled, then PIDReset is pulsed for one
        // pass and DelayedTensionEnable is set. The block waits until TensionEnable drops and
        // clears it, then on the next pass clears this roll's HoldSpeed and returns to idle. Both
        // rolls share PIDReset.
        switch (step) {
        case 1:
            Store(PIDReset, 1);
            step = 2;
            break;
        case 2:
            Store(PIDReset, 0);
            Store(DelayedTensionEnable(r), 1);
            step = 3;
            break;
        case 3:
            if (Value(TensionEnable(r)) == 0) {
                Store(DelayedTensionEnable(r), 0);
                step = 4;
            }
            break;
        case 4:
            Store(HoldSpeed(r), 0);
            step = 0;
            break;
        default:
            if (Value(TensionEnable(r)) != 0) {
                if (Value(DelayedTensionEnable(other)) == 1)
                    Store(HoldSpeed(other), 1);
                step = 1;
            }
        }
    }
}
