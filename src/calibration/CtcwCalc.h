#pragma once
// The CTCW assistant's own figures: the system information's recalculation, the maximum
// tension available and the output gain of the refresh, the two Set buttons,
// the diameter method and its instructions, and the checks before Next.

#include "AssistantCalc.h"
#include "CalcBoxes.h"

#include <QString>
#include <QtGlobal>
#include <optional>

namespace CtcwCalc {

// The system information's boxes txtCalc(0..9): the motor and gearbox boxes 0 to 6, then these.
using namespace AssistantCalc;
enum Box {
    TensionAvailable = 7,
    TensionRequired = 8,
    TrimPercent = 9,
    BoxCount = 10,
    // Focus targets of the checks outside the system information's boxes.
    CalibratingForceBox = 100
};

// Saved entries 0 to 5 are these boxes; 6 the calibrating force, 7 the output
// voltage and 8 the maximum percent torque.
inline constexpr int EntryBoxes[6] = {Horsepower, BaseSpeed, GearFirst, GearSecond, Efficiency, TensionRequired};
inline constexpr int EntryCalibratingForce = 6;
inline constexpr int EntryOutputVoltage = 7;
inline constexpr int EntryMaxTorque = 8;
inline constexpr int EntryCount = 9;

inline const QString TrimExceedsMessage = QStringLiteral("Tension Required Exceeds Tension Available.");
inline const QString GainLimitMessage = QStringLiteral("Output Gain cannot exceed 200%.");
inline const QString MissingInfoMessage = QStringLiteral("Please enter missing system information.");
inline const QString TensionExceedsMessage =
    QStringLiteral("Maximum tension required exceeds the maximum tension available.\r\nPlease Reenter Value.");
inline const QString VoltageRangeMessage = QStringLiteral("Valid Voltage Range is 0 to 10.");
// A required tension that is not a number has no message of its own.
inline const QString RequiredNotNumberMessage =
    QStringLiteral("The maximum tension required must be a number of pounds.");

// The change rule of box `index` (only the figures that box feeds).
void Recalculate(CalcBoxes &boxes, int index);

// Box 7 from the geared torque and the Max Diameter parameter (value and
// attribute word); nullopt keeps the box's text.
std::optional<QString> TensionAvailableText(const QString &gearedTorque, qint32 maxDiameter, qint32 attributes);

// The output gain from the output voltage and the maximum percent torque.
struct GainFigure
{
    bool voltageRefused = false; // empty the voltage box, then the message
    std::optional<QString> gain; // nullopt keeps the gain box's text
};
GainFigure OutputGain(const QString &voltage, const QString &maxTorque);

// What a Set button writes: the value, or a message, or nothing.
struct SetOutcome
{
    std::optional<qint32> value;
    QString message;
    bool clearRequired = false; // empty the required tension and the percentage
};
// "Set" of the system information: the percentage in hundredths into the diameter torque trim.
SetOutcome SetTrim(const QString &available, const QString &required, const QString &percent);
// "Set Gain" of the winder drive's step: the gain in hundredths, with its sign.
SetOutcome SetGain(const QString &gain);

// Instructions 4.1 (`which` 0) and 4.2 (1) of the external diameter signal,
// by the connection parameter of the input that carries it.
QString DiameterInstruction(int which, int connection);

// Checks before Next: the system information reads its boxes; the loadcell
// step the forces and whether the no-loadcell note is shown.
StepVerdict ValidateSystemInfo(const QStringList &boxes);
StepVerdict ValidateLoadcell(bool noLoadcellNote, const QString &fullLoad, const QString &calibrating);

} // namespace CtcwCalc
