// The input calibration controls: the loadcell calculation (ratio, maximum
// status value and voltage, the suggested 100% calibration, the red marking
// and the "100% Calibration" button), the capture buttons that carry a shown
// figure into a row's parameter, and the turret's bias and gain swap.

#include "BlockControls.h"
#include "CalibrationFixture.h"
#include "ClassQXPID.h"
#include "TestMain.h"

#include <QPalette>

using namespace Assistant;
using namespace CalibrationFixture;

namespace {
// Box finds a line edit by its object name through ControlAs; TextColour reads the palette's Text
// role, which is the colour the red marking changes.
QLineEdit *Box(const CalibrationAssistant &w, const QString &name) { return w.ControlAs<QLineEdit>(name); }
QColor TextColour(const QWidget *w) { return w->palette().color(QPalette::Text); }
// The marking colour the tests compare against; an unmarked box is compared with row 32's own text
// colour, not with a fixed colour.
const QColor Red(255, 0, 0);

// A CTCW assistant of its own name, so its force ratio starts at 0.
AssistantDesign FreshCtcw(const char *name)
{
    AssistantDesign d = AssistantMembers::Ctcw();
    // Only the name sets this design apart: beforeAnyForce reopens "FirstOpeningCtcw" and finds
    // the ratio it left, so a name shared with another test would bring that test's ratio in.
    d.name = QString::fromLatin1(name);
    return d;
}
} // namespace

// Each slot runs between frame.Init and frame.Cleanup; the device and window that Device and Open
// give belong to that frame, and initTestCase runs once before all slots.
class TestLoadcell : public QObject
{
    Q_OBJECT
    BlockFixture::TestFrame frame;

private slots:
    void initTestCase() { frame.InitTestCase(); }
    void init() { frame.Init(); }
    void cleanup() { frame.Cleanup(); }

    // The rows fit these relations. The ratio is the full load divided by the calibrating force,
    // to two places, so 100 / 30 gives 3.33. The suggested setting is the present status × ratio ×
    // 1.1, so 1700 × 2 × 1.1 = 3740. The maximum status is 4092 / (ratio × 1.1), rounded half to
    // even: 4092 / 1636.8 = 2.5 gives 2, and 4092 / 264 = 15.5 gives 16.
    void computation_data()
    {
        QTest::addColumn<QString>("full");
        QTest::addColumn<QString>("force");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<QString>("maxStatus");
        QTest::addColumn<QString>("voltage");
        QTest::addColumn<QList<int>>("present");    // present statuses
        QTest::addColumn<QStringList>("suggested"); // the 100% setting of each
        QTest::addColumn<QList<bool>>("red");
        // 1861 is one above the maximum 1860, so only that status is marked red and refused by the
        // button.
        QTest::newRow("ratio 2") << "100"
                                 << "50" << 2.0 << "1860"
                                 << "4.55" << QList<int>{1700, 1860, 1861} << QStringList{"3740", "4092", "4094"}
                                 << QList<bool>{false, false, true};
        QTest::newRow("ratio 3.33") << "100"
                                    << "30" << 3.33 << "1117"
                                    << "2.73" << QList<int>{1117} << QStringList{"4092"} << QList<bool>{false};
        QTest::newRow("2.5 to even") << "1488"
                                     << "1" << 1488.0 << "2"
                                     << "0" << QList<int>{} << QStringList{} << QList<bool>{};
        QTest::newRow("15.5 to even") << "240"
                                      << "1" << 240.0 << "16"
                                      << "0.04" << QList<int>{} << QStringList{} << QList<bool>{};
    }
    void computation()
    {
        QFETCH(QString, full);
        QFETCH(QString, force);
        QFETCH(double, ratio);
        QFETCH(QString, maxStatus);
        QFETCH(QString, voltage);
        QFETCH(QList<int>, present);
        QFETCH(QStringList, suggested);
        QFETCH(QList<bool>, red);
        ClassQXPID *device = Device(CtcwWiring()); // loadcell on Analog Input 1: status 63, 100% 47
        Opened w = Open(FreshCtcw("ComputationCtcw"));
        // With the timer stopped, only the explicit tmrUpdateScreen_Timer calls refresh the screen
        // between setting a status and reading the results.
        w->TimerUpdateScreen()->stop();
        // Setting the two texts recomputes at once, so the ratio, maximum and voltage are checked
        // with no refresh.
        Box(*w, "txtFullLoadForce")->setText(full);
        Box(*w, "txtCalibratingForce")->setText(force);
        QCOMPARE(w->ForceRatio(), ratio);
        QCOMPARE(Box(*w, "txtMaxStatusValue")->text(), maxStatus);
        QCOMPARE(Box(*w, "txtMaxInputVoltage")->text(), voltage);
        for (int i = 0; i < present.size(); ++i) {
            device->SetParamValue(63, present[i]);
            // Parameter 47 is reset on each pass, so a refused click must leave it at 0 to be told
            // apart from an accepted one.
            device->SetParamValue(47, 0);
            // One refresh turns the new status into the suggested setting and colours row 33 and
            // its volts box.
            w->tmrUpdateScreen_Timer();
            QCOMPARE(Box(*w, "txtLoadcellSetting")->text(), suggested[i]);
            const QColor expected = red[i] ? Red : TextColour(w->RowBox(32));
            QCOMPARE(TextColour(w->RowBox(33)), expected);
            QCOMPARE(TextColour(w->VoltsBox(33)), expected);
            // Clearing the recorded messages lets the accepted case demand a count of exactly 0.
            ScriptedMessages::Instance().Clear();
            w->btn100LoadcellCal_Click();
            if (red[i]) {
                QCOMPARE(ScriptedMessages::Instance().Last().text,
                         QStringLiteral("Input must be less than or equal to Max Status Value"));
                QCOMPARE(device->ParamValue(47), 0);
            } else {
                QCOMPARE(ScriptedMessages::Instance().Count(), 0);
                QCOMPARE(device->ParamValue(47), suggested[i].toInt());
                // An accepted click also shows the written setting in row 32.
                QCOMPARE(w->RowBox(32)->text(), suggested[i]);
            }
        }
    }

    void beforeAnyForce()
    {
        ClassQXPID *device = Device(CtcwWiring());
        device->SetParamValue(63, 1000);
        Opened w = Open(FreshCtcw("FirstOpeningCtcw"));
        // The name is unused so far, so the ratio is 0: the refresh suggests 0 and already marks
        // status 1000 red.
        w->tmrUpdateScreen_Timer();
        QCOMPARE(Box(*w, "txtLoadcellSetting")->text(), QStringLiteral("0"));
        QCOMPARE(TextColour(w->RowBox(33)), Red);
        // The button asks for the forces.
        w->btn100LoadcellCal_Click();
        QCOMPARE(ScriptedMessages::Instance().Last().text,
                 QStringLiteral("Please enter Full Load and Calibrating Forces"));
        // A calibrating force of 0 computes nothing; a full load of 0 gives ratio 0 and no maximum.
        Box(*w, "txtMaxStatusValue")->setText("kept");
        Box(*w, "txtFullLoadForce")->setText("100");
        Box(*w, "txtCalibratingForce")->setText("0");
        // "kept" is a marker: if a calibrating force of 0 computed anything, the maximum box would
        // have changed.
        QCOMPARE(Box(*w, "txtMaxStatusValue")->text(), QStringLiteral("kept"));
        Box(*w, "txtMaxStatusValue")->clear();
        Box(*w, "txtCalibratingForce")->setText("50");
        // Cleared again so that the empty box checked below comes from the full load of 0 alone.
        Box(*w, "txtMaxStatusValue")->clear();
        Box(*w, "txtFullLoadForce")->setText("0");
        QCOMPARE(w->ForceRatio(), 0.0);
        QCOMPARE(Box(*w, "txtMaxStatusValue")->text(), QString());
        // Both forces are numbers: the button says nothing and writes nothing.
        const int count = ScriptedMessages::Instance().Count();
        // Full load 0 and force 50 are both numbers, so the count taken just before must not grow.
        w->btn100LoadcellCal_Click();
        QCOMPARE(ScriptedMessages::Instance().Count(), count);
        // The ratio outlives the window.
        Box(*w, "txtFullLoadForce")->setText("100");
        // The window is deleted outright and a fresh design opened under the same name; the ratio
        // 100 / 50 = 2 is still there, so it is kept by name, not by the window.
        delete w.w.data();
        Opened again = Open(FreshCtcw("FirstOpeningCtcw"));
        QCOMPARE(again->ForceRatio(), 2.0);
    }

    // Member 0 is the turret, 1 the CTCW and 2 the brake. A missing full load empties the turret's
    // maximum and voltage but not the brake's. A non-number force empties them for both, while an
    // empty force leaves the CTCW's as they were.
    void boxesEmptiedWhenTheForcesAreNotNumbers_data()
    {
        QTest::addColumn<int>("member");
        QTest::addColumn<QString>("full");
        QTest::addColumn<QString>("force");
        QTest::addColumn<bool>("emptied");
        QTest::newRow("turret, full load missing") << 0 << ""
                                                   << "50" << true;
        QTest::newRow("turret, force missing") << 0 << "100"
                                               << "x" << true;
        QTest::newRow("brake, full load missing") << 2 << ""
                                                  << "50" << false;
        QTest::newRow("brake, force missing") << 2 << "100"
                                              << "x" << true;
        QTest::newRow("ctcw, force missing") << 1 << "100"
                                             << "" << false;
    }
    void boxesEmptiedWhenTheForcesAreNotNumbers()
    {
        QFETCH(int, member);
        QFETCH(QString, full);
        QFETCH(QString, force);
        QFETCH(bool, emptied);
        const AssistantDesign design = member == 0 ? AssistantMembers::Turret()
            : member == 1                          ? AssistantMembers::Ctcw()
                                                   : AssistantMembers::Brake();
        // The returned device is not kept; the call only sets up the member's wiring before the
        // window opens.
        Device(member == 0 ? TurretWiring() : member == 1 ? CtcwWiring() : BrakeWiring());
        Opened w = Open(design);
        const Loadcell lc = *design.loadcell;
        // Preset figures that show whether LoadcellCompute emptied the boxes.
        Box(*w, lc.maxStatus)->setText("1860");
        Box(*w, lc.voltage)->setText("4.55");
        // The turret's full load comes from its maximum tension required, copied by its recalculation.
        Box(*w, lc.fullLoadFrom)->setText(full);
        // CopyFullLoad carries the source box into the full load box, the empty text included.
        w->CopyFullLoad();
        QCOMPARE(Box(*w, lc.fullLoad)->text(), full);
        Box(*w, lc.force)->setText(force);
        w->LoadcellCompute();
        QCOMPARE(Box(*w, lc.maxStatus)->text(), emptied ? QString() : QStringLiteral("1860"));
        QCOMPARE(Box(*w, lc.voltage)->text(), emptied ? QString() : QStringLiteral("4.55"));
    }

    // The rows fit a capture that keeps only the digits: "12.34" writes 1234 and "-5" writes 5.
    // "n/a" has none, so parameter 43 keeps its 77.
    void captures_data()
    {
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("written"); // -1: nothing
        QTest::newRow("decimals") << "12.34" << 1234;
        QTest::newRow("sign") << "-5" << 5;
        QTest::newRow("no digit") << "n/a" << -1;
    }
    void captures()
    {
        QFETCH(QString, shown);
        QFETCH(int, written);
        ClassQXPID *device = Device(BrakeWiring()); // line speed on Analog Input 1: 0% calibration 43
        device->SetParamValue(43, 77);
        Opened w = Open(AssistantMembers::Brake());
        w->TimerUpdateScreen()->stop();
        w->RowBox(3)->setText(shown);
        w->Capture_Click("btnCal(4)");
        QCOMPARE(device->ParamValue(43), written < 0 ? 77 : written);
        // The row keeps the typed text until a refresh, which replaces it with the formatted
        // parameter.
        QCOMPARE(w->RowBox(4)->text(), shown);
        // The next refresh shows the parameter again.
        w->tmrUpdateScreen_Timer();
        QCOMPARE(w->RowBox(4)->text(), w->Devices().QXFormat(device->ParamValue(43), device->ParamAttributes(43), 0));
    }

    // The capture buttons take their figures from different places: a present status, a computed
    // box, and a status brought in by a refresh.
    void captureSources()
    {
        ClassQXPID *device = Device(BrakeWiring());
        Opened w = Open(AssistantMembers::Brake());
        w->TimerUpdateScreen()->stop();
        // The letoff's 0% Auto takes the present status of its frequency input (Frequency Input 2: 80).
        device->SetParamValue(80, 777);
        w->Capture_Click("btnCal(6)");
        QCOMPARE(w->RowParam(6), 70);
        QCOMPARE(device->ParamValue(70), 777);
        // Set carries the computed figure.
        w->ControlAs<QLineEdit>("txtLetoffFullCalibration")->setText("6366");
        w->Capture_Click("btnCal(7)");
        QCOMPARE(device->ParamValue(72), 6366);
        // The button itself runs the capture.
        device->SetParamValue(42 + 24, 1500);
        // Here the button's own click runs the capture, not a direct Capture_Click call; the
        // refresh first brings in the new status 1500.
        w->tmrUpdateScreen_Timer();
        w->ControlAs<QPushButton>("btnCal(13)")->click();
        QCOMPARE(device->ParamValue(42 + 4), 1500);
        // Tears down the brake's device and window before the turret's are opened in the same
        // test; the framework's cleanup still runs afterwards.
        frame.Cleanup();

        // The turret's Set writes the effective encoder resolution into "Frequency In 2 PPR".
        device = Device(TurretWiring());
        Opened t = Open(AssistantMembers::Turret());
        // 512 matches the effective resolution of 1024 pulses at 2 to 1 in the turret calculation
        // tests.
        t->ControlAs<QLineEdit>("txtCalc(14)")->setText("512");
        t->ControlAs<QPushButton>("btnCal(18)")->click();
        QCOMPARE(device->ParamValue(89), 512);
    }

    // Two clicks must restore bias 10 and gain 20, which shows that each click exchanges the two
    // values rather than copying one over the other.
    void swapTwice()
    {
        ClassQXPID *device = Device(TurretWiring()); // dancer on Analog Input 2: bias 52, gain 56
        device->SetParamValue(52, 10);
        device->SetParamValue(56, 20);
        Opened w = Open(AssistantMembers::Turret());
        QPushButton *swap = w->ControlAs<QPushButton>("btnSwapBiasGain");
        // In a button text "&&" shows a single ampersand, because a lone "&" marks a keyboard
        // shortcut.
        QCOMPARE(swap->text(), QStringLiteral("Swap Bias && Gain Settings"));
        swap->click();
        QCOMPARE(device->ParamValue(52), 20);
        QCOMPARE(device->ParamValue(56), 10);
        swap->click();
        QCOMPARE(device->ParamValue(52), 10);
        QCOMPARE(device->ParamValue(56), 20);
    }
};

ARVEX_TEST_MAIN(TestLoadcell)
#include "tst_Loadcell.moc"
