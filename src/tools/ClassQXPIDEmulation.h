#pragma once
// The offline emulation of one parameter set: one pass computes the
// controller's function blocks from the values the set holds, in the fixed
// order of inputs, ramps, processing order, outputs and LEDs. It writes only
// the value array: no limit check, write flag, modified flag or rule. A value
// that cannot be formed in its width is not stored and the pass goes on.
//
// Lives as a child of its set, created on its first channel tick (or pass),
// so the state is the zeroed one of the set's creation.

#include "EmulationState.h"

#include <QObject>
#include <QtGlobal>

class ClassQXPID;

class ClassQXPIDEmulation : public QObject
{
    Q_OBJECT
public:
    // The set's emulation, created zeroed on first use.
    static ClassQXPIDEmulation &Of(ClassQXPID &set);

    EmulationState &State() { return m_state; }
    const EmulationState &State() const { return m_state; }

    // One pass, ending with a chart sample. Reports nothing.
    void Emulate();
    // One tick of the set's channel timer, `interval` ms long: the eight
    // delay channels advance. Errors end the tick with a log line.
    void m_EmulateQXTimer_Timer(int interval);

    // The block routines, by instance number.
    void EmulateProcessOrder();
    void EmulateAnalogInput(int n);
    void EmulateDigitalInput(int n);
    void EmulateFrequencyInput(int m);
    void EmulateFreqDigOutput1();
    void EmulateFreqDigOutput2();
    void EmulateAnalogOutput(int n);
    void EmulateRelayOutput(int n);
    void EmulateLedOutput(int n);
    void EmulateAppCalculators();
    void EmulatePID(int n);
    void EmulateLengthCalculator();
    void EmulateReferenceSelect(int n);
    void EmulateSumming(int n);
    void EmulateRamp(int n);
    void EmulateThreshold(int n);
    void EmulateLogicSwitch(int n);
    void EmulateInternalLink(int k);
    void EmulateTurretLogic();
    void EmulateTimerBlock(int n);
    void EmulateLogicGate(int n);

    // The value of parameter n; 0 for a number that names no parameter.
    qint32 Value(qint64 n) const;
    bool InSet(qint64 n) const;
    // Limits of parameter n; 0 for a number that names no parameter.
    qint32 Min(qint64 n) const;
    qint32 Max(qint64 n) const;
    // Direct store into the array (nothing outside it).
    void Store(qint64 n, qint32 v);
    // Guarded store: parameter 0 keeps 0, nothing outside the set.
    void GuardedStore(qint64 n, qint32 v);

private:
    explicit ClassQXPIDEmulation(ClassQXPID &set);

    // The on/off comparator of the relays and the digital F/D outputs; the
    // previous state when the input cannot be formed.
    bool Comparator(int source, int absoluteValue, int onThreshold, int offThreshold, bool previous) const;
    void EmulateFreqDigDigital(int n);
    // Timer block helpers.
    void SetChannel(int t, int c, bool enabled) { m_state.Channel(t, c).Enabled = enabled; }
    void ResetTimerChannels(int n);
    void LeaveUnknownTimerStep(int n, bool bothChannels);

    ClassQXPID &m_set;
    EmulationState m_state;
};
