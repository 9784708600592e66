// The dependency and link rules: what a pointer, a selector, a gate function,
// a frequency-input mode and the addressing mode do to other parameters.

#include "ClassQXPID.h"
#include "BlockParameters.h"
#include "ClassQXPIDConflicts.h"
#include "Global.h"
#include "MessageHost.h"

// Limits and attribute word a rule gives a dependent parameter.
struct ParamShape
{
    bool factory; // limits and attribute word back to the factory's
    qint32 min, max;
    qint32 attributes;
    bool clamp; // the value is pulled into the new limits
};

namespace P = BlockParameters;

namespace {

// A parameter that takes another's attribute word loses the bits that only
// make sense on the original: read-only, stop-only and destination pointer.
constexpr qint32 DerivedAttributeMask = ~(AttrReadOnly | AttrStopOnly | AttrDestinationPointer);

constexpr ParamShape Factory{true, 0, 0, 0, false};
constexpr ParamShape FactoryClamped{true, 0, 0, 0, true};
constexpr ParamShape BooleanOperand{false, 0, 1, 64, true};
constexpr ParamShape BooleanOutput{false, 0, 1, 72, false};
constexpr ParamShape FilterCount{false, 0, 15, 160, true};
// 6.00 to 360.00 inches, unsigned; the status is read-only.
constexpr ParamShape InchesCalibration{false, 600, 36000, 2402, true};
constexpr ParamShape InchesStatus{false, 600, 36000, 2410, false};

enum class RuleKind { None, AddressTest, Copy, Bookkeeping, Selector, GateFunction, FrequencyMode };

// The rule of a parameter and the parameters it works on. Copy: the two
// dependents. Selector: the selector, its absolute-value flag, the on and off
// thresholds. GateFunction: the gate. FrequencyMode: the two calibration
// points and the status.
struct Rule
{
    RuleKind kind = RuleKind::None;
    int a = 0, b = 0, c = 0, d = 0;
};

Rule RuleOf(int n)
{
    if (n == ADDR_MODE_PARAM)
        return {RuleKind::AddressTest};
    // Destination pointers whose scaling follows the parameter they name.
    for (int k = 1; k <= P::DigitalInput::Count; ++k)
        if (n == P::DigitalInput::Destination(k))
            return {RuleKind::Copy, P::DigitalInput::OpenValue(k), P::DigitalInput::ClosedValue(k)};
    for (int k = 1; k <= P::AnalogInput::Count; ++k)
        if (n == P::AnalogInput::Destination(k))
            return {RuleKind::Copy, P::AnalogInput::Bias(k), P::AnalogInput::Gain(k)};
    for (int k = 1; k <= P::FrequencyInput::Count; ++k) {
        if (n == P::FrequencyInput::Destination(k))
            return {RuleKind::Copy, P::FrequencyInput::Bias(k), P::FrequencyInput::Gain(k)};
        if (n == P::FrequencyInput::Mode(k))
            return {RuleKind::FrequencyMode, P::FrequencyInput::Calibration0(k), P::FrequencyInput::Calibration100(k),
                    P::FrequencyInput::Status(k)};
    }
    // Destination pointers that only keep the link book.
    if (n == P::FrequencyInput::RevDestination || P::InternalLink::IsDestination(n))
        return {RuleKind::Bookkeeping};
    // Output selectors and their absolute-value flags.
    for (int k = 1; k <= P::RelayOutput::Count; ++k) {
        namespace R = P::RelayOutput;
        if (n == R::Source(k) || n == R::AbsoluteValue(k))
            return {RuleKind::Selector, R::Source(k), R::AbsoluteValue(k), R::OnThreshold(k), R::OffThreshold(k)};
    }
    for (int k = 1; k <= P::FreqDigOutput::Count; ++k) {
        namespace F = P::FreqDigOutput;
        if (n == F::Source(k) || n == F::AbsoluteValue(k))
            return {RuleKind::Selector, F::Source(k), F::AbsoluteValue(k), F::OnThreshold(k), F::OffThreshold(k)};
    }
    for (int k = 1; k <= P::LogicGate::Count; ++k)
        if (n == P::LogicGate::Mode(k))
            return {RuleKind::GateFunction, k};
    return {};
}

struct GateShapes
{
    ParamShape a, b, output;
};

GateShapes GateShapesOf(qint32 function)
{
    if (function >= 7 && function <= 12) // comparisons
        return {FactoryClamped, FactoryClamped, BooleanOutput};
    if (function >= 13 && function <= 18) // arithmetic
        return {FactoryClamped, FactoryClamped, Factory};
    if (function == 19) // filter: B is the filter count
        return {FactoryClamped, FilterCount, Factory};
    if (function == 21 || function == 22) // edge latches: B is the clock
        return {FactoryClamped, BooleanOperand, Factory};
    // Logic functions, Set/Reset and anything unknown.
    return {BooleanOperand, BooleanOperand, BooleanOutput};
}

} // namespace

void ClassQXPID::ClampParamValue(int n)
{
    if (m_paramValue[n] < m_paramMin[n])
        StoreParamValue(n, m_paramMin[n]);
    else if (m_paramValue[n] > m_paramMax[n])
        StoreParamValue(n, m_paramMax[n]);
}

// Runs the rule of parameter n after its value changed from `previous` (0 when
// the whole set is being rebuilt). Every value change of the user, of the
// controller, of the set's initialisation and of a file load comes through here.
void ClassQXPID::ApplyParamDependencies(int n, qint32 previous)
{
    const Rule rule = RuleOf(n);
    switch (rule.kind) {
    case RuleKind::None:
        break;
    case RuleKind::AddressTest:
        m_testAddressMode = true;
        break;
    case RuleKind::Copy:
        ApplyCopyRule(n, previous, rule.a, rule.b);
        break;
    case RuleKind::Bookkeeping:
        ApplyPointerBookkeeping(n, previous);
        break;
    case RuleKind::Selector:
        ApplySelectorRanges(rule.a, rule.b, rule.c, rule.d);
        break;
    case RuleKind::GateFunction:
        ApplyGateFunction(rule.a);
        break;
    case RuleKind::FrequencyMode:
        ApplyFrequencyMode(n, rule.a, rule.b, rule.c);
        break;
    }
}

void ClassQXPID::ApplyPointerBookkeeping(int n, qint32 previous)
{
    // Another pointer may have taken the old parameter over since; its entry stays.
    if (NamesParameter(previous) && m_paramSource[previous] == n)
        m_paramSource[previous] = 0;
    const qint32 v = m_paramValue[n];
    if (NamesParameter(v))
        m_paramSource[v] = n;
}

void ClassQXPID::ApplyCopyRule(int n, qint32 previous, int dependent1, int dependent2)
{
    ApplyPointerBookkeeping(n, previous);
    const qint32 v = m_paramValue[n];
    // A pointer that names no parameter of the set points nowhere, like 0.
    if (!NamesParameter(v)) {
        ShapeParameter(dependent1, Factory);
        ShapeParameter(dependent2, Factory);
        return;
    }
    const ParamShape named{false, m_paramMin[v], m_paramMax[v], m_paramAttributes[v] & DerivedAttributeMask, true};
    ShapeParameter(dependent1, named);
    ShapeParameter(dependent2, named);
}

// The thresholds of an output follow the range of the parameter its selector
// names; with the absolute-value flag set they start at 0. Their values are
// left alone until the user changes them.
void ClassQXPID::ApplySelectorRanges(int selector, int absolute, int on, int off)
{
    const qint32 s = ParamValue(selector);
    if (!NamesParameter(s)) {
        ShapeParameter(on, Factory);
        ShapeParameter(off, Factory);
        return;
    }
    const qint32 min = ParamValue(absolute) != 0 ? 0 : m_paramMin[s];
    const ParamShape range{false, min, m_paramMax[s], m_paramAttributes[s] & DerivedAttributeMask, false};
    ShapeParameter(on, range);
    ShapeParameter(off, range);
}

void ClassQXPID::ApplyGateFunction(int gate)
{
    const GateShapes shapes = GateShapesOf(ParamValue(P::LogicGate::Mode(gate)));
    ShapeParameter(P::LogicGate::InputA(gate), shapes.a);
    ShapeParameter(P::LogicGate::InputB(gate), shapes.b);
    ShapeParameter(P::LogicGate::Output(gate), shapes.output);
}

// Mode 1 measures in inches: the calibration points and the status take the
// inch range.
void ClassQXPID::ApplyFrequencyMode(int n, int calibration0, int calibration1, int status)
{
    const bool inches = ParamValue(n) == 1;
    ShapeParameter(calibration0, inches ? InchesCalibration : Factory);
    ShapeParameter(calibration1, inches ? InchesCalibration : Factory);
    ShapeParameter(status, inches ? InchesStatus : Factory);
}

void ClassQXPID::ShapeParameter(int d, const ParamShape &shape)
{
    // A set with fewer parameters has no such dependent.
    if (!InSet(d))
        return;
    if (shape.factory) {
        RestoreFactory(d);
    } else {
        m_paramMin[d] = shape.min;
        m_paramMax[d] = shape.max;
        m_paramAttributes[d] = shape.attributes;
    }
    if (shape.clamp)
        ClampParamValue(d);
}

// ---------------------------------------------------------------- links

qint32 Global::AskOverWriteConflicts(const ClassQXPID &set, int checkTag)
{
    const qint32 q = set.ParamSource(checkTag);
    if (q == 0)
        return 0;
    const QString text = set.ParamName(q) + QStringLiteral(" is already set to (") + QString::number(checkTag)
        + QStringLiteral(") ") + set.ParamName(checkTag) + QStringLiteral(".\n")
        + QStringLiteral("Overwrite this input?");
    if (Global::ShowMessage(text, MessageStyle::YesNo, QStringLiteral("Overwrite destination conflict?"))
        != MessageStyle::Yes)
        return -1;
    return q;
}

bool ClassQXPID::OverWriteConflicts(int checkTag)
{
    const qint32 q = Global::AskOverWriteConflicts(*this, checkTag);
    if (q <= 0)
        return q == 0;
    SetParamValue(q, 0);
    // When 0 is outside the pointer's limits it was refused (with its message):
    // the pointer still drives the parameter, so there is no agreement to report.
    return ParamValue(q) == 0;
}

ClassQXPID::ParameterChoices ClassQXPID::AddValidSourceDestinationParameters(int tag) const
{
    // A destination pointer may not write into a read-only parameter; a source may read anything.
    const bool destination = IsType(AttrDestinationPointer, tag);
    const qint32 current = ParamValue(tag);
    ParameterChoices choices;
    for (int t = 0; t < m_paramCountSoftware; ++t) {
        if (t == tag || (destination && (m_paramAttributes[t] & AttrReadOnly)))
            continue;
        choices.items.append(QString::number(t) + QLatin1Char(' ') + m_paramName[t]);
        if (t == current)
            choices.selectedIndex = int(choices.items.size()) - 1;
    }
    return choices;
}
