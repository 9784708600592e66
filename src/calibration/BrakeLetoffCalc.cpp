/*
 * Works out the brake letoff assistant's figures and checks its steps. Recalculate reruns the
 * system-info rules for a changed box, and the Validate functions turn entries into a StepVerdict,
 * some of them showing a message first. ForcedOutput overrides two device parameters: Set comes
 * first, Ready and TakeBack swap the saved values in and out with their write flags, and Reset
 * ends the override by whichever path is current.
 */
#include "BrakeLetoffCalc.h"

#include "AssistantCalc.h"
#include "CalcText.h"
#include "ClassQXPID.h"
#include "Global.h"
#include "ParameterNumbers.h"
#include "ParameterSetHost.h"
#include "BlockParameters.h"
#include "Vb.h"

#include <cmath>

namespace P = BlockParameters;

namespace BrakeLetoffCalc {

namespace {

constexpr double PulsesFactor = 15.70796327; // 60 * pi / 12: ft/min at a diameter in inches to rev/s
// Row 0 is an analog input's 0% calibration; its connection stands that far below it.
constexpr int ConnectionBelowRow0 = P::AnalogInput::Calibration0(1) - P::AnalogInput::Destination(1);
// Set writes these over the two parameters it saves.
constexpr qint32 ForcedTorque = 10000;
constexpr qint32 ForcedOpenValue = 1;

// Inputs that are not numbers blank the result, but numbers that are zero or negative leave the
// box as it was. For example, rating 100 and diameter 20 give 2 * 100 / 20 = 10.
void TensionAvailableRule(CalcBoxes &b)
{
    if (!b.IsNumber(Rating) || !b.IsNumber(MaxDiameter)) {
        b.Set(TensionAvailable, QString());
        return;
    }
    const double rating = b.Number(Rating);
    const double diameter = b.Number(MaxDiameter);
    if (rating > 0 && diameter > 0)
        b.Set(TensionAvailable, CalcText::Hash00(2 * rating / diameter));
}

// required / available, or nothing when there is no such ratio.
std::optional<double> Share(const CalcBoxes &b)
{
    if (!b.IsNumber(TensionRequired) || !b.IsNumber(TensionAvailable))
        return std::nullopt;
    const double available = b.Number(TensionAvailable);
    // A zero available tension gives no ratio, so neither dependent box divides by it.
    if (available == 0)
        return std::nullopt;
    return b.Number(TensionRequired) / available;
}

void TorqueRule(CalcBoxes &b)
{
    const auto share = Share(b);
    if (!share || !b.IsNumber(Rating)) {
        b.Set(TorqueRequired, QString());
        return;
    }
    // Rounding is half-even: rating 50, required 30 and available 40 give 50 * 0.75 = 37.5, which
    // becomes 38.
    const double v = Vb::RoundHalfEven(b.Number(Rating) * *share);
    b.Set(TorqueRequired, std::isfinite(v) ? CalcText::Plain(v) : QString());
}

void AirRule(CalcBoxes &b)
{
    const auto share = Share(b);
    if (!share || !b.IsNumber(RatingPressure)) {
        b.Set(AirRequired, QString());
        return;
    }
    // For example, pressure 80 with a share of 0.75 gives 60.0.
    const double v = CalcText::Round(b.Number(RatingPressure) * *share, 1);
    b.Set(AirRequired, std::isfinite(v) ? Vb::FormatFixed(v, 1) : QString());
}

} // namespace

void Recalculate(CalcBoxes &boxes, int index)
{
    // Each rule reruns only when a box it reads changes. TensionAvailable is written by the first
    // rule and read by the other two.
    if (index == Rating || index == MaxDiameter)
        TensionAvailableRule(boxes);
    if (index == TensionRequired || index == TensionAvailable || index == Rating)
        TorqueRule(boxes);
    if (index == TensionRequired || index == TensionAvailable || index == RatingPressure)
        AirRule(boxes);
}

QString LetoffCalibration(const QString &ppr, double lineSurfaceSpeed, const QString &coreDiameter)
{
    const auto p = CalcText::Number(ppr);
    const auto core = CalcText::Number(coreDiameter);
    if (!p || !core || *core == 0)
        return QString();
    // For example, ppr 600, speed 100 and core 3 give 60000 / 47.12, about 1273.2, which rounds to
    // 1273.
    const double v = Vb::RoundHalfEven(*p * lineSurfaceSpeed / (*core * PulsesFactor));
    return std::isfinite(v) ? CalcText::Plain(v) : QString();
}

bool LoadcellInUse(const ClassQXPID *device, int row0Param)
{
    // A null device counts as having no loadcell. Otherwise the row's connection parameter must
    // equal P::PID::Feedback(2).
    return device && device->ParamValue(row0Param - ConnectionBelowRow0) == P::PID::Feedback(2);
}

StepVerdict ValidateSystemInfo(const QStringList &boxes)
{
    // If any of the three computed boxes is empty, the step is refused before the fit check runs.
    if (boxes.value(TensionAvailable).isEmpty() || boxes.value(TorqueRequired).isEmpty()
        || boxes.value(AirRequired).isEmpty()) {
        Global::ShowMessage(MissingInfoMessage, MessageStyle::OkCancel | MessageStyle::Exclamation);
        return {false};
    }
    return AssistantCalc::CheckTensionFits(CalcText::Number(boxes.value(TensionAvailable)),
                                           CalcText::Number(boxes.value(TensionRequired)), TensionExceedsMessage,
                                           TensionRequired);
}

StepVerdict ValidateLoadcell(bool noLoadcellNote, const QString &fullLoad, const QString &calibrating)
{
    // With the no-loadcell note, the force check is skipped.
    if (noLoadcellNote)
        return {};
    return AssistantCalc::CheckForces(fullLoad, calibrating, CalibratingForceBox);
}

StepVerdict ValidateLineSpeed(const QString &surfaceSpeed, double &lineSurfaceSpeed)
{
    if (const auto speed = CalcText::Number(surfaceSpeed)) {
        lineSurfaceSpeed = *speed;
        return {};
    }
    // Cancel returns the same verdict as a valid speed but leaves lineSurfaceSpeed as it was. Any
    // other answer refuses and points at SurfaceSpeedBox.
    if (Global::ShowMessage(SurfaceSpeedMessage, MessageStyle::OkCancel | MessageStyle::Exclamation)
        == MessageStyle::Cancel)
        return {};
    return {false, SurfaceSpeedBox};
}

void ForcedOutput::Set(ClassQXPID *device)
{
    // A second Set while forced is ignored, so the saved originals are never replaced by the
    // forced values.
    if (m_forced || !device)
        return;
    m_savedEStopTorque = device->ParamValue(P::LogicSwitch::OffValue(1));
    m_savedOpenValue = device->ParamValue(P::DigitalInput::OpenValue(4));
    device->SetParamValue(P::LogicSwitch::OffValue(1), ForcedTorque);
    device->SetParamValue(P::DigitalInput::OpenValue(4), ForcedOpenValue);
    m_forced = true;
}

void ForcedOutput::Reset(ClassQXPID *device)
{
    if (!m_forced || !device)
        return;
    // After Ready the device already holds the originals, so only held write flags are released:
    // to pending when the port is open, to none otherwise.
    if (m_readied) {
        const bool online = Global::ParameterHost().IsPortOpen();
        for (const Kept &kept : std::as_const(m_kept))
            if (device->ParamWriteFlag(kept.param) == WriteFlagHeld)
                device->SetParamWriteFlag(kept.param, online ? WriteFlagPending : WriteFlagNone);
        if (online)
            device->SetWriteFlag(true);
        m_readied = false;
        m_kept.clear();
    } else {
        device->SetParamValue(P::LogicSwitch::OffValue(1), m_savedEStopTorque);
        device->SetParamValue(P::DigitalInput::OpenValue(4), m_savedOpenValue);
    }
    m_forced = false;
}

void ForcedOutput::Ready(ClassQXPID *device)
{
    if (!m_forced || m_readied || !device)
        return;
    m_kept.clear();
    // Each original goes back onto the device while the forced value and its flag are kept in
    // m_kept. A pending flag becomes held until Reset or TakeBack changes it.
    for (const auto &[param, value] : Restores()) {
        m_kept.append({param, device->ParamValue(param), device->ParamWriteFlag(param)});
        device->SetParamValue(param, value);
        if (device->ParamWriteFlag(param) == WriteFlagPending)
            device->SetParamWriteFlag(param, WriteFlagHeld);
    }
    m_readied = true;
}

void ForcedOutput::TakeBack(ClassQXPID *device)
{
    if (!m_readied)
        return;
    m_readied = false;
    if (!device)
        return;
    // Puts back the forced values and the write flags they had before Ready.
    for (const Kept &kept : std::as_const(m_kept)) {
        device->SetParamValue(kept.param, kept.value);
        device->SetParamWriteFlag(kept.param, kept.writeFlag);
    }
    m_kept.clear();
}

QList<QPair<int, qint32>> ForcedOutput::Restores() const
{
    return {{P::LogicSwitch::OffValue(1), m_savedEStopTorque}, {P::DigitalInput::OpenValue(4), m_savedOpenValue}};
}

} // namespace BrakeLetoffCalc
