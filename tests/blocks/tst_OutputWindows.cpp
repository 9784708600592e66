// The output block windows: analog, frequency/digital, relay and LED outputs.
// Rows read back through a real refresh, the linked-source rows, terminals,
// the voltage label, the moving pictures, the mode switch's double click and
// find-or-open.
#include "BlockControls.h"
#include "BlockFixture.h"
#include "BlockWindow.h"
#include "BlockWindows.h"
#include "ClassMyHtmlHelp.h"
#include "FormAnalogOutputs.h"
#include "FormFreqDigOutput.h"
#include "FormLEDout.h"
#include "FormRelayOutputs.h"
#include "Global.h"
#include "GlobalBlockFrame.h"
#include "GlobalHelp.h"
#include "GlobalLinks.h"
#include "HelpViewerHost.h"
#include "MDIFormFunctions.h"
#include "ParameterNumbers.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

using namespace BlockFixture;

namespace {

// Put into the attributes of the Mode rows 111 and 112; with it the tables below expect Mode 0 to
// read "Freq" and Mode 1 "Digital", while a value such as 5 has no text at all.
constexpr int UnitFreqDigital = 3 << 5;
// Put into the attributes of relay output 2's Status row 99 in relayContact, so that its value is
// shown as an open or closed text.
constexpr int UnitOpenClosed = 4 << 5;

// A help viewer that only records the path of each page asked for; helpTopics installs it in place
// of the global host and puts the old one back afterwards.
class RecordingHelp : public HelpViewerHost
{
public:
    // Appends every request, so the same page asked for twice gives two entries; the requesting
    // object is ignored.
    void ShowPage(QObject *, const QString &filePath) override { pages.append(filePath); }
    void CloseAll() override {}
    QStringList pages;
};

// "Name=text" of each named fixed text.
QStringList Terminals(const BlockWindow &window, const QStringList &names)
{
    QStringList out;
    // A name with no fixed text gives "name=?", so a missing terminal label shows up as a mismatch
    // in the comparison rather than a null dereference.
    for (const QString &name : names)
        out.append(name + QLatin1Char('=') + (window.Fixed(name) ? window.Fixed(name)->text() : QStringLiteral("?")));
    return out;
}

// Text boxes are read with the default Text role; labels are read with WindowText, which the
// callers pass explicitly.
QColor TextColour(const QWidget *w, QPalette::ColorRole role = QPalette::Text) { return w->palette().color(role); }

} // namespace

// The block windows are built on the shared WindowFrame fixture; each test function reads the
// device it sets up through CurrentDevice and opens the windows it needs.
class TestOutputWindows : public QObject
{
    Q_OBJECT
    WindowFrame frame;

private slots:
    // QtTest calls initTestCase and cleanupTestCase once for the class, and init and cleanup
    // around every test function and every data row; all four hand their work to the WindowFrame.
    void initTestCase() { frame.InitTestCase(); }
    void cleanupTestCase() { frame.CleanupTestCase(); }
    void init() { frame.Init(); }
    void cleanup() { frame.Cleanup(); }

    // Each parameter set to its own number: every row, linked rows included,
    // shows its parameter after a refresh; a linked row names the parameter
    // its pointer holds ("(101) P101" is ten characters, shown whole).
    void rowsShowTheirParameters_data()
    {
        // kind is a BlockWindows::Kind stored as int, caption the expected window title, params
        // the parameter of each row in Label1/Text1 order, captions the window's own row captions,
        // linked the row indexes of linked-source rows, links the Tag of each link line and
        // terminals the "Name=text" of each terminal label.
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("instance");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QList<int>>("params");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QList<int>>("linked");
        QTest::addColumn<QList<int>>("links");
        QTest::addColumn<QStringList>("terminals");

        // Row 5 has no caption of its own because it is the linked row, whose caption comes from
        // the parameter its source points to; row 6 is the Mode, which only output 1 has.
        const QStringList analog = {"Source", "Gain", "Bias", "Absolute Value", "Status", "", "Mode"};
        // Since every parameter holds its own number, P101 points to itself, so the linked row 5
        // shows parameter 101 again.
        QTest::newRow("analog 1") << int(BlockWindows::AnalogOutput) << 1 << "Analog Output 1"
                                  << QList<int>{101, 103, 105, 107, 109, 101, 100} << analog << QList<int>{5}
                                  << QList<int>{101} << QStringList{"LabelOutput=26", "LabelCom=27"};
        // Only six rows are listed: output 2's Mode row is hidden and skipped here (see
        // analogOutput2HasNoMode).
        QTest::newRow("analog 2") << int(BlockWindows::AnalogOutput) << 2 << "Analog Output 2"
                                  << QList<int>{102, 104, 106, 108, 110, 102} << analog << QList<int>{5}
                                  << QList<int>{102} << QStringList{"LabelOutput=28", "LabelCom=29"};

        // The relay rows hold no Mode; row 5 is again the linked row following the Source.
        const QStringList relay = {"Source", "Absolute Value", "On Threshold", "Off Threshold", "Status", ""};
        // Relay 1 takes the even parameters 90 to 98 and relay 2 the odd ones 91 to 99; each relay
        // has three terminal labels.
        QTest::newRow("relay 1") << int(BlockWindows::RelayOutput) << 1 << "Relay Output 1"
                                 << QList<int>{90, 92, 94, 96, 98, 90} << relay << QList<int>{5} << QList<int>{90}
                                 << QStringList{"LabelNO=30", "LabelNC=31", "LabelWiper=32"};
        QTest::newRow("relay 2") << int(BlockWindows::RelayOutput) << 2 << "Relay Output 2"
                                 << QList<int>{91, 93, 95, 97, 99, 91} << relay << QList<int>{5} << QList<int>{91}
                                 << QStringList{"LabelNO=33", "LabelNC=34", "LabelWiper=35"};

        // The seven rows both frequency/digital windows share; each window then appends its own
        // trailing rows.
        const QStringList fd = {"Source", "Absolute Value", "On Threshold", "Off Threshold",
                                "Invert", "Status",         "Mode"};
        // The two frequency/digital windows are separate kinds, so the instance is 0 and qMax
        // turns it into 1 when opening; output 1 adds Bias (126) and Gain (125), and its linked
        // row 9 follows Source 113.
        QTest::newRow("freq/dig 1") << int(BlockWindows::FreqDigOutput1) << 0 << "Frequency/Digital Output 1"
                                    << QList<int>{113, 115, 117, 119, 121, 123, 111, 126, 125, 113}
                                    << fd + QStringList{"Bias", "Gain", ""} << QList<int>{9} << QList<int>{113}
                                    << QStringList{"LabelPos=37", "LabelOutput=38", "LabelNegative=39"};
        // Output 2 has its linked row at 7 and, at row 8, output 1's Status P123 under the caption
        // "Freq/Dig 1 Status" (see output2FollowsOutput1InFreqMode).
        QTest::newRow("freq/dig 2") << int(BlockWindows::FreqDigOutput2) << 0 << "Frequency/Digital Output 2"
                                    << QList<int>{114, 116, 118, 120, 122, 124, 112, 114, 123}
                                    << fd + QStringList{"", "Freq/Dig 1 Status"} << QList<int>{7} << QList<int>{114}
                                    << QStringList{"LabelPos=42", "LabelOutput=43", "LabelNegative=44"};

        // Five sources, the Status, then five linked rows 6 to 10, one following each source.
        const QStringList led = {"Source A", "Source B", "Source C", "Source D", "Source E", "Status",
                                 "",         "",         "",         "",         ""};
        // The LED windows have no terminal labels, so an empty list is compared with an empty
        // list.
        QTest::newRow("run LED") << int(BlockWindows::LedOutput) << 1 << "Run LED"
                                 << QList<int>{127, 128, 129, 130, 131, 132, 127, 128, 129, 130, 131} << led
                                 << QList<int>{6, 7, 8, 9, 10} << QList<int>{127, 128, 129, 130, 131} << QStringList{};
        QTest::newRow("fault LED") << int(BlockWindows::LedOutput) << 2 << "Fault LED"
                                   << QList<int>{133, 134, 135, 136, 137, 138, 133, 134, 135, 136, 137} << led
                                   << QList<int>{6, 7, 8, 9, 10} << QList<int>{133, 134, 135, 136, 137}
                                   << QStringList{};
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
        // Each row's text then equals its parameter number, and each source pointer names its own
        // source parameter.
        for (int p : params)
            device->SetParamUpdate(p, p);
        device->SetParamUpdate(100, 100);

        // Instance 0 of the frequency/digital rows is opened as instance 1 by qMax.
        BlockWindow *window = BlockWindows::Open(BlockWindows::Kind(kind), qMax(instance, 1), nullptr);
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), caption);
        // The screen refresh timer runs every 500 ms.
        QCOMPARE(window->TimerUpdateScreen()->interval(), 500);
        // Before the first tick a linked row names no parameter: a press does nothing.
        EditorScript editor;
        // While the editor script lives it counts the editors that open; before the first refresh
        // the linked row names no parameter, so Return opens none.
        QTest::keyClick(window->Text1(linked[0]), Qt::Key_Return);
        QCOMPARE(editor.opened, 0);

        // One refresh by hand instead of waiting for the timer fills every row.
        window->TimerUpdateScreen_Timer();
        // Every row must carry its parameter as Tag, show its value and be visible.
        for (int i = 0; i < params.size(); ++i) {
            const int p = params[i];
            const QString prefix = QStringLiteral("(%1) ").arg(p);
            QCOMPARE(window->Label1(i)->Tag(), p);
            QCOMPARE(window->Text1(i)->text(), QString::number(p));
            QVERIFY(!window->RowHidden(i));
            // Linked rows show the name of the pointed parameter in caption and tool tip alike;
            // other rows keep the window's caption, while the tool tip still names the parameter
            // as the device lists it, here "P" followed by the number.
            if (linked.contains(i)) {
                QCOMPARE(window->Label1(i)->text(), prefix + QStringLiteral("P%1").arg(p));
                QCOMPARE(window->Label1(i)->toolTip(), prefix + QStringLiteral("P%1").arg(p));
            } else {
                QCOMPARE(window->Label1(i)->text(), prefix + captions[i]);
                QCOMPARE(window->Label1(i)->toolTip(), prefix + QStringLiteral("P%1").arg(p));
            }
        }
        // One link line per linked row, each tagged with the source parameter it starts from.
        QCOMPARE(window->LinkCount(), links.size());
        for (int i = 0; i < links.size(); ++i)
            QCOMPARE(window->LinkLine(i)->Tag(), links[i]);
        // The names are the parts before "="; Terminals then rebuilds "Name=text", so equality
        // means each terminal label holds its expected number.
        QStringList names;
        for (const QString &t : terminals)
            names.append(t.section(QLatin1Char('='), 0, 0));
        QCOMPARE(Terminals(*window, names), terminals);
        // A full refresh of any output window raises no message box.
        QCOMPARE(ScriptedMessages::Instance().Count(), 0);
    }

    // Output 2 of the analog outputs has no Mode row: hidden, no parameter, never refreshed.
    void analogOutput2HasNoMode()
    {
        ClassQXPID *device = CurrentDevice();
        FormAnalogOutputs one(1), two(2);
        // Output 2 still builds all seven rows; its Mode row exists but is hidden with an empty
        // caption and tool tip.
        QCOMPARE(one.RowCount(), 7);
        QCOMPARE(two.RowCount(), 7);
        QVERIFY(two.RowHidden(6));
        QVERIFY(two.Label1(6)->isHidden());
        QVERIFY(two.Text1(6)->isHidden());
        QCOMPARE(two.Label1(6)->text(), QString());
        QCOMPARE(two.Label1(6)->toolTip(), QString());
        // P100 set to 77 after both windows exist: output 1's Mode row shows it, output 2's stays
        // empty.
        device->SetParamUpdate(100, 77);
        one.TimerUpdateScreen_Timer();
        two.TimerUpdateScreen_Timer();
        QCOMPARE(one.Text1(6)->text(), QStringLiteral("77"));
        QCOMPARE(two.Text1(6)->text(), QString());
        QCOMPARE(two.Text1(6)->toolTip(), QString());
        // A negative Tag means the row is bound to no parameter, which is why the refresh leaves
        // it untouched.
        QVERIFY(two.Label1(6)->Tag() < 0);
    }

    void voltage_data()
    {
        // status is analog output 2's Status P110 and label the expected voltage text; every value
        // matches status × 10 / 4095 rounded to two places, e.g. 2048 gives 5.0012 and is shown as
        // 5.00.
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("label");
        QTest::newRow("full scale") << 4095 << "10.00 VDC";
        QTest::newRow("half") << 2048 << "5.00 VDC";
        QTest::newRow("one count") << 1 << "0.00 VDC";
        QTest::newRow("zero") << 0 << "0.00 VDC";
        // A small negative count rounds to "0.00", not "-0.00".
        QTest::newRow("minus one count") << -1 << "0.00 VDC";
        QTest::newRow("negative full scale") << -4095 << "-10.00 VDC";
    }
    void voltage()
    {
        QFETCH(int, status);
        QFETCH(QString, label);
        ClassQXPID *device = CurrentDevice();
        // The Status is set before the window is made, yet the label shows the value only after
        // the first tick.
        device->SetParamUpdate(110, status);
        FormAnalogOutputs window(2);
        // Before any refresh the voltage label reads 0.00 VDC whatever the Status holds.
        QCOMPARE(window.Fixed(QStringLiteral("LabelVoltage"))->text(), QStringLiteral("0.00 VDC"));
        window.TimerUpdateScreen_Timer();
        QCOMPARE(window.Fixed(QStringLiteral("LabelVoltage"))->text(), label);
    }

    // The voltage of a text that is no 16-bit whole number is left empty.
    void voltageOfOtherTexts()
    {
        // 32767, the largest 16-bit signed value, gives 32767 × 10 / 4095 ≈ 80.017, shown as
        // 80.02; 32768 is out of range, 1.5 is not whole and no text at all each give an empty
        // label.
        QCOMPARE(BlockDesigns::Volts(QStringLiteral("32767")), QStringLiteral("80.02 VDC"));
        QCOMPARE(BlockDesigns::Volts(QStringLiteral("32768")), QString());
        QCOMPARE(BlockDesigns::Volts(QStringLiteral("1.5")), QString());
        QCOMPARE(BlockDesigns::Volts(QString()), QString());
    }

    // A linked row's caption is its tool tip cut after 10 characters (20 on
    // the LED windows); a source of 0 names parameter 0, one past the
    // device's parameters an empty row, and the refresh goes on.
    void linkedRowCaptions_data()
    {
        // row is the linked row under test, source the parameter holding the pointer, pointer the
        // value stored there, name the name given to parameter 5, and caption, tip and text the
        // expected label caption, tool tip and row text.
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("instance");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("source");
        QTest::addColumn<int>("pointer");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("tip");
        QTest::addColumn<QString>("text");

        // Shorthands that keep the rows below on one line.
        const int a = BlockWindows::AnalogOutput, r = BlockWindows::RelayOutput, f1 = BlockWindows::FreqDigOutput1,
                  f2 = BlockWindows::FreqDigOutput2, l = BlockWindows::LedOutput;
        // "(5) ABCDEF" has exactly ten characters and is shown whole.
        QTest::newRow("analog, 10 whole") << a << 1 << 5 << 101 << 5 << "ABCDEF"
                                          << "(5) ABCDEF"
                                          << "(5) ABCDEF"
                                          << "5";
        // "(5) ABCDEFG" has eleven characters: the caption keeps the first ten and adds "...",
        // while the tool tip stays whole.
        QTest::newRow("analog, 11 cut") << a << 2 << 5 << 102 << 5 << "ABCDEFG"
                                        << "(5) ABCDEF..."
                                        << "(5) ABCDEFG"
                                        << "5";
        QTest::newRow("relay, 11 cut") << r << 2 << 5 << 91 << 5 << "ABCDEFG"
                                       << "(5) ABCDEF..."
                                       << "(5) ABCDEFG"
                                       << "5";
        // A pointer of 0 names parameter 0, whose value 0 is shown.
        QTest::newRow("relay, source 0") << r << 1 << 5 << 90 << 0 << "P0"
                                         << "(0) P0"
                                         << "(0) P0"
                                         << "0";
        QTest::newRow("freq/dig 1, 11 cut") << f1 << 0 << 9 << 113 << 5 << "ABCDEFG"
                                            << "(5) ABCDEF..."
                                            << "(5) ABCDEFG"
                                            << "5";
        QTest::newRow("freq/dig 2, 10 whole") << f2 << 0 << 7 << 114 << 5 << "ABCDEF"
                                              << "(5) ABCDEF"
                                              << "(5) ABCDEF"
                                              << "5";
        // The LED windows allow twenty characters: "(5) " plus sixteen letters fits exactly.
        QTest::newRow("LED, 20 whole") << l << 1 << 6 << 127 << 5 << "ABCDEFGHIJKLMNOP"
                                       << "(5) ABCDEFGHIJKLMNOP"
                                       << "(5) ABCDEFGHIJKLMNOP"
                                       << "5";
        // Twenty-one characters: cut after twenty with "..." added, tool tip whole.
        QTest::newRow("LED, 21 cut") << l << 2 << 10 << 137 << 5 << "ABCDEFGHIJKLMNOPQ"
                                     << "(5) ABCDEFGHIJKLMNOP..."
                                     << "(5) ABCDEFGHIJKLMNOPQ"
                                     << "5";
        QTest::newRow("LED, source 0") << l << 1 << 7 << 128 << 0 << "P0"
                                       << "(0) P0"
                                       << "(0) P0"
                                       << "0";
        // A pointer past the device's parameters leaves only the "(9999) " prefix and an empty
        // text.
        QTest::newRow("analog, past the parameters") << a << 1 << 5 << 101 << 9999 << ""
                                                     << "(9999) "
                                                     << "(9999) "
                                                     << "";
        // A negative pointer can be stored only because the source's minimum is lowered to -100000
        // in the factory rows.
        QTest::newRow("relay, negative") << r << 1 << 5 << 90 << -4 << ""
                                         << "(-4) "
                                         << "(-4) "
                                         << "";
        QTest::newRow("LED, past the parameters") << l << 1 << 8 << 129 << 9999 << ""
                                                  << "(9999) "
                                                  << "(9999) "
                                                  << "";
    }
    void linkedRowCaptions()
    {
        QFETCH(int, kind);
        QFETCH(int, instance);
        QFETCH(int, row);
        QFETCH(int, source);
        QFETCH(int, pointer);
        QFETCH(QString, name);
        QFETCH(QString, caption);
        QFETCH(QString, tip);
        QFETCH(QString, text);

        // The factory rows are changed before the device is made: parameter 5 gets the row's name,
        // or "P5" when the name is empty, and the source's minimum is lowered so a negative
        // pointer can be held.
        ClassQXPID *device = CurrentDevice([&](QVector<FactoryRow> &rows) {
            rows[5].name = name.isEmpty() ? QStringLiteral("P5") : name;
            rows[source].min = -100000;
        });
        // P5 and P0 hold their own numbers so the texts "5" and "0" can be traced to them; the
        // source is written last with the pointer.
        device->SetParamUpdate(5, 5);
        device->SetParamUpdate(0, 0);
        device->SetParamUpdate(source, pointer);
        BlockWindow *window = BlockWindows::Open(BlockWindows::Kind(kind), qMax(instance, 1), nullptr);
        // A single tick is enough for caption, tool tip and text.
        window->TimerUpdateScreen_Timer();
        QCOMPARE(window->Label1(row)->text(), caption);
        QCOMPARE(window->Label1(row)->toolTip(), tip);
        QCOMPARE(window->Text1(row)->text(), text);
        // Even with a pointer that names no parameter the refresh timer keeps running and no
        // message is shown.
        QVERIFY(window->TimerUpdateScreen()->isActive());
        QCOMPARE(ScriptedMessages::Instance().Count(), 0);
    }

    // The switch's blade and rod go to the Digital contact for the text
    // "Digital" only.
    void switchEnds_data()
    {
        // blade and rod are the expected picture coordinates of the switch end and of the actuator
        // end.
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("blade");
        QTest::addColumn<int>("rod");
        QTest::newRow("1: Digital") << int(BlockWindows::FreqDigOutput1) << 1 << 2100 << 2220;
        QTest::newRow("1: Freq") << int(BlockWindows::FreqDigOutput1) << 0 << 2475 << 2355;
        // Mode 5 has no text, so it is drawn like Freq: only the text "Digital" moves the switch.
        QTest::newRow("1: no text") << int(BlockWindows::FreqDigOutput1) << 5 << 2475 << 2355;
        QTest::newRow("2: Digital") << int(BlockWindows::FreqDigOutput2) << 1 << 2100 << 2220;
        QTest::newRow("2: Freq") << int(BlockWindows::FreqDigOutput2) << 0 << 2475 << 2355;
    }
    void switchEnds()
    {
        QFETCH(int, kind);
        QFETCH(int, mode);
        QFETCH(int, blade);
        QFETCH(int, rod);
        // Both Modes get the Freq/Digital attributes so either window kind reads text for its own
        // Mode.
        ClassQXPID *device = CurrentDevice([](QVector<FactoryRow> &rows) {
            rows[111].attributes = UnitFreqDigital;
            rows[112].attributes = UnitFreqDigital;
        });
        // Both Modes hold the same value, so each window kind sees the mode of its data row.
        device->SetParamUpdate(111, mode);
        device->SetParamUpdate(112, mode);
        BlockWindow *window = BlockWindows::Show(BlockWindows::Kind(kind), nullptr);
        window->TimerUpdateScreen_Timer();
        // Picture values are read by "shape.property" name.
        QCOMPARE(window->Picture(QStringLiteral("LineSwitch.Y2")).toInt(), blade);
        QCOMPARE(window->Picture(QStringLiteral("LineActuator.Y1")).toInt(), rod);
        QWidget *area = window->Area(0);
        // Area(0) is the double-click hot spot over the switch: tool tip, pointing-hand cursor,
        // and a 735 × 735 square at (4560, 1920) from the design origin, converted to pixels by
        // Twips::Px.
        QCOMPARE(area->toolTip(), QStringLiteral("Double Click to Actuate"));
        QCOMPARE(area->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(area->geometry(), Twips::Px(QRect(4560, 1920, 735, 735).translated(window->Design().origin)));
    }

    // A double click on the switch flips the Mode between 0 and 1 when it may
    // be changed now, and is ignored without a message otherwise.
    void toggle_data()
    {
        // from is the Mode before the double click, attributes extra flags added to the Mode row,
        // linked and running the conditions set up, and to the Mode expected afterwards.
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("attributes");
        QTest::addColumn<bool>("linked");
        QTest::addColumn<bool>("running");
        QTest::addColumn<int>("to");
        const int f1 = BlockWindows::FreqDigOutput1, f2 = BlockWindows::FreqDigOutput2;
        // Any value other than 1 flips to 1 only if it is 0: 7 goes to 0, like 1 does.
        QTest::newRow("from 0") << f1 << 0 << 0 << false << false << 1;
        QTest::newRow("from 1") << f1 << 1 << 0 << false << false << 0;
        QTest::newRow("from 7") << f2 << 7 << 0 << false << false << 0;
        // A stop-only Mode may still be flipped while the controller is stopped.
        QTest::newRow("stop-only, stopped") << f2 << 0 << int(AttrStopOnly) << false << false << 1;
        // Linked, read-only and stop-only in RUN are all refused silently: the Mode keeps its
        // value.
        QTest::newRow("linked") << f1 << 0 << 0 << true << false << 0;
        QTest::newRow("read-only") << f2 << 1 << int(AttrReadOnly) << false << false << 1;
        QTest::newRow("stop-only in RUN") << f1 << 0 << int(AttrStopOnly) << false << true << 0;
    }
    void toggle()
    {
        QFETCH(int, kind);
        QFETCH(int, from);
        QFETCH(int, attributes);
        QFETCH(bool, linked);
        QFETCH(bool, running);
        QFETCH(int, to);
        // Output 1's Mode is P111 and output 2's P112.
        const int mode = kind == BlockWindows::FreqDigOutput1 ? 111 : 112;
        ClassQXPID *device =
            CurrentDevice([&](QVector<FactoryRow> &rows) { rows[mode].attributes = UnitFreqDigital | attributes; });
        device->SetParamUpdate(mode, from);
        // RUN_MODE_PARAM at 1 stands for the controller in RUN, at 0 for STOP.
        device->SetParamUpdate(RUN_MODE_PARAM, running ? 1 : 0);
        // The linked case stores the Mode's number in P39, and the table expects the double click
        // to leave the Mode as it was.
        if (linked)
            device->SetParamValue(39, mode);
        BlockWindow *window = BlockWindows::Show(BlockWindows::Kind(kind), nullptr);
        window->TimerUpdateScreen_Timer();
        // Neither the editor nor a message box opens, whether the toggle is done or refused.
        EditorScript editor;
        QTest::mouseDClick(window->Area(0), Qt::LeftButton);
        QCOMPARE(device->ParamValue(mode), to);
        QCOMPARE(editor.opened, 0);
        QCOMPARE(ScriptedMessages::Instance().Count(), 0);
        // The switch follows at the next tick.
        window->TimerUpdateScreen_Timer();
        // Blade position after the next tick: 2100 for Mode 1, 2475 for anything else.
        QCOMPARE(window->Picture(QStringLiteral("LineSwitch.Y2")).toInt(), to == 1 ? 2100 : 2475);
        device->SetSoftwareModifiedFlag(false);
    }

    // A toggle the Mode's limits do not allow is refused with the set's
    // message, and the Mode keeps its value.
    void toggleBeyondTheLimits()
    {
        // With minimum and maximum both 0, only the value 0 is allowed, so a flip to 1 is out of
        // range.
        ClassQXPID *device = CurrentDevice([](QVector<FactoryRow> &rows) {
            rows[112].attributes = UnitFreqDigital;
            rows[112].min = 0;
            rows[112].max = 0;
        });
        device->SetParamUpdate(112, 0);
        // The flag is cleared first so the check below proves the refused toggle did not set it
        // again.
        device->SetSoftwareModifiedFlag(false);
        BlockWindow *window = BlockWindows::Show(BlockWindows::FreqDigOutput2, nullptr);
        window->TimerUpdateScreen_Timer();
        QTest::mouseDClick(window->Area(0), Qt::LeftButton);
        QCOMPARE(device->ParamValue(112), 0);
        QVERIFY(!device->SoftwareModifiedFlag());
        // Unlike the silent refusals in toggle, a limit failure shows the set's own message naming
        // the parameter.
        QCOMPARE(MessageTexts(), QStringList{QStringLiteral("Invalid property value Parameter: 112")});
    }

    // Output 2 in Freq mode: its Status box shows output 1's status as Text2
    // held it a tick before, in P124's state; from the tick after the Mode
    // reads "Digital" it shows P124 again. Text2 and its label take no events.
    void output2FollowsOutput1InFreqMode()
    {
        // P124, output 2's Status, is read-only, so its box takes state 3 with the "Read Only"
        // tool tip.
        ClassQXPID *device = CurrentDevice([](QVector<FactoryRow> &rows) {
            rows[112].attributes = UnitFreqDigital;
            rows[124].attributes = AttrReadOnly;
        });
        device->SetParamUpdate(112, 0);
        device->SetParamUpdate(123, 11);
        device->SetParamUpdate(124, 22);
        FormFreqDigOutput2 window;
        // Row 5 is output 2's Status (P124) and row 8 is Text2, which shows output 1's Status
        // P123.
        ParamTextBox *status = window.Text1(5);
        ParamTextBox *text2 = window.Text1(8);
        const QColor label = TextColour(window.Label1(5), QPalette::WindowText);

        // On the first tick the Mode box is still empty, so the Status shows P124 (22) while Text2
        // takes P123 (11) and the Mode box becomes "Freq".
        window.TimerUpdateScreen_Timer(); // the Mode box was still empty
        QCOMPARE(status->text(), QStringLiteral("22"));
        QCOMPARE(text2->text(), QStringLiteral("11"));
        QCOMPARE(window.Text1(6)->text(), QStringLiteral("Freq"));
        // Next tick in Freq: the Status takes what Text2 held before this tick (11) while Text2
        // moves on to 33, so the Status lags one tick.
        device->SetParamUpdate(123, 33);
        window.TimerUpdateScreen_Timer();
        QCOMPARE(status->text(), QStringLiteral("11"));
        QCOMPARE(text2->text(), QStringLiteral("33"));
        QCOMPARE(status->Tag(), 3);
        QCOMPARE(status->toolTip(), QStringLiteral("Read Only"));
        QCOMPARE(TextColour(status), Global::StateColour(3));
        QCOMPARE(text2->Tag(), 0);
        // One more tick and the Status catches up to 33.
        window.TimerUpdateScreen_Timer();
        QCOMPARE(status->text(), QStringLiteral("33"));

        // The pass decides by the Mode text from the tick before, so the switch to Digital shows
        // in the Status only one tick later, as P124's 22.
        device->SetParamUpdate(112, 1);
        window.TimerUpdateScreen_Timer(); // the pass still saw "Freq"
        QCOMPARE(status->text(), QStringLiteral("33"));
        QCOMPARE(window.Text1(6)->text(), QStringLiteral("Digital"));
        window.TimerUpdateScreen_Timer();
        QCOMPARE(status->text(), QStringLiteral("22"));
        // Labels keep their colours in this window.
        QCOMPARE(TextColour(window.Label1(5), QPalette::WindowText), label);

        // Text2's caption is the window's own, while the tool tip names P123.
        QCOMPARE(window.Label1(8)->text(), QStringLiteral("(123) Freq/Dig 1 Status"));
        QCOMPARE(window.Label1(8)->toolTip(), QStringLiteral("(123) P123"));
        // Neither a click nor Return on Text2 opens an editor.
        EditorScript editor;
        QTest::mouseClick(text2, Qt::LeftButton);
        QTest::keyClick(text2, Qt::Key_Return);
        QCOMPARE(editor.opened, 0);
        // Nor does its label link: P123 is not linked from output 2.
        QVERIFY(!window.Label1(8)->acceptDrops());
        QVERIFY(window.Label1(5)->acceptDrops());
        // Even a drop signal emitted by hand on Text2's label writes nothing to P114.
        emit window.Label1(8)->DragDrop({114, Global::LinkControl::LinkLine});
        QCOMPARE(device->ParamValue(114), 0);
        // The fixed note explaining Freq mode is part of this window.
        QCOMPARE(window.Fixed(QStringLiteral("LabelFreqModeNote"))->text(),
                 QStringLiteral("NOTE: When Mode=Freq, The output is the inverse of F/D 1 output."));
    }

    void relayContact_data()
    {
        // status is relay 2's Status P99; selector and actuator are expected picture X
        // coordinates. Status 9 has no text and is drawn like closed, the reverse of the Mode
        // switch, where a value with no text is drawn like Freq.
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("selector");
        QTest::addColumn<int>("actuator");
        QTest::newRow("open") << 0 << 6660 << 6720;
        QTest::newRow("closed") << 1 << 6900 << 6850;
        QTest::newRow("no text") << 9 << 6900 << 6850;
    }
    void relayContact()
    {
        QFETCH(int, status);
        QFETCH(int, selector);
        QFETCH(int, actuator);
        // Row 99 gets the open/closed attributes so its value has a text to draw from.
        ClassQXPID *device = CurrentDevice([](QVector<FactoryRow> &rows) { rows[99].attributes = UnitOpenClosed; });
        device->SetParamUpdate(99, status);
        FormRelayOutputs window(2);
        window.TimerUpdateScreen_Timer();
        QCOMPARE(window.Picture(QStringLiteral("LineSelector.X2")).toInt(), selector);
        QCOMPARE(window.Picture(QStringLiteral("LineActuator.X2")).toInt(), actuator);
    }

    // The lamp takes the LED's own colour while the Status is not 0, whatever
    // the state colours; black otherwise.
    void lamp_data()
    {
        // Run LED is green and fault LED red; any non-zero Status, negative included, lights the
        // lamp.
        QTest::addColumn<int>("instance");
        QTest::addColumn<int>("status");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("run, lit") << 1 << 1 << QColor(Qt::green);
        QTest::newRow("run, dark") << 1 << 0 << QColor(Qt::black);
        QTest::newRow("fault, lit") << 2 << 1 << QColor(Qt::red);
        QTest::newRow("fault, negative lit") << 2 << -3 << QColor(Qt::red);
        QTest::newRow("fault, dark") << 2 << 0 << QColor(Qt::black);
    }
    void lamp()
    {
        QFETCH(int, instance);
        QFETCH(int, status);
        QFETCH(QColor, colour);
        ClassQXPID *device = CurrentDevice();
        // The LED's Status is 126 + 6 × instance: 132 for the Run LED, 138 for the Fault LED, as
        // in the row tables above.
        device->SetParamUpdate(126 + 6 * instance, status);
        // Every state colour 0 to 6 is set to one value, so a green, red or black lamp cannot come
        // from the state colours.
        for (int s = 0; s <= 6; ++s)
            Global::SetStateColors(s, 0x123456);
        FormLEDout window(instance);
        window.TimerUpdateScreen_Timer();
        QCOMPARE(window.Picture(QStringLiteral("Lamp")).value<QColor>(), colour);
    }

    // Sources are coloured by their state; the rows they point to keep the
    // colour they were made with, and a click there edits the parameter
    // pointed to. No Tab-stop changes, no Shift toggle.
    void ledLinkedRows()
    {
        // Source A keeps its existing attributes with read-only added; P20, the parameter it
        // points to, is read-only as well.
        ClassQXPID *device = CurrentDevice([](QVector<FactoryRow> &rows) {
            rows[127].attributes = rows[127].attributes.toInt() | AttrReadOnly;
            rows[20].attributes = AttrReadOnly;
        });
        // Source A points to P20, which holds 7.
        device->SetParamUpdate(127, 20);
        device->SetParamUpdate(20, 7);
        FormLEDout window(1);
        // Colour and focus policy are captured before the first tick, so changes made by the
        // refresh are caught.
        const QColor made = TextColour(window.Text1(6));
        const Qt::FocusPolicy focus = window.Text1(0)->focusPolicy();
        window.TimerUpdateScreen_Timer();
        // The source row takes state 3 and its state colour but keeps its focus policy.
        QCOMPARE(window.Text1(0)->Tag(), 3);
        QCOMPARE(TextColour(window.Text1(0)), Global::StateColour(3));
        QCOMPARE(window.Text1(0)->focusPolicy(), focus);
        // The linked row shows P20's 7 but keeps its starting colour and no tool tip, although P20
        // is read-only.
        QCOMPARE(window.Text1(6)->text(), QStringLiteral("7"));
        QCOMPARE(TextColour(window.Text1(6)), made);
        QCOMPARE(window.Text1(6)->toolTip(), QString());

        // Source B now points to P180; the tick makes its linked row 7 follow.
        device->SetParamUpdate(128, 180);
        window.TimerUpdateScreen_Timer();
        // The script cancels each editor, so nothing is written.
        EditorScript editor([](FormModifyValue &form) { form.CommandCancel()->click(); });
        // A click on the linked row edits the parameter pointed to (180); a shift-click on source
        // B still edits P128 itself.
        QTest::mouseClick(window.Text1(7), Qt::LeftButton);
        QTest::mouseClick(window.Text1(1), Qt::LeftButton, Qt::ShiftModifier);
        QCOMPARE(editor.opened, 2);
        QVERIFY(editor.captions[0].endsWith(QLatin1String("(180)")));
        QVERIFY(editor.captions[1].endsWith(QLatin1String("(128)")));
    }

    // Find-or-open by caption: a second request focuses; Both opens only what
    // is missing; the LED windows go by their own captions.
    void findOrOpen()
    {
        CurrentDevice();
        QMdiArea area;
        area.show();
        // Windows are found by caption within the given MDI area; asking again returns the same
        // window and adds no sub-window.
        BlockWindow *relay1 = BlockWindows::Open(BlockWindows::RelayOutput, 1, &area);
        QCOMPARE(BlockWindows::Open(BlockWindows::RelayOutput, 1, &area), relay1);
        QCOMPARE(area.subWindowList().size(), 1);
        // OpenAll adds only the missing Relay Output 2.
        BlockWindows::OpenAll(BlockWindows::RelayOutput, &area);
        QCOMPARE(area.subWindowList().size(), 2);
        QCOMPARE(area.subWindowList().at(1)->widget()->windowTitle(), QStringLiteral("Relay Output 2"));

        QCOMPARE(BlockWindows::Caption(BlockWindows::LedOutput, 1), QStringLiteral("Run LED"));
        QCOMPARE(BlockWindows::Caption(BlockWindows::LedOutput, 2), QStringLiteral("Fault LED"));
        // Instances other than 1 and 2 get the generic "LED Output" caption.
        QCOMPARE(BlockWindows::Caption(BlockWindows::LedOutput, 3), QStringLiteral("LED Output"));
        BlockWindow *fault = BlockWindows::Open(BlockWindows::LedOutput, 2, &area);
        QCOMPARE(BlockWindows::Open(BlockWindows::LedOutput, 2, &area), fault);
        QCOMPARE(area.subWindowList().size(), 3);

        // OpenAll with analog 1 already open adds only analog 2, giving five sub-windows; asking
        // for analog 1 again makes it the current one.
        BlockWindow *analog1 = BlockWindows::Open(BlockWindows::AnalogOutput, 1, &area);
        BlockWindows::OpenAll(BlockWindows::AnalogOutput, &area);
        QCOMPARE(area.subWindowList().size(), 5);
        QCOMPARE(BlockWindows::Open(BlockWindows::AnalogOutput, 1, &area), analog1);
        QCOMPARE(area.currentSubWindow()->widget(), analog1);
    }

    void helpTopics_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("page");
        QTest::newRow("analog") << int(BlockWindows::AnalogOutput) << "html/Analog Outputs.htm";
        QTest::newRow("freq/dig 1") << int(BlockWindows::FreqDigOutput1) << "html/Frequency Digital Outputs.htm";
        QTest::newRow("freq/dig 2") << int(BlockWindows::FreqDigOutput2) << "html/Frequency Digital Outputs.htm";
        QTest::newRow("relay") << int(BlockWindows::RelayOutput) << "html/Relay Outputs.htm";
        QTest::newRow("LED") << int(BlockWindows::LedOutput) << "html/LED Outputs.htm";
    }
    void helpTopics()
    {
        QFETCH(int, kind);
        QFETCH(QString, page);
        // An empty file is created at the expected page path inside the program's help folder
        // before the request is made.
        const QString file = Global::ProgramFile(QStringLiteral("help/") + page);
        QDir().mkpath(QFileInfo(file).path());
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        Global::Help().SetCHMFile(Global::ProgramFile(QStringLiteral("qx link.chm")));
        RecordingHelp help;
        // The recording host is swapped in and the old one restored before the comparison, so a
        // failed check does not leave it installed.
        HelpViewerHost *old = Global::SetHelpViewerHost(&help);
        CurrentDevice();
        BlockWindow *window = BlockWindows::Open(BlockWindows::Kind(kind), 1, nullptr);
        // The Help button and F1 on the first row each ask for the same page, hence two identical
        // entries.
        window->CommandHelp()->click();
        QTest::keyClick(window->Text1(0), Qt::Key_F1);
        Global::SetHelpViewerHost(old);
        QCOMPARE(help.pages, QStringList(2, file));
    }

    // The "X" of the absolute-value function carries its tool tip.
    void absoluteValueMark()
    {
        CurrentDevice();
        // The LED windows are left out of this loop.
        for (BlockWindows::Kind kind : {BlockWindows::AnalogOutput, BlockWindows::RelayOutput,
                                        BlockWindows::FreqDigOutput1, BlockWindows::FreqDigOutput2}) {
            BlockWindow *window = BlockWindows::Open(kind, 1, nullptr);
            bool found = false;
            // Any child label with the text "X" and that tool tip passes; QVERIFY2 names the
            // window that lacks one.
            for (QLabel *label : window->findChildren<QLabel *>())
                found = found
                    || (label->text() == QLatin1String("X")
                        && label->toolTip() == QLatin1String("Absolute Value Function"));
            QVERIFY2(found, qPrintable(window->windowTitle()));
        }
    }
};

// The moc include that follows is needed because this source file declares a Q_OBJECT class.
ARVEX_TEST_MAIN(TestOutputWindows)
#include "tst_OutputWindows.moc"
