#pragma once
// A parameter set made from the factory database the build made, with its
// emulation at hand: values are set and read straight in the value array,
// as the emulation itself does.

#include "../model/ModelFixture.h"
#include "ClassQXPID.h"
#include "ClassQXPIDEmulation.h"
#include "BlockParameters.h"

#include <QList>
#include <QPair>
#include <QTest>
#include <functional>
#include <initializer_list>
#include <memory>

// Parameter number and value pairs of a table row.
using Values = QList<QPair<int, qint32>>;

struct EmulatedSet
{
    std::unique_ptr<ClassQXPID> set = std::make_unique<ClassQXPID>();
    ClassQXPIDEmulation &emu = ClassQXPIDEmulation::Of(*set);

    qint32 V(int n) const { return set->ParamValue(n); }
    void Set(int n, qint32 v) { emu.Store(n, v); }
    void Set(const Values &values)
    {
        for (const auto &p : values)
            emu.Store(p.first, p.second);
    }
    // Every slot of the processing order empty, then `codes` from slot 1 on.
    void Order(std::initializer_list<int> codes)
    {
        namespace P = BlockParameters;
        for (int s = P::ProcessOrder::FirstSlot; s <= P::ProcessOrder::LastSlot; ++s)
            Set(s, 0);
        int s = P::ProcessOrder::FirstSlot;
        for (int c : codes)
            Set(s++, c);
    }
    // Fails the test at the first parameter that does not hold its value.
    void Expect(const Values &values) const
    {
        for (const auto &p : values) {
            if (V(p.first) != p.second)
                QFAIL(qPrintable(
                    QStringLiteral("parameter %1 holds %2, expected %3").arg(p.first).arg(V(p.first)).arg(p.second)));
        }
    }
};

// The block routines by a short name: "AI1", "PID2", "Link20", "FD1", "Turret" ...
inline void RunBlock(ClassQXPIDEmulation &e, const QString &block)
{
    static const QList<QPair<QString, std::function<void(ClassQXPIDEmulation &, int)>>> routines = {
        {QStringLiteral("AI"), [](ClassQXPIDEmulation &x, int n) { x.EmulateAnalogInput(n); }},
        {QStringLiteral("DI"), [](ClassQXPIDEmulation &x, int n) { x.EmulateDigitalInput(n); }},
        {QStringLiteral("FI"), [](ClassQXPIDEmulation &x, int n) { x.EmulateFrequencyInput(n); }},
        {QStringLiteral("FD"),
         [](ClassQXPIDEmulation &x, int n) { n == 1 ? x.EmulateFreqDigOutput1() : x.EmulateFreqDigOutput2(); }},
        {QStringLiteral("AO"), [](ClassQXPIDEmulation &x, int n) { x.EmulateAnalogOutput(n); }},
        {QStringLiteral("Relay"), [](ClassQXPIDEmulation &x, int n) { x.EmulateRelayOutput(n); }},
        {QStringLiteral("LED"), [](ClassQXPIDEmulation &x, int n) { x.EmulateLedOutput(n); }},
        {QStringLiteral("Calc"), [](ClassQXPIDEmulation &x, int) { x.EmulateAppCalculators(); }},
        {QStringLiteral("PID"), [](ClassQXPIDEmulation &x, int n) { x.EmulatePID(n); }},
        {QStringLiteral("Length"), [](ClassQXPIDEmulation &x, int) { x.EmulateLengthCalculator(); }},
        {QStringLiteral("RefSel"), [](ClassQXPIDEmulation &x, int n) { x.EmulateReferenceSelect(n); }},
        {QStringLiteral("Sum"), [](ClassQXPIDEmulation &x, int n) { x.EmulateSumming(n); }},
        {QStringLiteral("Ramp"), [](ClassQXPIDEmulation &x, int n) { x.EmulateRamp(n); }},
        {QStringLiteral("Threshold"), [](ClassQXPIDEmulation &x, int n) { x.EmulateThreshold(n); }},
        {QStringLiteral("Switch"), [](ClassQXPIDEmulation &x, int n) { x.EmulateLogicSwitch(n); }},
        {QStringLiteral("Link"), [](ClassQXPIDEmulation &x, int n) { x.EmulateInternalLink(n); }},
        {QStringLiteral("Turret"), [](ClassQXPIDEmulation &x, int) { x.EmulateTurretLogic(); }},
        {QStringLiteral("Timer"), [](ClassQXPIDEmulation &x, int n) { x.EmulateTimerBlock(n); }},
        {QStringLiteral("Gate"), [](ClassQXPIDEmulation &x, int n) { x.EmulateLogicGate(n); }},
    };
    for (const auto &r : routines) {
        if (block.startsWith(r.first)) {
            const QString rest = block.mid(r.first.size());
            r.second(e, rest.isEmpty() ? 1 : rest.toInt());
            return;
        }
    }
    QFAIL(qPrintable(QStringLiteral("no block %1").arg(block)));
}
