#include "FormCalibrateTurretWind.h"

#include "AssistantMembers.h"
#include "BlockControls.h"
#include "BoxRecalc.h"
#include "CalibrationTabStrip.h"
#include "ClassQXPID.h"
#include "StepControls.h"
#include "TurretWinderCalc.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Assistant;
using namespace StepControls;
namespace Calc = TurretWinderCalc;

namespace {

double &SurfaceSpeed()
{
    static double speed = 0;
    return speed;
}


constexpr int RowX = 2700;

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
    namespace S = TurretStep;
    d.finishedText = QStringLiteral(
        "This Completes the setup of the Arvex QX for the Turret Winder application. In the future, you may use the "
        "Calibration Screens to fine tune the Parameter Adjustments.");

    RowAt(d, 16, S::WinderInfo, "", RowX, 600);
    RowAt(d, 17, S::WinderInfo, "", 7200, 600);
    RowAt(d, 19, S::LineInfo, "", 7200, 300);
    RowAt(d, 35, S::LineInfo, "", 7200, 750);
    RowAt(d, 18, S::LineInfo, "", 7200, 3300);
    RowAt(d, 1, S::Loadcell, "Frame5", RowX, FrameRowY(0));
    RowAt(d, 0, S::Loadcell, "FrameMinInput(1)", RowX, FrameRowY(0));
    RowAt(d, 2, S::Loadcell, "FrameMaxInput(1)", RowX, FrameRowY(0));
    RowAt(d, 3, S::Dancer, "Frame1", RowX, FrameRowY(0));
    RowAt(d, 4, S::Dancer, "FrameMinInput(4)", RowX, FrameRowY(0));
    RowAt(d, 5, S::Dancer, "FrameMaxInput(5)", RowX, FrameRowY(0));
    RowAt(d, 6, S::Dancer, "", 1200, 4400, 1000);
    RowAt(d, 7, S::Dancer, "", 3600, 4400, 1000);
    RowAt(d, 8, S::LineSpeed, "Frame2", RowX, FrameRowY(0));
    RowAt(d, 9, S::LineSpeed, "FrameMinInput(9)", RowX, FrameRowY(0));
    RowAt(d, 10, S::LineSpeed, "FrameMaxInput(10)", RowX, FrameRowY(0));
    RowAt(d, 11, S::WinderSpeeds, "Frame6", RowX, FrameRowY(0));
    RowAt(d, 26, S::WinderSpeeds, "Frame6", RowX, FrameRowY(1));
    RowAt(d, 12, S::WinderSpeeds, "Frame7", RowX, FrameRowY(0));
    RowAt(d, 27, S::WinderSpeeds, "Frame7", RowX, FrameRowY(1));
    for (int k = 0; k < 3; ++k)
        RowAt(d, 13 + k, S::DancerAdjustments, "Frame14", RowX, FrameRowY(k));
    RowAt(d, 32, S::DancerAdjustments, "Frame18", RowX, FrameRowY(0));
    RowAt(d, 33, S::DancerAdjustments, "Frame20", RowX, FrameRowY(0));
    RowAt(d, 34, S::DancerAdjustments, "Frame20", RowX, FrameRowY(1));
    for (int k = 0; k < 3; ++k)
        RowAt(d, 20 + k, S::DancerAdjustments, "Frame19", RowX, FrameRowY(k));
    RowAt(d, 36, S::LoadcellAdjustments, "Frame21", RowX, FrameRowY(0));
    RowAt(d, 37, S::LoadcellAdjustments, "Frame21", RowX, FrameRowY(1));
    RowAt(d, 23, S::LoadcellAdjustments, "Frame12", RowX, FrameRowY(0));
    RowAt(d, 38, S::LoadcellAdjustments, "Frame23", RowX, FrameRowY(0));
    RowAt(d, 39, S::LoadcellAdjustments, "Frame23", RowX, FrameRowY(1));
    for (int k = 0; k < 3; ++k)
        RowAt(d, 41 + k, S::LoadcellAdjustments, "Frame24", RowX, FrameRowY(k));
    RowAt(d, 24, S::TaperTension, "", 4000, 3000, 3000);
    RowAt(d, 25, S::TaperTension, "", 4000, 3450, 3000);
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
            Quietly([&] { row = RowBox(17)->text(); });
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
    auto box = [this](QWidget *parent, int i, const QRect &at, bool readOnly = false) {
        return Entry(parent, N("txtCalc", i), at, readOnly);
    };

    namespace S = TurretStep;
    Column intro(Page(S::Introduction), 240, 300, FullWidth - 240);
    intro.Add(QStringLiteral("This screen will help you calibrate the Turret Winder application of the Arvex QX. "
                             "Please follow the instructions carefully."),
              2);
    intro.Add(QStringLiteral("You must also make sure of following:"));
    intro.Add(QStringLiteral("- The Arvex QX must already be set up in the turret winder mode. The easiest way is to "
                             "run the QX Builder for the Turret Winder application; otherwise cancel this screen and "
                             "run the QX Builder first."),
              2);
    intro.Add(QStringLiteral("The Arvex QX must be online while you are doing the calibration."));
    intro.Add(QStringLiteral("- Start with no material loaded and the smallest core mounted on the winder; material "
                             "is loaded later."),
              2);
    intro.Add(QStringLiteral("You will need a hand tachometer capable of measuring roll surface speed."));
    intro.Add(QStringLiteral("If a loadcell is used in this configuration, the loadcell amplifier must be calibrated "
                             "prior to performing this procedure."),
              2);
    intro.Add(QStringLiteral("- The digital inputs of the application follow a specific sequence, described in the "
                             "manual and the help."),
              2);

    // The winder's figures.
    QWidget *p = Page(S::WinderInfo);
    Text(p, QString(),
         StepText(S::WinderInfo,
                  QStringLiteral("%1.1) Verify that Core and Maximum Diameter parameters are set correctly.")),
         QRect(240, 300, FullWidth - 240, 225));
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
        const int y = 1050 + k * 420;
        Text(p, N("LabelCalc", k), StepText(S::WinderInfo, QString::fromLatin1(labels[k])), QRect(240, y, 4400, 285));
        const int b = boxOf[k];
        const bool calculated = b == 2 || b == 6 || b == 9;
        if (b == 3) {
            box(p, 3, QRect(4800, y, 700, 285));
            box(p, 4, QRect(5900, y, 700, 285));
            Text(p, N("LabelCalcSuffix", 3), QStringLiteral("to"), QRect(5560, y, 300, 285));
            continue;
        }
        box(p, b, QRect(4800, y, 1100, 285), calculated);
        if (suffixOf[k] >= 0)
            Text(p, N("LabelCalcSuffix", suffixOf[k]), QString::fromLatin1(suffixes[suffixOf[k]]),
                 QRect(5960, y, 900, 285));
    }

    // The line's figures.
    p = Page(S::LineInfo);
    Text(p, QString(), StepText(S::LineInfo, QStringLiteral("%1.1) Enter the nominal material thickness.")),
         QRect(240, 300, 4400, 285));
    Text(p, QString(),
         StepText(S::LineInfo,
                  QStringLiteral("%1.2) Enter the circumference of the line roll: its length per revolution.")),
         QRect(240, 750, 4400, 450));
    Text(p, QString(), StepText(S::LineInfo, QStringLiteral("%1.3) Enter encoder resolution:")),
         QRect(240, 1350, 4400, 285));
    box(p, 11, QRect(4800, 1350, 1100, 285));
    Text(p, QString(), QStringLiteral("PPR"), QRect(5960, 1350, 900, 285));
    Text(p, QString(),
         StepText(S::LineInfo, QStringLiteral("%1.4) Enter gear ratio between line encoder and line roll:")),
         QRect(240, 1800, 4400, 450));
    box(p, 12, QRect(4800, 1800, 700, 285));
    Text(p, QString(), QStringLiteral("to"), QRect(5560, 1800, 300, 285));
    box(p, 13, QRect(5900, 1800, 700, 285));
    Text(p, QString(), StepText(S::LineInfo, QStringLiteral("%1.5) Effective encoder resolution:")),
         QRect(240, 2400, 4400, 285));
    box(p, 14, QRect(4800, 2400, 1100, 285));
    Text(p, QString(), QStringLiteral("PPR"), QRect(5960, 2400, 900, 285));
    Text(p, QString(),
         StepText(S::LineInfo,
                  QStringLiteral("%1.6) Click \"Set\" to transfer the effective encoder resolution to the Arvex QX.")),
         QRect(240, 2850, 4400, 450));
    Button(p, N("btnCal", 18), QStringLiteral("Set"), QRect(7200, 2850, 1200, 375));

    LoadcellStep(Page(S::Loadcell), S::Loadcell,
                 {N("txtCalc", 7), N("txtCalc", 8), N("txtCalc", 15), N("txtCalc", 16), N("txtCalc", 17),
                  N("btnCalc", 0),
                  QStringLiteral("the maximum tension required of step %1").arg(StepNumber(S::WinderInfo))});

    // The dancer input.
    p = Page(S::Dancer);
    Text(p, QStringLiteral("Label12"), DancerNote, QRect(240, 1500, FullWidth - 240, 450));
    Column dn(p, 240, 300, FullWidth - 240);
    dn.Add(StepText(S::Dancer, QStringLiteral("%1.1) Verify Proper dancer feedback signal.")), 1,
           QStringLiteral("Label53"));
    dn.Add(StepText(S::Dancer,
                    QStringLiteral("%1.2) Hold the dancer at its minimum-feedback position and click \"0% Auto\".")),
           1, QStringLiteral("Label1"));
    dn.Add(StepText(S::Dancer,
                    QStringLiteral("%1.3) Hold the dancer at its maximum-feedback position and click \"100% Auto\".")),
           1, QStringLiteral("Label2"));
    dn.Add(
        StepText(S::Dancer,
                 QStringLiteral("%1.4) If the maximum position should make the winder speed up, swap bias and gain.")),
        1, QStringLiteral("Label10"));
    dn.Add(QStringLiteral("Note: a continuously rotating sensor must have its deadband or rollover outside the range "
                          "of normal operation."),
           2, QStringLiteral("Label101"));
    int y = dn.Y();
    InputCalibration(p, y,
                     {QStringLiteral("Frame1"), N("LabelPresentInput", 3), QStringLiteral("FrameMinInput(4)"),
                      N("btnCal", 4), QStringLiteral("FrameMaxInput(5)"), N("btnCal", 5)});
    Button(p, QStringLiteral("btnSwapBiasGain"), QStringLiteral("Swap Bias && Gain Settings"),
           QRect(5200, 4350, 3000, 375));

    // The line speed input.
    p = Page(S::LineSpeed);
    Column ls(p, 240, 300, FullWidth - 240);
    ls.Add(StepText(S::LineSpeed, QStringLiteral("%1.1) Engage Line drive and set reference to zero. Click 0% Auto.")));
    ls.Add(StepText(S::LineSpeed, QStringLiteral("%1.2) Run the line to maximum desired speed and click 100% Auto.")));
    y = ls.Y();
    InputCalibration(p, y,
                     {QStringLiteral("Frame2"), N("LabelPresentInput", 8), QStringLiteral("FrameMinInput(9)"),
                      N("btnCal", 9), QStringLiteral("FrameMaxInput(10)"), N("btnCal", 10)});
    y += 2000;
    Text(
        p, QString(),
        StepText(S::LineSpeed,
                 QStringLiteral("%1.3) Measure the line surface speed using the hand tachometer and enter the speed:")),
        QRect(240, y, 5600, 450));
    box(p, 18, QRect(6000, y, 1100, 285));
    Text(p, QString(), QStringLiteral("Ft/Min"), QRect(7160, y, 900, 285));
    Text(p, QString(),
         QStringLiteral("Note! Frequency input for Line Speed must be <= 42 KHz. If the input is greater, the "
                        "encoder frequency must be reduced."),
         QRect(240, y + 550, FullWidth - 240, 450));

    // The winders' speeds.
    p = Page(S::WinderSpeeds);
    Column ws(p, 240, 300, FullWidth - 240);
    ws.Add(StepText(S::WinderSpeeds, QStringLiteral("%1.1) On Turret 1:")));
    ws.Add(StepText(S::WinderSpeeds, QStringLiteral("%1.1.1) Load an empty core onto the winder.")));
    ws.Add(StepText(S::WinderSpeeds, QStringLiteral("%1.1.2) Run Line to 100% speed (no material loaded).")));
    ws.Add(StepText(
        S::WinderSpeeds,
        QStringLiteral("%1.1.3) Close the Roll 1 Run contact (Digital Input 3) to put winder 1 in speed-match mode.")));
    const int y614 = ws.Y();
    ws.Add(StepText(S::WinderSpeeds,
                    QStringLiteral(
                        "%1.1.4) Adjust the winder drive's maximum speed scaling until the core's surface speed, "
                        "measured with the hand tachometer, is about                       ft/min (5% faster than "
                        "the line). Or decrease the Analog Output 1 gain below 100% to trim the winder down; never "
                        "set it above 100%.")),
           3);
    box(p, 19, QRect(6150, y614, 1000, 225));
    ws.Add(StepText(S::WinderSpeeds, QStringLiteral("%1.1.5) Open Roll 1 Run contact to stop Winder 1.")));
    ws.Add(StepText(S::WinderSpeeds, QStringLiteral("%1.2) Repeat process on Winder 2")));
    y = ws.Y();
    Frame(p, QStringLiteral("Frame6"), QStringLiteral("Roll 1 Speed Match"), QRect(120, y, 4600, 950));
    Frame(p, QStringLiteral("Frame7"), QStringLiteral("Roll 2 Speed Match"), QRect(4775, y, 4600, 950));

    p = Page(S::DancerAdjustments);
    Text(p, QStringLiteral("Label15"), DancerNote, QRect(240, 300, 4300, 675));
    Column da(p, 240, 300, 4300);
    da.Add(StepText(S::DancerAdjustments,
                    QStringLiteral("%1.1) Material should now be loaded into the system onto Winder 1.")),
           2, QStringLiteral("Label25"));
    da.Add(StepText(S::DancerAdjustments, QStringLiteral("%1.2) Adjust the Dancer position setpoint to mid-range.")), 2,
           QStringLiteral("Label26"));
    da.Add(StepText(S::DancerAdjustments,
                    QStringLiteral("%1.3) Close the Roll 1 Tension Enable contact (Digital Input 1).")),
           2, QStringLiteral("Label27"));
    da.Add(StepText(S::DancerAdjustments, QStringLiteral("%1.4) Close the Roll 1 Run contact (Digital Input 3).")), 1,
           QStringLiteral("Label28"));
    da.Add(Calc::DancerLoadingInstruction(false), 3, QStringLiteral("Label29"));
    da.Add(StepText(
               S::DancerAdjustments,
               QStringLiteral("%1.6) Start the line, raise its speed slowly and adjust proportional gain and integral "
                              "time until the dancer is stable.")),
           3, QStringLiteral("Label54"));
    da.Add(StepText(S::DancerAdjustments,
                    QStringLiteral(
                        "%1.7) Watch the diameter and the integral saturation status as the roll builds: saturation "
                        "points to too little PID trim or a miscalibrated diameter calculator (material thickness, "
                        "length per revolution).")),
           4, QStringLiteral("Label69"));
    Frame(p, QStringLiteral("Frame14"), QString(), QRect(4600, 250, 4800, 1300));
    Frame(p, QStringLiteral("Frame18"), QString(), QRect(4600, 1570, 4800, 620));
    Frame(p, QStringLiteral("Frame20"), QString(), QRect(4600, 2210, 4800, 950));
    Frame(p, QStringLiteral("Frame19"), QString(), QRect(4600, 3180, 4800, 1300));

    p = Page(S::LoadcellAdjustments);
    Text(p, QStringLiteral("Label16"), LoadcellNote, QRect(240, 300, 4300, 675));
    Column la(p, 240, 300, 4300);
    la.Add(StepText(S::LoadcellAdjustments,
                    QStringLiteral("%1.1) Material should now be loaded into the system onto Winder 1.")),
           2, QStringLiteral("Label37"));
    la.Add(StepText(S::LoadcellAdjustments,
                    QStringLiteral("%1.2) Close the Roll 1 Tension Enable contact (Digital Input 1).")),
           2, QStringLiteral("Label19"));
    la.Add(StepText(S::LoadcellAdjustments, QStringLiteral("%1.3) Close the Roll 1 Run contact (Digital Input 3).")), 1,
           QStringLiteral("Label24"));
    la.Add(StepText(S::LoadcellAdjustments,
                    QStringLiteral("%1.4) Adjust the Tension Setpoint until the desired level of tension is reached.")),
           2, QStringLiteral("Label23"));
    la.Add(StepText(S::LoadcellAdjustments,
                    QStringLiteral("%1.5) Start the line drive and slowly increase the line speed.")),
           2, QStringLiteral("Label22"));
    la.Add(StepText(
               S::LoadcellAdjustments,
               QStringLiteral("%1.6) Adjust proportional gain and integral time for stable tension while watching the "
                              "loadcell feedback.")),
           3, QStringLiteral("Label31"));
    la.Add(StepText(S::LoadcellAdjustments,
                    QStringLiteral("%1.7) Watch the diameter and the integral saturation status as in %2.7."))
               .arg(StepNumber(S::DancerAdjustments)),
           2, QStringLiteral("Label20"));
    Frame(p, QStringLiteral("Frame21"), QString(), QRect(4600, 250, 4800, 950));
    Frame(p, QStringLiteral("Frame12"), QString(), QRect(4600, 1220, 4800, 620));
    Frame(p, QStringLiteral("Frame23"), QString(), QRect(4600, 1860, 4800, 950));
    Frame(p, QStringLiteral("Frame24"), QString(), QRect(4600, 2830, 4800, 1300));

    Column tt(Page(S::TaperTension), 240, 300, FullWidth - 240);
    tt.Add(StepText(S::TaperTension,
                    QStringLiteral(
                        "%1.1) The best rolls have the highest tension at the core and mid-diameter, tapering off "
                        "beyond.")),
           2);
    tt.Add(StepText(
               S::TaperTension,
               QStringLiteral("%1.2) Wind far enough to see the diameter at which constant-tension problems (wrinkled "
                              "inner layers, telescoping) begin.")),
           2);
    tt.Add(StepText(S::TaperTension,
                    QStringLiteral("%1.3) Set the taper diameter below that level: a problem seen at a diameter began "
                                   "earlier.")),
           2);
    tt.Add(
        StepText(S::TaperTension,
                 QStringLiteral("%1.4) On a new roll adjust the taper percentage beyond the taper diameter; a higher "
                                "percentage gives more taper and less actual tension.")),
        2);
}

void FormCalibrateTurretWind::LastOpeningStep()
{
    const ClassQXPID *device = Device();
    m_loadcellUsed = device && Calc::LoadcellUsed(device->ParamValue(176));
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
    if (row == 0)
        VariantSwitch();
    else if (row == 32)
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
            loading = Calc::LoadingSignal(device->ParamValue(113));
    });
    SetShown(*this, {N("labCal", 32), N("txtCal", 32), QStringLiteral("Frame18")}, loading);
    if (auto *label = ControlAs<QLabel>(QStringLiteral("Label29")))
        label->setText(Calc::DancerLoadingInstruction(loading));
}

bool FormCalibrateTurretWind::eventFilter(QObject *watched, QEvent *event)
{
    if (m_recalc && event->type() == QEvent::FocusOut && watched == CalcBox(Calc::TensionRequired))
        m_recalc->Run([](CalcBoxes &b) { Calc::CheckTensionRequired(b); });
    return CalibrationAssistant::eventFilter(watched, event);
}
