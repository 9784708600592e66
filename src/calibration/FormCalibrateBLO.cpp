/*
 * Runs the brake letoff calibration assistant. The constructor builds each step's page with
 * StepControls helpers, wires the system information boxes to BrakeLetoffCalc's recalculation and
 * opens the window. The remaining members are per-step hooks: OnShowStep refreshes a copied
 * figure, ValidateStep gates Next, Tick and BeforeRow refresh controls and run the loadcell test.
 * m_output holds the state of the temporarily forced transducer output, so the closing,
 * end-of-program and make-permanent hooks can undo or report it. The line surface speed is one
 * value for the whole program.
 */
#include "FormCalibrateBLO.h"

#include "AssistantMembers.h"
#include "BlockControls.h"
#include "BoxRecalc.h"
#include "CalibrationTabStrip.h"
#include "ClassQXPID.h"
#include "Global.h"
#include "ParameterSetHost.h"
#include "BlockParameters.h"
#include "StepControls.h"
#include "WaitClock.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace P = BlockParameters;

using namespace Assistant;
using namespace StepControls;
namespace Calc = BrakeLetoffCalc;

namespace R = BrakeRow;

namespace {

// Made on first use with the value 0 and shared by every window of this kind; LineSurfaceSpeed
// returns it, and the line-speed check and the letoff calibration read it.
double &SurfaceSpeed()
{
    static double speed = 0;
    return speed;
}

// The wait for the restored outputs to be written before the save command.
constexpr int MaxRestoreWaitMs = 10000;
// Together with the limit above, the wait allows at most 10000 / 50 = 200 checks.
constexpr int RestoreTickMs = 50;

} // namespace

// Built before the base class exists, since the constructor passes it to CalibrationAssistant;
// only the finished text differs from the shared brake design.
AssistantDesign FormCalibrateBLO::BrakeDesign()
{
    AssistantDesign d = AssistantMembers::Brake();
    d.finishedText = QStringLiteral(
        "This Completes the setup of the Arvex QX for the Brake Letoff application. In the future, you may use the "
        "Calibration Screens to fine tune the Parameter Adjustments.");
    return d;
}

FormCalibrateBLO::FormCalibrateBLO(QWidget *parent, ClassArvexQXDevices *devices)
    : CalibrationAssistant(BrakeDesign(), parent, devices)
{
    // The pages come first because m_encoderPpr is created inside BuildSteps, and the event filter
    // must be installed on it before Open.
    BuildSteps();
    m_recalc = WireRecalc(Calc::BoxCount, &Calc::Recalculate);
    m_encoderPpr->installEventFilter(this);
    Open();
}

FormCalibrateBLO::~FormCalibrateBLO() = default;

double FormCalibrateBLO::LineSurfaceSpeed() { return SurfaceSpeed(); }

void FormCalibrateBLO::BuildSteps()
{
    namespace S = BrakeStep;
    // c is reused later for the single-column line speed page.
    QVBoxLayout *c = Column(Page(S::Introduction));
    Text(c,
         QStringLiteral("This Screen will help you calibrate the Brake Letoff Application for the Arvex QX. "
                        "Please Follow Instructions carefully. You must also make sure of the following:"));
    Text(c,
         QStringLiteral("- The Arvex QX must already be set up in the brake letoff mode. The easiest way is to run "
                        "the QX Builder for the Unwinder application in the Brake mode; otherwise cancel this "
                        "screen and run the QX Builder first."));
    Text(c, QStringLiteral("The Arvex QX must be online while you are doing the calibration."));
    Text(c,
         QStringLiteral("- Start without material loaded and with the smallest core mounted on the letoff; "
                        "material is loaded later."));
    Text(c, QStringLiteral("You will need a hand tachometer capable of measuring roll surface speed."));
    Text(c,
         QStringLiteral("If a loadcell is used in this configuration, the loadcell amplifier must be calibrated "
                        "prior to performing this procedure."));

    // The brake's figures.
    {
        Grid g(Column(Page(S::SystemInfo)));
        struct Figure
        {
            const char *label;
            int box;
            const char *unit;
        };
        // Each label's %1 slot goes through StepText with the system information step.
        const Figure figures[6] = {{"%1.1) Enter Brake Rating:", Calc::Rating, "in-lbs@"},
                                   {"%1.2) Enter Maximum Diameter:", Calc::MaxDiameter, "in"},
                                   {"%1.3) Maximum Tension Available:", Calc::TensionAvailable, "lbs"},
                                   {"%1.4) Maximum Tension Required:", Calc::TensionRequired, "lbs"},
                                   {"%1.5) Maximum Torque Required:", Calc::TorqueRequired, "inch-lbs"},
                                   {"%1.6) Maximum Air Pressure Required:", Calc::AirRequired, "PSI"}};
        for (const Figure &f : figures) {
            // Tension available, torque required and air pressure required are computed boxes and
            // are flagged as such to Entry; the other boxes are typed in.
            const bool calculated =
                f.box == Calc::TensionAvailable || f.box == Calc::TorqueRequired || f.box == Calc::AirRequired;
            const int line = g.Add({Caption(StepText(S::SystemInfo, QString::fromLatin1(f.label))),
                                    Entry(N("txtCalc", f.box), calculated), Caption(QString::fromLatin1(f.unit))});
            // The rating line gains a pressure box and "PSI" in columns 3 and 4, so it reads as a
            // rating in in-lbs at a pressure.
            if (f.box == Calc::Rating) {
                g.Put(line, 3, Entry(N("txtCalc", Calc::RatingPressure)));
                g.Put(line, 4, Caption(QStringLiteral("PSI")));
            } else if (f.box == Calc::TensionRequired) {
                QLabel *limit = Caption(QStringLiteral("(must be <= Max Tension Available)"));
                // Indented by the width of "0.0) " so the note starts under the label's text
                // rather than under its number.
                limit->setContentsMargins(limit->fontMetrics().horizontalAdvance(QStringLiteral("0.0) ")), 0, 0, 0);
                g.Add({limit});
            }
        }
        // Column 5 takes the spare width, keeping the cells packed to the left.
        g.Layout()->setColumnStretch(5, 1);
    }

    // The E/P transducer.
    {
        Rows r(*this, Column(Page(S::Transducer)));
        QPushButton *force = Button(N("btnSetQXOut", 0), QStringLiteral("Set QX Output to 10V"));
        QPushButton *reset = Button(N("btnSetQXOut", 1), QStringLiteral("Reset QX Output"));
        // Both buttons share one handler, told apart by index: 0 forces the output and 1 resets
        // it.
        connect(force, &QPushButton::clicked, this, [this] { btnSetQXOut_Click(0); });
        connect(reset, &QPushButton::clicked, this, [this] { btnSetQXOut_Click(1); });
        r.AddLine(nullptr, force, {},
                  Paragraph(StepText(S::Transducer,
                                     QStringLiteral("%1.1) Click the button to the right. This will temporarily force "
                                                    "the Arvex QX Torque Demand Output to 10V."))));
        // This pressure box is a copy of the air pressure required; OnShowStep refreshes it.
        r.AddLine(nullptr, Entry(N("txtCalc", Calc::AirCopy), true), {Caption(QStringLiteral("PSI"))},
                  Paragraph(StepText(S::Transducer,
                                     QStringLiteral("%1.2) Adjust Voltage to Pressure transducer until output "
                                                    "pressure is equal to:"))));
        r.AddLine(nullptr, reset, {},
                  Paragraph(StepText(S::Transducer,
                                     QStringLiteral("%1.3) Click the button to the right to set the "
                                                    "analog output back to normal."))));
    }

    // The loadcell step's text refers back to the system information step by its number.
    m_loadcell = LoadcellStep(*this, S::Loadcell, N("btnCalc", 0),
                              QStringLiteral("the maximum tension required of step %1").arg(StepNumber(S::SystemInfo)));

    // The line speed input.
    c = Column(Page(S::LineSpeed));
    Text(c, StepText(S::LineSpeed, QStringLiteral("%1.1) With line stopped, click 0% Auto.")));
    Text(c, StepText(S::LineSpeed, QStringLiteral("%1.2) Run the line to maximum speed, and click 100% Auto.")));
    // Kept as a member so that ValidateStep can read and focus it.
    m_surfaceSpeed = Entry(QStringLiteral("txtLineSurfaceSpeed"));
    Rows(*this, c).AddLine(nullptr, m_surfaceSpeed, {Caption(QStringLiteral("Ft/Min"))},
                           Paragraph(StepText(S::LineSpeed,
                                              QStringLiteral("%1.3) Measure the line surface speed using "
                                                             "the hand tachometer and enter the speed:"))));
    Text(c, StepText(S::LineSpeed, QStringLiteral("%1.4) Stop the line.")));
    // The frame, label and button names, then the status, 0% and 100% rows of the line speed
    // input.
    InputCalibration(*this, c,
                     {QStringLiteral("fraLinePresent"), QStringLiteral("labLinePresent"), QStringLiteral("fraLineMin"),
                      N("btnCal", R::LineSpeedZero), QStringLiteral("fraLineMax"), N("btnCal", R::LineSpeedFull),
                      R::LineSpeedStatus, R::LineSpeedZero, R::LineSpeedFull});

    BuildDiameterMethods();

    // Stall torque.
    Columns st = TwoColumns(Page(S::StallTorque));
    Text(st.left,
         StepText(S::StallTorque,
                  QStringLiteral("%1.1) Material should now be loaded into the system. If "
                                 "available, use scrap material.")));
    Text(st.left,
         StepText(S::StallTorque,
                  QStringLiteral("%1.2) Stall Torque is used to prevent the letoff roll from unwinding when "
                                 "the line is stopped. Close the stall Input (Digital Input 1) and adjust "
                                 "the Stall Torque until the desired level of torque is applied to the "
                                 "brake.")));
    Text(st.left,
         QStringLiteral("IMPORTANT!: In order to continue with the calibration sequence, a good understanding "
                        "of the Arvex QX Brake Letoff function is needed. Press the button below to review "
                        "this information."));
    // Opens the design's overview help topic.
    QPushButton *overview = Button(QStringLiteral("btnOperationalOverview"), QStringLiteral("Operational Overview"));
    Line(st.left, {overview});
    connect(overview, &QPushButton::clicked, this, [this] { ShowHelpTopic(Design().overviewTopic); });
    // The parameter rows adjusted on this step.
    RowList(*this, st.right, {R::StallInput, R::StallTorque});

    // Delay modes.
    Columns dm = TwoColumns(Page(S::DelayModes));
    Text(dm.left,
         StepText(S::DelayModes,
                  QStringLiteral("%1.1) The run delay mode controls how long the initial run "
                                 "torque level is output before ramping to the manual or auto "
                                 "torque level:")));
    Text(dm.left,
         QStringLiteral("Timer: for the run delay time. Speed: until the line speed is no longer "
                        "accelerating. Either: until either. Both: until both."));
    Text(dm.left,
         StepText(S::DelayModes,
                  QStringLiteral("%1.2) The stop delay mode controls how long the manual or "
                                 "auto torque level continues after the run input opens:")));
    Text(dm.left,
         QStringLiteral("Timer: for the stop delay time. Speed: until the line speed is below the zero speed "
                        "setpoint. Either: until either. Both: until both."));
    RowList(*this, dm.right,
            {R::RunDelayMode, R::RunDelayTime, R::StopDelayMode, R::StopDelayTime, R::ZeroSpeedSetpoint});

    // E-stop.
    Columns es = TwoColumns(Page(S::EStop));
    Text(es.left,
         StepText(S::EStop,
                  QStringLiteral("%1.1) When the E-stop input (Digital Input 4) opens, the brake "
                                 "torque output goes at once to an adjustable level, typically a "
                                 "high braking torque for a rapid stop. After an E-stop the stall "
                                 "and run inputs must both be opened before the unit resets to the "
                                 "off mode.")));
    Text(es.left,
         StepText(S::EStop,
                  QStringLiteral("%1.2) Adjust the E-Stop torque to its desired level. Typically, "
                                 "this value is 100%.")));
    RowList(*this, es.right, {R::EStopTorque});

    // Manual operation.
    Columns mo = TwoColumns(Page(S::ManualOperation));
    Text(mo.left, QStringLiteral("NOTE: This step is only required if the manual mode of operation is desired."));
    Text(mo.left,
         StepText(S::ManualOperation,
                  QStringLiteral("%1.1) Ensure that the Auto Input (Digital Input 3) is "
                                 "open and the E-Stop (Digital Input 4) is closed.")));
    Text(mo.left,
         StepText(S::ManualOperation,
                  QStringLiteral("%1.2) Preset the initial run torque slightly above 0.00% "
                                 "but below the stall torque, and the manual torque "
                                 "slightly above it.")));
    Text(mo.left,
         StepText(S::ManualOperation,
                  QStringLiteral("%1.3) Close the Run Input (Digital Input 2) and observe "
                                 "the material. Adjust the Initial Run Torque level until "
                                 "the desired results are achieved.")));
    Text(mo.left,
         StepText(S::ManualOperation,
                  QStringLiteral("%1.4) After the run delay the torque ramps to the manual "
                                 "torque level: adjust it for the desired tension, also as "
                                 "the diameter decreases, with the accel and decel "
                                 "times.")));
    Text(mo.left,
         StepText(S::ManualOperation,
                  QStringLiteral("%1.5) When the run input opens, the manual torque stays "
                                 "until the stop delay, then ramps back to the stall "
                                 "torque.")));
    RowList(*this, mo.right,
            {R::ManualRunInput, R::ManualAutoInput, R::EStopInput, R::ManualRunDelayMode, R::ManualStallTorque,
             R::ManualInitialRunTorque, R::ManualAccelTime, R::ManualDecelTime});

    // Auto operation.
    Columns ao = TwoColumns(Page(S::AutoOperation));
    Text(ao.left,
         StepText(S::AutoOperation,
                  QStringLiteral("%1.1) This step is only required if the auto mode of operation is desired.")));
    Text(ao.left,
         StepText(S::AutoOperation,
                  QStringLiteral("%1.2) Ensure that the Auto Input (Digital Input 3) and "
                                 "E-Stop Input (Digital Input 4) are closed.")));
    // The %2 is filled with the manual operation step's number, naming the step whose items are
    // repeated here.
    Text(ao.left,
         StepText(S::AutoOperation,
                  QStringLiteral("%1.3) and %1.4) As in %2.2, with the tension setpoint "
                                 "preset slightly above zero."))
             .arg(StepNumber(S::ManualOperation)));
    Text(ao.left,
         StepText(S::AutoOperation,
                  QStringLiteral("%1.5) Close the Run input (Digital input 2) and observe "
                                 "the material. Adjust the Initial Run Torque level until "
                                 "the desired results are achieved.")));
    Text(ao.left,
         StepText(S::AutoOperation,
                  QStringLiteral("%1.6) After the run delay the torque ramps to a diameter "
                                 "based level: adjust the tension setpoint for the desired "
                                 "tension.")));
    RowList(*this, ao.right, {R::AutoInput, R::AutoRunInput, R::AutoInitialRunTorque, R::AutoStallTorque});

    // Auto operation, continued.
    Columns ac = TwoColumns(Page(S::AutoOperationContinued));
    Text(ac.left,
         StepText(S::AutoOperationContinued,
                  QStringLiteral("%1.1) Inertia torque keeps the material from slackening while the line "
                                 "decelerates. Decelerate in small steps and adjust the inertia "
                                 "compensation: slack material means too little, tightening or stretching "
                                 "too much; then in larger steps.")));
    Text(ac.left,
         StepText(S::AutoOperationContinued,
                  QStringLiteral("%1.2) With loadcells set PID 1 Enable to True. Decreasing the proportional "
                                 "gain or increasing the integral time makes operation more stable; the "
                                 "tension setpoint passes an accel/decel block whose times may be "
                                 "adjusted.")));
    RowList(*this, ac.right,
            {R::InertiaComp, R::AutoAccelTime, R::AutoDecelTime, R::PidEnable, R::PropGain, R::IntegralTime});
}

void FormCalibrateBLO::BuildDiameterMethods()
{
    namespace S = BrakeStep;
    // One frame per method, in the order of these names: index 1 is the external signal and index
    // 4 the line speed / letoff speed method.
    m_diameterFrames = DiameterFrames(
        Page(S::Diameter), S::Diameter,
        {"None", "External Diameter Signal", "Letoff Revolutions", "Line Revolutions", "Line Speed / Letoff Speed"});
    const QVector<QGroupBox *> &method = m_diameterFrames;
    // The two revolution-counting methods get their texts and rows from DiameterMethodTexts.
    DiameterMethodTexts(*this, method, S::Diameter, {R::RollRevThickness, R::RollRevPulsesPerRev},
                        {R::LineRevThickness, R::LineRevPulsesPerRev, R::LineRevLengthPerRev});

    QVBoxLayout *c = Column(method[1]);
    Text(c, StepText(S::Diameter, QStringLiteral("%1.1) Input core diameter signal and click 0% Auto.")));
    Text(c, StepText(S::Diameter, QStringLiteral("%1.2) Input Maximum diameter signal and click 100% Auto.")));
    InputCalibration(*this, c,
                     {QStringLiteral("fraDiaPresent"), QString(), QStringLiteral("fraDiaMin"),
                      N("btnCal", R::DiameterZero), QStringLiteral("fraDiaMax"), N("btnCal", R::DiameterFull),
                      R::DiameterStatus, R::DiameterZero, R::DiameterFull});

    // Only the 0% point is calibrated with a button press here. The 100% value is computed and
    // sent with Set, and both frames show the same two rows.
    c = Column(method[4]);
    const QList<int> letoffRows = {R::LetoffZero, R::LetoffFull};
    Text(c, StepText(S::Diameter, QStringLiteral("%1.1) With letoff stopped, click 0% Auto.")));
    Rows(*this, Frame(c, QStringLiteral("fraLetoffMin"), QStringLiteral("Input 0% (Minimum) Signal")), letoffRows)
        .Add(R::LetoffZero, Button(N("btnCal", R::LetoffZero), QStringLiteral("0% Auto")));
    {
        Grid g(c);
        g.Add({Caption(StepText(S::Diameter, QStringLiteral("%1.2) Enter Letoff Core Diameter:"))),
               m_coreDiameter = Entry(QStringLiteral("txtLetoffCoreDiameter")), Caption(QStringLiteral("in."))});
        g.Add({Caption(StepText(S::Diameter, QStringLiteral("%1.3) Enter Encoder Resolution:"))),
               m_encoderPpr = Entry(QStringLiteral("txtLetoffEncoderPpr")), Caption(QStringLiteral("PPR"))});
        g.Layout()->setColumnStretch(3, 1);
    }
    // Filled from the encoder resolution, the line surface speed and the core diameter when the
    // resolution box loses focus; see eventFilter.
    m_letoffFull = Entry(QStringLiteral("txtLetoffFullCalibration"));
    Rows(*this, c).AddLine(nullptr, m_letoffFull, {},
                           Paragraph(StepText(S::Diameter,
                                              QStringLiteral("%1.4) Since a brake letoff cannot be run to "
                                                             "perform an auto calibration, calculations "
                                                             "based on input says that the 100% "
                                                             "Calibration should be:"))));
    Text(c, StepText(S::Diameter, QStringLiteral("%1.5) Click \"Set\" to transfer the value to the QX.")));
    Rows(*this, Frame(c, QStringLiteral("fraLetoffMax"), QStringLiteral("100% (Maximum) Calibration")), letoffRows)
        .Add(R::LetoffFull, Button(N("btnCal", R::LetoffFull), QStringLiteral("Set")));
}

int FormCalibrateBLO::ShowDiameterMethod() { return StepControls::ShowDiameterMethod(*this, m_diameterFrames); }

void FormCalibrateBLO::OnShowStep(int tab)
{
    // A later change of the system information reaches the copy when the transducer's step is shown again.
    if (tab == BrakeStep::Transducer)
        CalcBox(Calc::AirCopy)->setText(CalcBox(Calc::AirRequired)->text());
}

// The forced-output state is taken from Calc::ForcedOutput when the last opening step runs.
void FormCalibrateBLO::LastOpeningStep() { m_output = Calc::ForcedOutput(); }

// v starts default-constructed, and steps with no check below return its pass.
bool FormCalibrateBLO::ValidateStep(int tab)
{
    StepVerdict v;
    switch (tab) {
    case BrakeStep::SystemInfo:
        v = Calc::ValidateSystemInfo(m_recalc->Texts());
        // A negative focus means there is no box to focus, as with empty system information.
        if (!v.pass && v.focus >= 0)
            FocusBox(CalcBox(v.focus), v.select);
        break;
    case BrakeStep::Loadcell:
        // When the no-loadcell note is shown, the forces are not checked.
        v = Calc::ValidateLoadcell(!m_loadcell.note->isHidden(), TextOf(Design().loadcell->fullLoad),
                                   TextOf(Design().loadcell->force));
        // The force box lies outside the recalculated boxes, so the check names it by the
        // CalibratingForceBox marker, which is mapped here to the design's loadcell force control.
        if (!v.pass && v.focus == Calc::CalibratingForceBox)
            FocusBox(ControlAs<QLineEdit>(Design().loadcell->force), v.select);
        break;
    case BrakeStep::LineSpeed:
        v = Calc::ValidateLineSpeed(m_surfaceSpeed->text(), SurfaceSpeed());
        if (!v.pass && v.focus == Calc::SurfaceSpeedBox)
            FocusBox(m_surfaceSpeed, false);
        break;
    default:
        break;
    }
    return v.pass;
}

// The refreshes for indices 0, 1 and 2 surround the loadcell update, and the full load copy comes
// after that update in each tick.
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
    // Only the loadcell zero row triggers the test.
    if (row == R::LoadcellZero)
        LoadcellTest();
}

void FormCalibrateBLO::LoadcellTest()
{
    // Read afresh each tick: a connection changed while the window is open counts.
    bool inUse = true; // a tag that is not a number counts as met
    bool ok = false;
    // When row 0's tag parses as an integer, Calc::LoadcellInUse decides; otherwise the loadcell
    // counts as in use and the step stays shown.
    const int row0 = RowTag(0).toInt(&ok);
    if (ok)
        inUse = Calc::LoadcellInUse(Device(), row0);
    ShowSkipped(*this, BrakeStep::Loadcell, m_loadcell, !inUse);
}

void FormCalibrateBLO::btnSetQXOut_Click(int index)
{
    // Indices other than 0 and 1 do nothing.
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

bool FormCalibrateBLO::AskAtEnd()
{
    // The base class's answer is not used: after readying the output the window always returns
    // true.
    CalibrationAssistant::AskAtEnd();
    Quietly([&] { m_output.Ready(FindDevice()); });
    return true;
}

void FormCalibrateBLO::TakeBackAtEnd()
{
    Quietly([&] { m_output.TakeBack(FindDevice()); });
}

// Returns an empty list when nothing is forced or FindDevice finds no device. Otherwise each
// forced parameter becomes one entry with the device's key and the label "E/P transducer output".
QList<ProgramEndWindow::Restore> FormCalibrateBLO::Restores() const
{
    QList<Restore> restores;
    const ClassQXPID *device = FindDevice();
    // Only set while online: forced, it was sent to the controller.
    if (!m_output.Forced() || !device)
        return restores;
    for (const auto &[param, value] : m_output.Restores())
        restores.append({device->Key(), param, value, QStringLiteral("E/P transducer output")});
    return restores;
}

// Calls then once, with true to go on making the parameters permanent or with false to stop; with
// no forced output it goes on at once.
void FormCalibrateBLO::BeforeMakePermanent(std::function<void(bool goOn)> then)
{
    // The forced values must not be saved as the controller's own: the
    // restored ones reach the controller before the save command does.
    if (!m_output.Forced()) {
        then(true);
        return;
    }
    // Reset sends the restored values; the save then waits until both outputs' parameters report a
    // write flag of 0.
    m_output.Reset(Device());
    auto written = [this] {
        // No device counts as written, so nothing waits.
        const ClassQXPID *device = Device();
        return !device
            || (device->ParamWriteFlag(P::LogicSwitch::OffValue(1)) == 0
                && device->ParamWriteFlag(P::DigitalInput::OpenValue(4)) == 0);
    };
    if (!IsOnline() || written()) {
        then(true);
        return;
    }
    // The connection ending meanwhile (going offline, the line lost) is told
    // once, and nothing more is asked or sent; going offline writes the
    // restores itself. Bounded: a connection that stops answering is the
    // online machine's to report. The window's clock: closed meanwhile,
    // nothing follows.
    const auto goingOffline = [] { return Global::ParameterHost().GoingOffline(); };
    // Checked every 50 ms for up to 10 s, ending early when the connection drops, the program
    // starts going offline or both writes are done. then is moved into the callback, which calls
    // it exactly once. The callback ignores its bool, so a timeout while still online goes on with
    // the save.
    WaitClock::Until(
        this, [written, goingOffline] { return !IsOnline() || goingOffline() || written(); }, MaxRestoreWaitMs,
        RestoreTickMs,
        [this, goingOffline, then = std::move(then)](bool) {
            if (IsOnline() && !goingOffline()) {
                then(true);
                return;
            }
            // Still online at this point means the program is going offline; otherwise the
            // connection has ended.
            Global::ShowMessage(IsOnline() ? QStringLiteral("The program is going offline: the parameters were not "
                                                            "made permanent.")
                                           : QStringLiteral("The connection to the Arvex QX ended before the restored "
                                                            "outputs were written: the parameters were not made "
                                                            "permanent."),
                                MessageStyle::OkOnly + MessageStyle::Exclamation, Design().caption);
            then(false);
        });
}

bool FormCalibrateBLO::eventFilter(QObject *watched, QEvent *event)
{
    // Only the encoder resolution box losing focus recomputes the 100% figure; changing the core
    // diameter alone does not.
    if (event->type() == QEvent::FocusOut && watched == m_encoderPpr)
        Quietly([&] {
            m_letoffFull->setText(
                Calc::LetoffCalibration(m_encoderPpr->text(), SurfaceSpeed(), m_coreDiameter->text()));
        });
    // The event is always passed on, so the base class's own filtering still runs.
    return CalibrationAssistant::eventFilter(watched, event);
}
