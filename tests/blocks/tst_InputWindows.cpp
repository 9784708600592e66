// The input block windows offline: analog, digital and frequency inputs.
// Rows read back through a real refresh, the destination rows that follow
// their pointers, terminals, the voltage label, the simulation bars, the
// count of input 2, the digital switch and its actuation, which value-box
// press each window takes, and the "Calibrate Input" request.
#include "BlockControls.h"
#include "BlockFixture.h"
#include "BlockWindow.h"
#include "BlockWindows.h"
#include "FormAnalogInputs.h"
#include "FormDigitalInputs.h"
#include "FormFreqInput.h"
#include "Global.h"
#include "GlobalLinks.h"
#include "LinkMenuHost.h"
#include "MDIFormFunctions.h"
#include "ParameterNumbers.h"
#include "TestMain.h"

#include <QLabel>
#include <QPushButton>
#include <QTimer>

using namespace BlockFixture;

namespace {

// These tests open each input block window, either through BlockWindows or straight from its form
// class, against the fixture's current device. They call TimerUpdateScreen_Timer by hand to stand
// for a refresh tick, then check captions, tags, values and what was written back to the device.
// TestFrame brackets every test, and cleanup closes the windows and drops the calibrate handler.
// EditorScript counts how often the value editor opens, and RecordingLinkMenu stands in as the
// link-menu host while it lives. Tests that write through a bar, a drop or a double click clear
// SoftwareModifiedFlag again before they end; the three Unit constants are attribute words given
// to fixture rows.
constexpr int UnitFalseTrueWord = (2 << 5) | 0x40;
constexpr int UnitOpenClosed = 4 << 5;
constexpr int UnitNumber = 5 << 5;

// Counts what the link gestures ask of the pop-up.
class RecordingLinkMenu : public LinkMenuHost
{
public:
    // Installs itself and keeps the host it replaced; the destructor puts that host back, so
    // instances must be destroyed in reverse order of creation, as stack objects are.
    RecordingLinkMenu() { m_previous = Global::SetLinkMenuHost(this); }
    ~RecordingLinkMenu() override { Global::SetLinkMenuHost(m_previous); }
    // asked counts requests to prepare the link items; destinationRowWaitsForTheFirstTick reads it
    // as proof that a right click was handled.
    void DisableLinkItems() override { ++asked; }
    void SetLinkItems(const Global::LinkMenuItems &) override {}
    void ShowLinkMenu(QWidget *, const QPoint &) override { ++shown; }
    int asked = 0;
    int shown = 0;

private:
    LinkMenuHost *m_previous = nullptr;
};

// "Name=text" of each named fixed text.
QStringList Texts(const BlockWindow &window, const QStringList &names)
{
    QStringList out;
    for (const QString &name : names)
        out.append(name + QLatin1Char('=') + (window.Fixed(name) ? window.Fixed(name)->text() : QStringLiteral("?")));
    return out;
}

BlockWindow *OpenWindow(int kind, int instance)
{
    // The frequency rows pass instance 0, which is raised to 1 here, while their expected Tag
    // stays empty.
    return BlockWindows::Open(BlockWindows::Kind(kind), qMax(instance, 1), nullptr);
}

// Moves a bar to `value` as a user would, from elsewhere when it is there already.
void MoveTo(SimScrollBar *bar, int value)
{
    // Setting the value it already holds is not relied on; the bar first steps to a neighbour.
    // From 0 it goes 0 → 1 → 0, and from 2000 it goes 2000 → 1999 → 2000, so the last call is
    // always a real move to the target.
    if (bar->Value() == value)
        bar->SetValue(value == 0 ? 1 : value - 1);
    bar->SetValue(value);
}

} // namespace

class TestInputWindows : public QObject
{
    Q_OBJECT
    TestFrame frame;

private slots:
    void initTestCase() { frame.InitTestCase(); }
    void init() { frame.Init(); }
    void cleanup()
    {
        // Windows from BlockWindows::Open have no parent, so they are closed here or they would
        // outlive the test.
        CloseWindows(frame.mainWindow.get());
        // calibrateButton's handler captures a local list by reference, so it must not survive
        // into the next test.
        BlockWindows::SetCalibrateInputHandler({});
        frame.Cleanup();
    }

    // Each parameter set to its own number: every row, destination rows
    // included, shows its parameter after a refresh; a destination row names
    // the parameter its pointer holds. Before the first tick such a row
    // names none, and a click or Enter there opens nothing.
    void rowsShowTheirParameters_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("instance");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QList<int>>("params");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QList<int>>("linked");
        QTest::addColumn<QList<int>>("links");
        QTest::addColumn<QStringList>("terminals");

        // For analog input n, rows 0..6 are parameters 38+n+4i; for n=1 that gives 39, 43, 47, 51,
        // 55, 59 and 63. Row 7 repeats 39 and is the linked destination row. The terminals are
        // 2n+2 and 2n+3, so 4 and 5 for input 1.
        const QStringList analog = {"Destination", "0% Calibration", "100% Calibration", "Bias",
                                    "Gain",        "Filtering",      "Status",           ""};
        for (int n = 1; n <= 4; ++n) {
            QList<int> params;
            for (int i = 0; i < 7; ++i)
                params.append(38 + n + 4 * i);
            params.append(38 + n);
            QTest::addRow("analog %d", n)
                << int(BlockWindows::AnalogInput) << n << QStringLiteral("Analog Input %1").arg(n) << params << analog
                << QList<int>{7} << QList<int>{38 + n}
                << QStringList{QStringLiteral("LabelInput=%1").arg(2 * n + 2),
                               QStringLiteral("LabelCom=%1").arg(2 * n + 3), "LabelFiltering=F"};
        }
        // Digital input n uses 18+n, 23+n, 28+n and 33+n, and row 4 repeats 18+n as the
        // destination; the terminal comes from the table by index n-1.
        const QStringList digital = {"Destination", "Open Value", "Closed Value", "Status", ""};
        const QStringList terminal = {"13", "14", "16", "17", "19"};
        for (int n = 1; n <= 5; ++n)
            QTest::addRow("digital %d", n)
                << int(BlockWindows::DigitalInput) << n << QStringLiteral("Digital Input %1").arg(n)
                << QList<int>{18 + n, 23 + n, 28 + n, 33 + n, 18 + n} << digital << QList<int>{4} << QList<int>{18 + n}
                << QStringList{QStringLiteral("LabelInput=") + terminal[n - 1]};
        // Row 9 repeats the Destination parameter 67; Status is 79, Mode 81 and 0% Calibration 69,
        // which the simulation tests rely on.
        QTest::newRow("frequency 1")
            << int(BlockWindows::FreqInput1) << 0 << "Frequency Input 1"
            << QList<int>{67, 77, 79, 81, 69, 71, 73, 75, 82, 67}
            << QStringList{"Destination",      "Filtering", "Status", "Mode",         "0% Calibration",
                           "100% Calibration", "Bias",      "Gain",   "Out of Range", ""}
            << QList<int>{9} << QList<int>{67} << QStringList{"LabelInput=1", "LabelCom=3", "LabelFiltering=F"};
        // Rows 16 and 17 repeat the Freq Destination (68) and the Rev Destination (83); Count LSW
        // and MSW are rows 8 and 9.
        QTest::newRow("frequency 2") << int(BlockWindows::FreqInput2) << 0 << "Frequency Input 2"
                                     << QList<int>{68, 78, 80, 70, 72, 74,  76,  83, 84,
                                                   85, 87, 88, 89, 86, 489, 490, 68, 83}
                                     << QStringList{"Freq Destination",
                                                    "Filtering",
                                                    "Status",
                                                    "0% Calibration",
                                                    "100% Calibration",
                                                    "Bias",
                                                    "Gain",
                                                    "Rev Destination",
                                                    "Count (LSW)",
                                                    "Count (MSW)",
                                                    "Reset",
                                                    "Direction",
                                                    "Pulses/Rev",
                                                    "Enable",
                                                    "Mode",
                                                    "Out of Range",
                                                    "",
                                                    ""}
                                     << QList<int>{16, 17} << QList<int>{68, 83}
                                     << QStringList{"LabelInput=2", "LabelCom=3", "LabelFiltering=F",
                                                    "LabelCount=(84, 85) Count"};
    }
    void rowsShowTheirParameters()
    {
        QFETCH(int, kind);
        QFETCH(int, instance);
        QFETCH(QString, caption);
        QFETCH(QList<int>, params);
        QFETCH(QStringList, captions);
        QFETCH(QList<int>, linked);
        QFETCH(QList<int>, links);
        QFETCH(QStringList, terminals);

        ClassQXPID *device = CurrentDevice();
        // Each parameter holds its own number, so every value cell should read that number and
        // every pointer points at its own parameter.
        for (int p : params)
            device->SetParamUpdate(p, p);

        BlockWindow *window = OpenWindow(kind, instance);
        QCOMPARE(window->windowTitle(), caption);
        QCOMPARE(window->Tag(), instance > 0 ? QString::number(instance) : QString());
        QCOMPARE(window->RowCount(), params.size());
        QCOMPARE(window->TimerUpdateScreen()->interval(), 500);
        EditorScript editor;
        // Before the first tick a destination row still shows the fixed word "Destination", and
        // neither a click nor Return opens the editor.
        for (int row : linked) {
            QCOMPARE(window->Label1(row)->text(), QStringLiteral("Destination"));
            QTest::mouseClick(window->Text1(row), Qt::LeftButton);
            QTest::keyClick(window->Text1(row), Qt::Key_Return);
        }
        QCOMPARE(editor.opened, 0);

        window->TimerUpdateScreen_Timer();
        for (int i = 0; i < params.size(); ++i) {
            const int p = params[i];
            const QString prefix = QStringLiteral("(%1) ").arg(p);
            QCOMPARE(window->Label1(i)->Tag(), p);
            QCOMPARE(window->Text1(i)->text(), QString::number(p));
            // Linked rows take the name of the parameter their pointer holds, here P followed by
            // its own number; the other rows keep their fixed caption, while every tool tip
            // carries the parameter name.
            QCOMPARE(window->Label1(i)->text(),
                     prefix + (linked.contains(i) ? QStringLiteral("P%1").arg(p) : captions[i]));
            QCOMPARE(window->Label1(i)->toolTip(), prefix + QStringLiteral("P%1").arg(p));
        }
        QCOMPARE(window->LinkCount(), links.size());
        for (int i = 0; i < links.size(); ++i) {
            QCOMPARE(window->LinkLine(i)->Tag(), links[i]);
            QCOMPARE(window->LinkLine(i)->toolTip(),
                     QStringLiteral("Drag and drop this icon on a parameter tag to link"));
        }
        QStringList names;
        for (const QString &t : terminals)
            names.append(t.section(QLatin1Char('='), 0, 0));
        QCOMPARE(Texts(*window, names), terminals);
        QCOMPARE(ScriptedMessages::Instance().Count(), 0);
    }

    // Input 2's count rows lie below the window's lower edge; the count shows in Text2.
    void countRowsBelowTheWindow()
    {
        CurrentDevice();
        FormFreqInput window;
        // Rows 8 and 9 (P84 and P85) start at or below the lower edge, so they are out of view,
        // while Text2 lies fully inside.
        for (int row : {8, 9})
            QVERIFY(window.Text1(row)->geometry().top() >= window.height());
        QVERIFY(window.Text2()->geometry().bottom() < window.height());
        QCOMPARE(window.Fixed(QStringLiteral("LabelCount"))->toolTip(), QStringLiteral("(84, 85) Count"));
    }

    // A destination row's caption is its tool tip cut after 15 characters on
    // the analog inputs and 10 on the others; a pointer of 0 names parameter 0.
    void destinationCaptions_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("instance");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("pointer");
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("tip");

        const int a = BlockWindows::AnalogInput, d = BlockWindows::DigitalInput, f1 = BlockWindows::FreqInput1,
                  f2 = BlockWindows::FreqInput2;
        // Each case points the destination at parameter 5 and renames it. "(5) " plus 11 letters
        // is exactly 15 characters and is kept; one more letter cuts to 15 characters plus "...".
        // Digital and frequency rows cut at 10, so "(5) ABCDEFG" becomes "(5) ABCDEF...".
        QTest::newRow("analog, 15 whole") << a << 1 << 7 << 39 << 5 << "ABCDEFGHIJK"
                                          << "(5) ABCDEFGHIJK"
                                          << "(5) ABCDEFGHIJK";
        QTest::newRow("analog, 16 cut") << a << 4 << 7 << 42 << 5 << "ABCDEFGHIJKL"
                                        << "(5) ABCDEFGHIJK..."
                                        << "(5) ABCDEFGHIJKL";
        QTest::newRow("analog, pointer 0") << a << 1 << 7 << 39 << 0 << ""
                                           << "(0) P0"
                                           << "(0) P0";
        QTest::newRow("digital, 10 whole") << d << 2 << 4 << 20 << 5 << "ABCDEF"
                                           << "(5) ABCDEF"
                                           << "(5) ABCDEF";
        QTest::newRow("digital, 11 cut") << d << 5 << 4 << 23 << 5 << "ABCDEFG"
                                         << "(5) ABCDEF..."
                                         << "(5) ABCDEFG";
        QTest::newRow("digital, pointer 0") << d << 1 << 4 << 19 << 0 << ""
                                            << "(0) P0"
                                            << "(0) P0";
        QTest::newRow("frequency 1, 10 whole") << f1 << 0 << 9 << 67 << 5 << "ABCDEF"
                                               << "(5) ABCDEF"
                                               << "(5) ABCDEF";
        QTest::newRow("frequency 1, 11 cut") << f1 << 0 << 9 << 67 << 5 << "ABCDEFG"
                                             << "(5) ABCDEF..."
                                             << "(5) ABCDEFG";
        QTest::newRow("frequency 2, 11 cut") << f2 << 0 << 16 << 68 << 5 << "ABCDEFG"
                                             << "(5) ABCDEF..."
                                             << "(5) ABCDEFG";
        QTest::newRow("frequency 2 counter, 10 whole") << f2 << 0 << 17 << 83 << 5 << "ABCDEF"
                                                       << "(5) ABCDEF"
                                                       << "(5) ABCDEF";
        QTest::newRow("frequency 2 counter, 11 cut") << f2 << 0 << 17 << 83 << 5 << "ABCDEFG"
                                                     << "(5) ABCDEF..."
                                                     << "(5) ABCDEFG";
        QTest::newRow("frequency 2 counter, pointer 0") << f2 << 0 << 17 << 83 << 0 << ""
                                                        << "(0) P0"
                                                        << "(0) P0";
    }
    void destinationCaptions()
    {
        QFETCH(int, kind);
        QFETCH(int, instance);
        QFETCH(int, row);
        QFETCH(int, pointer);
        QFETCH(int, target);
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, tip);

        ClassQXPID *device = CurrentDevice([&](QVector<FactoryRow> &rows) {
            // An empty name leaves row 5 with its fixture name; the pointer-0 rows use this and
            // expect "P0".
            if (!name.isEmpty())
                rows[5].name = name;
        });
        // Parameter 5 holds 55, so the value cell follows the pointer and shows 55; for target 0
        // the expected value is read from the device.
        device->SetParamUpdate(5, 55);
        device->SetParamUpdate(pointer, target);
        BlockWindow *window = OpenWindow(kind, instance);
        window->TimerUpdateScreen_Timer();
        QCOMPARE(window->Label1(row)->Tag(), target);
        QCOMPARE(window->Label1(row)->text(), caption);
        QCOMPARE(window->Label1(row)->toolTip(), tip);
        QCOMPARE(window->Text1(row)->text(), QString::number(target == 0 ? device->ParamValue(0) : 55));
    }

    // Before the first tick a destination row names no parameter: a press,
    // a right click or a drop on its label does nothing; afterwards they act.
    void destinationRowWaitsForTheFirstTick()
    {
        ClassQXPID *device = CurrentDevice();
        // Parameter 19, the destination pointer of digital input 1, points at 24, but the row only
        // learns that on the first tick.
        device->SetParamUpdate(19, 24);
        FormDigitalInputs window(1);
        RecordingLinkMenu menu;
        BlockLabel *label = window.Label1(4);
        QTest::mouseClick(label, Qt::RightButton);
        QTest::mousePress(label, Qt::LeftButton);
        QTest::mouseRelease(label, Qt::LeftButton);
        // A link line for parameter 90 dropped on the label; once the row is known, the drop
        // stores the label's parameter 24 into parameter 90.
        emit label->DragDrop({90, Global::LinkControl::LinkLine});
        QCOMPARE(menu.asked, 0);
        QCOMPARE(device->ParamValue(90), 0);

        window.TimerUpdateScreen_Timer();
        QCOMPARE(label->Tag(), 24);
        QTest::mouseClick(label, Qt::RightButton);
        QCOMPARE(menu.asked, 1);
        emit label->DragDrop({90, Global::LinkControl::LinkLine});
        QCOMPARE(device->ParamValue(90), 24);
        // The drop modified the set, so the flag is cleared before the next test.
        device->SetSoftwareModifiedFlag(false);
    }

    // 4092 counts make 10 V.
    void voltage_data()
    {
        QTest::addColumn<int>("instance");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("label");
        // Status parameter 62+n holds the raw counts; 2046 × 10 / 4092 = 5.00, and 4095 gives
        // 10.007, shown as "10.01".
        QTest::newRow("full scale") << 1 << 4092 << "10.00 VDC";
        QTest::newRow("half") << 2 << 2046 << "5.00 VDC";
        QTest::newRow("quarter") << 3 << 1023 << "2.50 VDC";
        QTest::newRow("zero") << 4 << 0 << "0.00 VDC";
        QTest::newRow("4095") << 1 << 4095 << "10.01 VDC";
    }
    void voltage()
    {
        QFETCH(int, instance);
        QFETCH(int, status);
        QFETCH(QString, label);
        ClassQXPID *device = CurrentDevice();
        device->SetParamUpdate(62 + instance, status);
        FormAnalogInputs window(instance);
        window.TimerUpdateScreen_Timer();
        QCOMPARE(window.Fixed(QStringLiteral("LabelVoltage"))->text(), label);
    }

    // The analog bar: 0 to 4092 in steps of 1 and 40, at 0 when the window
    // opens whatever the Status; opening writes nothing; a move stores the
    // Status like an edit; the bar does not follow the Status; a move beyond
    // the Status's limits is refused with the set's message.
    void analogSimulation()
    {
        ClassQXPID *device = CurrentDevice([](QVector<FactoryRow> &rows) {
            // Row 64 is analog input 2's Status, limited here to 0..3000.
            rows[64].min = 0;
            rows[64].max = 3000;
        });
        device->SetParamUpdate(64, 1234);
        FormAnalogInputs window(2);
        SimScrollBar *bar = window.Simulator(0);
        QCOMPARE(bar->objectName(), QStringLiteral("HScrollSim"));
        QCOMPARE(bar->orientation(), Qt::Horizontal);
        QCOMPARE(bar->minimum(), 0);
        QCOMPARE(bar->maximum(), 4092);
        QCOMPARE(bar->singleStep(), 1);
        QCOMPARE(bar->pageStep(), 40);
        QCOMPARE(bar->Value(), 0);
        QVERIFY(!bar->isHidden());
        window.TimerUpdateScreen_Timer();
        // The tick leaves 1234 in place even though the bar reads 0.
        QCOMPARE(device->ParamValue(64), 1234);
        QVERIFY(!device->SoftwareModifiedFlag());

        bar->SetValue(2046);
        QCOMPARE(device->ParamValue(64), 2046);
        QVERIFY(device->SoftwareModifiedFlag());
        bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
        // A page step adds 40: 2046 + 40 = 2086.
        QCOMPARE(device->ParamValue(64), 2086);
        device->SetParamUpdate(64, 10);
        window.TimerUpdateScreen_Timer();
        QCOMPARE(bar->Value(), 2086);
        // 10 counts × 10 / 4092 ≈ 0.024 V, shown as "0.02 VDC".
        QCOMPARE(window.Fixed(QStringLiteral("LabelVoltage"))->text(), QStringLiteral("0.02 VDC"));

        // 3001 exceeds the Status maximum of 3000, so the device keeps 10 and one message is
        // raised, while the bar itself stays at 3001.
        bar->SetValue(3001);
        QCOMPARE(device->ParamValue(64), 10);
        QCOMPARE(MessageTexts(), QStringList{QStringLiteral("Invalid property value Parameter: 64")});
        QCOMPARE(bar->Value(), 3001);
        device->SetSoftwareModifiedFlag(false);
    }

    // The frequency bar: 10000 at the top, 0 at the bottom, at 0 when opened.
    // With the Mode not 0 it spans the 0% Calibration's limits, with Mode 0
    // from 0 to its upper limit; halves go to the even neighbour.
    void frequencySimulation_data()
    {
        QTest::addColumn<int>("input");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("calMin");
        QTest::addColumn<int>("calMax");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("status");
        // Mode 1 gives the calibration the set's own limits for it; -1: those limits.
        QTest::newRow("mode 1, bottom") << 1 << 1 << -1 << -1 << 0 << -1;
        QTest::newRow("mode 1, top") << 2 << 1 << -1 << -1 << 10000 << -2;
        // The bar runs from 0 to 10000 across the range. With Mode 2 and limits 1000..3000,
        // position 2500 stores 1000 + 0.25 × 2000 = 1500. With Mode 0 the range starts at 0, so
        // 5000 over a top of 5 is 2.5 and goes to 2, while over 7 it is 3.5 and goes to 4.
        QTest::newRow("mode 2, bottom") << 1 << 2 << 100 << 42000 << 0 << 100;
        QTest::newRow("mode 2, top") << 1 << 2 << 100 << 42000 << 10000 << 42000;
        QTest::newRow("mode 2, middle") << 2 << 2 << 1000 << 3000 << 2500 << 1500;
        QTest::newRow("mode 0, bottom") << 1 << 0 << 100 << 42000 << 0 << 0;
        QTest::newRow("mode 0, top") << 2 << 0 << 100 << 42000 << 10000 << 42000;
        QTest::newRow("mode 0, 2.5 to 2") << 1 << 0 << 0 << 5 << 5000 << 2;
        QTest::newRow("mode 0, 3.5 to 4") << 2 << 0 << 0 << 7 << 5000 << 4;
        // Mode 7 with limits -1..0: the midpoint -0.5 goes to 0.
        QTest::newRow("mode 7, -0.5 to 0") << 1 << 7 << -1 << 0 << 5000 << 0;
    }
    void frequencySimulation()
    {
        QFETCH(int, input);
        QFETCH(int, mode);
        QFETCH(int, calMin);
        QFETCH(int, calMax);
        QFETCH(int, position);
        QFETCH(int, status);
        // Input 1 uses Mode 81, 0% Calibration 69 and Status 79; input 2 uses 489, 70 and 80.
        const int modeParam = input == 1 ? 81 : 489, cal = 68 + input, statusParam = 78 + input;
        ClassQXPID *device = CurrentDevice([&](QVector<FactoryRow> &rows) {
            // Only calMax is tested, so the mode 7 row's calMin of -1 is still applied as a real
            // limit.
            if (calMax < 0)
                return;
            rows[cal].min = calMin;
            rows[cal].max = calMax;
            rows[cal].value = calMin;
        });
        device->SetParamUpdate(modeParam, mode);
        if (status == -1)
            status = device->ParamMin(cal);
        else if (status == -2)
            status = device->ParamMax(cal);
        // Status is set to 999 before opening, to show that opening and the first tick write
        // nothing.
        device->SetParamUpdate(statusParam, 999);
        BlockWindow *window = OpenWindow(input == 1 ? BlockWindows::FreqInput1 : BlockWindows::FreqInput2, 0);
        SimScrollBar *bar = window->Simulator(0);
        QCOMPARE(bar->objectName(), QStringLiteral("VScrollSim"));
        QCOMPARE(bar->orientation(), Qt::Vertical);
        QCOMPARE(bar->Value(), 0);
        // Value 0 is the slider's maximum, the bottom of the vertical bar; Value reads the slider
        // upside down.
        QCOMPARE(bar->value(), bar->maximum()); // at the bottom
        window->TimerUpdateScreen_Timer();
        QCOMPARE(device->ParamValue(statusParam), 999);

        MoveTo(bar, position);
        QCOMPARE(device->ParamValue(statusParam), status);
        QVERIFY(device->SoftwareModifiedFlag());
        QCOMPARE(ScriptedMessages::Instance().Count(), 0);
        device->SetSoftwareModifiedFlag(false);
    }

    // The arrows step by 1 and the track by 100; the top arrow raises the value.
    void frequencyBarSteps()
    {
        ClassQXPID *device = CurrentDevice([](QVector<FactoryRow> &rows) {
            rows[69].min = 0;
            // With limits 0..10000 the stored Status (79) is expected to equal the bar's Value.
            rows[69].max = 10000;
        });
        FormFreqInputOnly window;
        SimScrollBar *bar = window.Simulator(0);
        QCOMPARE(bar->singleStep(), 1);
        QCOMPARE(bar->pageStep(), 100);
        // Subtracting on the raw slider moves it up, which raises Value to 1; SliderToMinimum
        // sends it to the top, which is 10000.
        bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
        QCOMPARE(bar->Value(), 1);
        QCOMPARE(device->ParamValue(79), 1);
        bar->triggerAction(QAbstractSlider::SliderPageStepSub);
        QCOMPARE(bar->Value(), 101);
        QCOMPARE(device->ParamValue(79), 101);
        bar->triggerAction(QAbstractSlider::SliderToMinimum);
        QCOMPARE(bar->Value(), 10000);
        device->SetSoftwareModifiedFlag(false);
    }

    // Text2: P84 with P85 as the high word, by P84's attributes.
    void count_data()
    {
        QTest::addColumn<int>("attributes");
        QTest::addColumn<int>("low");
        QTest::addColumn<int>("high");
        QTest::addColumn<QString>("text");
        // High word 0 leaves P84's own display, 1234 with two decimals giving 12.34; high 1 and
        // low 0 give 1 × 65536 + 0 = 65536, or 655.36 with two decimals.
        QTest::newRow("high 0: P84's own display") << (UnitNumber | 2) << 1234 << 0 << "12.34";
        QTest::newRow("high 1, whole") << UnitNumber << 0 << 1 << "65536";
        QTest::newRow("high 1, two decimals") << (UnitNumber | 2) << 0 << 1 << "655.36";
        // The Open/Closed unit has no two-word form, so Text2 stays empty.
        QTest::newRow("high 1, no two-word form") << (UnitOpenClosed) << 0 << 1 << "";
    }
    void count()
    {
        QFETCH(int, attributes);
        QFETCH(int, low);
        QFETCH(int, high);
        QFETCH(QString, text);
        ClassQXPID *device = CurrentDevice([&](QVector<FactoryRow> &rows) { rows[84].attributes = attributes; });
        device->SetParamUpdate(84, low);
        device->SetParamUpdate(85, high);
        FormFreqInput window;
        window.TimerUpdateScreen_Timer();
        QCOMPARE(window.Text2()->text(), text);
        if (high == 0)
            QCOMPARE(window.Text2()->text(), window.Text1(8)->text());
        // No state of its own, and nothing opens from it.
        QCOMPARE(window.Text2()->toolTip(), QString());
        EditorScript editor;
        QTest::mouseClick(window.Text2(), Qt::LeftButton);
        QTest::keyClick(window.Text2(), Qt::Key_Return);
        QCOMPARE(editor.opened, 0);
    }

    // The blade goes to the right contact for the text "Open" only.
    void switchEnds_data()
    {
        QTest::addColumn<int>("attributes");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("blade");
        QTest::addColumn<int>("rod");
        // Row 36 is digital input 3's Status. Only status 0 under the Open/Closed unit reads
        // "Open" and moves the blade to X2 3775 and the rod to X1 2950. Status 5 (empty text) and
        // a plain number 0 keep 3515 and 2800.
        QTest::newRow("Open") << UnitOpenClosed << 0 << 3775 << 2950;
        QTest::newRow("Closed") << UnitOpenClosed << 1 << 3515 << 2800;
        QTest::newRow("empty text") << UnitOpenClosed << 5 << 3515 << 2800;
        QTest::newRow("a number") << 0 << 0 << 3515 << 2800;
    }
    void switchEnds()
    {
        QFETCH(int, attributes);
        QFETCH(int, status);
        QFETCH(int, blade);
        QFETCH(int, rod);
        ClassQXPID *device = CurrentDevice([&](QVector<FactoryRow> &rows) { rows[36].attributes = attributes; });
        device->SetParamUpdate(36, status);
        FormDigitalInputs window(3);
        window.TimerUpdateScreen_Timer();
        QCOMPARE(window.Picture(QStringLiteral("Blade.X2")).toInt(), blade);
        QCOMPARE(window.Picture(QStringLiteral("Rod.X1")).toInt(), rod);
        QWidget *area = window.Area(0);
        QCOMPARE(area->objectName(), QStringLiteral("Image1"));
        // The switch area's geometry is given in twips.
        QCOMPARE(area->geometry(), Twips::Px(QRect(3240, 960, 855, 1095)));
        QCOMPARE(area->toolTip(), QStringLiteral("Double Click to Actuate Switch"));
        QCOMPARE(area->cursor().shape(), Qt::PointingHandCursor);
    }

    // Offline a double click stores 1 over 0 and 0 over anything else, also
    // on the read-only status the controller owns; the editor stays shut.
    void actuation_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("attributes");
        QTest::addColumn<int>("to");
        QTest::newRow("0 to 1") << 0 << 0 << 1;
        QTest::newRow("1 to 0") << 1 << 0 << 0;
        QTest::newRow("7 to 0") << 7 << 0 << 0;
        // Row 38 is digital input 5's Status; a read-only Open/Closed attribute still lets the
        // offline double click store 1.
        QTest::newRow("read-only Open/Closed") << 0 << (UnitOpenClosed | int(AttrReadOnly)) << 1;
    }
    void actuation()
    {
        QFETCH(int, from);
        QFETCH(int, attributes);
        QFETCH(int, to);
        ClassQXPID *device = CurrentDevice([&](QVector<FactoryRow> &rows) { rows[38].attributes = attributes; });
        device->SetParamUpdate(38, from);
        FormDigitalInputs window(5);
        window.TimerUpdateScreen_Timer();
        EditorScript editor;
        QTest::mouseDClick(window.Area(0), Qt::LeftButton);
        QCOMPARE(device->ParamValue(38), to);
        QVERIFY(device->SoftwareModifiedFlag());
        QCOMPARE(editor.opened, 0);
        QCOMPARE(ScriptedMessages::Instance().Count(), 0);
        device->SetSoftwareModifiedFlag(false);
    }

    // With the port open: no actuation, no hand or tip on the switch, and the
    // bars hide at the next tick; a move before it stores nothing. Closed
    // again, the bars come back where they were.
    void onlineRules()
    {
        ClassQXPID *device = CurrentDevice();
        device->SetParamUpdate(34, 0);
        FormDigitalInputs digital(1);
        FormAnalogInputs analog(1);
        FormFreqInput freq;
        // Offline moves store values (300 into 63, 2000 through the frequency bar), and the flag
        // is then cleared so that only online writes would show.
        analog.Simulator(0)->SetValue(300);
        MoveTo(freq.Simulator(0), 2000);
        device->SetSoftwareModifiedFlag(false);

        frame.host->online = true;
        device->SetParamUpdate(63, 5);
        // Online but before the tick the bars are still visible; this move must not reach
        // parameter 63, which stays 5.
        analog.Simulator(0)->SetValue(400);
        QCOMPARE(device->ParamValue(63), 5);
        QTest::mouseDClick(digital.Area(0), Qt::LeftButton);
        QCOMPARE(device->ParamValue(34), 0);
        QVERIFY(!device->SoftwareModifiedFlag());
        for (BlockWindow *w : std::initializer_list<BlockWindow *>{&digital, &analog, &freq})
            w->TimerUpdateScreen_Timer();
        QVERIFY(analog.Simulator(0)->isHidden());
        QVERIFY(freq.Simulator(0)->isHidden());
        QCOMPARE(digital.Area(0)->toolTip(), QString());
        // Online the area no longer sets its own cursor, which WA_SetCursor reflects.
        QVERIFY(!digital.Area(0)->testAttribute(Qt::WA_SetCursor));

        frame.host->online = false;
        for (BlockWindow *w : std::initializer_list<BlockWindow *>{&digital, &analog, &freq})
            w->TimerUpdateScreen_Timer();
        QVERIFY(!analog.Simulator(0)->isHidden());
        QVERIFY(!freq.Simulator(0)->isHidden());
        // Back offline the bars keep their positions, including the 400 that was never stored, and
        // Status 63 is still 5.
        QCOMPARE(analog.Simulator(0)->Value(), 400);
        QCOMPARE(freq.Simulator(0)->Value(), 2000);
        QCOMPARE(digital.Area(0)->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(device->ParamValue(63), 5);
    }

    // The analog inputs and input 1 take a click: Shift and a press opens the
    // editor; input 2 takes the press rule: Shift toggles a False/True row.
    void shiftPress_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("instance");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("param");
        QTest::addColumn<bool>("toggles");
        // Each row is made a False/True word limited to 0..1. Frequency 2's Enable and Mode toggle
        // 0 to 1 without the editor, while the others open the editor, which Cancel closes,
        // leaving 0.
        QTest::newRow("frequency 2, Enable") << int(BlockWindows::FreqInput2) << 0 << 13 << 86 << true;
        QTest::newRow("frequency 2, Mode") << int(BlockWindows::FreqInput2) << 0 << 14 << 489 << true;
        QTest::newRow("frequency 1, Mode") << int(BlockWindows::FreqInput1) << 0 << 3 << 81 << false;
        QTest::newRow("analog 1, Filtering") << int(BlockWindows::AnalogInput) << 1 << 5 << 59 << false;
        QTest::newRow("digital 1, Open Value") << int(BlockWindows::DigitalInput) << 1 << 1 << 24 << false;
    }
    void shiftPress()
    {
        QFETCH(int, kind);
        QFETCH(int, instance);
        QFETCH(int, row);
        QFETCH(int, param);
        QFETCH(bool, toggles);
        ClassQXPID *device = CurrentDevice([&](QVector<FactoryRow> &rows) {
            rows[param].attributes = UnitFalseTrueWord;
            rows[param].min = 0;
            rows[param].max = 1;
        });
        BlockWindow *window = OpenWindow(kind, instance);
        window->TimerUpdateScreen_Timer();
        EditorScript editor([](FormModifyValue &form) { form.CommandCancel()->click(); });
        QTest::mouseClick(window->Text1(row), Qt::LeftButton, Qt::ShiftModifier);
        QCOMPARE(device->ParamValue(param), toggles ? 1 : 0);
        QCOMPARE(editor.opened, toggles ? 0 : 1);
        if (!toggles)
            QVERIFY(editor.captions[0].endsWith(QStringLiteral("(%1)").arg(param)));
        device->SetSoftwareModifiedFlag(false);
    }

    // "Calibrate Input" asks for the calibration window of its input:
    // 1 to 4 the analog inputs, 5 and 6 the frequency inputs.
    void calibrateButton()
    {
        CurrentDevice();
        QList<int> asked;
        // Without an opener nothing happens.
        FormAnalogInputs none(1);
        // No handler is set yet, so this click must record nothing in asked.
        none.Button(0)->click();
        BlockWindows::SetCalibrateInputHandler([&](int n) { asked.append(n); });
        FormAnalogInputs analog3(3);
        FormAnalogInputs analog4(4);
        FormFreqInputOnly freq1;
        FormFreqInput freq2;
        for (BlockWindow *w : std::initializer_list<BlockWindow *>{&analog3, &analog4, &freq1, &freq2}) {
            QCOMPARE(w->Button(0)->text(), QStringLiteral("Calibrate Input"));
            w->Button(0)->click();
        }
        // Analog input n asks for n, frequency input 1 for 5 and frequency input 2 for 6.
        QCOMPARE(asked, (QList<int>{3, 4, 5, 6}));
        FormDigitalInputs digital(1);
        // Digital input windows have no calibrate button at all.
        QCOMPARE(digital.Button(0), nullptr);
    }
};

ARVEX_TEST_MAIN(TestInputWindows)
#include "tst_InputWindows.moc"
