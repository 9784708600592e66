// The timer blocks with their delay channels, and the logic gates.
#include "ClassQXPID.h"
#include "ClassQXPIDEmulation.h"
#include "EmulationNumbers.h"
#include "BlockParameters.h"
#include "Global.h"
#include "Log.h"

namespace P = BlockParameters;
using namespace EmulationNumbers;

void ClassQXPIDEmulation::m_EmulateQXTimer_Timer(int interval)
{
    // Every channel of every timer is visited in order. A disabled channel is reset and armed with
    // StartRequest, so the first tick after it is enabled loads its preset.
    for (int t = 1; t <= EmulationState::Timers; ++t) {
        for (int c = 1; c <= EmulationState::ChannelsPerTimer; ++c) {
            EmulatedTimerChannel &ch = m_state.Channel(t, c);
            if (!ch.Enabled) {
                ch.Done = false;
                ch.StartRequest = true;
                ch.Elapsed = 0;
            } else if (ch.StartRequest) {
                ch.StartRequest = false;
                // The preset is read only at a start, so a changed delay parameter takes effect at
                // the channel's next start.
                const int delay = c == 1 ? P::TimerBlock::DelayTime1(t) : P::TimerBlock::DelayTime2(t);
                const Formed16 preset = Int16(Value(delay));
                if (!preset) {
                    // The rest of the channels wait for the next tick; this one
                    // counts against the preset it held.
                    Global::AppLog().Output(QStringLiteral("error in m_EmulateQXTimer"), Log::Diagnostic);
                    return;
                }
                ch.Preset = *preset;
                ch.Done = false;
                ch.Elapsed = 0;
            } else if (ch.Elapsed >= ch.Preset) {
                ch.Done = true;
            } else {
                // Below the preset, so one more tenth always fits.
                ch.Elapsed = qint16(Vb::RoundHalfEven(double(interval) / 100 + ch.Elapsed));
            }
        }
    }
}

void ClassQXPIDEmulation::ResetTimerChannels(int n)
{
    // The disabled channels are cleared on the next tick, so they start fresh when enabled again.
    SetChannel(n, 1, false);
    SetChannel(n, 2, false);
    Store(P::TimerBlock::TimerStatus(n), 0);
    Store(P::TimerBlock::ElapsedTime(n), 0);
}

void ClassQXPIDEmulation::LeaveUnknownTimerStep(int n, bool bothChannels)
{
    // Any step outside the mode's range returns the block to step 0 with Value B on the output;
    // channel 2 is disabled as well only when asked.
    m_state.TimerStep[size_t(n - 1)] = 0;
    Store(P::TimerBlock::Output(n), Value(P::TimerBlock::ValueB(n)));
    SetChannel(n, 1, false);
    if (bothChannels)
        SetChannel(n, 2, false);
    Store(P::TimerBlock::TimerStatus(n), 0);
    m_state.Channel(n, 1).Elapsed = 0;
}

void ClassQXPIDEmulation::EmulateTimerBlock(int n)
{
    using namespace P::TimerBlock;
    const qint32 mode = Value(Mode(n));
    // Modes outside 0..6 leave the block and its step untouched.
    if (mode < 0 || mode > 6)
        return;
    qint16 &step = m_state.TimerStep[size_t(n - 1)];
    const qint32 input = Value(Input(n));
    // Several steps test for input exactly 1 and others for input ≠ 0, so input 2 can start an On
    // Delay but falls back to step 0 on the next pass.
    const bool one = input == 1;
    EmulatedTimerChannel &ch1 = m_state.Channel(n, 1);
    EmulatedTimerChannel &ch2 = m_state.Channel(n, 2);
    const auto valueA = [&] { Store(Output(n), Value(ValueA(n))); };
    const auto valueB = [&] { Store(Output(n), Value(ValueB(n))); };
    const auto status = [&](qint32 v) { Store(TimerStatus(n), v); };
    const auto shown = [&](const EmulatedTimerChannel &ch) { Store(ElapsedTime(n), ch.Elapsed); };

    switch (mode) {
    case 0: // On Delay
        // Any input switches channel 1 on; once it is Done the output takes Value A. Input other
        // than 1 returns to step 0, which restores Value B and resets the channels on the next
        // pass.
        if (step == 0) {
            if (input != 0) {
                SetChannel(n, 1, true);
                status(1);
                step = 1;
            } else {
                valueB();
                ResetTimerChannels(n);
            }
        } else if (step == 1) {
            if (one) {
                shown(ch1);
                step = ch1.Done ? 2 : 1;
            } else {
                step = 0;
            }
        } else if (step == 2) {
            if (one) {
                valueA();
                SetChannel(n, 1, false);
                status(0);
            } else {
                step = 0;
            }
        } else {
            LeaveUnknownTimerStep(n, false);
        }
        break;
    case 1: // Off Delay
        // Input gives Value A at once. When the input drops, channel 1 runs, and at Done the block
        // returns to step 0, which stores Value B on the following pass. Input returning during
        // the delay goes back to step 1, which stops the channel.
        if (step == 0) {
            if (input != 0) {
                valueA();
                step = 1;
            } else {
                valueB();
                ResetTimerChannels(n);
            }
        } else if (step == 1) {
            if (one) {
                status(0);
                SetChannel(n, 1, false);
                Store(ElapsedTime(n), 0);
            } else {
                step = 2;
            }
        } else if (step == 2) {
            if (input != 0) {
                step = 1;
            } else {
                SetChannel(n, 1, true);
                shown(ch1);
                status(1);
                step = ch1.Done ? 0 : 2;
            }
        } else {
            LeaveUnknownTimerStep(n, false);
        }
        break;
    case 2:   // One Shot
    case 3: { // Retriggerable One Shot
        if (step < 0 || step > (mode == 2 ? 2 : 4)) {
            LeaveUnknownTimerStep(n, false);
            break;
        }
        // Elapsed time is shown before the step test for every valid step; step 0's start then
        // overwrites it with 0.
        shown(ch1);
        if (step == 0) {
            if (one) {
                valueA();
                SetChannel(n, 1, true);
                status(1);
                Store(ElapsedTime(n), 0);
                step = 1;
            }
        } else if (mode == 2 && step == 1) {
            if (ch1.Done) {
                status(0);
                step = 2;
            }
        } else if (mode == 2 && step == 2) {
            SetChannel(n, 1, false);
            ch1.Elapsed = 0;
            valueB();
            step = input == 0 ? 0 : 2;
        } else if (step == 1 || step == 2) {
            if (step == 1 && input == 0)
                step = 2;
            else if (step == 2 && one)
                step = 3;
            if (ch1.Done) {
                status(0);
                step = 4;
            }
        } else if (step == 3) {
            if (one) {
                SetChannel(n, 1, false);
                step = 0;
            }
        } else { // 4
            SetChannel(n, 1, false);
            ch1.Elapsed = 0;
            valueB();
            step = input == 0 ? 0 : 4;
        }
        break;
    }
    default: { // 4 Single Cycle, 5 Repeat Cycle, 6 Delayed Start Repeat Cycle
        // Single Cycle uses steps 0..3; the two repeat modes use 0..2.
        const int last = mode == 4 ? 3 : 2;
        if (step < 0 || step > last) {
            LeaveUnknownTimerStep(n, mode != 4);
            break;
        }
        // Step 0 holds Value B with both channels reset until the input is exactly 1.
        if (step == 0) {
            valueB();
            ResetTimerChannels(n);
            step = one ? 1 : 0;
            break;
        }
        // After its second delay, Single Cycle holds Value B until the input drops to 0.
        if (mode == 4 && step == 3) {
            valueB();
            ResetTimerChannels(n);
            step = input == 0 ? 0 : 3;
            break;
        }
        // Any input other than 1 in a running step restarts from step 0.
        if (!one) {
            step = 0;
            break;
        }
        // The first delay of the cycle runs in step 1, the second in step 2.
        const int firstChannel = mode == 6 ? 2 : 1;
        // Mode 6 runs channel 2 in step 1 and channel 1 in step 2; modes 4 and 5 do the reverse.
        const int first = step == 1 ? firstChannel : 3 - firstChannel;
        EmulatedTimerChannel &running = first == 1 ? ch1 : ch2;
        // Single Cycle's first delay leaves channel 2 as it is.
        if (mode != 4 || step != 1)
            SetChannel(n, 3 - first, false);
        SetChannel(n, first, true);
        status(1);
        // Single Cycle keeps Value B from step 0 through the first delay, shows Value A during the
        // second, and goes to step 3 when the second is Done.
        if (mode == 4) {
            if (step == 2)
                valueA();
            shown(running);
            step = running.Done ? (step == 1 ? 2 : 3) : step;
        } else {
            // Repeat: the step's own value, then the delay; mode 6 starts with "Value B".
            const bool showsA = (step == 1) == (mode == 5);
            showsA ? valueA() : valueB();
            shown(running);
            // Each finished delay swaps the steps; the other channel was disabled this pass, so it
            // restarts from zero when it becomes the running one.
            if (running.Done)
                step = step == 1 ? 2 : 1;
        }
        break;
    }
    }
}

void ClassQXPIDEmulation::EmulateLogicGate(int n)
{
    using namespace P::LogicGate;
    const qint32 mode = Value(Mode(n));
    const qint32 a = Value(InputA(n));
    const qint32 b = Value(InputB(n));
    const qint64 a64 = a, b64 = b;
    Formed32 out;
    switch (mode) {
    case 0:
        // Modes 0 and 2 work bitwise on the whole values; mode 1 tests the bitwise AND for zero.
        out = a & b;
        break;
    case 1:
        out = (a & b) == 0 ? 1 : 0;
        break;
    case 2:
        out = a | b;
        break;
    case 3:
        out = a == 0 && b == 0 ? 1 : 0;
        break;
    case 4:
        out = a != b ? 1 : 0;
        break;
    case 5:
        out = a == b ? 1 : 0;
        break;
    case 6:
        out = a == 0 ? 1 : 0;
        break;
    case 7:
        out = a > b ? 1 : 0;
        break;
    case 8:
        out = a >= b ? 1 : 0;
        break;
    case 9:
        out = a < b ? 1 : 0;
        break;
    case 10:
        out = a <= b ? 1 : 0;
        break;
    case 11:
        out = a == b ? 1 : 0;
        break;
    case 12:
        out = a != b ? 1 : 0;
        break;
    case 13:
        // Negating the most negative 32-bit value cannot be formed, so modes 13 and 15 then store
        // nothing.
        out = Long(qAbs(a64));
        break;
    case 14:
        out = Long(-qAbs(a64));
        break;
    case 15:
        out = Long(-a64);
        break;
    case 16:
        // Sum and difference are clamped to ±20000 instead of dropped: 15000 + 10000 gives 20000.
        out = qint32(qBound(qint64(-20000), a64 + b64, qint64(20000)));
        break;
    case 17:
        out = qint32(qBound(qint64(-20000), a64 - b64, qint64(20000)));
        break;
    case 18:
        // b is a ratio in ten-thousandths: a 3000 and b 5000 give 1500.
        out = RoundedLong(double(b) / 10000 * a);
        break;
    case 19:
        out = a;
        break;
    case 20:
        // B nonzero forces 0, otherwise A nonzero gives 1; with both at zero, out stays empty and
        // the output holds.
        if (b != 0)
            out = 0;
        else if (a != 0)
            out = 1;
        break;
    case 21:
    case 22: {
        bool &previous = m_state.GatePreviousB[size_t(n - 1)];
        // Mode 21 passes A when B goes from zero to nonzero, and mode 22 when it goes from nonzero
        // to zero; the remembered B is kept per gate and updated only in these modes.
        if (mode == 21 ? (b != 0 && !previous) : (b == 0 && previous))
            out = a;
        previous = b != 0;
        break;
    }
    default:
        return; // no such mode: nothing changes
    }
    // An empty out, either unformable or an edge or hold mode without a trigger, leaves the output
    // as it was.
    if (out)
        Store(Output(n), *out);
}
