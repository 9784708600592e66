#include "AssistantMembers.h"
#include "BlockParameters.h"

namespace P = BlockParameters;

namespace AssistantMembers {

using namespace Assistant;

namespace {

RowDesign R(const char *caption, RowSource source)
{
    RowDesign row;
    row.caption = QString::fromUtf8(caption);
    row.source = source;
    return row;
}

RowDesign Fixed(int param, const char *caption) { return R(caption, RowSource::Param(param)); }
RowDesign In(int entry, int property, const char *caption = "Calibration:")
{
    return R(caption, RowSource::InputOf(entry, property));
}

void Mark(QVector<RowDesign> &rows, std::initializer_list<int> which, bool RowDesign::*flag)
{
    for (int i : which)
        rows[i].*flag = true;
}

// The label and value box of a row, and its volts label and box when asked.
QStringList RowControls(const AssistantDesign &d, int row, bool volts)
{
    QStringList names = {AssistantDesign::Name(d.labelArray, row), AssistantDesign::Name(d.boxArray, row)};
    if (volts)
        names << N("labVolts", row) << N("txtVolts", row);
    return names;
}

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

Capture SetFromBox(const QString &button, int target, const char *box)
{
    Capture c;
    c.button = button;
    c.caption = QStringLiteral("Set");
    c.target = target;
    c.source = Capture::FromBox;
    c.box = QString::fromLatin1(box);
    c.set = true;
    return c;
}

QString Prompt(const char *what)
{
    return QStringLiteral("In Order to use all of the features of the ") + QString::fromLatin1(what)
        + QStringLiteral(" Calibration Screens, the Arvex QX must be Online. ");
}

} // namespace

AssistantDesign Turret()
{
    AssistantDesign d;
    d.name = QStringLiteral("FormCalibrateTurretWind");
    d.caption = QStringLiteral("Calibrate Turret Winder");
    d.tabStrip = QStringLiteral("tcCalc");
    d.prompt = Prompt("Turret Winder");
    namespace S = TurretStep;
    d.steps = Steps({
        {S::Introduction, "Introduction", {}, FocusRule::None()},
        {S::WinderInfo, "Collect System Info for the Winder", "Collect System Information for the Winder",
         FocusRule::IfVisible(N("txtCalc", 0))},
        {S::LineInfo, "Collect System Info for the Line", "Collect System Information for the Line",
         FocusRule::IfVisible(N("txtCal", 19))},
        {S::Loadcell, "Loadcell Input", "Calibrate Loadcell Input", FocusRule::IfVisibleEnabled(N("txtCal", 0))},
        {S::Dancer, "Dancer Input", "Calibrate Dancer Input", FocusRule::IfVisibleEnabled(N("txtCal", 4))},
        {S::LineSpeed, "Line Speed Input", "Calibrate Line Speed Input", FocusRule::IfVisibleEnabled(N("txtCal", 9))},
        {S::WinderSpeeds, "Winder Speeds", "Calibrate Winder Speeds", FocusRule::IfVisibleEnabled(N("txtCal", 26))},
        {S::DancerAdjustments, "Dancer Adjustments", {}, FocusRule::IfVisibleEnabled(N("txtCal", 13))},
        {S::LoadcellAdjustments, "Loadcell Adjustments", {}, FocusRule::IfVisibleEnabled(N("txtCal", 38))},
        {S::TaperTension, "Taper Tension", {}, FocusRule::IfVisibleEnabled(N("txtCal", 24))},
        {S::MakePermanent, "Make Parameters Permanent", {}, FocusRule::To(QStringLiteral("btnMakeParamsPerm"))},
    });

    d.entries = Entries::Turret;
    for (int box : {0, 1, 3, 4, 5, 10, 11, 12, 13, 8, 18})
        d.entryBoxes << N("txtCalc", box);

    enum { Line = 4, Feedback = 7 };
    d.rows = QVector<RowDesign>(44);
    d.rows[0] = In(Feedback, Cal0);
    d.rows[1] = In(Feedback, Status, "Current Input Status**:");
    d.rows[2] = In(Feedback, Cal100);
    d.rows[3] = In(Feedback, Status);
    d.rows[4] = In(Feedback, Cal0);
    d.rows[5] = In(Feedback, Cal100);
    d.rows[6] = In(Feedback, Bias, "Bias:");
    d.rows[7] = In(Feedback, Gain, "Gain:");
    d.rows[8] = In(Line, Status);
    d.rows[9] = In(Line, Cal0);
    d.rows[10] = In(Line, Cal100);
    d.rows[11] = Fixed(P::DigitalInput::Status(3), "Digital Input 3:");
    d.rows[12] = Fixed(P::DigitalInput::Status(4), "Digital Input 4:");
    d.rows[13] = Fixed(P::PID::Setpoint(1), "Dancer Position Setpoint:");
    d.rows[14] = Fixed(P::DigitalInput::Status(1), "Roll 1 Tension Enable (Dig In 1):");
    d.rows[15] = Fixed(P::DigitalInput::Status(3), "Roll 1 Run (Dig In 3):");
    d.rows[16] = Fixed(P::AppCalculators::CoreDiameter, "Core Diameter");
    d.rows[17] = Fixed(P::AppCalculators::MaxDiameter, "Maximum Diameter");
    d.rows[18] = Fixed(P::FrequencyInput::PulsesPerRev, "Frequency In 2 PPR");
    d.rows[19] = Fixed(P::AppCalculators::MaterialThickness, "Material Thickness");
    d.rows[20] = Fixed(P::AppCalculators::Diameter, "Diameter:");
    d.rows[21] = Fixed(P::PID::AtLimit(1), "Integral Sat Status:");
    d.rows[22] = Fixed(P::PID::Trim(1), "PID Trim:");
    d.rows[23] = Fixed(P::AppCalculators::TensionDemand, "Tension Setpoint:");
    d.rows[24] = Fixed(P::AppCalculators::TaperDiameter, "Taper Diameter Setpoint:");
    d.rows[25] = Fixed(P::AppCalculators::TaperPercentage, "Taper Percentage:");
    d.rows[26] = Fixed(P::AnalogOutput::Gain(1), "Analog Output 1 Gain:");
    d.rows[27] = Fixed(P::AnalogOutput::Gain(2), "Analog Output 2 Gain:");
    for (int i : {28, 29, 30, 31, 40})
        d.rows[i].exists = false;
    d.rows[32] = Fixed(P::AppCalculators::TensionDemand, "Tension Setpoint:");
    d.rows[33] = Fixed(P::PID::PropGain(1), "Proportional Gain:");
    d.rows[34] = Fixed(P::PID::IntegralTime(1), "Integral Time:");
    d.rows[35] = Fixed(P::AppCalculators::LengthPerRev, "Length Per Revolution");
    d.rows[36] = Fixed(P::DigitalInput::Status(1), "Roll 1 Tension Enable (Dig In 1):");
    d.rows[37] = Fixed(P::DigitalInput::Status(3), "Roll 1 Run (Dig In 3):");
    d.rows[38] = Fixed(P::PID::PropGain(1), "Proportional Gain:");
    d.rows[39] = Fixed(P::PID::IntegralTime(1), "Integral Time:");
    d.rows[41] = Fixed(P::AppCalculators::Diameter, "Diameter:");
    d.rows[42] = Fixed(P::PID::AtLimit(1), "Integral Sat Status:");
    d.rows[43] = Fixed(P::PID::Trim(1), "PID Trim:");
    Mark(d.rows, {0, 1, 2, 3, 4, 5}, &RowDesign::volts);
    d.rows[1].voltsCaption = QStringLiteral("Current Input Voltage**:");
    Mark(d.rows, {22, 24, 25, 26, 27, 33, 34, 38, 39, 43}, &RowDesign::upDown);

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
    d.check = {P::DigitalInput::Destination(1),
               P::TurretLogic::TensionEnable(1),
               CheckFailure::Untagged,
               QStringLiteral("You must run the QX Builder for the Turret Winder Application before Calibrating.\r\n"),
               0,
               QString()};
    d.volts = {{{0, 1, 2}, Feedback, true, false}, {{3, 4, 5}, Feedback, true, false}};

    d.captures = {Cap(N("btnCalc", 0), "0% Calibration", 0, 1), Cap(N("btnCal", 4), "0% Auto", 4, 3),
                  Cap(N("btnCal", 5), "100% Auto", 5, 3),       Cap(N("btnCal", 9), "0% Auto", 9, 8),
                  Cap(N("btnCal", 10), "100% Auto", 10, 8),     SetFromBox(N("btnCal", 18), 18, "txtCalc(14)")};

    Loadcell lc;
    lc.zeroRow = 0;
    lc.statusRow = 1;
    lc.fullRow = 2;
    lc.fullLoad = N("txtCalc", 7);
    lc.force = N("txtCalc", 8);
    lc.maxStatus = N("txtCalc", 15);
    lc.voltage = N("txtCalc", 16);
    lc.setting = N("txtCalc", 17);
    lc.fullLoadFrom = N("txtCalc", 10);
    lc.empty = Loadcell::EitherForce;
    lc.computeOnChange = false; // the recalculation runs it
    lc.swapButton = QStringLiteral("btnSwapBiasGain");
    d.loadcell = lc;

    d.online = QStringList{N("btnCalc", 0)} + RowControls(d, 1, true)
        + QStringList{"Label64", "btn100LoadcellCal", N("LabelPresentInput", 3)} + RowControls(d, 3, true)
        + QStringList{N("btnCal", 4), N("btnCal", 5), N("LabelPresentInput", 8)} + RowControls(d, 8, false)
        + QStringList{N("btnCal", 9), N("btnCal", 10), "btnMakeParamsPerm"};
    return d;
}

AssistantDesign Ctcw()
{
    AssistantDesign d;
    d.name = QStringLiteral("FormCalibrateCTCW");
    d.caption = QStringLiteral("Calibrate CTCW");
    d.tabStrip = QStringLiteral("tcCalCTCW");
    d.prompt = Prompt("CTCW");
    namespace S = CtcwStep;
    d.steps = Steps({
        {S::Introduction, "Introduction", {}, FocusRule::None()},
        {S::SystemInfo, "Collect System Info", "Collect System Information", FocusRule::IfVisible(N("txtCalc", 0))},
        {S::Loadcell, "Load Cell Input", "Calibrate Load Cell Input", FocusRule::IfVisible(N("txtCalCTCW", 31))},
        {S::LineSpeed, "Line Speed Input", "Calibrate Line Speed Input", FocusRule::IfVisible(N("txtCalCTCW", 0))},
        {S::Diameter, "Diameter Input", "Diameter Calibration", FocusRule::None()}, // by the method shown
        {S::WinderDrive, "Scaling Winder Drive", "Arvex QX Output/Winder Drive Reference Calibration",
         FocusRule::IfVisible(QStringLiteral("txt100PcntTorq"))},
        {S::InitialTorque, "Initial Torque", "Initial Torque Calibrations", FocusRule::IfVisible(N("txtCalCTCW", 9))},
        {S::TensionAdjustment, "Tension Adjustment", "Tension and Pulse Torque Adjustments",
         FocusRule::IfVisible(N("txtCalCTCW", 13))},
        {S::InertiaTorque, "Inertia Torque", "Inertia Torque Calibration", FocusRule::IfVisible(N("txtCalCTCW", 12))},
        {S::LoadcellCorrection, "Loadcell Correction", {}, FocusRule::IfVisible(N("txtCalCTCW", 18))},
        {S::TaperTension, "Taper Tension", {}, FocusRule::IfVisible(N("txtCalCTCW", 23))},
        {S::Parking, "Parking Mode", "Stall (Parking) Mode", FocusRule::IfVisible(N("txtCalCTCW", 28))},
        {S::Jog, "Jog Mode", {}, FocusRule::IfVisibleEnabled(N("txtCalCTCW", 30))},
        {S::MakePermanent, "Make Parameters Permanent", {}, FocusRule::IfVisible(QStringLiteral("btnMakeParamsPerm"))},
    });
    d.diameterTab = S::Diameter;
    d.labelArray = QStringLiteral("labCalCTCW");
    d.boxArray = QStringLiteral("txtCalCTCW");
    d.diameterFocus = {FocusRule::To(N("btnNav", 0)), FocusRule::IfVisible(N("txtCalCTCW", 40)),
                       FocusRule::IfVisible(N("txtCalCTCW", 41)), FocusRule::IfVisible(N("txtCalCTCW", 43)),
                       FocusRule::IfVisible(N("txtCalCTCW", 3))};

    d.entries = Entries::Ctcw;
    d.entryBoxes = QStringList{N("txtCalc", 0), N("txtCalc", 1), N("txtCalc", 3),  N("txtCalc", 4), N("txtCalc", 5),
                               N("txtCalc", 8), "Text2",         "txt100PcntTorq", "txtMaxTorq"};

    enum { LoadCell = 4, Line = 5, Winder = 6, Output = 8, Diameter = 10 };
    d.rows = QVector<RowDesign>(46);
    d.rows[0] = In(Line, Cal0);
    d.rows[1] = In(Line, Cal100);
    d.rows[2] = In(Line, Status);
    d.rows[3] = In(Winder, Cal0);
    d.rows[4] = In(Winder, Cal100);
    d.rows[5] = In(Winder, Status);
    d.rows[6] = R("Winder Output Gain:", RowSource::GainOf(Output));
    d.rows[7] = Fixed(P::AppCalculators::TensionSetpoint, "Tension Setpoint:");
    d.rows[8] = Fixed(P::PID::Enable(2), "Loadcell Enable:");
    d.rows[9] = Fixed(P::Ctcw::StaticFrictionTorque, "Static Friction Torque:");
    d.rows[10] = Fixed(P::AppCalculators::ExternalRollSpeed, "External Roll Speed:");
    d.rows[11] = Fixed(P::Ctcw::FrictionComp, "Friction Compensation:");
    d.rows[12] = Fixed(P::Ctcw::InertiaComp, "Inertia Compensation:");
    d.rows[13] = Fixed(P::AppCalculators::TensionSetpoint, "Tension Setpoint:");
    d.rows[14] = Fixed(P::PID::Feedback(2), "Tension Feedback:");
    d.rows[15] = Fixed(P::Ctcw::PulseTorqueLevel, "Pulse Torque Level:");
    d.rows[16] = Fixed(P::Ctcw::PulseTorqueTime, "Pulse Torque Time:");
    d.rows[17] = Fixed(P::Ctcw::PulseThreshold, "Pulse Torque Threshold:");
    d.rows[18] = Fixed(P::PID::Trim(2), "Loadcell Trim Adjustment:");
    d.rows[19] = Fixed(P::PID::PropGain(2), "Proportional Gain:");
    d.rows[20] = Fixed(P::PID::IntegralTime(2), "Integral Time:");
    d.rows[21] = Fixed(P::PID::AtLimit(2), "Integral Saturation Status:");
    d.rows[22] = Fixed(P::PID::Feedback(2), "Tension Feedback:");
    d.rows[23] = Fixed(P::AppCalculators::TaperDiameter, "Taper Diameter Setpoint:");
    d.rows[24] = Fixed(P::AppCalculators::TaperPercentage, "Taper Percentage:");
    d.rows[25] = Fixed(P::DigitalInput::Status(1), "Jog Mode Input:");
    d.rows[26] = Fixed(P::DigitalInput::Status(2), "CTCW Run Input:");
    d.rows[27] = Fixed(P::DigitalInput::Status(3), "Stall Mode Input:");
    d.rows[28] = Fixed(P::LogicSwitch::OffValue(3), "Stall Mode Torque Level:");
    d.rows[29] = Fixed(P::DigitalInput::Status(1), "Jog Mode Input:");
    d.rows[30] = Fixed(P::PID::Setpoint(1), "Jog Speed:");
    d.rows[31] = In(LoadCell, Cal0);
    d.rows[32] = In(LoadCell, Cal100);
    d.rows[33] = In(LoadCell, Status, "Current Input Status**:");
    d.rows[34] = Fixed(P::PID::Enable(2), "Loadcell Enable:");
    d.rows[35] = Fixed(P::AppCalculators::CoreDiameter, "Core Diameter:");
    d.rows[36] = Fixed(P::AppCalculators::MaxDiameter, "Max Diameter:");
    d.rows[37] = Fixed(P::Ctcw::DiaTorqueTrim, "Diameter Torque Trim:");
    d.rows[38] = In(Diameter, Status);
    d.rows[39] = In(Diameter, Cal100);
    d.rows[40] = In(Diameter, Cal0);
    d.rows[41] = Fixed(P::AppCalculators::MaterialThickness, "Material Thickness:");
    d.rows[42] = Fixed(P::FrequencyInput::PulsesPerRev, "Pulses Per Revolution:");
    d.rows[43] = Fixed(P::AppCalculators::MaterialThickness, "Material Thickness:");
    d.rows[44] = Fixed(P::FrequencyInput::PulsesPerRev, "Pulses Per Revolution:");
    d.rows[45] = Fixed(P::AppCalculators::LengthPerRev, "Length Per Revolution:");
    Mark(d.rows, {0, 1, 2, 3, 4, 5, 31, 32, 33, 38, 39, 40}, &RowDesign::volts);
    Mark(d.rows, {9, 11, 12, 13, 15, 16, 17, 18, 19, 20, 23, 24, 28, 30}, &RowDesign::upDown);
    Mark(d.rows, {13}, &RowDesign::hideWhenLinked);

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
    d.check = {P::DigitalInput::Destination(3),
               P::LogicSwitch::Coil(3),
               CheckFailure::Warn,
               QStringLiteral("It does not appear that the QX Builder was used to build the application, or the "
                              "application was built manually. Some to the CTCW Calibrator features may not funtion "
                              "properly."),
               48,
               QStringLiteral("Warning!")};
    d.volts = {{{0, 1, 2}, Line, false, true},
               {{3, 4, 5}, Winder, false, true},
               {{31, 32, 33}, LoadCell, false, true},
               {{38, 39, 40}, Diameter, false, true}};

    d.captures = {Cap(N("btnCalCTCW", 31), "0% Calibration", 31, 33), Cap(N("btnCalCTCW", 0), "0% Auto", 0, 2),
                  Cap(N("btnCalCTCW", 1), "100% Auto", 1, 2),         Cap(N("btnCalCTCW", 3), "0% Auto", 3, 5),
                  Cap(N("btnCalCTCW", 4), "100% Auto", 4, 5),         Cap(N("btnCalCTCW", 40), "0% Auto", 40, 38),
                  Cap(N("btnCalCTCW", 39), "100% Auto", 39, 38)};

    Loadcell lc;
    lc.zeroRow = 31;
    lc.statusRow = 33;
    lc.fullRow = 32;
    lc.fullLoad = QStringLiteral("Text1");
    lc.force = QStringLiteral("Text2");
    lc.maxStatus = QStringLiteral("Text4");
    lc.voltage = QStringLiteral("Text5");
    lc.setting = QStringLiteral("Text6");
    lc.fullLoadFrom = N("txtCalc", 8);
    lc.empty = Loadcell::Never;
    d.loadcell = lc;

    d.online = QStringList{"Frame5"} + RowControls(d, 33, true)
        + QStringList{"Label64", "Text6", N("btnCalCTCW", 31), "btn100LoadcellCal", N("LabelPresentInput", 7)}
        + RowControls(d, 2, true) + QStringList{N("btnCalCTCW", 0), N("btnCalCTCW", 1), N("LabelPresentInput", 0)}
        + RowControls(d, 5, true)
        + QStringList{N("btnCalCTCW", 3), N("btnCalCTCW", 4), N("btnCalCTCW", 39), N("btnCalCTCW", 40)};
    for (int row : {10, 14, 21, 22, 25, 26, 27, 30})
        d.online += RowControls(d, row, false);
    d.online << QStringLiteral("btnMakeParamsPerm");
    return d;
}

AssistantDesign Brake()
{
    AssistantDesign d;
    d.name = QStringLiteral("FormCalibrateBLO");
    d.caption = QStringLiteral("Calibrate Brake Letoff");
    d.tabStrip = QStringLiteral("tcCalc");
    d.prompt = Prompt("Brake Letoff");
    namespace S = BrakeStep;
    d.steps = Steps({
        {S::Introduction, "Introduction", {}, FocusRule::None()},
        {S::SystemInfo, "Collect System Info", "Collect System Information", FocusRule::IfVisible(N("txtCalc", 0))},
        {S::Transducer, "E/P Transducer", "Calibrate Voltage to Pressure (E/P) Transducer",
         FocusRule::IfEnabledElse(N("btnSetQXOut", 0), N("btnNav", 1))},
        {S::Loadcell, "Loadcell Input", "Calibrate Loadcell Input", FocusRule::IfVisibleEnabled(N("txtCal", 0))},
        {S::LineSpeed, "Line Speed Input", "Calibrate Line Speed Input", FocusRule::To(N("txtCal", 4))},
        {S::Diameter, "Diameter Calibration", {}, FocusRule::None()}, // by the method shown
        {S::StallTorque, "Stall Torque", "Stall Torque Adjustment", FocusRule::To(QStringLiteral("Command3"))},
        {S::DelayModes, "Run && Stop Delay Modes", "Run Delay Mode and Stop Delay Mode Selection",
         FocusRule::IfVisible(N("txtCal", 18))},
        {S::EStop, "E-Stop Adjustment", {}, FocusRule::IfVisible(N("txtCal", 23))},
        {S::ManualOperation, "Manual Operation", "Manual Operation Adjustment", FocusRule::IfVisible(N("txtCal", 27))},
        {S::AutoOperation, "Auto Operation", "Auto Operation Adjustment", FocusRule::IfVisible(N("txtCal", 34))},
        {S::AutoOperationContinued, "Auto Operation, Continued", "Auto Operation Adjustment (continued)",
         FocusRule::IfVisible(N("txtCal", 36))},
        {S::MakePermanent,
         "Make Parameters Permanent",
         {},
         FocusRule::IfVisibleEnabled(QStringLiteral("btnMakeParamsPerm"))},
    });
    d.diameterTab = S::Diameter;
    d.diameterFocus = {FocusRule::To(N("btnNav", 1)), FocusRule::IfVisible(N("txtCal", 13)),
                       FocusRule::IfVisible(N("txtCal", 11)), FocusRule::IfVisible(N("txtCal", 8)),
                       FocusRule::IfVisible(N("txtCal", 6))};

    d.entries = Entries::Brake;
    d.entryBoxes = QStringList{N("txtCalc", 0), N("txtCalc", 1), N("txtCalc", 2), N("txtCalc", 7),
                               "Text2",         "Text9",         "Text12",        "Text10"};

    enum { LoadCell = 5, Line = 6, Letoff = 7, Diameter = 11 };
    d.rows = QVector<RowDesign>(42);
    d.rows[0] = In(LoadCell, Cal0);
    d.rows[1] = In(LoadCell, Status, "Current Input Status**:");
    d.rows[2] = In(LoadCell, Cal100);
    d.rows[3] = In(Line, Status);
    d.rows[4] = In(Line, Cal0);
    d.rows[5] = In(Line, Cal100);
    d.rows[6] = R("Calibration:", RowSource::OffsetOf(Letoff, 2));
    d.rows[7] = R("Calibration:", RowSource::OffsetOf(Letoff, 4));
    d.rows[8] = Fixed(P::AppCalculators::MaterialThickness, "Material Thickness:");
    d.rows[9] = Fixed(P::FrequencyInput::PulsesPerRev, "Pulses Per Revolution:");
    d.rows[10] = Fixed(P::AppCalculators::LengthPerRev, "Length Per Revolution:");
    d.rows[11] = Fixed(P::AppCalculators::MaterialThickness, "Material Thickness:");
    d.rows[12] = Fixed(P::FrequencyInput::PulsesPerRev, "Pulses Per Revolution:");
    d.rows[13] = In(Diameter, Cal0);
    d.rows[14] = In(Diameter, Cal100);
    d.rows[15] = In(Diameter, Status);
    d.rows[16] = Fixed(P::DigitalInput::Status(1), "Stall Input:");
    d.rows[17] = Fixed(P::ReferenceSelect::Reference(1, 0), "Stall Torque:");
    d.rows[18] = Fixed(P::BrakeLetoff::RunDelayMode, "Run Delay Mode:");
    d.rows[19] = Fixed(P::BrakeLetoff::RunDelayTime, "Run Delay Time:");
    d.rows[20] = Fixed(P::BrakeLetoff::StopDelayMode, "Stop Delay Mode:");
    d.rows[21] = Fixed(P::BrakeLetoff::StopDelayTime, "Stop Delay Time:");
    d.rows[22] = Fixed(P::AppCalculators::ZeroSpeedThreshold, "Zero Speed Setpoint:");
    d.rows[23] = Fixed(P::LogicSwitch::OffValue(1), "E-Stop Torque:");
    d.rows[24] = Fixed(P::DigitalInput::Status(2), "Run Input:");
    d.rows[25] = Fixed(P::DigitalInput::Status(3), "Auto Input:");
    d.rows[26] = Fixed(P::DigitalInput::Status(4), "E-Stop Input:");
    d.rows[27] = Fixed(P::BrakeLetoff::RunDelayMode, "Run Delay Mode:");
    d.rows[28] = Fixed(P::ReferenceSelect::Reference(1, 0), "Stall Torque:");
    d.rows[29] = Fixed(P::ReferenceSelect::Reference(1, 1), "Initial Run");
    d.rows[30] = Fixed(P::Ramp::AccelTime(2), "Accel Time:");
    d.rows[31] = Fixed(P::Ramp::DecelTime(2), "Decel Time:");
    d.rows[32] = Fixed(P::DigitalInput::Status(3), "Auto Input:");
    d.rows[33] = Fixed(P::DigitalInput::Status(2), "Run Input:");
    d.rows[34] = Fixed(P::ReferenceSelect::Reference(1, 1), "Initial Run Torque:");
    d.rows[35] = Fixed(P::ReferenceSelect::Reference(1, 0), "Stall Torque:");
    d.rows[36] = Fixed(P::Ctcw::InertiaComp, "Inertia Compensation:");
    d.rows[37] = Fixed(P::Ramp::AccelTime(2), "Accel Time:");
    d.rows[38] = Fixed(P::Ramp::DecelTime(2), "Decel Time:");
    d.rows[39] = Fixed(P::PID::Enable(2), "PID 1 Enable:");
    d.rows[40] = Fixed(P::PID::PropGain(2), "Prop Gain:");
    d.rows[41] = Fixed(P::PID::IntegralTime(2), "Integral Time:");
    Mark(d.rows, {0, 1, 2, 3, 4, 5, 13, 14, 15}, &RowDesign::volts);
    d.rows[1].voltsCaption = QStringLiteral("Current Input Voltage**:");
    Mark(d.rows, {17, 19, 21, 22, 23, 28, 29, 30, 31, 34, 35, 36, 37, 38, 40, 41}, &RowDesign::upDown);
    Mark(d.rows, {17, 23, 28, 29, 30, 31, 34, 35, 36, 37, 38, 40, 41}, &RowDesign::hideWhenLinked);

    d.functions = {
        P::BrakeLetoff::Stall, P::BrakeLetoff::Run,  P::BrakeLetoff::Auto,         P::BrakeLetoff::EmergencyStop,
        P::Ramp::Input(1),     P::PID::Feedback(2),  P::AppCalculators::LineSpeed, P::AppCalculators::ExternalRollSpeed,
        P::BrakeLetoff::Mode,  P::BrakeLetoff::Mode, P::LogicSwitch::Output(1),    P::AppCalculators::ExternalDiaRatio};
    d.check = {P::DigitalInput::Destination(1),
               P::BrakeLetoff::Stall,
               CheckFailure::Zero,
               QStringLiteral("You must run the QX Builder for the Brake Letoff Application before Calibrating.\r\n"),
               0,
               QString()};
    d.volts = {{{0, 1, 2}, -1, true, false}, {{3, 4, 5}, Line, false, true}, {{13, 14, 15}, Diameter, false, true}};

    Capture letoffZero;
    letoffZero.button = N("btnCal", 6);
    letoffZero.caption = QStringLiteral("0% Auto");
    letoffZero.target = 6;
    letoffZero.source = Capture::FromStatus;
    letoffZero.entry = Letoff;
    d.captures = {Cap(N("btnCalc", 0), "0% Calibration", 0, 1), Cap(N("btnCal", 4), "0% Auto", 4, 3),
                  Cap(N("btnCal", 5), "100% Auto", 5, 3),       letoffZero,
                  SetFromBox(N("btnCal", 7), 7, "Text11"),      Cap(N("btnCal", 13), "0% Auto", 13, 15),
                  Cap(N("btnCal", 14), "100% Auto", 14, 15)};

    Loadcell lc;
    lc.fullLoad = QStringLiteral("Text1");
    lc.force = QStringLiteral("Text2");
    lc.maxStatus = QStringLiteral("Text4");
    lc.voltage = QStringLiteral("Text5");
    lc.setting = QStringLiteral("Text6");
    lc.fullLoadFrom = N("txtCalc", 7);
    lc.empty = Loadcell::CalibratingForce;
    d.loadcell = lc;

    d.online = QStringList{N("btnSetQXOut", 0), N("btnSetQXOut", 1), N("btnCalc", 0)} + RowControls(d, 1, true)
        + QStringList{"Text6", "Label64", "btn100LoadcellCal", N("LabelPresentInput", 3)} + RowControls(d, 3, true)
        + QStringList{N("btnCal", 4), N("btnCal", 5), "btnMakeParamsPerm"};
    d.helpTopic = QStringLiteral("html\\BLO Overview.htm");
    return d;
}

} // namespace AssistantMembers
