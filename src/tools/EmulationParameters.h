/*
 * Gives each emulated block's parameter numbers as small constexpr functions of its 1-based
 * instance, so the emulation can use names instead of bare numbers. Most blocks give their
 * instances adjacent numbers and keep one attribute's instances together. A few blocks step by a
 * fixed stride per instance instead, and a few numbers come from other headers. The numbers never
 * pass through a check here: an instance outside the stated range yields a number that belongs to
 * another attribute or block.
 */
#pragma once
// Parameter numbers of the emulated blocks, by block and instance (1-based).

#include "GlobalLinks.h"
#include "ModifyValueRules.h"
#include "ProcessOrderEdit.h"
#include "RegisterMap.h"

namespace EmulationParameters {

// The processing order's slots.
constexpr int FirstOrderSlot = ProcessOrderEdit::FirstParam;
// The parameter that ProcessOrderEdit gives its last slot, so the range from FirstOrderSlot to
// this value covers the whole processing order.
constexpr int LastOrderSlot = ProcessOrderEdit::SlotParam(ProcessOrderEdit::SlotCount);

namespace AnalogInput { // n = 1..4
// Each attribute takes four consecutive numbers: Destination covers 39..42 and Calibration0 starts
// at 43. With n = 5, Destination(5) gives 43, which is Calibration0(1).
constexpr int Destination(int n) { return 38 + n; }
constexpr int Calibration0(int n) { return 42 + n; }
constexpr int Calibration100(int n) { return 46 + n; }
constexpr int Bias(int n) { return 50 + n; }
constexpr int Gain(int n) { return 54 + n; }
// Status skips past Gain's last number, Gain(4) = 58, and covers 63..66.
constexpr int Status(int n) { return 62 + n; }
} // namespace AnalogInput

namespace DigitalInput { // n = 1..5
// Groups of five: Destination is 19..23, OpenValue is 24..28, ClosedValue is 29..33 and Status is
// 34..38. Status(5) = 38 sits just below AnalogInput::Destination(1) = 39.
constexpr int Destination(int n) { return 18 + n; }
constexpr int OpenValue(int n) { return 23 + n; }
constexpr int ClosedValue(int n) { return 28 + n; }
constexpr int Status(int n) { return 33 + n; }
} // namespace DigitalInput

namespace FrequencyInput { // m = 1, 2
constexpr int Destination(int m) { return 66 + m; }
constexpr int Calibration0(int m) { return 68 + m; }
constexpr int Calibration100(int m) { return 70 + m; }
constexpr int Bias(int m) { return 72 + m; }
constexpr int Gain(int m) { return 74 + m; }
constexpr int Status(int m) { return 78 + m; }
// Unlike the other attributes, Mode and OutOfRange are not arithmetic. Input 1 has its own
// numbers, and every m other than 1 gets input 2's far numbers, 489 and 490.
constexpr int Mode(int m) { return m == 1 ? 81 : 489; }
constexpr int OutOfRange(int m) { return m == 1 ? 82 : 490; }
} // namespace FrequencyInput

namespace AnalogOutput { // n = 1, 2
constexpr int Source(int n) { return 100 + n; }
constexpr int Gain(int n) { return 102 + n; }
constexpr int Bias(int n) { return 104 + n; }
constexpr int Status(int n) { return 108 + n; }
// Taken from ModifyValueRules, so the emulation and the value rules share one full-scale figure.
constexpr int FullScale = ModifyValueRules::OutputFullScale;
} // namespace AnalogOutput

namespace FreqDigOutput { // n = 1, 2; gain and bias only on output 1
constexpr int Mode(int n) { return 110 + n; }
constexpr int Source(int n) { return 112 + n; }
constexpr int AbsoluteValue(int n) { return 114 + n; }
constexpr int OnThreshold(int n) { return 116 + n; }
constexpr int OffThreshold(int n) { return 118 + n; }
constexpr int Invert(int n) { return 120 + n; }
constexpr int Status(int n) { return 122 + n; }
// Only output 1 has Gain and Bias. They follow Status(2) = 124.
constexpr int Gain1 = 125;
constexpr int Bias1 = 126;
constexpr int DigitalMode = 1;
} // namespace FreqDigOutput

namespace RelayOutput { // n = 1, 2
constexpr int Source(int n) { return 89 + n; }
constexpr int AbsoluteValue(int n) { return 91 + n; }
constexpr int OnThreshold(int n) { return 93 + n; }
constexpr int OffThreshold(int n) { return 95 + n; }
constexpr int Status(int n) { return 97 + n; }
} // namespace RelayOutput

namespace LedOutput { // n = 1 Run, 2 Fault; sources A..E are k = 0..4
// Each LED takes six numbers: five sources followed by its status. Run uses 127..131 with status
// 132, and Fault uses 133..137 with status 138. Any n other than 1 selects Fault, and k = 5 lands
// on the status.
constexpr int Source(int n, int k) { return (n == 1 ? 127 : 133) + k; }
constexpr int Status(int n) { return n == 1 ? 132 : 138; }
constexpr int SourceCount = 5;
} // namespace LedOutput

namespace AppCalculators {
constexpr int LineSpeed = 190;
constexpr int LineSpeedSum = 191;
// The one number in this block that comes from another header's macro rather than a literal.
constexpr int DiameterSelect = DIAMETER_SELECT_PARAM;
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
// Stands far from the other calculator numbers, which lie between 190 and 206.
constexpr int DiameterMaxRatio = 506;
} // namespace AppCalculators

namespace PID { // n = 1, 2: loop 2 is loop 1 plus 118
// Loop 2 repeats loop 1's layout 118 numbers higher. For example, Setpoint(2) = 359 + 118 = 477
// and Output(2) = 369 + 118 = 487.
constexpr int Offset(int n) { return (n - 1) * 118; }
constexpr int Enable(int n) { return 352 + Offset(n); }
constexpr int PropGain(int n) { return 353 + Offset(n); }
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
} // namespace PID

namespace LengthCalculator {
// The length and its maximum are each held across two parameters, named by the Lsw and Msw
// suffixes.
constexpr int MaxLengthLsw = 345;
constexpr int MaxLengthMsw = 346;
constexpr int LengthPerRev = 347;
constexpr int Revolutions = 348;
constexpr int LengthLsw = 349;
constexpr int LengthMsw = 350;
constexpr int LengthRatio = 351;
} // namespace LengthCalculator

namespace ReferenceSelect { // n = 1, 2: select 2 is select 1 plus 7
// Each select uses seven consecutive numbers: select 1 uses 207..213 and select 2 uses 214..220.
// Output(n) lies four numbers past Reference0(n).
constexpr int Msb(int n) { return 207 + 7 * (n - 1); }
constexpr int Lsb(int n) { return 208 + 7 * (n - 1); }
constexpr int Reference0(int n) { return 209 + 7 * (n - 1); }
constexpr int Output(int n) { return 213 + 7 * (n - 1); }
} // namespace ReferenceSelect

namespace Summing { // n = 1, 2: sum 2 is sum 1 plus 13; terms A..D are t = 0..3
// Each term takes three adjacent numbers: ratio, input, invert. Example: Input(2, 3) = 222 + 13 +
// 9 = 244. Sum 1's terms cover 221..232 and its output is 233.
constexpr int Ratio(int n, int t) { return 221 + 13 * (n - 1) + 3 * t; }
constexpr int Input(int n, int t) { return 222 + 13 * (n - 1) + 3 * t; }
constexpr int Invert(int n, int t) { return 223 + 13 * (n - 1) + 3 * t; }
constexpr int Output(int n) { return 233 + 13 * (n - 1); }
constexpr int TermCount = 4;
} // namespace Summing

namespace Ramp { // n = 1, 2
// Each attribute takes a pair of numbers, one per ramp, from 247 up to RampingStatus(2) = 264.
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

namespace Threshold { // n = 1..4
// Each attribute takes four numbers, from OnValue(1) = 281 up to Output(4) = 308.
constexpr int OnValue(int n) { return 280 + n; }
constexpr int OffValue(int n) { return 284 + n; }
constexpr int OnThreshold(int n) { return 288 + n; }
constexpr int OffThreshold(int n) { return 292 + n; }
constexpr int AbsoluteValue(int n) { return 296 + n; }
constexpr int Input(int n) { return 300 + n; }
constexpr int Output(int n) { return 304 + n; }
} // namespace Threshold

namespace LogicSwitch { // n = 1..4
// Coil starts at 265, right after Ramp::RampingStatus(2) = 264, and Output(4) ends at 281...
// Output(4) = 281 coincides with Threshold::OnValue(1) = 281.
constexpr int Coil(int n) { return 264 + n; }
constexpr int OnValue(int n) { return 268 + n; }
constexpr int OffValue(int n) { return 272 + n; }
constexpr int Output(int n) { return 276 + n; }
} // namespace LogicSwitch

namespace InternalLink { // k = 1..20
// Forwards to Global, so the emulation and the link editor read the same numbers.
constexpr int Source(int k) { return Global::InternalLinkSource(k); }
constexpr int Destination(int k) { return Global::InternalLinkDestination(k); }
} // namespace InternalLink

namespace TurretLogic { // r = 1, 2
constexpr int TensionEnable(int r) { return 370 + r; }
constexpr int HoldSpeed(int r) { return 372 + r; }
constexpr int DelayedTensionEnable(int r) { return 374 + r; }
// PIDReset (377) sits directly below LogicGate::Mode(1) = 378.
constexpr int PIDReset = 377;
} // namespace TurretLogic

namespace TimerBlock { // n = 1..4
// Nine attributes of four numbers each, covering 309..344, just below LengthCalculator's 345.
constexpr int ValueA(int n) { return 308 + n; }
constexpr int ValueB(int n) { return 312 + n; }
constexpr int Mode(int n) { return 316 + n; }
constexpr int DelayTime1(int n) { return 320 + n; }
constexpr int DelayTime2(int n) { return 324 + n; }
constexpr int Input(int n) { return 328 + n; }
constexpr int Output(int n) { return 332 + n; }
constexpr int Timer(int n) { return 336 + n; }
constexpr int TimerStatus(int n) { return 340 + n; }
} // namespace TimerBlock

namespace LogicGate { // n = 1..4
constexpr int Mode(int n) { return 377 + n; }
constexpr int InputA(int n) { return 381 + n; }
constexpr int InputB(int n) { return 385 + n; }
constexpr int Output(int n) { return 389 + n; }
} // namespace LogicGate

} // namespace EmulationParameters
