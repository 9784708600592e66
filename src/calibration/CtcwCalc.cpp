/*
 * Derives one calibration assistant's figures from text entries. Recalculate maps a changed box of
 * a CalcBoxes to the single rule that box feeds. That rule writes its result box, clears it when
 * an input is not a number, or leaves it when the figure cannot be formed. The other functions
 * take texts and return text, an outcome or a verdict, where an empty optional tells the caller to
 * keep what it shows. No state is kept between calls.
 */
#include "CtcwCalc.h"

#include "AssistantCalc.h"
#include "CalcText.h"
#include "Global.h"
#include "GlobalValueText.h"
#include "IODiscovery.h"
#include "Vb.h"

#include <cmath>

namespace CtcwCalc {

namespace {

constexpr double VoltsMax = 10.0;
constexpr double GainFactor = 1000.0;
// The Set Gain bound applies both ways, so gains from -200 to 200 are accepted.
constexpr double GainLimit = 200.0;

void MotorTorqueRule(CalcBoxes &b)
{
    // Non-number input empties the box; a zero or negative horsepower or speed leaves its previous
    // text.
    if (!b.IsNumber(Horsepower) || !b.IsNumber(BaseSpeed)) {
        b.Set(MotorTorque, QString());
        return;
    }
    const double hp = b.Number(Horsepower);
    const double rpm = b.Number(BaseSpeed);
    if (hp > 0 && rpm > 0)
        b.Set(MotorTorque, CalcText::Hash00(CalcText::Round(hp * TorqueFactor / rpm, 2)));
}

void GearedTorqueRule(CalcBoxes &b)
{
    if (!b.IsNumber(MotorTorque) || !b.IsNumber(GearFirst) || !b.IsNumber(GearSecond) || !b.IsNumber(Efficiency)) {
        b.Set(GearedTorque, QString());
        return;
    }
    const double first = b.Number(GearFirst);
    const double second = b.Number(GearSecond);
    if (AssistantCalc::RatioRefused(b, GearFirst, GearSecond) || AssistantCalc::EfficiencyRefused(b))
        return;
    const double efficiency = b.Number(Efficiency);
    if (first > 0 && second > 0) {
        // The refusal checks above return first and leave the box as it was. E.g. GearFirst 3,
        // GearSecond 1, motor torque 10 and efficiency 0.9 give 3 × 9 / 1 = 27.
        const double v = first * (b.Number(MotorTorque) * efficiency) / second;
        if (std::isfinite(v))
            b.Set(GearedTorque, CalcText::Hash00(CalcText::Round(v, 2)));
    }
}

void TrimPercentRule(CalcBoxes &b)
{
    if (!b.IsNumber(TensionAvailable) || !b.IsNumber(TensionRequired))
        return;
    const double available = b.Number(TensionAvailable);
    if (available == 0)
        return;
    // The result is not rounded here. E.g. required 50 and available 200 give 25; a zero available
    // tension leaves the box as it is.
    b.Set(TrimPercent, CalcText::Hash00(b.Number(TensionRequired) / available * 100));
}

} // namespace

void Recalculate(CalcBoxes &boxes, int index)
{
    // Indices outside these cases, TrimPercent among them, change nothing.
    switch (index) {
    case Horsepower:
    case BaseSpeed:
        MotorTorqueRule(boxes);
        break;
    case MotorTorque:
    case GearFirst:
    case GearSecond:
    case Efficiency:
        GearedTorqueRule(boxes);
        break;
    case TensionAvailable:
    case TensionRequired:
        TrimPercentRule(boxes);
        break;
    default:
        break;
    }
}

std::optional<QString> TensionAvailableText(const QString &gearedTorque, qint32 maxDiameter, qint32 attributes)
{
    const auto g = CalcText::Number(gearedTorque);
    if (!g)
        return QString();
    const auto d = CalcText::Number(Global::FormatParamValue(maxDiameter, attributes, 0));
    if (!d || *d == 0)
        return std::nullopt;
    // The diameter is read from the parameter's formatted text. E.g. a geared torque of 100 and a
    // diameter of 8 give 2 × 100 / 8 = 25.
    const double v = Vb::RoundHalfEven(2 * *g / *d);
    if (!std::isfinite(v))
        return std::nullopt;
    return CalcText::Hash00(v);
}

GainFigure OutputGain(const QString &voltage, const QString &maxTorque)
{
    const auto v = CalcText::Number(voltage);
    const auto m = CalcText::Number(maxTorque);
    if (!v || !m)
        return {};
    // An out-of-range voltage is refused before the torque is looked at; otherwise 5 and a maximum
    // torque of 50 give 5 / 50 × 1000 = 100.
    if (*v > VoltsMax || *v < 0)
        return {true, std::nullopt};
    if (*m == 0)
        return {};
    const double gain = CalcText::Round(*v / *m * GainFactor, 2);
    if (!std::isfinite(gain))
        return {};
    return {false, CalcText::Fixed00(gain)};
}

SetOutcome SetTrim(const QString &available, const QString &required, const QString &percent)
{
    const auto value = CalcText::DigitsValue(percent);
    if (!value)
        return {};
    const auto requiredNumber = CalcText::Number(required);
    if (!requiredNumber)
        return {std::nullopt, RequiredNotNumberMessage, false};
    const auto availableHundredths = CalcText::DigitsValue(available);
    if (!availableHundredths)
        return {};
    // The required tension is scaled by 100 before it is compared with the available tension's
    // digit value, so with required 160 the bound is 16000. Falling short asks the caller to clear
    // the required tension and the percentage.
    if (*availableHundredths < *requiredNumber * 100)
        return {std::nullopt, TrimExceedsMessage, true};
    return {value, QString(), false};
}

SetOutcome SetGain(const QString &gain)
{
    const auto g = CalcText::Number(gain);
    if (!g)
        return {};
    // The limit is checked on the number itself, so 200 passes and 200.01 does not.
    if (*g > GainLimit || *g < -GainLimit)
        return {std::nullopt, GainLimitMessage, false};
    const auto digits = CalcText::DigitsValue(gain);
    if (!digits)
        return {};
    // The sign is not among the digits: a negative gain must stay negative.
    return {*g < 0 ? -*digits : *digits, QString(), false};
}

QString DiameterInstruction(int which, int connection)
{
    if (IODiscovery::IsAnalog(connection))
        return which == 0 ? QStringLiteral("Input Core diameter signal and click 0% Auto.")
                          : QStringLiteral("Input Maximum diameter signal and click 100% Auto.");
    // Without an analog connection the pairing is swapped: 0% goes with the maximum diameter and
    // 100% with the core.
    return which == 0 ? QStringLiteral("Input Maximum diameter signal (min distance) and click 0% Auto.")
                      : QStringLiteral("Input Core diameter signal (max distance) and click 100% Auto.");
}

StepVerdict ValidateSystemInfo(const QStringList &boxes)
{
    const QString available = boxes.value(TensionAvailable);
    const QString required = boxes.value(TensionRequired);
    // Empty boxes show the message but name no box to focus.
    if (available.isEmpty() || required.isEmpty()) {
        Global::ShowMessage(MissingInfoMessage, MessageStyle::OkCancel | MessageStyle::Exclamation);
        return {false};
    }
    const auto a = CalcText::Number(available);
    const auto r = CalcText::Number(required);
    if (!a || !r) {
        Global::ShowMessage(RequiredNotNumberMessage, MessageStyle::Exclamation);
        return {false, TensionRequired, true};
    }
    return AssistantCalc::CheckTensionFits(a, r, TensionExceedsMessage, TensionRequired);
}

StepVerdict ValidateLoadcell(bool noLoadcellNote, const QString &fullLoad, const QString &calibrating)
{
    if (noLoadcellNote)
        return {};
    return AssistantCalc::CheckForces(fullLoad, calibrating, CalibratingForceBox);
}

} // namespace CtcwCalc
