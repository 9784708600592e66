#include "FormCalibrateBLO.h"

#include "AssistantMembers.h"
#include "BlockControls.h"
#include "BoxRecalc.h"
#include "CalibrationTabStrip.h"
#include "ClassQXPID.h"
#include "Delay.h"
#include "StepControls.h"

#include <QElapsedTimer>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Assistant;
using namespace StepControls;
namespace Calc = BrakeLetoffCalc;

namespace {

double &SurfaceSpeed()
{
    static double speed = 0;
    return speed;
}

constexpr qint64 MaxRestoreWaitMs = 10000;

const QStringList &LoadcellContent()
{
    static const QStringList names = {"Label56", "Label55", "Label34", "Label57",         "Label58",          "Label68",
                                      "Label18", "Label32", "Frame5",  "FrameMinInput(1)", "FrameMaxInput(1)", "Frame4"};
    return names;
}

} // namespace

AssistantDesign FormCalibrateBLO::BrakeDesign()
{
    AssistantDesign d = AssistantMembers::Brake();
    namespace S = BrakeStep;
    d.finishedText = QStringLiteral(
        "This Completes the setup of the Arvex QX for the Brake Letoff application. In the future, you may use the "
        "Calibration Screens to fine tune the Parameter Adjustments.");

    RowAt(d, 1, S::Loadcell, "Frame5", FrameRowX, FrameRowTop);
    RowAt(d, 0, S::Loadcell, "FrameMinInput(1)", FrameRowX, FrameRowTop);
    RowAt(d, 2, S::Loadcell, "FrameMaxInput(1)", FrameRowX, FrameRowTop);
    RowAt(d, 3, S::LineSpeed, "fraLinePresent", FrameRowX, FrameRowTop);
    RowAt(d, 4, S::LineSpeed, "fraLineMin", FrameRowX, FrameRowTop);
    RowAt(d, 5, S::LineSpeed, "fraLineMax", FrameRowX, FrameRowTop);
    RowAt(d, 15, S::Diameter, "fraDiaPresent", FrameRowX, FrameRowTop);
    RowAt(d, 13, S::Diameter, "fraDiaMin", FrameRowX, FrameRowTop);
    RowAt(d, 14, S::Diameter, "fraDiaMax", FrameRowX, FrameRowTop);
    RowAt(d, 11, S::Diameter, N("fraDiaCalMethod", 2), 7000, 400);
    RowAt(d, 12, S::Diameter, N("fraDiaCalMethod", 2), 7000, 850);
    RowAt(d, 8, S::Diameter, N("fraDiaCalMethod", 3), 7000, 400);
    RowAt(d, 9, S::Diameter, N("fraDiaCalMethod", 3), 7000, 850);
    RowAt(d, 10, S::Diameter, N("fraDiaCalMethod", 3), 7000, 1300);
    RowAt(d, 6, S::Diameter, "fraLetoffMin", FrameRowX, FrameRowTop);
    RowAt(d, 7, S::Diameter, "fraLetoffMax", FrameRowX, FrameRowTop);
    const QList<QPair<int, QList<int>>> steps = {{S::StallTorque, {16, 17}},
                                                 {S::DelayModes, {18, 19, 20, 21, 22}},
                                                 {S::EStop, {23}},
                                                 {S::ManualOperation, {24, 25, 26, 27, 28, 29, 30, 31}},
                                                 {S::AutoOperation, {32, 33, 34, 35}},
                                                 {S::AutoOperationContinued, {36, 37, 38, 39, 40, 41}}};
    for (const auto &[tab, rows] : steps)
        for (int k = 0; k < rows.size(); ++k)
            RowAt(d, rows[k], tab, QString(), 6400, 300 + k * 400, 2400);
    return d;
}

FormCalibrateBLO::FormCalibrateBLO(QWidget *parent, ClassArvexQXDevices *devices)
    : CalibrationAssistant(BrakeDesign(), parent, devices)
{
    BuildSteps();
    m_recalc = WireRecalc(Calc::BoxCount, &Calc::Recalculate);
    ControlAs<QLineEdit>(QStringLiteral("Text10"))->installEventFilter(this);
    Open();
}

FormCalibrateBLO::~FormCalibrateBLO() = default;

double FormCalibrateBLO::LineSurfaceSpeed() { return SurfaceSpeed(); }

void FormCalibrateBLO::BuildSteps()
{
    namespace S = BrakeStep;
    Column intro(Page(S::Introduction), 240, 300, FullWidth - 240);
    intro.Add(QStringLiteral("This Screen will help you calibrate the Brake Letoff Application for the Arvex QX. "
                             "Please Follow Instructions carefully. You must also make sure of the following:"),
              2);
    intro.Add(QStringLiteral("- The Arvex QX must already be set up in the brake letoff mode. The easiest way is to "
                             "run the QX Builder for the Unwinder application in the Brake mode; otherwise cancel "
                             "this screen and run the QX Builder first."),
              2);
    intro.Add(QStringLiteral("The Arvex QX must be online while you are doing the calibration."));
    intro.Add(QStringLiteral("- Start without material loaded and with the smallest core mounted on the letoff; "
                             "material is loaded later."),
              2);
    intro.Add(QStringLiteral("You will need a hand tachometer capable of measuring roll surface speed."));
    intro.Add(QStringLiteral("If a loadcell is used in this configuration, the loadcell amplifier must be calibrated "
                             "prior to performing this procedure."),
              2);

    // The brake's figures.
    QWidget *p = Page(S::SystemInfo);
    struct Line
    {
        const char *label;
        int box;
        const char *unit;
    };
    const Line lines[6] = {{"%1.1) Enter Brake Rating:", Calc::Rating, "in-lbs@"},
                           {"%1.2) Enter Maximum Diameter:", Calc::MaxDiameter, "in"},
                           {"%1.3) Maximum Tension Available:", Calc::TensionAvailable, "lbs"},
                           {"%1.4) Maximum Tension Required:", Calc::TensionRequired, "lbs"},
                           {"%1.5) Maximum Torque Required:", Calc::TorqueRequired, "inch-lbs"},
                           {"%1.6) Maximum Air Pressure Required:", Calc::AirRequired, "PSI"}};
    for (int k = 0; k < 6; ++k) {
        const int y = 400 + k * 600;
        const Line &l = lines[k];
        const bool calculated =
            l.box == Calc::TensionAvailable || l.box == Calc::TorqueRequired || l.box == Calc::AirRequired;
        Text(p, QString(), StepText(S::SystemInfo, QString::fromLatin1(l.label)), QRect(240, y, 3800, 285));
        Entry(p, N("txtCalc", l.box), QRect(4100, y, 1100, 285), calculated);
        Text(p, QString(), QString::fromLatin1(l.unit), QRect(5260, y, 900, 285));
    }
    Entry(p, N("txtCalc", Calc::RatingPressure), QRect(6200, 400, 900, 285));
    Text(p, QString(), QStringLiteral("PSI"), QRect(7160, 400, 600, 285));
    Text(p, QString(), QStringLiteral("(must be <= Max Tension Available)"), QRect(600, 2300, 3500, 225));

    // The E/P transducer.
    p = Page(S::Transducer);
    Text(p, QString(),
         StepText(S::Transducer,
                  QStringLiteral(
                      "%1.1) Click the button to the right. This will temporarily force the Arvex QX Torque Demand "
                      "Output to 10V.")),
         QRect(240, 400, 5600, 450));
    connect(Button(p, N("btnSetQXOut", 0), QStringLiteral("Set QX Output to 10V"), QRect(6200, 400, 2600, 375)),
            &QPushButton::clicked, this, [this] { btnSetQXOut_Click(0); });
    Text(p, QString(),
         StepText(S::Transducer,
                  QStringLiteral("%1.2) Adjust Voltage to Pressure transducer until output pressure is equal to:")),
         QRect(240, 1100, 5600, 450));
    Entry(p, N("txtCalc", Calc::AirCopy), QRect(6200, 1100, 1000, 285), true);
    Text(p, QString(), QStringLiteral("PSI"), QRect(7260, 1100, 600, 285));
    Text(p, QString(),
         StepText(S::Transducer,
                  QStringLiteral("%1.3) Click the button to the right to set the analog output back to normal.")),
         QRect(240, 1800, 5600, 450));
    connect(Button(p, N("btnSetQXOut", 1), QStringLiteral("Reset QX Output"), QRect(6200, 1800, 2600, 375)),
            &QPushButton::clicked, this, [this] { btnSetQXOut_Click(1); });

    LoadcellStep(Page(S::Loadcell), S::Loadcell,
                 {QStringLiteral("Text1"), QStringLiteral("Text2"), QStringLiteral("Text4"), QStringLiteral("Text5"),
                  QStringLiteral("Text6"), N("btnCalc", 0),
                  QStringLiteral("the maximum tension required of step %1").arg(StepNumber(S::SystemInfo))});

    // The line speed input.
    p = Page(S::LineSpeed);
    Column ls(p, 240, 300, FullWidth - 240);
    ls.Add(StepText(S::LineSpeed, QStringLiteral("%1.1) With line stopped, click 0% Auto.")));
    ls.Add(StepText(S::LineSpeed, QStringLiteral("%1.2) Run the line to maximum speed, and click 100% Auto.")));
    const int y43 = ls.Y();
    ls.Add(StepText(
        S::LineSpeed,
        QStringLiteral("%1.3) Measure the line surface speed using the hand tachometer and enter the speed:")));
    Entry(p, QStringLiteral("Text9"), QRect(7000, y43, 1000, 225));
    Text(p, QString(), QStringLiteral("Ft/Min"), QRect(8060, y43, 800, 225));
    ls.Add(StepText(S::LineSpeed, QStringLiteral("%1.4) Stop the line.")));
    InputCalibration(p, ls.Y(),
                     {QStringLiteral("fraLinePresent"), N("LabelPresentInput", 3), QStringLiteral("fraLineMin"),
                      N("btnCal", 4), QStringLiteral("fraLineMax"), N("btnCal", 5)});

    BuildDiameterMethods();

    p = Page(S::StallTorque);
    Column st(p, 240, 300, 3700);
    st.Add(StepText(S::StallTorque,
                    QStringLiteral(
                        "%1.1) Material should now be loaded into the system. If available, use scrap material.")),
           2);
    st.Add(StepText(
               S::StallTorque,
               QStringLiteral("%1.2) Stall Torque is used to prevent the letoff roll from unwinding when the line is "
                              "stopped. Close the stall Input (Digital Input 1) and adjust the Stall Torque until the "
                              "desired level of torque is applied to the brake.")),
           6);
    st.Add(QStringLiteral("IMPORTANT!: In order to continue with the calibration sequence, a good understanding of "
                          "the Arvex QX Brake Letoff function is needed. Press the button below to review this "
                          "information."),
           5);
    connect(Button(p, QStringLiteral("Command3"), QStringLiteral("Operational Overview"),
                   QRect(240, st.Y(), 2600, 375)),
            &QPushButton::clicked, this, [this] { ShowHelpTopic(); });

    Column dm(Page(S::DelayModes), 240, 300, 3800);
    dm.Add(StepText(S::DelayModes,
                    QStringLiteral(
                        "%1.1) The run delay mode controls how long the initial run torque level is output before "
                        "ramping to the manual or auto torque level:")),
           3);
    dm.Add(QStringLiteral("Timer: for the run delay time. Speed: until the line speed is no longer accelerating. "
                          "Either: until either. Both: until both."),
           3);
    dm.Add(
        StepText(S::DelayModes,
                 QStringLiteral("%1.2) The stop delay mode controls how long the manual or auto torque level continues "
                                "after the run input opens:")),
        3);
    dm.Add(QStringLiteral("Timer: for the stop delay time. Speed: until the line speed is below the zero speed "
                          "setpoint. Either: until either. Both: until both."),
           3);

    Column es(Page(S::EStop), 240, 300, 3800);
    es.Add(StepText(S::EStop,
                    QStringLiteral(
                        "%1.1) When the E-stop input (Digital Input 4) opens, the brake torque output goes at once "
                        "to an adjustable level, typically a high braking torque for a rapid stop. After an E-stop "
                        "the stall and run inputs must both be opened before the unit resets to the off mode.")),
           6);
    es.Add(
        StepText(S::EStop,
                 QStringLiteral("%1.2) Adjust the E-Stop torque to its desired level. Typically, this value is 100%.")),
        2);

    Column mo(Page(S::ManualOperation), 240, 300, 3800);
    mo.Add(QStringLiteral("NOTE: This step is only required if the manual mode of operation is desired."), 2);
    mo.Add(StepText(S::ManualOperation,
                    QStringLiteral(
                        "%1.1) Ensure that the Auto Input (Digital Input 3) is open and the E-Stop (Digital Input "
                        "4) is closed.")),
           2);
    mo.Add(StepText(S::ManualOperation,
                    QStringLiteral(
                        "%1.2) Preset the initial run torque slightly above 0.00% but below the stall torque, and "
                        "the manual torque slightly above it.")),
           3);
    mo.Add(StepText(S::ManualOperation,
                    QStringLiteral(
                        "%1.3) Close the Run Input (Digital Input 2) and observe the material. Adjust the Initial "
                        "Run Torque level until the desired results are achieved.")),
           3);
    mo.Add(StepText(S::ManualOperation,
                    QStringLiteral(
                        "%1.4) After the run delay the torque ramps to the manual torque level: adjust it for the "
                        "desired tension, also as the diameter decreases, with the accel and decel times.")),
           3);
    mo.Add(StepText(S::ManualOperation,
                    QStringLiteral(
                        "%1.5) When the run input opens, the manual torque stays until the stop delay, then ramps "
                        "back to the stall torque.")),
           3);

    Column ao(Page(S::AutoOperation), 240, 300, 3800);
    ao.Add(StepText(S::AutoOperation,
                    QStringLiteral("%1.1) This step is only required if the auto mode of operation is desired.")),
           2);
    ao.Add(StepText(S::AutoOperation,
                    QStringLiteral(
                        "%1.2) Ensure that the Auto Input (Digital Input 3) and E-Stop Input (Digital Input 4) are "
                        "closed.")),
           2);
    ao.Add(StepText(S::AutoOperation,
                    QStringLiteral("%1.3) and %1.4) As in %2.2, with the tension setpoint preset slightly above zero."))
               .arg(StepNumber(S::ManualOperation)),
           2);
    ao.Add(StepText(S::AutoOperation,
                    QStringLiteral(
                        "%1.5) Close the Run input (Digital input 2) and observe the material. Adjust the Initial "
                        "Run Torque level until the desired results are achieved.")),
           3);
    ao.Add(StepText(S::AutoOperation,
                    QStringLiteral(
                        "%1.6) After the run delay the torque ramps to a diameter based level: adjust the tension "
                        "setpoint for the desired tension.")),
           3);

    Column ac(Page(S::AutoOperationContinued), 240, 300, 3800);
    ac.Add(StepText(
               S::AutoOperationContinued,
               QStringLiteral("%1.1) Inertia torque keeps the material from slackening while the line decelerates. "
                              "Decelerate in small steps and adjust the inertia compensation: slack material means too "
                              "little, tightening or stretching too much; then in larger steps.")),
           6);
    ac.Add(StepText(S::AutoOperationContinued,
                    QStringLiteral(
                        "%1.2) With loadcells set PID 1 Enable to True. Decreasing the proportional gain or "
                        "increasing the integral time makes operation more stable; the tension setpoint passes an "
                        "accel/decel block whose times may be adjusted.")),
           6);
}

void FormCalibrateBLO::BuildDiameterMethods()
{
    namespace S = BrakeStep;
    const QVector<QGroupBox *> method = DiameterFrames(
        Page(S::Diameter), S::Diameter,
        {"None", "External Diameter Signal", "Letoff Revolutions", "Line Revolutions", "Line Speed / Letoff Speed"});
    DiameterMethodTexts(method, S::Diameter);

    Text(method[1], QString(),
         StepText(S::Diameter, QStringLiteral("%1.1) Input core diameter signal and click 0% Auto.")),
         QRect(240, 300, 9000, 225));
    Text(method[1], QString(),
         StepText(S::Diameter, QStringLiteral("%1.2) Input Maximum diameter signal and click 100% Auto.")),
         QRect(240, 570, 9000, 225));
    InputCalibration(method[1], 900,
                     {QStringLiteral("fraDiaPresent"), QString(), QStringLiteral("fraDiaMin"), N("btnCal", 13),
                      QStringLiteral("fraDiaMax"), N("btnCal", 14)});

    QGroupBox *letoff = method[4];
    Text(letoff, QString(), StepText(S::Diameter, QStringLiteral("%1.1) With letoff stopped, click 0% Auto.")),
         QRect(240, 300, 9000, 225));
    QGroupBox *zero =
        Frame(letoff, QStringLiteral("fraLetoffMin"), QStringLiteral("Input 0% (Minimum) Signal"), QRect(120, 550, 9255, 620));
    Button(zero, N("btnCal", 6), QStringLiteral("0% Auto"), QRect(6600, 200, 1500, 375));
    Text(letoff, QString(), StepText(S::Diameter, QStringLiteral("%1.2) Enter Letoff Core Diameter:")),
         QRect(240, 1250, 3000, 285));
    Entry(letoff, QStringLiteral("Text12"), QRect(3300, 1250, 1000, 285));
    Text(letoff, QString(), QStringLiteral("in."), QRect(4360, 1250, 500, 285));
    Text(letoff, QString(), StepText(S::Diameter, QStringLiteral("%1.3) Enter Encoder Resolution:")),
         QRect(240, 1650, 3000, 285));
    Entry(letoff, QStringLiteral("Text10"), QRect(3300, 1650, 1000, 285));
    Text(letoff, QString(), QStringLiteral("PPR"), QRect(4360, 1650, 500, 285));
    Text(letoff, QString(),
         StepText(S::Diameter,
                  QStringLiteral(
                      "%1.4) Since a brake letoff cannot be run to perform an auto calibration, calculations based "
                      "on input says that the 100% Calibration should be:")),
         QRect(240, 2050, 6500, 450));
    Entry(letoff, QStringLiteral("Text11"), QRect(6900, 2050, 1000, 285));
    Text(letoff, QString(),
         StepText(S::Diameter, QStringLiteral("%1.5) Click \"Set\" to transfer the value to the QX.")),
         QRect(240, 2600, 9000, 225));
    QGroupBox *full = Frame(letoff, QStringLiteral("fraLetoffMax"), QStringLiteral("100% (Maximum) Calibration"),
                            QRect(120, 2850, 9255, 620));
    Button(full, N("btnCal", 7), QStringLiteral("Set"), QRect(6600, 200, 1500, 375));
}

int FormCalibrateBLO::ShowDiameterMethod() { return StepControls::ShowDiameterMethod(*this); }

void FormCalibrateBLO::OnShowStep(int tab)
{
    // A later change of the system information reaches the copy when the transducer's step is shown again.
    if (tab == BrakeStep::Transducer)
        CalcBox(Calc::AirCopy)->setText(CalcBox(Calc::AirRequired)->text());
}

void FormCalibrateBLO::LastOpeningStep() { m_output = Calc::ForcedOutput(); }

bool FormCalibrateBLO::ValidateStep(int tab)
{
    StepVerdict v;
    switch (tab) {
    case BrakeStep::SystemInfo:
        v = Calc::ValidateSystemInfo(m_recalc->Texts());
        if (!v.pass && v.focus >= 0)
            FocusBox(*this, N("txtCalc", v.focus), v.select);
        break;
    case BrakeStep::Loadcell:
        v = Calc::ValidateLoadcell(Shown(*this, QStringLiteral("Label71")), TextOf(QStringLiteral("Text1")),
                                   TextOf(QStringLiteral("Text2")));
        if (!v.pass && v.focus == Calc::CalibratingForceBox)
            FocusBox(*this, QStringLiteral("Text2"), v.select);
        break;
    case BrakeStep::LineSpeed:
        v = Calc::ValidateLineSpeed(TextOf(QStringLiteral("Text9")), SurfaceSpeed());
        if (!v.pass && v.focus == Calc::SurfaceSpeedBox)
            FocusBox(*this, QStringLiteral("Text9"), false);
        break;
    default:
        break;
    }
    return v.pass;
}

void FormCalibrateBLO::Tick()
{
    Quietly([&] { EnableOnlineControls(IsOnline()); });
    RefreshRows();
    RefreshVolts(0);
    LoadcellTick();
    Quietly([&] { CopyFullLoad(); });
    RefreshVolts(1);
    RefreshVolts(2);
}

void FormCalibrateBLO::BeforeRow(int row)
{
    if (row == 0)
        LoadcellTest();
}

void FormCalibrateBLO::LoadcellTest()
{
    // Read afresh each tick: a connection changed while the window is open counts.
    bool inUse = true; // a tag that is not a number counts as met
    bool ok = false;
    const int row0 = RowTag(0).toInt(&ok);
    if (ok)
        inUse = Calc::LoadcellInUse(Device(), row0);
    ShowSkipped(*this, BrakeStep::Loadcell, QStringLiteral("Label71"), LoadcellContent(), !inUse);
}

void FormCalibrateBLO::btnSetQXOut_Click(int index)
{
    if (index == 0)
        m_output.Set(Device());
    else if (index == 1)
        m_output.Reset(Device());
}

void FormCalibrateBLO::BeforeClose()
{
    // A forced output would stay in the controller with nothing left to undo it.
    m_output.Reset(Device());
}

void FormCalibrateBLO::BeforeMakePermanent()
{
    // The forced values must not be saved as the controller's own: the
    // restored ones reach the controller before the save command does.
    if (!m_output.Forced())
        return;
    m_output.Reset(Device());
    auto pending = [this] {
        const ClassQXPID *device = Device();
        return device && (device->ParamWriteFlag(Calc::EStopTorque) != 0 || device->ParamWriteFlag(Calc::EStopOpenValue) != 0);
    };
    // Bounded: a connection that stops answering is the online machine's to report.
    QElapsedTimer waited;
    waited.start();
    while (IsOnline() && pending() && waited.elapsed() < MaxRestoreWaitMs)
        Delay::WaitSeconds(0.05f);
}

bool FormCalibrateBLO::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusOut && watched == Control(QStringLiteral("Text10")))
        Quietly([&] {
            ControlAs<QLineEdit>(QStringLiteral("Text11"))
                ->setText(Calc::LetoffCalibration(TextOf(QStringLiteral("Text10")), SurfaceSpeed(),
                                                  TextOf(QStringLiteral("Text12"))));
        });
    return CalibrationAssistant::eventFilter(watched, event);
}
