#pragma once
// The brake letoff assistant's own figures: the recalculation of the system information, the
// letoff encoder's 100% calibration, the forced E/P output, the diameter
// method, the loadcell test and the checks before Next.

#include "AssistantCalc.h"
#include "CalcBoxes.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QtGlobal>

class ClassQXPID;

namespace BrakeLetoffCalc {

// The boxes txtCalc(0..10).
enum Box {
    Rating = 0,
    RatingPressure = 1,
    MaxDiameter = 2,
    TensionAvailable = 3,
    TensionRequired = 7,
    TorqueRequired = 8,
    AirRequired = 9,
    AirCopy = 10,
    BoxCount = 11,
    // Focus targets of the checks outside txtCalc.
    CalibratingForceBox = 100,
    SurfaceSpeedBox = 101
};

// Saved entries 0 to 3 are these boxes; 4 the calibrating force, 5 the line
// surface speed, 6 the core diameter and 7 the encoder resolution.
inline constexpr int EntryBoxes[4] = {Rating, RatingPressure, MaxDiameter, TensionRequired};
inline constexpr int EntryCalibratingForce = 4;
inline constexpr int EntrySurfaceSpeed = 5;
inline constexpr int EntryCoreDiameter = 6;
inline constexpr int EntryEncoderPpr = 7;
inline constexpr int EntryCount = 8;

inline const QString MissingInfoMessage = QStringLiteral("Please Enter Missing System Information.");
inline const QString TensionExceedsMessage =
    QStringLiteral("Maximum Tension Required Exceeds the Maximum Tension Available.\r\nPlease Reenter Value.");
using AssistantCalc::ForceAboveFullLoadMessage;
using AssistantCalc::InvalidForceMessage;
inline const QString SurfaceSpeedMessage =
    QStringLiteral("Please enter Surface Speed in Feet Per Minute Omitting Units.");

// The change rule of box `index`.
void Recalculate(CalcBoxes &boxes, int index);

// The letoff encoder's 100% calibration in pulses per second at the core;
// empty when the entries allow no result.
QString LetoffCalibration(const QString &ppr, double lineSurfaceSpeed, const QString &coreDiameter);

// The loadcell test of each tick: the parameter four below row 0's is the
// loadcell input's connection, which holds 478 when a loadcell is used.
bool LoadcellInUse(const ClassQXPID *device, int row0Param);

// Checks before Next from the system information, the loadcell and the line speed steps.
StepVerdict ValidateSystemInfo(const QStringList &boxes);
StepVerdict ValidateLoadcell(bool noLoadcellNote, const QString &fullLoad, const QString &calibrating);
StepVerdict ValidateLineSpeed(const QString &surfaceSpeed, double &lineSurfaceSpeed);

// The E/P transducer forced to 10 V: the E-stop torque (Switch 1 Off Value)
// at 100% with the E-stop input's open value (Dig In 4 Open Value) at 1.
// Reset puts both back as they were.
class ForcedOutput
{
public:
    bool Forced() const { return m_forced; }
    // Saves both, then writes 10000 and 1; nothing when forced already.
    void Set(ClassQXPID *device);
    // Writes the saved values back; nothing when not forced. Readied, the
    // values held are let go to the controller.
    void Reset(ClassQXPID *device);

    // The program's end, before its questions: the saved values back in the
    // set (so a save keeps them, not the forced ones) but held from the
    // controller until the end is decided (Reset) or cancelled (TakeBack,
    // which puts the forced values and their write state back).
    void Ready(ClassQXPID *device);
    void TakeBack(ClassQXPID *device);
    // The parameters Reset writes, with their values.
    QList<QPair<int, qint32>> Restores() const;

private:
    struct Kept
    {
        int param = 0;
        qint32 value = 0;
        qint32 writeFlag = 0;
    };

    bool m_forced = false;
    bool m_readied = false;
    qint32 m_savedEStopTorque = 0;
    qint32 m_savedOpenValue = 0;
    // The forced values and their write state while readied.
    QList<Kept> m_kept;
};

} // namespace BrakeLetoffCalc
