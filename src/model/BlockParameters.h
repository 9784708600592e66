#pragma once
// The controller's parameter numbers by block and instance (1-based), named as
// the factory table names them. The fixed parameters the line itself needs are
// in the register map; attribute bits and write flags in ParameterNumbers.h.

#include "RegisterMap.h"

namespace BlockParameters {

namespace System { // k = 0 major, 1 minor, 2 revision (3 the fourth part of Com B)
constexpr int BootloaderVersion(int k) { return 12 + k; }
constexpr int ComBVersion(int k) { return 541 + k; }
} // namespace System

namespace DigitalInput { // n = 1..5
constexpr int Count = 5;
constexpr int Destination(int n) { return 18 + n; }
constexpr int OpenValue(int n) { return 23 + n; }
constexpr int ClosedValue(int n) { return 28 + n; }
constexpr int Status(int n) { return 33 + n; }
} // namespace DigitalInput

namespace AnalogInput { // n = 1..4
constexpr int Count = 4;
constexpr int Destination(int n) { return 38 + n; }
constexpr int Calibration0(int n) { return 42 + n; }
constexpr int Calibration100(int n) { return 46 + n; }
constexpr int Bias(int n) { return 50 + n; }
constexpr int Gain(int n) { return 54 + n; }
constexpr int Filtering(int n) { return 58 + n; }
constexpr int Status(int n) { return 62 + n; }
} // namespace AnalogInput

namespace FrequencyInput { // m = 1, 2; the counter belongs to input 2
constexpr int Count = 2;
constexpr int Destination(int m) { return 66 + m; }
constexpr int Calibration0(int m) { return 68 + m; }
constexpr int Calibration100(int m) { return 70 + m; }
constexpr int Bias(int m) { return 72 + m; }
constexpr int Gain(int m) { return 74 + m; }
constexpr int Filtering(int m) { return 76 + m; }
constexpr int Status(int m) { return 78 + m; }
constexpr int Mode(int m) { return m == 1 ? 81 : 489; }
constexpr int OutOfRange(int m) { return m == 1 ? 82 : 490; }
constexpr int RevDestination = 83;
constexpr int CountLsw = 84;
constexpr int CountMsw = 85;
constexpr int CountEnable = 86;
constexpr int CountReset = 87;
constexpr int CountDirection = 88;
constexpr int PulsesPerRev = 89;
} // namespace FrequencyInput

namespace RelayOutput { // n = 1, 2
constexpr int Count = 2;
constexpr int Source(int n) { return 89 + n; }
constexpr int AbsoluteValue(int n) { return 91 + n; }
constexpr int OnThreshold(int n) { return 93 + n; }
constexpr int OffThreshold(int n) { return 95 + n; }
constexpr int Status(int n) { return 97 + n; }
} // namespace RelayOutput

namespace AnalogOutput { // n = 1, 2
constexpr int Count = 2;
constexpr int Mode = 100;
constexpr int Source(int n) { return 100 + n; }
constexpr int Gain(int n) { return 102 + n; }
constexpr int Bias(int n) { return 104 + n; }
constexpr int AbsoluteValue(int n) { return 106 + n; }
constexpr int Status(int n) { return 108 + n; }
} // namespace AnalogOutput

namespace FreqDigOutput { // n = 1, 2; gain and bias only on output 1
constexpr int Count = 2;
constexpr int Mode(int n) { return 110 + n; }
constexpr int Source(int n) { return 112 + n; }
constexpr int AbsoluteValue(int n) { return 114 + n; }
constexpr int OnThreshold(int n) { return 116 + n; }
constexpr int OffThreshold(int n) { return 118 + n; }
constexpr int Invert(int n) { return 120 + n; }
constexpr int Status(int n) { return 122 + n; }
constexpr int Gain1 = 125;
constexpr int Bias1 = 126;
constexpr int DigitalMode = 1; // a Mode value
} // namespace FreqDigOutput

namespace LedOutput { // n = 1 Run, 2 Fault; sources A..E are k = 0..4
constexpr int Count = 2;
constexpr int SourceCount = 5;
constexpr int Source(int n, int k) { return (n == 1 ? 127 : 133) + k; }
constexpr bool IsSource(int n, int p) { return p >= Source(n, 0) && p <= Source(n, SourceCount - 1); }
// The Run LED's status is the run mode.
constexpr int Status(int n) { return n == 1 ? RUN_MODE_PARAM : 138; }
} // namespace LedOutput

namespace InternalLink { // k = 1..20
constexpr int Count = 20;
constexpr int Source(int k) { return 137 + 2 * k; }
constexpr int Destination(int k) { return 138 + 2 * k; }
constexpr bool IsDestination(int p) { return p >= Destination(1) && p <= Destination(Count) && p % 2 == 0; }
// The link whose source or destination p is.
constexpr int Of(int p) { return (p - Source(1)) / 2 + 1; }
} // namespace InternalLink

namespace Aux { // k = 1..7
constexpr int Count = 7;
constexpr int Register(int k) { return 178 + k; }
} // namespace Aux

namespace Communications { // the addressing mode, network address and port A baud rate are in the register map
constexpr int PortCBaudRate = 186;
constexpr int PortCParity = 187;
constexpr int PortCStopBits = 188;
constexpr int PortAStatus = 459;
constexpr int ComAVersion(int k) { return COM_A_VERSION_PARAM + k; } // k = 0..3
} // namespace Communications

namespace AppCalculators { // roll speed, diameter and tension calculators
constexpr int LineSpeed = 190;
constexpr int LineSpeedSum = 191;
constexpr int DiameterSelect = 192;
constexpr int CoreDiameter = 193;
constexpr int MaxDiameter = 194;
constexpr int MaterialThickness = 195;
constexpr int Revolutions = 196;
constexpr int LengthPerRev = 197;
constexpr int ExternalDiaRatio = 198;
constexpr int RollSpeed = 199;
constexpr int RollSpeedSum = 200;
constexpr int CoreDiaRatio = 201;
constexpr int Diameter = 202;
constexpr int TensionSetpoint = 203;
constexpr int TaperDiameter = 204;
constexpr int TaperPercentage = 205;
constexpr int TensionDemand = 206;
constexpr int ExternalRollSpeed = 504;
constexpr int DiameterMemoryReset = 505;
constexpr int DiameterMaxRatio = 506;
constexpr int ZeroSpeedThreshold = 530;
} // namespace AppCalculators

namespace Ctcw { // the CTCW torque calculator
constexpr int InertiaComp = 507;
constexpr int FrictionComp = 508;
constexpr int PulseThreshold = 509;
constexpr int PulseTorqueLevel = 510;
constexpr int PulseTorqueTime = 511;
constexpr int DiameterTorque = 512;
constexpr int InertiaTorque = 513;
constexpr int FrictionTorque = 514;
constexpr int StaticFrictionTorque = 515;
constexpr int PulseTorque = 516;
constexpr int TotalTorque = 517;
constexpr int TorqueSum = 518;
constexpr int InertiaMode = 519;
constexpr int Sensitivity = 520;
constexpr int LineSpeedStatus = 521;
constexpr int DiaTorqueTrim = 536;
} // namespace Ctcw

namespace ReferenceSelect { // n = 1, 2: select 2 is select 1 plus 7; references k = 0..3
constexpr int Count = 2;
constexpr int Msb(int n) { return 207 + 7 * (n - 1); }
constexpr int Lsb(int n) { return 208 + 7 * (n - 1); }
constexpr int Reference(int n, int k) { return 209 + 7 * (n - 1) + k; }
constexpr int Output(int n) { return 213 + 7 * (n - 1); }
} // namespace ReferenceSelect

namespace Summing { // n = 1, 2: sum 2 is sum 1 plus 13; terms A..D are t = 0..3
constexpr int Count = 2;
constexpr int TermCount = 4;
constexpr int Ratio(int n, int t) { return 221 + 13 * (n - 1) + 3 * t; }
constexpr int Input(int n, int t) { return 222 + 13 * (n - 1) + 3 * t; }
constexpr int Invert(int n, int t) { return 223 + 13 * (n - 1) + 3 * t; }
constexpr int Output(int n) { return 233 + 13 * (n - 1); }
} // namespace Summing

namespace Ramp { // n = 1, 2, interleaved
constexpr int Count = 2;
constexpr int Input(int n) { return 246 + n; }
constexpr int Output(int n) { return 248 + n; }
constexpr int Reset(int n) { return 250 + n; }
constexpr int Hold(int n) { return 252 + n; }
constexpr int Bypass(int n) { return 254 + n; }
constexpr int AccelTime(int n) { return 256 + n; }
constexpr int DecelTime(int n) { return 258 + n; }
constexpr int Threshold(int n) { return 260 + n; }
constexpr int RampingStatus(int n) { return 262 + n; }
} // namespace Ramp

namespace LogicSwitch { // n = 1..4
constexpr int Count = 4;
constexpr int Coil(int n) { return 264 + n; }
constexpr int OnValue(int n) { return 268 + n; }
constexpr int OffValue(int n) { return 272 + n; }
constexpr int Output(int n) { return 276 + n; }
} // namespace LogicSwitch

namespace Threshold { // n = 1..4
constexpr int Count = 4;
constexpr int OnValue(int n) { return 280 + n; }
constexpr int OffValue(int n) { return 284 + n; }
constexpr int OnThreshold(int n) { return 288 + n; }
constexpr int OffThreshold(int n) { return 292 + n; }
constexpr int AbsoluteValue(int n) { return 296 + n; }
constexpr int Input(int n) { return 300 + n; }
constexpr int Output(int n) { return 304 + n; }
} // namespace Threshold

namespace TimerBlock { // n = 1..4
constexpr int Count = 4;
constexpr int ValueA(int n) { return 308 + n; }
constexpr int ValueB(int n) { return 312 + n; }
constexpr int Mode(int n) { return 316 + n; }
constexpr int DelayTime1(int n) { return 320 + n; }
constexpr int DelayTime2(int n) { return 324 + n; }
constexpr int Input(int n) { return 328 + n; }
constexpr int Output(int n) { return 332 + n; }
constexpr int ElapsedTime(int n) { return 336 + n; }
constexpr int TimerStatus(int n) { return 340 + n; }
} // namespace TimerBlock

namespace LengthCalculator { // 32-bit lengths as low and high words
constexpr int MaxLengthLsw = 345;
constexpr int MaxLengthMsw = 346;
constexpr int LengthPerRev = 347;
constexpr int Revolutions = 348;
constexpr int LengthLsw = 349;
constexpr int LengthMsw = 350;
constexpr int LengthRatio = 351;
} // namespace LengthCalculator

namespace PID { // n = 1, 2: loop 2 is loop 1 plus 118 up to At Limit
constexpr int Count = 2;
constexpr int Offset(int n) { return (n - 1) * 118; }
constexpr int Enable(int n) { return 352 + Offset(n); }
constexpr int PropGain(int n) { return 353 + Offset(n); }
constexpr int IntegralTime(int n) { return 354 + Offset(n); }
constexpr int DerivGain(int n) { return 355 + Offset(n); }
constexpr int IntegralClamp(int n) { return 356 + Offset(n); }
constexpr int Polarity(int n) { return 357 + Offset(n); }
constexpr int Deadband(int n) { return 358 + Offset(n); }
constexpr int Setpoint(int n) { return 359 + Offset(n); }
constexpr int Feedback(int n) { return 360 + Offset(n); }
constexpr int Error(int n) { return 361 + Offset(n); }
constexpr int Reset(int n) { return 362 + Offset(n); }
constexpr int Scale(int n) { return 363 + Offset(n); }
constexpr int MinScale(int n) { return 364 + Offset(n); }
constexpr int Trim(int n) { return 365 + Offset(n); }
constexpr int ProportionalStatus(int n) { return 366 + Offset(n); }
constexpr int IntegralStatus(int n) { return 367 + Offset(n); }
constexpr int DerivativeStatus(int n) { return 368 + Offset(n); }
constexpr int Output(int n) { return 369 + Offset(n); }
constexpr int AtLimit(int n) { return 370 + Offset(n); }
constexpr int IntegratorHold(int n) { return 536 + n; }
constexpr int IntegralMode(int n) { return 544 + n; }
} // namespace PID

namespace TurretLogic { // r = 1, 2
constexpr int TensionEnable(int r) { return 370 + r; }
constexpr int HoldSpeed(int r) { return 372 + r; }
constexpr int DelayedTensionEnable(int r) { return 374 + r; }
constexpr int PIDReset = 377;
constexpr int Run(int r) { return 464 + r; }
constexpr int SpeedMatch(int r) { return 466 + r; }
constexpr int DiameterReset = 469;
} // namespace TurretLogic

namespace LogicGate { // n = 1..4
constexpr int Count = 4;
constexpr int Mode(int n) { return 377 + n; }
constexpr int InputA(int n) { return 381 + n; }
constexpr int InputB(int n) { return 385 + n; }
constexpr int Output(int n) { return 389 + n; }
} // namespace LogicGate

namespace ProcessOrder { // slots 1..46 hold block codes in execution order
constexpr int SlotCount = 46;
constexpr int Slot(int i) { return 393 + i; }
constexpr int FirstSlot = Slot(1);
constexpr int LastSlot = Slot(SlotCount);
} // namespace ProcessOrder

namespace BrakeLetoff {
constexpr int Stall = 522;
constexpr int Run = 523;
constexpr int Auto = 524;
constexpr int EmergencyStop = 525;
constexpr int RunDelayMode = 526;
constexpr int RunDelayTime = 527;
constexpr int StopDelayMode = 528;
constexpr int StopDelayTime = 529;
constexpr int RampReset = 531;
constexpr int RampBypass = 532;
constexpr int TorqueSelect = 533;
constexpr int InertiaEnable = 534;
constexpr int Mode = 535;
} // namespace BrakeLetoff

// The blocks' parameters follow the system's fixed registers and end the set.
constexpr int FirstBlockParam = DigitalInput::Destination(1);
constexpr int LastParam = PID::IntegralMode(PID::Count);

// The high word of a 32-bit value whose low word is `low`; 0 for a one-word parameter.
constexpr int HighWordOf(int low)
{
    switch (low) {
    case FrequencyInput::CountLsw:
        return FrequencyInput::CountMsw;
    case LengthCalculator::MaxLengthLsw:
        return LengthCalculator::MaxLengthMsw;
    case LengthCalculator::LengthLsw:
        return LengthCalculator::LengthMsw;
    default:
        return 0;
    }
}

} // namespace BlockParameters
