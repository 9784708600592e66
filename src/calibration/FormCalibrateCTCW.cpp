/*
 * Builds the pages of a guided calibration for a center winder in torque mode and reacts to the
 * device while they are open. The constructor lays out every step, wires the System Information
 * figures to CtcwCalc's recalculation, and then opens the assistant. Tick keeps online controls,
 * row values, input volts and loadcell figures current. BeforeRow reads parameter link states to
 * choose which texts show and whether the loadcell, correction, parking and jog steps are marked
 * skipped. CtcwCalc works out the figures and messages; this class reads the boxes, shows the
 * outcome and writes accepted values to the device through SetRow.
 */
#include "FormCalibrateCTCW.h"

#include "AssistantMembers.h"
#include "BlockControls.h"
#include "BlockWindow.h"
#include "BoxRecalc.h"
#include "CalibrationTabStrip.h"
#include "ClassArvexQXDevices.h"
#include "ClassQXPID.h"
#include "CtcwCalc.h"
#include "Global.h"
#include "GlobalParamState.h"
#include "IODiscovery.h"
#include "BlockParameters.h"
#include "StepControls.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace P = BlockParameters;

using namespace Assistant;
using namespace StepControls;
namespace Calc = CtcwCalc;

namespace R = CtcwRow;

namespace {

// Row 8 shows PID 2's Enable; its Feedback stands this far after it.
constexpr int LoadcellEnableToFeedback = P::PID::Feedback(2) - P::PID::Enable(2);

} // namespace

// Starts from the shared CTCW member design and only replaces the text shown when the assistant
// finishes.
AssistantDesign FormCalibrateCTCW::CtcwDesign()
{
    AssistantDesign d = AssistantMembers::Ctcw();
    d.finishedText = QStringLiteral(
        "This Completes the setup of the Arvex QX for the CTCW application. In the future, you may use the "
        "Calibration Screens to fine tune the Parameter Adjustments.");
    return d;
}

// The steps and their boxes are built first, then the recalculation is wired over Calc::BoxCount
// boxes with Calc::Recalculate, and only then is the assistant opened.
FormCalibrateCTCW::FormCalibrateCTCW(QWidget *parent, ClassArvexQXDevices *devices)
    : CalibrationAssistant(CtcwDesign(), parent, devices)
{
    BuildSteps();
    m_recalc = WireRecalc(Calc::BoxCount, &Calc::Recalculate);
    Open();
}

FormCalibrateCTCW::~FormCalibrateCTCW() = default;

// Lays out every page in one pass; several widgets are collected here into skippable groups and
// into m_loadcellOnly so that BeforeRow can later hide or show them together.
void FormCalibrateCTCW::BuildSteps()
{
    namespace S = CtcwStep;
    QVBoxLayout *c = Column(Page(S::Introduction));
    Text(c,
         QStringLiteral("This screen will help you calibrate the CTCW (center winder in torque mode) application of "
                        "the Arvex QX. Please follow the instructions carefully."));
    Text(c,
         QStringLiteral("- The Arvex QX must already be set up in the CTCW mode. The simplest way is the QX "
                        "Builder's winder application in torque mode; otherwise cancel this screen and run the QX "
                        "Builder first."));
    Text(c, QStringLiteral("- If a loadcell is used, the loadcell amplifier must be calibrated beforehand."));
    Text(c, QStringLiteral("- You will need a hand tachometer capable of measuring roll surface speed."));
    Text(c, QStringLiteral("- Start without material, with the smallest core mounted on the winder."));
    Text(c, QStringLiteral("- The Arvex QX must be online while you are doing the calibration."));

    // The System Information page is built in its own method because its boxes are the calc boxes
    // that the recalculation and ValidateStep work on.
    BuildSystemInfo();

    // The loadcell step's text refers to the System Information step by its shown number, so it
    // stays right if the step order changes.
    m_loadcell =
        LoadcellStep(*this, S::Loadcell, N("btnCalCTCW", R::LoadcellZero),
                     QStringLiteral("at most the maximum tension required of step %1").arg(StepNumber(S::SystemInfo)));
    // Typing is overwritten by the next tick.
    ControlAs<QLineEdit>(Design().loadcell->fullLoad)->setReadOnly(false);

    // The line speed input.
    c = Column(Page(S::LineSpeed));
    Text(c, StepText(S::LineSpeed, QStringLiteral("%1.1) With line stopped, click 0% Auto.")));
    Text(c, StepText(S::LineSpeed, QStringLiteral("%1.2) Run the line to maximum speed, and click 100% Auto.")));
    Text(c,
         StepText(S::LineSpeed,
                  QStringLiteral("%1.3) Measure the line surface speed using the hand tachometer and "
                                 "note the speed.")));
    Text(c, StepText(S::LineSpeed, QStringLiteral("%1.4) Stop the line.")));
    // The nine values are the present, minimum and maximum frame names, the zero and full button
    // names, and the status, zero and full rows; an empty second entry, as the diameter input
    // uses, gives no present label.
    InputCalibration(*this, c,
                     {QStringLiteral("fraLinePresent"), QStringLiteral("labLinePresent"), QStringLiteral("fraLineMin"),
                      N("btnCalCTCW", R::LineSpeedZero), QStringLiteral("fraLineMax"),
                      N("btnCalCTCW", R::LineSpeedFull), R::LineSpeedStatus, R::LineSpeedZero, R::LineSpeedFull});

    BuildDiameterMethods();

    // The winder drive's reference.
    c = Column(Page(S::WinderDrive));
    Text(c,
         QStringLiteral("The Arvex QX supplies a 0 to 150% torque reference, usually scaled over 0 to 10 V by an "
                        "analog output gain of 66.66%. The winder drive should produce more than 100% torque, "
                        "preferably 110% to 150%."));
    {
        // These two entries feed OutputGainWork, which derives the gain whenever the OutputGain
        // row is refreshed; the gain entry itself is the third argument's variant of Entry, like
        // the read-only calc figures.
        m_outputVoltage = Entry(QStringLiteral("txt100PcntTorq"));
        m_maxTorque = Entry(QStringLiteral("txtMaxTorq"));
        m_outputGain = Entry(QStringLiteral("txtOutputGain"), true);
        Rows r(*this, c, {R::OutputGain});
        r.AddLine(Caption(QStringLiteral("Arvex QX Output Voltage:")), m_outputVoltage, {Caption(QStringLiteral("V"))},
                  Paragraph(StepText(S::WinderDrive,
                                     QStringLiteral("%1.1) Enter the output voltage that gives the "
                                                    "maximum percent torque."))));
        r.AddLine(Caption(QStringLiteral("Max Percent Torque:")), m_maxTorque, {Caption(QStringLiteral("%"))},
                  Paragraph(StepText(S::WinderDrive,
                                     QStringLiteral("%1.2) Enter the maximum percent torque of the drive."))));
        r.AddLine(Caption(QStringLiteral("Output Gain Based on 100% Torque Voltage:")), m_outputGain,
                  {Caption(QStringLiteral("%"))});
        QPushButton *setGain = Button(QStringLiteral("btnOutputGain"), QStringLiteral("Set Gain"));
        r.AddLine(nullptr, setGain, {},
                  Paragraph(StepText(S::WinderDrive,
                                     QStringLiteral("%1.3) Click \"Set Gain\" to write the gain, or "
                                                    "click the value box of the gain to set it by "
                                                    "hand."))));
        // Set Gain writes through btnOutputGain_Click, which checks the typed gain with
        // Calc::SetGain before SetRow touches the device.
        connect(setGain, &QPushButton::clicked, this, [this] { btnOutputGain_Click(); });
        r.Add(R::OutputGain);
    }

    // Initial torque.
    Columns it = TwoColumns(Page(S::InitialTorque));
    Text(it.left, StepText(S::InitialTorque, QStringLiteral("%1.1) Verify that the tension setpoint is 0%.")));
    // What the tick says of 6.1 and 6.2 stands under their numbers' text.
    const int indent = fontMetrics().horizontalAdvance(StepText(S::InitialTorque, QStringLiteral("%1.1) ")));
    // Only one of these two labels is visible at a time; BeforeRow picks which one from the link
    // state of the initial tension setpoint.
    m_setpointExternal =
        Text(it.left,
             QStringLiteral("An external input such as a potentiometer is being  used to adjust tension. Adjust "
                            "the input so the value shown is 0%."),
             QStringLiteral("labSetpointExternal"));
    m_setpointInternal =
        Text(it.left,
             QStringLiteral("The Tension Setpoint is an internal or fixed adjustment. Click on the box and input 0."),
             QStringLiteral("labSetpointInternal"));
    Text(it.left, StepText(S::InitialTorque, QStringLiteral("%1.2) Loadcell Enable:")));
    QLabel *loadcellsUsed =
        Text(it.left, QStringLiteral("Loadcells are used: start with Loadcell Enable set to False for now."));
    // This note, the loadcell step's note and the loadcell-only widgets are toggled against each
    // other by LoadcellItems.
    m_noLoadcell = Note(it.left, QStringLiteral("No loadcell is used: Loadcell Enable should be False."),
                        QStringLiteral("labNoLoadcellEnable"));
    // Each detail label is shifted right by the measured width of a numbered prefix such as "6.1)
    // ", so its text lines up under the text after the number.
    for (QLabel *detail : {m_setpointExternal, m_setpointInternal, loadcellsUsed, m_noLoadcell})
        detail->setContentsMargins(indent, 0, 0, 0);
    Text(it.left, StepText(S::InitialTorque, QStringLiteral("%1.3) Activate the CTCW run input (Digital Input 2).")));
    Text(it.left,
         StepText(S::InitialTorque,
                  QStringLiteral("%1.4) Raise the static friction torque until the winder "
                                 "begins to turn slowly, then lower it until it just "
                                 "stops.")));
    Text(it.left, StepText(S::InitialTorque, QStringLiteral("%1.5) Run the line at 100% speed.")));
    Text(it.left,
         StepText(S::InitialTorque,
                  QStringLiteral("%1.6) Raise the friction compensation slowly until "
                                 "External Roll Speed reads 100%.")));
    Text(it.left, StepText(S::InitialTorque, QStringLiteral("%1.7) Stop and load material.")));
    RowList(
        *this, it.right,
        {R::InitialTensionSetpoint, R::LoadcellEnable, R::StaticFrictionTorque, R::ExternalRollSpeed, R::FrictionComp});

    // Tension and pulse torque.
    Columns tp = TwoColumns(Page(S::TensionAdjustment));
    Text(tp.left,
         StepText(S::TensionAdjustment,
                  QStringLiteral("%1.1) In run mode with the line stopped, adjust the "
                                 "tension setpoint to the desired tension.")));
    Text(tp.left,
         StepText(S::TensionAdjustment,
                  QStringLiteral("%1.2) Run until the roll is two or three times the "
                                 "core diameter; the diameter torque grows with the "
                                 "diameter, so the setpoint needs no change.")));
    Text(tp.left,
         StepText(S::TensionAdjustment,
                  QStringLiteral("%1.3) The pulse torque gives a momentary torque of the "
                                 "set level and time when the line exceeds the pulse "
                                 "threshold, for oversized mechanics.")));
    Text(tp.left,
         StepText(S::TensionAdjustment,
                  QStringLiteral("%1.4) Set the threshold slightly above 0%, not so low "
                                 "that noise starts the pulse with the line "
                                 "stopped.")));
    Text(
        tp.left,
        StepText(S::TensionAdjustment, QStringLiteral("%1.5) Repeat start and stop cycles adjusting level and time.")));
    RowList(*this, tp.right,
            {R::TensionSetpoint, R::TensionFeedback, R::PulseTorqueLevel, R::PulseTorqueTime, R::PulseThreshold});

    // Inertia torque.
    Columns in = TwoColumns(Page(S::InertiaTorque));
    Text(in.left, QStringLiteral("The adjustment matches the winder's acceleration to the line's."));
    Text(in.left,
         StepText(S::InertiaTorque,
                  QStringLiteral("%1.1) At 100% line speed repeat start and stop cycles: "
                                 "slackening means too little inertia compensation, "
                                 "tightening too much. A longer line acceleration time "
                                 "makes it easier.")));
    QLabel *enableFeedback = Text(
        in.left, StepText(S::InertiaTorque, QStringLiteral("%1.2) Enable loadcell feedback by clicking its box.")));
    // The inertia compensation row goes straight into the right column, while the loadcell enable
    // row goes into its own frame, so that frame can be hidden with the other loadcell-only
    // widgets.
    Rows(*this, in.right, {R::InertiaComp, R::InertiaLoadcellEnable}).Add(R::InertiaComp);
    QGroupBox *inertiaEnable = Frame(in.right, QStringLiteral("fraInertiaLoadcellEnable"));
    Rows(*this, inertiaEnable, {R::InertiaComp, R::InertiaLoadcellEnable}).Add(R::InertiaLoadcellEnable);

    // Loadcell correction.
    Columns cc = TwoColumns(Page(S::LoadcellCorrection));
    // The note and the content make a skippable group; ShowSkipped shows one or the other when the
    // tension feedback is not linked.
    m_correction.note =
        Note(cc.left,
             QStringLiteral("NOTE: Skip this step! It appears that a loadcell is not being used in this application. "),
             QStringLiteral("labCorrectionSkipNote"));
    m_correction.content
        << Text(cc.left,
                QStringLiteral("Loadcell feedback works as a closed-loop correction by the PID block, tuned for a "
                               "damped response (low proportional gain, long integral time)."))
        << Text(cc.left,
                StepText(S::LoadcellCorrection,
                         QStringLiteral("%1.1) Watch the tension feedback while the winder "
                                        "runs.")))
        << Text(cc.left, StepText(S::LoadcellCorrection, QStringLiteral("%1.2) Start with a loadcell trim of 10.00%.")))
        << Text(cc.left,
                StepText(S::LoadcellCorrection,
                         QStringLiteral("%1.3) Tune proportional gain and integral time while "
                                        "watching the tension feedback.")))
        << Text(cc.left,
                StepText(S::LoadcellCorrection,
                         QStringLiteral("%1.4) If integral saturation becomes true while "
                                        "running, raise the loadcell trim slightly.")));
    // All three frames take the same row list, so they share one layout of the correction rows
    // while each frame can be hidden separately.
    const QList<int> correction = {R::LoadcellTrim, R::CorrectionPropGain, R::CorrectionIntegralTime,
                                   R::CorrectionFeedback, R::CorrectionIntegralSat};
    QGroupBox *trimFrame = Frame(cc.right, QStringLiteral("fraLoadcellTrim"));
    Rows(*this, trimFrame, correction).Add(R::LoadcellTrim);
    QGroupBox *pidFrame = Frame(cc.right, QStringLiteral("fraCorrectionPid"));
    Rows trim(*this, pidFrame, correction);
    for (int row : {R::CorrectionPropGain, R::CorrectionIntegralTime, R::CorrectionFeedback})
        trim.Add(row);
    QGroupBox *saturationFrame = Frame(cc.right, QStringLiteral("fraCorrectionSaturation"));
    Rows(*this, saturationFrame, correction).Add(R::CorrectionIntegralSat);
    // The row controls and up/down buttons are added to the skippable content so they hide with
    // the texts when the step is skipped.
    m_correction.content << RowControls(*this,
                                        {R::LoadcellTrim, R::CorrectionPropGain, R::CorrectionIntegralTime,
                                         R::CorrectionIntegralSat, R::CorrectionFeedback})
                         << UpDownButtons(*this, {R::LoadcellTrim, R::CorrectionPropGain, R::CorrectionIntegralTime});
    // Without a loadcell these go with the loadcell step's content.
    m_loadcellOnly = m_loadcell.content;
    // The copy taken just above already holds the loadcell step's content, and the widgets built
    // on earlier pages are added to it; one SetShown call on m_loadcellOnly then covers every page
    // that depends on a loadcell.
    m_loadcellOnly << loadcellsUsed << enableFeedback << RowControls(*this, {R::InertiaLoadcellEnable}) << inertiaEnable
                   << trimFrame << pidFrame << saturationFrame;

    // Taper tension.
    c = Column(Page(S::TaperTension));
    Text(c, QStringLiteral("The best rolls have the highest tension at the core, tapering off as the diameter grows."));
    Text(c,
         QStringLiteral("Wind far enough to see where problems (wrinkling, telescoping) start, set the taper "
                        "diameter below that level, then adjust the taper percentage on a new roll: a higher "
                        "percentage tapers more."));
    RowList(*this, c, {R::TaperDiameter, R::TaperPercentage});

    // Stall (parking) mode.
    Columns st = TwoColumns(Page(S::Parking));
    // The parking step is skipped when the stall torque row's parameter is a linked destination,
    // that is, when the torque comes from an external adjustment.
    m_parking.note =
        Note(st.left, QStringLiteral("NOTE: Skip this step! An external Stall Torque adjustment is being used."),
             QStringLiteral("labParkingSkipNote"));
    m_parking.content << Text(
        st.left, StepText(S::Parking, QStringLiteral("%1.1) Stall torque parks the winder at a fixed torque.")))
                      << Text(st.left,
                              StepText(S::Parking,
                                       QStringLiteral("%1.2) With the jog mode and CTCW run inputs open, close the "
                                                      "stall mode input.")))
                      << Text(st.left,
                              StepText(S::Parking, QStringLiteral("%1.3) Adjust the stall mode torque level.")));
    // The input rows and the stall torque row go into separate frames but share one row list, so
    // their controls line up.
    const QList<int> parking = {R::ParkingJogInput, R::ParkingRunInput, R::StallInput, R::StallTorque};
    QGroupBox *inputsFrame = Frame(st.right, QStringLiteral("fraParkingInputs"));
    Rows inputs(*this, inputsFrame, parking);
    for (int row : {R::ParkingJogInput, R::ParkingRunInput, R::StallInput})
        inputs.Add(row);
    QGroupBox *stallFrame = Frame(st.right, QStringLiteral("fraStallTorque"));
    Rows(*this, stallFrame, parking).Add(R::StallTorque);
    m_parking.content << inputsFrame << stallFrame << RowControls(*this, parking)
                      << UpDownButtons(*this, {R::StallTorque});

    // Jog mode.
    Columns jg = TwoColumns(Page(S::Jog));
    // As with parking, BeforeRow skips the jog step when the jog speed parameter is a linked
    // destination.
    m_jog.note = Note(jg.left, QStringLiteral("NOTE: Skip this step! An external Jog Speed adjustment is being used."),
                      QStringLiteral("labJogSkipNote"));
    m_jog.content << Text(jg.left,
                          StepText(S::Jog,
                                   QStringLiteral("%1.1) For threading, the winder runs in speed control through an "
                                                  "internal PID block used as a velocity loop.")))
                  << Text(jg.left,
                          StepText(S::Jog,
                                   QStringLiteral("%1.2) Activate the jog mode input and adjust the jog speed.")))
                  << Text(jg.left, QStringLiteral("Note: jog operation is fine-tuned in the PID 1 block."));
    QGroupBox *jogFrame = Frame(jg.right, QStringLiteral("fraJog"));
    RowList(*this, Column(jogFrame), {R::JogInput, R::JogSpeed});
    m_jog.content << jogFrame << RowControls(*this, {R::JogInput, R::JogSpeed}) << UpDownButtons(*this, {R::JogSpeed});
}

void FormCalibrateCTCW::BuildSystemInfo()
{
    Columns sides = TwoColumns(Page(CtcwStep::SystemInfo));
    // Adds one grid line of caption, calc box named "txtCalc" plus the box index, and unit; the
    // computed figures pass readOnly true so only the entered figures can be typed into.
    auto figure = [](Grid &g, const char *label, int box, const char *unit, bool readOnly) {
        g.Add({Caption(QString::fromLatin1(label)), Entry(N("txtCalc", box), readOnly),
               Caption(QString::fromLatin1(unit))});
    };
    Grid motor(Frame(sides.left, QStringLiteral("fraMotor"), QStringLiteral("Motor Information")));
    figure(motor, "Enter Motor Horsepower:", Calc::Horsepower, "HP", false);
    figure(motor, "Enter Motor Base Speed:", Calc::BaseSpeed, "RPM", false);
    figure(motor, "Maximum Motor Torque Available:", Calc::MotorTorque, "in-lbs", true);
    motor.Layout()->setColumnStretch(3, 1);

    Grid gear(Frame(sides.left, QStringLiteral("fraGear"), QStringLiteral("Gearbox Information")));
    // The gear ratio takes two narrow boxes in one horizontal layout, placed at row 0 and spanning
    // grid columns 1 and 2, so the caption line added next has no box of its own.
    auto *ratio = new QHBoxLayout;
    ratio->addWidget(Entry(N("txtCalc", Calc::GearFirst), false, 4));
    ratio->addWidget(Caption(QStringLiteral("to:")));
    ratio->addWidget(Entry(N("txtCalc", Calc::GearSecond), false, 4));
    ratio->addStretch(1);
    gear.Add({Caption(QStringLiteral("Enter Nameplate Gear Ratio:"))});
    gear.Layout()->addLayout(ratio, 0, 1, 1, 2);
    QLineEdit *efficiency = Entry(N("txtCalc", Calc::Efficiency));
    // Efficiency gets a hint built from its own box instead of a unit caption.
    gear.Add({Caption(QStringLiteral("Enter Nameplate Gearing Efficiency:")), efficiency, EfficiencyHint(efficiency)});
    figure(gear, "Maximum Geared Torque Available:", Calc::GearedTorque, "in-lbs", true);
    gear.Layout()->setColumnStretch(3, 1);
    // The motor and gear grids are lined up together so their captions and boxes share column
    // positions.
    Grid::LineUp({&motor, &gear});

    // Core and maximum diameter are device rows; the three lines between them and the trim row are
    // calc boxes that CtcwCalc works out from the geared torque and the maximum diameter.
    const QList<int> diameters = {R::CoreDiameter, R::MaxDiameter, R::DiameterTorqueTrim};
    Rows tension(*this,
                 Frame(sides.right, QStringLiteral("fraDiaTension"), QStringLiteral("Diameter and Tension Settings")),
                 diameters);
    tension.Add(R::CoreDiameter);
    tension.Add(R::MaxDiameter);
    tension.AddLine(Caption(QStringLiteral("Maximum Tension Available:")),
                    Entry(N("txtCalc", Calc::TensionAvailable), true), {Caption(QStringLiteral("lbs."))});
    tension.AddLine(Caption(QStringLiteral("Maximum Tension Required:")), Entry(N("txtCalc", Calc::TensionRequired)),
                    {Caption(QStringLiteral("lbs."))});
    tension.AddLine(Caption(QStringLiteral("Percentage Dia Torque Trim Needed:")),
                    Entry(N("txtCalc", Calc::TrimPercent), true), {Caption(QStringLiteral("%"))});
    QPushButton *set = Button(QStringLiteral("btnSetDiameterTorqueTrim"), QStringLiteral("Set"));
    tension.AddLine(nullptr, set);
    // The Set button routes through Command1_Click, which checks the tension figures and the trim
    // before writing the diameter torque trim row.
    connect(set, &QPushButton::clicked, this, [this] { Command1_Click(); });
    tension.Add(R::DiameterTorqueTrim);
}

void FormCalibrateCTCW::BuildDiameterMethods()
{
    namespace S = CtcwStep;
    // The five names give frames 0 to 4, in the order the diameter method numbers use;
    // ShowDiameterMethod later shows the frame of the method in effect.
    m_diameterFrames = DiameterFrames(
        Page(S::Diameter), S::Diameter,
        {"None", "External Diameter Signal", "Winder Revolutions", "Line Revolutions", "Line Speed / Winder Speed"});
    const QVector<QGroupBox *> &method = m_diameterFrames;
    DiameterMethodTexts(*this, method, S::Diameter, {R::RollRevThickness, R::RollRevPulsesPerRev},
                        {R::LineRevThickness, R::LineRevPulsesPerRev, R::LineRevLengthPerRev});

    QVBoxLayout *c = Column(method[1]);
    // Both instruction labels start with the text for connection 0; Tick replaces them once it can
    // read the actual connection.
    for (int k : {0, 1})
        m_diameterInstruction[k] = Text(c, Calc::DiameterInstruction(k, 0), N("LabCalDia", k));
    InputCalibration(*this, c,
                     {QStringLiteral("fraDiaPresent"), QString(), QStringLiteral("fraDiaMin"),
                      N("btnCalCTCW", R::DiameterZero), QStringLiteral("fraDiaMax"), N("btnCalCTCW", R::DiameterFull),
                      R::DiameterStatus, R::DiameterZero, R::DiameterFull});

    // Method 4 measures winder speed with an empty core at the line speed noted in the line speed
    // step, so that step's number is put into the text.
    c = Column(method[4]);
    Text(c,
         StepText(S::Diameter,
                  QStringLiteral("%1.1) Temporarily convert the winder drive to velocity mode and "
                                 "load an empty core.")));
    Text(c, StepText(S::Diameter, QStringLiteral("%1.2) With winder stopped, click 0% Auto.")));
    Text(c,
         StepText(S::Diameter,
                  QStringLiteral("%1.3) Run the winder with the core at the speed recorded in step %2 "
                                 "and click \"100% Auto\"."))
             .arg(StepNumber(S::LineSpeed)));
    Text(c, StepText(S::Diameter, QStringLiteral("%1.4) Stop the winder and convert the drive back to Torque Mode.")));
    InputCalibration(*this, c,
                     {QStringLiteral("fraWinderPresent"), QStringLiteral("labWinderPresent"),
                      QStringLiteral("fraWinderMin"), N("btnCalCTCW", R::WinderSpeedZero),
                      QStringLiteral("fraWinderMax"), N("btnCalCTCW", R::WinderSpeedFull), R::WinderSpeedStatus,
                      R::WinderSpeedZero, R::WinderSpeedFull});
}

int FormCalibrateCTCW::ShowDiameterMethod() { return StepControls::ShowDiameterMethod(*this, m_diameterFrames); }

// Only the System Information and Loadcell steps are checked here; on failure the verdict's focus
// names the box to focus and whether its text is selected.
bool FormCalibrateCTCW::ValidateStep(int tab)
{
    StepVerdict v;
    if (tab == CtcwStep::SystemInfo) {
        v = Calc::ValidateSystemInfo(m_recalc->Texts());
        if (!v.pass && v.focus >= 0)
            FocusBox(CalcBox(v.focus), v.select);
    } else if (tab == CtcwStep::Loadcell) {
        // The first argument is true while the loadcell step's note is visible, which
        // LoadcellItems arranges when no loadcell is in use.
        v = Calc::ValidateLoadcell(!m_loadcell.note->isHidden(), TextOf(Design().loadcell->fullLoad),
                                   TextOf(Design().loadcell->force));
        // Only the calibrating force box is focused here; other failures of this step leave the
        // focus where it is.
        if (!v.pass && v.focus == Calc::CalibratingForceBox)
            FocusBox(ControlAs<QLineEdit>(Design().loadcell->force), v.select);
    }
    return v.pass;
}

// The online state is applied first so the refreshes below work on controls that are already
// enabled or disabled for it.
void FormCalibrateCTCW::Tick()
{
    Quietly([&] { EnableOnlineControls(IsOnline()); });
    Quietly([&] { CopyFullLoad(); });
    RefreshRows();
    for (int g = 0; g < Design().volts.size(); ++g) {
        RefreshVolts(g);
        if (g == 3) // right after the diameter input's volts
            Quietly([&] {
                // The connection read here picks the wording of both diameter instruction labels,
                // so they follow the device's wiring while the step is open.
                const int connection = FunctionIO(10);
                for (int k : {0, 1})
                    m_diameterInstruction[k]->setText(Calc::DiameterInstruction(k, connection));
            });
    }
    LoadcellTick();
    Quietly([&] {
        // Method 0 is "None": while no diameter method is in effect, the diameter tab is flagged
        // with an attention icon, except when that tab is the one selected.
        if (ShowDiameterMethod() == 0 && TabStrip()->SelectedTab() != CtcwStep::Diameter)
            TabStrip()->SetTabIcon(CtcwStep::Diameter, IconAttention);
    });
}

// Returns the caller's fallback when the row has no parameter or no device is present, so each
// caller chooses its own default; for example, StallTorque passes Linked, so an unreadable
// parameter skips the parking step.
int FormCalibrateCTCW::StateOf(int param, int unknown)
{
    int state = unknown;
    Quietly([&] {
        if (param != IODiscovery::NoParam && Device())
            state = Global::GetParamState(Devices(), DeviceKey(), param);
    });
    return state;
}

void FormCalibrateCTCW::BeforeRow(int row)
{
    constexpr int Linked = ParamStateLinkedDestination;
    switch (row) {
    case R::OutputGain:
        OutputGainWork();
        break;
    case R::InitialTensionSetpoint: {
        // With Linked as the fallback, an unreadable parameter shows the external setpoint text.
        const bool external = StateOf(RowParam(R::InitialTensionSetpoint), Linked) == Linked;
        m_setpointExternal->setVisible(external);
        m_setpointInternal->setVisible(!external);
        break;
    }
    case R::LoadcellEnable: {
        const int param = RowParam(R::LoadcellEnable);
        // The link state is read from PID 2's Feedback rather than from the shown Enable row; a
        // missing Enable parameter is passed on as NoParam, so StateOf returns Linked and the
        // loadcell counts as in use.
        const bool inUse =
            StateOf(param == IODiscovery::NoParam ? param : param + LoadcellEnableToFeedback, Linked) == Linked;
        if (!inUse)
            SkipMark(*this, CtcwStep::Loadcell);
        LoadcellItems(inUse);
        break;
    }
    case R::TensionFeedback: {
        // Here the fallback is 0 rather than Linked, so an unreadable feedback parameter is
        // treated as not linked and the correction step is skipped.
        const bool noCorrection = StateOf(RowParam(R::TensionFeedback), 0) != Linked;
        SetShown(RowControls(*this, {R::TensionFeedback}), !noCorrection);
        ShowSkipped(*this, CtcwStep::LoadcellCorrection, m_correction, noCorrection);
        break;
    }
    case R::StallTorque:
        ShowSkipped(*this, CtcwStep::Parking, m_parking, StateOf(RowParam(R::StallTorque), Linked) == Linked);
        break;
    case R::JogSpeed:
        ShowSkipped(*this, CtcwStep::Jog, m_jog, StateOf(RowParam(R::JogSpeed), Linked) == Linked);
        break;
    default:
        break;
    }
}

void FormCalibrateCTCW::LoadcellItems(bool inUse)
{
    // Hiding m_loadcellOnly also hides the loadcell step's content, since that list started as a
    // copy of it.
    SetShown(m_loadcellOnly, inUse);
    SetShown({m_loadcell.note, m_noLoadcell}, !inUse);
    // The loadcell enable box can be clicked only while a loadcell is in use; the row may have no
    // box.
    if (QWidget *enable = RowBox(R::LoadcellEnable))
        enable->setEnabled(inUse);
}

void FormCalibrateCTCW::OutputGainWork()
{
    // The gain is derived from the voltage and torque boxes on every refresh of the OutputGain
    // row; when neither a refusal nor a gain results, the gain box keeps its text.
    const Calc::GainFigure g = Calc::OutputGain(m_outputVoltage->text(), m_maxTorque->text());
    if (g.voltageRefused) {
        // Emptied first: the tick that runs on while the message is open finds nothing to refuse.
        m_outputVoltage->clear();
        Global::ShowMessage(Calc::VoltageRangeMessage, MessageStyle::OkOnly);
    } else if (g.gain) {
        m_outputGain->setText(*g.gain);
    }
}

// Only the maximum diameter row matters here: once its value is refreshed, the maximum tension
// available is worked out again from the geared torque and the device's value and attributes for
// that parameter.
void FormCalibrateCTCW::AfterRow(int row)
{
    if (row != R::MaxDiameter)
        return;
    const ClassQXPID *device = Device();
    if (!device)
        return;
    const int param = RowParam(R::MaxDiameter);
    const auto text = Calc::TensionAvailableText(CalcBox(Calc::GearedTorque)->text(), device->ParamValue(param),
                                                 device->ParamAttributes(param));
    // With no text from TensionAvailableText, the box keeps its previous figure.
    if (text)
        CalcBox(Calc::TensionAvailable)->setText(*text);
}

// Shared writer for the Set buttons; the box is then filled with the value read back from the
// device and formatted with that parameter's attributes, not with the value passed in.
void FormCalibrateCTCW::SetRow(int row, qint32 value)
{
    const int param = RowParam(row);
    ClassQXPID *device = Device();
    if (param == IODiscovery::NoParam || !device) {
        Global::ShowMessage(QStringLiteral("Nothing was set: the parameter of this value was not found on the device."),
                            MessageStyle::Exclamation);
        return;
    }
    device->SetParamValue(param, value);
    RowBox(row)->setText(Devices().QXFormat(device->ParamValue(param), device->ParamAttributes(param), 0));
}

// A message means the trim is not written; when the outcome asks for it, the required tension and
// trim are first emptied through the recalculation and the required box is focused, so the user
// can type a new figure.
void FormCalibrateCTCW::Command1_Click()
{
    const Calc::SetOutcome o =
        Calc::SetTrim(CalcBox(Calc::TensionAvailable)->text(), CalcBox(Calc::TensionRequired)->text(),
                      CalcBox(Calc::TrimPercent)->text());
    if (!o.message.isEmpty()) {
        if (o.clearRequired) {
            m_recalc->Run([](CalcBoxes &b) {
                b.Set(Calc::TensionRequired, QString());
                b.Set(Calc::TrimPercent, QString());
            });
            CalcBox(Calc::TensionRequired)->setFocus();
        }
        // A message that comes with clearing is shown with an OK button only; other refusals use
        // the exclamation style.
        Global::ShowMessage(o.message, o.clearRequired ? int(MessageStyle::OkOnly) : int(MessageStyle::Exclamation));
        return;
    }
    if (o.value)
        SetRow(R::DiameterTorqueTrim, *o.value);
}

void FormCalibrateCTCW::btnOutputGain_Click()
{
    // The gain box's text is checked by CtcwCalc; only a value without a message reaches the
    // device.
    const Calc::SetOutcome o = Calc::SetGain(m_outputGain->text());
    if (!o.message.isEmpty()) {
        Global::ShowMessage(o.message, MessageStyle::OkOnly);
        return;
    }
    if (o.value)
        SetRow(R::OutputGain, *o.value);
}
