// The CTCW assistant as a window: its steps, rows and texts, the diameter
// methods and the attention icon, the row work with and without links, the
// maximum tension available, the output gain with its voltage check shown
// once while the timer runs on, Set and Set Gain, and the entries kept with
// the device through a parameter file.

#include "AssistantWindowFixture.h"
#include "CtcwCalc.h"
#include "FormCalibrateCTCW.h"
#include "MessageHost.h"
#include "TestMain.h"

#include <QTemporaryDir>

using namespace AssistantWindowFixture;

namespace {

// The CTCW application: stall input on Digital Input 3, line speed on Analog
// Input 1, winder speed on Frequency Input 1, the diameter on Frequency Input
// 2, the torque reference on Analog Output 2; `loadcell` puts the loadcell on
// Analog Input 2 (a link into 478).
QMap<int, qint32> Ctcw(bool loadcell, int diameterSelect = 1)
{
    // Parameter number to value; 192 takes the caller's diameter method and 194 is set to 4000,
    // which TwoDecimalDiameter below marks as a two-decimal row.
    QMap<int, qint32> p{{21, 267}, {39, 190}, {67, 383}, {68, 198}, {102, 277}, {192, diameterSelect}, {194, 4000}};
    // Without the loadcell, 40 is left out of the map altogether, so there is no link into 478.
    if (loadcell)
        p.insert(40, 478);
    return p;
}

// Max Diameter with two decimals.
void TwoDecimalDiameter(QVector<FactoryRow> &rows) { rows[194].attributes = 2; }

// A message host that runs the window's timer twice while a message is up, as ticks would arrive
// under a user's open box, then passes the message to the scripted host so it is still counted and
// recorded.
class TickingMessages : public MessageHost
{
public:
    // Left empty, ShowMessage only forwards; voltageMessageOnce sets it to one timer tick.
    std::function<void()> whileOpen;
    int ShowMessage(const QString &text, int style, const QString &caption) override
    {
        if (whileOpen) {
            // Two ticks, so a message raised again on a tick after the first one under the box
            // would also be caught.
            whileOpen();
            whileOpen();
        }
        return ScriptedMessages::Instance().ShowMessage(text, style, caption);
    }
};

} // namespace

// Each test opens its own window; the frame's Init and Cleanup run around every test function
// through Qt Test's init and cleanup slots.
class TestFormCalibrateCTCW : public QObject
{
    Q_OBJECT
    BlockFixture::TestFrame frame;

    // Builds the device from the parameter map with Max Diameter in two decimals, marks the host
    // online, then creates and shows the window.
    std::unique_ptr<FormCalibrateCTCW> Open(const QMap<int, qint32> &params)
    {
        Device(params, &TwoDecimalDiameter);
        // Set before the window is built, so controls that need the port are live from the first
        // tick.
        frame.host->online = true;
        auto w = std::make_unique<FormCalibrateCTCW>();
        // Shown, so visibility and focus checks apply to a real window.
        w->show();
        return w;
    }
    // Looks up the indexed calculator box, named in the txtCalc(i) form that the names list in
    // entriesThroughParameterFile spells out.
    static QLineEdit *Calc(const FormCalibrateCTCW &w, int i)
    {
        return Box(w, Assistant::AssistantDesign::Name(QStringLiteral("txtCalc"), i));
    }
    // Counts every message shown through the scripted host so far; tests compare against a count
    // taken before an action.
    static int Messages() { return ScriptedMessages::Instance().Count(); }

private slots:
    void initTestCase() { frame.InitTestCase(); }
    void init() { frame.Init(); }
    void cleanup() { frame.Cleanup(); }

    // One window with the loadcell linked and diameter method 1: title, the 14 tabs, sample page
    // texts and the rows on each step.
    void stepsTextsAndRows()
    {
        auto w = Open(Ctcw(true));
        QCOMPARE(w->windowTitle(), QStringLiteral("Calibrate CTCW"));
        QCOMPARE(w->TabStrip()->TabCount(), 14);
        QCOMPARE(w->TabStrip()->TabCaption(6), QStringLiteral("Step 5: Scaling Winder Drive"));
        QCOMPARE(w->Page(6)->title(), QStringLiteral("Step 5: Arvex QX Output/Winder Drive Reference Calibration"));
        QVERIFY(PageHas(*w, 4, QStringLiteral("3.1) With line stopped, click 0% Auto.")));
        QVERIFY(PageHas(*w, 5, QStringLiteral("4.3) Enter the length per revolution in inches:")));
        QVERIFY(PageHas(*w, 14, QStringLiteral("This Completes the setup of the Arvex QX for the CTCW application.")));
        QCOMPARE(RowsOn(*w, 2), (QList<int>{35, 36, 37}));
        QCOMPARE(RowsOn(*w, 3), (QList<int>{31, 32, 33}));
        QCOMPARE(RowsOn(*w, 4), (QList<int>{0, 1, 2}));
        QCOMPARE(RowsOn(*w, 5), (QList<int>{3, 4, 5, 38, 39, 40, 41, 42, 43, 44, 45}));
        QCOMPARE(RowsOn(*w, 6), (QList<int>{6}));
        QCOMPARE(RowsOn(*w, 7), (QList<int>{7, 8, 9, 10, 11}));
        QCOMPARE(RowsOn(*w, 10), (QList<int>{18, 19, 20, 21, 22}));
        QCOMPARE(RowsOn(*w, 12), (QList<int>{25, 26, 27, 28}));
        // Row 6, the only row on step 5, is the parameter btnOutputGain writes in setTrimAndGain.
        QCOMPARE(w->RowParam(6), 104); // Analog Output 2's gain
        QCOMPARE(w->RowParam(31), 44);
        // The diameter on Frequency Input 2: the frequency wording.
        w->tmrUpdateScreen_Timer();
        QCOMPARE(w->ControlAs<QLabel>("LabCalDia(0)")->text(),
                 QStringLiteral("Input Maximum diameter signal (min distance) and click 0% Auto."));
        QCOMPARE(w->ControlAs<QLabel>("LabCalDia(1)")->text(),
                 QStringLiteral("Input Core diameter signal (max distance) and click 100% Auto."));
    }

    // One row per tab, 1 through 14; the first and last hold no parameter rows, and row numbers do
    // not follow tab order (12 and 34 sit on tab 9 after 13 to 17 on tab 8).
    void everyStep_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("tabCaption");
        QTest::addColumn<QString>("frameCaption");
        QTest::addColumn<QList<int>>("rows");
        QTest::newRow("tab 1") << 1 << QStringLiteral("Introduction") << QStringLiteral("Introduction") << QList<int>{};
        QTest::newRow("tab 2") << 2 << QStringLiteral("Step 1: Collect System Info")
                               << QStringLiteral("Step 1: Collect System Information") << QList<int>{35, 36, 37};
        QTest::newRow("tab 3") << 3 << QStringLiteral("Step 2: Load Cell Input")
                               << QStringLiteral("Step 2: Calibrate Load Cell Input") << QList<int>{31, 32, 33};
        QTest::newRow("tab 4") << 4 << QStringLiteral("Step 3: Line Speed Input")
                               << QStringLiteral("Step 3: Calibrate Line Speed Input") << QList<int>{0, 1, 2};
        QTest::newRow("tab 5") << 5 << QStringLiteral("Step 4: Diameter Input")
                               << QStringLiteral("Step 4: Diameter Calibration")
                               << QList<int>{3, 4, 5, 38, 39, 40, 41, 42, 43, 44, 45};
        QTest::newRow("tab 6") << 6 << QStringLiteral("Step 5: Scaling Winder Drive")
                               << QStringLiteral("Step 5: Arvex QX Output/Winder Drive Reference Calibration")
                               << QList<int>{6};
        QTest::newRow("tab 7") << 7 << QStringLiteral("Step 6: Initial Torque")
                               << QStringLiteral("Step 6: Initial Torque Calibrations") << QList<int>{7, 8, 9, 10, 11};
        QTest::newRow("tab 8") << 8 << QStringLiteral("Step 7: Tension Adjustment")
                               << QStringLiteral("Step 7: Tension and Pulse Torque Adjustments")
                               << QList<int>{13, 14, 15, 16, 17};
        QTest::newRow("tab 9") << 9 << QStringLiteral("Step 8: Inertia Torque")
                               << QStringLiteral("Step 8: Inertia Torque Calibration") << QList<int>{12, 34};
        QTest::newRow("tab 10") << 10 << QStringLiteral("Step 9: Loadcell Correction")
                                << QStringLiteral("Step 9: Loadcell Correction") << QList<int>{18, 19, 20, 21, 22};
        QTest::newRow("tab 11") << 11 << QStringLiteral("Step 10: Taper Tension")
                                << QStringLiteral("Step 10: Taper Tension") << QList<int>{23, 24};
        QTest::newRow("tab 12") << 12 << QStringLiteral("Step 11: Parking Mode")
                                << QStringLiteral("Step 11: Stall (Parking) Mode") << QList<int>{25, 26, 27, 28};
        QTest::newRow("tab 13") << 13 << QStringLiteral("Step 12: Jog Mode") << QStringLiteral("Step 12: Jog Mode")
                                << QList<int>{29, 30};
        QTest::newRow("tab 14") << 14 << QStringLiteral("Step 13: Make Parameters Permanent")
                                << QStringLiteral("Step 13: Make Parameters Permanent") << QList<int>{};
    }
    void everyStep()
    {
        QFETCH(int, tab);
        QFETCH(QString, tabCaption);
        QFETCH(QString, frameCaption);
        QFETCH(QList<int>, rows);
        auto w = Open(Ctcw(true));
        QCOMPARE(w->TabStrip()->TabCaption(tab), tabCaption);
        QCOMPARE(w->Page(tab)->title(), frameCaption);
        QCOMPARE(RowsOn(*w, tab), rows);
    }

    // select is the value written to 192, shown the index of the one method frame expected visible
    // (-1 for none), focus the control holding focus once the Diameter step is selected.
    void diameterMethod_data()
    {
        QTest::addColumn<int>("select");
        QTest::addColumn<int>("shown"); // -1 none
        QTest::addColumn<QString>("focus");
        // Method 0 still shows frame 0, yet gives icon 4 like an unknown method.
        QTest::newRow("none") << 0 << 0 << "btnNav(0)";
        QTest::newRow("line revolutions") << 3 << 3 << "txtCalCTCW(43)";
        // A select of 7 matches none of the five frames, so none is shown and focus stays on
        // btnNav(0).
        QTest::newRow("7") << 7 << -1 << "btnNav(0)";
    }
    void diameterMethod()
    {
        QFETCH(int, select);
        QFETCH(int, shown);
        QFETCH(QString, focus);
        auto w = Open(Ctcw(true, select));
        // Focus lands in the window only once it is active; without this wait focusWidget could be
        // null and the focus check would fail.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        w->tmrUpdateScreen_Timer();
        // Before the step is selected, select 0 or 7 gives icon 4 and select 3 gives 0.
        QCOMPARE(Icon(*w, 5), shown == 0 || shown < 0 ? 4 : 0);
        w->TabStrip()->SelectTab(CtcwStep::Diameter);
        for (int i = 0; i < 5; ++i) {
            QWidget *f = w->Control(Assistant::AssistantDesign::Name(QStringLiteral("fraDiaCalMethod"), i));
            // Frames not chosen are both moved to a negative x and disabled, so both checks are
            // needed to single out the chosen one.
            QCOMPARE(f->x() >= 0, i == shown);
            QCOMPARE(OwnEnabled(f), i == shown);
        }
        // Focus moves through the event loop after the tab change, so it is polled rather than
        // read at once.
        QTRY_COMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), focus);
        w->tmrUpdateScreen_Timer();
        // All three rows expect 3 here, including the methods that gave 4 or 0 before selection.
        QCOMPARE(Icon(*w, 5), 3); // left alone while selected
    }

    // Built without the link into 478: after the first tick each loadcell note shows, its frames
    // and row 18 are hidden, and row 8 is disabled.
    void loadcellRowWork()
    {
        auto w = Open(Ctcw(false));
        w->tmrUpdateScreen_Timer();
        QVERIFY(!w->Control("labLoadcellSkipNote")->isHidden());
        QVERIFY(w->Control("fraLoadcellForces")->isHidden());
        QVERIFY(!w->Control("labCorrectionSkipNote")->isHidden());
        // The later steps' loadcell lines go with it.
        QVERIFY(!w->Control("labNoLoadcellEnable")->isHidden());
        QVERIFY(w->Control("fraInertiaLoadcellEnable")->isHidden());
        QVERIFY(w->Control("fraLoadcellTrim")->isHidden());
        QVERIFY(w->RowBox(18)->isHidden());
        QVERIFY(!OwnEnabled(w->RowBox(8)));
        // Tabs 3 and 10, the load cell input and the correction steps, both carry icon 2.
        QCOMPARE(Icon(*w, 3), 2);
        QCOMPARE(Icon(*w, 10), 2);

        // The loadcell wired while the window is open: back within a tick, the icons stay.
        w->Device()->SetParamValue(40, 478);
        w->tmrUpdateScreen_Timer();
        QVERIFY(w->Control("labLoadcellSkipNote")->isHidden());
        QVERIFY(!w->Control("fraLoadcellForces")->isHidden());
        QVERIFY(w->Control("labCorrectionSkipNote")->isHidden());
        QVERIFY(w->Control("labNoLoadcellEnable")->isHidden());
        QVERIFY(!w->Control("fraInertiaLoadcellEnable")->isHidden());
        QVERIFY(!w->Control("fraLoadcellTrim")->isHidden());
        QVERIFY(!w->RowBox(18)->isHidden());
        QVERIFY(OwnEnabled(w->RowBox(8)));
        // Only icon 3 is rechecked; it keeps 2 after the link appears.
        QCOMPARE(Icon(*w, 3), 2);
    }

    // With only the loadcell linked, the setpoint reads as internal, both skip notes are hidden
    // and the up button for row 13 is visible.
    void externalAdjustments()
    {
        auto w = Open(Ctcw(true));
        w->tmrUpdateScreen_Timer();
        QVERIFY(w->Control("labSetpointExternal")->isHidden());
        QVERIFY(!w->Control("labSetpointInternal")->isHidden());
        QVERIFY(w->Control("labParkingSkipNote")->isHidden());
        QVERIFY(w->Control("labJogSkipNote")->isHidden());
        QVERIFY(!w->UpButton(13)->isHidden());

        // Analog Input 3 drives the tension setpoint, links the stall torque and the jog speed.
        w->Device()->SetParamValue(41, 203);
        w->Device()->SetParamValue(140, 275);
        w->Device()->SetParamValue(142, 359);
        w->tmrUpdateScreen_Timer();
        QVERIFY(!w->Control("labSetpointExternal")->isHidden());
        QVERIFY(w->Control("labSetpointInternal")->isHidden());
        QVERIFY(w->UpButton(13)->isHidden());
        QVERIFY(!w->Control("labParkingSkipNote")->isHidden());
        QVERIFY(w->Control("fraParkingInputs")->isHidden());
        QVERIFY(w->RowBox(28)->isHidden());
        QVERIFY(!w->Control("labJogSkipNote")->isHidden());
        QVERIFY(w->Control("fraJog")->isHidden());
        QCOMPARE(Icon(*w, 12), 2);
        QCOMPARE(Icon(*w, 13), 2);
    }

    // Box 6 fills with 3240.00 as soon as the five entries are typed, box 7 shows 162.00 only
    // after a tick, and box 9 is box 8 as a percent of box 7: 100 of 162.00 is 61.728, shown as
    // 61.73.
    void setTrimAndGain()
    {
        auto w = Open(Ctcw(true));
        // typed and boxes pair by index, so box 2 is never typed.
        const QStringList typed = {"10", "1750", "10", "1", ".9"};
        const int boxes[5] = {0, 1, 3, 4, 5};
        for (int k = 0; k < 5; ++k)
            Calc(*w, boxes[k])->setText(typed[k]);
        QCOMPARE(Calc(*w, 6)->text(), QStringLiteral("3240.00"));
        w->tmrUpdateScreen_Timer();
        QCOMPARE(Calc(*w, 7)->text(), QStringLiteral("162.00"));
        Calc(*w, 8)->setText("100");
        QCOMPARE(Calc(*w, 9)->text(), QStringLiteral("61.73"));
        // Set writes the percent with two decimals as an integer: 61.73 becomes 6173 in 536, and
        // row 37 shows the same value.
        w->Command1_Click();
        QCOMPARE(w->Device()->ParamValue(536), 6173);
        QCOMPARE(w->RowBox(37)->text(), QStringLiteral("6173"));
        // Equal to the maximum is accepted: 162 of 162.00 is 100.00 percent, stored as 10000.
        Calc(*w, 8)->setText("162");
        w->Command1_Click();
        QCOMPARE(w->Device()->ParamValue(536), 10000);
        // 200 is above 162.00, so Set shows the message, empties boxes 8 and 9, and leaves 536 at
        // 10000.
        Calc(*w, 8)->setText("200");
        w->Command1_Click();
        QCOMPARE(ScriptedMessages::Instance().Last().text, CtcwCalc::TrimExceedsMessage);
        QVERIFY(Calc(*w, 8)->text().isEmpty());
        QVERIFY(Calc(*w, 9)->text().isEmpty());
        QCOMPARE(w->Device()->ParamValue(536), 10000);

        // The gain box is filled on a tick from the volts and torque entries: 10 and 150 give
        // 66.67, stored as 6667 in 104.
        auto *volts = Box(*w, "txt100PcntTorq");
        auto *torque = Box(*w, "txtMaxTorq");
        auto *gain = Box(*w, "txtOutputGain");
        volts->setText("10");
        torque->setText("150");
        w->tmrUpdateScreen_Timer();
        QCOMPARE(gain->text(), QStringLiteral("66.67"));
        w->btnOutputGain_Click();
        QCOMPARE(w->Device()->ParamValue(104), 6667);
        // The tick must run before the click so the gain box holds the figure for the new torque.
        torque->setText("-150");
        w->tmrUpdateScreen_Timer();
        w->btnOutputGain_Click();
        QCOMPARE(w->Device()->ParamValue(104), -6667); // with its sign
        // A gain typed straight into the box is taken as it stands: 200.00 is accepted and stored
        // as 20000, while 200.01 raises exactly one message and 104 keeps 20000.
        gain->setText("200.00");
        w->btnOutputGain_Click();
        QCOMPARE(w->Device()->ParamValue(104), 20000);
        const int before = Messages();
        gain->setText("200.01");
        w->btnOutputGain_Click();
        QCOMPARE(Messages(), before + 1);
        QCOMPARE(ScriptedMessages::Instance().Last().text, CtcwCalc::GainLimitMessage);
        QCOMPARE(w->Device()->ParamValue(104), 20000);
    }

    // The voltage check runs on ticks, including the two that TickingMessages runs while the box
    // is up; across all five ticks only one message may be recorded, and the entry is cleared.
    void voltageMessageOnce()
    {
        auto w = Open(Ctcw(true));
        TickingMessages ticking;
        ticking.whileOpen = [&] { w->tmrUpdateScreen_Timer(); };
        // From here each message first ticks the timer twice, then reaches the scripted host, so
        // Messages still counts it.
        Global::SetMessageHost(&ticking);
        Box(*w, "txtMaxTorq")->setText("150");
        Box(*w, "txt100PcntTorq")->setText("10.01");
        for (int k = 0; k < 3; ++k)
            w->tmrUpdateScreen_Timer();
        // The local host goes out of scope at the end of the test, so the scripted host is put
        // back first.
        Global::SetMessageHost(&ScriptedMessages::Instance());
        QCOMPARE(Messages(), 1);
        QCOMPARE(ScriptedMessages::Instance().Last().text, CtcwCalc::VoltageRangeMessage);
        QVERIFY(Box(*w, "txt100PcntTorq")->text().isEmpty());
    }

    // A failed check stops forward navigation and keeps the tab: an empty System Info step gives
    // the missing info message, 163 against 162.00 gives the tension message, and 162 moves on to
    // tab 3.
    void stepChecks()
    {
        auto w = Open(Ctcw(true));
        w->TabStrip()->SelectTab(CtcwStep::SystemInfo);
        w->btnNav_Click(1);
        QCOMPARE(ScriptedMessages::Instance().Last().text, CtcwCalc::MissingInfoMessage);
        QCOMPARE(ScriptedMessages::Instance().Last().style, 49);
        QCOMPARE(w->TabStrip()->SelectedTab(), 2);
        Calc(*w, 7)->setText("162.00");
        Calc(*w, 8)->setText("163");
        w->btnNav_Click(1);
        QCOMPARE(ScriptedMessages::Instance().Last().text, CtcwCalc::TensionExceedsMessage);
        QCOMPARE(w->TabStrip()->SelectedTab(), 2);
        Calc(*w, 8)->setText("162");
        w->btnNav_Click(1);
        QCOMPARE(w->TabStrip()->SelectedTab(), 3);
        // With the loadcell linked, the tick brings the force entries on tab 3 into the check that
        // the next click runs.
        w->tmrUpdateScreen_Timer(); // the loadcell in use: its step is checked
        Box(*w, "txtCalibratingForce")->setText("120");
        Calc(*w, 8)->setText("100"); // the full load force follows at the next tick
        w->tmrUpdateScreen_Timer();
        QCOMPARE(Box(*w, "txtFullLoadForce")->text(), QStringLiteral("100"));
        // A calibrating force of 120 against a full load force of 100 keeps the window on tab 3.
        w->btnNav_Click(1);
        QCOMPARE(ScriptedMessages::Instance().Last().text, CtcwCalc::ForceAboveFullLoadMessage);
        QCOMPARE(w->TabStrip()->SelectedTab(), 3);
    }

    // The nine entries reach the device by btnNav(0) and the window's destruction, are saved to a
    // parameter file, wiped, and loaded back; CTCWCalData(k) holds the kth entry of names.
    void entriesThroughParameterFile()
    {
        auto w = Open(Ctcw(true));
        const QStringList typed = {"10", "1750", "10", "1", ".9", "100", "50", "10", "150"};
        const QStringList names = {"txtCalc(0)", "txtCalc(1)",          "txtCalc(3)",     "txtCalc(4)", "txtCalc(5)",
                                   "txtCalc(8)", "txtCalibratingForce", "txt100PcntTorq", "txtMaxTorq"};
        for (int k = 0; k < typed.size(); ++k)
            Box(*w, names[k])->setText(typed[k]);
        w->btnNav_Click(0);
        w.reset();
        ClassQXPID *device = Global::MainDevices().AvxQx().Item(Global::CurrentDeviceKey());
        QTemporaryDir dir;
        const QString file = dir.filePath("ctcw.qxp");
        QVERIFY(device->SaveSettingsToFile(file));
        for (int k = 0; k < typed.size(); ++k)
            device->SetCTCWCalData(k, QString());
        QVERIFY(device->LoadSettingsFromFile(file));
        for (int k = 0; k < typed.size(); ++k)
            QCOMPARE(device->CTCWCalData(k), typed[k]);
        // Built without Open, so the device is not rebuilt and still holds the loaded entries; box
        // 6 shows 3240.00 again with no tick run.
        w = std::make_unique<FormCalibrateCTCW>();
        QCOMPARE(Calc(*w, 6)->text(), QStringLiteral("3240.00"));
        QCOMPARE(Box(*w, "txtMaxTorq")->text(), QStringLiteral("150"));
    }
};

ARVEX_TEST_MAIN(TestFormCalibrateCTCW)
#include "tst_FormCalibrateCTCW.moc"
