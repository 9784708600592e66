// The assistant window's frame: the online prompt, the steps with their tab
// pictures and navigation, the controls that work only online, the
// calibration entries saved by every way of closing and loaded again, the
// device kept from the opening, Make Parameters Permanent, and the tab strip.

#include "BlockControls.h"
#include "CalibrationFixture.h"
#include "CalibrationTabStrip.h"
#include "ClassQXPID.h"
#include "HoldButton.h"
#include "StepIcons.h"
#include "TestMain.h"

#include <QGroupBox>
#include <QImage>
#include <QSignalSpy>

using namespace Assistant;
using namespace CalibrationFixture;

namespace {
// Reads each tab's icon index in tab order, from tab 1 through TabCount, so the list lines up item
// by item with what Expect builds.
QList<int> Icons(const CalibrationAssistant &w)
{
    QList<int> icons;
    for (int t = 1; t <= w.TabStrip()->TabCount(); ++t)
        icons.append(w.TabStrip()->TabIcon(t));
    return icons;
}

// The icons of n tabs: `current` at 3, `done` tabs at 1, the rest 0.
QList<int> Expect(int n, int current, QList<int> done = {}, QList<int> notApplicable = {})
{
    // A tab that is current wins over done, and done wins over notApplicable, which gives 2. For
    // example, Expect(4, 2, {1, 2}) yields {1, 3, 0, 0}, because tab 2 is current even though it
    // is also listed as done.
    QList<int> icons;
    for (int t = 1; t <= n; ++t)
        icons.append(t == current ? 3 : done.contains(t) ? 1 : notApplicable.contains(t) ? 2 : 0);
    return icons;
}

// The control's own enabled flag, whatever its page is.
bool OwnEnabled(const QWidget *w) { return !w->testAttribute(Qt::WA_ForceDisabled); }

// Looks up a control by its name, such as "txtCalc(0)", and returns it as a line edit. The names
// are plain ASCII, hence fromLatin1.
QLineEdit *Box(const CalibrationAssistant &w, const char *name)
{
    return w.ControlAs<QLineEdit>(QString::fromLatin1(name));
}
} // namespace

// QtTest calls initTestCase once, and calls init and cleanup around every test slot, so each test
// starts from the frame's fresh state.
class TestAssistantWindow : public QObject
{
    Q_OBJECT
    BlockFixture::TestFrame frame;

private slots:
    void initTestCase() { frame.InitTestCase(); }
    void init() { frame.Init(); }
    void cleanup() { frame.Cleanup(); }

    // The member column picks the design and wiring: 0 Turret, 1 CTCW, 2 Brake. The caption is the
    // expected window title, and what is the phrase placed inside the online prompt.
    void openingOfflineAnsweredNo_data()
    {
        QTest::addColumn<int>("member");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("what");
        QTest::newRow("turret") << 0 << "Calibrate Turret Winder"
                                << "Turret Winder";
        QTest::newRow("ctcw") << 1 << "Calibrate CTCW"
                              << "CTCW";
        QTest::newRow("brake") << 2 << "Calibrate Brake Letoff"
                               << "Brake Letoff";
    }
    void openingOfflineAnsweredNo()
    {
        QFETCH(int, member);
        QFETCH(QString, caption);
        QFETCH(QString, what);
        const AssistantDesign design = member == 0 ? AssistantMembers::Turret()
            : member == 1                          ? AssistantMembers::Ctcw()
                                                   : AssistantMembers::Brake();
        // The wiring matches the member, and the checks below expect no check warning: only the
        // prompt and its follow-up appear.
        Device(member == 0 ? TurretWiring() : member == 1 ? CtcwWiring() : BrakeWiring());
        RecordedCommands commands;
        Opened w = Open(design);

        // No answer is scripted, so the prompt gets the No the test name describes, and the second
        // message says what that costs.
        const auto &m = ScriptedMessages::Instance().Messages();
        QCOMPARE(m.size(), 2);
        QCOMPARE(m[0].text,
                 "In Order to use all of the features of the " + what
                     + " Calibration Screens, the Arvex QX must be Online. \r\nGo Online?");
        QCOMPARE(m[0].style, 36);
        // The prompt is shown with a null caption, which the test tells apart from an empty one.
        QVERIFY(m[0].captionIsNull);
        QCOMPARE(m[1].text, QStringLiteral("Some of the features will be disabled."));
        QCOMPARE(m[1].style, 48);
        // With No, the main window is never asked to toggle online.
        QCOMPARE(commands.toggles, 0);

        QCOMPARE(w->windowTitle(), caption);
        QCOMPARE(w->TabStrip()->TabCount(), design.StepCount());
        QCOMPARE(w->TabStrip()->TabCaption(1), QStringLiteral("Introduction"));
        // However many rows the tabs take, they end above the step pages.
        QVERIFY(w->TabStrip()->TabRowsHeight() > w->TabStrip()->TabRect(1).height());
        QVERIFY(w->TabStrip()->TabRowsHeight() <= w->Page(1)->y());
        // At the opening only tab 1 is current, and every other tab is untouched at 0.
        QCOMPARE(Icons(*w), Expect(design.StepCount(), 1));
        QCOMPARE(w->LastShownStep(), 1);
        // Navigation buttons are indexed 0 Close, 1 Next, 2 Previous. On the first step only
        // Previous is disabled.
        QVERIFY(!w->NavButton(2)->isEnabled());
        QVERIFY(w->NavButton(1)->isEnabled());
        QVERIFY(w->NavButton(0)->isEnabled());
        QCOMPARE(w->NavButton(0)->text(), QStringLiteral("Close"));
        QCOMPARE(w->NavButton(1)->text(), QStringLiteral("Next>>"));
        QCOMPARE(w->NavButton(2)->text(), QStringLiteral("<< Previous"));
        // The screen update timer runs from the opening. The tests call its slot directly instead
        // of waiting 500 ms.
        QVERIFY(w->TimerUpdateScreen()->isActive());
        QCOMPARE(w->TimerUpdateScreen()->interval(), 500);

        // Within a tick the online-only controls are disabled, the others not.
        w->tmrUpdateScreen_Timer();
        // The control's own flag is tested, so a hidden or disabled page cannot make this pass by
        // itself.
        QVERIFY(!OwnEnabled(w->MakeParamsPermButton()));
        // Names in design.online that are not controls of this window are skipped by the if.
        for (const QString &name : design.online)
            if (QWidget *c = w->Control(name))
                QVERIFY2(!OwnEnabled(c), qPrintable(name));
        // The last row's box is not online-only, so it stays enabled offline.
        QVERIFY(OwnEnabled(w->RowBox(w->RowCount() - 1)));
        // Online from anywhere: they follow at the next tick.
        frame.host->online = true;
        w->tmrUpdateScreen_Timer();
        QVERIFY(OwnEnabled(w->MakeParamsPermButton()));
        for (const QString &name : design.online)
            if (QWidget *c = w->Control(name))
                QVERIFY2(OwnEnabled(c), qPrintable(name));
    }

    // Answering Yes makes one online request, and the prompt is the only message shown.
    void openingYesStartsGoingOnline()
    {
        Device(TurretWiring());
        RecordedCommands commands;
        ScriptedMessages::Instance().Answer(MessageStyle::Yes);
        Opened w(new BareAssistant(AssistantMembers::Turret()));
        QCOMPARE(commands.toggles, 1);
        QCOMPARE(ScriptedMessages::Instance().Count(), 1);
        // Online at the opening: no question at all.
        ScriptedMessages::Instance().Clear();
        frame.host->online = true;
        Opened again(new BareAssistant(AssistantMembers::Ctcw()));
        QCOMPARE(commands.toggles, 1);
        // The CTCW check fails on this turret device: its warning is the only message.
        QCOMPARE(ScriptedMessages::Instance().Count(), 1);
        QCOMPARE(ScriptedMessages::Instance().Last().caption, QStringLiteral("Warning!"));
        QCOMPARE(ScriptedMessages::Instance().Last().style, 48);
    }

    // The text and style each member's failed application check shows. The Turret and Brake texts
    // end in \r\n and use style 0; the CTCW text uses style 48.
    void checkMessages_data()
    {
        QTest::addColumn<int>("member");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("style");
        QTest::newRow("turret")
            << 0 << "You must run the QX Builder for the Turret Winder Application before Calibrating.\r\n"
            << 0;
        QTest::newRow("ctcw") << 1
                              << "It does not appear that the QX Builder was used to build the application, or the "
                                 "application was built manually. Some to the CTCW Calibrator features may not funtion "
                                 "properly."
                              << 48;
        QTest::newRow("brake") << 2
                               << "You must run the QX Builder for the Brake Letoff Application before Calibrating.\r\n"
                               << 0;
    }
    void checkMessages()
    {
        QFETCH(int, member);
        QFETCH(QString, text);
        QFETCH(int, style);
        const AssistantDesign design = member == 0 ? AssistantMembers::Turret()
            : member == 1                          ? AssistantMembers::Ctcw()
                                                   : AssistantMembers::Brake();
        Device({}); // no application at all
        frame.host->online = true;
        Opened w(new BareAssistant(design));
        QCOMPARE(ScriptedMessages::Instance().Count(), 1);
        QCOMPARE(ScriptedMessages::Instance().Last().text, text);
        QCOMPARE(ScriptedMessages::Instance().Last().style, style);
        // Opening on a device with no application leaves the window marked as failed, yet it keeps
        // working.
        QVERIFY(w->CheckFailed());
        // The window stays usable.
        w->btnNav_Click(1);
        QCOMPARE(w->LastShownStep(), 2);
        // Captions as the check leaves them.
        const QString first = w->RowLabel(0)->text();
        if (member == 0)
            QCOMPARE(first, QStringLiteral("Calibration:"));
        else if (member == 2)
            QCOMPARE(first, QStringLiteral("(0) Calibration:"));
        else
            QCOMPARE(first, QStringLiteral("(4) Calibration:"));
        // Row 0 is bound to no parameter, so it reads and writes nothing.
        QCOMPARE(w->RowParam(0), IODiscovery::NoParam);
    }

    void navigationAndIcons()
    {
        Device(CtcwWiring());
        Opened w = Open(AssistantMembers::Ctcw());
        QList<int> validated;
        // The hook gets the tab being left on Next and records it; returning true lets the step
        // advance.
        w->validate = [&](int tab) {
            validated.append(tab);
            return true;
        };
        // Next on the introduction: step 2 shown, tab 1 done.
        w->btnNav_Click(1);
        QCOMPARE(validated, QList<int>{1});
        QCOMPARE(w->TabStrip()->SelectedTab(), 2);
        // The CTCW design has 14 steps. After one Next, tab 1 is done and tab 2 is current.
        QCOMPARE(Icons(*w), Expect(14, 2, {1}));
        // isVisibleTo checks the page relative to the window, which need not be shown. The step
        // left is both hidden and disabled.
        QVERIFY(w->Page(2)->isVisibleTo(w.get()) && w->Page(2)->isEnabled());
        QVERIFY(!w->Page(1)->isVisibleTo(w.get()) && !w->Page(1)->isEnabled());
        w->btnNav_Click(1);
        QCOMPARE(Icons(*w), Expect(14, 3, {1, 2}));
        // Previous from tab 3: tab 3 back to untouched; no check.
        w->btnNav_Click(2);
        // Previous never calls validate, so the list is still {1, 2}.
        QCOMPARE(validated, (QList<int>{1, 2}));
        QCOMPARE(Icons(*w), Expect(14, 2, {1}));
        // A click on tab 7 from tab 2: tab 2 untouched, not done.
        Box(*w, "txtCalc(0)")->setText("7.5");
        // A tab click jumps straight to step 7 without validating; the count stays at 2 just
        // below.
        w->TabStrip()->SelectTab(CtcwStep::InitialTorque);
        QCOMPARE(Icons(*w), Expect(14, 7, {1}));
        QCOMPARE(validated.size(), 2);
        QCOMPARE(w->Device()->CTCWCalData(0), QString()); // a tab click saves nothing
        // The tab already selected: no icon changes.
        w->TabStrip()->SelectTab(CtcwStep::InitialTorque);
        QCOMPARE(Icons(*w), Expect(14, 7, {1}));
        // Jumping to the last tab and back.
        w->TabStrip()->SelectTab(CtcwStep::MakePermanent);
        // On the last tab Next is disabled and Previous enabled; on the first tab it is the
        // reverse.
        QVERIFY(w->NavButton(2)->isEnabled());
        QVERIFY(!w->NavButton(1)->isEnabled());
        w->TabStrip()->SelectTab(CtcwStep::Introduction);
        QVERIFY(!w->NavButton(2)->isEnabled());
        QVERIFY(w->NavButton(1)->isEnabled());
        QCOMPARE(Icons(*w), Expect(14, 1));
        // A step out of range shows step 1.
        w->ShowStep(99);
        QCOMPARE(w->LastShownStep(), 1);
    }

    // Validation refuses tab 2 only. The first Next leaves tab 1, and the second is refused, so
    // the window stays on step 2 with tab 2 not marked done. Even so, the typed 500 is stored in
    // BrakeCalData(0). Brake has 13 steps.
    void nextRefusedKeepsTheStepButSavesTheEntries()
    {
        ClassQXPID *device = Device(BrakeWiring());
        Opened w = Open(AssistantMembers::Brake());
        w->validate = [](int tab) { return tab != 2; };
        w->btnNav_Click(1);
        Box(*w, "txtCalc(0)")->setText("500");
        w->btnNav_Click(1);
        QCOMPARE(w->TabStrip()->SelectedTab(), 2);
        QCOMPARE(Icons(*w), Expect(13, 2, {1}));
        QCOMPARE(device->BrakeCalData(0), QStringLiteral("500"));
    }

    // The method returned by diameterMethod decides the focus on the Diameter step: 0 gives the
    // Close button, 3 gives txtCalCTCW(43), and 7 leaves the focus where it was.
    void diameterStepChoosesTheFocus_data()
    {
        QTest::addColumn<int>("method");
        QTest::addColumn<QString>("focus");
        QTest::newRow("none") << 0 << "btnNav(0)";
        QTest::newRow("line revolutions") << 3 << "txtCalCTCW(43)";
        QTest::newRow("outside 0..4") << 7 << "";
    }
    void diameterStepChoosesTheFocus()
    {
        QFETCH(int, method);
        QFETCH(QString, focus);
        Device(CtcwWiring());
        AssistantDesign design = AssistantMembers::Ctcw();
        // Gives rows 40, 41, 43 and 3 a placement with page value 5, each 10 units lower per row
        // number; row 43, for example, sits at y 600 + 430 = 1030.
        for (int row : {40, 41, 43, 3})
            design.rows[row].place = {5, QString(), QRect(3000, 600 + row * 10, 1200, 285)};
        Opened w = Open(design);
        int asked = 0;
        // Counts the calls. Selecting LineSpeed must not ask, and Diameter asks exactly once.
        w->diameterMethod = [&] {
            ++asked;
            return method;
        };
        w->show();
        w->TabStrip()->SelectTab(CtcwStep::LineSpeed);
        QCOMPARE(asked, 0);
        // Taken after LineSpeed is shown, so the out-of-range case can prove the focus did not
        // move.
        QWidget *before = w->focusWidget();
        w->TabStrip()->SelectTab(CtcwStep::Diameter);
        QCOMPARE(asked, 1);
        QCOMPARE(w->focusWidget(), focus.isEmpty() ? before : w->Control(focus));
    }

    void focusReadsTheControlsOwnFlags()
    {
        Device(TurretWiring());
        AssistantDesign design = AssistantMembers::Turret();
        // Places row 0 with page value 4, so that txtCal(0) can take the focus when the Loadcell
        // step is selected below.
        design.rows[0].place = {4, QString(), QRect(3000, 600, 1200, 285)};
        Opened w = Open(design);
        w->show();
        w->TabStrip()->SelectTab(TurretStep::Loadcell);
        QCOMPARE(w->focusWidget(), w->Control("txtCal(0)"));
        // Hidden or disabled, it does not take the focus.
        w->TabStrip()->SelectTab(TurretStep::WinderInfo);
        // The box is disabled while another step is shown, so only its own flag can stop it taking
        // the focus on return.
        w->Control("txtCal(0)")->setEnabled(false);
        w->TabStrip()->SelectTab(TurretStep::Loadcell);
        QVERIFY(w->focusWidget() != w->Control("txtCal(0)"));
        // The last step: the finish button.
        w->TabStrip()->SelectTab(TurretStep::MakePermanent);
        // On the last step the focus goes to the Make Parameters Permanent button.
        QCOMPARE(w->focusWidget(), w->MakeParamsPermButton());
        QCOMPARE(w->MakeParamsPermButton()->text(), QStringLiteral("Make Parameters Permanent?"));
    }

    // Six ways of leaving: the three navigation buttons, the close box, Make Parameters Permanent,
    // and deleting the window.
    void entriesSavedByEveryWayOfClosing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Close") << "close";
        QTest::newRow("Next") << "next";
        QTest::newRow("Previous") << "previous";
        QTest::newRow("close box") << "box";
        QTest::newRow("Make Parameters Permanent") << "perm";
        QTest::newRow("window destroyed") << "destroyed";
    }
    // The Turret design has 11 entry boxes. Each gets its own text, from "e0 any text" to "e10 any
    // text", and every way of leaving must store all 11 in TurretCalData.
    void entriesSavedByEveryWayOfClosing()
    {
        QFETCH(QString, how);
        ClassQXPID *device = Device(TurretWiring());
        RecordedCommands commands;
        Opened w = Open(AssistantMembers::Turret());
        QCOMPARE(w->Design().entryBoxes.size(), 11);
        w->TabStrip()->SelectTab(TurretStep::LineInfo);
        for (int i = 0; i < 11; ++i)
            w->ControlAs<QLineEdit>(w->Design().entryBoxes[i])->setText(QStringLiteral("e%1 any text").arg(i));
        // Next and Previous keep the window open. Close, the close box and Make Parameters
        // Permanent close it, which the QTRY below waits for.
        if (how == "close")
            w->btnNav_Click(0);
        else if (how == "next")
            w->btnNav_Click(1);
        else if (how == "previous")
            w->btnNav_Click(2);
        else if (how == "box")
            w->close();
        else if (how == "perm")
            w->btnMakeParamsPerm_Click();
        else
            delete w.w.data();
        for (int i = 0; i < 11; ++i)
            QCOMPARE(device->TurretCalData(i), QStringLiteral("e%1 any text").arg(i));
        if (how == "close" || how == "box" || how == "perm") {
            // QTRY_VERIFY polls, for up to five seconds by default, because the window goes away
            // later than the call.
            QTRY_VERIFY(w.w.isNull());
        }
        // Make Parameters Permanent sends exactly one request, with false.
        if (how == "perm")
            QCOMPARE(commands.makePerm, QList<bool>{false});

        // Reopening: tab 1 current, the others untouched, the entries as saved.
        delete w.w.data();
        Opened again = Open(AssistantMembers::Turret());
        // A new window starts with tab 1 current and loads the 11 entries back from the device.
        QCOMPARE(Icons(*again), Expect(11, 1));
        for (int i = 0; i < 11; ++i)
            QCOMPARE(again->ControlAs<QLineEdit>(again->Design().entryBoxes[i])->text(),
                     QStringLiteral("e%1 any text").arg(i));
    }

    void closingRunsTheAssistantsCloseOnce()
    {
        Device(BrakeWiring());
        RecordedCommands commands;
        Opened w = Open(AssistantMembers::Brake());
        // Taken from the live window and read only before the QTRY confirms destruction; after
        // that it would point into a deleted object.
        QStringList *closes = &w->closes;
        QSignalSpy destroyed(w.get(), &QObject::destroyed);
        w->btnMakeParamsPerm_Click();
        // Make Parameters Permanent runs the assistant's close exactly once, even though the
        // window then closes and is destroyed.
        QCOMPARE(*closes, QStringList{"close"});
        QTRY_COMPARE(destroyed.count(), 1);
        // Help: the design's topics through the main window.
        Opened b = Open(AssistantMembers::Brake());
        // The help topic goes out through the main window's commands; the Brake overview names its
        // page under html.
        b->ShowHelpTopic(b->Design().overviewTopic);
        QCOMPARE(commands.topics, QStringList{"html\\BLO Overview.htm"});
    }

    void windowKeepsTheDeviceOfItsOpening()
    {
        ClassQXPID *first = Device(CtcwWiring());
        // Parameter 515 is 40 on the first device and is shown in row 9 below.
        first->SetParamValue(515, 40);
        Opened w = Open(AssistantMembers::Ctcw());
        // A second device is added and made current. The window must keep using the one it opened
        // with.
        ClassQXPID *second = Global::MainDevices().AvxQx().Add(QStringLiteral("Arvex QX 2"), 2);
        Global::SetCurrentDeviceKey(second->Key());

        Box(*w, "txtCalc(0)")->setText("10");
        w->btnNav_Click(1);
        QCOMPARE(first->CTCWCalData(0), QStringLiteral("10"));
        QCOMPARE(second->CTCWCalData(0), QString());
        // Rows read and write the first device.
        w->tmrUpdateScreen_Timer();
        // Row 9 shows the first device's 40, formatted with that device's attributes for 515.
        QCOMPARE(w->RowBox(9)->text(), w->Devices().QXFormat(40, first->ParamAttributes(515), 0));
        // Up on row 9 steps the first device's 515 from 40 to 41, while the second device stays at
        // 0.
        w->cmdAdjParam_Click(9, true);
        QCOMPARE(first->ParamValue(515), 41);
        QCOMPARE(second->ParamValue(515), 0);

        // That device removed: said once, nothing more written anywhere.
        ScriptedMessages::Instance().Clear();
        // With the opening device removed, the first tick reports it and the second does not
        // repeat it. Later Next and Up write to no device, and the count stays at 1.
        Global::MainDevices().AvxQx().Remove(first->Key());
        w->tmrUpdateScreen_Timer();
        w->tmrUpdateScreen_Timer();
        QCOMPARE(ScriptedMessages::Instance().Count(), 1);
        QVERIFY(ScriptedMessages::Instance().Last().text.contains("no longer loaded"));
        Box(*w, "txtCalc(0)")->setText("20");
        w->btnNav_Click(1);
        w->cmdAdjParam_Click(9, true);
        QCOMPARE(second->CTCWCalData(0), QString());
        QCOMPARE(second->ParamValue(515), 0);
        QCOMPARE(ScriptedMessages::Instance().Count(), 1);
    }

    void tabStripSelectsAndWraps()
    {
        // A standalone strip sized 649 by 419 holds Brake's 13 captions.
        CalibrationTabStrip strip;
        strip.SetStripSize(649, 419);
        for (const QString &c : AssistantMembers::Brake().TabCaptions())
            strip.AddTab(c);
        QSignalSpy selected(&strip, &CalibrationTabStrip::TabSelected);
        // Selecting the tab already selected still emits TabSelected, so the spy counts 2;
        // Transducer is tab 3.
        strip.SelectTab(BrakeStep::Transducer);
        strip.SelectTab(BrakeStep::Transducer);
        QCOMPARE(selected.count(), 2);
        QCOMPARE(selected.last().first().toInt(), 3);
        QCOMPARE(strip.SelectedTab(), 3);
        // Thirteen long captions do not fit in one row.
        QVERIFY(strip.TabRowsHeight() > strip.TabRect(1).height());
        // Even when wrapped onto several rows, every tab rectangle lies inside the strip.
        for (int t = 1; t <= strip.TabCount(); ++t)
            QVERIFY(QRect(0, 0, 649, 419).contains(strip.TabRect(t)));
        // A click on a tab selects it as the program does.
        QTest::mouseClick(&strip, Qt::LeftButton, {}, strip.TabRect(8).center());
        QCOMPARE(strip.SelectedTab(), 8);
        QCOMPARE(selected.last().first().toInt(), 8);
        // A right click is ignored, and tab 8 stays selected.
        QTest::mouseClick(&strip, Qt::RightButton, {}, strip.TabRect(2).center());
        QCOMPARE(strip.SelectedTab(), 8);

        // Five pictures, 16 by 16, each its own.
        const QVector<QPixmap> pictures = StepIcons::Pictures();
        QCOMPARE(pictures.size(), 5);
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(pictures[i].size(), QSize(16, 16));
            for (int j = 0; j < i; ++j)
                QVERIFY(pictures[i].toImage() != pictures[j].toImage());
        }
    }
};

ARVEX_TEST_MAIN(TestAssistantWindow)
#include "tst_AssistantWindow.moc"
