// The turret winder assistant as a window: its steps, rows and texts, both
// variants with their skip marks, the loading-signal rule, the target speed,
// the messages shown once while the screen timer runs on, and the entries
// kept with the device through a parameter file.

#include "AssistantWindowFixture.h"
#include "FormCalibrateTurretWind.h"
#include "MessageHost.h"
#include "TestMain.h"
#include "TurretWinderCalc.h"

#include <QTemporaryDir>

using namespace AssistantWindowFixture;

namespace {

// The turret application: Digital Input 1 enables roll 1, the feedback on
// Analog Input 2, the line speed on Frequency Input 1.
QMap<int, qint32> Turret(bool loadcell)
{
    // Builds the parameter map for the turret application; only key 176 depends on the flag, and
    // the variants test shows LoadcellUsed() following it. Key 194 holds 4800, the figure row 17,
    // "(194) Maximum Diameter", later shows.
    return {{19, 371}, {40, 360}, {67, 190}, {176, loadcell ? 359 : 0}, {194, 4800}};
}

// A message box during which the screen timer fires, as it does on screen.
class TickingMessages : public MessageHost
{
public:
    // Runs twice before the box is forwarded, so two screen ticks happen while a message is open;
    // a test can then check that re-entrant ticks do not show the same message again.
    std::function<void()> whileOpen;
    // Only adds the ticks; the text, style and caption still reach ScriptedMessages, so Count()
    // and Last() record every box as usual.
    int ShowMessage(const QString &text, int style, const QString &caption) override
    {
        if (whileOpen) {
            whileOpen();
            whileOpen();
        }
        return ScriptedMessages::Instance().ShowMessage(text, style, caption);
    }
};

} // namespace

// Each slot gets a fresh frame through init and cleanup, and Device() installs the parameter set
// that a window built afterwards discovers when it is constructed.
class TestFormCalibrateTurretWind : public QObject
{
    Q_OBJECT
    BlockFixture::TestFrame frame;

    // The device must be installed before the window is constructed, because the window reads its
    // rows from the device as it is built; show() makes it a visible top-level widget, as focus
    // and activation checks need.
    std::unique_ptr<FormCalibrateTurretWind> Open(bool loadcell)
    {
        Device(Turret(loadcell));
        // Marks the host as online before construction, so the window does not raise its prompt
        // about the device being offline.
        frame.host->online = true; // no prompt
        auto w = std::make_unique<FormCalibrateTurretWind>();
        w->show();
        return w;
    }
    // Looks up a calculation box by its indexed name, built by the same helper the window uses;
    // index i is the box number that the comments below refer to.
    static QLineEdit *Calc(const FormCalibrateTurretWind &w, int i)
    {
        return Box(w, Assistant::AssistantDesign::Name(QStringLiteral("txtCalc"), i));
    }

private slots:
    void initTestCase() { frame.InitTestCase(); }
    void init() { frame.Init(); }
    void cleanup() { frame.Cleanup(); }

    void stepsTextsAndRows()
    {
        auto w = Open(true);
        QCOMPARE(w->windowTitle(), QStringLiteral("Calibrate Turret Winder"));
        // Tabs are numbered from 1, so the 11 tabs are the introduction at tab 1 and then Steps 1
        // to 10 at tabs 2 to 11; Page(n) uses the same numbering.
        QCOMPARE(w->TabStrip()->TabCount(), 11);
        QCOMPARE(w->TabStrip()->TabCaption(2), QStringLiteral("Step 1: Collect System Info for the Winder"));
        QCOMPARE(w->Page(4)->title(), QStringLiteral("Step 3: Calibrate Loadcell Input"));
        QCOMPARE(w->Page(11)->title(), QStringLiteral("Step 10: Make Parameters Permanent"));
        QVERIFY(PageHas(*w, 1, QStringLiteral("The Arvex QX must be online while you are doing the calibration.")));
        QVERIFY(PageHas(*w, 4, QStringLiteral("**Red indicates values are too high.")));
        QVERIFY(PageHas(*w, 6, QStringLiteral("Note! Frequency input for Line Speed must be <= 42 KHz.")));
        QVERIFY(PageHas(*w, 11, QStringLiteral("This Completes the setup of the Arvex QX for the Turret Winder")));
        // RowsOn lists, in ascending order, the row indexes placed on a tab; each tab holds a
        // different set of rows.
        QCOMPARE(RowsOn(*w, 2), (QList<int>{16, 17}));
        QCOMPARE(RowsOn(*w, 3), (QList<int>{18, 19, 35}));
        QCOMPARE(RowsOn(*w, 4), (QList<int>{0, 1, 2}));
        QCOMPARE(RowsOn(*w, 5), (QList<int>{3, 4, 5, 6, 7}));
        QCOMPARE(RowsOn(*w, 8), (QList<int>{13, 14, 15, 20, 21, 22, 32, 33, 34}));
        QCOMPARE(RowsOn(*w, 9), (QList<int>{23, 36, 37, 38, 39, 41, 42, 43}));
        // The feedback on Analog Input 2: rows 0 to 7 are its properties.
        QCOMPARE(w->RowParam(0), 44);
        QCOMPARE(w->RowParam(1), 64);
        QCOMPARE(w->RowLabel(17)->text(), QStringLiteral("(194) Maximum Diameter"));
        QCOMPARE(w->ControlAs<QLabel>("labVolts(1)")->text(), QStringLiteral("Current Input Voltage**:"));
    }

    // One row per tab, giving its strip caption, frame title and rows; the introduction and final
    // tabs have no rows.
    void everyStep_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("tabCaption");
        QTest::addColumn<QString>("frameCaption");
        QTest::addColumn<QList<int>>("rows");
        QTest::newRow("tab 1") << 1 << QStringLiteral("Introduction") << QStringLiteral("Introduction") << QList<int>{};
        QTest::newRow("tab 2") << 2 << QStringLiteral("Step 1: Collect System Info for the Winder")
                               << QStringLiteral("Step 1: Collect System Information for the Winder")
                               << QList<int>{16, 17};
        QTest::newRow("tab 3") << 3 << QStringLiteral("Step 2: Collect System Info for the Line")
                               << QStringLiteral("Step 2: Collect System Information for the Line")
                               << QList<int>{18, 19, 35};
        QTest::newRow("tab 4") << 4 << QStringLiteral("Step 3: Loadcell Input")
                               << QStringLiteral("Step 3: Calibrate Loadcell Input") << QList<int>{0, 1, 2};
        QTest::newRow("tab 5") << 5 << QStringLiteral("Step 4: Dancer Input")
                               << QStringLiteral("Step 4: Calibrate Dancer Input") << QList<int>{3, 4, 5, 6, 7};
        QTest::newRow("tab 6") << 6 << QStringLiteral("Step 5: Line Speed Input")
                               << QStringLiteral("Step 5: Calibrate Line Speed Input") << QList<int>{8, 9, 10};
        QTest::newRow("tab 7") << 7 << QStringLiteral("Step 6: Winder Speeds")
                               << QStringLiteral("Step 6: Calibrate Winder Speeds") << QList<int>{11, 12, 26, 27};
        QTest::newRow("tab 8") << 8 << QStringLiteral("Step 7: Dancer Adjustments")
                               << QStringLiteral("Step 7: Dancer Adjustments")
                               << QList<int>{13, 14, 15, 20, 21, 22, 32, 33, 34};
        QTest::newRow("tab 9") << 9 << QStringLiteral("Step 8: Loadcell Adjustments")
                               << QStringLiteral("Step 8: Loadcell Adjustments")
                               << QList<int>{23, 36, 37, 38, 39, 41, 42, 43};
        QTest::newRow("tab 10") << 10 << QStringLiteral("Step 9: Taper Tension")
                                << QStringLiteral("Step 9: Taper Tension") << QList<int>{24, 25};
        QTest::newRow("tab 11") << 11 << QStringLiteral("Step 10: Make Parameters Permanent")
                                << QStringLiteral("Step 10: Make Parameters Permanent") << QList<int>{};
    }
    void everyStep()
    {
        QFETCH(int, tab);
        QFETCH(QString, tabCaption);
        QFETCH(QString, frameCaption);
        QFETCH(QList<int>, rows);
        auto w = Open(true);
        QCOMPARE(w->TabStrip()->TabCaption(tab), tabCaption);
        QCOMPARE(w->Page(tab)->title(), frameCaption);
        QCOMPARE(RowsOn(*w, tab), rows);
    }

    void variants_data()
    {
        QTest::addColumn<bool>("loadcell");
        QTest::newRow("loadcell") << true;
        QTest::newRow("dancer") << false;
    }
    // Runs once with the loadcell flag set and once with it cleared; a tick is needed before the
    // icons are checked, because the skip marks are only set by the screen timer.
    void variants()
    {
        QFETCH(bool, loadcell);
        auto w = Open(loadcell);
        QCOMPARE(w->LoadcellUsed(), loadcell);
        w->tmrUpdateScreen_Timer();
        // Each variant skips the other variant's two tabs: the loadcell variant skips tabs 5 and
        // 8, the dancer variant skips tabs 4 and 9. Skipped tabs show icon 2 and the others 0.
        const QList<int> skipped = loadcell ? QList<int>{5, 8} : QList<int>{4, 9};
        for (int tab : {4, 5, 8, 9})
            QCOMPARE(Icon(*w, tab), skipped.contains(tab) ? 2 : 0);
        QCOMPARE(w->Control("labLoadcellSkipNote")->isHidden(), loadcell);
        QCOMPARE(w->Control("labDancerSkipNote")->isHidden(), !loadcell);
        QCOMPARE(w->Control("fraLoadcellForces")->isHidden(), !loadcell);
        QCOMPARE(w->Control("btnSwapBiasGain")->isHidden(), loadcell);
        QCOMPARE(w->Control("fraDancerMin")->isHidden(), loadcell);
        QCOMPARE(w->Control("fraDancerPid")->isHidden(), loadcell);
        QCOMPARE(w->Control("fraLoadcellPid")->isHidden(), !loadcell);
        // Row 6 and boxes 0 and 10 belong to the loadcell variant; box 11 stays enabled in both
        // variants.
        QCOMPARE(w->RowBox(6)->isHidden(), loadcell);
        QCOMPARE(OwnEnabled(Calc(*w, 0)), loadcell);
        QCOMPARE(OwnEnabled(Calc(*w, 10)), loadcell);
        QVERIFY(OwnEnabled(Calc(*w, 11)));

        // A skipped tab shown by a click is current; after Next it is done
        // until the next tick marks it again.
        const int tab = skipped.first();
        // Icon 3 marks the current tab, 1 a tab left by Next, and 2 a skip mark; the timer
        // restores icon 2 on the next tick.
        w->TabStrip()->SelectTab(tab);
        w->tmrUpdateScreen_Timer();
        QCOMPARE(Icon(*w, tab), 3);
        w->btnNav_Click(1);
        QCOMPARE(Icon(*w, tab), 1);
        w->tmrUpdateScreen_Timer();
        QCOMPARE(Icon(*w, tab), 2);
    }

    // Reuses the two variant rows, so the loading rule is checked in both variants.
    void loadingSignal_data() { variants_data(); }
    void loadingSignal()
    {
        QFETCH(bool, loadcell);
        auto w = Open(loadcell);
        w->tmrUpdateScreen_Timer();
        QVERIFY(w->RowBox(32)->isHidden());
        QVERIFY(w->Control("fraDancerLoading")->isHidden());
        QVERIFY(
            w->ControlAs<QLabel>("labDancerLoadingInstruction")->text().startsWith("7.5) Verify that dancer loading"));
        // Setting parameter 113 to 206 makes the next tick show row 32 and the loading frame and
        // switch the instruction text; setting it back to 0 restores the hidden state and the
        // original text.
        w->Device()->SetParamValue(113, 206);
        w->tmrUpdateScreen_Timer();
        QVERIFY(!w->RowBox(32)->isHidden());
        QVERIFY(!w->Control("fraDancerLoading")->isHidden());
        QVERIFY(w->ControlAs<QLabel>("labDancerLoadingInstruction")
                    ->text()
                    .startsWith("7.5) If the Arvex QX is providing a loading"));
        // The rule runs after the variant switch: in the loadcell variant the
        // frame stands below the skip note, the instruction stays hidden.
        QCOMPARE(w->Control("labDancerAdjustmentsSkipNote")->isHidden(), !loadcell);
        QCOMPARE(w->Control("labDancerLoadingInstruction")->isHidden(), loadcell);
        w->Device()->SetParamValue(113, 0);
        w->tmrUpdateScreen_Timer();
        QVERIFY(w->Control("fraDancerLoading")->isHidden());
        QVERIFY(
            w->ControlAs<QLabel>("labDancerLoadingInstruction")->text().startsWith("7.5) Verify that dancer loading"));
    }

    // The target speed is held in a static of the form class, so it outlives the window that set
    // it.
    void targetSpeedAfterTab6()
    {
        auto w = Open(true);
        const double before = FormCalibrateTurretWind::LineSurfaceSpeed();
        w->TabStrip()->SelectTab(TurretStep::LineSpeed);
        // With box 18 empty, Next shows the message, stays on tab 6 and leaves the static
        // unchanged.
        w->btnNav_Click(1); // empty box 18
        QCOMPARE(ScriptedMessages::Instance().Last().text, QStringLiteral("Please enter the surface speed."));
        QCOMPARE(w->TabStrip()->SelectedTab(), 6);
        QCOMPARE(FormCalibrateTurretWind::LineSurfaceSpeed(), before);

        Calc(*w, 18)->setText("500");
        w->btnNav_Click(1);
        QCOMPARE(w->TabStrip()->SelectedTab(), 7);
        w->tmrUpdateScreen_Timer();
        // Typing 500 yields 525 in box 19 after one tick, which is 5% above the typed speed.
        QCOMPARE(Calc(*w, 19)->text(), QStringLiteral("525"));

        // Kept for the program's run, not taken from the saved entry.
        w->close();
        w.reset();
        // Removing the devices and reopening the window still gives 525, so the figure comes from
        // the static and not from the device entries.
        BlockFixture::RemoveDevices();
        w = Open(true);
        w->tmrUpdateScreen_Timer();
        QCOMPARE(Calc(*w, 19)->text(), QStringLiteral("525"));
    }

    void systemFiguresAndMessagesOnce()
    {
        auto w = Open(true);
        TickingMessages ticking;
        // Each message box now fires two ticks before it is recorded; the counts below stay at one
        // per invalid entry.
        ticking.whileOpen = [&] { w->tmrUpdateScreen_Timer(); };
        Global::SetMessageHost(&ticking);
        w->tmrUpdateScreen_Timer(); // row 17 shows 4800
        Calc(*w, 0)->setText("5");
        Calc(*w, 1)->setText("1750");
        // Box 2 is computed as soon as boxes 0 and 1 are filled, without a tick.
        QCOMPARE(Calc(*w, 2)->text(), QStringLiteral("180.00"));
        Calc(*w, 3)->setText("1");
        Calc(*w, 4)->setText("10");
        // A ratio of 1 to 10 in boxes 3 and 4 is rejected with one message, and both boxes are
        // cleared.
        QCOMPARE(ScriptedMessages::Instance().Count(), 1);
        QCOMPARE(ScriptedMessages::Instance().Last().text, TurretWinderCalc::RatioMessage);
        QVERIFY(Calc(*w, 3)->text().isEmpty());
        QVERIFY(Calc(*w, 4)->text().isEmpty());
        Calc(*w, 3)->setText("10");
        Calc(*w, 4)->setText("1");
        // An efficiency of 1.2 is rejected; 0.95 is accepted and fills boxes 6 and 9.
        Calc(*w, 5)->setText("1.2");
        QCOMPARE(ScriptedMessages::Instance().Count(), 2);
        QCOMPARE(ScriptedMessages::Instance().Last().text, TurretWinderCalc::EfficiencyMessage);
        Calc(*w, 5)->setText(".95");
        QCOMPARE(Calc(*w, 6)->text(), QStringLiteral("1710.00"));
        QCOMPARE(Calc(*w, 9)->text(), QStringLiteral("71.25"));

        // Box 10 checked on leaving it; box 7 follows.
        Calc(*w, 10)->setFocus();
        Calc(*w, 10)->setText("80");
        // Box 10 is validated on focus-out, not on each edit, so the event is sent by hand; 80 is
        // rejected and the box is cleared.
        QEvent out(QEvent::FocusOut);
        QApplication::sendEvent(Calc(*w, 10), &out);
        QCOMPARE(ScriptedMessages::Instance().Count(), 3);
        QVERIFY(Calc(*w, 10)->text().isEmpty());
        Calc(*w, 10)->setText("50.456");
        QApplication::sendEvent(Calc(*w, 10), &out);
        // The accepted value is rounded to two decimals, 50.456 to 50.46, and copied into box 7.
        QCOMPARE(Calc(*w, 10)->text(), QStringLiteral("50.46"));
        QCOMPARE(Calc(*w, 7)->text(), QStringLiteral("50.46"));
        // Four further ticks add no message, so every message seen earlier is shown once.
        for (int k = 0; k < 4; ++k)
            w->tmrUpdateScreen_Timer();
        QCOMPARE(ScriptedMessages::Instance().Count(), 3);
        // Restores the scripted host before the stack-local TickingMessages goes out of scope, so
        // later code does not call into a destroyed object.
        Global::SetMessageHost(&ScriptedMessages::Instance());
    }

    void forceAboveFullLoadSelectsTheForce()
    {
        auto w = Open(true);
        w->activateWindow();
        // The window must be active for focus to move, otherwise focusWidget() would never become
        // box 8.
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        Calc(*w, 10)->setText("100");
        QCOMPARE(Calc(*w, 7)->text(), QStringLiteral("100"));
        // Box 8 at 150 exceeds the 100 that box 7 copied from box 10, so Next on the loadcell tab
        // shows the message, stays on tab 4, and focuses box 8 with its text selected. Once box 8
        // is 100, Next moves on to tab 5.
        Calc(*w, 8)->setText("150");
        w->TabStrip()->SelectTab(TurretStep::Loadcell);
        w->btnNav_Click(1);
        QCOMPARE(ScriptedMessages::Instance().Last().text, TurretWinderCalc::ForceAboveFullLoadMessage);
        QCOMPARE(w->TabStrip()->SelectedTab(), 4);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(Calc(*w, 8)));
        QCOMPARE(Calc(*w, 8)->selectedText(), QStringLiteral("150"));
        Calc(*w, 8)->setText("100");
        w->btnNav_Click(1);
        QCOMPARE(w->TabStrip()->SelectedTab(), 5);
    }

    void entriesThroughParameterFile()
    {
        auto w = Open(true);
        const QStringList typed = {"5", "1750", "10", "1", ".95", "70", "1024", "2", "1", "60", "500"};
        // The k-th typed value goes into box boxes[k]; the device stores it as TurretCalData(k),
        // so the data index follows this order and not the box number.
        const int boxes[11] = {0, 1, 3, 4, 5, 10, 11, 12, 13, 8, 18};
        for (int k = 0; k < 11; ++k)
            Calc(*w, boxes[k])->setText(typed[k]);
        // Button 0 closes the window, and closing writes the entries to the current device.
        w->btnNav_Click(0); // Close saves
        w.reset();
        ClassQXPID *device = Global::MainDevices().AvxQx().Item(Global::CurrentDeviceKey());
        for (int k = 0; k < 11; ++k)
            QCOMPARE(device->TurretCalData(k), typed[k]);

        QTemporaryDir dir;
        const QString file = dir.filePath("turret.qxp");
        QVERIFY(device->SaveSettingsToFile(file));
        for (int k = 0; k < 11; ++k)
            device->SetTurretCalData(k, QString());
        QVERIFY(device->LoadSettingsFromFile(file));
        for (int k = 0; k < 11; ++k)
            QCOMPARE(device->TurretCalData(k), typed[k]);

        // Reopened, the loaded entries compute the figures again.
        frame.host->online = true;
        // Built without show(), the window recomputes its figures from the loaded entries during
        // construction.
        w = std::make_unique<FormCalibrateTurretWind>();
        QCOMPARE(Calc(*w, 2)->text(), QStringLiteral("180.00"));
        QCOMPARE(Calc(*w, 6)->text(), QStringLiteral("1710.00"));
        QCOMPARE(Calc(*w, 14)->text(), QStringLiteral("512"));
        QCOMPARE(Calc(*w, 7)->text(), QStringLiteral("70"));
        // 3720 / 1.17 is about 3179.49, shown with no decimals as 3179.
        QCOMPARE(Calc(*w, 15)->text(), QStringLiteral("3179")); // 3720 / 1.17
    }

    void checkFailedLeavesRowsUntagged()
    {
        // Key 19 set to 0 fails the application check, so the message appears during construction.
        Device({{19, 0}, {176, 359}});
        frame.host->online = true;
        FormCalibrateTurretWind w;
        QCOMPARE(
            ScriptedMessages::Instance().Last().text,
            QStringLiteral("You must run the QX Builder for the Turret Winder Application before Calibrating.\r\n"));
        QVERIFY(w.RowTag(17).isEmpty());
        w.tmrUpdateScreen_Timer();
        // With the rows untagged, a tick leaves box 17 empty; when the check passes, the same row
        // shows 4800.
        QVERIFY(w.RowBox(17)->text().isEmpty());
    }
};

ARVEX_TEST_MAIN(TestFormCalibrateTurretWind)
#include "tst_FormCalibrateTurretWind.moc"
