#pragma once
// What the assistants' own figures share: the winders' motor and gearbox
// boxes, the messages worded alike in each, and the checks that differ only
// in their texts and the box they focus.

#include "CalcBoxes.h"

#include <QString>
#include <optional>

namespace AssistantCalc {

// Motor torque in in-lbs is horsepower times this over RPM.
constexpr double TorqueFactor = 63000.0;

// The winders' first boxes txtCalc(0..6): the motor and its gearbox.
enum DriveBox {
    Horsepower = 0,
    BaseSpeed = 1,
    MotorTorque = 2,
    GearFirst = 3,
    GearSecond = 4,
    Efficiency = 5,
    GearedTorque = 6
};

inline const QString RatioMessage = QStringLiteral("First number in ratio must be larger than second.");
inline const QString EfficiencyMessage = QStringLiteral("Gearing Efficiency must be less than or equal to 1.");
inline const QString InvalidForceMessage = QStringLiteral("Invalid calibrating force.");
inline const QString ForceAboveFullLoadMessage =
    QStringLiteral("Calibrating force must be less than or equal to the full load force.");

// A ratio whose first number is below its second: both emptied, the first
// focused, the message said. True when refused.
bool RatioRefused(CalcBoxes &b, int first, int second);
// A gearing efficiency above 1: emptied, focused, the message said.
bool EfficiencyRefused(CalcBoxes &b);

// The loadcell step's forces: both numbers, the calibrating force at most the
// full load force; a refused force focuses `forceBox`.
StepVerdict CheckForces(const QString &fullLoad, const QString &calibrating, int forceBox);
// The required tension at most the available one; otherwise `exceeds` is
// shown and `requiredBox` focused with its text selected.
StepVerdict CheckTensionFits(std::optional<double> available, std::optional<double> required, const QString &exceeds,
                             int requiredBox);

} // namespace AssistantCalc
