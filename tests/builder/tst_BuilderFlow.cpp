// The builder's screen flow without widgets, on a table of answer sequences:
// the straight paths of the applications, Back and Next over each kind of
// screen, refused Nexts (no option chosen, 0% calibration not below 100%).
// Each sequence is also run through the builder window, and both must end
// with the same builder device, current device, I/O listing, results and
// messages.

#include "BuilderFixture.h"
#include "BuilderFlow.h"
#include "TestMain.h"
#include "frmWizard.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace ScreenVectors;

namespace {

// A walk is screen, step pairs: a step >= 0 chooses the option at that
// position and presses Next; the others are below.
constexpr int kNext = -1;           // Next with the screen as it is
constexpr int kBack = -2;           // Back
constexpr int kRefused = -3;        // Next, which must refuse and stay
// Build copies the 0% parameter's value, sets it to the 100% value, presses Next expecting the
// refusal message, then restores the copy so the rest of the walk runs as it would without this
// step.
constexpr int kBadCalibration = -4; // 0% set to the 100% value, Next refused, 0% put back

// Every value and write flag of a device.
struct DeviceState
{
    // These two lists run in parallel, indexed by parameter number from 0 up to the device's
    // software parameter count, so QCOMPARE on two states fails on any differing count, value or
    // flag.
    QList<int> values, flags;
    bool entireSet = false;
};

// Reads the device parameter by parameter in index order; `d` is dereferenced at once, so a null
// device cannot be passed.
DeviceState StateOf(const ClassQXPID *d)
{
    DeviceState s;
    for (int n = 0; n < int(d->ParamCountSoftware()); ++n) {
        s.values << d->ParamValue(n);
        s.flags << d->ParamWriteFlag(n);
    }
    s.entireSet = d->WriteEntireSetFlag();
    return s;
}

// What a build leaves behind.
struct Outcome
{
    // Build appends one entry per walk pair before acting on it, and a final one after the loop;
    // when the walk stops early on a wrong screen, the last entry is that wrong screen.
    QList<int> screens; // the screen before each step, and the last
    DeviceState builder, current;
    QList<ListingRow> rows;
    QList<int> results;
    QStringList messages;
};

ClassQXPID *Current() { return Global::MainDevices().AvxQx().Item(Global::CurrentDeviceKey()); }

// A fresh current device for each build.
void NewCurrentDevice()
{
    ClassArvexQXDevices &devices = Global::MainDevices().AvxQx();
    // Key 1 is replaced before every build, so the flow run and the window run of a row both start
    // from a device holding the same values.
    if (ClassQXPID *old = devices.Item(1)) {
        old->SetSoftwareModifiedFlag(false);
        devices.Remove(1);
    }
    devices.Add(QStringLiteral("Arvex QX 1"), 1);
    Global::SetCurrentDeviceKey(1);
    Current()->SetParamValue(205, 1234); // a value no build touches
}

// Collects the recorded message texts in the order shown since the last Clear; walks counts the
// refusal texts in this list and compares the whole list between the two runs.
QStringList MessageTexts()
{
    QStringList texts;
    for (const RecordedMessage &m : ScriptedMessages::Instance().Messages())
        texts << m.text;
    return texts;
}

// A template so one helper reads the same five result fields, in this fixed order, from whatever
// `flow.Finish` and `w->Results` return; walks reads element 0, wizWriteParams, and expects 1.
template <class R>
QList<int> ResultsOf(const R &r)
{
    return {r.wizWriteParams, r.FormArgument, r.wizStartCTCWConfig, r.wizStartBLOConfig, r.wizStartTWConfig};
}

// The calibration parameters of the input a calibration screen works on.
std::array<int, 2> CalibrationPair(int point)
{
    // With s the I/O status parameter of the point, points 10 and up give {s-10, s-8} and lower
    // points give {s-20, s-16}; Build treats element 0 as the 0% value and element 1 as the 100%
    // value.
    const int s = BuilderEngine::IOStatusParam(point);
    return point >= 10 ? std::array<int, 2>{s - 10, s - 8} : std::array<int, 2>{s - 20, s - 16};
}

// One way of pressing the builder's buttons: the flow alone, or the window.
class Driver
{
public:
    // Build drives either implementation through the same calls; Open must succeed before any
    // other call, and Screen is read after each Next or Back to see where the press led.
    virtual ~Driver() = default;
    virtual bool Open() = 0;
    virtual int Screen() const = 0;
    virtual void Choose(int position) = 0;
    virtual void Untick() = 0; // the factory-defaults box of screen 0
    virtual void Next() = 0;
    virtual void Back() = 0;
    virtual bool BackEnabled() const = 0;
    virtual int CalibrationPoint() const = 0;
    virtual BuilderEngine &Engine() = 0;
    virtual QList<int> Finish() = 0;
};

// Keeps its own copy of the current screen's answer: Choose and Untick edit the copy, Next or Back
// hand it to the flow, and the copy is then re-read from Shown so it always matches the screen now
// current.
class FlowDriver : public Driver
{
    BuilderFlow flow;
    BuilderAnswer answer;

public:
    bool Open() override
    {
        if (!flow.Load())
            return false;
        answer = flow.Shown();
        return true;
    }
    int Screen() const override { return flow.CurrentScreen(); }
    // The option number is the screen's FirstOption entry in ScreenTable plus the position, so
    // position 2 on a screen whose first option is 40 sets option 42.
    void Choose(int position) override { answer.option = ScreenTable[size_t(Screen())][FirstOption] + position; }
    void Untick() override { answer.checkBox = false; }
    void Next() override
    {
        const QString refusal = flow.Next(answer);
        // A refusal is routed through Global::ShowMessage so it is recorded with the other
        // scripted messages, letting walks compare the message lists of the flow and window runs.
        if (!refusal.isEmpty())
            Global::ShowMessage(refusal, MessageStyle::OkOnly, QString());
        answer = flow.Shown();
    }
    void Back() override
    {
        flow.Back(answer);
        answer = flow.Shown();
    }
    bool BackEnabled() const override { return flow.BackEnabled(); }
    int CalibrationPoint() const override { return flow.Calibration(Screen()).point; }
    BuilderEngine &Engine() override { return flow.Engine(); }
    QList<int> Finish() override { return ResultsOf(flow.Finish(answer)); }
};

// The window lives only as long as this driver; walks creates it in its own scope so the window is
// destroyed before the outcomes are compared.
class WindowDriver : public Driver
{
    std::unique_ptr<frmWizard> w = std::make_unique<frmWizard>();

public:
    bool Open() override
    {
        if (!w->Load())
            return false;
        w->show();
        return true;
    }
    int Screen() const override { return w->CurrentScreen(); }
    void Choose(int position) override
    {
        // When Option1 returns no button nothing is clicked, and the Next that follows then sees
        // no option chosen.
        if (QRadioButton *b = w->Option1(ScreenTable[size_t(Screen())][FirstOption] + position))
            b->click();
    }
    void Untick() override { w->CheckBox(0)->setChecked(false); }
    // CmdNav(3) is the Next button here, CmdNav(2) Back and CmdNav(4) Finish.
    void Next() override { w->CmdNav(3)->click(); }
    void Back() override { w->CmdNav(2)->click(); }
    bool BackEnabled() const override { return w->CmdNav(2)->isEnabled(); }
    // Finds the calibrated point from the heading text: it tries points 6 to 11 and returns the
    // first whose short name followed by ":" ends the heading, as in "Calibrate signal input for
    // Analog Input 1:"; -1 means no match.
    int CalibrationPoint() const override
    {
        for (int p = 6; p <= 11; ++p)
            if (w->LabelHeader(Screen())->text().endsWith(BuilderEngine::IOShortName(p) + QStringLiteral(":")))
                return p;
        return -1;
    }
    BuilderEngine &Engine() override { return w->Engine(); }
    QList<int> Finish() override
    {
        w->CmdNav(4)->click();
        return ResultsOf(w->Results());
    }
};

// Builds with `driver`: the walk, with Back and the same answer again after
// every Next when `bounce`, then Finish on the finish screen.
Outcome Build(Driver &driver, const QList<int> &walk, bool factoryDefaults, bool bounce)
{
    // An early return leaves `out` partly filled, so walks then fails on the screen list rather
    // than on later fields.
    Outcome out;
    NewCurrentDevice();
    ScriptedMessages::Instance().Clear();
    if (!driver.Open())
        return out;
    if (!factoryDefaults)
        driver.Untick();
    // The walk is read two entries at a time; an odd last entry is ignored.
    for (int i = 0; i + 1 < walk.size(); i += 2) {
        const int screen = walk[i], step = walk[i + 1];
        out.screens << driver.Screen();
        // A walk that reaches a screen other than the one it expects ends here, with the
        // unexpected screen as the last entry of `screens`.
        if (driver.Screen() != screen)
            return out;
        if (step == kBack) {
            driver.Back();
            continue;
        }
        if (step == kBadCalibration) {
            const std::array<int, 2> pair = CalibrationPair(driver.CalibrationPoint());
            // Both drivers edit the builder parameters through their engine, which the calibration
            // screen reads when Next checks 0% against 100%.
            const qint32 zero = driver.Engine().GetBuilderParam(pair[0]);
            driver.Engine().SetBuilderParam(pair[0], driver.Engine().GetBuilderParam(pair[1]));
            driver.Next();
            driver.Engine().SetBuilderParam(pair[0], zero);
            continue;
        }
        // kNext and kRefused both reach here without Choose; they differ only in the number of
        // refusal messages walks expects.
        if (step >= 0)
            driver.Choose(step);
        driver.Next();
        const int reached = driver.Screen();
        // There is no bounce when Next was refused, because the screen did not change, or when the
        // new screen has Back disabled.
        if (!bounce || reached == screen || !driver.BackEnabled())
            continue;
        // Back, then the same answers again until the screen is reached again.
        driver.Back();
        // The replay presses Next until the reached screen returns; the guard stops it after eight
        // presses, and if the screen was still not reached, the next pair's screen check ends the
        // walk.
        for (int guard = 0; guard < 8 && driver.Screen() != reached; ++guard) {
            // Only the screen of the original step gets its option again; any screen passed on the
            // way is taken as it is shown.
            if (driver.Screen() == screen && step >= 0)
                driver.Choose(step);
            driver.Next();
        }
    }
    out.screens << driver.Screen();
    // The builder device is read before Finish and the current device after it, so the outcome
    // holds both what was built and what Finish left on the current device.
    out.builder = StateOf(BuilderEngine::BuilderDevice());
    out.results = driver.Finish();
    out.current = StateOf(Current());
    out.rows = BuilderFixture::Rows();
    out.messages = MessageTexts();
    return out;
}

// Flattens {screen, step} pairs into the alternating list Build reads, e.g. {{0, kNext}, {2, 0}}
// becomes 0, -1, 2, 0.
QList<int> Pairs(std::initializer_list<QPair<int, int>> pairs)
{
    QList<int> walk;
    for (const auto &p : pairs)
        walk << p.first << p.second;
    return walk;
}

// Each pair is the screen expected before the step; the walk ends with Next on screen 84, and
// walks expects this to reach finish screen 24.
const QList<int> kBasicPid = Pairs({{0, kNext},
                                    {2, 0},
                                    {3, 2},
                                    {4, kNext},
                                    {6, 0},
                                    {9, kNext},
                                    {8, kNext},
                                    {10, 1},
                                    {120, 1},
                                    {88, kNext},
                                    {83, 0},
                                    {84, kNext}});
const QList<int> kCtcw = Pairs({{0, kNext},
                                {2, 1},
                                {49, 1},
                                {160, 0},
                                {170, kNext},
                                {166, 3},
                                {214, 1},
                                {126, 0},
                                {127, 0},
                                {16, 1},
                                {133, 0},
                                {83, 0},
                                {84, kNext}});
const QList<int> kBrakeLetoff = Pairs({{0, kNext},
                                       {2, 2},
                                       {46, 1},
                                       {160, 0},
                                       {170, kNext},
                                       {166, 4},
                                       {124, 0},
                                       {201, 0},
                                       {203, 0},
                                       {204, 0},
                                       {205, 0},
                                       {16, 1},
                                       {208, 1},
                                       {209, 2},
                                       {83, 0},
                                       {84, kNext}});
const QList<int> kTurretWinder = Pairs(
    {{0, kNext}, {2, 5}, {89, 0}, {67, kNext}, {73, 0}, {3, 0}, {4, kNext}, {6, 0}, {9, kNext}, {8, kNext}, {16, 1}});
// Written flat, with -1 standing for kNext; the three surface and pull roll walks share this
// ending from screen 9 onward.
const QList<int> kTail{9, -1, 8, -1, 10, 1, 120, 1, 88, -1, 16, 1, 83, 0, 84, -1};
const QList<int> kSurfaceWinder = QList<int>{0, -1, 2, 3, 42, 0, 43, 0, 3, 0, 4, -1, 6, 0} + kTail;
const QList<int> kSurfaceUnwinder = QList<int>{0, -1, 2, 3, 42, 1, 44, 1, 115, 1, 116, -1, 6, 0} + kTail;
const QList<int> kPullRoll = QList<int>{0, -1, 2, 3, 42, 2, 45, 0, 3, 2, 4, -1, 6, 0} + kTail;
const QList<int> kCenterWinder{0,  -1, 2, 1,  49, 0,  51, 2,  86, 0,  93, -1, 61,
                               -1, 62, 1, 67, -1, 27, -1, 16, 1,  83, 0,  84, -1};
const QList<int> kCenterUnwinder{0, -1, 2, 2,  46, 0, 47,  0, 26, 1,  3,  3, 4,  -1, 6,  0,
                                 9, -1, 8, -1, 10, 1, 120, 1, 88, -1, 16, 1, 83, 0,  84, -1};
// Center unwinder with the diameter from roll revolutions, reset automatically.
const QList<int> kUnwinder{0, -1, 2, 2, 46, 0, 47, 0, 26, 0, 86, 1, 60, -1, 62, 5};
const QList<int> kUnwinderTail{65, 0, 66, -1, 67, -1, 115, 1, 116, -1, 6, 0, 9, -1, 8, -1, 83, 0, 84, -1};

} // namespace

class TestBuilderFlow : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before any row, so every build uses the installed factory.
    void initTestCase() { BuilderFixture::InstallBuiltFactory(); }

    void walks_data()
    {
        QTest::addColumn<QList<int>>("walk");
        QTest::addColumn<bool>("factoryDefaults");
        QTest::addColumn<bool>("bounce");
        QTest::addColumn<int>("finishScreen");
        const QList<std::pair<const char *, QList<int>>> applications{
            {"basic PID", kBasicPid},
            {"CTCW", kCtcw},
            {"brake letoff", kBrakeLetoff},
            {"turret winder", kTurretWinder},
            {"surface winder", kSurfaceWinder},
            {"surface unwinder", kSurfaceUnwinder},
            {"pull roll", kPullRoll},
            {"center winder", kCenterWinder},
            {"center unwinder", kCenterUnwinder},
        };
        // Each application runs twice, plainly and with a bounce after every Next; false for
        // factoryDefaults makes Build untick the box on screen 0.
        for (const auto &[name, walk] : applications) {
            QTest::addRow("%s", name) << walk << false << false << 24;
            QTest::addRow("%s, Back and Next on every screen", name) << walk << false << true << 24;
        }
        QTest::newRow("basic PID from factory defaults") << kBasicPid << true << false << 24;
        // Back over I/O choices, a calibration and an output screen, answered otherwise.
        QTest::newRow("basic PID, other answers after Back") << Pairs({{0, kNext},
                                                                       {2, 0},
                                                                       {3, 2},
                                                                       {4, kBack},
                                                                       {3, 1},
                                                                       {4, kNext},
                                                                       {6, 0},
                                                                       {9, kNext},
                                                                       {8, kNext},
                                                                       {10, 1},
                                                                       {120, 1},
                                                                       {88, kNext},
                                                                       {83, 1},
                                                                       {84, kBack},
                                                                       {83, 0},
                                                                       {84, kNext}})
                                                             << false << false << 24;
        // Each added loop presses Back on 65 and picks option 5 again on 62, so screen 65 is
        // visited nine times before the tail.
        QTest::newRow("unwinder, action screens passed eight times") << [] {
            QList<int> walk = kUnwinder;
            for (int i = 0; i < 8; ++i)
                walk += QList<int>{65, kBack, 62, 5};
            return walk + kUnwinderTail;
        }() << false << false << 24;
        QTest::newRow("unwinder, other reset after Back")
            << kUnwinder + QList<int>{65, kBack, 62, 1} + kUnwinderTail << false << false << 24;
        QTest::newRow("brake letoff, action screens passed twice")
            << QList<int>{0,   -1, 2,   2, 46,  1, 160, 0, 170, -1, 166, 5, 124, kBack, 166, 5, 124, 0,
                          201, 0,  203, 0, 204, 0, 205, 0, 16,  1,  208, 1, 209, 2,     83,  0, 84,  -1}
            << false << false << 24;
        // The walk is 2 refused, 2 with option 0, 3 refused, then kBasicPid.mid(4), which begins
        // {3, 2}; walks therefore expects exactly two refusal messages.
        QTest::newRow("no option chosen, then chosen")
            << Pairs({{0, kNext}, {2, kRefused}, {2, 0}, {3, kRefused}}) + kBasicPid.mid(4) << false << false << 24;
        // mid(0, 6) holds the pairs for screens 0, 2 and 3, and mid(6) starts at {4, kNext}, so
        // screen 4 is visited once for the refused calibration and once to go on.
        QTest::newRow("0% calibration not below 100%")
            << kBasicPid.mid(0, 6) + QList<int>{4, kBadCalibration} + kBasicPid.mid(6) << false << false << 24;
        // kCenterWinder.mid(10) starts at {93, kNext}, so screen 93 is refused once and then
        // passed.
        QTest::newRow("frequency input calibration refused")
            << QList<int>{0, -1, 2, 1, 49, 0, 51, 2, 86, 0, 93, kBadCalibration} + kCenterWinder.mid(10) << false
            << false << 24;
    }
    // The flow alone ends where the window ends, with the same devices, listing and messages.
    void walks()
    {
        QFETCH(QList<int>, walk);
        QFETCH(bool, factoryDefaults);
        QFETCH(bool, bounce);
        QFETCH(int, finishScreen);
        // Each driver lives in its own scope, so the flow driver is destroyed before the builder
        // device count is checked.
        Outcome flow, window;
        {
            FlowDriver driver;
            flow = Build(driver, walk, factoryDefaults, bounce);
        }
        // After the flow run, the builder device list must be empty again.
        QCOMPARE(Global::BuilderDevices().AvxQx().Count(), 0);
        QCOMPARE(flow.screens.last(), finishScreen);
        QList<int> expected;
        // `expected` holds the screen of every pair; `screens` has one entry more, the last
        // screen, so only its prefix is compared.
        for (int i = 0; i + 1 < walk.size(); i += 2)
            expected << walk[i];
        QCOMPARE(flow.screens.mid(0, expected.size()), expected);
        // Every kRefused or kBadCalibration step must yield exactly one of the two refusal texts,
        // and no other step may yield either.
        const int refusals = int(walk.count(kRefused) + walk.count(kBadCalibration));
        QCOMPARE(int(flow.messages.count(QStringLiteral("You must choose one of the available options.")))
                     + int(flow.messages.count(QStringLiteral(
                         "100% calibration must be greater than 0% calibration. Please check your entries."))),
                 refusals);
        // value(0) gives 0 on an empty list, so a build that never reached Finish also fails here.
        QCOMPARE(flow.results.value(0), 1);
        {
            WindowDriver driver;
            window = Build(driver, walk, factoryDefaults, bounce);
        }
        QCOMPARE(flow.screens, window.screens);
        QCOMPARE(flow.messages, window.messages);
        QCOMPARE(flow.builder.values, window.builder.values);
        QCOMPARE(flow.builder.flags, window.builder.flags);
        QCOMPARE(flow.builder.entireSet, window.builder.entireSet);
        QCOMPARE(flow.current.values, window.current.values);
        QCOMPARE(flow.current.flags, window.current.flags);
        QCOMPARE(flow.current.entireSet, window.current.entireSet);
        QCOMPARE(flow.rows, window.rows);
        QCOMPARE(flow.results, window.results);
    }

    // What the flow gives the window to show, read without widgets.
    void showsWithoutWidgets()
    {
        NewCurrentDevice();
        ScriptedMessages::Instance().Clear();
        BuilderFlow flow;
        QVERIFY(flow.Load());
        // On screen 0, Back and Finish are off and Next is on.
        QVERIFY(!flow.BackEnabled() && flow.NextEnabled() && !flow.FinishEnabled());
        const auto step = [&](int option) {
            BuilderAnswer answer = flow.Shown();
            if (option >= 0)
                answer.option = ScreenTable[size_t(flow.CurrentScreen())][FirstOption] + option;
            return flow.Next(answer);
        };
        // Leaves screen 0 with its box as shown, which leads to screen 2.
        step(kNext);
        // A refused Next leaves the screen and the history as they were.
        const int history = flow.HistoryCount();
        // Next on screen 2 with no option chosen returns the refusal text instead of moving on.
        QCOMPARE(step(kNext), QStringLiteral("You must choose one of the available options."));
        QCOMPARE(flow.CurrentScreen(), 2);
        QCOMPARE(flow.HistoryCount(), history);
        step(4); // level control
        QCOMPARE(flow.CurrentScreen(), 3);
        QCOMPARE(flow.Heading(3), BuilderStrings[7]);
        step(0);
        QCOMPARE(flow.CurrentScreen(), 4);
        // The calibration screen runs its timer, and the timer stops again on the screen after it.
        QVERIFY(flow.CalibrationTimerOn());
        const BuilderCalibrationShown &c = flow.Calibration(4);
        QCOMPARE(c.point, 6);
        QCOMPARE(flow.Heading(4), QStringLiteral("Calibrate signal input for Analog Input 1:"));
        QCOMPARE(c.maxVolts, QStringLiteral("10.00"));
        QVERIFY(c.voltsShown && !c.presentEnabled); // offline
        step(kNext);
        QCOMPARE(flow.CurrentScreen(), 6);
        QVERIFY(!flow.CalibrationTimerOn());
        QVERIFY(!flow.OptionEnabled(221)); // Analog Input 1, taken on screen 3
        QVERIFY(flow.OptionEnabled(222));
        // Back onto the I/O choice frees its point and takes its row back.
        const QList<ListingRow> rows = BuilderFixture::Rows();
        // The listing's last row belongs to point 6, reserved by the choice on screen 3.
        QCOMPARE(rows.last().point, 6);
        // The first Back returns to the calibration screen and restarts its timer; the second
        // returns to the I/O choice, which frees point 6 and removes that row.
        flow.Back(flow.Shown());
        QCOMPARE(flow.CurrentScreen(), 4);
        QVERIFY(flow.CalibrationTimerOn());
        flow.Back(flow.Shown());
        QCOMPARE(flow.CurrentScreen(), 3);
        QVERIFY(!flow.Engine().IOReserved(6));
        QCOMPARE(BuilderFixture::Rows(), rows.mid(0, rows.size() - 1));
    }

    // An output screen shows the rows of the output chosen before it.
    void outputScreenRows()
    {
        NewCurrentDevice();
        BuilderFlow flow;
        QVERIFY(flow.Load());
        // The bound size - 4 stops after the pair {88, kNext}, leaving the last two pairs (83 and
        // 84) unplayed, so the flow ends on screen 83.
        for (int i = 0; i + 1 < kBasicPid.size() - 4; i += 2) {
            BuilderAnswer answer = flow.Shown();
            if (kBasicPid[i + 1] >= 0)
                answer.option = ScreenTable[size_t(flow.CurrentScreen())][FirstOption] + kBasicPid[i + 1];
            flow.Next(answer);
        }
        QCOMPARE(flow.CurrentScreen(), 83);
        BuilderAnswer answer = flow.Shown();
        // Position 1 differs from kBasicPid's choice of 0 on this screen.
        answer.option = ScreenTable[83][FirstOption] + 1; // Analog Output 2
        flow.Next(answer);
        QCOMPARE(flow.CurrentScreen(), 84);
        // Screen 84 shows rows for parameters 104 and 106.
        QCOMPARE(ScreenTable[84][RowParam], qint16(104));
        QCOMPARE(ScreenTable[84][RowParam + 1], qint16(106));
        QCOMPARE(flow.Heading(84), QStringLiteral("Set Bias and Gain for Analog Output 2:"));
        QVERIFY(!flow.OutputModeShown(84));
        QVERIFY(!flow.RowBoxShown(ScreenTable[84][RowBox + 2]));
        QVERIFY(flow.FinishEnabled() == false && flow.NextEnabled());
        // Next with the answer as shown moves from the output screen to finish screen 24.
        flow.Next(flow.Shown());
        QCOMPARE(flow.CurrentScreen(), 24);
        QVERIFY(flow.FinishEnabled() && !flow.NextEnabled());
        // This build shows and ticks none of these application boxes, and Make Permanent is
        // neither enabled nor ticked.
        for (BuilderFlow::FinishBox box :
             {BuilderFlow::TurretWinderBox, BuilderFlow::BrakeLetoffBox, BuilderFlow::CtcwBox})
            QVERIFY(!flow.FinishBoxShown(box) && !flow.FinishBoxTicked(box));
        QVERIFY(!flow.MakePermanentEnabled() && !flow.FinishBoxTicked(BuilderFlow::MakePermanentBox));
    }
};

ARVEX_TEST_MAIN(TestBuilderFlow)
#include "tst_BuilderFlow.moc"
