/*
 * Computes the turret winder assistant's figures from the calculation boxes held by CalcBoxes.
 * Recalculate chains the rules so that motor torque feeds geared torque, geared torque feeds
 * tension available, and the effective PPR and the full load force copy follow. A rule whose
 * inputs are not numbers or are refused returns and leaves its target box as it was; the effective
 * PPR rule is the one exception, since it clears its box. CheckTensionRequired and ValidateStep
 * act on what the user typed. The remaining functions map parameter values to the loadcell or
 * dancer variant and its texts.
 */
#include "TurretWinderCalc.h"

#include "AssistantCalc.h"
#include "CalcText.h"
#include "Global.h"
#include "GlobalValueText.h"
#include "BlockParameters.h"
#include "Vb.h"

#include <cmath>

namespace P = BlockParameters;

namespace TurretWinderCalc {

namespace {

// The target speed is 5% above the line surface speed; for example 200 gives 210.
constexpr double TargetSpeedFactor = 1.05;

bool Finite(double v) { return std::isfinite(v); }

void MotorTorqueRule(CalcBoxes &b)
{
    if (!b.IsNumber(Horsepower) || !b.IsNumber(BaseSpeed))
        return;
    const double hp = b.Number(Horsepower);
    const double rpm = b.Number(BaseSpeed);
    // A zero or negative horsepower or speed leaves the motor torque box unchanged rather than
    // producing zero or a division by zero.
    if (hp > 0 && rpm > 0)
        b.Set(MotorTorque, CalcText::Hash00(hp * TorqueFactor / rpm));
}

void GearedTorqueRule(CalcBoxes &b)
{
    if (!b.IsNumber(GearFirst) || !b.IsNumber(GearSecond))
        return;
    const double first = b.Number(GearFirst);
    const double second = b.Number(GearSecond);
    // A refused ratio or efficiency keeps the previous geared torque.
    if (AssistantCalc::RatioRefused(b, GearFirst, GearSecond) || AssistantCalc::EfficiencyRefused(b))
        return;
    if (first > 0 && second > 0 && b.IsNumber(MotorTorque) && b.IsNumber(Efficiency)) {
        // The gear ratio is first over second; for example 10 × 0.9 × 3 / 1 gives 27.
        const double v = b.Number(MotorTorque) * b.Number(Efficiency) * first / second;
        // Very large inputs can overflow to infinity, which is never written into the box.
        if (Finite(v))
            b.Set(GearedTorque, CalcText::Hash00(CalcText::Round(v, 2)));
    }
}

void TensionAvailableRule(CalcBoxes &b, const QString &maxDiameterRow)
{
    if (!b.IsNumber(GearedTorque))
        return;
    const auto digits = CalcText::DigitsValue(maxDiameterRow);
    // A missing or zero diameter would divide by zero below.
    if (!digits || *digits == 0)
        return;
    // The row's digits are read as hundredths. For example, 1250 gives d = 12.5, and a geared
    // torque of 25 then gives a tension of 2 × 25 / 12.5 = 4.
    const double d = *digits / 100.0;
    b.Set(TensionAvailable, CalcText::Hash00(2 * b.Number(GearedTorque) / d));
}

void EffectivePprRule(CalcBoxes &b)
{
    if (!b.IsNumber(EncoderPpr) || !b.IsNumber(EncoderFirst) || !b.IsNumber(EncoderSecond)) {
        // Unlike the other rules, a missing input clears the box, so no stale PPR is left behind.
        b.Set(EffectivePpr, QString());
        return;
    }
    const double first = b.Number(EncoderFirst);
    const double second = b.Number(EncoderSecond);
    if (AssistantCalc::RatioRefused(b, EncoderFirst, EncoderSecond))
        return;
    // A zero first ratio term would divide by zero.
    if (first == 0)
        return;
    // This is the PPR times second over first; for example 1024 × 2 / 1 = 2048. When ToInt16
    // yields no value, the box keeps its text.
    if (const auto v = CalcText::ToInt16(b.Number(EncoderPpr) * second / first))
        b.Set(EffectivePpr, QString::number(*v));
}

} // namespace

void Recalculate(CalcBoxes &boxes, const QString &maxDiameterRow)
{
    // The order matters, because each rule reads the box that the rule before it has just set.
    MotorTorqueRule(boxes);
    GearedTorqueRule(boxes);
    TensionAvailableRule(boxes, maxDiameterRow);
    EffectivePprRule(boxes);
    // The copy is of the text as it stands, including an empty box.
    boxes.Set(FullLoadForce, boxes.Text(TensionRequired));
}

void CheckTensionRequired(CalcBoxes &boxes)
{
    if (!boxes.IsNumber(TensionRequired))
        return;
    // The available tension is stored as formatted text, so everything but digits and the point is
    // dropped before parsing; unparsable text skips the check.
    const auto available = CalcText::Number(Global::KeepDigitsAndPoint(boxes.Text(TensionAvailable)));
    if (!available)
        return;
    const double required = boxes.Number(TensionRequired);
    // A value equal to the tension available is accepted.
    if (required > *available) {
        boxes.Say(TensionExceedsMessage);
        boxes.Set(TensionRequired, QString());
        boxes.Focus(TensionRequired);
        return;
    }
    // An accepted value is rewritten rounded to two decimals.
    boxes.Set(TensionRequired, CalcText::Plain(CalcText::Round(required, 2)));
}

StepVerdict ValidateStep(int tab, bool loadcellUsed, const QStringList &boxes, double &lineSurfaceSpeed)
{
    // QStringList::value returns an empty string for an index past the end, and that string gives
    // no number.
    const auto number = [&](int i) { return CalcText::Number(boxes.value(i)); };
    switch (tab) {
    case TurretStep::WinderInfo:
        // Only the loadcell variant needs both tension figures; the dancer variant passes this
        // step unchecked.
        if (loadcellUsed && (!number(TensionAvailable) || !number(TensionRequired))) {
            // Cancel goes on without the figures.
            const int answer =
                Global::ShowMessage(MissingInfoMessage, MessageStyle::OkCancel | MessageStyle::Exclamation);
            return {answer == MessageStyle::Cancel};
        }
        return {};
    case TurretStep::Loadcell:
        if (!loadcellUsed)
            return {};
        // The check compares the full load force with the calibrating force, and CalibratingForce
        // names the box a refusal points to.
        return AssistantCalc::CheckForces(boxes.value(FullLoadForce), boxes.value(CalibratingForce), CalibratingForce);
    case TurretStep::LineSpeed:
        if (const auto speed = number(SurfaceSpeed)) {
            lineSurfaceSpeed = *speed;
            return {};
        }
        Global::ShowMessage(SurfaceSpeedMessage, MessageStyle::Exclamation);
        // The step is refused and points at the surface speed box; lineSurfaceSpeed is left
        // untouched.
        return {false, SurfaceSpeed};
    default:
        return {};
    }
}

QString TargetSpeedText(double lineSurfaceSpeed) { return CalcText::Plain(lineSurfaceSpeed * TargetSpeedFactor); }

bool LoadingSignal(qint32 freqDigSource1) { return freqDigSource1 == P::AppCalculators::TensionDemand; }

QString DancerLoadingInstruction(bool loadingSignal)
{
    // %1 becomes the dancer adjustments step's number, so the line reads as that step's fifth
    // item.
    return (loadingSignal
                ? QStringLiteral("%1.5) If the Arvex QX is providing a loading signal to an air loaded dancer, adjust "
                                 "the Tension Setpoint until the desired level of tension is reached.")
                : QStringLiteral("%1.5) Verify that dancer loading is set to the desired level. This provides tension "
                                 "to the winder roll during normal operation."))
        .arg(Assistant::StepNumber(TurretStep::DancerAdjustments));
}

bool LoadcellUsed(qint32 link19Destination) { return link19Destination == P::PID::Setpoint(1); }

bool TabSkipped(int tab, bool loadcellUsed)
{
    namespace S = TurretStep;
    // Each variant skips the other variant's two steps.
    return loadcellUsed ? (tab == S::Dancer || tab == S::DancerAdjustments)
                        : (tab == S::Loadcell || tab == S::LoadcellAdjustments);
}

} // namespace TurretWinderCalc
