// The block-window frame: rows show their parameters, states and the stored
// colours; the Shift press; the System window's value-only refresh; another
// collection and no device; help topics; find-or-open.

#include "BlockControls.h"
#include "BlockFixture.h"
#include "BlockWindow.h"
#include "BlockWindows.h"
#include "FormAux.h"
#include "FormQXPIDLoop.h"
#include "FormSystem.h"
#include "Global.h"
#include "ClassMyHtmlHelp.h"
#include "GlobalBlockFrame.h"
#include "GlobalHelp.h"
#include "HelpViewerHost.h"
#include "MDIFormFunctions.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>

using namespace BlockFixture;

namespace {

// The help pages asked for, by file.
class RecordingHelp : public HelpViewerHost
{
public:
    // Records only the file path and ignores the requesting object, so a test can compare the
    // requested pages as a list; nothing is displayed.
    void ShowPage(QObject *, const QString &filePath) override { pages.append(filePath); }
    // Has nothing to close, because ShowPage never opens a viewer.
    void CloseAll() override {}
    // Each request appends one entry, duplicates included and in order, so three requests for one
    // topic give three equal entries, as helpTopics expects.
    QStringList pages;
};

// Delivers every pending deferred deletion (deleteLater) at once, without running the event loop,
// so that a window closed by its Close button is really gone before a QPointer to it is checked.
void FlushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Inclusive list from first to last by a positive step; e.g. Range(247, 263, 2) gives 247, 249, …
// 263 (9 values), and Range(281, 308, 4) stops at 305 because 309 passes last. When first > last
// the list is empty.
QList<int> Range(int first, int last, int step = 1)
{
    QList<int> r;
    for (int p = first; p <= last; p += step)
        r.append(p);
    return r;
}

} // namespace

// Each slot runs between WindowFrame's Init and Cleanup, so every test starts with a fresh message
// script and ends with no block window, no device and the default colours.
class TestBlockWindows : public QObject
{
    Q_OBJECT
    WindowFrame frame;

private slots:
    void initTestCase() { frame.InitTestCase(); }
    void cleanupTestCase() { frame.CleanupTestCase(); }
    void init() { frame.Init(); }
    void cleanup() { frame.Cleanup(); }

    // Every row names the parameter of its block and instance; with each
    // value set to its own number, a refresh shows that number in the row.
    void rowsShowTheirParameters_data()
    {
        // The kind is a BlockWindows::Kind stored as an int. Instance 0 marks a single window,
        // whose Tag must be empty. Params lists the expected parameter of each row in order, and
        // captions the label text after the "(p) " prefix.
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("instance");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QList<int>>("params");
        QTest::addColumn<QStringList>("captions");

        // Holds 21 captions, one for each of the 19 values of Range(352, 370) plus the two
        // trailing extras.
        const QStringList pid = {
            "Enable",          "Prop Gain",         "Integral Time", "Deriv Gain", "Integral Clamp",
            "Polarity",        "Deadband",          "Setpoint",      "Feedback",   "Error",
            "Reset",           "PID Scale",         "PID Min Scale", "PID Trim",   "Proportional Status",
            "Integral Status", "Derivative Status", "Output",        "At Limit",   "Integrator",
            "Integral Mode"};
        QTest::newRow("PID loop 1") << int(BlockWindows::PidLoop) << 1 << "PID Loop 1"
                                    << Range(352, 370) + QList<int>{537, 545} << pid;
        // The second loop moves its main range to 470–488, and its two extra rows, 538 and 546,
        // sit beside the first loop's 537 and 545.
        QTest::newRow("PID loop 2") << int(BlockWindows::PidLoop) << 2 << "PID Loop 2"
                                    << Range(470, 488) + QList<int>{538, 546} << pid;

        // Holds 13 captions, matching the 13 values of 221–233; instance 2 continues directly at
        // 234–246.
        const QStringList sum = {"Ratio A", "Input A",  "Invert A", "Ratio B", "Input B",  "Invert B",  "Ratio C",
                                 "Input C", "Invert C", "Ratio D",  "Input D", "Invert D", "Sum Output"};
        QTest::newRow("summing 1") << int(BlockWindows::SetpointSum) << 1 << "Setpoint Sum 1" << Range(221, 233) << sum;
        QTest::newRow("summing 2") << int(BlockWindows::SetpointSum) << 2 << "Setpoint Sum 2" << Range(234, 246) << sum;

        // The two ramps interleave: instance 1 takes the odd parameters 247–263 and instance 2 the
        // even ones 248–264, 9 each to match the 9 captions.
        const QStringList ramp = {"Ramp Input", "Ramp Output", "Ramp Reset",     "Ramp Hold",     "Ramp Bypass",
                                  "Accel Time", "Decel Time",  "Ramp Threshold", "Ramping Status"};
        QTest::newRow("accel/decel 1") << int(BlockWindows::AccelDecel) << 1 << "Accel/Decel 1" << Range(247, 263, 2)
                                       << ramp;
        QTest::newRow("accel/decel 2") << int(BlockWindows::AccelDecel) << 2 << "Accel/Decel 2" << Range(248, 264, 2)
                                       << ramp;

        // The caption is checked exactly as the window spells it. The single window is opened with
        // instance 1 (see qMax below), but its Tag must stay empty.
        QTest::newRow("auxiliary") << int(BlockWindows::Aux) << 0 << "Auxillary Parameters" << Range(179, 185)
                                   << QStringList{"Aux 1", "Aux 2", "Aux 3", "Aux 4", "Aux 5", "Aux 6", "Aux 7"};
        // The System rows are not in numeric order. Three have empty captions, so their labels
        // read only the prefix, e.g. "(6) ", as systemRefreshesValuesOnly also checks.
        QTest::newRow("system") << int(BlockWindows::System) << 0 << "System" << QList<int>{9, 10, 6, 7, 8, 3}
                                << QStringList{"Command Entry", "Command Status", "", "", "", "Model Number"};

        const QStringList threshold = {"On Value",       "Off Value", "On Threshold", "Off Threshold",
                                       "Absolute Value", "Input",     "Output"};
        const QStringList timer = {"Value A", "Value B", "Mode",  "Delay Time 1", "Delay Time 2",
                                   "Input",   "Output",  "Timer", "Timer Status"};
        const QStringList logicSwitch = {"Coil", "On Value", "Off Value", "Output"};
        // The four instances of each block interleave with a stride of 4. Threshold n starts at
        // 280 + n (n = 1: 281, 285 … 305; n = 4: 284 … 308), 7 rows each. Timer n runs from 308 +
        // n to 344 (n = 1: 309 … 341), 9 rows each. Logic switch n runs from 264 + n to 280, 4
        // rows each.
        for (int n = 1; n <= 4; ++n) {
            QTest::addRow("threshold %d", n)
                << int(BlockWindows::Threshold) << n << QStringLiteral("Threshold %1").arg(n) << Range(280 + n, 308, 4)
                << threshold;
            QTest::addRow("timer %d", n) << int(BlockWindows::Timer) << n << QStringLiteral("Timer %1").arg(n)
                                         << Range(308 + n, 344, 4) << timer;
            QTest::addRow("logic switch %d", n)
                << int(BlockWindows::LogicSwitch) << n << QStringLiteral("Logic Switch %1").arg(n)
                << Range(264 + n, 280, 4) << logicSwitch;
        }

        // Every page of the calculators, the hidden Roll Speed row (43) included.
        QList<int> calcs = Range(190, 206) + Range(504, 521) + QList<int>{536, 530, 190, 190, 206, 506, 201, 202, 199};
        // Holds 44 captions against 17 + 18 + 9 = 44 parameters. The last nine repeat parameters
        // from the earlier pages, e.g. row 37 is 190 "Line Speed" again, and row 43 is 199 "Roll
        // Speed".
        const QStringList calcCaptions = {"Line Speed",
                                          "Line Speed Sum",
                                          "Diameter Select",
                                          "Core Diameter",
                                          "Max Diameter",
                                          "Material Thickness",
                                          "Revolutions",
                                          "Length/Rev",
                                          "External Dia Ratio",
                                          "Roll Speed",
                                          "Roll Speed Sum",
                                          "Core/Dia Ratio",
                                          "Diameter",
                                          "Tension Setpoint",
                                          "Taper Diameter",
                                          "Taper Percentage",
                                          "Tension Demand",
                                          "External Roll Speed",
                                          "Diameter Memory Reset",
                                          "Diameter/Max Ratio",
                                          "Inertia Comp",
                                          "Friction Comp",
                                          "Pulse Threshold",
                                          "Pulse Torque Level",
                                          "Pulse Torque Time",
                                          "Diameter Torque",
                                          "Inertia Torque",
                                          "Friction Torque",
                                          "Static Friction Torque",
                                          "Pulse Torque",
                                          "Total Torque",
                                          "Torque Sum",
                                          "Inertia Mode",
                                          "Sensitivity",
                                          "Line Speed Status",
                                          "Dia. Torque Trim",
                                          "Zero Speed Threshold",
                                          "Line Speed",
                                          "Line Speed",
                                          "Tension Demand",
                                          "Dia/Max Ratio",
                                          "Core/Dia Ratio",
                                          "Diameter",
                                          "Roll Speed"};
        QTest::newRow("application calculators")
            << int(BlockWindows::AppCalcs) << 0 << "Application Calculators" << calcs << calcCaptions;
        // Holds 7 rows, 345–351, one for each caption.
        QTest::newRow("length calculator")
            << int(BlockWindows::LengthCalculator) << 0 << "Length Calculator" << Range(345, 351)
            << QStringList{"Max Length (LSW)", "Max Length (MSW)", "Length/Rev",  "Revolutions",
                           "Length (LSW)",     "Length (MSW)",     "Length Ratio"};
        const QStringList refSel = {"Reference Select (MSB)",
                                    "Reference Select (LSB)",
                                    "Reference 0",
                                    "Reference 1",
                                    "Reference 2",
                                    "Reference 3",
                                    "Output"};
        // The two reference selects take consecutive blocks of seven: 207–213 and 214–220.
        QTest::newRow("reference select 1")
            << int(BlockWindows::RefSel) << 1 << "Reference Select 1" << Range(207, 213) << refSel;
        QTest::newRow("reference select 2")
            << int(BlockWindows::RefSel) << 2 << "Reference Select 2" << Range(214, 220) << refSel;
        // The logic gates' rows are read back in tst_LogicWindows: their Mode shapes the other rows.
        QTest::newRow("turret logic") << int(BlockWindows::TurretLogic) << 0 << "Turret Logic "
                                      << Range(371, 377) + Range(465, 469)
                                      << QStringList{"Roll 1 Tension Enable",
                                                     "Roll 2 Tension Enable",
                                                     "Roll 1 Hold Speed",
                                                     "Roll 2 Hold Speed",
                                                     "Roll 1 Delayed Tension Enable",
                                                     "Roll 2 Delayed Tension Enable",
                                                     "PID Reset",
                                                     "Roll 1 Run",
                                                     "Roll 2 Run",
                                                     "Roll 1 Speed Match",
                                                     "Roll 2 Speed Match",
                                                     "Diameter Reset"};
        // Parameter 530 is skipped here (8 + 5 = 13 rows for 13 captions); it appears among the
        // calculator parameters instead.
        QTest::newRow("brake letoff") << int(BlockWindows::BrakeLetoff) << 0 << "Brake Letoff"
                                      << Range(522, 529) + Range(531, 535) << QStringList{"Stall",
                                                                                          "Run",
                                                                                          "Auto",
                                                                                          "Emergency Stop",
                                                                                          "Run Delay Mode",
                                                                                          "Run Delay Time",
                                                                                          "Stop Delay Mode",
                                                                                          "Stop Delay Time",
                                                                                          "Ramp Reset",
                                                                                          "Ramp Bypass",
                                                                                          "Torque Select",
                                                                                          "Inertia Enable",
                                                                                          "Brake Mode"};
    }
    // Each data row gets a fresh device whose listed parameters hold their own numbers, so a row's
    // value shows which parameter it reads. Repeated parameters in the calculator list are
    // harmless, since they hold the same value.
    void rowsShowTheirParameters()
    {
        QFETCH(int, kind);
        QFETCH(int, instance);
        QFETCH(QString, caption);
        QFETCH(QList<int>, params);
        QFETCH(QStringList, captions);

        ClassQXPID *device = CurrentDevice();
        for (int p : params)
            device->SetParamUpdate(p, p);

        // Single windows (instance 0) are opened with instance 1. With no MDI area the window is
        // left for Cleanup to delete.
        BlockWindow *window = BlockWindows::Open(BlockWindows::Kind(kind), qMax(instance, 1), nullptr);
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), caption);
        QCOMPARE(window->Tag(), instance ? QString::number(instance) : QString());
        QCOMPARE(window->RowCount(), params.size());
        // The refresh timer runs at 500 ms from the moment the window opens. The test calls the
        // tick directly rather than waiting for it.
        QVERIFY(window->TimerUpdateScreen()->isActive());
        QCOMPARE(window->TimerUpdateScreen()->interval(), 500);

        window->TimerUpdateScreen_Timer();
        for (int i = 0; i < params.size(); ++i) {
            const int p = params[i];
            // e.g. parameter 352 gives the label "(352) Enable" and the tool tip "(352) P352".
            const QString prefix = QStringLiteral("(%1) ").arg(p);
            QCOMPARE(window->Label1(i)->Tag(), p);
            QCOMPARE(window->Label1(i)->text(), prefix + captions[i]);
            QCOMPARE(window->Label1(i)->toolTip(), prefix + QStringLiteral("P%1").arg(p));
            QCOMPARE(window->Text1(i)->text(), QString::number(p));
            // The standard factory rows set no attributes that would restrict access, so every row
            // is expected to be read/write.
            QCOMPARE(window->Text1(i)->Tag(), qint32(ParamStateReadWrite));
        }

        // A change in the set shows at the next tick; nothing is kept between ticks.
        device->SetParamUpdate(params[0], 4321);
        // Before the next tick the old value stays, so the box is filled only by the timer and not
        // by the change to the parameter set.
        QCOMPARE(window->Text1(0)->text(), QString::number(params[0]));
        window->TimerUpdateScreen_Timer();
        QCOMPARE(window->Text1(0)->text(), QStringLiteral("4321"));
    }

    // Shift and a left press on a False/True box: the windows that take the
    // press toggle the value; those that take a click open the editor.
    void shiftPressByWindow_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("instance");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("param");
        // True means the Shift press flips the value from 0 to 1 without an editor; false means
        // exactly one editor opens and the value stays 0.
        QTest::addColumn<bool>("toggles");
        QTest::newRow("analog output 1") << int(BlockWindows::AnalogOutput) << 1 << 3 << 107 << true;
        QTest::newRow("relay output 2") << int(BlockWindows::RelayOutput) << 2 << 1 << 93 << true;
        QTest::newRow("freq/dig output 1") << int(BlockWindows::FreqDigOutput1) << 1 << 4 << 121 << true;
        QTest::newRow("freq/dig output 2") << int(BlockWindows::FreqDigOutput2) << 1 << 4 << 122 << true;
        QTest::newRow("threshold 1") << int(BlockWindows::Threshold) << 1 << 4 << 297 << true;
        QTest::newRow("timer 2") << int(BlockWindows::Timer) << 2 << 0 << 310 << true;
        QTest::newRow("logic switch 1") << int(BlockWindows::LogicSwitch) << 1 << 1 << 269 << true;
        QTest::newRow("logic gate 1") << int(BlockWindows::LogicGate) << 1 << 1 << 382 << true;
        // These three windows take a click, not a press, so the same gesture opens the editor on
        // them.
        QTest::newRow("reference select 1") << int(BlockWindows::RefSel) << 1 << 2 << 209 << false;
        QTest::newRow("application calculators") << int(BlockWindows::AppCalcs) << 1 << 37 << 190 << false;
        QTest::newRow("length calculator") << int(BlockWindows::LengthCalculator) << 1 << 2 << 347 << false;
    }
    void shiftPressByWindow()
    {
        QFETCH(int, kind);
        QFETCH(int, instance);
        QFETCH(int, row);
        QFETCH(int, param);
        QFETCH(bool, toggles);
        // The row's parameter is made a False/True type with range 0–1. The lambda copies param so
        // it can index the factory table.
        ClassQXPID *device = CurrentDevice([=](QVector<FactoryRow> &rows) {
            rows[param].attributes = 2 << 5; // False/True
            rows[param].min = 0;
            rows[param].max = 1;
        });
        // Starting at 0 means a toggle reads back as 1 and an untouched value as 0.
        device->SetParamUpdate(param, 0);
        BlockWindow *window = BlockWindows::Open(BlockWindows::Kind(kind), instance, nullptr);
        window->TimerUpdateScreen_Timer();
        QCOMPARE(window->Label1(row)->Tag(), param);
        // The script cancels any editor at once, so a window that opens one neither blocks nor
        // changes the value.
        EditorScript editor([](FormModifyValue &form) { form.CommandCancel()->click(); });
        QTest::mouseClick(window->Text1(row), Qt::LeftButton, Qt::ShiftModifier);
        QCOMPARE(device->ParamValue(param), toggles ? 1 : 0);
        QCOMPARE(editor.opened, toggles ? 0 : 1);
        if (!toggles)
            QVERIFY(editor.captions.value(0).endsWith(QStringLiteral("(%1)").arg(param)));
        // Neither path may raise a message box.
        QCOMPARE(MessageTexts(), QStringList());
        device->SetSoftwareModifiedFlag(false);
    }

    // State, tool tip, colour, Tab stop and label colour of a row, by state.
    void stateOfRows_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("runStatus");
        QTest::addColumn<int>("state");
        // The expected tool tip of the value box; the state column is the value box's Tag.
        QTest::addColumn<QString>("tip");
        QTest::addColumn<bool>("tabStop");

        // Rows of PID loop 1 and the parameters: 0 P352 plain, 1 P353 read-only,
        // 2 P354 read-only and stop-only, 3 P355 stop-only, 4 P356 stop-only and
        // linked, 5 P357 linked through P40, 6 P358 linked through internal link 6
        // from P63, 18 P370 at the device's parameter count.
        QTest::newRow("read/write") << 0 << 0 << 0 << "Read/Write" << true;
        QTest::newRow("read-only") << 1 << 0 << 3 << "Read Only" << false;
        QTest::newRow("read-only and stop-only") << 2 << 0 << 3 << "Read Only" << false;
        QTest::newRow("stop-only, stopped") << 3 << 0 << 1 << "ICR-Read/Write" << true;
        // The same stop-only row changes with the run status: state 1 when stopped, state 2 when
        // running.
        QTest::newRow("stop-only, running") << 3 << 1 << 2 << "ICR-Read Only" << true;
        QTest::newRow("stop-only and linked") << 4 << 0 << 1 << "ICR-Read/Write" << true;
        QTest::newRow("linked by a pointer") << 5 << 0 << 4 << "Destination-Read Only from (40) P40" << true;
        QTest::newRow("linked by internal link 6")
            << 6 << 0 << 4 << "Destination-Read Only via Internal Link 6 from (63) P63" << true;
        // A parameter equal to the device's parameter count (370) counts as undefined, state 5.
        QTest::newRow("at the parameter count") << 18 << 0 << 5 << "Not Defined" << true;
    }
    void stateOfRows()
    {
        QFETCH(int, row);
        QFETCH(int, runStatus);
        QFETCH(int, state);
        QFETCH(QString, tip);
        QFETCH(bool, tabStop);

        // These attribute values give rows 1–4 the kinds listed above the data rows: 353
        // read-only, 354 read-only and stop-only, 355 and 356 stop-only.
        ClassQXPID *device = CurrentDevice([](QVector<FactoryRow> &rows) {
            rows[353].attributes = 8;
            rows[354].attributes = 24;
            rows[355].attributes = 16;
            rows[356].attributes = 16;
        });
        // This makes P370, row 18, the first parameter past the range.
        device->SetParamCountHardware(370);
        // Stopped (0) or running (1) decides between ICR-Read/Write and ICR-Read Only for the
        // stop-only rows.
        device->SetParamUpdate(RUN_MODE_PARAM, runStatus);
        // P39 points at 356 and P40 at 357. Row 5's tip names the pointing parameter "(40) P40",
        // while row 4 keeps its stop-only state 1 despite its link.
        device->SetParamValue(39, 356);
        device->SetParamValue(40, 357);
        // Sets up internal link 6 from P63 to P358, which row 6's tip reports as "via Internal
        // Link 6 from (63) P63".
        device->SetParamValue(149, 63);
        device->SetParamValue(150, 358);

        // Built directly as PID loop 1 rather than through BlockWindows::Open, so it lives on the
        // stack and no MDI area is involved.
        FormQXPIDLoop window(1);
        window.TimerUpdateScreen_Timer();
        ParamTextBox *box = window.Text1(row);
        QCOMPARE(box->Tag(), state);
        QCOMPARE(box->toolTip(), tip);
        QCOMPARE(box->palette().color(QPalette::Text), Global::ColourOf(Global::DefaultStateColors(state)));
        // Only the read-only rows lose StrongFocus and drop out of the Tab order; all other states
        // keep it.
        QCOMPARE(box->focusPolicy() == Qt::StrongFocus, tabStop);
        // The label takes the link colour in state 4, else the colour of state 0.
        const QColor label = Global::ColourOf(Global::DefaultStateColors(state == 4 ? 4 : 0));
        // Linked rows (state 4) colour their label, as the comment above says; every other state
        // uses the state-0 colour.
        QCOMPARE(window.Label1(row)->palette().color(QPalette::WindowText), label);
    }

    // The colours in use, not the defaults, colour the rows.
    void coloursFollowTheSettings()
    {
        CurrentDevice();
        // The stored value reads red from its low byte: 0x123456 becomes red 0x56, green 0x34,
        // blue 0x12, as the two comparisons below expect.
        Global::SetStateColors(0, 0x123456);
        FormQXPIDLoop window(1);
        window.TimerUpdateScreen_Timer();
        QCOMPARE(window.Text1(0)->palette().color(QPalette::Text), QColor(0x56, 0x34, 0x12));
        QCOMPARE(window.Label1(0)->palette().color(QPalette::WindowText), QColor(0x56, 0x34, 0x12));
        // Restores the defaults at once so the later checks in this test, and Cleanup, see the
        // standard colours.
        DefaultColours();
    }

    // The system window refreshes value, state, tip and colour only: its Tab
    // stops and label colours stay as designed.
    void systemRefreshesValuesOnly()
    {
        // Attribute 8 makes P10 (row 1) read-only, as for P353 in stateOfRows, and P39 = 9 links
        // P9 (row 0).
        ClassQXPID *device = CurrentDevice([](QVector<FactoryRow> &rows) { rows[10].attributes = 8; });
        device->SetParamValue(39, 9);
        FormSystem window;
        const QColor labelBefore = window.Label1(0)->palette().color(QPalette::WindowText);
        window.TimerUpdateScreen_Timer();
        // Row 0 takes the link state 4 and a tip naming P39, yet its label keeps the colour it had
        // before the tick.
        QCOMPARE(window.Text1(0)->Tag(), 4);
        QCOMPARE(window.Text1(0)->toolTip(), QStringLiteral("Destination-Read Only from (39) P39"));
        QCOMPARE(window.Text1(0)->palette().color(QPalette::Text), Global::ColourOf(0xFF0000));
        QCOMPARE(window.Label1(0)->palette().color(QPalette::WindowText), labelBefore);
        QCOMPARE(window.Text1(1)->Tag(), 3);
        // Although P10 is read-only (state 3), the System window keeps its designed Tab stop,
        // unlike the PID loop in stateOfRows.
        QCOMPARE(window.Text1(1)->focusPolicy(), Qt::StrongFocus);
        QCOMPARE(window.Label1(2)->text(), QStringLiteral("(6) "));
    }

    // A window given another collection shows and edits the current
    // device of that collection, not the program's.
    void windowOnAnotherCollection()
    {
        ClassQXPID *main = CurrentDevice();
        ClassArvexQXDevices other;
        ClassQXPID *device = other.Add(QStringLiteral("Builder"), 1);
        QVERIFY(device);
        main->SetParamUpdate(179, 11);
        device->SetParamUpdate(179, 22);
        // The first device of whichever collection.
        Global::SetCurrentDeviceKey(qint16(1));

        // The third argument hands the window the other collection, whose device holds 22 against
        // the main device's 11.
        FormAux window(0, nullptr, &other);
        QCOMPARE(&window.Devices(), &other);
        window.TimerUpdateScreen_Timer();
        QCOMPARE(window.Text1(0)->text(), QStringLiteral("22"));

        EditorScript editor([](FormModifyValue &form) { Enter(form, QStringLiteral("33")); });
        // Return in the value box opens the editor, which the script fills with 33 and confirms
        // with OK.
        QTest::keyClick(window.Text1(0), Qt::Key_Return);
        QCOMPARE(editor.opened, 1);
        QCOMPARE(device->ParamValue(179), 33);
        // The program's device keeps 11, so the edit went only to the window's collection.
        QCOMPARE(main->ParamValue(179), 11);
        device->SetSoftwareModifiedFlag(false);
    }

    // With no current device the rows show nothing, as undefined, and the
    // refresh goes on.
    void noDeviceShowsUndefined()
    {
        CurrentDevice();
        FormAux window;
        // No device has this key, so the next tick finds no current device.
        Global::SetCurrentDeviceKey(QStringLiteral("no such key"));
        window.TimerUpdateScreen_Timer();
        QCOMPARE(window.Text1(0)->text(), QString());
        // The empty box takes the Not Defined state 5, the same as a parameter past the device's
        // count.
        QCOMPARE(window.Text1(0)->Tag(), 5);
        QVERIFY(window.TimerUpdateScreen()->isActive());
        // A missing device is shown quietly: the timer keeps running and no message is raised.
        QCOMPARE(ScriptedMessages::Instance().Count(), 0);
    }

    // Help and F1 anywhere in the window show the window's topic.
    void helpTopics_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("page");
        QTest::newRow("PID") << int(BlockWindows::PidLoop) << "html/PID.htm";
        QTest::newRow("summing") << int(BlockWindows::SetpointSum) << "html/Sum Blocks.htm";
        QTest::newRow("accel/decel") << int(BlockWindows::AccelDecel) << "html/AccelDecel.htm";
        QTest::newRow("auxiliary") << int(BlockWindows::Aux) << "html/Auxiliary.htm";
        QTest::newRow("thresholds") << int(BlockWindows::Threshold) << "html/Thresholds.htm";
        QTest::newRow("timers") << int(BlockWindows::Timer) << "html/Timers.htm";
        QTest::newRow("logic switches") << int(BlockWindows::LogicSwitch) << "html/Logic Switch Blocks.htm";
        // The System page lies directly under help/, not under help/html/ like the others.
        QTest::newRow("system") << int(BlockWindows::System) << "System.htm";
        QTest::newRow("analog inputs") << int(BlockWindows::AnalogInput) << "html/Analog Inputs.htm";
        QTest::newRow("digital inputs") << int(BlockWindows::DigitalInput) << "html/Digital Inputs.htm";
        QTest::newRow("frequency input 1") << int(BlockWindows::FreqInput1) << "html/Frequency Inputs.htm";
        QTest::newRow("frequency input 2") << int(BlockWindows::FreqInput2) << "html/Frequency Inputs.htm";
        QTest::newRow("application calculators") << int(BlockWindows::AppCalcs) << "html/Application Calculator.htm";
        QTest::newRow("length calculator") << int(BlockWindows::LengthCalculator) << "html/Length Calculator.htm";
        QTest::newRow("reference selects") << int(BlockWindows::RefSel) << "html/Reference Select Blocks.htm";
        QTest::newRow("logic gates") << int(BlockWindows::LogicGate) << "html/Logic Gate Blocks.htm";
        QTest::newRow("turret logic") << int(BlockWindows::TurretLogic) << "html/Turret Block.htm";
        QTest::newRow("brake letoff") << int(BlockWindows::BrakeLetoff) << "html/Brake Letoff.htm";
    }
    void helpTopics()
    {
        QFETCH(int, kind);
        QFETCH(QString, page);
        // An empty file is created at the expected page under the program's help folder, and each
        // recorded path must equal this file.
        const QString file = Global::ProgramFile(QStringLiteral("help/") + page);
        QDir().mkpath(QFileInfo(file).path());
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        Global::Help().SetCHMFile(Global::ProgramFile(QStringLiteral("qx link.chm")));
        RecordingHelp help;
        // The recorder lives on the stack, so the old host is restored before the comparisons; a
        // failing QCOMPARE returns at once and would otherwise leave a pointer to a destroyed
        // object installed.
        HelpViewerHost *old = Global::SetHelpViewerHost(&help);

        CurrentDevice();
        BlockWindow *window = BlockWindows::Open(BlockWindows::Kind(kind), 1, nullptr);
        // The topic is asked for three ways: the Help button, F1 in a value box, and F1 on the
        // Close button. That gives three equal entries.
        window->CommandHelp()->click();
        QTest::keyClick(window->Text1(0), Qt::Key_F1);
        QTest::keyClick(window->CommandClose(), Qt::Key_F1);
        Global::SetHelpViewerHost(old);
        QCOMPARE(help.pages, QStringList(3, file));
        QCOMPARE(ScriptedMessages::Instance().Count(), 0);
    }

    // A second request brings the open window forward; "Both" opens 1, then 2.
    void findOrOpen()
    {
        CurrentDevice();
        // The area is shown so that its current sub-window is meaningful for the checks below.
        QMdiArea area;
        area.show();
        BlockWindow *two = BlockWindows::Open(BlockWindows::PidLoop, 2, &area);
        // A second request for the same loop returns the window already open instead of adding a
        // sub-window.
        QCOMPARE(BlockWindows::Open(BlockWindows::PidLoop, 2, &area), two);
        QCOMPARE(area.subWindowList().size(), 1);

        // Only loop 1 is missing, so one window is added; loop 2 is then brought forward again and
        // stays current.
        BlockWindows::OpenAll(BlockWindows::PidLoop, &area);
        QCOMPARE(area.subWindowList().size(), 2);
        QCOMPARE(area.subWindowList().at(1)->widget()->windowTitle(), QStringLiteral("PID Loop 1"));
        QCOMPARE(area.currentSubWindow()->widget(), two);

        // Summing windows are found by their own caption, not the menu's word.
        BlockWindow *sum = BlockWindows::Open(BlockWindows::SetpointSum, 1, &area);
        QCOMPARE(sum->windowTitle(), QStringLiteral("Setpoint Sum 1"));
        QCOMPARE(BlockWindows::Open(BlockWindows::SetpointSum, 1, &area), sum);
        QCOMPARE(area.currentSubWindow()->widget(), sum);

        // Close leaves nothing behind; the next request makes a new window.
        QPointer<BlockWindow> closed = two;
        two->CommandClose()->click();
        FlushDeletes();
        QVERIFY(closed.isNull());
        // Three sub-windows minus the closed one leaves 2, so the frame went with the window; the
        // next request for loop 2 then adds a third.
        QCOMPARE(area.subWindowList().size(), 2);
        QVERIFY(BlockWindows::Open(BlockWindows::PidLoop, 2, &area));
        QCOMPARE(area.subWindowList().size(), 3);

        // Single windows exist once.
        BlockWindow *aux = BlockWindows::Show(BlockWindows::Aux, &area);
        QCOMPARE(BlockWindows::Show(BlockWindows::Aux, &area), aux);
        // Asking for a single window by instance returns the one Show opened, so only a fourth
        // sub-window exists.
        QCOMPARE(BlockWindows::Open(BlockWindows::Aux, 1, &area), aux);
        QCOMPARE(area.subWindowList().size(), 4);
        QCOMPARE(aux->windowTitle(), QStringLiteral("Auxillary Parameters"));
    }
};

ARVEX_TEST_MAIN(TestBlockWindows)
#include "tst_BlockWindows.moc"
