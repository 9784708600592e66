// The two-way switch of the threshold, timer and logic-switch windows: where
// each window's rule puts the blade, and throwing a logic switch by a double
// click; the timer symbol holds its texts.
#include "BlockFixture.h"
#include "FormLogicSwitch.h"
#include "FormThresholds.h"
#include "FormTimer.h"
#include "BlockControls.h"
#include "TestMain.h"
#include "TextFit.h"

#include <QLabel>
#include <QTest>

using namespace BlockFixture;

// Each test builds a window on the device made by CurrentDevice and sets parameters through
// SetParamUpdate. It then either checks the switch geometry directly, or calls
// TimerUpdateScreen_Timer so the window reads those parameters before SwitchOn is checked. The
// TestFrame member does the set-up and tear-down for the whole suite and for each test.
class TestSwitchBlocks : public QObject
{
    Q_OBJECT
    TestFrame frame;

private slots:
    // InitTestCase runs once before all tests. Qt calls init and cleanup around every test
    // function, and around every data row of the data-driven ones, so each row starts from a fresh
    // frame.
    void initTestCase() { frame.InitTestCase(); }
    void init() { frame.Init(); }
    void cleanup() { frame.Cleanup(); }

    // The blade's free end and the actuator's end, on and off, across and down.
    void switchDrawing()
    {
        // CurrentDevice is called here only so a device exists before the window is built; its
        // result is not used.
        CurrentDevice();
        FormThresholds threshold(1);
        QVERIFY(!threshold.SwitchOn());
        const SwitchPlace &h = threshold.Place();
        // Every expected coordinate carries the same +60 on the Place() points. The actuator end
        // is the midpoint of the pivot and the blade end: for example, pivot.x 100 and spotOff.x
        // 200 give 150, and with the offset 210.
        QCOMPARE(threshold.LineSwitchEnd().x(), h.spotOff.x() + 60);
        QCOMPARE(threshold.LineActuatorEnd().x(), (h.pivot.x() + h.spotOff.x()) / 2 + 60);
        // After SetSwitch(true), both line ends follow spotOn instead of spotOff. The y check
        // below shows that the blade end meets the on spot in both axes.
        threshold.SetSwitch(true);
        QCOMPARE(threshold.LineSwitchEnd().x(), h.spotOn.x() + 60);
        QCOMPARE(threshold.LineActuatorEnd().x(), (h.pivot.x() + h.spotOn.x()) / 2 + 60);
        QCOMPARE(threshold.LineSwitchEnd().y(), h.spotOn.y() + 60);

        // The logic-switch window is laid out vertically, so the checks that use x for the
        // threshold window use y here.
        FormLogicSwitch logic(1);
        const SwitchPlace &v = logic.Place();
        QVERIFY(v.vertical);
        QCOMPARE(logic.LineSwitchEnd().y(), v.spotOff.y() + 60);
        QCOMPARE(logic.LineActuatorEnd().y(), (v.pivot.y() + v.spotOff.y()) / 2 + 60);
        logic.SetSwitch(true);
        QCOMPARE(logic.LineSwitchEnd().y(), v.spotOn.y() + 60);
        QCOMPARE(logic.LineActuatorEnd().y(), (v.pivot.y() + v.spotOn.y()) / 2 + 60);
        QCOMPARE(logic.LineSwitchEnd().x(), v.spotOn.x() + 60);
        // In the vertical layout the on spot sits above the off spot, which means a smaller y in
        // Qt's downward axis.
        QVERIFY(v.spotOn.y() < v.spotOff.y());
    }

    // Output showing On Value's text: on, also when Off Value shows the same.
    // The texts decide: the same number shown with other decimals is off.
    // The caption and the "(341) Timer Status" text of every timer lie inside
    // the symbol's border, not across it.
    void timerTextsInsideTheSymbol()
    {
        CurrentDevice();
        // The symbol's border is turned from twips into pixels and pulled in by one on each side,
        // so a text touching the border counts as crossing it.
        const QRect symbol = Twips::Px(FormTimer::Symbol()).adjusted(1, 1, -1, -1);
        for (int n = 1; n <= 4; ++n) {
            FormTimer timer(n);
            // The cast makes both elements of the braced list QLabel pointers, so one loop checks
            // the status caption Label1(8) and the title Label2.
            for (QLabel *label : {static_cast<QLabel *>(timer.Label1(8)), timer.Label2()}) {
                // TextRect gives where the text is drawn inside the label. Moving it by the
                // label's position puts it in the parent's coordinates before the containment
                // check.
                const QRect text = TextFit::TextRect(label).translated(label->pos());
                QVERIFY2(symbol.contains(text), qPrintable(label->text()));
            }
            // Timer n's status caption names parameter 340 + n: timer 1 shows (341) and timer 4
            // shows (344), the parameter timerRule sets for FormTimer(4).
            QCOMPARE(timer.Label1(8)->text(), QStringLiteral("(%1) Timer Status").arg(340 + n));
        }
    }

    // The columns are On Value, Off Value and Output (P282, P286, P306 of threshold 2), the
    // decimals attribute given to factory row 282, and the state SwitchOn must report after one
    // refresh.
    void thresholdRule_data()
    {
        QTest::addColumn<int>("onValue");
        QTest::addColumn<int>("offValue");
        QTest::addColumn<int>("output");
        QTest::addColumn<int>("onDecimals");
        QTest::addColumn<bool>("on");
        QTest::newRow("output is on value") << 7 << 3 << 7 << 0 << true;
        QTest::newRow("output is off value") << 7 << 3 << 3 << 0 << false;
        // When both values are 7 and Output is 7, Output matches both texts, and the on match
        // wins.
        QTest::newRow("both values the same") << 7 << 7 << 7 << 0 << true;
        QTest::newRow("output is neither") << 7 << 3 << 5 << 0 << false;
        // Output 7 equals On Value 7 as a number, but with one decimal on row 282 the two texts
        // differ, so the switch reads off.
        QTest::newRow("same value, other text") << 7 << 3 << 7 << 1 << false;
    }
    void thresholdRule()
    {
        QFETCH(int, onValue);
        QFETCH(int, offValue);
        QFETCH(int, output);
        QFETCH(int, onDecimals);
        QFETCH(bool, on);
        // The lambda edits factory row 282 before the device is built, so P282 is displayed with
        // onDecimals decimals. [=] copies the fetched value into the lambda.
        ClassQXPID *device = CurrentDevice([=](QVector<FactoryRow> &rows) { rows[282].attributes = onDecimals; });
        device->SetParamUpdate(282, onValue);
        device->SetParamUpdate(286, offValue);
        device->SetParamUpdate(306, output);
        FormThresholds window(2);
        // The window reads the device only on its timer tick. Calling the tick slot directly makes
        // the switch follow the values just set, without waiting.
        window.TimerUpdateScreen_Timer();
        QCOMPARE(window.SwitchOn(), on);
    }

    // Values that differ: Output decides; equal values: Timer Status decides.
    void timerRule_data()
    {
        // a and b go to P312 and P316, output to P336 and status to P344, all of timer 4.
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("b");
        QTest::addColumn<int>("output");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("on");
        QTest::newRow("output is A") << 4 << 9 << 4 << 0 << true;
        QTest::newRow("output is B") << 4 << 9 << 9 << 1 << false;
        QTest::newRow("output is neither") << 4 << 9 << 6 << 1 << false;
        QTest::newRow("equal, status True") << 4 << 4 << 9 << 1 << true;
        // Here a equals b, so output no longer decides: output 4 matches both values, and status 0
        // still leaves the switch off.
        QTest::newRow("equal, status False") << 4 << 4 << 4 << 0 << false;
    }
    void timerRule()
    {
        QFETCH(int, a);
        QFETCH(int, b);
        QFETCH(int, output);
        QFETCH(int, status);
        QFETCH(bool, on);
        // Row 344's attributes are set to 64 before the device is built. The status text below is
        // expected to read True or False with this setting.
        ClassQXPID *device = CurrentDevice([](QVector<FactoryRow> &rows) { rows[344].attributes = 64; });
        device->SetParamUpdate(312, a);
        device->SetParamUpdate(316, b);
        device->SetParamUpdate(336, output);
        device->SetParamUpdate(344, status);
        FormTimer window(4);
        // The title and its 18-point font are set when the window is built, before any tick.
        QCOMPARE(window.Label2()->text(), QStringLiteral("Timer 4"));
        QCOMPARE(window.Label2()->font().pointSize(), 18);
        window.TimerUpdateScreen_Timer();
        QCOMPARE(window.Text1(8)->text(), status ? QStringLiteral("True") : QStringLiteral("False"));
        QCOMPARE(window.SwitchOn(), on);
    }

    // A Coil of 5 is drawn on; double clicks write 0, then 1.
    void logicSwitchThrows()
    {
        ClassQXPID *device = CurrentDevice();
        // P267 holds 5 before the window exists. The window still shows off until its first tick
        // reads the value.
        device->SetParamUpdate(267, 5);
        FormLogicSwitch window(3);
        QVERIFY(!window.SwitchOn());
        window.TimerUpdateScreen_Timer();
        QVERIFY(window.SwitchOn());
        QCOMPARE(window.Image1()->toolTip(), QStringLiteral("Double Click to Actuate"));
        QCOMPARE(window.Image1()->cursor().shape(), Qt::PointingHandCursor);
        // One throw goes through a real mouse double click and the other through the slot called
        // directly. Both write the opposite of the drawn state to P267 at once: 0 when drawn on, 1
        // when drawn off.
        QTest::mouseDClick(window.Image1(), Qt::LeftButton);
        QCOMPARE(device->ParamValue(267), 0);
        // The drawing lags the write; SwitchOn changes only on the next tick.
        QVERIFY(window.SwitchOn()); // until the next refresh
        window.TimerUpdateScreen_Timer();
        QVERIFY(!window.SwitchOn());
        window.Image1_DblClick();
        QCOMPARE(device->ParamValue(267), 1);
        window.TimerUpdateScreen_Timer();
        QVERIFY(window.SwitchOn());
        // Throwing the switch must not show any message box.
        QCOMPARE(MessageTexts(), QStringList());
    }

    // A linked Coil, or a stop-only Coil while running: no change, no message.
    void logicSwitchRefused_data()
    {
        // One row links the Coil. The other gives row 265 attribute 16 while the device runs, the
        // case the data row calls stop-only.
        QTest::addColumn<bool>("linked");
        QTest::addColumn<int>("attributes");
        QTest::newRow("linked") << true << 0;
        QTest::newRow("stop-only, running") << false << 16;
    }
    void logicSwitchRefused()
    {
        QFETCH(bool, linked);
        QFETCH(int, attributes);
        ClassQXPID *device = CurrentDevice([=](QVector<FactoryRow> &rows) { rows[265].attributes = attributes; });
        // RUN_MODE_PARAM = 1 puts the device in run, which is what the stop-only row needs in
        // order to be refused.
        device->SetParamUpdate(RUN_MODE_PARAM, 1);
        // For the linked row, P40 is given 265, the number of the Coil parameter itself.
        if (linked)
            device->SetParamValue(40, 265);
        device->SetParamUpdate(265, 0);
        FormLogicSwitch window(1);
        window.TimerUpdateScreen_Timer();
        // A linked Coil also loses the tooltip and the pointing-hand cursor, so it no longer looks
        // clickable.
        if (linked) {
            QCOMPARE(window.Image1()->toolTip(), QString());
            QCOMPARE(window.Image1()->cursor().shape(), Qt::ArrowCursor);
        }
        // In both rows the double click leaves P265 at 0 and shows no message.
        window.Image1_DblClick();
        QCOMPARE(device->ParamValue(265), 0);
        QCOMPARE(MessageTexts(), QStringList());
    }
};

ARVEX_TEST_MAIN(TestSwitchBlocks)
#include "tst_SwitchBlocks.moc"
