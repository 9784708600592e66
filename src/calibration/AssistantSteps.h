#pragma once
// Each assistant's steps by name, in the order of their tabs: the
// introduction is tab 1 and the step captioned "Step k" is tab k + 1. Code
// names a step, never its number, so a step added here (and declared in its
// assistant's table, AssistantMembers) moves the ones after it, their
// captions and the numbers of their instructions with them.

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

namespace Assistant {

// The number a step's captions and instructions carry.
constexpr int StepNumber(int tab) { return tab - 1; }

} // namespace Assistant
