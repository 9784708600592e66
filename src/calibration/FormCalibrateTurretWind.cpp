/*
 * Builds the turret winder calibration assistant and keeps its pages in step with the device.
 * BuildSteps lays out every page. The constructor then wires a BoxRecalc over the calculation
 * boxes, whose rule reads the Max Diameter row as text, and calls Open. LastOpeningStep fixes
 * m_loadcellUsed from one device parameter and greys the motor and force figures when it is false.
 * That flag then decides which variant steps show their skip note and which checks ValidateStep
 * makes. Tick refreshes the live rows and rewrites the target speed from the shared surface speed,
 * and a focus-out filter checks the tension-required box.
 */
#include "FormCalibrateTurretWind.h"

#include "AssistantMembers.h"
#include "BlockControls.h"
#include "BoxRecalc.h"
#include "CalibrationTabStrip.h"
#include "ClassQXPID.h"
#include "BlockParameters.h"
#include "StepControls.h"
#include "TurretWinderCalc.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace P = BlockParameters;

using namespace Assistant;
using namespace StepControls;
namespace Calc = TurretWinderCalc;

namespace R = TurretRow;

namespace {

// One value shared by every instance and by the static LineSurfaceSpeed. It starts at 0, and
// because a reference is returned, a caller can write it. Tick reads it for the target speed, and
// ValidateStep passes it on to the step checks.
double &SurfaceSpeed()
{
    static double speed = 0;
    return speed;
}

// Shown in place of a skippable step's content when that step does not apply: LoadcellNote on the
// loadcell adjustments page and DancerNote on both dancer pages.
const QString LoadcellNote =
    QStringLiteral("NOTE: Skip this step! It appears that a loadcell is not being used in this application. ");
const QString DancerNote =
    QStringLiteral("NOTE: Skip this step! It appears that a dancer is not being used in this application. ");

} // namespace

// Starts from the shared turret design and replaces only its finished text. Being static, it can
// build the design that is handed to the base constructor before this object exists.
AssistantDesign FormCalibrateTurretWind::TurretDesign()
{
    AssistantDesign d = AssistantMembers::Turret();
    d.finishedText = QStringLiteral(
        "This Completes the setup of the Arvex QX for the Turret Winder application. In the future, you may use the "
        "Calibration Screens to fine tune the Parameter Adjustments.");
    return d;
}

FormCalibrateTurretWind::FormCalibrateTurretWind(QWidget *parent, ClassArvexQXDevices *devices)
    : CalibrationAssistant(TurretDesign(), parent, devices)
{
    // Must come first, because WireRecalc and CalcBox below work on the calculation boxes that
    // BuildSteps creates.
    BuildSteps();
    // Rule 5 ends in the loadcell figures of the full load and calibrating forces.
    m_recalc = WireRecalc(
        Calc::BoxCount,
        [this](CalcBoxes &b, int) {
            // The recalculation takes the Max Diameter row as its text, read under Quietly like
            // every other widget access made from a recalc callback here.
            QString row;
            Quietly([&] { row = RowBox(R::MaxDiameter)->text(); });
            Calc::Recalculate(b, row);
        },
        [this] { LoadcellCompute(); });
    // Lets eventFilter run the tension-required check each time this box loses focus.
    CalcBox(Calc::TensionRequired)->installEventFilter(this);
    // Called last, once the pages, the recalc and the filter all exist.
    Open();
}

FormCalibrateTurretWind::~FormCalibrateTurretWind() = default;

double FormCalibrateTurretWind::LineSurfaceSpeed() { return SurfaceSpeed(); }

void FormCalibrateTurretWind::BuildSteps()
{
    // Creates calculation box i, named from "txtCalc" and i. Entries default to 9 digits and are
    // editable; the gear and encoder ratio halves use 4 digits.
    auto box = [](int i, bool readOnly = false, int digits = 9) { return Entry(N("txtCalc", i), readOnly, digits); };

    namespace S = TurretStep;
    QVBoxLayout *c = Column(Page(S::Introduction));
    Text(c,
         QStringLiteral("This screen will help you calibrate the Turret Winder application of the Arvex QX. Please "
                        "follow the instructions carefully."));
    Text(c, QStringLiteral("You must also make sure of following:"));
    Text(c,
         QStringLiteral("- The Arvex QX must already be set up in the turret winder mode. The easiest way is to run "
                        "the QX Builder for the Turret Winder application; otherwise cancel this screen and run the "
                        "QX Builder first."));
    Text(c, QStringLiteral("The Arvex QX must be online while you are doing the calibration."));
    Text(c,
         QStringLiteral("- Start with no material loaded and the smallest core mounted on the winder; material is "
                        "loaded later."));
    Text(c, QStringLiteral("You will need a hand tachometer capable of measuring roll surface speed."));
    Text(c,
         QStringLiteral("If a loadcell is used in this configuration, the loadcell amplifier must be calibrated prior "
                        "to performing this procedure."));
    Text(c,
         QStringLiteral("- The digital inputs of the application follow a specific sequence, described in the "
                        "manual and the help."));

    // The winder's figures.
    c = Column(Page(S::WinderInfo));
    Text(c,
         StepText(S::WinderInfo,
                  QStringLiteral("%1.1) Verify that Core and Maximum Diameter parameters are set correctly.")));
    RowList(*this, c, {R::CoreDiameter, R::MaxDiameter});
    {
        Grid g(c);
        // Eight figure lines in order. For line k, boxOf gives its calculation box, and suffixOf
        // gives an index into suffixes or -1 for none. For example, k=5 takes box 6 with
        // suffixes[4] ("in-lbs."), and k=4 takes box 5 with no suffix from the table.
        const char *labels[8] = {"%1.2) Enter Motor Horsepower:",
                                 "%1.3) Enter motor base speed:",
                                 "%1.4) Maximum Torque Available:",
                                 "%1.5) Enter nameplate gear ratio:",
                                 "%1.6) Enter nameplate gearing efficiency:",
                                 "%1.7) Maximum geared torque available:",
                                 "%1.8) Maximum Tension Available:",
                                 "%1.9) Enter maximum tension required:"};
        const int boxOf[8] = {0, 1, 2, 3, 5, 6, 9, 10};
        const char *suffixes[7] = {"HP", "RPM", "in-lbs.", "to", "in-lbs.", "lbs.", "lbs."};
        const int suffixOf[8] = {0, 1, 2, 3, -1, 4, 5, 6};
        for (int k = 0; k < 8; ++k) {
            const int b = boxOf[k];
            QLabel *caption = Caption(StepText(S::WinderInfo, QString::fromLatin1(labels[k])), N("LabelCalc", k));
            const int line = g.Add({caption});
            QLabel *suffix = suffixOf[k] < 0
                ? nullptr
                : Caption(QString::fromLatin1(suffixes[suffixOf[k]]), N("LabelCalcSuffix", suffixOf[k]));
            // Every caption and unit is recorded so that LastOpeningStep can grey it with its box
            // in the dancer variant.
            m_figureTexts << caption;
            if (suffix)
                m_figureTexts << suffix;
            // The ratio line puts the first box, its "to" suffix and the second box in one row
            // spanning grid columns 1 and 2. The continue keeps the generic placement below from
            // putting that suffix a second time.
            if (b == Calc::GearFirst) {
                auto *ratio = new QHBoxLayout;
                ratio->addWidget(box(Calc::GearFirst, false, 4));
                ratio->addWidget(suffix);
                ratio->addWidget(box(Calc::GearSecond, false, 4));
                ratio->addStretch(1);
                g.Layout()->addLayout(ratio, line, 1, 1, 2);
                continue;
            }
            // Motor torque, geared torque and tension available are read-only because they are
            // derived figures, not entries.
            QLineEdit *entry = box(b, b == Calc::MotorTorque || b == Calc::GearedTorque || b == Calc::TensionAvailable);
            g.Put(line, 1, entry);
            // The efficiency line has no table suffix, so its hint takes the suffix slot and is
            // also greyed with the other texts.
            if (b == Calc::Efficiency)
                m_figureTexts << (suffix = EfficiencyHint(entry));
            if (suffix)
                g.Put(line, 2, suffix);
        }
        // The stretch in column 3 keeps the captions, boxes and units packed to the left.
        g.Layout()->setColumnStretch(3, 1);
    }

    // The line's figures.
    {
        Rows r(*this, Column(Page(S::LineInfo)), {R::MaterialThickness, R::LengthPerRev, R::PulsesPerRev});
        r.Add(R::MaterialThickness, nullptr,
              Paragraph(StepText(S::LineInfo,
                                 QStringLiteral("%1.1) Enter the nominal material "
                                                "thickness."))));
        r.Add(R::LengthPerRev, nullptr,
              Paragraph(StepText(S::LineInfo,
                                 QStringLiteral("%1.2) Enter the circumference of the line "
                                                "roll: its length per revolution."))));
        // Encoder resolution and effective resolution are calculation boxes, not device rows. Only
        // the Set button, named after the PulsesPerRev row, is tied to a device row.
        r.AddLine(nullptr, box(Calc::EncoderPpr), {Caption(QStringLiteral("PPR"))},
                  Paragraph(StepText(S::LineInfo, QStringLiteral("%1.3) Enter encoder resolution:"))));
        // AddLine takes a single widget, so the two ratio boxes share a container. Zero margins
        // keep them aligned with the boxes on the other lines.
        auto *second = new QWidget;
        auto *ratio = new QHBoxLayout(second);
        ratio->setContentsMargins(0, 0, 0, 0);
        ratio->addWidget(box(Calc::EncoderFirst, false, 4));
        ratio->addWidget(Caption(QStringLiteral("to")));
        ratio->addWidget(box(Calc::EncoderSecond, false, 4));
        r.AddLine(nullptr, second, {},
                  Paragraph(StepText(S::LineInfo,
                                     QStringLiteral("%1.4) Enter gear ratio between line encoder and line "
                                                    "roll:"))));
        r.AddLine(nullptr, box(Calc::EffectivePpr), {Caption(QStringLiteral("PPR"))},
                  Paragraph(StepText(S::LineInfo, QStringLiteral("%1.5) Effective encoder resolution:"))));
        r.AddLine(nullptr, Button(N("btnCal", R::PulsesPerRev), QStringLiteral("Set")), {},
                  Paragraph(StepText(S::LineInfo,
                                     QStringLiteral("%1.6) Click \"Set\" to transfer the effective encoder "
                                                    "resolution to the Arvex QX."))));
        r.Add(R::PulsesPerRev);
    }

    // The loadcell step is variant-only. Its text cites the step number of the winder figures, so
    // it follows any renumbering of that step.
    m_variantSteps.append(
        {S::Loadcell,
         LoadcellStep(*this, S::Loadcell, N("btnCalc", 0),
                      QStringLiteral("the maximum tension required of step %1").arg(StepNumber(S::WinderInfo)))});

    // The dancer input.
    c = Column(Page(S::Dancer));
    // The note and the content are the two sets that ShowSkipped switches between for this page.
    Skippable dancer;
    dancer.note = Note(c, DancerNote, QStringLiteral("labDancerSkipNote"));
    dancer.content
        << Text(c, StepText(S::Dancer, QStringLiteral("%1.1) Verify Proper dancer feedback signal.")))
        << Text(c,
                StepText(
                    S::Dancer,
                    QStringLiteral("%1.2) Hold the dancer at its minimum-feedback position and click \"0% Auto\".")))
        << Text(c,
                StepText(
                    S::Dancer,
                    QStringLiteral("%1.3) Hold the dancer at its maximum-feedback position and click \"100% Auto\".")))
        << Text(c,
                StepText(S::Dancer,
                         QStringLiteral("%1.4) If the maximum position should make the winder speed up, swap bias "
                                        "and gain.")))
        << Text(c,
                QStringLiteral("Note: a continuously rotating sensor must have its deadband or rollover outside the "
                               "range of normal operation."));
    // The input calibration controls join the content, so they hide with the instructions when the
    // dancer does not apply.
    dancer.content << InputCalibration(*this, c,
                                       {QStringLiteral("fraDancerPresent"), QStringLiteral("labDancerPresent"),
                                        QStringLiteral("fraDancerMin"), N("btnCal", R::DancerZero),
                                        QStringLiteral("fraDancerMax"), N("btnCal", R::DancerFull), R::DancerStatus,
                                        R::DancerZero, R::DancerFull});
    // The bias and gain cells share one line with the swap button, and all of them belong to the
    // dancer content.
    QHBoxLayout *biasGain = Line(c, RowCells(*this, R::DancerBias) + RowCells(*this, R::DancerGain));
    QPushButton *swap = Button(QStringLiteral("btnSwapBiasGain"), QStringLiteral("Swap Bias && Gain Settings"));
    biasGain->addWidget(swap);
    dancer.content << RowControls(*this, {R::DancerBias, R::DancerGain}) << swap;
    m_variantSteps.append({S::Dancer, dancer});

    // The line speed input.
    c = Column(Page(S::LineSpeed));
    Text(c,
         StepText(S::LineSpeed, QStringLiteral("%1.1) Engage Line drive and set reference to zero. Click 0% Auto.")));
    Text(c, StepText(S::LineSpeed, QStringLiteral("%1.2) Run the line to maximum desired speed and click 100% Auto.")));
    InputCalibration(*this, c,
                     {QStringLiteral("fraLinePresent"), QStringLiteral("labLinePresent"), QStringLiteral("fraLineMin"),
                      N("btnCal", R::LineSpeedZero), QStringLiteral("fraLineMax"), N("btnCal", R::LineSpeedFull),
                      R::LineSpeedStatus, R::LineSpeedZero, R::LineSpeedFull});
    // The measured surface speed is entered in ft/min into a calculation box rather than a device
    // row.
    Rows(*this, c).AddLine(nullptr, box(Calc::SurfaceSpeed), {Caption(QStringLiteral("Ft/Min"))},
                           Paragraph(StepText(S::LineSpeed,
                                              QStringLiteral("%1.3) Measure the line surface speed using "
                                                             "the hand tachometer and enter the speed:"))));
    Text(c,
         QStringLiteral("Note! Frequency input for Line Speed must be <= 42 KHz. If the input is greater, the encoder "
                        "frequency must be reduced."));

    // The winders' speeds.
    c = Column(Page(S::WinderSpeeds));
    Text(c, StepText(S::WinderSpeeds, QStringLiteral("%1.1) On Turret 1:")));
    Text(c, StepText(S::WinderSpeeds, QStringLiteral("%1.1.1) Load an empty core onto the winder.")));
    Text(c, StepText(S::WinderSpeeds, QStringLiteral("%1.1.2) Run Line to 100% speed (no material loaded).")));
    Text(c,
         StepText(S::WinderSpeeds,
                  QStringLiteral("%1.1.3) Close the Roll 1 Run contact (Digital Input 3) to put "
                                 "winder 1 in speed-match mode.")));
    // The target speed follows its instruction on a line of its own, indented as the instruction's text.
    const QString number = StepText(S::WinderSpeeds, QStringLiteral("%1.1.4) "));
    Text(c,
         number
             + QStringLiteral("Adjust the winder drive's maximum speed scaling until the core's surface speed, "
                              "measured with the hand tachometer, is about"));
    // This is the pixel width of the step number in the current font. It indents the box line and
    // the following note so they start under the instruction's words. If "6.1.4) " measures 40 px,
    // 40 px of spacing goes before the box and a 40 px left margin goes on the note.
    const int indent = fontMetrics().horizontalAdvance(number);
    Line(c, {box(Calc::TargetSpeed), Caption(QStringLiteral("ft/min (5% faster than the line)."))})
        ->insertSpacing(0, indent);
    Text(c,
         QStringLiteral("Or decrease the Analog Output 1 gain below 100% to trim the winder down; never set it above "
                        "100%."))
        ->setContentsMargins(indent, 0, 0, 0);
    Text(c, StepText(S::WinderSpeeds, QStringLiteral("%1.1.5) Open Roll 1 Run contact to stop Winder 1.")));
    Text(c, StepText(S::WinderSpeeds, QStringLiteral("%1.2) Repeat process on Winder 2")));
    {
        QHBoxLayout *rolls = SideBySide();
        c->addLayout(rolls);
        RowList(*this, Column(Frame(rolls, QStringLiteral("fraRoll1SpeedMatch"), QStringLiteral("Roll 1 Speed Match"))),
                {R::Roll1SpeedMatchInput, R::Output1Gain});
        RowList(*this, Column(Frame(rolls, QStringLiteral("fraRoll2SpeedMatch"), QStringLiteral("Roll 2 Speed Match"))),
                {R::Roll2SpeedMatchInput, R::Output2Gain});
    }

    // The left column holds the instructions and the right column holds the parameter frames.
    Columns da = TwoColumns(Page(S::DancerAdjustments));
    Skippable dancerAdjustments;
    dancerAdjustments.note = Note(da.left, DancerNote, QStringLiteral("labDancerAdjustmentsSkipNote"));
    dancerAdjustments.content << Text(
        da.left,
        StepText(S::DancerAdjustments,
                 QStringLiteral("%1.1) Material should now be loaded into the system onto Winder 1.")));
    dancerAdjustments.content << Text(da.left,
                                      StepText(S::DancerAdjustments,
                                               QStringLiteral("%1.2) Adjust the Dancer position setpoint to "
                                                              "mid-range.")));
    dancerAdjustments.content << Text(
        da.left,
        StepText(S::DancerAdjustments,
                 QStringLiteral("%1.3) Close the Roll 1 Tension Enable contact (Digital Input 1).")));
    dancerAdjustments.content << Text(
        da.left,
        StepText(S::DancerAdjustments, QStringLiteral("%1.4) Close the Roll 1 Run contact (Digital Input 3).")));
    // Kept so that LoadingSignalRule can rewrite it. It starts with the text for a missing loading
    // signal until the first check runs.
    m_loadingInstruction =
        Text(da.left, Calc::DancerLoadingInstruction(false), QStringLiteral("labDancerLoadingInstruction"));
    dancerAdjustments.content << m_loadingInstruction;
    dancerAdjustments.content << Text(da.left,
                                      StepText(S::DancerAdjustments,
                                               QStringLiteral("%1.6) Start the line, raise its speed slowly and adjust "
                                                              "proportional gain and integral time until the dancer "
                                                              "is stable.")));
    dancerAdjustments.content << Text(
        da.left,
        StepText(S::DancerAdjustments,
                 QStringLiteral("%1.7) Watch the diameter and the integral saturation status as the roll "
                                "builds: saturation points to too little PID trim or a miscalibrated diameter "
                                "calculator (material thickness, length per revolution).")));
    {
        // Each frame's Rows receives the same full list of dancer rows, but adds only its own
        // ones.
        const QList<int> rows = {R::DancerSetpoint,        R::DancerTensionEnable, R::DancerRollRun,
                                 R::DancerLoadingSetpoint, R::DancerPropGain,      R::DancerIntegralTime,
                                 R::DancerDiameter,        R::DancerIntegralSat,   R::DancerPidTrim};
        QGroupBox *setpointFrame = Frame(da.right, QStringLiteral("fraDancerSetpoint"));
        Rows setpoint(*this, setpointFrame, rows);
        for (int row : {R::DancerSetpoint, R::DancerTensionEnable, R::DancerRollRun})
            setpoint.Add(row);
        // Kept so that LoadingSignalRule can show or hide the loading setpoint frame together with
        // its row.
        m_loadingFrame = Frame(da.right, QStringLiteral("fraDancerLoading"));
        Rows(*this, m_loadingFrame, rows).Add(R::DancerLoadingSetpoint);
        QGroupBox *pidFrame = Frame(da.right, QStringLiteral("fraDancerPid"));
        Rows pid(*this, pidFrame, rows);
        pid.Add(R::DancerPropGain);
        pid.Add(R::DancerIntegralTime);
        QGroupBox *diameterFrame = Frame(da.right, QStringLiteral("fraDancerDiameter"));
        Rows diameter(*this, diameterFrame, rows);
        for (int row : {R::DancerDiameter, R::DancerIntegralSat, R::DancerPidTrim})
            diameter.Add(row);
        dancerAdjustments.content << setpointFrame << m_loadingFrame << diameterFrame << pidFrame;
    }
    m_variantSteps.append({S::DancerAdjustments, dancerAdjustments});

    Columns la = TwoColumns(Page(S::LoadcellAdjustments));
    Skippable loadcellAdjustments;
    loadcellAdjustments.note = Note(la.left, LoadcellNote, QStringLiteral("labLoadcellAdjustmentsSkipNote"));
    loadcellAdjustments.content << Text(
        la.left,
        StepText(S::LoadcellAdjustments,
                 QStringLiteral("%1.1) Material should now be loaded into the system onto Winder 1.")));
    loadcellAdjustments.content << Text(
        la.left,
        StepText(S::LoadcellAdjustments,
                 QStringLiteral("%1.2) Close the Roll 1 Tension Enable contact (Digital Input 1).")));
    loadcellAdjustments.content << Text(
        la.left,
        StepText(S::LoadcellAdjustments, QStringLiteral("%1.3) Close the Roll 1 Run contact (Digital Input 3).")));
    loadcellAdjustments.content << Text(la.left,
                                        StepText(S::LoadcellAdjustments,
                                                 QStringLiteral("%1.4) Adjust the Tension Setpoint until the desired "
                                                                "level of tension is reached.")));
    loadcellAdjustments.content << Text(
        la.left,
        StepText(S::LoadcellAdjustments,
                 QStringLiteral("%1.5) Start the line drive and slowly increase the line speed.")));
    loadcellAdjustments.content << Text(la.left,
                                        StepText(S::LoadcellAdjustments,
                                                 QStringLiteral("%1.6) Adjust proportional gain and integral time for "
                                                                "stable tension while watching the loadcell "
                                                                "feedback.")));
    loadcellAdjustments.content << Text(la.left,
                                        StepText(S::LoadcellAdjustments,
                                                 QStringLiteral("%1.7) Watch the diameter and the integral saturation "
                                                                "status as in %2.7."))
                                            .arg(StepNumber(S::DancerAdjustments)));
    {
        // Same layout as the dancer adjustments, with loadcell rows and no loading frame.
        const QList<int> rows = {R::LoadcellTensionEnable, R::LoadcellRollRun,      R::LoadcellTensionSetpoint,
                                 R::LoadcellPropGain,      R::LoadcellIntegralTime, R::LoadcellDiameter,
                                 R::LoadcellIntegralSat,   R::LoadcellPidTrim};
        QGroupBox *enableFrame = Frame(la.right, QStringLiteral("fraLoadcellEnable"));
        Rows enable(*this, enableFrame, rows);
        enable.Add(R::LoadcellTensionEnable);
        enable.Add(R::LoadcellRollRun);
        QGroupBox *setpointFrame = Frame(la.right, QStringLiteral("fraLoadcellSetpoint"));
        Rows(*this, setpointFrame, rows).Add(R::LoadcellTensionSetpoint);
        QGroupBox *pidFrame = Frame(la.right, QStringLiteral("fraLoadcellPid"));
        Rows pid(*this, pidFrame, rows);
        pid.Add(R::LoadcellPropGain);
        pid.Add(R::LoadcellIntegralTime);
        QGroupBox *diameterFrame = Frame(la.right, QStringLiteral("fraLoadcellDiameter"));
        Rows diameter(*this, diameterFrame, rows);
        for (int row : {R::LoadcellDiameter, R::LoadcellIntegralSat, R::LoadcellPidTrim})
            diameter.Add(row);
        loadcellAdjustments.content << enableFrame << setpointFrame << pidFrame << diameterFrame;
    }
    m_variantSteps.append({S::LoadcellAdjustments, loadcellAdjustments});

    // The taper page applies to both variants, so it is not in m_variantSteps and is never
    // skipped.
    c = Column(Page(S::TaperTension));
    Text(c,
         StepText(S::TaperTension,
                  QStringLiteral("%1.1) The best rolls have the highest tension at the core and "
                                 "mid-diameter, tapering off beyond.")));
    Text(c,
         StepText(S::TaperTension,
                  QStringLiteral("%1.2) Wind far enough to see the diameter at which constant-tension "
                                 "problems (wrinkled inner layers, telescoping) begin.")));
    Text(c,
         StepText(S::TaperTension,
                  QStringLiteral("%1.3) Set the taper diameter below that level: a problem seen at a "
                                 "diameter began earlier.")));
    Text(c,
         StepText(S::TaperTension,
                  QStringLiteral("%1.4) On a new roll adjust the taper percentage beyond the taper "
                                 "diameter; a higher percentage gives more taper and less actual "
                                 "tension.")));
    RowList(*this, c, {R::TaperDiameter, R::TaperPercentage});
}

// Runs once at opening. It reads the device parameter at internal link destination 19 through
// Calc::LoadcellUsed. With no device, the flag stays false and the dancer variant applies.
void FormCalibrateTurretWind::LastOpeningStep()
{
    const ClassQXPID *device = Device();
    m_loadcellUsed = device && Calc::LoadcellUsed(device->ParamValue(P::InternalLink::Destination(19)));
    if (m_loadcellUsed)
        return;
    // The dancer variant has no motor, gearing or force figures to enter.
    for (int i = 0; i <= Calc::TensionRequired; ++i)
        if (QLineEdit *b = CalcBox(i))
            b->setEnabled(false);
    for (QWidget *text : std::as_const(m_figureTexts))
        text->setEnabled(false);
}

// Calc::ValidateStep decides whether the step passes. On a failure it may name a box to focus, and
// v.select says whether to select the box's text. A focus of -1 leaves the focus where it is.
bool FormCalibrateTurretWind::ValidateStep(int tab)
{
    const StepVerdict v = Calc::ValidateStep(tab, m_loadcellUsed, m_recalc->Texts(), SurfaceSpeed());
    if (!v.pass && v.focus >= 0)
        FocusBox(CalcBox(v.focus), v.select);
    return v.pass;
}

// Runs on each timer tick. The target speed text is rebuilt from the shared surface speed every
// time. Marking Horsepower changed makes the recalculation run again with the latest row values.
void FormCalibrateTurretWind::Tick()
{
    Quietly([&] { EnableOnlineControls(IsOnline()); });
    RefreshRows();
    RefreshVolts(0);
    LoadcellTick();
    RefreshVolts(1);
    Quietly([&] { CalcBox(Calc::TargetSpeed)->setText(Calc::TargetSpeedText(SurfaceSpeed())); });
    Quietly([&] { m_recalc->Changed(Calc::Horsepower); });
}

// Called with a row number before that row is handled. The variant switch and the loading rule are
// therefore applied again on every refresh, not only once.
void FormCalibrateTurretWind::BeforeRow(int row)
{
    if (row == R::LoadcellZero)
        VariantSwitch();
    else if (row == R::DancerLoadingSetpoint)
        LoadingSignalRule();
}

// For each variant step, Calc::TabSkipped decides from the tab and the loadcell flag whether its
// note or its content is shown.
void FormCalibrateTurretWind::VariantSwitch()
{
    for (const VariantStep &v : std::as_const(m_variantSteps)) {
        const bool skipped = Calc::TabSkipped(v.tab, m_loadcellUsed);
        Quietly([&] { ShowSkipped(*this, v.tab, v.shown, skipped); });
    }
}

void FormCalibrateTurretWind::LoadingSignalRule()
{
    // With no device, loading stays true, so the loading setpoint and its frame stay shown and the
    // instruction uses its loading-signal text.
    bool loading = true; // a test that cannot be made counts as met
    Quietly([&] {
        if (const ClassQXPID *device = Device())
            loading = Calc::LoadingSignal(device->ParamValue(P::FreqDigOutput::Source(1)));
    });
    // The loading setpoint row's controls and its frame appear or disappear together.
    SetShown(RowControls(*this, {R::DancerLoadingSetpoint}) << m_loadingFrame, loading);
    m_loadingInstruction->setText(Calc::DancerLoadingInstruction(loading));
}

// Acts only on the tension-required box losing focus, and only once m_recalc exists. Every event
// is still passed to the base filter, so normal handling goes on.
bool FormCalibrateTurretWind::eventFilter(QObject *watched, QEvent *event)
{
    if (m_recalc && event->type() == QEvent::FocusOut && watched == CalcBox(Calc::TensionRequired))
        m_recalc->Run([](CalcBoxes &b) { Calc::CheckTensionRequired(b); });
    return CalibrationAssistant::eventFilter(watched, event);
}
