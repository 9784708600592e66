/*
 * Fills one AssistantDesign for each of the turret winder, CTCW and brake letoff assistants: steps
 * and their focus, entry boxes, live rows and their parameter sources, the function list and
 * application check, volts groups, capture buttons, the loadcell calculation and the controls
 * enabled only online. Rows reach inputs through an index into d.functions held in a local enum,
 * so that list and the enum must change together. Each row is assigned whole before Mark sets its
 * flags, and the online list is built last because RowControls reads the array names already in d.
 */
#include "AssistantMembers.h"
#include "AssistantSteps.h"
#include "BlockParameters.h"
#include "BrakeLetoffCalc.h"
#include "CtcwCalc.h"
#include "TurretWinderCalc.h"

namespace P = BlockParameters;

namespace AssistantMembers {

using namespace Assistant;

namespace {

// Builds a row with only its caption and source set. Every other field keeps RowDesign's defaults
// (no volts, no Up/Down, exists true, label width 2400), which later Mark calls change.
RowDesign Live(const char *caption, RowSource source)
{
    RowDesign row;
    row.caption = QString::fromUtf8(caption);
    row.source = source;
    return row;
}

// Takes the parameter first and the caption second, the reverse order of Live.
RowDesign Fixed(int param, const char *caption) { return Live(caption, RowSource::Param(param)); }
// Without a third argument the caption is "Calibration:", and every In call here that omits it
// keeps that caption, status rows included.
RowDesign In(int entry, int property, const char *caption = "Calibration:")
{
    return Live(caption, RowSource::InputOf(entry, property));
}

// Sets one bool flag, chosen by member pointer, on each listed row. The indexes are not checked,
// so each must lie inside rows. A row assigned after its Mark call loses the flag, because the
// assignment replaces the whole RowDesign.
void Mark(QVector<RowDesign> &rows, std::initializer_list<int> which, bool RowDesign::*flag)
{
    for (int i : which)
        rows[i].*flag = true;
}

// The label and value box of a row, and its volts label and box when asked.
QStringList RowControls(const AssistantDesign &d, int row, bool volts)
{
    // Reads labelArray and boxArray from d, so an assistant that renames its arrays (Ctcw) must do
    // so before calling this. With the defaults, row 3 gives labCal(3) and txtCal(3), followed by
    // labVolts(3) and txtVolts(3) when volts is asked.
    QStringList names = {AssistantDesign::Name(d.labelArray, row), AssistantDesign::Name(d.boxArray, row)};
    if (volts)
        names << N("labVolts", row) << N("txtVolts", row);
    return names;
}

// A capture that copies the value box of row fromRow into row target, under the given caption.
Capture Cap(const QString &button, const char *caption, int target, int fromRow)
{
    Capture c;
    c.button = button;
    c.caption = QString::fromUtf8(caption);
    c.target = target;
    c.source = Capture::FromRow;
    c.row = fromRow;
    return c;
}

// The name of the assistant's calculation box `box` (the calculation's enum).
QString CalcBoxName(int box) { return N("txtCalc", box); }

// A "Set" button that copies the text of the box named box into row target. The set flag makes it
// say so when that row has no parameter.
Capture SetFromBox(const QString &button, int target, const QString &box)
{
    Capture c;
    c.button = button;
    c.caption = QStringLiteral("Set");
    c.target = target;
    c.source = Capture::FromBox;
    c.box = box;
    c.set = true;
    return c;
}

// The loadcell step's own boxes (the turret's are calculation boxes).
void OwnLoadcellBoxes(Loadcell &lc)
{
    // Used by Ctcw and Brake. The turret names calculation boxes instead, so these five names must
    // match controls on those assistants' loadcell steps.
    lc.fullLoad = QStringLiteral("txtFullLoadForce");
    lc.force = QStringLiteral("txtCalibratingForce");
    lc.maxStatus = QStringLiteral("txtMaxStatusValue");
    lc.voltage = QStringLiteral("txtMaxInputVoltage");
    lc.setting = QStringLiteral("txtLoadcellSetting");
}

QString Prompt(const char *what)
{
    // Ends in a blank, as AssistantDesign::prompt requires of its first line.
    return QStringLiteral("In Order to use all of the features of the ") + QString::fromLatin1(what)
        + QStringLiteral(" Calibration Screens, the Arvex QX must be Online. ");
}

} // namespace

// The turret winder's design. Its entries are calculation boxes, the loadcell and dancer rows
// share one function's input, and its loadcell calculation runs only through the recalculation.
AssistantDesign Turret()
{
    AssistantDesign d;
    namespace R = TurretRow;
    d.name = QStringLiteral("FormCalibrateTurretWind");
    d.caption = QStringLiteral("Calibrate Turret Winder");
    d.helpTopic = QStringLiteral("html\\Calibrate Turret Winder.htm");
    d.tabStrip = QStringLiteral("tcCalc");
    d.prompt = Prompt("Turret Winder");
    namespace S = TurretStep;
    // Steps() aborts unless these are listed in TurretStep order, so a new step goes in its place
    // here, not at the end. The Introduction has no focus rule, and the last step focuses
    // btnMakeParamsPerm without any condition.
    d.steps = Steps({
        {S::Introduction, "Introduction", {}, FocusRule::None()},
        {S::WinderInfo, "Collect System Info for the Winder", "Collect System Information for the Winder",
         FocusRule::IfVisible(CalcBoxName(AssistantCalc::Horsepower))},
        {S::LineInfo, "Collect System Info for the Line", "Collect System Information for the Line",
         FocusRule::IfVisible(N("txtCal", R::MaterialThickness))},
        {S::Loadcell, "Loadcell Input", "Calibrate Loadcell Input",
         FocusRule::IfVisibleEnabled(N("txtCal", R::LoadcellZero))},
        {S::Dancer, "Dancer Input", "Calibrate Dancer Input", FocusRule::IfVisibleEnabled(N("txtCal", R::DancerZero))},
        {S::LineSpeed, "Line Speed Input", "Calibrate Line Speed Input",
         FocusRule::IfVisibleEnabled(N("txtCal", R::LineSpeedZero))},
        {S::WinderSpeeds, "Winder Speeds", "Calibrate Winder Speeds",
         FocusRule::IfVisibleEnabled(N("txtCal", R::Output1Gain))},
        {S::DancerAdjustments, "Dancer Adjustments", {}, FocusRule::IfVisibleEnabled(N("txtCal", R::DancerSetpoint))},
        {S::LoadcellAdjustments,
         "Loadcell Adjustments",
         {},
         FocusRule::IfVisibleEnabled(N("txtCal", R::LoadcellPropGain))},
        {S::TaperTension, "Taper Tension", {}, FocusRule::IfVisibleEnabled(N("txtCal", R::TaperDiameter))},
        {S::MakePermanent, "Make Parameters Permanent", {}, FocusRule::To(QStringLiteral("btnMakeParamsPerm"))},
    });

    // Turret entries live in the device's turret calibration array, read by TurretCalData and
    // written by SetTurretCalData.
    d.entries = Entries::Turret;
    namespace TC = TurretWinderCalc;
    // The order here is the entry index: Horsepower's box is entry 0, CalibratingForce's is entry
    // 9 and SurfaceSpeed's is entry 10. Inserting a box therefore shifts every later entry the
    // device holds.
    for (int box : std::initializer_list<int>{TC::Horsepower, TC::BaseSpeed, TC::GearFirst, TC::GearSecond,
                                              TC::Efficiency, TC::TensionRequired, TC::EncoderPpr, TC::EncoderFirst,
                                              TC::EncoderSecond, TC::CalibratingForce, TC::SurfaceSpeed})
        d.entryBoxes << CalcBoxName(box);

    // Function entries, that is, positions in d.functions below: 4 is AppCalculators::LineSpeed
    // and 7 is PID::Feedback(1). Reordering that list without changing these values sends rows to
    // the wrong input.
    enum { Line = 4, Feedback = 7 };
    // One default row per TurretRow index. A default row exists and has a Fixed source of
    // parameter 0, and any index not assigned below keeps that source.
    d.rows = QVector<RowDesign>(R::Count);
    // The loadcell rows and the dancer rows both read the input found for entry 7, so they show
    // the calibration and status of the same input.
    d.rows[R::LoadcellZero] = In(Feedback, Cal0);
    d.rows[R::LoadcellStatus] = In(Feedback, Status, "Current Input Status**:");
    d.rows[R::LoadcellFull] = In(Feedback, Cal100);
    d.rows[R::DancerStatus] = In(Feedback, Status);
    d.rows[R::DancerZero] = In(Feedback, Cal0);
    d.rows[R::DancerFull] = In(Feedback, Cal100);
    d.rows[R::DancerBias] = In(Feedback, Bias, "Bias:");
    d.rows[R::DancerGain] = In(Feedback, Gain, "Gain:");
    d.rows[R::LineSpeedStatus] = In(Line, Status);
    d.rows[R::LineSpeedZero] = In(Line, Cal0);
    d.rows[R::LineSpeedFull] = In(Line, Cal100);
    // Rows on different steps may share a parameter: digital input 3's status backs
    // Roll1SpeedMatchInput, DancerRollRun and LoadcellRollRun.
    d.rows[R::Roll1SpeedMatchInput] = Fixed(P::DigitalInput::Status(3), "Digital Input 3:");
    d.rows[R::Roll2SpeedMatchInput] = Fixed(P::DigitalInput::Status(4), "Digital Input 4:");
    d.rows[R::DancerSetpoint] = Fixed(P::PID::Setpoint(1), "Dancer Position Setpoint:");
    d.rows[R::DancerTensionEnable] = Fixed(P::DigitalInput::Status(1), "Roll 1 Tension Enable (Dig In 1):");
    d.rows[R::DancerRollRun] = Fixed(P::DigitalInput::Status(3), "Roll 1 Run (Dig In 3):");
    d.rows[R::CoreDiameter] = Fixed(P::AppCalculators::CoreDiameter, "Core Diameter");
    d.rows[R::MaxDiameter] = Fixed(P::AppCalculators::MaxDiameter, "Maximum Diameter");
    d.rows[R::PulsesPerRev] = Fixed(P::FrequencyInput::PulsesPerRev, "Frequency In 2 PPR");
    d.rows[R::MaterialThickness] = Fixed(P::AppCalculators::MaterialThickness, "Material Thickness");
    // DancerDiameter and LoadcellDiameter both show AppCalculators::Diameter. The integral sat,
    // PID trim, proportional gain and integral time rows likewise repeat PID 1 on both steps.
    d.rows[R::DancerDiameter] = Fixed(P::AppCalculators::Diameter, "Diameter:");
    d.rows[R::DancerIntegralSat] = Fixed(P::PID::AtLimit(1), "Integral Sat Status:");
    d.rows[R::DancerPidTrim] = Fixed(P::PID::Trim(1), "PID Trim:");
    d.rows[R::LoadcellTensionSetpoint] = Fixed(P::AppCalculators::TensionDemand, "Tension Setpoint:");
    d.rows[R::TaperDiameter] = Fixed(P::AppCalculators::TaperDiameter, "Taper Diameter Setpoint:");
    d.rows[R::TaperPercentage] = Fixed(P::AppCalculators::TaperPercentage, "Taper Percentage:");
    d.rows[R::Output1Gain] = Fixed(P::AnalogOutput::Gain(1), "Analog Output 1 Gain:");
    d.rows[R::Output2Gain] = Fixed(P::AnalogOutput::Gain(2), "Analog Output 2 Gain:");
    for (int i : {R::Spare28, R::Spare29, R::Spare30, R::Spare31, R::Spare40})
        d.rows[i].exists = false; // indexes without controls
    // Shows TensionDemand, the same parameter and caption as LoadcellTensionSetpoint.
    d.rows[R::DancerLoadingSetpoint] = Fixed(P::AppCalculators::TensionDemand, "Tension Setpoint:");
    d.rows[R::DancerPropGain] = Fixed(P::PID::PropGain(1), "Proportional Gain:");
    d.rows[R::DancerIntegralTime] = Fixed(P::PID::IntegralTime(1), "Integral Time:");
    d.rows[R::LengthPerRev] = Fixed(P::AppCalculators::LengthPerRev, "Length Per Revolution");
    d.rows[R::LoadcellTensionEnable] = Fixed(P::DigitalInput::Status(1), "Roll 1 Tension Enable (Dig In 1):");
    d.rows[R::LoadcellRollRun] = Fixed(P::DigitalInput::Status(3), "Roll 1 Run (Dig In 3):");
    d.rows[R::LoadcellPropGain] = Fixed(P::PID::PropGain(1), "Proportional Gain:");
    d.rows[R::LoadcellIntegralTime] = Fixed(P::PID::IntegralTime(1), "Integral Time:");
    d.rows[R::LoadcellDiameter] = Fixed(P::AppCalculators::Diameter, "Diameter:");
    d.rows[R::LoadcellIntegralSat] = Fixed(P::PID::AtLimit(1), "Integral Sat Status:");
    d.rows[R::LoadcellPidTrim] = Fixed(P::PID::Trim(1), "PID Trim:");
    // Runs after every assignment above, because an assignment replaces the row and would clear
    // volts.
    Mark(d.rows, {R::LoadcellZero, R::LoadcellStatus, R::LoadcellFull, R::DancerStatus, R::DancerZero, R::DancerFull},
         &RowDesign::volts);
    // Set after the row is assigned and marked. The other volts rows keep the empty caption, which
    // shows as "Volts:".
    d.rows[R::LoadcellStatus].voltsCaption = QStringLiteral("Current Input Voltage**:");
    // No turret row is marked hideWhenLinked, so these Up/Down pairs stay shown even while a link
    // drives the parameter.
    Mark(d.rows,
         {R::DancerPidTrim, R::TaperDiameter, R::TaperPercentage, R::Output1Gain, R::Output2Gain, R::DancerPropGain,
          R::DancerIntegralTime, R::LoadcellPropGain, R::LoadcellIntegralTime, R::LoadcellPidTrim},
         &RowDesign::upDown);

    // Ten function parameters, entries 0 to 9. The row enum above, the input rows and the volts
    // groups depend on positions 4 and 7.
    d.functions = {P::TurretLogic::TensionEnable(1),
                   P::TurretLogic::TensionEnable(2),
                   P::TurretLogic::Run(1),
                   P::TurretLogic::Run(2),
                   P::AppCalculators::LineSpeed,
                   P::AppCalculators::TensionSetpoint,
                   P::PID::Setpoint(1),
                   P::PID::Feedback(1),
                   P::Ramp::Output(1),
                   P::Ramp::Output(2)};
    // Passes when digital input 1's destination parameter holds the parameter number of turret
    // tension enable 1. The null caption selects the default caption for the message.
    d.check = {P::DigitalInput::Destination(1),
               P::TurretLogic::TensionEnable(1),
               CheckFailure::Untagged,
               QStringLiteral("You must run the QX Builder for the Turret Winder Application before Calibrating.\r\n"),
               0,
               QString()};
    // Both groups hang on entry 7, so their volts boxes show only while that input is analog. They
    // show two decimals and do not show or hide labVolts.
    d.volts = {{{R::LoadcellZero, R::LoadcellStatus, R::LoadcellFull}, Feedback, true, false},
               {{R::DancerStatus, R::DancerZero, R::DancerFull}, Feedback, true, false}};

    // The first capture uses the literal rows 0 and 1 rather than TurretRow names: it writes row 0
    // from row 1's value box. The dancer and line speed buttons copy each status row into its 0%
    // or 100% row, and the PPR button takes the EffectivePpr calculation box.
    d.captures = {Cap(N("btnCalc", 0), "0% Calibration", 0, 1),
                  Cap(N("btnCal", R::DancerZero), "0% Auto", R::DancerZero, R::DancerStatus),
                  Cap(N("btnCal", R::DancerFull), "100% Auto", R::DancerFull, R::DancerStatus),
                  Cap(N("btnCal", R::LineSpeedZero), "0% Auto", R::LineSpeedZero, R::LineSpeedStatus),
                  Cap(N("btnCal", R::LineSpeedFull), "100% Auto", R::LineSpeedFull, R::LineSpeedStatus),
                  SetFromBox(N("btnCal", R::PulsesPerRev), R::PulsesPerRev, CalcBoxName(TC::EffectivePpr))};

    // The rows are set from TurretRow explicitly rather than left at the Loadcell defaults 0, 1
    // and 2.
    Loadcell lc;
    lc.zeroRow = R::LoadcellZero;
    lc.statusRow = R::LoadcellStatus;
    lc.fullRow = R::LoadcellFull;
    // All five loadcell boxes are turret calculation boxes, named through CalcBoxName like the
    // entry boxes.
    lc.fullLoad = CalcBoxName(TC::FullLoadForce);
    lc.force = CalcBoxName(TC::CalibratingForce);
    lc.maxStatus = CalcBoxName(TC::MaxStatus);
    lc.voltage = CalcBoxName(TC::MaxVoltage);
    lc.setting = CalcBoxName(TC::Suggested100);
    // The full load force comes from the TensionRequired calculation box. With EitherForce, max
    // status and voltage are emptied when either force is not a number.
    lc.fullLoadFrom = CalcBoxName(TC::TensionRequired);
    lc.empty = Loadcell::EitherForce;
    lc.computeOnChange = false; // the recalculation runs it
    // Exchanges the dancer's bias and gain rows. Only the turret sets a swap button; Ctcw and
    // Brake leave it empty.
    lc.swapButton = QStringLiteral("btnSwapBiasGain");
    d.loadcell = lc;

    // The loadcell and dancer status rows add their volts controls. The line speed status row adds
    // only its label and box, since no line speed row is marked volts.
    d.online = QStringList{N("btnCalc", 0)} + RowControls(d, R::LoadcellStatus, true)
        + QStringList{"labLoadcellSetting", "btn100LoadcellCal", "labDancerPresent"}
        + RowControls(d, R::DancerStatus, true)
        + QStringList{N("btnCal", R::DancerZero), N("btnCal", R::DancerFull), "labLinePresent"}
        + RowControls(d, R::LineSpeedStatus, false)
        + QStringList{N("btnCal", R::LineSpeedZero), N("btnCal", R::LineSpeedFull), "btnMakeParamsPerm"};
    return d;
}

// The CTCW design. It has its own row arrays, labCalCTCW and txtCalCTCW, a diameter step whose
// focus depends on the method shown, entries in the CTCW array, and an application check whose
// failure only warns.
AssistantDesign Ctcw()
{
    AssistantDesign d;
    namespace R = CtcwRow;
    d.name = QStringLiteral("FormCalibrateCTCW");
    d.caption = QStringLiteral("Calibrate CTCW");
    d.helpTopic = QStringLiteral("html\\Calibrate CTCW.htm");
    d.tabStrip = QStringLiteral("tcCalCTCW");
    d.prompt = Prompt("CTCW");
    namespace S = CtcwStep;
    // Fourteen steps in CtcwStep order. Most rules check only visibility; only the Jog step also
    // needs its box enabled.
    d.steps = Steps({
        {S::Introduction, "Introduction", {}, FocusRule::None()},
        {S::SystemInfo, "Collect System Info", "Collect System Information",
         FocusRule::IfVisible(CalcBoxName(AssistantCalc::Horsepower))},
        {S::Loadcell, "Load Cell Input", "Calibrate Load Cell Input",
         FocusRule::IfVisible(N("txtCalCTCW", R::LoadcellZero))},
        {S::LineSpeed, "Line Speed Input", "Calibrate Line Speed Input",
         FocusRule::IfVisible(N("txtCalCTCW", R::LineSpeedZero))},
        {S::Diameter, "Diameter Input", "Diameter Calibration", FocusRule::None()}, // by the method shown
        {S::WinderDrive, "Scaling Winder Drive", "Arvex QX Output/Winder Drive Reference Calibration",
         FocusRule::IfVisible(QStringLiteral("txt100PcntTorq"))},
        {S::InitialTorque, "Initial Torque", "Initial Torque Calibrations",
         FocusRule::IfVisible(N("txtCalCTCW", R::StaticFrictionTorque))},
        {S::TensionAdjustment, "Tension Adjustment", "Tension and Pulse Torque Adjustments",
         FocusRule::IfVisible(N("txtCalCTCW", R::TensionSetpoint))},
        {S::InertiaTorque, "Inertia Torque", "Inertia Torque Calibration",
         FocusRule::IfVisible(N("txtCalCTCW", R::InertiaComp))},
        {S::LoadcellCorrection, "Loadcell Correction", {}, FocusRule::IfVisible(N("txtCalCTCW", R::LoadcellTrim))},
        {S::TaperTension, "Taper Tension", {}, FocusRule::IfVisible(N("txtCalCTCW", R::TaperDiameter))},
        {S::Parking, "Parking Mode", "Stall (Parking) Mode", FocusRule::IfVisible(N("txtCalCTCW", R::StallTorque))},
        {S::Jog, "Jog Mode", {}, FocusRule::IfVisibleEnabled(N("txtCalCTCW", R::JogSpeed))},
        {S::MakePermanent, "Make Parameters Permanent", {}, FocusRule::IfVisible(QStringLiteral("btnMakeParamsPerm"))},
    });
    // Showing the Diameter tab asks ShowDiameterMethod, and the focus there is chosen from
    // diameterFocus by method; the step's own rule is None.
    d.diameterTab = S::Diameter;
    // Must be set before any RowControls call, since that function names rows from these arrays.
    // The step focus names above spell txtCalCTCW out themselves.
    d.labelArray = QStringLiteral("labCalCTCW");
    d.boxArray = QStringLiteral("txtCalCTCW");
    // One rule per method, 0 to 4. Method 0 moves the focus to btnNav(0) without any condition;
    // method 4 moves it to WinderSpeedZero's box if that box is visible.
    d.diameterFocus = {FocusRule::To(N("btnNav", 0)), FocusRule::IfVisible(N("txtCalCTCW", R::DiameterZero)),
                       FocusRule::IfVisible(N("txtCalCTCW", R::RollRevThickness)),
                       FocusRule::IfVisible(N("txtCalCTCW", R::LineRevThickness)),
                       FocusRule::IfVisible(N("txtCalCTCW", R::WinderSpeedZero))};

    d.entries = Entries::Ctcw;
    // CtcwCalc::EntryBoxes fixes the entry indexes from 0. The three own boxes appended after take
    // the next indexes, so a box added to that list shifts them.
    for (int box : CtcwCalc::EntryBoxes)
        d.entryBoxes << CalcBoxName(box);
    d.entryBoxes << QStringLiteral("txtCalibratingForce") << QStringLiteral("txt100PcntTorq")
                 << QStringLiteral("txtMaxTorq");

    // Positions in d.functions: 4 is PID::Feedback(2), 5 LineSpeed, 6 LogicGate::InputA(2), 8
    // LogicSwitch::Output(1) and 10 ExternalDiaRatio.
    enum { LoadCell = 4, Line = 5, Winder = 6, Output = 8, Diameter = 10 };
    d.rows = QVector<RowDesign>(R::Count);
    d.rows[R::LineSpeedZero] = In(Line, Cal0);
    d.rows[R::LineSpeedFull] = In(Line, Cal100);
    d.rows[R::LineSpeedStatus] = In(Line, Status);
    d.rows[R::WinderSpeedZero] = In(Winder, Cal0);
    d.rows[R::WinderSpeedFull] = In(Winder, Cal100);
    d.rows[R::WinderSpeedStatus] = In(Winder, Status);
    // The gain comes through the output found for entry 8, not from a fixed parameter.
    d.rows[R::OutputGain] = Live("Winder Output Gain:", RowSource::GainOf(Output));
    // TensionSetpoint and InitialTensionSetpoint show the same parameter on different steps.
    // LoadcellEnable and InertiaLoadcellEnable share PID::Enable(2), and TensionFeedback and
    // CorrectionFeedback share PID::Feedback(2).
    d.rows[R::InitialTensionSetpoint] = Fixed(P::AppCalculators::TensionSetpoint, "Tension Setpoint:");
    d.rows[R::LoadcellEnable] = Fixed(P::PID::Enable(2), "Loadcell Enable:");
    d.rows[R::StaticFrictionTorque] = Fixed(P::Ctcw::StaticFrictionTorque, "Static Friction Torque:");
    d.rows[R::ExternalRollSpeed] = Fixed(P::AppCalculators::ExternalRollSpeed, "External Roll Speed:");
    d.rows[R::FrictionComp] = Fixed(P::Ctcw::FrictionComp, "Friction Compensation:");
    d.rows[R::InertiaComp] = Fixed(P::Ctcw::InertiaComp, "Inertia Compensation:");
    d.rows[R::TensionSetpoint] = Fixed(P::AppCalculators::TensionSetpoint, "Tension Setpoint:");
    d.rows[R::TensionFeedback] = Fixed(P::PID::Feedback(2), "Tension Feedback:");
    d.rows[R::PulseTorqueLevel] = Fixed(P::Ctcw::PulseTorqueLevel, "Pulse Torque Level:");
    d.rows[R::PulseTorqueTime] = Fixed(P::Ctcw::PulseTorqueTime, "Pulse Torque Time:");
    d.rows[R::PulseThreshold] = Fixed(P::Ctcw::PulseThreshold, "Pulse Torque Threshold:");
    d.rows[R::LoadcellTrim] = Fixed(P::PID::Trim(2), "Loadcell Trim Adjustment:");
    d.rows[R::CorrectionPropGain] = Fixed(P::PID::PropGain(2), "Proportional Gain:");
    d.rows[R::CorrectionIntegralTime] = Fixed(P::PID::IntegralTime(2), "Integral Time:");
    d.rows[R::CorrectionIntegralSat] = Fixed(P::PID::AtLimit(2), "Integral Saturation Status:");
    d.rows[R::CorrectionFeedback] = Fixed(P::PID::Feedback(2), "Tension Feedback:");
    d.rows[R::TaperDiameter] = Fixed(P::AppCalculators::TaperDiameter, "Taper Diameter Setpoint:");
    d.rows[R::TaperPercentage] = Fixed(P::AppCalculators::TaperPercentage, "Taper Percentage:");
    d.rows[R::ParkingJogInput] = Fixed(P::DigitalInput::Status(1), "Jog Mode Input:");
    d.rows[R::ParkingRunInput] = Fixed(P::DigitalInput::Status(2), "CTCW Run Input:");
    d.rows[R::StallInput] = Fixed(P::DigitalInput::Status(3), "Stall Mode Input:");
    d.rows[R::StallTorque] = Fixed(P::LogicSwitch::OffValue(3), "Stall Mode Torque Level:");
    d.rows[R::JogInput] = Fixed(P::DigitalInput::Status(1), "Jog Mode Input:");
    d.rows[R::JogSpeed] = Fixed(P::PID::Setpoint(1), "Jog Speed:");
    // The loadcell rows read the input found for entry 4, the PID 2 feedback function.
    d.rows[R::LoadcellZero] = In(LoadCell, Cal0);
    d.rows[R::LoadcellFull] = In(LoadCell, Cal100);
    d.rows[R::LoadcellStatus] = In(LoadCell, Status, "Current Input Status**:");
    d.rows[R::InertiaLoadcellEnable] = Fixed(P::PID::Enable(2), "Loadcell Enable:");
    d.rows[R::CoreDiameter] = Fixed(P::AppCalculators::CoreDiameter, "Core Diameter:");
    d.rows[R::MaxDiameter] = Fixed(P::AppCalculators::MaxDiameter, "Max Diameter:");
    d.rows[R::DiameterTorqueTrim] = Fixed(P::Ctcw::DiaTorqueTrim, "Diameter Torque Trim:");
    d.rows[R::DiameterStatus] = In(Diameter, Status);
    d.rows[R::DiameterFull] = In(Diameter, Cal100);
    d.rows[R::DiameterZero] = In(Diameter, Cal0);
    d.rows[R::RollRevThickness] = Fixed(P::AppCalculators::MaterialThickness, "Material Thickness:");
    d.rows[R::RollRevPulsesPerRev] = Fixed(P::FrequencyInput::PulsesPerRev, "Pulses Per Revolution:");
    d.rows[R::LineRevThickness] = Fixed(P::AppCalculators::MaterialThickness, "Material Thickness:");
    d.rows[R::LineRevPulsesPerRev] = Fixed(P::FrequencyInput::PulsesPerRev, "Pulses Per Revolution:");
    d.rows[R::LineRevLengthPerRev] = Fixed(P::AppCalculators::LengthPerRev, "Length Per Revolution:");
    // Every input row here carries volts; the groups below decide when those boxes show.
    Mark(d.rows,
         {R::LineSpeedZero, R::LineSpeedFull, R::LineSpeedStatus, R::WinderSpeedZero, R::WinderSpeedFull,
          R::WinderSpeedStatus, R::LoadcellZero, R::LoadcellFull, R::LoadcellStatus, R::DiameterStatus, R::DiameterFull,
          R::DiameterZero},
         &RowDesign::volts);
    Mark(d.rows,
         {R::StaticFrictionTorque, R::FrictionComp, R::InertiaComp, R::TensionSetpoint, R::PulseTorqueLevel,
          R::PulseTorqueTime, R::PulseThreshold, R::LoadcellTrim, R::CorrectionPropGain, R::CorrectionIntegralTime,
          R::TaperDiameter, R::TaperPercentage, R::StallTorque, R::JogSpeed},
         &RowDesign::upDown);
    // Only TensionSetpoint hides its Up/Down while linked. InitialTensionSetpoint, on the same
    // parameter, has no Up/Down pair to hide.
    Mark(d.rows, {R::TensionSetpoint}, &RowDesign::hideWhenLinked);

    // Eleven functions, entries 0 to 10. The enum above names positions 4, 5, 6, 8 and 10.
    d.functions = {P::LogicSwitch::Coil(1),
                   P::LogicSwitch::Coil(2),
                   P::LogicSwitch::Coil(3),
                   P::PID::Setpoint(1),
                   P::PID::Feedback(2),
                   P::AppCalculators::LineSpeed,
                   P::LogicGate::InputA(2),
                   P::AppCalculators::TensionSetpoint,
                   P::LogicSwitch::Output(1),
                   P::LedOutput::Status(1),
                   P::AppCalculators::ExternalDiaRatio};
    // A device that fails this check gets a message captioned "Warning!". The search for inputs
    // and the rows go on as usual.
    d.check = {P::DigitalInput::Destination(3),
               P::LogicSwitch::Coil(3),
               CheckFailure::Warn,
               QStringLiteral("It does not appear that the QX Builder was used to build the application, or the "
                              "application was built manually. Some to the CTCW Calibrator features may not funtion "
                              "properly."),
               48,
               QStringLiteral("Warning!")};
    // Each group follows its own entry's input and uses the shortest text. Because labVolts shows
    // and hides with the box, a hidden box is also emptied.
    d.volts = {{{R::LineSpeedZero, R::LineSpeedFull, R::LineSpeedStatus}, Line, false, true},
               {{R::WinderSpeedZero, R::WinderSpeedFull, R::WinderSpeedStatus}, Winder, false, true},
               {{R::LoadcellZero, R::LoadcellFull, R::LoadcellStatus}, LoadCell, false, true},
               {{R::DiameterStatus, R::DiameterFull, R::DiameterZero}, Diameter, false, true}};

    // Each capture copies a status row into its 0% or 100% row. The loadcell has only its 0%
    // button here; its 100% button is the Loadcell default btn100LoadcellCal.
    d.captures = {Cap(N("btnCalCTCW", R::LoadcellZero), "0% Calibration", R::LoadcellZero, R::LoadcellStatus),
                  Cap(N("btnCalCTCW", R::LineSpeedZero), "0% Auto", R::LineSpeedZero, R::LineSpeedStatus),
                  Cap(N("btnCalCTCW", R::LineSpeedFull), "100% Auto", R::LineSpeedFull, R::LineSpeedStatus),
                  Cap(N("btnCalCTCW", R::WinderSpeedZero), "0% Auto", R::WinderSpeedZero, R::WinderSpeedStatus),
                  Cap(N("btnCalCTCW", R::WinderSpeedFull), "100% Auto", R::WinderSpeedFull, R::WinderSpeedStatus),
                  Cap(N("btnCalCTCW", R::DiameterZero), "0% Auto", R::DiameterZero, R::DiameterStatus),
                  Cap(N("btnCalCTCW", R::DiameterFull), "100% Auto", R::DiameterFull, R::DiameterStatus)};

    // The rows come from CtcwRow and the boxes are the loadcell step's own. The full load force is
    // copied from TensionRequired, and max status and voltage are never emptied. Because
    // computeOnChange keeps its default, a change of either force computes.
    Loadcell lc;
    lc.zeroRow = R::LoadcellZero;
    lc.statusRow = R::LoadcellStatus;
    lc.fullRow = R::LoadcellFull;
    OwnLoadcellBoxes(lc);
    lc.fullLoadFrom = CalcBoxName(CtcwCalc::TensionRequired);
    lc.empty = Loadcell::Never;
    d.loadcell = lc;

    // Built after labelArray and boxArray are set, so RowControls yields labCalCTCW and txtCalCTCW
    // names.
    d.online = QStringList{"fraLoadcellStatus"} + RowControls(d, R::LoadcellStatus, true)
        + QStringList{"labLoadcellSetting", "txtLoadcellSetting", N("btnCalCTCW", R::LoadcellZero), "btn100LoadcellCal",
                      "labLinePresent"}
        + RowControls(d, R::LineSpeedStatus, true)
        + QStringList{N("btnCalCTCW", R::LineSpeedZero), N("btnCalCTCW", R::LineSpeedFull), "labWinderPresent"}
        + RowControls(d, R::WinderSpeedStatus, true)
        + QStringList{N("btnCalCTCW", R::WinderSpeedZero), N("btnCalCTCW", R::WinderSpeedFull),
                      N("btnCalCTCW", R::DiameterFull), N("btnCalCTCW", R::DiameterZero)};
    // These eight rows join the online list with their label and value box only, without volts
    // controls.
    for (int row : {R::ExternalRollSpeed, R::TensionFeedback, R::CorrectionIntegralSat, R::CorrectionFeedback,
                    R::ParkingJogInput, R::ParkingRunInput, R::StallInput, R::JogSpeed})
        d.online += RowControls(d, row, false);
    d.online << QStringLiteral("btnMakeParamsPerm");
    return d;
}

// The brake letoff design. It has an E/P transducer step and a letoff input whose calibration rows
// are offsets from its connection rather than input properties. A failed application check tags
// every row 0.
AssistantDesign Brake()
{
    AssistantDesign d;
    namespace R = BrakeRow;
    d.name = QStringLiteral("FormCalibrateBLO");
    d.caption = QStringLiteral("Calibrate Brake Letoff");
    d.tabStrip = QStringLiteral("tcCalc");
    d.prompt = Prompt("Brake Letoff");
    namespace S = BrakeStep;
    // Thirteen steps in BrakeStep order. The transducer step focuses btnSetQXOut(0) when that
    // button is enabled and btnNav(1) otherwise, while the line speed and stall torque steps focus
    // without any condition. "Run && Stop" shows as "Run & Stop", since a single ampersand would
    // mark a mnemonic in Qt.
    d.steps = Steps({
        {S::Introduction, "Introduction", {}, FocusRule::None()},
        {S::SystemInfo, "Collect System Info", "Collect System Information",
         FocusRule::IfVisible(CalcBoxName(BrakeLetoffCalc::Rating))},
        {S::Transducer, "E/P Transducer", "Calibrate Voltage to Pressure (E/P) Transducer",
         FocusRule::IfEnabledElse(N("btnSetQXOut", 0), N("btnNav", 1))},
        {S::Loadcell, "Loadcell Input", "Calibrate Loadcell Input",
         FocusRule::IfVisibleEnabled(N("txtCal", R::LoadcellZero))},
        {S::LineSpeed, "Line Speed Input", "Calibrate Line Speed Input", FocusRule::To(N("txtCal", R::LineSpeedZero))},
        {S::Diameter, "Diameter Calibration", {}, FocusRule::None()}, // by the method shown
        {S::StallTorque, "Stall Torque", "Stall Torque Adjustment",
         FocusRule::To(QStringLiteral("btnOperationalOverview"))},
        {S::DelayModes, "Run && Stop Delay Modes", "Run Delay Mode and Stop Delay Mode Selection",
         FocusRule::IfVisible(N("txtCal", R::RunDelayMode))},
        {S::EStop, "E-Stop Adjustment", {}, FocusRule::IfVisible(N("txtCal", R::EStopTorque))},
        {S::ManualOperation, "Manual Operation", "Manual Operation Adjustment",
         FocusRule::IfVisible(N("txtCal", R::ManualRunDelayMode))},
        {S::AutoOperation, "Auto Operation", "Auto Operation Adjustment",
         FocusRule::IfVisible(N("txtCal", R::AutoInitialRunTorque))},
        {S::AutoOperationContinued, "Auto Operation, Continued", "Auto Operation Adjustment (continued)",
         FocusRule::IfVisible(N("txtCal", R::InertiaComp))},
        {S::MakePermanent,
         "Make Parameters Permanent",
         {},
         FocusRule::IfVisibleEnabled(QStringLiteral("btnMakeParamsPerm"))},
    });
    // As in Ctcw, the Diameter tab's focus depends on the method. Here method 0 goes to btnNav(1)
    // and method 4 goes to LetoffZero's box.
    d.diameterTab = S::Diameter;
    d.diameterFocus = {FocusRule::To(N("btnNav", 1)), FocusRule::IfVisible(N("txtCal", R::DiameterZero)),
                       FocusRule::IfVisible(N("txtCal", R::RollRevThickness)),
                       FocusRule::IfVisible(N("txtCal", R::LineRevThickness)),
                       FocusRule::IfVisible(N("txtCal", R::LetoffZero))};

    // BrakeLetoffCalc's boxes come first. The four own boxes then take the following entry
    // indexes, in the order listed.
    d.entries = Entries::Brake;
    for (int box : BrakeLetoffCalc::EntryBoxes)
        d.entryBoxes << CalcBoxName(box);
    d.entryBoxes << QStringLiteral("txtCalibratingForce") << QStringLiteral("txtLineSurfaceSpeed")
                 << QStringLiteral("txtLetoffCoreDiameter") << QStringLiteral("txtLetoffEncoderPpr");

    // Positions in d.functions: 5 is PID::Feedback(2), 6 LineSpeed, 7 ExternalRollSpeed and 11
    // ExternalDiaRatio. Entries 8 and 9 both name BrakeLetoff::Mode, which keeps Output(1) at 10
    // and ExternalDiaRatio at 11.
    enum { LoadCell = 5, Line = 6, Letoff = 7, Diameter = 11 };
    d.rows = QVector<RowDesign>(R::Count);
    d.rows[R::LoadcellZero] = In(LoadCell, Cal0);
    d.rows[R::LoadcellStatus] = In(LoadCell, Status, "Current Input Status**:");
    d.rows[R::LoadcellFull] = In(LoadCell, Cal100);
    d.rows[R::LineSpeedStatus] = In(Line, Status);
    d.rows[R::LineSpeedZero] = In(Line, Cal0);
    d.rows[R::LineSpeedFull] = In(Line, Cal100);
    // The letoff rows are not input properties: they show the connection found for entry 7 plus 2
    // and plus 4. With that connection at parameter n, LetoffZero shows n+2 and LetoffFull shows
    // n+4.
    d.rows[R::LetoffZero] = Live("Calibration:", RowSource::OffsetOf(Letoff, 2));
    d.rows[R::LetoffFull] = Live("Calibration:", RowSource::OffsetOf(Letoff, 4));
    d.rows[R::LineRevThickness] = Fixed(P::AppCalculators::MaterialThickness, "Material Thickness:");
    d.rows[R::LineRevPulsesPerRev] = Fixed(P::FrequencyInput::PulsesPerRev, "Pulses Per Revolution:");
    d.rows[R::LineRevLengthPerRev] = Fixed(P::AppCalculators::LengthPerRev, "Length Per Revolution:");
    d.rows[R::RollRevThickness] = Fixed(P::AppCalculators::MaterialThickness, "Material Thickness:");
    d.rows[R::RollRevPulsesPerRev] = Fixed(P::FrequencyInput::PulsesPerRev, "Pulses Per Revolution:");
    d.rows[R::DiameterZero] = In(Diameter, Cal0);
    d.rows[R::DiameterFull] = In(Diameter, Cal100);
    d.rows[R::DiameterStatus] = In(Diameter, Status);
    d.rows[R::StallInput] = Fixed(P::DigitalInput::Status(1), "Stall Input:");
    // Reference(1, 0) backs StallTorque, ManualStallTorque and AutoStallTorque, and Reference(1,
    // 1) backs both initial run torque rows.
    d.rows[R::StallTorque] = Fixed(P::ReferenceSelect::Reference(1, 0), "Stall Torque:");
    d.rows[R::RunDelayMode] = Fixed(P::BrakeLetoff::RunDelayMode, "Run Delay Mode:");
    d.rows[R::RunDelayTime] = Fixed(P::BrakeLetoff::RunDelayTime, "Run Delay Time:");
    d.rows[R::StopDelayMode] = Fixed(P::BrakeLetoff::StopDelayMode, "Stop Delay Mode:");
    d.rows[R::StopDelayTime] = Fixed(P::BrakeLetoff::StopDelayTime, "Stop Delay Time:");
    d.rows[R::ZeroSpeedSetpoint] = Fixed(P::AppCalculators::ZeroSpeedThreshold, "Zero Speed Setpoint:");
    d.rows[R::EStopTorque] = Fixed(P::LogicSwitch::OffValue(1), "E-Stop Torque:");
    d.rows[R::ManualRunInput] = Fixed(P::DigitalInput::Status(2), "Run Input:");
    d.rows[R::ManualAutoInput] = Fixed(P::DigitalInput::Status(3), "Auto Input:");
    d.rows[R::EStopInput] = Fixed(P::DigitalInput::Status(4), "E-Stop Input:");
    d.rows[R::ManualRunDelayMode] = Fixed(P::BrakeLetoff::RunDelayMode, "Run Delay Mode:");
    d.rows[R::ManualStallTorque] = Fixed(P::ReferenceSelect::Reference(1, 0), "Stall Torque:");
    d.rows[R::ManualInitialRunTorque] = Fixed(P::ReferenceSelect::Reference(1, 1), "Initial Run");
    d.rows[R::ManualAccelTime] = Fixed(P::Ramp::AccelTime(2), "Accel Time:");
    d.rows[R::ManualDecelTime] = Fixed(P::Ramp::DecelTime(2), "Decel Time:");
    d.rows[R::AutoInput] = Fixed(P::DigitalInput::Status(3), "Auto Input:");
    d.rows[R::AutoRunInput] = Fixed(P::DigitalInput::Status(2), "Run Input:");
    d.rows[R::AutoInitialRunTorque] = Fixed(P::ReferenceSelect::Reference(1, 1), "Initial Run Torque:");
    d.rows[R::AutoStallTorque] = Fixed(P::ReferenceSelect::Reference(1, 0), "Stall Torque:");
    d.rows[R::InertiaComp] = Fixed(P::Ctcw::InertiaComp, "Inertia Compensation:");
    d.rows[R::AutoAccelTime] = Fixed(P::Ramp::AccelTime(2), "Accel Time:");
    d.rows[R::AutoDecelTime] = Fixed(P::Ramp::DecelTime(2), "Decel Time:");
    d.rows[R::PidEnable] = Fixed(P::PID::Enable(2), "PID 1 Enable:");
    d.rows[R::PropGain] = Fixed(P::PID::PropGain(2), "Prop Gain:");
    d.rows[R::IntegralTime] = Fixed(P::PID::IntegralTime(2), "Integral Time:");
    // The letoff rows carry no volts, while the loadcell, line speed and diameter rows all do.
    Mark(d.rows,
         {R::LoadcellZero, R::LoadcellStatus, R::LoadcellFull, R::LineSpeedStatus, R::LineSpeedZero, R::LineSpeedFull,
          R::DiameterZero, R::DiameterFull, R::DiameterStatus},
         &RowDesign::volts);
    d.rows[R::LoadcellStatus].voltsCaption = QStringLiteral("Current Input Voltage**:");
    Mark(d.rows,
         {R::StallTorque, R::RunDelayTime, R::StopDelayTime, R::ZeroSpeedSetpoint, R::EStopTorque, R::ManualStallTorque,
          R::ManualInitialRunTorque, R::ManualAccelTime, R::ManualDecelTime, R::AutoInitialRunTorque,
          R::AutoStallTorque, R::InertiaComp, R::AutoAccelTime, R::AutoDecelTime, R::PropGain, R::IntegralTime},
         &RowDesign::upDown);
    // Every Up/Down row except RunDelayTime, StopDelayTime and ZeroSpeedSetpoint hides its pair
    // while a link drives the parameter.
    Mark(d.rows,
         {R::StallTorque, R::EStopTorque, R::ManualStallTorque, R::ManualInitialRunTorque, R::ManualAccelTime,
          R::ManualDecelTime, R::AutoInitialRunTorque, R::AutoStallTorque, R::InertiaComp, R::AutoAccelTime,
          R::AutoDecelTime, R::PropGain, R::IntegralTime},
         &RowDesign::hideWhenLinked);

    // Twelve functions, entries 0 to 11; the enum above names positions 5, 6, 7 and 11.
    d.functions = {
        P::BrakeLetoff::Stall, P::BrakeLetoff::Run,  P::BrakeLetoff::Auto,         P::BrakeLetoff::EmergencyStop,
        P::Ramp::Input(1),     P::PID::Feedback(2),  P::AppCalculators::LineSpeed, P::AppCalculators::ExternalRollSpeed,
        P::BrakeLetoff::Mode,  P::BrakeLetoff::Mode, P::LogicSwitch::Output(1),    P::AppCalculators::ExternalDiaRatio};
    // Passes when digital input 1's destination holds BrakeLetoff::Stall's parameter number. Of
    // the three assistants, only this one uses CheckFailure::Zero.
    d.check = {P::DigitalInput::Destination(1),
               P::BrakeLetoff::Stall,
               CheckFailure::Zero,
               QStringLiteral("You must run the QX Builder for the Brake Letoff Application before Calibrating.\r\n"),
               0,
               QString()};
    // The loadcell group has entry -1, so its boxes always show, with two decimals. The line speed
    // and diameter groups follow their inputs and carry labVolts.
    d.volts = {{{R::LoadcellZero, R::LoadcellStatus, R::LoadcellFull}, -1, true, false},
               {{R::LineSpeedStatus, R::LineSpeedZero, R::LineSpeedFull}, Line, false, true},
               {{R::DiameterZero, R::DiameterFull, R::DiameterStatus}, Diameter, false, true}};

    // Built field by field because Cap and SetFromBox make no FromStatus capture. It writes the
    // present status of entry 7's input into LetoffZero.
    Capture letoffZero;
    letoffZero.button = N("btnCal", R::LetoffZero);
    letoffZero.caption = QStringLiteral("0% Auto");
    letoffZero.target = R::LetoffZero;
    letoffZero.source = Capture::FromStatus;
    letoffZero.entry = Letoff;
    // LetoffFull is set from the txtLetoffFullCalibration box, and btnCalc(0) again writes row 0
    // from row 1.
    d.captures = {Cap(N("btnCalc", 0), "0% Calibration", 0, 1),
                  Cap(N("btnCal", R::LineSpeedZero), "0% Auto", R::LineSpeedZero, R::LineSpeedStatus),
                  Cap(N("btnCal", R::LineSpeedFull), "100% Auto", R::LineSpeedFull, R::LineSpeedStatus),
                  letoffZero,
                  SetFromBox(N("btnCal", R::LetoffFull), R::LetoffFull, "txtLetoffFullCalibration"),
                  Cap(N("btnCal", R::DiameterZero), "0% Auto", R::DiameterZero, R::DiameterStatus),
                  Cap(N("btnCal", R::DiameterFull), "100% Auto", R::DiameterFull, R::DiameterStatus)};

    // zeroRow, statusRow and fullRow keep the Loadcell defaults 0, 1 and 2 here, whereas Turret
    // and Ctcw name their rows.
    Loadcell lc;
    OwnLoadcellBoxes(lc);
    lc.fullLoadFrom = CalcBoxName(BrakeLetoffCalc::TensionRequired);
    // Max status and voltage are emptied only when the calibrating force is not a number. Because
    // computeOnChange keeps its default, a change of either force computes.
    lc.empty = Loadcell::CalibratingForce;
    d.loadcell = lc;

    // Both transducer buttons work only online, as do the loadcell and line speed status rows with
    // their volts controls.
    d.online = QStringList{N("btnSetQXOut", 0), N("btnSetQXOut", 1), N("btnCalc", 0)}
        + RowControls(d, R::LoadcellStatus, true)
        + QStringList{"txtLoadcellSetting", "labLoadcellSetting", "btn100LoadcellCal", "labLinePresent"}
        + RowControls(d, R::LineSpeedStatus, true)
        + QStringList{N("btnCal", R::LineSpeedZero), N("btnCal", R::LineSpeedFull), "btnMakeParamsPerm"};
    d.helpTopic = QStringLiteral("html\\Calibrate Brake Letoff.htm");
    // Only Brake sets overviewTopic; its Stall Torque step focuses btnOperationalOverview.
    d.overviewTopic = QStringLiteral("html\\BLO Overview.htm");
    return d;
}

} // namespace AssistantMembers
