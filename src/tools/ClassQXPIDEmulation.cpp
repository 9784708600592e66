/*
 * Attaches an emulation object to a parameter set as its Qt child and runs one offline pass over
 * the set's value array. Of finds the existing direct child or creates one, so every caller shares
 * one EmulationState per set. The accessors check parameter numbers against the value array and
 * read 0 for numbers outside it. Emulate calls the block routines in a fixed order: the
 * processing-order slots choose which computing blocks run between the inputs and the outputs. A
 * chart sample ends the pass.
 */
#include "ClassQXPIDEmulation.h"
#include "ClassQXPID.h"
#include "DataLogger.h"
#include "BlockParameters.h"
#include "Global.h"
#include "Log.h"

namespace P = BlockParameters;

ClassQXPIDEmulation::ClassQXPIDEmulation(ClassQXPID &set) : QObject(&set), m_set(set)
{
    setObjectName(QStringLiteral("Emulation"));
}

ClassQXPIDEmulation &ClassQXPIDEmulation::Of(ClassQXPID &set)
{
    // Only the direct child named by this lookup is reused, so repeated calls never create a
    // second emulation for the same set.
    if (auto *existing = set.findChild<ClassQXPIDEmulation *>(QString(), Qt::FindDirectChildrenOnly))
        return *existing;
    return *new ClassQXPIDEmulation(set);
}

// Taking qint64 lets a raw parameter value, such as a negative destination, be tested without
// narrowing it first.
bool ClassQXPIDEmulation::InSet(qint64 n) const { return n >= 0 && n < m_set.m_paramValue.size(); }

qint32 ClassQXPIDEmulation::Value(qint64 n) const { return InSet(n) ? m_set.m_paramValue[int(n)] : 0; }

qint32 ClassQXPIDEmulation::Min(qint64 n) const { return InSet(n) ? m_set.m_paramMin[int(n)] : 0; }

qint32 ClassQXPIDEmulation::Max(qint64 n) const { return InSet(n) ? m_set.m_paramMax[int(n)] : 0; }

void ClassQXPIDEmulation::Store(qint64 n, qint32 v)
{
    if (InSet(n))
        m_set.m_paramValue[int(n)] = v;
}

void ClassQXPIDEmulation::GuardedStore(qint64 n, qint32 v)
{
    if (InSet(n))
        m_set.m_paramValue[int(n)] = n == 0 ? 0 : v;
}

void ClassQXPIDEmulation::Emulate()
{
    for (int n = 1; n <= 4; ++n)
        EmulateAnalogInput(n);
    for (int n = 1; n <= 5; ++n)
        EmulateDigitalInput(n);
    // The ramps run at this fixed place, outside the processing order.
    EmulateRamp(1);
    EmulateRamp(2);
    EmulateFrequencyInput(1);
    EmulateFrequencyInput(2);
    // Runs after the inputs and ramps, so the blocks see this pass's inputs, and before the
    // outputs, so the outputs show this pass's results.
    EmulateProcessOrder();
    // Output 2 may copy output 1's status of this pass.
    EmulateFreqDigOutput1();
    EmulateFreqDigOutput2();
    EmulateAnalogOutput(1);
    EmulateAnalogOutput(2);
    EmulateRelayOutput(1);
    EmulateRelayOutput(2);
    EmulateLedOutput(1);
    EmulateLedOutput(2);
    try {
        DataLogger::LogSample();
    } catch (...) {
        // No current device to sample: the pass itself is done.
    }
}

void ClassQXPIDEmulation::EmulateProcessOrder()
{
    for (int slot = P::ProcessOrder::FirstSlot; slot <= P::ProcessOrder::LastSlot; ++slot) {
        // Each slot holds a block code, and the same code may sit in several slots. For example,
        // code 9 in two slots runs threshold 2 twice in one pass.
        const qint32 code = Value(slot);
        if (code == 1)
            EmulateAppCalculators();
        else if (code == 2)
            EmulatePID(1);
        else if (code == 3)
            EmulateLengthCalculator();
        else if (code == 4 || code == 5)
            EmulateReferenceSelect(code - 3);
        else if (code == 6 || code == 7)
            EmulateSumming(code - 5);
        else if (code >= 8 && code <= 11)
            EmulateThreshold(code - 7);
        else if (code >= 12 && code <= 15)
            EmulateLogicSwitch(code - 11);
        else if (code >= 16 && code <= 19)
            EmulateTimerBlock(code - 15);
        else if (code >= 20 && code <= 39)
            EmulateInternalLink(code - 19);
        else if (code == 40)
            EmulateTurretLogic();
        else if (code >= 41 && code <= 44)
            EmulateLogicGate(code - 40);
        else if (code == 45)
            EmulatePID(2);
        // 0 "Zero", 46 the brake letoff (not emulated) and any other value run nothing.
    }
}
