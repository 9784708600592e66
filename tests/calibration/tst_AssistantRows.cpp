// The live rows of the assistants: every row of every member read back
// through the screen timer's refresh, the volts boxes by the kind of input,
// the Up/Down buttons hidden while a link drives the parameter, editing by
// click and Enter, the Up/Down steps with press-and-hold (the repeat timer
// driven by the test), and rows without a parameter.

#include "BlockControls.h"
#include "CalibrationFixture.h"
#include "ClassQXPID.h"
#include "GlobalParamState.h"
#include "HoldButton.h"
#include "TestMain.h"

#include <QLabel>

using namespace Assistant;
using namespace CalibrationFixture;

namespace {
// Maps a data row's member number to its design: 0 the turret, 1 the CTCW, any other value the
// brake letoff. WiringOf below uses the same mapping, so a row's design and its wiring always
// belong to the same member.
AssistantDesign Member(int member)
{
    return member == 0 ? AssistantMembers::Turret()
        : member == 1  ? AssistantMembers::Ctcw()
                       : AssistantMembers::Brake();
}
Wiring WiringOf(int member) { return member == 0 ? TurretWiring() : member == 1 ? CtcwWiring() : BrakeWiring(); }

// Counts a widget as hidden only when it is hidden and hide or setVisible was called on the widget
// itself. A control that has merely never been shown, or sits under a hidden parent, does not
// pass.
bool ExplicitlyHidden(const QWidget *w) { return w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide); }
} // namespace

// Each test builds a current device wired for one member and opens that member's bare assistant on
// it. The frame brings the shared state up and down around every test.
class TestAssistantRows : public QObject
{
    Q_OBJECT
    BlockFixture::TestFrame frame;

    // A device wired for the member, with a few parameters given limits or made read-only.
    ClassQXPID *LimitedDevice(const Wiring &wiring)
    {
        // Writes the wiring into the factory rows in the same way as CalibrationFixture::Device,
        // then narrows two parameters. In the turret tests below, 365 is reached through row 22
        // and 370 through the read-only row 21.
        return BlockFixture::CurrentDevice([&](QVector<FactoryRow> &rows) {
            for (auto it = wiring.begin(); it != wiring.end(); ++it)
                rows[it.key()].value = it.value();
            // This 0 to 10000 range is the one that clicksAtTheLimits and the clamped rows of
            // pressAndHold expect to stop at.
            rows[365].min = 0;
            rows[365].max = 10000;
            rows[370].attributes = 8; // read-only
        });
    }

private slots:
    // Tests that make a second device in the middle call frame.Cleanup() themselves between the
    // two parts.
    void initTestCase() { frame.InitTestCase(); }
    void init() { frame.Init(); }
    void cleanup() { frame.Cleanup(); }

    // One data row per member, named after it, so a failure names the member.
    void everyRowReadBackThroughTheRefresh_data()
    {
        QTest::addColumn<int>("member");
        QTest::newRow("turret") << 0;
        QTest::newRow("ctcw") << 1;
        QTest::newRow("brake") << 2;
    }
    // Sets each existing row's parameter to its own number, so a row that reads the wrong
    // parameter shows a different text. It then waits for the real screen timer, not a direct
    // call, to fill the boxes and checks each row's tag, caption, box text, state tag and tooltip.
    // Rows without `exists` must have no box at all.
    void everyRowReadBackThroughTheRefresh()
    {
        QFETCH(int, member);
        const AssistantDesign design = Member(member);
        ClassQXPID *device = Device(WiringOf(member));
        Opened w = Open(design);
        int rows = 0;
        for (int i = 0; i < w->RowCount(); ++i) {
            const int n = w->RowParam(i);
            if (!design.rows[i].exists) {
                QVERIFY(!w->RowBox(i));
                continue;
            }
            // The message is the row index, so a row that has no parameter number can be found.
            QVERIFY2(n > 0, qPrintable(QString::number(i)));
            device->SetParamValue(n, n);
            ++rows;
        }
        // These totals are the numbers of rows that exist in the turret, CTCW and brake designs:
        // 39, 46 and 42.
        QCOMPARE(rows, member == 0 ? 39 : member == 1 ? 46 : 42);
        // Waits up to 30 s, and only for row 0, on the assumption that one refresh fills every row
        // at once.
        QTRY_VERIFY_WITH_TIMEOUT(!w->RowBox(0)->text().isEmpty(), 30000);
        for (int i = 0; i < w->RowCount(); ++i) {
            if (!design.rows[i].exists)
                continue;
            const int n = w->RowParam(i);
            QCOMPARE(w->RowTag(i), QString::number(n));
            QCOMPARE(w->RowLabel(i)->text(), QStringLiteral("(%1) %2").arg(n).arg(design.rows[i].caption));
            // The caption label must be at least as wide as its size hint, so a long "(n) caption"
            // is never clipped.
            QVERIFY(w->RowLabel(i)->width() >= w->RowLabel(i)->sizeHint().width());
            QCOMPARE(w->RowBox(i)->text(), w->Devices().QXFormat(n, device->ParamAttributes(n), 0));
            const qint32 state = Global::GetParamState(w->Devices(), w->DeviceKey(), n);
            QCOMPARE(w->RowBox(i)->Tag(), state);
            QCOMPARE(w->RowBox(i)->toolTip(), Global::GetParamStateText(w->Devices(), w->DeviceKey(), n, state));
        }
    }

    void voltsBoxes_data()
    {
        QTest::addColumn<int>("member");
        // Connection parameter that receives `function`; 0 wires nothing, which tests the case
        // where no input is found.
        QTest::addColumn<int>("connection"); // where the rows' input is wired
        QTest::addColumn<int>("function");
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<QString>("full");    // 4092 counts
        // The format depends on the rows: loadcell and turret rows show two decimals (10.00 and
        // 2.50), line speed rows show 10 and 2.5. 4092 counts gives full scale and 1023 gives a
        // quarter.
        QTest::addColumn<QString>("quarter"); // 1023 counts; empty: hidden
        // When true, a hidden volts box also hides its caption and clears its text. When false,
        // the caption stays and the box keeps "old".
        QTest::addColumn<bool>("captionFollows");
        QTest::newRow("turret analog") << 0 << 40 << 360 << QList<int>{0, 1, 2, 3, 4, 5} << "10.00"
                                       << "2.50" << false;
        QTest::newRow("turret frequency") << 0 << 67 << 360 << QList<int>{0, 1, 2, 3, 4, 5} << ""
                                          << "" << false;
        QTest::newRow("ctcw analog") << 1 << 40 << 190 << QList<int>{0, 1, 2} << "10"
                                     << "2.5" << true;
        QTest::newRow("ctcw frequency") << 1 << 68 << 383 << QList<int>{3, 4, 5} << ""
                                        << "" << true;
        // No input found passes the analog test; with no parameter the boxes keep their text.
        QTest::newRow("ctcw no input") << 1 << 0 << 198 << QList<int>{38, 39, 40} << "old"
                                       << "old" << true;
        QTest::newRow("brake loadcell") << 2 << 40 << 478 << QList<int>{0, 1, 2} << "10.00"
                                        << "2.50" << false;
        QTest::newRow("brake line speed") << 2 << 39 << 190 << QList<int>{3, 4, 5} << "10"
                                          << "2.5" << true;
        QTest::newRow("brake diameter frequency") << 2 << 67 << 198 << QList<int>{13, 14, 15} << ""
                                                  << "" << true;
    }
    void voltsBoxes()
    {
        QFETCH(int, member);
        QFETCH(int, connection);
        QFETCH(int, function);
        QFETCH(QList<int>, rows);
        QFETCH(QString, full);
        QFETCH(QString, quarter);
        QFETCH(bool, captionFollows);
        // Starts from a few entries of each member's full wiring (19 for the turret and the brake,
        // 21 for the CTCW) and adds only the tested connection. That way the one input under test
        // alone decides how the volts boxes look.
        Wiring wiring = {{19, member == 0 ? 371 : member == 1 ? 0 : 522}, {21, member == 1 ? 267 : 0}};
        if (connection)
            wiring.insert(connection, function);
        ClassQXPID *device = Device(wiring);
        Opened w = Open(Member(member));
        const bool hidden = full.isEmpty();
        // Two passes over the same rows, first at full-scale counts and then at a quarter. Each
        // pass first writes "old" into every box, so a box the refresh leaves alone still shows
        // "old".
        for (const int counts : {4092, 1023}) {
            for (int row : rows) {
                // Rows without a parameter get no value; only their box text is seeded.
                if (w->RowParam(row) != IODiscovery::NoParam)
                    device->SetParamValue(w->RowParam(row), counts);
                w->VoltsBox(row)->setText("old");
            }
            // Calls the refresh slot directly, so the pass needs no wait.
            w->tmrUpdateScreen_Timer();
            for (int row : rows) {
                QLineEdit *volts = w->VoltsBox(row);
                QLabel *caption = w->VoltsLabel(row);
                if (!hidden) {
                    QCOMPARE(volts->text(), counts == 4092 ? full : quarter);
                    // Visible boxes are required except on brake rows 0 to 2, where the box may
                    // stay hidden. The caption must still not be explicitly hidden there.
                    QVERIFY(!volts->isHidden() || (member == 2 && row <= 2));
                    QVERIFY(!ExplicitlyHidden(caption));
                } else {
                    // For a frequency input, or for no parameter, the box must be explicitly
                    // hidden. Whether the caption hides too and the text clears is set by
                    // captionFollows.
                    QVERIFY(ExplicitlyHidden(volts));
                    QCOMPARE(ExplicitlyHidden(caption), captionFollows);
                    QCOMPARE(volts->text(), captionFollows ? QString() : QStringLiteral("old"));
                }
            }
        }
    }

    // On the brake, linking parameter 209 to an input hides the Up/Down buttons of every row
    // showing 209 after the next refresh, and wiring the input elsewhere brings them back. The
    // turret part checks that the same kind of link leaves its buttons in place.
    void upDownHiddenWhileLinked()
    {
        ClassQXPID *device = Device(BrakeWiring());
        Opened w = Open(AssistantMembers::Brake());
        w->tmrUpdateScreen_Timer();
        QVERIFY(!w->UpButton(17)->isHidden());
        // Analog Input 3 now drives the stall torque (209): rows 17, 28 and 35 lose their buttons.
        device->SetParamValue(41, 209);
        // Confirms the global state sees the link before any refresh, so a failure below points at
        // the window, not at the link detection.
        QCOMPARE(Global::GetParamState(w->Devices(), w->DeviceKey(), 209), qint32(ParamStateLinkedDestination));
        w->tmrUpdateScreen_Timer();
        for (int row : {17, 28, 35}) {
            QVERIFY(ExplicitlyHidden(w->UpButton(row)));
            QVERIFY(ExplicitlyHidden(w->DownButton(row)));
        }
        // Rows 19, 21 and 22 never hide theirs.
        device->SetParamValue(41, 527);
        w->tmrUpdateScreen_Timer();
        QVERIFY(!w->UpButton(17)->isHidden());
        QVERIFY(!ExplicitlyHidden(w->UpButton(19)));
        // Clears the frame between the brake part and the turret part, as the end of a test would;
        // `w` is still deleted only when the test returns.
        frame.Cleanup();

        // The turret keeps the buttons of a linked parameter.
        device = Device(TurretWiring());
        Opened t = Open(AssistantMembers::Turret());
        device->SetParamValue(41, 365);
        t->tmrUpdateScreen_Timer();
        QVERIFY(!ExplicitlyHidden(t->UpButton(22)));
    }

    // The scripted editor answers every value editor with "55". A click on the read-only row must
    // open nothing. Return on row 22 opens the editor once and writes 365 at once, while the box
    // text follows only on the next timer refresh, within 30 s.
    void editingByClickAndEnter()
    {
        ClassQXPID *device = LimitedDevice(TurretWiring());
        Opened w = Open(AssistantMembers::Turret());
        BlockFixture::EditorScript editor([](FormModifyValue &form) { BlockFixture::Enter(form, "55"); });
        // Read-only: nothing opens.
        QTest::mouseClick(w->RowBox(21), Qt::LeftButton);
        QCOMPARE(editor.opened, 0);
        // Enter in a changeable one: the editor, and the value within a tick.
        QTest::keyClick(w->RowBox(22), Qt::Key_Return);
        QCOMPARE(editor.opened, 1);
        QCOMPARE(device->ParamValue(365), 55);
        QTRY_COMPARE_WITH_TIMEOUT(w->RowBox(22)->text(), w->Devices().QXFormat(55, device->ParamAttributes(365), 0),
                                  30000);
        // Other keys change nothing.
        QTest::keyClicks(w->RowBox(22), "9");
        QCOMPARE(device->ParamValue(365), 55);
    }

    // From 9999, one Up click reaches the maximum of 10000. A plain click must not leave the
    // repeat timer running. Further clicks past either limit change nothing and show no message;
    // the queue is cleared first so only these clicks count.
    void clicksAtTheLimits()
    {
        ClassQXPID *device = LimitedDevice(TurretWiring());
        Opened w = Open(AssistantMembers::Turret());
        device->SetParamValue(365, 9999);
        ScriptedMessages::Instance().Clear();
        QTest::mouseClick(w->UpButton(22), Qt::LeftButton);
        QCOMPARE(device->ParamValue(365), 10000);
        QVERIFY(!w->TimerAdjParamUp()->isActive());
        QTest::mouseClick(w->UpButton(22), Qt::LeftButton);
        QCOMPARE(device->ParamValue(365), 10000);
        device->SetParamValue(365, 0);
        QTest::mouseClick(w->DownButton(22), Qt::LeftButton);
        QCOMPARE(device->ParamValue(365), 0);
        QCOMPARE(ScriptedMessages::Instance().Count(), 0);
    }

    void pressAndHold_data()
    {
        QTest::addColumn<bool>("up");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("ticks");
        // Each entry is the value after tick t+1, and the last entry is the value after the
        // release. With no ticks the release counts as one click.
        QTest::addColumn<QList<int>>("values"); // after each tick, then after the release
        // 0.3 s is shorter than the 500 ms repeat interval, so no tick comes and the release alone
        // steps 500 to 501.
        QTest::newRow("0.3 s up") << true << 500 << 0 << QList<int>{501};
        // After ten steps of 1 (501 to 510) the eleventh tick steps by 10 to 520, and the release
        // adds nothing.
        QTest::newRow("5.7 s up") << true << 500 << 11
                                  << QList<int>{501, 502, 503, 504, 505, 506, 507, 508, 509, 510, 520, 520};
        QList<int> down{5000};
        // Step size by tick number t: 1 up to t = 10, 10 up to 20, 100 up to 30, 1000 after that.
        // For example, 5000 falls to 4990 after ten ticks, 4890 after twenty, 3890 after thirty
        // and 2890 at tick 31.
        for (int t = 1; t <= 31; ++t)
            down.append(down.last() - (t <= 10 ? 1 : t <= 20 ? 10 : t <= 30 ? 100 : 1000));
        // Drops the start value and repeats the final one as the value after the release.
        down.removeFirst();
        down.append(down.last());
        QTest::newRow("15.7 s down") << false << 5000 << 31 << down;
        QList<int> up{3000};
        for (int t = 1; t <= 31; ++t)
            up.append(up.last() + (t <= 10 ? 1 : t <= 20 ? 10 : t <= 30 ? 100 : 1000));
        up.removeFirst();
        up.append(up.last());
        QTest::newRow("15.7 s up") << true << 3000 << 31 << up;
        // 3 falls to 0 in three ticks, and the two further ticks stay clamped at the minimum.
        QTest::newRow("down lands on the minimum") << false << 3 << 5 << QList<int>{2, 1, 0, 0, 0, 0};
        // Ten steps of 1 end at 9975, then steps of 10 give 9985 and 9995. The next step would
        // reach 10005, so it clamps to 10000 and stays there.
        QList<int> top{9966, 9967, 9968, 9969, 9970, 9971, 9972, 9973, 9974, 9975, 9985, 9995, 10000, 10000, 10000};
        QTest::newRow("up lands on the maximum") << true << 9965 << 14 << top;
    }
    void pressAndHold()
    {
        QFETCH(bool, up);
        QFETCH(int, start);
        QFETCH(int, ticks);
        QFETCH(QList<int>, values);
        ClassQXPID *device = LimitedDevice(TurretWiring());
        Opened w = Open(AssistantMembers::Turret());
        // Stops the screen refresh so that only the test's direct slot calls act while the button
        // is held.
        w->TimerUpdateScreen()->stop();
        device->SetParamValue(365, start);
        HoldButton *button = up ? w->UpButton(22) : w->DownButton(22);
        QTimer *repeat = up ? w->TimerAdjParamUp() : w->TimerAdjParamDn();
        // Pressing must start the repeat timer at 500 ms. Ticks are then driven by calling the
        // slot directly instead of waiting for the timer.
        QTest::mousePress(button, Qt::LeftButton);
        QVERIFY(repeat->isActive());
        QCOMPARE(repeat->interval(), 500);
        for (int t = 0; t < ticks; ++t) {
            up ? w->tmrAdjParamUp_Timer() : w->tmrAdjParamDn_Timer();
            QCOMPARE(device->ParamValue(365), values[t]);
        }
        QTest::mouseRelease(button, Qt::LeftButton);
        QVERIFY(!repeat->isActive());
        QCOMPARE(device->ParamValue(365), values.last());
    }

    // A right-button hold still repeats (100 to 104 over four ticks), but a right-button release
    // or click adds no step. Afterwards a left click on row 22's Down button and a hold on row
    // 24's Up button show that the repeat slot steps only the row pressed last: 204 goes from 50
    // to 52 and 365 stays at 103.
    void holdWithTheRightButtonAndOnAnotherRow()
    {
        ClassQXPID *device = LimitedDevice(TurretWiring());
        Opened w = Open(AssistantMembers::Turret());
        w->TimerUpdateScreen()->stop();
        device->SetParamValue(365, 100);
        // A right-button press repeats but never clicks.
        QTest::mousePress(w->UpButton(22), Qt::RightButton);
        for (int t = 0; t < 4; ++t)
            w->tmrAdjParamUp_Timer();
        QTest::mouseRelease(w->UpButton(22), Qt::RightButton);
        QCOMPARE(device->ParamValue(365), 104);
        QTest::mouseClick(w->UpButton(22), Qt::RightButton);
        QCOMPARE(device->ParamValue(365), 104);
        // Row 22's Down pressed and released, then row 24's Up held: only row 24 moves.
        device->SetParamValue(204, 50);
        QTest::mouseClick(w->DownButton(22), Qt::LeftButton);
        QCOMPARE(device->ParamValue(365), 103);
        QTest::mousePress(w->UpButton(24), Qt::LeftButton);
        w->tmrAdjParamUp_Timer();
        w->tmrAdjParamUp_Timer();
        QTest::mouseRelease(w->UpButton(24), Qt::LeftButton);
        QCOMPARE(device->ParamValue(204), 52);
        QCOMPARE(device->ParamValue(365), 103);
    }

    // On the CTCW, parameter 203 is linked to an input. A click, a press and a hold tick on its
    // row's buttons must leave its value exactly as it was.
    void upDownStepOnlyWhatTheEditorWouldChange()
    {
        ClassQXPID *device = LimitedDevice(CtcwWiring());
        Opened w = Open(AssistantMembers::Ctcw());
        w->TimerUpdateScreen()->stop();
        // Row 13's parameter (203) driven by Analog Input 4: neither click nor hold steps it.
        device->SetParamValue(42, 203);
        QCOMPARE(Global::GetParamState(w->Devices(), w->DeviceKey(), 203), qint32(ParamStateLinkedDestination));
        const qint32 before = device->ParamValue(203);
        QTest::mouseClick(w->UpButton(13), Qt::LeftButton);
        QTest::mousePress(w->DownButton(13), Qt::LeftButton);
        w->tmrAdjParamDn_Timer();
        QTest::mouseRelease(w->DownButton(13), Qt::LeftButton);
        QCOMPARE(device->ParamValue(203), before);
    }

    // The brake's check fails with 19 at 0, and parameter 0 is also set to 0. Every row must show
    // "(0) " and an empty box. Then every route that could write is tried: click, Enter, an Up
    // click, an Up hold and the Auto buttons.
    void rowsWithoutAParameterWriteNothing()
    {
        // A brake letoff device that fails its check: every row shows (0) and has no parameter.
        Wiring wiring = BrakeWiring();
        wiring.insert(19, 0);
        ClassQXPID *device = Device(wiring);
        device->SetParamValue(0, 0);
        // Installs recorded main-window commands for this test; its destructor removes them again
        // when the test ends.
        RecordedCommands commands;
        Opened w = Open(AssistantMembers::Brake());
        BlockFixture::EditorScript editor([](FormModifyValue &form) { BlockFixture::Enter(form, "1"); });
        w->tmrUpdateScreen_Timer();
        for (int i = 0; i < w->RowCount(); ++i) {
            QVERIFY(w->RowLabel(i)->text().startsWith("(0) "));
            QCOMPARE(w->RowBox(i)->text(), QString());
        }
        // Clears the flag first, so the check after the attempts sees only what those attempts
        // did.
        device->SetSoftwareModifiedFlag(false);
        QTest::mouseClick(w->RowBox(17), Qt::LeftButton);
        QTest::keyClick(w->RowBox(17), Qt::Key_Return);
        QTest::mouseClick(w->UpButton(17), Qt::LeftButton);
        QTest::mousePress(w->UpButton(17), Qt::LeftButton);
        w->tmrAdjParamUp_Timer();
        QTest::mouseRelease(w->UpButton(17), Qt::LeftButton);
        // Clears the messages after the button attempts, so the count below covers only the two
        // captures.
        ScriptedMessages::Instance().Clear();
        w->RowBox(3)->setText("123");
        w->Capture_Click("btnCal(4)");
        w->ControlAs<QLineEdit>("txtLetoffFullCalibration")->setText("6366");
        w->Capture_Click("btnCal(7)");
        QCOMPARE(editor.opened, 0);
        QVERIFY(!device->SoftwareModifiedFlag());
        QCOMPARE(w->RowBox(4)->text(), QString());
        QCOMPARE(w->RowBox(7)->text(), QString());
        // Set says so; the Auto buttons say nothing.
        QCOMPARE(ScriptedMessages::Instance().Count(), 1);
        QVERIFY(ScriptedMessages::Instance().Last().text.startsWith("Nothing was set"));
        frame.Cleanup();

        // A turret device that fails: untagged rows take clicks and buttons without harm.
        Wiring turret = TurretWiring();
        turret.insert(19, 0);
        device = Device(turret);
        Opened t = Open(AssistantMembers::Turret());
        t->tmrUpdateScreen_Timer();
        QCOMPARE(t->RowTag(22), QString());
        QCOMPARE(t->RowLabel(22)->text(), QStringLiteral("PID Trim:"));
        device->SetSoftwareModifiedFlag(false);
        QTest::mouseClick(t->RowBox(22), Qt::LeftButton);
        QTest::mouseClick(t->UpButton(22), Qt::LeftButton);
        QVERIFY(!device->SoftwareModifiedFlag());
        QCOMPARE(editor.opened, 0);
    }
};

ARVEX_TEST_MAIN(TestAssistantRows)
#include "tst_AssistantRows.moc"
