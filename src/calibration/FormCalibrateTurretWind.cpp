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

double &SurfaceSpeed()
{
    static double speed = 0;
    return speed;
}

// What the variant switch shows or hides on each of the four variant steps.
struct VariantStep
{
    int tab;
    const char *note;
    QStringList content;
};

const QVector<VariantStep> &VariantSteps()
{
    static const QVector<VariantStep> steps = {
        {TurretStep::Loadcell,
         "Label71",
         {"Label56", "Label55", "Label34", "Label57", "Label58", "Label68", "Label18", "Label32", "Frame5",
          "FrameMinInput(1)", "FrameMaxInput(1)", "Frame4"}},
        {TurretStep::Dancer,
         "Label12",
         {"Label53", "Label1", "Label2", "Label10", "Label101", "Frame1", "FrameMinInput(4)", "FrameMaxInput(5)",
          "labCal(6)", "txtCal(6)", "labCal(7)", "txtCal(7)", "btnSwapBiasGain"}},
        {TurretStep::DancerAdjustments,
         "Label15",
         {"Label25", "Label26", "Label27", "Label28", "Label29", "Label54", "Label69", "Frame14", "Frame18", "Frame19",
          "Frame20"}},
        {TurretStep::LoadcellAdjustments,
         "Label16",
         {"Label37", "Label19", "Label24", "Label23", "Label22", "Label31", "Label20", "Frame21", "Frame12", "Frame23",
          "Frame24"}},
    };
    return steps;
}

const QString LoadcellNote =
    QStringLiteral("NOTE: Skip this step! It appears that a loadcell is not being used in this application. ");
const QString DancerNote =
    QStringLiteral("NOTE: Skip this step! It appears that a dancer is not being used in this application. ");

} // namespace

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
    BuildSteps();
    // Rule 5 ends in the loadcell figures of the full load and calibrating forces.
    m_recalc = WireRecalc(
        Calc::BoxCount,
        [this](CalcBoxes &b, int) {
            QString row;
            Quietly([&] { row = RowBox(R::MaxDiameter)->text(); });
            Calc::Recalculate(b, row);
        },
        [this] { LoadcellCompute(); });
    CalcBox(Calc::TensionRequired)->installEventFilter(this);
    Open();
}

FormCalibrateTurretWind::~FormCalibrateTurretWind() = default;

double FormCalibrateTurretWind::LineSurfaceSpeed() { return SurfaceSpeed(); }

void FormCalibrateTurretWind::BuildSteps()
{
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
            const int line =
                g.Add({Caption(StepText(S::WinderInfo, QString::fromLatin1(labels[k])), N("LabelCalc", k))});
            QLabel *suffix = suffixOf[k] < 0
                ? nullptr
                : Caption(QString::fromLatin1(suffixes[suffixOf[k]]), N("LabelCalcSuffix", suffixOf[k]));
            if (b == Calc::GearFirst) {
                auto *ratio = new QHBoxLayout;
                ratio->addWidget(box(Calc::GearFirst, false, 4));
                ratio->addWidget(suffix);
                ratio->addWidget(box(Calc::GearSecond, false, 4));
                ratio->addStretch(1);
                g.Layout()->addLayout(ratio, line, 1, 1, 2);
                continue;
            }
            QLineEdit *entry = box(b, b == Calc::MotorTorque || b == Calc::GearedTorque || b == Calc::TensionAvailable);
            g.Put(line, 1, entry);
            if (b == Calc::Efficiency)
                suffix = EfficiencyHint(entry);
            if (suffix)
                g.Put(line, 2, suffix);
        }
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
        r.AddLine(nullptr, box(Calc::EncoderPpr), {Caption(QStringLiteral("PPR"))},
                  Paragraph(StepText(S::LineInfo, QStringLiteral("%1.3) Enter encoder resolution:"))));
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

    LoadcellStep(*this, S::Loadcell,
                 {N("txtCalc", 7), N("txtCalc", 8), N("txtCalc", 15), N("txtCalc", 16), N("txtCalc", 17),
                  N("btnCalc", 0),
                  QStringLiteral("the maximum tension required of step %1").arg(StepNumber(S::WinderInfo))});

    // The dancer input.
    c = Column(Page(S::Dancer));
    Note(c, DancerNote, QStringLiteral("Label12"));
    Text(c, StepText(S::Dancer, QStringLiteral("%1.1) Verify Proper dancer feedback signal.")),
         QStringLiteral("Label53"));
    Text(c,
         StepText(S::Dancer,
                  QStringLiteral("%1.2) Hold the dancer at its minimum-feedback position and click \"0% Auto\".")),
         QStringLiteral("Label1"));
    Text(c,
         StepText(S::Dancer,
                  QStringLiteral("%1.3) Hold the dancer at its maximum-feedback position and click \"100% Auto\".")),
         QStringLiteral("Label2"));
    Text(c,
         StepText(S::Dancer,
                  QStringLiteral("%1.4) If the maximum position should make the winder speed up, swap bias "
                                 "and gain.")),
         QStringLiteral("Label10"));
    Text(c,
         QStringLiteral("Note: a continuously rotating sensor must have its deadband or rollover outside the range of "
                        "normal operation."),
         QStringLiteral("Label101"));
    InputCalibration(*this, c,
                     {QStringLiteral("Frame1"), N("LabelPresentInput", 3), QStringLiteral("FrameMinInput(4)"),
                      N("btnCal", R::DancerZero), QStringLiteral("FrameMaxInput(5)"), N("btnCal", R::DancerFull),
                      R::DancerStatus, R::DancerZero, R::DancerFull});
    QHBoxLayout *biasGain = Line(c, RowCells(*this, 6) + RowCells(*this, 7));
    biasGain->addWidget(Button(QStringLiteral("btnSwapBiasGain"), QStringLiteral("Swap Bias && Gain Settings")));

    // The line speed input.
    c = Column(Page(S::LineSpeed));
    Text(c,
         StepText(S::LineSpeed, QStringLiteral("%1.1) Engage Line drive and set reference to zero. Click 0% Auto.")));
    Text(c, StepText(S::LineSpeed, QStringLiteral("%1.2) Run the line to maximum desired speed and click 100% Auto.")));
    InputCalibration(*this, c,
                     {QStringLiteral("Frame2"), N("LabelPresentInput", 8), QStringLiteral("FrameMinInput(9)"),
                      N("btnCal", R::LineSpeedZero), QStringLiteral("FrameMaxInput(10)"), N("btnCal", R::LineSpeedFull),
                      R::LineSpeedStatus, R::LineSpeedZero, R::LineSpeedFull});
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
        auto *rolls = new QHBoxLayout;
        c->addLayout(rolls);
        RowList(*this, Column(Frame(rolls, QStringLiteral("Frame6"), QStringLiteral("Roll 1 Speed Match"))),
                {R::Roll1SpeedMatchInput, R::Output1Gain});
        RowList(*this, Column(Frame(rolls, QStringLiteral("Frame7"), QStringLiteral("Roll 2 Speed Match"))),
                {R::Roll2SpeedMatchInput, R::Output2Gain});
    }

    Columns da = TwoColumns(Page(S::DancerAdjustments));
    Note(da.left, DancerNote, QStringLiteral("Label15"));
    Text(da.left,
         StepText(S::DancerAdjustments,
                  QStringLiteral("%1.1) Material should now be loaded into the system onto Winder 1.")),
         QStringLiteral("Label25"));
    Text(da.left,
         StepText(S::DancerAdjustments,
                  QStringLiteral("%1.2) Adjust the Dancer position setpoint to "
                                 "mid-range.")),
         QStringLiteral("Label26"));
    Text(da.left,
         StepText(S::DancerAdjustments,
                  QStringLiteral("%1.3) Close the Roll 1 Tension Enable contact (Digital Input 1).")),
         QStringLiteral("Label27"));
    Text(da.left,
         StepText(S::DancerAdjustments, QStringLiteral("%1.4) Close the Roll 1 Run contact (Digital Input 3).")),
         QStringLiteral("Label28"));
    Text(da.left, Calc::DancerLoadingInstruction(false), QStringLiteral("Label29"));
    Text(da.left,
         StepText(S::DancerAdjustments,
                  QStringLiteral("%1.6) Start the line, raise its speed slowly and adjust "
                                 "proportional gain and integral time until the dancer "
                                 "is stable.")),
         QStringLiteral("Label54"));
    Text(da.left,
         StepText(S::DancerAdjustments,
                  QStringLiteral("%1.7) Watch the diameter and the integral saturation status as the roll "
                                 "builds: saturation points to too little PID trim or a miscalibrated diameter "
                                 "calculator (material thickness, length per revolution).")),
         QStringLiteral("Label69"));
    {
        const QList<int> rows = {R::DancerSetpoint,        R::DancerTensionEnable, R::DancerRollRun,
                                 R::DancerLoadingSetpoint, R::DancerPropGain,      R::DancerIntegralTime,
                                 R::DancerDiameter,        R::DancerIntegralSat,   R::DancerPidTrim};
        Rows setpoint(*this, Frame(da.right, QStringLiteral("Frame14")), rows);
        for (int row : {R::DancerSetpoint, R::DancerTensionEnable, R::DancerRollRun})
            setpoint.Add(row);
        Rows(*this, Frame(da.right, QStringLiteral("Frame18")), rows).Add(R::DancerLoadingSetpoint);
        Rows pid(*this, Frame(da.right, QStringLiteral("Frame20")), rows);
        pid.Add(R::DancerPropGain);
        pid.Add(R::DancerIntegralTime);
        Rows diameter(*this, Frame(da.right, QStringLiteral("Frame19")), rows);
        for (int row : {R::DancerDiameter, R::DancerIntegralSat, R::DancerPidTrim})
            diameter.Add(row);
    }

    Columns la = TwoColumns(Page(S::LoadcellAdjustments));
    Note(la.left, LoadcellNote, QStringLiteral("Label16"));
    Text(la.left,
         StepText(S::LoadcellAdjustments,
                  QStringLiteral("%1.1) Material should now be loaded into the system onto Winder 1.")),
         QStringLiteral("Label37"));
    Text(la.left,
         StepText(S::LoadcellAdjustments,
                  QStringLiteral("%1.2) Close the Roll 1 Tension Enable contact (Digital Input 1).")),
         QStringLiteral("Label19"));
    Text(la.left,
         StepText(S::LoadcellAdjustments, QStringLiteral("%1.3) Close the Roll 1 Run contact (Digital Input 3).")),
         QStringLiteral("Label24"));
    Text(la.left,
         StepText(S::LoadcellAdjustments,
                  QStringLiteral("%1.4) Adjust the Tension Setpoint until the desired "
                                 "level of tension is reached.")),
         QStringLiteral("Label23"));
    Text(la.left,
         StepText(S::LoadcellAdjustments,
                  QStringLiteral("%1.5) Start the line drive and slowly increase the line speed.")),
         QStringLiteral("Label22"));
    Text(la.left,
         StepText(S::LoadcellAdjustments,
                  QStringLiteral("%1.6) Adjust proportional gain and integral time for "
                                 "stable tension while watching the loadcell "
                                 "feedback.")),
         QStringLiteral("Label31"));
    Text(la.left,
         StepText(S::LoadcellAdjustments,
                  QStringLiteral("%1.7) Watch the diameter and the integral saturation "
                                 "status as in %2.7."))
             .arg(StepNumber(S::DancerAdjustments)),
         QStringLiteral("Label20"));
    {
        const QList<int> rows = {R::LoadcellTensionEnable, R::LoadcellRollRun,      R::LoadcellTensionSetpoint,
                                 R::LoadcellPropGain,      R::LoadcellIntegralTime, R::LoadcellDiameter,
                                 R::LoadcellIntegralSat,   R::LoadcellPidTrim};
        Rows enable(*this, Frame(la.right, QStringLiteral("Frame21")), rows);
        enable.Add(R::LoadcellTensionEnable);
        enable.Add(R::LoadcellRollRun);
        Rows(*this, Frame(la.right, QStringLiteral("Frame12")), rows).Add(R::LoadcellTensionSetpoint);
        Rows pid(*this, Frame(la.right, QStringLiteral("Frame23")), rows);
        pid.Add(R::LoadcellPropGain);
        pid.Add(R::LoadcellIntegralTime);
        Rows diameter(*this, Frame(la.right, QStringLiteral("Frame24")), rows);
        for (int row : {R::LoadcellDiameter, R::LoadcellIntegralSat, R::LoadcellPidTrim})
            diameter.Add(row);
    }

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
    for (int k = 0; k <= 7; ++k)
        if (QWidget *w = Control(N("LabelCalc", k)))
            w->setEnabled(false);
    for (int k = 0; k <= 6; ++k)
        if (QWidget *w = Control(N("LabelCalcSuffix", k)))
            w->setEnabled(false);
    if (QWidget *hint = Control(QStringLiteral("LabelEfficiencyHint")))
        hint->setEnabled(false);
}

bool FormCalibrateTurretWind::ValidateStep(int tab)
{
    const StepVerdict v = Calc::ValidateStep(tab, m_loadcellUsed, m_recalc->Texts(), SurfaceSpeed());
    if (!v.pass && v.focus >= 0)
        FocusBox(*this, N("txtCalc", v.focus), v.select);
    return v.pass;
}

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

void FormCalibrateTurretWind::BeforeRow(int row)
{
    if (row == R::LoadcellZero)
        VariantSwitch();
    else if (row == R::DancerLoadingSetpoint)
        LoadingSignalRule();
}

void FormCalibrateTurretWind::VariantSwitch()
{
    for (const VariantStep &step : VariantSteps()) {
        const bool skipped = Calc::TabSkipped(step.tab, m_loadcellUsed);
        Quietly([&] { SetShown(*this, {QString::fromLatin1(step.note)}, skipped); });
        if (skipped)
            Quietly([&] { SkipMark(*this, step.tab); });
        Quietly([&] { SetShown(*this, step.content, !skipped); });
    }
}

void FormCalibrateTurretWind::LoadingSignalRule()
{
    bool loading = true; // a test that cannot be made counts as met
    Quietly([&] {
        if (const ClassQXPID *device = Device())
            loading = Calc::LoadingSignal(device->ParamValue(P::FreqDigOutput::Source(1)));
    });
    SetShown(*this,
             {N("labCal", R::DancerLoadingSetpoint), N("txtCal", R::DancerLoadingSetpoint), QStringLiteral("Frame18")},
             loading);
    if (auto *label = ControlAs<QLabel>(QStringLiteral("Label29")))
        label->setText(Calc::DancerLoadingInstruction(loading));
}

bool FormCalibrateTurretWind::eventFilter(QObject *watched, QEvent *event)
{
    if (m_recalc && event->type() == QEvent::FocusOut && watched == CalcBox(Calc::TensionRequired))
        m_recalc->Run([](CalcBoxes &b) { Calc::CheckTensionRequired(b); });
    return CalibrationAssistant::eventFilter(watched, event);
}
