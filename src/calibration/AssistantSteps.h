#pragma once
// Each assistant's steps by name, in the order of their tabs: the
// introduction is tab 1 and the step captioned "Step k" is tab k + 1. Code
// names a step, never its number, so a step added here (and declared in its
// assistant's table, AssistantMembers) moves the ones after it, their
// captions and the numbers of their instructions with them.
//
// Each assistant's live rows by name too: a row's index names its controls
// (labCal(i), txtCal(i), btnCal(i)) and its entry in the design's rows.

namespace TurretStep {
enum Tab {
    Introduction = 1,
    WinderInfo,
    LineInfo,
    Loadcell,
    Dancer,
    LineSpeed,
    WinderSpeeds,
    DancerAdjustments,
    LoadcellAdjustments,
    TaperTension,
    MakePermanent,
    Count = MakePermanent
};
} // namespace TurretStep

namespace CtcwStep {
enum Tab {
    Introduction = 1,
    SystemInfo,
    Loadcell,
    LineSpeed,
    Diameter,
    WinderDrive,
    InitialTorque,
    TensionAdjustment,
    InertiaTorque,
    LoadcellCorrection,
    TaperTension,
    Parking,
    Jog,
    MakePermanent,
    Count = MakePermanent
};
} // namespace CtcwStep

namespace BrakeStep {
enum Tab {
    Introduction = 1,
    SystemInfo,
    Transducer,
    Loadcell,
    LineSpeed,
    Diameter,
    StallTorque,
    DelayModes,
    EStop,
    ManualOperation,
    AutoOperation,
    AutoOperationContinued,
    MakePermanent,
    Count = MakePermanent
};
} // namespace BrakeStep

namespace TurretRow {
// The Spare rows are indexes without controls.
enum Row {
    LoadcellZero = 0,
    LoadcellStatus,
    LoadcellFull,
    DancerStatus,
    DancerZero,
    DancerFull,
    DancerBias,
    DancerGain,
    LineSpeedStatus,
    LineSpeedZero,
    LineSpeedFull,
    Roll1SpeedMatchInput,
    Roll2SpeedMatchInput,
    DancerSetpoint,
    DancerTensionEnable,
    DancerRollRun,
    CoreDiameter,
    MaxDiameter,
    PulsesPerRev,
    MaterialThickness,
    DancerDiameter,
    DancerIntegralSat,
    DancerPidTrim,
    LoadcellTensionSetpoint,
    TaperDiameter,
    TaperPercentage,
    Output1Gain,
    Output2Gain,
    Spare28,
    Spare29,
    Spare30,
    Spare31,
    DancerLoadingSetpoint,
    DancerPropGain,
    DancerIntegralTime,
    LengthPerRev,
    LoadcellTensionEnable,
    LoadcellRollRun,
    LoadcellPropGain,
    LoadcellIntegralTime,
    Spare40,
    LoadcellDiameter,
    LoadcellIntegralSat,
    LoadcellPidTrim,
    Count
};
} // namespace TurretRow

namespace CtcwRow {
// RollRev and LineRev: the diameter methods by roll and by line revolutions.
enum Row {
    LineSpeedZero = 0,
    LineSpeedFull,
    LineSpeedStatus,
    WinderSpeedZero,
    WinderSpeedFull,
    WinderSpeedStatus,
    OutputGain,
    InitialTensionSetpoint,
    LoadcellEnable,
    StaticFrictionTorque,
    ExternalRollSpeed,
    FrictionComp,
    InertiaComp,
    TensionSetpoint,
    TensionFeedback,
    PulseTorqueLevel,
    PulseTorqueTime,
    PulseThreshold,
    LoadcellTrim,
    CorrectionPropGain,
    CorrectionIntegralTime,
    CorrectionIntegralSat,
    CorrectionFeedback,
    TaperDiameter,
    TaperPercentage,
    ParkingJogInput,
    ParkingRunInput,
    StallInput,
    StallTorque,
    JogInput,
    JogSpeed,
    LoadcellZero,
    LoadcellFull,
    LoadcellStatus,
    InertiaLoadcellEnable,
    CoreDiameter,
    MaxDiameter,
    DiameterTorqueTrim,
    DiameterStatus,
    DiameterFull,
    DiameterZero,
    RollRevThickness,
    RollRevPulsesPerRev,
    LineRevThickness,
    LineRevPulsesPerRev,
    LineRevLengthPerRev,
    Count
};
} // namespace CtcwRow

namespace BrakeRow {
// RollRev and LineRev: the diameter methods by roll and by line revolutions.
enum Row {
    LoadcellZero = 0,
    LoadcellStatus,
    LoadcellFull,
    LineSpeedStatus,
    LineSpeedZero,
    LineSpeedFull,
    LetoffZero,
    LetoffFull,
    LineRevThickness,
    LineRevPulsesPerRev,
    LineRevLengthPerRev,
    RollRevThickness,
    RollRevPulsesPerRev,
    DiameterZero,
    DiameterFull,
    DiameterStatus,
    StallInput,
    StallTorque,
    RunDelayMode,
    RunDelayTime,
    StopDelayMode,
    StopDelayTime,
    ZeroSpeedSetpoint,
    EStopTorque,
    ManualRunInput,
    ManualAutoInput,
    EStopInput,
    ManualRunDelayMode,
    ManualStallTorque,
    ManualInitialRunTorque,
    ManualAccelTime,
    ManualDecelTime,
    AutoInput,
    AutoRunInput,
    AutoInitialRunTorque,
    AutoStallTorque,
    InertiaComp,
    AutoAccelTime,
    AutoDecelTime,
    PidEnable,
    PropGain,
    IntegralTime,
    Count
};
} // namespace BrakeRow

namespace Assistant {

// The number a step's captions and instructions carry.
constexpr int StepNumber(int tab) { return tab - 1; }

} // namespace Assistant
