// The brake letoff assistant as a window: its steps, rows and texts, the tab 2
// figures and their copy on tab 3, the loadcell test of each tick, the forced
// E/P output with its restore on closing and before making the parameters
// permanent, the letoff encoder's 100% calibration, and the entries kept with
// the device through a parameter file.

#include "AssistantWindowFixture.h"
#include "BrakeLetoffCalc.h"
#include "FormCalibrateBLO.h"
#include "TestMain.h"

#include <QTemporaryDir>

using namespace AssistantWindowFixture;

namespace {

using Params = QMap<int, qint32>;

// The brake letoff application: stall on Digital Input 1, line speed on Analog
// Input 1, the letoff encoder on Frequency Input 2, the diameter on Analog
// Input 4; the loadcell where `loadcell` says (0: none).
QMap<int, qint32> Brake(int loadcell = 40)
{
    // Parameters 273 at 5000 and 27 at 0 are the values the forced output test expects to see
    // restored, and 192 holds the diameter method read on showing tab 6.
    QMap<int, qint32> p{{19, 522}, {39, 190}, {68, 504}, {42, 198}, {192, 4}, {273, 5000}, {27, 0}};
    // A loadcell of 0 adds nothing, so no parameter carries 478.
    if (loadcell)
        p.insert(loadcell, 478);
    return p;
}

} // namespace

class TestFormCalibrateBLO : public QObject
{
    Q_OBJECT
    BlockFixture::TestFrame frame;

    // Sets up the device from params, marks the host online and shows a new window owned by the
    // caller.
    std::unique_ptr<FormCalibrateBLO> Open(const QMap<int, qint32> &params = Brake())
    {
        Device(params);
        frame.host->online = true;
        auto w = std::make_unique<FormCalibrateBLO>();
        w->show();
        return w;
    }
    // Finds a tab 2 box by the indexed name built from txtCalc and i.
    static QLineEdit *Calc(const FormCalibrateBLO &w, int i)
    {
        return Box(w, Assistant::AssistantDesign::Name(QStringLiteral("txtCalc"), i));
    }
    // Fills boxes 0, 1, 2 and 7 with 500, 80, 40 and the required tension, the same inputs as the
    // calculation tests' System entries.
    static void TypeSystem(const FormCalibrateBLO &w, const QString &required = QStringLiteral("20"))
    {
        Calc(w, 0)->setText("500");
        Calc(w, 1)->setText("80");
        Calc(w, 2)->setText("40");
        Calc(w, 7)->setText(required);
    }

private slots:
    void initTestCase() { frame.InitTestCase(); }
    void init() { frame.Init(); }
    void cleanup() { frame.Cleanup(); }

    void stepsTextsAndRows()
    {
        auto w = Open();
        QCOMPARE(w->windowTitle(), QStringLiteral("Calibrate Brake Letoff"));
        // Thirteen tabs: the introduction and twelve steps.
        QCOMPARE(w->TabStrip()->TabCount(), 13);
        QCOMPARE(w->Page(3)->title(), QStringLiteral("Step 2: Calibrate Voltage to Pressure (E/P) Transducer"));
        QVERIFY(PageHas(*w, 3,
                        QStringLiteral("2.3) Click the button to the right to set the analog output back to "
                                       "normal.")));
        QVERIFY(PageHas(*w, 6, QStringLiteral("Step 5: Diameter Calibration Method: Letoff Revolutions")));
        QVERIFY(PageHas(*w, 7, QStringLiteral("IMPORTANT!: In order to continue with the calibration sequence")));
        // Rows are numbered across the whole assistant, so tab 5 starts at row 3, right after the
        // last row of tab 4.
        QCOMPARE(RowsOn(*w, 4), (QList<int>{0, 1, 2}));
        QCOMPARE(RowsOn(*w, 5), (QList<int>{3, 4, 5}));
        QCOMPARE(RowsOn(*w, 6), (QList<int>{6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
        QCOMPARE(RowsOn(*w, 10), (QList<int>{24, 25, 26, 27, 28, 29, 30, 31}));
        QCOMPARE(w->RowParam(6), 70); // the letoff encoder on Frequency Input 2
        // Row 7 is parameter 72, which letoffCalibration fills with 6366 through its Set button.
        QCOMPARE(w->RowParam(7), 72);
        QCOMPARE(w->ControlAs<QLabel>("labVolts(1)")->text(), QStringLiteral("Current Input Voltage**:"));
    }

    void everyStep_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("tabCaption");
        QTest::addColumn<QString>("frameCaption");
        QTest::addColumn<QList<int>>("rows");
        QTest::newRow("tab 1") << 1 << QStringLiteral("Introduction") << QStringLiteral("Introduction") << QList<int>{};
        QTest::newRow("tab 2") << 2 << QStringLiteral("Step 1: Collect System Info")
                               << QStringLiteral("Step 1: Collect System Information") << QList<int>{};
        QTest::newRow("tab 3") << 3 << QStringLiteral("Step 2: E/P Transducer")
                               << QStringLiteral("Step 2: Calibrate Voltage to Pressure (E/P) Transducer")
                               << QList<int>{};
        QTest::newRow("tab 4") << 4 << QStringLiteral("Step 3: Loadcell Input")
                               << QStringLiteral("Step 3: Calibrate Loadcell Input") << QList<int>{0, 1, 2};
        QTest::newRow("tab 5") << 5 << QStringLiteral("Step 4: Line Speed Input")
                               << QStringLiteral("Step 4: Calibrate Line Speed Input") << QList<int>{3, 4, 5};
        QTest::newRow("tab 6") << 6 << QStringLiteral("Step 5: Diameter Calibration")
                               << QStringLiteral("Step 5: Diameter Calibration")
                               << QList<int>{6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
        QTest::newRow("tab 7") << 7 << QStringLiteral("Step 6: Stall Torque")
                               << QStringLiteral("Step 6: Stall Torque Adjustment") << QList<int>{16, 17};
        QTest::newRow("tab 8") << 8 << QStringLiteral("Step 7: Run && Stop Delay Modes")
                               << QStringLiteral("Step 7: Run Delay Mode and Stop Delay Mode Selection")
                               << QList<int>{18, 19, 20, 21, 22};
        QTest::newRow("tab 9") << 9 << QStringLiteral("Step 8: E-Stop Adjustment")
                               << QStringLiteral("Step 8: E-Stop Adjustment") << QList<int>{23};
        QTest::newRow("tab 10") << 10 << QStringLiteral("Step 9: Manual Operation")
                                << QStringLiteral("Step 9: Manual Operation Adjustment")
                                << QList<int>{24, 25, 26, 27, 28, 29, 30, 31};
        QTest::newRow("tab 11") << 11 << QStringLiteral("Step 10: Auto Operation")
                                << QStringLiteral("Step 10: Auto Operation Adjustment") << QList<int>{32, 33, 34, 35};
        QTest::newRow("tab 12") << 12 << QStringLiteral("Step 11: Auto Operation, Continued")
                                << QStringLiteral("Step 11: Auto Operation Adjustment (continued)")
                                << QList<int>{36, 37, 38, 39, 40, 41};
        QTest::newRow("tab 13") << 13 << QStringLiteral("Step 12: Make Parameters Permanent")
                                << QStringLiteral("Step 12: Make Parameters Permanent") << QList<int>{};
    }
    void everyStep()
    {
        QFETCH(int, tab);
        QFETCH(QString, tabCaption);
        QFETCH(QString, frameCaption);
        QFETCH(QList<int>, rows);
        // Each row opens its own window, so no earlier tab selection affects the captions or rows
        // read.
        auto w = Open();
        QCOMPARE(w->TabStrip()->TabCaption(tab), tabCaption);
        QCOMPARE(w->Page(tab)->title(), frameCaption);
        QCOMPARE(RowsOn(*w, tab), rows);
    }

    void diameterMethodOnShowingTab6_data()
    {
        QTest::addColumn<int>("select");
        QTest::addColumn<int>("shown"); // -1 none
        QTest::addColumn<QString>("focus");
        // focus names the control that takes focus on showing tab 6. When there is no method, or
        // the method has no frame, it is the Next button btnNav(1).
        QTest::newRow("none") << 0 << 0 << "btnNav(1)";
        QTest::newRow("letoff revolutions") << 2 << 2 << "txtCal(11)";
        QTest::newRow("line speed / letoff speed") << 4 << 4 << "txtCal(6)";
        QTest::newRow("5 shows no frame") << 5 << -1 << "btnNav(1)";
    }
    void diameterMethodOnShowingTab6()
    {
        QFETCH(int, select);
        QFETCH(int, shown);
        QFETCH(QString, focus);
        auto params = Brake();
        params.insert(192, select);
        auto w = Open(params);
        // The window must be active before focusWidget reports anything, hence the wait.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        w->TabStrip()->SelectTab(BrakeStep::Diameter);
        // A frame counts as shown only when it sits at a non-negative x and is itself enabled; a
        // hidden frame fails at least one of these.
        const auto frameShown = [&](int i) {
            QWidget *f = w->Control(Assistant::AssistantDesign::Name(QStringLiteral("fraDiaCalMethod"), i));
            return f->x() >= 0 && OwnEnabled(f);
        };
        for (int i = 0; i < 5; ++i)
            QCOMPARE(frameShown(i), i == shown);
        // QTRY_COMPARE retries until its timeout, since focus may settle after the tab change
        // returns.
        QTRY_COMPARE(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), focus);

        // Read only on showing the tab: the ticks leave the frame alone.
        const int other = select == 3 ? 1 : 3;
        // Parameter 192 now holds a different method, but a tick alone must not move the frames.
        w->Device()->SetParamValue(192, other);
        w->tmrUpdateScreen_Timer();
        for (int i = 0; i < 5; ++i)
            QCOMPARE(frameShown(i), i == shown);
        // Leaving tab 6 and showing it again rereads 192, so the frame for other appears.
        w->TabStrip()->SelectTab(BrakeStep::LineSpeed);
        w->TabStrip()->SelectTab(BrakeStep::Diameter);
        for (int i = 0; i < 5; ++i)
            QCOMPARE(frameShown(i), i == other);
    }

    void systemFiguresAndCopy()
    {
        auto w = Open();
        TypeSystem(*w);
        // These are the 25.00, 400 and 64.0 of the calculation tests.
        QCOMPARE(Calc(*w, 3)->text(), QStringLiteral("25.00"));
        QCOMPARE(Calc(*w, 8)->text(), QStringLiteral("400"));
        QCOMPARE(Calc(*w, 9)->text(), QStringLiteral("64.0"));
        w->TabStrip()->SelectTab(BrakeStep::SystemInfo);
        // Next from tab 2 passes the checks and shows tab 3, whose box 10 copies the air required.
        w->btnNav_Click(1);
        QCOMPARE(w->TabStrip()->SelectedTab(), 3);
        QCOMPARE(Calc(*w, 10)->text(), QStringLiteral("64.0"));

        // 30 lbs exceed what the brake gives: Next stays on tab 2.
        w->TabStrip()->SelectTab(BrakeStep::SystemInfo);
        // A required tension of 30 means a torque of 600, and 600 of 500 at 80 gives 96.0 air.
        // Next fails, because 30 exceeds the 25.00 available.
        Calc(*w, 7)->setText("30");
        w->btnNav_Click(1);
        QCOMPARE(w->TabStrip()->SelectedTab(), 2);
        QCOMPARE(ScriptedMessages::Instance().Last().text, BrakeLetoffCalc::TensionExceedsMessage);
        // The copy follows tab 2 only when tab 3 is shown again.
        QCOMPARE(Calc(*w, 10)->text(), QStringLiteral("64.0"));
        // Showing tab 3 again refreshes the copy to 96.0.
        w->TabStrip()->SelectTab(BrakeStep::Transducer);
        QCOMPARE(Calc(*w, 10)->text(), QStringLiteral("96.0"));
    }

    void loadcellTest_data()
    {
        QTest::addColumn<Params>("params");
        QTest::addColumn<bool>("used");
        QTest::newRow("analog input 2") << Brake(40) << true;
        QTest::newRow("none") << Brake(0) << false;
        QTest::newRow("frequency input 1") << Brake(67) << false;
        // With parameter 19 at 0 the check fails, even though the loadcell parameter still carries
        // 478.
        auto failed = Brake(40);
        failed.insert(19, 0);
        QTest::newRow("check failed") << failed << false;
    }
    void loadcellTest()
    {
        QFETCH(Params, params);
        QFETCH(bool, used);
        auto w = Open(params);
        // One tick shows either the skip note or the forces frame with the remove-load label,
        // never both.
        w->tmrUpdateScreen_Timer();
        QCOMPARE(w->Control("labLoadcellSkipNote")->isHidden(), used);
        QCOMPARE(w->Control("fraLoadcellForces")->isHidden(), !used);
        QCOMPARE(w->Control("labLoadcellRemoveLoad")->isHidden(), !used);
        // Tab 4's icon is 0 with a loadcell and 2 without one.
        QCOMPARE(Icon(*w, 4), used ? 0 : 2);
        // No loadcell: Next on its step goes straight on.
        w->TabStrip()->SelectTab(BrakeStep::Loadcell);
        // Cleared so only what Next raises is counted. With a loadcell, the empty force raises one
        // message and the step stays on tab 4.
        ScriptedMessages::Instance().Clear();
        w->btnNav_Click(1);
        QCOMPARE(w->TabStrip()->SelectedTab(), used ? 4 : 5);
        QCOMPARE(ScriptedMessages::Instance().Count(), used ? 1 : 0);
    }

    void loadcellChangedWhileOpen()
    {
        auto w = Open();
        w->tmrUpdateScreen_Timer();
        QVERIFY(w->Control("labLoadcellSkipNote")->isHidden());
        // Parameter 40 at 0 removes the loadcell while the window is open; the next tick shows the
        // note and sets the icon to 2.
        w->Device()->SetParamValue(40, 0);
        w->tmrUpdateScreen_Timer();
        QVERIFY(!w->Control("labLoadcellSkipNote")->isHidden());
        QCOMPARE(Icon(*w, 4), 2);
        // Putting 478 back hides the note and shows the status frame at the next tick.
        w->Device()->SetParamValue(40, 478);
        w->tmrUpdateScreen_Timer();
        QVERIFY(w->Control("labLoadcellSkipNote")->isHidden());
        QVERIFY(!w->Control("fraLoadcellStatus")->isHidden());
        QCOMPARE(Icon(*w, 4), 2); // until tab 4 is shown or left
    }

    void forcedOutput()
    {
        auto w = Open(Brake());
        ClassQXPID *device = w->Device();
        w->btnSetQXOut_Click(1); // Reset before Set: nothing
        // A Reset before any Set leaves 273 at its 5000.
        QCOMPARE(device->ParamValue(273), 5000);
        w->btnSetQXOut_Click(0);
        QVERIFY(w->OutputForced());
        QCOMPARE(device->ParamValue(273), 10000);
        QCOMPARE(device->ParamValue(27), 1);
        w->btnSetQXOut_Click(0); // twice: nothing more
        w->btnSetQXOut_Click(1);
        QVERIFY(!w->OutputForced());
        QCOMPARE(device->ParamValue(273), 5000);
        QCOMPARE(device->ParamValue(27), 0);

        // Closing while forced restores.
        device->SetParamValue(27, 1);
        w->btnSetQXOut_Click(0);
        QCOMPARE(device->ParamValue(273), 10000);
        // Navigation button 0 closes the window, and closing while forced puts back both saved
        // values.
        w->btnNav_Click(0);
        QCOMPARE(device->ParamValue(273), 5000);
        QCOMPARE(device->ParamValue(27), 1); // what it held before Set

        // Making the parameters permanent while forced restores first
        // (offline here: no controller to wait for).
        w = std::make_unique<FormCalibrateBLO>();
        frame.host->online = false;
        QVERIFY(!w->OutputForced()); // each opening starts not forced
        device->SetParamValue(27, 0);
        w->btnSetQXOut_Click(0);
        QList<qint32> atSave;
        CalibrationAssistant::MainCommands commands;
        // The hook records 273 and 27 at the moment of saving, then reports success through done
        // so the window can finish.
        commands.makeParamsPerm = [&](bool, std::function<void(bool)> done) {
            atSave = {device->ParamValue(273), device->ParamValue(27)};
            done(true);
        };
        CalibrationAssistant::SetMainCommands(commands);
        w->btnMakeParamsPerm_Click();
        // The empty commands are put back so no later test calls this lambda, which captures
        // locals of this function.
        CalibrationAssistant::SetMainCommands({});
        // 5000 and 0 at save time show that the forced values were restored before the save.
        QCOMPARE(atSave, (QList<qint32>{5000, 0}));
    }

    void letoffCalibration()
    {
        auto w = Open();
        w->TabStrip()->SelectTab(BrakeStep::LineSpeed);
        Box(*w, "txtLineSurfaceSpeed")->setText("500 ft/min");
        // Cancel on the surface speed question still moves on, to tab 6, with no speed taken.
        ScriptedMessages::Instance().Answer(MessageStyle::Cancel);
        w->btnNav_Click(1);
        QCOMPARE(ScriptedMessages::Instance().Last().text, BrakeLetoffCalc::SurfaceSpeedMessage);
        QCOMPARE(w->TabStrip()->SelectedTab(), 6);
        w->TabStrip()->SelectTab(BrakeStep::LineSpeed);
        // A plain 500 is taken, and LineSurfaceSpeed keeps it for the letoff calibration to read.
        Box(*w, "txtLineSurfaceSpeed")->setText("500");
        w->btnNav_Click(1);
        QCOMPARE(FormCalibrateBLO::LineSurfaceSpeed(), 500.0);
        Box(*w, "txtLetoffCoreDiameter")->setText("3");
        Box(*w, "txtLetoffEncoderPpr")->setText("600");
        // Typing alone computes nothing; the figure appears only when the PPR box loses focus.
        QVERIFY(Box(*w, "txtLetoffFullCalibration")->text().isEmpty());
        QEvent out(QEvent::FocusOut);
        // sendEvent delivers the FocusOut at once, so the text can be checked right after.
        QApplication::sendEvent(Box(*w, "txtLetoffEncoderPpr"), &out);
        QCOMPARE(Box(*w, "txtLetoffFullCalibration")->text(), QStringLiteral("6366"));
        // "Set" carries it into row 7, the encoder's 100% calibration.
        qobject_cast<QPushButton *>(w->Control("btnCal(7)"))->click();
        QCOMPARE(w->Device()->ParamValue(72), 6366);
    }

    void entriesThroughParameterFile()
    {
        auto w = Open();
        // The eight entries are stored with the device in this order, tab 2's four inputs first,
        // as BrakeCalData 0 to 7.
        const QStringList typed = {"500", "80", "40", "20", "15", "500", "3", "600"};
        const QStringList names = {"txtCalc(0)",
                                   "txtCalc(1)",
                                   "txtCalc(2)",
                                   "txtCalc(7)",
                                   "txtCalibratingForce",
                                   "txtLineSurfaceSpeed",
                                   "txtLetoffCoreDiameter",
                                   "txtLetoffEncoderPpr"};
        for (int k = 0; k < typed.size(); ++k)
            Box(*w, names[k])->setText(typed[k]);
        // Closing hands the entries to the device, and the window is then destroyed so the device
        // alone holds them.
        w->btnNav_Click(0);
        w.reset();
        ClassQXPID *device = Global::MainDevices().AvxQx().Item(Global::CurrentDeviceKey());
        QTemporaryDir dir;
        const QString file = dir.filePath("brake.qxp");
        QVERIFY(device->SaveSettingsToFile(file));
        // Clearing the eight entries shows that the values compared below came from the file.
        for (int k = 0; k < typed.size(); ++k)
            device->SetBrakeCalData(k, QString());
        QVERIFY(device->LoadSettingsFromFile(file));
        for (int k = 0; k < typed.size(); ++k)
            QCOMPARE(device->BrakeCalData(k), typed[k]);
        // A window opened on the reloaded entries recomputes tab 2. The full calibration stays
        // empty, because it is only computed when the PPR box loses focus.
        w = std::make_unique<FormCalibrateBLO>();
        QCOMPARE(Calc(*w, 3)->text(), QStringLiteral("25.00"));
        QCOMPARE(Calc(*w, 9)->text(), QStringLiteral("64.0"));
        QVERIFY(Box(*w, "txtLetoffFullCalibration")->text().isEmpty());
    }
};

ARVEX_TEST_MAIN(TestFormCalibrateBLO)
#include "tst_FormCalibrateBLO.moc"
