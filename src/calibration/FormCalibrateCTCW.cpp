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
#include "StepControls.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Assistant;
using namespace StepControls;
namespace Calc = CtcwCalc;

namespace {

QString RowName(int i) { return N("labCalCTCW", i); }
QString Val(int i) { return N("txtCalCTCW", i); }
QStringList RowControls(std::initializer_list<int> rows)
{
    QStringList names;
    for (int i : rows)
        names << RowName(i) << Val(i);
    return names;
}
QStringList Buttons(std::initializer_list<int> rows)
{
    QStringList names;
    for (int i : rows)
        names << N("cmdAdjParamUp", i) << N("cmdAdjParamDn", i);
    return names;
}

constexpr int LoadcellEnableToFeedback = 8; // row 8's 470 + 8 is 478

} // namespace

AssistantDesign FormCalibrateCTCW::CtcwDesign()
{
    AssistantDesign d = AssistantMembers::Ctcw();
    namespace S = CtcwStep;
    d.finishedText = QStringLiteral(
        "This Completes the setup of the Arvex QX for the CTCW application. In the future, you may use the "
        "Calibration Screens to fine tune the Parameter Adjustments.");

    const QString tension = QStringLiteral("fraDiaTension");
    RowAt(d, 35, S::SystemInfo, tension, FrameRowX, FrameRowY(0));
    RowAt(d, 36, S::SystemInfo, tension, FrameRowX, FrameRowY(1));
    RowAt(d, 37, S::SystemInfo, tension, FrameRowX, 2700);
    RowAt(d, 33, S::Loadcell, "Frame5", FrameRowX, FrameRowTop);
    RowAt(d, 31, S::Loadcell, "FrameMinInput(1)", FrameRowX, FrameRowTop);
    RowAt(d, 32, S::Loadcell, "FrameMaxInput(1)", FrameRowX, FrameRowTop);
    RowAt(d, 2, S::LineSpeed, "fraLinePresent", FrameRowX, FrameRowTop);
    RowAt(d, 0, S::LineSpeed, "fraLineMin", FrameRowX, FrameRowTop);
    RowAt(d, 1, S::LineSpeed, "fraLineMax", FrameRowX, FrameRowTop);
    RowAt(d, 38, S::Diameter, "fraDiaPresent", FrameRowX, FrameRowTop);
    RowAt(d, 40, S::Diameter, "fraDiaMin", FrameRowX, FrameRowTop);
    RowAt(d, 39, S::Diameter, "fraDiaMax", FrameRowX, FrameRowTop);
    RowAt(d, 41, S::Diameter, N("fraDiaCalMethod", 2), 7000, 400);
    RowAt(d, 42, S::Diameter, N("fraDiaCalMethod", 2), 7000, 850);
    RowAt(d, 43, S::Diameter, N("fraDiaCalMethod", 3), 7000, 400);
    RowAt(d, 44, S::Diameter, N("fraDiaCalMethod", 3), 7000, 850);
    RowAt(d, 45, S::Diameter, N("fraDiaCalMethod", 3), 7000, 1300);
    RowAt(d, 5, S::Diameter, "fraWinderPresent", FrameRowX, FrameRowTop);
    RowAt(d, 3, S::Diameter, "fraWinderMin", FrameRowX, FrameRowTop);
    RowAt(d, 4, S::Diameter, "fraWinderMax", FrameRowX, FrameRowTop);
    RowAt(d, 6, S::WinderDrive, "", 4300, 4000, 2400);
    const int tuningX = 6400;
    const QList<QPair<int, QList<int>>> tuning = {
        {S::InitialTorque, {7, 8, 9, 10, 11}}, {S::TensionAdjustment, {13, 14, 15, 16, 17}}, {S::InertiaTorque, {12}}};
    for (const auto &[tab, rows] : tuning)
        for (int k = 0; k < rows.size(); ++k)
            RowAt(d, rows[k], tab, QString(), tuningX, 300 + k * 420, 2600);
    RowAt(d, 34, S::InertiaTorque, "Frame11", FrameRowX, FrameRowTop);
    RowAt(d, 14, S::TensionAdjustment, "", tuningX, 300 + 420, 2600);
    RowAt(d, 18, S::LoadcellCorrection, "Frame14", FrameRowX, FrameRowTop);
    RowAt(d, 19, S::LoadcellCorrection, "Frame15", FrameRowX, FrameRowY(0));
    RowAt(d, 20, S::LoadcellCorrection, "Frame15", FrameRowX, FrameRowY(1));
    RowAt(d, 22, S::LoadcellCorrection, "Frame15", FrameRowX, FrameRowY(2));
    RowAt(d, 21, S::LoadcellCorrection, "Frame16", FrameRowX, FrameRowTop);
    RowAt(d, 23, S::TaperTension, "", 4300, 3000, 3000);
    RowAt(d, 24, S::TaperTension, "", 4300, 3450, 3000);
    RowAt(d, 25, S::Parking, "Frame18", FrameRowX, FrameRowY(0));
    RowAt(d, 26, S::Parking, "Frame18", FrameRowX, FrameRowY(1));
    RowAt(d, 27, S::Parking, "Frame18", FrameRowX, FrameRowY(2));
    RowAt(d, 28, S::Parking, "Frame19", FrameRowX, FrameRowTop);
    RowAt(d, 29, S::Jog, "Frame20", FrameRowX, FrameRowY(0));
    RowAt(d, 30, S::Jog, "Frame20", FrameRowX, FrameRowY(1));
    return d;
}

FormCalibrateCTCW::FormCalibrateCTCW(QWidget *parent, ClassArvexQXDevices *devices)
    : CalibrationAssistant(CtcwDesign(), parent, devices)
{
    BuildSteps();
    m_recalc = WireRecalc(Calc::BoxCount, &Calc::Recalculate);
    Open();
}

FormCalibrateCTCW::~FormCalibrateCTCW() = default;

void FormCalibrateCTCW::BuildSteps()
{
    namespace S = CtcwStep;
    Column intro(Page(S::Introduction), 240, 300, FullWidth - 240);
    intro.Add(QStringLiteral("This screen will help you calibrate the CTCW (center winder in torque mode) "
                             "application of the Arvex QX. Please follow the instructions carefully."),
              2);
    intro.Add(QStringLiteral("- The Arvex QX must already be set up in the CTCW mode. The simplest way is the QX "
                             "Builder's winder application in torque mode; otherwise cancel this screen and run the "
                             "QX Builder first."),
              2);
    intro.Add(QStringLiteral("- If a loadcell is used, the loadcell amplifier must be calibrated beforehand."));
    intro.Add(QStringLiteral("- You will need a hand tachometer capable of measuring roll surface speed."));
    intro.Add(QStringLiteral("- Start without material, with the smallest core mounted on the winder."));
    intro.Add(QStringLiteral("- The Arvex QX must be online while you are doing the calibration."));

    // System information.
    QWidget *p = Page(S::SystemInfo);
    auto line = [&](QWidget *parent, int y, const char *label, int box, const char *unit, bool readOnly) {
        Text(parent, QString(), QString::fromLatin1(label), QRect(120, y, 2500, 285));
        Entry(parent, N("txtCalc", box), QRect(2700, y, 1000, 285), readOnly);
        Text(parent, QString(), QString::fromLatin1(unit), QRect(3760, y, 700, 285));
    };
    QGroupBox *motor = Frame(p, QStringLiteral("fraMotor"), QStringLiteral("Motor Information"),
                             QRect(120, 250, 4500, 1400));
    line(motor, 250, "Enter Motor Horsepower:", 0, "HP", false);
    line(motor, 650, "Enter Motor Base Speed:", 1, "RPM", false);
    line(motor, 1050, "Maximum Motor Torque Available:", 2, "in-lbs", true);
    QGroupBox *gear = Frame(p, QStringLiteral("fraGear"), QStringLiteral("Gearbox Information"),
                            QRect(120, 1700, 4500, 1400));
    Text(gear, QString(), QStringLiteral("Enter Nameplate Gear Ratio:"), QRect(120, 250, 2500, 285));
    Entry(gear, N("txtCalc", 3), QRect(2700, 250, 600, 285));
    Text(gear, QString(), QStringLiteral("to:"), QRect(3330, 250, 300, 285));
    Entry(gear, N("txtCalc", 4), QRect(3650, 250, 600, 285));
    line(gear, 650, "Enter Nameplate Gearing Efficiency:", 5, "", false);
    line(gear, 1050, "Maximum Geared Torque Available:", 6, "in-lbs", true);
    QGroupBox *tension = Frame(p, QStringLiteral("fraDiaTension"), QStringLiteral("Diameter and Tension Settings"),
                               QRect(4700, 250, 4675, 3400));
    line(tension, 1050, "Maximum Tension Available:", 7, "lbs.", true);
    line(tension, 1450, "Maximum Tension Required:", 8, "lbs.", false);
    line(tension, 1850, "Percentage Dia Torque Trim Needed:", 9, "%", true);
    connect(Button(tension, QStringLiteral("Command1"), QStringLiteral("Set"), QRect(2700, 2250, 1000, 375)),
            &QPushButton::clicked, this, [this] { Command1_Click(); });

    LoadcellStep(Page(S::Loadcell), S::Loadcell,
                 {QStringLiteral("Text1"), QStringLiteral("Text2"), QStringLiteral("Text4"), QStringLiteral("Text5"),
                  QStringLiteral("Text6"), N("btnCalCTCW", 31),
                  QStringLiteral("at most the maximum tension required of step %1").arg(StepNumber(S::SystemInfo))});
    ControlAs<QLineEdit>(QStringLiteral("Text1"))->setReadOnly(false); // typing is overwritten by the next tick

    // The line speed input.
    p = Page(S::LineSpeed);
    Column ls(p, 240, 300, FullWidth - 240);
    ls.Add(StepText(S::LineSpeed, QStringLiteral("%1.1) With line stopped, click 0% Auto.")));
    ls.Add(StepText(S::LineSpeed, QStringLiteral("%1.2) Run the line to maximum speed, and click 100% Auto.")));
    ls.Add(
        StepText(S::LineSpeed,
                 QStringLiteral("%1.3) Measure the line surface speed using the hand tachometer and note the speed.")));
    ls.Add(StepText(S::LineSpeed, QStringLiteral("%1.4) Stop the line.")));
    InputCalibration(p, ls.Y(),
                     {QStringLiteral("fraLinePresent"), N("LabelPresentInput", 7), QStringLiteral("fraLineMin"),
                      N("btnCalCTCW", 0), QStringLiteral("fraLineMax"), N("btnCalCTCW", 1)});

    BuildDiameterMethods();

    // The winder drive's reference.
    p = Page(S::WinderDrive);
    Column sc(p, 240, 300, FullWidth - 240);
    sc.Add(QStringLiteral("The Arvex QX supplies a 0 to 150% torque reference, usually scaled over 0 to 10 V by an "
                          "analog output gain of 66.66%. The winder drive should produce more than 100% torque, "
                          "preferably 110% to 150%."),
           3);
    const int y = sc.Y();
    Text(p, QString(),
         StepText(S::WinderDrive,
                  QStringLiteral("%1.1) Enter the output voltage that gives the maximum percent torque.")),
         QRect(240, y, 5000, 285));
    Text(p, QString(), QStringLiteral("Arvex QX Output Voltage:"), QRect(5300, y, 2400, 285));
    Entry(p, QStringLiteral("txt100PcntTorq"), QRect(7750, y, 900, 285));
    Text(p, QString(), QStringLiteral("V"), QRect(8700, y, 400, 285));
    Text(p, QString(), StepText(S::WinderDrive, QStringLiteral("%1.2) Enter the maximum percent torque of the drive.")),
         QRect(240, y + 420, 5000, 285));
    Text(p, QString(), QStringLiteral("Max Percent Torque:"), QRect(5300, y + 420, 2400, 285));
    Entry(p, QStringLiteral("txtMaxTorq"), QRect(7750, y + 420, 900, 285));
    Text(p, QString(), QStringLiteral("%"), QRect(8700, y + 420, 400, 285));
    Text(p, QString(), QStringLiteral("Output Gain Based on 100% Torque Voltage:"), QRect(4100, y + 840, 3600, 285));
    Entry(p, QStringLiteral("txtOutputGain"), QRect(7750, y + 840, 900, 285), true);
    Text(p, QString(), QStringLiteral("%"), QRect(8700, y + 840, 400, 285));
    Text(p, QString(),
         StepText(S::WinderDrive,
                  QStringLiteral(
                      "%1.3) Click \"Set Gain\" to write the gain, or click the value box of the gain to set it by "
                      "hand.")),
         QRect(240, y + 1260, 5800, 450));
    connect(Button(p, QStringLiteral("btnOutputGain"), QStringLiteral("Set Gain"), QRect(7750, y + 1260, 1200, 375)),
            &QPushButton::clicked, this, [this] { btnOutputGain_Click(); });

    p = Page(S::InitialTorque);
    Column it(p, 240, 300, 3700);
    const int y61 = it.Y();
    it.Add(StepText(S::InitialTorque, QStringLiteral("%1.1) Verify that the tension setpoint is 0%.")));
    Text(p, QStringLiteral("Label22"),
         QStringLiteral("An external input such as a potentiometer is being  used to adjust tension. Adjust the "
                        "input so the value shown is 0%."),
         QRect(240, y61 + 270, 3700, 675));
    Text(p, QStringLiteral("Label54"),
         QStringLiteral("The Tension Setpoint is an internal or fixed adjustment. Click on the box and input 0."),
         QRect(240, y61 + 270, 3700, 675));
    it.Skip(720);
    const int y62 = it.Y();
    it.Add(StepText(S::InitialTorque, QStringLiteral("%1.2) Loadcell Enable:")));
    Text(p, QStringLiteral("Label24"),
         QStringLiteral("Loadcells are used: start with Loadcell Enable set to False for now."),
         QRect(240, y62 + 270, 3700, 450));
    Text(p, QStringLiteral("Label69"),
         QStringLiteral("No loadcell is used: Loadcell Enable should be False."), QRect(240, y62 + 270, 3700, 450));
    it.Skip(495);
    it.Add(StepText(S::InitialTorque, QStringLiteral("%1.3) Activate the CTCW run input (Digital Input 2).")), 2);
    it.Add(
        StepText(S::InitialTorque,
                 QStringLiteral("%1.4) Raise the static friction torque until the winder begins to turn slowly, then "
                                "lower it until it just stops.")),
        3);
    it.Add(StepText(S::InitialTorque, QStringLiteral("%1.5) Run the line at 100% speed.")));
    it.Add(
        StepText(S::InitialTorque,
                 QStringLiteral("%1.6) Raise the friction compensation slowly until External Roll Speed reads 100%.")),
        2);
    it.Add(StepText(S::InitialTorque, QStringLiteral("%1.7) Stop and load material.")));

    Column tp(Page(S::TensionAdjustment), 240, 300, 3700);
    tp.Add(
        StepText(S::TensionAdjustment,
                 QStringLiteral("%1.1) In run mode with the line stopped, adjust the tension setpoint to the desired "
                                "tension.")),
        3);
    tp.Add(
        StepText(S::TensionAdjustment,
                 QStringLiteral("%1.2) Run until the roll is two or three times the core diameter; the diameter torque "
                                "grows with the diameter, so the setpoint needs no change.")),
        3);
    tp.Add(StepText(
               S::TensionAdjustment,
               QStringLiteral("%1.3) The pulse torque gives a momentary torque of the set level and time when the line "
                              "exceeds the pulse threshold, for oversized mechanics.")),
           3);
    tp.Add(StepText(
               S::TensionAdjustment,
               QStringLiteral("%1.4) Set the threshold slightly above 0%, not so low that noise starts the pulse with "
                              "the line stopped.")),
           3);
    tp.Add(
        StepText(S::TensionAdjustment, QStringLiteral("%1.5) Repeat start and stop cycles adjusting level and time.")),
        2);

    p = Page(S::InertiaTorque);
    Column in(p, 240, 300, 3700);
    in.Add(QStringLiteral("The adjustment matches the winder's acceleration to the line's."), 2);
    in.Add(
        StepText(S::InertiaTorque,
                 QStringLiteral("%1.1) At 100% line speed repeat start and stop cycles: slackening means too little "
                                "inertia compensation, tightening too much. A longer line acceleration time makes it "
                                "easier.")),
        5);
    in.Add(StepText(S::InertiaTorque, QStringLiteral("%1.2) Enable loadcell feedback by clicking its box.")), 2,
           QStringLiteral("Label70"));
    Frame(p, QStringLiteral("Frame11"), QString(), QRect(4600, 1200, 4700, 620));

    p = Page(S::LoadcellCorrection);
    Text(p, QStringLiteral("Label53"),
         QStringLiteral("NOTE: Skip this step! It appears that a loadcell is not being used in this application. "),
         QRect(240, 300, 4200, 675));
    Column cc(p, 240, 300, 4200);
    cc.Add(QStringLiteral("Loadcell feedback works as a closed-loop correction by the PID block, tuned for a damped "
                          "response (low proportional gain, long integral time)."),
           3, QStringLiteral("Label9"));
    cc.Add(StepText(S::LoadcellCorrection, QStringLiteral("%1.1) Watch the tension feedback while the winder runs.")),
           2, QStringLiteral("Label38"));
    cc.Add(StepText(S::LoadcellCorrection, QStringLiteral("%1.2) Start with a loadcell trim of 10.00%.")), 1,
           QStringLiteral("Label39"));
    cc.Add(
        StepText(S::LoadcellCorrection,
                 QStringLiteral("%1.3) Tune proportional gain and integral time while watching the tension feedback.")),
        2, QStringLiteral("Label40"));
    cc.Add(StepText(S::LoadcellCorrection,
                    QStringLiteral(
                        "%1.4) If integral saturation becomes true while running, raise the loadcell trim slightly.")),
           2, QStringLiteral("Label41"));
    Frame(p, QStringLiteral("Frame14"), QString(), QRect(4500, 250, 4875, 620));
    Frame(p, QStringLiteral("Frame15"), QString(), QRect(4500, 900, 4875, 1300));
    Frame(p, QStringLiteral("Frame16"), QString(), QRect(4500, 2230, 4875, 620));

    Column tt(Page(S::TaperTension), 240, 300, FullWidth - 240);
    tt.Add(QStringLiteral("The best rolls have the highest tension at the core, tapering off as the diameter "
                          "grows."),
           2);
    tt.Add(QStringLiteral("Wind far enough to see where problems (wrinkling, telescoping) start, set the taper "
                          "diameter below that level, then adjust the taper percentage on a new roll: a higher "
                          "percentage tapers more."),
           3);

    p = Page(S::Parking);
    Text(p, QStringLiteral("Label51"),
         QStringLiteral("NOTE: Skip this step! An external Stall Torque adjustment is being used."),
         QRect(240, 300, 4200, 450));
    Column st(p, 240, 300, 4200);
    st.Add(StepText(S::Parking, QStringLiteral("%1.1) Stall torque parks the winder at a fixed torque.")), 2,
           QStringLiteral("Label46"));
    st.Add(StepText(S::Parking,
                    QStringLiteral("%1.2) With the jog mode and CTCW run inputs open, close the stall mode input.")),
           2, QStringLiteral("Label47"));
    st.Add(StepText(S::Parking, QStringLiteral("%1.3) Adjust the stall mode torque level.")), 1,
           QStringLiteral("Label67"));
    Frame(p, QStringLiteral("Frame18"), QString(), QRect(4500, 250, 4875, 1300));
    Frame(p, QStringLiteral("Frame19"), QString(), QRect(4500, 1600, 4875, 620));

    p = Page(S::Jog);
    Text(p, QStringLiteral("Label50"),
         QStringLiteral("NOTE: Skip this step! An external Jog Speed adjustment is being used."),
         QRect(240, 300, 4200, 450));
    Column jg(p, 240, 300, 4200);
    jg.Add(StepText(S::Jog,
                    QStringLiteral(
                        "%1.1) For threading, the winder runs in speed control through an internal PID block used "
                        "as a velocity loop.")),
           3, QStringLiteral("Label48"));
    jg.Add(StepText(S::Jog, QStringLiteral("%1.2) Activate the jog mode input and adjust the jog speed.")), 2,
           QStringLiteral("Label49"));
    jg.Add(QStringLiteral("Note: jog operation is fine-tuned in the PID 1 block."), 2, QStringLiteral("Label74"));
    Frame(p, QStringLiteral("Frame20"), QString(), QRect(4500, 250, 4875, 950));
}

void FormCalibrateCTCW::BuildDiameterMethods()
{
    namespace S = CtcwStep;
    const QVector<QGroupBox *> method = DiameterFrames(
        Page(S::Diameter), S::Diameter,
        {"None", "External Diameter Signal", "Winder Revolutions", "Line Revolutions", "Line Speed / Winder Speed"});
    DiameterMethodTexts(method, S::Diameter);

    Text(method[1], N("LabCalDia", 0), Calc::DiameterInstruction(0, 0), QRect(240, 300, 9000, 225));
    Text(method[1], N("LabCalDia", 1), Calc::DiameterInstruction(1, 0), QRect(240, 570, 9000, 225));
    InputCalibration(method[1], 900,
                     {QStringLiteral("fraDiaPresent"), QString(), QStringLiteral("fraDiaMin"), N("btnCalCTCW", 40),
                      QStringLiteral("fraDiaMax"), N("btnCalCTCW", 39)});

    Column ws(method[4], 240, 300, 9000);
    ws.Add(StepText(
        S::Diameter,
        QStringLiteral("%1.1) Temporarily convert the winder drive to velocity mode and load an empty core.")));
    ws.Add(StepText(S::Diameter, QStringLiteral("%1.2) With winder stopped, click 0% Auto.")));
    ws.Add(StepText(S::Diameter,
                    QStringLiteral("%1.3) Run the winder with the core at the speed recorded in step %2 "
                                   "and click \"100% Auto\"."))
               .arg(StepNumber(S::LineSpeed)));
    ws.Add(StepText(S::Diameter, QStringLiteral("%1.4) Stop the winder and convert the drive back to Torque Mode.")));
    InputCalibration(method[4], ws.Y(),
                     {QStringLiteral("fraWinderPresent"), N("LabelPresentInput", 0), QStringLiteral("fraWinderMin"),
                      N("btnCalCTCW", 3), QStringLiteral("fraWinderMax"), N("btnCalCTCW", 4)});
}

int FormCalibrateCTCW::ShowDiameterMethod() { return StepControls::ShowDiameterMethod(*this); }

bool FormCalibrateCTCW::ValidateStep(int tab)
{
    StepVerdict v;
    if (tab == CtcwStep::SystemInfo) {
        v = Calc::ValidateSystemInfo(m_recalc->Texts());
        if (!v.pass && v.focus >= 0)
            FocusBox(*this, N("txtCalc", v.focus), v.select);
    } else if (tab == CtcwStep::Loadcell) {
        v = Calc::ValidateLoadcell(Shown(*this, QStringLiteral("Label71")), TextOf(QStringLiteral("Text1")),
                                   TextOf(QStringLiteral("Text2")));
        if (!v.pass && v.focus == Calc::CalibratingForceBox)
            FocusBox(*this, QStringLiteral("Text2"), v.select);
    }
    return v.pass;
}

void FormCalibrateCTCW::Tick()
{
    Quietly([&] { EnableOnlineControls(IsOnline()); });
    Quietly([&] { CopyFullLoad(); });
    RefreshRows();
    for (int g = 0; g < Design().volts.size(); ++g) {
        RefreshVolts(g);
        if (g == 3) // right after the diameter input's volts
            Quietly([&] {
                const int connection = FunctionIO(10);
                ControlAs<QLabel>(N("LabCalDia", 0))->setText(Calc::DiameterInstruction(0, connection));
                ControlAs<QLabel>(N("LabCalDia", 1))->setText(Calc::DiameterInstruction(1, connection));
            });
    }
    LoadcellTick();
    Quietly([&] {
        if (ShowDiameterMethod() == 0 && TabStrip()->SelectedTab() != CtcwStep::Diameter)
            TabStrip()->SetTabIcon(CtcwStep::Diameter, IconAttention);
    });
}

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
    case 6:
        OutputGainWork();
        break;
    case 7: {
        const bool external = StateOf(RowParam(7), Linked) == Linked;
        SetShown(*this, {QStringLiteral("Label22")}, external);
        SetShown(*this, {QStringLiteral("Label54")}, !external);
        break;
    }
    case 8: {
        const int param = RowParam(8);
        const bool inUse = StateOf(param == IODiscovery::NoParam ? param : param + LoadcellEnableToFeedback, Linked)
                           == Linked;
        if (!inUse)
            SkipMark(*this, CtcwStep::Loadcell);
        LoadcellItems(inUse);
        break;
    }
    case 14: {
        const bool noCorrection = StateOf(RowParam(14), 0) != Linked;
        SetShown(*this, RowControls({14}), !noCorrection);
        SetShown(*this, {QStringLiteral("Label53")}, noCorrection);
        if (noCorrection)
            SkipMark(*this, CtcwStep::LoadcellCorrection);
        SetShown(*this, QStringList{"Label9", "Label38", "Label39", "Label40", "Label41"} + RowControls({18, 19, 20, 21, 22})
                            + Buttons({18, 19, 20}),
                 !noCorrection);
        break;
    }
    case 28:
        ShowSkipped(*this, CtcwStep::Parking, QStringLiteral("Label51"),
                    QStringList{"Label46", "Label47", "Label67", "Frame18", "Frame19"} + RowControls({25, 26, 27, 28})
                        + Buttons({28}),
                    StateOf(RowParam(28), Linked) == Linked);
        break;
    case 30:
        ShowSkipped(*this, CtcwStep::Jog, QStringLiteral("Label50"),
                    QStringList{"Label48", "Label49", "Label74", "Frame20"} + RowControls({29, 30}) + Buttons({30}),
                    StateOf(RowParam(30), Linked) == Linked);
        break;
    default:
        break;
    }
}

void FormCalibrateCTCW::LoadcellItems(bool inUse)
{
    SetShown(*this,
             {"Label56", "Label55", "Label34", "Label57", "Label58", "Label68", "Label18", "Label32", "FrameMinInput(1)",
              "FrameMaxInput(1)", "Frame4", "Frame5", "Label24", "Label70", RowName(34), Val(34), "Frame11", "Frame14",
              "Frame15", "Frame16"},
             inUse);
    SetShown(*this, {QStringLiteral("Label71"), QStringLiteral("Label69")}, !inUse);
    SetEnabled(*this, {Val(8)}, inUse);
}

void FormCalibrateCTCW::OutputGainWork()
{
    auto *voltage = ControlAs<QLineEdit>(QStringLiteral("txt100PcntTorq"));
    auto *maxTorque = ControlAs<QLineEdit>(QStringLiteral("txtMaxTorq"));
    auto *gain = ControlAs<QLineEdit>(QStringLiteral("txtOutputGain"));
    if (!voltage || !maxTorque || !gain)
        return;
    const Calc::GainFigure g = Calc::OutputGain(voltage->text(), maxTorque->text());
    if (g.voltageRefused) {
        // Emptied first: the tick that runs on while the message is open finds nothing to refuse.
        voltage->clear();
        Global::ShowMessage(Calc::VoltageRangeMessage, MessageStyle::OkOnly);
    } else if (g.gain) {
        gain->setText(*g.gain);
    }
}

void FormCalibrateCTCW::AfterRow(int row)
{
    if (row != 36)
        return;
    const ClassQXPID *device = Device();
    if (!device)
        return;
    const int param = RowParam(36);
    const auto text = Calc::TensionAvailableText(CalcBox(Calc::GearedTorque)->text(), device->ParamValue(param),
                                                 device->ParamAttributes(param));
    if (text)
        CalcBox(Calc::TensionAvailable)->setText(*text);
}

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

void FormCalibrateCTCW::Command1_Click()
{
    const Calc::SetOutcome o = Calc::SetTrim(CalcBox(Calc::TensionAvailable)->text(),
                                             CalcBox(Calc::TensionRequired)->text(), CalcBox(Calc::TrimPercent)->text());
    if (!o.message.isEmpty()) {
        if (o.clearRequired) {
            m_recalc->Run([](CalcBoxes &b) {
                b.Set(Calc::TensionRequired, QString());
                b.Set(Calc::TrimPercent, QString());
            });
            CalcBox(Calc::TensionRequired)->setFocus();
        }
        Global::ShowMessage(o.message, o.clearRequired ? int(MessageStyle::OkOnly) : int(MessageStyle::Exclamation));
        return;
    }
    if (o.value)
        SetRow(37, *o.value);
}

void FormCalibrateCTCW::btnOutputGain_Click()
{
    const auto *gain = ControlAs<QLineEdit>(QStringLiteral("txtOutputGain"));
    const Calc::SetOutcome o = Calc::SetGain(gain ? gain->text() : QString());
    if (!o.message.isEmpty()) {
        Global::ShowMessage(o.message, MessageStyle::OkOnly);
        return;
    }
    if (o.value)
        SetRow(6, *o.value);
}
