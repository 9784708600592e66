#pragma once
// The turret winder assistant's own figures: the recalculation of its
// system-information boxes, the check of the maximum tension required, the
// checks before Next, the winder target speed and the loading-signal rule.

#include "AssistantCalc.h"
#include "AssistantSteps.h"
#include "CalcBoxes.h"

#include <QString>
#include <array>

namespace TurretWinderCalc {

// The calculation boxes txtCalc(0..19): the motor and gearbox boxes 0 to 6, then these.
using namespace AssistantCalc;
enum Box {
    FullLoadForce = 7,
    CalibratingForce = 8,
    TensionAvailable = 9,
    TensionRequired = 10,
    EncoderPpr = 11,
    EncoderFirst = 12,
    EncoderSecond = 13,
    EffectivePpr = 14,
    MaxStatus = 15,
    MaxVoltage = 16,
    Suggested100 = 17,
    SurfaceSpeed = 18,
    TargetSpeed = 19,
    BoxCount = 20
};

// Box of each saved entry, by entry index.
inline constexpr std::array<int, 11> EntryBoxes = {Horsepower,    BaseSpeed,        GearFirst,   GearSecond,
                                                   Efficiency,    TensionRequired,  EncoderPpr,  EncoderFirst,
                                                   EncoderSecond, CalibratingForce, SurfaceSpeed};

inline const QString TensionExceedsMessage =
    QStringLiteral("Maximum Tension Required Exceeds the Maximum Tension Available.\r\nPlease Reenter Value.");
inline const QString MissingInfoMessage = QStringLiteral("Please enter missing system information.");
inline const QString SurfaceSpeedMessage = QStringLiteral("Please enter the surface speed.");

// Rules 1 to 4 and the copy of the full load force; every run recalculates
// every figure whatever box changed. `maxDiameterRow` is the text the Maximum
// Diameter row shows. The loadcell figures (boxes 15 and 16) are the
// loadcell calculation's, which the window runs after this.
void Recalculate(CalcBoxes &boxes, const QString &maxDiameterRow);

// Leaving box 10: above the tension available it is refused, else rounded.
void CheckTensionRequired(CalcBoxes &boxes);

// The check before Next on `tab` (TurretStep::Tab); shows its messages. An
// accepted surface speed on the line speed step goes into `lineSurfaceSpeed`.
StepVerdict ValidateStep(int tab, bool loadcellUsed, const QStringList &boxes, double &lineSurfaceSpeed);

// Box 19: 5% above the measured line surface speed.
QString TargetSpeedText(double lineSurfaceSpeed);

// Freq/Digital Output 1's source carrying the tension demand means the
// controller gives a loading signal: row 32 shows, and the dancer loading
// instruction of the dancer adjustments says so.
bool LoadingSignal(qint32 freqDigSource1);
QString DancerLoadingInstruction(bool loadingSignal);

// The variant at opening: internal link 19's destination holding PID 1's setpoint means a loadcell.
bool LoadcellUsed(qint32 link19Destination);
// The steps the variant skips: the loadcell's two for a dancer, the dancer's two for a loadcell.
bool TabSkipped(int tab, bool loadcellUsed);

} // namespace TurretWinderCalc
