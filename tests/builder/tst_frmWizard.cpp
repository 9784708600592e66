// The builder window driven as a user drives it: the application paths to
// Finish, Back and Next on the way (ending as the straight path), Cancel
// (and Escape and the close box, which ask once a screen was answered), and a
// second opening.

#include "BuilderFixture.h"
#include "TestMain.h"
#include "frmWizard.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace ScreenVectors;

namespace {

// On `screen`, choose the option at `option` (from 0; -1 chooses nothing), then Next.
struct Answer
{
    int screen;
    // Added to the screen's FirstOption to find the radio button that Walk clicks.
    int option;
};

// In a walk: Back on the screen instead of an answer.
constexpr int kBack = -2;

// The main device registered under key 1 in initTestCase. Finish writes the build's values here,
// while the builder's own device sits in Global::BuilderDevices while a window is open.
ClassQXPID *Current() { return Global::MainDevices().AvxQx().Item(Global::CurrentDeviceKey()); }

// Answers from screen 0 to screen 84; after the last Next the window stands on screen 24, as
// Finish requires. Entries with -1 press Next only.
const QList<Answer> kBasicPid{{0, -1}, {2, 0},  {3, 0},   {4, -1},  {6, 0},  {9, -1},
                              {8, -1}, {10, 1}, {120, 1}, {88, -1}, {83, 0}, {84, -1}};

} // namespace

// w holds the window under test and cleanup destroys it, so each test opens its own; the main
// device from initTestCase stays for the whole run.
class TestFrmWizard : public QObject
{
    Q_OBJECT
    std::unique_ptr<frmWizard> w;

    // Load must succeed before show; loadFailureEndsAsCancel covers the false return. The window
    // is shown so that isVisible, Escape and the close box act on it.
    void Open()
    {
        w = std::make_unique<frmWizard>();
        QVERIFY(w->Load());
        w->show();
    }

    // For each answer the current screen must match, the option's radio button must exist and be
    // enabled, and CmdNav(3), the button the tests use as Next, is pressed. A failed check returns
    // from Walk only, so a caller that goes on must test QTest::currentTestFailed, as Build does.
    void Walk(const QList<Answer> &answers)
    {
        for (const Answer &a : answers) {
            QCOMPARE(w->CurrentScreen(), a.screen);
            if (a.option >= 0) {
                QRadioButton *b = w->Option1(ScreenTable[size_t(a.screen)][FirstOption] + a.option);
                QVERIFY(b && b->isEnabled());
                b->click();
            }
            w->CmdNav(3)->click();
        }
    }

    // Finish needs screen 24 with CmdNav(4) enabled and CmdNav(3) disabled; clicking CmdNav(4)
    // must leave wizWriteParams at 1.
    void Finish()
    {
        QCOMPARE(w->CurrentScreen(), 24);
        QVERIFY(w->CmdNav(4)->isEnabled());
        QVERIFY(!w->CmdNav(3)->isEnabled());
        w->CmdNav(4)->click();
        QVERIFY(w->Results().wizWriteParams == 1);
    }

    // Walks the screens (kBack: Back on the screen) to the finish screen;
    // `out` gets the value and write mark of each internal-link pointer
    // (P139-P178) and processing-order slot (P394-P439) of the builder device.
    void Build(const QList<int> &walk, QList<int> &out)
    {
        Open();
        // walk is a flat list of screen, option pairs; an odd last entry is ignored.
        for (int i = 0; i + 1 < walk.size(); i += 2) {
            // A kBack pair presses CmdNav(2) on the named screen instead of answering it, and that
            // button must be enabled.
            if (walk[i + 1] == kBack) {
                QCOMPARE(w->CurrentScreen(), walk[i]);
                QVERIFY(w->CmdNav(2)->isEnabled());
                w->CmdNav(2)->click();
            } else {
                Walk({{walk[i], walk[i + 1]}});
            }
            // A failed check inside Walk returns only from Walk; stopping here keeps later pairs
            // from running on the wrong screen.
            if (QTest::currentTestFailed())
                return;
        }
        QCOMPARE(w->CurrentScreen(), 24);
        // 40 pointers and 46 order slots give 86 value and write-mark pairs, 172 numbers in out,
        // with the order slots starting at out[80]. Values come through the engine and write marks
        // from the builder device.
        for (const auto &[first, count] : {std::pair{139, 40}, std::pair{394, 46}})
            for (int n = first; n < first + count; ++n)
                out << w->Engine().GetBuilderParam(n) << BuilderEngine::BuilderDevice()->ParamWriteFlag(n);
        // The window is destroyed before the next Build opens another one.
        w.reset();
    }

    // Reads slots 394..439 from the main device, so it shows what Finish wrote rather than the
    // builder device.
    QList<int> Order() const
    {
        QList<int> order;
        for (int p = 394; p <= 439; ++p)
            order.append(Current()->ParamValue(p));
        return order;
    }

private slots:
    // Installs the factory database once and registers one main device under key 1 as current.
    // Every test writes into this same device, so a test that compares a value the build does not
    // set, such as parameter 205, sets it first.
    void initTestCase()
    {
        BuilderFixture::InstallBuiltFactory();
        Global::MainDevices().AvxQx().Add(QStringLiteral("Arvex QX 1"), 1);
        Global::SetCurrentDeviceKey(1);
    }
    // Cleared so that Last and Count see only this test's messages.
    void init() { ScriptedMessages::Instance().Clear(); }
    void cleanup() { w.reset(); }

    // Unchecks CheckBox(0) before answering. With it off, the build changes only what its answers
    // set, so parameter 205 keeps 1234; factoryDefaultsBoxCopiesTheWholeSet leaves the box checked
    // and gets the preset instead.
    void basicPidBuildsOnlyWhatItSet()
    {
        ClassQXPID *c = Current();
        c->SetParamValue(205, 1234); // never touched by this build
        Open();
        // On the first screen Back and Finish are off.
        QVERIFY(!w->CmdNav(2)->isEnabled());
        QVERIFY(!w->CmdNav(4)->isEnabled());
        w->CheckBox(0)->setChecked(false);
        Walk(kBasicPid);
        QVERIFY(!w->chkStartCTCWmenu()->isVisible());
        QVERIFY(!w->chkMakeParamsPermanent()->isEnabled());
        Finish();

        QCOMPARE(c->ParamValue(39), 360);
        QCOMPARE(c->ParamValue(101), 277);
        QCOMPARE(c->ParamValue(352), 1);
        QCOMPARE(c->ParamValue(19), 382);
        QCOMPARE(c->ParamValue(139), 369);
        QCOMPARE(c->ParamValue(140), 225);
        QCOMPARE(c->ParamValue(205), 1234);
        QVERIFY(c->WriteEntireSetFlag());
        // The same first nine blocks, link 1 and P19 that finishing record 0 gives in the
        // link-engine tests; the rest of the order is checked only as a permutation of 1..46.
        QCOMPARE(Order().mid(0, 9), (QList<int>{2, 20, 6, 21, 12, 41, 22, 23, 24}));
        QList<int> sorted = Order();
        std::sort(sorted.begin(), sorted.end());
        QList<int> all;
        for (int i = 1; i <= 46; ++i)
            all.append(i);
        QCOMPARE(sorted, all);
        // Of the five listing rows, the last two, (19, 24) and (18, 25), are the ones that record
        // 0's finish writes on its own in the link-engine tests.
        QCOMPARE(BuilderFixture::Rows(),
                 (QList<ListingRow>{BuilderFixture::Row(1, 23), BuilderFixture::Row(6, 26), BuilderFixture::Row(12, 21),
                                    BuilderFixture::Row(19, 24), BuilderFixture::Row(18, 25)}));
        // The builder device is gone with the window.
        QCOMPARE(Global::BuilderDevices().AvxQx().Count(), 0);
    }

    // CheckBox(0) is left as the window sets it, so 205 returns to its preset while 39 still gets
    // the answered 360: the answers are written over the copied set.
    void factoryDefaultsBoxCopiesTheWholeSet()
    {
        ClassQXPID *c = Current();
        c->SetParamValue(205, 1234);
        Open();
        Walk(kBasicPid);
        Finish();
        QCOMPARE(c->ParamValue(205), c->ParamPreset(205));
        QCOMPARE(c->ParamValue(39), 360);
    }

    // Option 4 on screen 2 gives screens 3 and 6 the headings held in strings 7 and 62.
    void levelControlHeadings()
    {
        Open();
        Walk({{0, -1}, {2, 4}});
        QCOMPARE(w->CurrentScreen(), 3);
        QCOMPARE(w->LabelHeader(3)->text(), BuilderStrings[7]);
        // DI1 was reserved on the way (screen 85).
        QVERIFY(w->Engine().IOReserved(1));
        Walk({{3, 0}, {4, -1}});
        QCOMPARE(w->CurrentScreen(), 6);
        QCOMPARE(w->LabelHeader(6)->text(), BuilderStrings[62]);
        // The input taken on screen 3 is not offered again.
        QVERIFY(!w->Option1(221)->isEnabled());
        QVERIFY(w->Option1(222)->isEnabled());
    }

    // Option 3 on screen 166 along this path sets WizardVars(0) to 7 and shows the CTCW box while
    // the BLO box stays hidden and unchecked; Finish then sets wizStartCTCWConfig.
    void ctcwPath()
    {
        Open();
        Walk({{0, -1},
              {2, 1},
              {49, 1},
              {160, 0},
              {170, -1},
              {166, 3},
              {214, 1},
              {126, 0},
              {127, 0},
              {16, 1},
              {133, 0},
              {83, 0},
              {84, -1}});
        QCOMPARE(w->Engine().WizardVars(0), qint16(7));
        QVERIFY(w->chkStartCTCWmenu()->isVisibleTo(w.get()));
        QVERIFY(!w->chkStartBLOmenu()->isVisibleTo(w.get()));
        QVERIFY(!w->chkStartBLOmenu()->isChecked());
        // Option 199 is the one button the tables leave without a caption, so this text was set
        // during the walk.
        QCOMPARE(w->Option1(199)->text(), QStringLiteral("Line Speed Divided by Winder Speed"));
        Finish();
        QCOMPARE(w->Results().wizStartCTCWConfig, quint8(1));
        ClassQXPID *c = Current();
        QCOMPARE(c->ParamValue(68), 190);
        QCOMPARE(c->ParamValue(22), 87);
        QCOMPARE(c->ParamValue(19), 265);
        QCOMPARE(Order().mid(0, 3), (QList<int>{20, 2, 22}));
    }

    // WizardVars(0) becomes 8, the BLO box shows and Finish sets wizStartBLOConfig. Block 46 comes
    // first, the same first block that finishing record 14 gives in the link-engine tests.
    void brakeLetoffPath()
    {
        Open();
        Walk({{0, -1},
              {2, 2},
              {46, 1},
              {160, 0},
              {170, -1},
              {166, 4},
              {124, 0},
              {201, 0},
              {203, 0},
              {204, 0},
              {205, 0},
              {16, 1},
              {208, 1},
              {209, 2},
              {83, 0},
              {84, -1}});
        QCOMPARE(w->Engine().WizardVars(0), qint16(8));
        QVERIFY(w->chkStartBLOmenu()->isVisibleTo(w.get()));
        Finish();
        QCOMPARE(w->Results().wizStartBLOConfig, quint8(1));
        ClassQXPID *c = Current();
        QCOMPARE(c->ParamValue(90), 535);
        QCOMPARE(c->ParamValue(94), 3);
        QCOMPARE(c->ParamValue(95), 2);
        QCOMPARE(c->ParamValue(97), 1);
        QCOMPARE(c->ParamValue(19), 522);
        QCOMPARE(Order()[0], 46);
    }

    void turretWinderPath()
    {
        Open();
        Walk({{0, -1}, {2, 5}, {89, 0}, {67, -1}, {73, 0}, {3, 0}, {4, -1}, {6, 0}, {9, -1}, {8, -1}, {16, 1}});
        QCOMPARE(w->LabelHeader(9)->text(), BuilderStrings[5]);
        QCOMPARE(w->LabelHeader(67)->text(), BuilderStrings[53]);
        // Screen 27's answer was fixed by the feedback choice.
        QVERIFY(w->Option1(58)->isChecked());
        QVERIFY(!w->Option1(58)->isEnabled());
        QVERIFY(w->chkStartTWmenu()->isVisibleTo(w.get()));
        Finish();
        QCOMPARE(w->Results().wizStartTWConfig, quint8(1));
        ClassQXPID *c = Current();
        QCOMPARE(c->ParamValue(101), 249);
        // Link k keeps its pair in P(137 + 2k) and P(138 + 2k): link 1 is P139/P140, link 13
        // starts at P163 and link 18 at P173.
        QCOMPARE(c->ParamValue(163), 375); // record 1 numbers its links: 13 to 17
        QCOMPARE(c->ParamValue(173), 132); // the queued link takes link 18
        QCOMPARE(c->ParamValue(174), 86);
    }

    // The other applications to Finish: the answers as screen, option pairs (option -1: Next only).
    void otherApplicationPaths_data()
    {
        // answers is a flat screen, option list; application is the expected WizardVars(0);
        // connection and value are a main-device parameter and its expected value; firstBlock is
        // the expected first processing-order slot.
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<int>("application");
        QTest::addColumn<int>("connection");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("firstBlock");
        // The shared end from screen 9 to screen 84, used by the three roll rows.
        const QList<int> tail{9, -1, 8, -1, 10, 1, 120, 1, 88, -1, 16, 1, 83, 0, 84, -1};
        QTest::newRow("surface winder, dancer")
            << (QList<int>{0, -1, 2, 3, 42, 0, 43, 0, 3, 0, 4, -1, 6, 0} + tail) << 1 << 39 << 360 << 2;
        QTest::newRow("surface unwinder, loadcell")
            << (QList<int>{0, -1, 2, 3, 42, 1, 44, 1, 115, 1, 116, -1, 6, 0} + tail) << 2 << 40 << 360 << 2;
        QTest::newRow("pull roll, dancer")
            << (QList<int>{0, -1, 2, 3, 42, 2, 45, 0, 3, 2, 4, -1, 6, 0} + tail) << 4 << 41 << 360 << 2;
        QTest::newRow("center winder, velocity")
            << QList<int>{0, -1, 2, 1, 49, 0, 51, 2, 86, 0, 93, -1, 61, -1, 62, 1, 67, -1, 27, -1, 16, 1, 83, 0, 84, -1}
            << 3 << 20 << 87 << 21;
        QTest::newRow("center unwinder, driven")
            << QList<int>{0, -1, 2, 2,  46, 0, 47,  0, 26, 1,  3,  3, 4,  -1, 6,  0,
                          9, -1, 8, -1, 10, 1, 120, 1, 88, -1, 16, 1, 83, 0,  84, -1}
            << 1 << 42 << 360 << 2;
    }
    // Turns the flat list into Answer pairs and walks it. None of the three follow-on menu boxes
    // may be visible or checked, and none of the three start flags may be set.
    void otherApplicationPaths()
    {
        QFETCH(QList<int>, answers);
        QFETCH(int, application);
        QFETCH(int, connection);
        QFETCH(int, value);
        QFETCH(int, firstBlock);
        Open();
        QList<Answer> walk;
        for (int i = 0; i + 1 < answers.size(); i += 2)
            walk.append({answers[i], answers[i + 1]});
        Walk(walk);
        QCOMPARE(int(w->Engine().WizardVars(0)), application);
        for (QCheckBox *box : {w->chkStartTWmenu(), w->chkStartBLOmenu(), w->chkStartCTCWmenu()})
            QVERIFY(!box->isVisibleTo(w.get()) && !box->isChecked());
        Finish();
        QCOMPARE(Current()->ParamValue(connection), value);
        QCOMPARE(Order()[0], firstBlock);
        QCOMPARE(w->Results().wizStartTWConfig + w->Results().wizStartBLOConfig + w->Results().wizStartCTCWConfig, 0);
    }

    // The batching note follows whether Frequency Input 2 is still free.
    void batchingNote_data()
    {
        // diameterInput is the option chosen on screen 56; note is both the index of the expected
        // string on screen 65 and whether Frequency Input 2 is taken.
        QTest::addColumn<int>("diameterInput");
        QTest::addColumn<int>("note");
        QTest::newRow("FI2 free") << 0 << 0;
        QTest::newRow("FI2 taken") << 5 << 1;
    }
    void batchingNote()
    {
        QFETCH(int, diameterInput);
        QFETCH(int, note);
        Open();
        Walk({{0, -1}, {2, 1}, {49, 0}, {51, 2}, {86, 2}, {56, diameterInput}, {57, -1}});
        QCOMPARE(w->CurrentScreen(), 65);
        QCOMPARE(w->labNote(65)->text(), BuilderStrings[size_t(note)]);
        // Option 91 on screen 65 is offered only when the note is string 0.
        QCOMPARE(w->Option1(91)->isEnabled(), note == 0);
    }

    void passThroughScreensTakeTheLineSpeed()
    {
        Open();
        Walk({{0, -1}, {2, 1}, {49, 0}, {51, 2}, {86, 0}});
        // Screens 59 and 91 were crossed in one click: Frequency Input 2 is the line speed.
        QCOMPARE(w->CurrentScreen(), 93);
        // Option 0 on screen 86 leaves parameter 68 at 190, input 11 reserved and (11, 10) as the
        // last listing row.
        QCOMPARE(w->Engine().GetBuilderParam(68), 190);
        QVERIFY(w->Engine().IOReserved(11));
        QCOMPARE(w->LabelHeader(93)->text(), QStringLiteral("Calibrate signal input for Frequency Input 2:"));
        QVERIFY(!w->Calibration(93)->TextMinInputVolts->isVisibleTo(w.get()));
        QCOMPARE(BuilderFixture::Rows().last(), BuilderFixture::Row(11, 10));
    }

    void historyGrowsByHundred()
    {
        Open();
        // History starts with room for 100 entries. 101 calls of NextScreen(0) push 101 entries
        // and raise the room to 200, leaving screen 2 current; one PreviousScreen(2) returns to
        // screen 0 with 100 entries.
        QCOMPARE(w->HistoryCapacity(), 100);
        for (int i = 0; i < 101; ++i)
            w->NextScreen(0);
        QCOMPARE(w->HistoryCount(), 101);
        QCOMPARE(w->HistoryCapacity(), 200);
        QCOMPARE(w->CurrentScreen(), 2);
        w->PreviousScreen(2);
        QCOMPARE(w->CurrentScreen(), 0);
        QCOMPARE(w->HistoryCount(), 100);
    }

    void nextWithoutChoiceStays()
    {
        Open();
        Walk({{0, -1}});
        // On screen 2 with no option chosen, Next keeps both the screen and the history length and
        // shows the message.
        const int history = w->HistoryCount();
        w->CmdNav(3)->click();
        QCOMPARE(w->CurrentScreen(), 2);
        QCOMPARE(w->HistoryCount(), history);
        QCOMPARE(ScriptedMessages::Instance().Last().text,
                 QStringLiteral("You must choose one of the available options."));
    }

    // Back onto an I/O choice takes the answer back whole.
    void backReleasesTheAnswer()
    {
        Open();
        // Option 1 on screen 3 sets P40 to 360, reserves input 7 and adds a second row. Back
        // clears all three but keeps input 1, which was reserved before screen 3; option 0 then
        // sets P39 and input 6 instead.
        Walk({{0, -1}, {2, 0}, {3, 1}});
        QCOMPARE(w->CurrentScreen(), 4);
        QVERIFY(w->Engine().IOReserved(7));
        QCOMPARE(w->Engine().GetBuilderParam(40), 360);
        QCOMPARE(BuilderFixture::Rows().size(), 2);
        w->CmdNav(2)->click();
        QCOMPARE(w->CurrentScreen(), 3);
        QCOMPARE(w->Engine().GetBuilderParam(40), 0);
        QVERIFY(!w->Engine().IOReserved(7));
        QCOMPARE(BuilderFixture::Rows(), (QList<ListingRow>{BuilderFixture::Row(1, 23)}));
        QVERIFY(w->Engine().IOReserved(1));
        // A second answer is the only one left.
        Walk({{3, 0}});
        QCOMPARE(w->CurrentScreen(), 4);
        QCOMPARE(w->Engine().GetBuilderParam(39), 360);
        QVERIFY(w->Engine().IOReserved(6));
        QCOMPARE(BuilderFixture::Rows(), (QList<ListingRow>{BuilderFixture::Row(1, 23), BuilderFixture::Row(6, 26)}));
    }

    // Back and Next again over action screens ends with the processing order
    // and the internal links of the straight path to the same answers (which
    // places each block once). The walks
    // are screen, option pairs; option kBack presses Back on the screen instead.
    void roundTripsEndAsTheStraightPath_data()
    {
        // roundTrip is the walk with Back presses; straight is the same answers without them;
        // eachBlockOnce says whether the straight build must place 1..46 once each.
        QTest::addColumn<QList<int>>("roundTrip");
        QTest::addColumn<QList<int>>("straight");
        QTest::addColumn<bool>("eachBlockOnce");
        // Center unwinder, driven, dancer, diameter from roll revolutions, reset
        // automatically: screen 90 queues two links and block 13.
        const QList<int> unwinder{0, -1, 2, 2, 46, 0, 47, 0, 26, 0, 86, 1, 60, -1, 62, 5};
        const QList<int> unwinderTail{65, 0, 66, -1, 67, -1, 115, 1, 116, -1, 6, 0, 9, -1, 8, -1, 83, 0, 84, -1};
        // Two Back presses from 65 to 62, each followed by option 5 again, must end as one pass.
        QTest::newRow("unwinder, twice") << unwinder + QList<int>{65, kBack, 62, 5, 65, kBack, 62, 5} + unwinderTail
                                         << unwinder + unwinderTail << true;
        QList<int> often = unwinder;
        for (int i = 0; i < 8; ++i)
            often += QList<int>{65, kBack, 62, 5};
        QTest::newRow("unwinder, eight times") << often + unwinderTail << unwinder + unwinderTail << true;
        // Back to the reset method and another answer: screen 90 is not on the path.
        QTest::newRow("unwinder, other reset")
            << unwinder + QList<int>{65, kBack, 62, 1} + unwinderTail
            << unwinder.mid(0, unwinder.size() - 1) + QList<int>{1} + unwinderTail << true;
        // Brake letoff reset automatically: screen 167 queues two links and block
        // 41, which the final list names as well; 41 keeps its place in the list.
        const QList<int> letoff{0, -1, 2, 2, 46, 1, 160, 0, 170, -1, 166, 5};
        const QList<int> letoffTail{124, 0, 201, 0, 203, 0, 204, 0, 205, 0, 16, 1, 208, 1, 209, 2, 83, 0, 84, -1};
        QTest::newRow("brake letoff") << letoff + QList<int>{124, kBack, 166, 5} + letoffTail << letoff + letoffTail
                                      << true;
    }
    // Builds the straight path and checks that its order is a permutation of 1..46, then requires
    // the round trip's 172 values and write marks to match exactly.
    void roundTripsEndAsTheStraightPath()
    {
        QFETCH(QList<int>, roundTrip);
        QFETCH(QList<int>, straight);
        QFETCH(bool, eachBlockOnce);
        QList<int> expected, got;
        Build(straight, expected);
        QVERIFY(!QTest::currentTestFailed());
        QList<int> order;
        // Skips the 80 pointer numbers and every write mark, leaving the 46 slot values.
        for (int i = 80; i < expected.size(); i += 2)
            order.append(expected[i]);
        std::sort(order.begin(), order.end());
        QList<int> all;
        for (int i = 1; i <= 46; ++i)
            all.append(i);
        if (eachBlockOnce)
            QCOMPARE(order, all);
        Build(roundTrip, got);
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(got, expected);
    }

    void backOverVariableActionResetsIt()
    {
        Open();
        // Option 2 on screen 2 sets WizardVars(1) to 1 on the way to screen 46; Back from 46 must
        // return to screen 2 and set it back to 0.
        Walk({{0, -1}, {2, 2}});
        QCOMPARE(w->CurrentScreen(), 46);
        QCOMPARE(w->Engine().WizardVars(1), qint16(1));
        // The tables leave Back off here; the crossing itself is what is tested.
        ScreenTable[46][BackEnabled] = -1;
        // Shown again after the table edit, then Back is pressed.
        w->ShowScreen(46);
        w->CmdNav(2)->click();
        QCOMPARE(w->CurrentScreen(), 2);
        QCOMPARE(w->Engine().WizardVars(1), qint16(0));
    }

    void calibrationRefusal()
    {
        Open();
        Walk({{0, -1}, {2, 0}, {3, 0}});
        QCOMPARE(w->CurrentScreen(), 4);
        QVERIFY(w->WizardCalibrationTimer().isActive());
        const frmWizard::CalibrationControls *c = w->Calibration(4);
        QVERIFY(!c->btnMinInputCal->isEnabled()); // offline
        QCOMPARE(c->TextMaxInputVolts->text(), QStringLiteral("10.00"));
        // With P43 at 4092, Next stays on screen 4 and shows the message; at 100 it goes on to
        // screen 6.
        w->Engine().SetBuilderParam(43, 4092);
        w->CmdNav(3)->click();
        QCOMPARE(w->CurrentScreen(), 4);
        QCOMPARE(ScriptedMessages::Instance().Last().text,
                 QStringLiteral("100% calibration must be greater than 0% calibration. Please check your entries."));
        w->Engine().SetBuilderParam(43, 100);
        w->CmdNav(3)->click();
        QCOMPARE(w->CurrentScreen(), 6);
    }

    void outputScreenFollowsTheChosenOutput()
    {
        Open();
        // Option 1 on screen 83 rewrites screen 84's row parameters to 104 and 106 and hides box
        // 37. Back and option 0 rewrite them to 103 and 100 and show the box again.
        Walk({{0, -1}, {2, 0}, {3, 0}, {4, -1}, {6, 0}, {9, -1}, {8, -1}, {10, 1}, {120, 1}, {88, -1}, {83, 1}});
        QCOMPARE(w->CurrentScreen(), 84);
        QCOMPARE(ScreenTable[84][RowParam], qint16(104));
        QCOMPARE(ScreenTable[84][RowParam + 1], qint16(106));
        QVERIFY(!w->TextBox(37)->isVisibleTo(w.get()));
        QCOMPARE(w->LabelHeader(84)->text(), QStringLiteral("Set Bias and Gain for Analog Output 2:"));
        w->CmdNav(2)->click();
        Walk({{83, 0}});
        QCOMPARE(ScreenTable[84][RowParam], qint16(103));
        QCOMPARE(ScreenTable[84][RowParam + 2], qint16(100));
        QVERIFY(w->TextBox(37)->isVisibleTo(w.get()));
    }

    void cancelLeavesDeviceAndListing()
    {
        // Cancel after three answers leaves P39 of the main device unchanged, writes nothing,
        // empties the listing and drops the builder device.
        ClassQXPID *c = Current();
        const qint32 before = c->ParamValue(39);
        Open();
        Walk({{0, -1}, {2, 0}, {3, 2}});
        QVERIFY(!BuilderFixture::Rows().isEmpty());
        w->CmdNav(1)->click();
        QCOMPARE(w->Results().wizWriteParams, quint8(0));
        QCOMPARE(c->ParamValue(39), before);
        QVERIFY(BuilderFixture::Rows().isEmpty());
        QCOMPARE(Global::BuilderDevices().AvxQx().Count(), 0);
    }

    // Escape, the close box and Cancel throw the answers away only when the
    // user says so; on the first screen there is nothing to lose and they
    // close at once.
    void cancelAsksOnceAnswered_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("answered");
        QTest::addColumn<int>("reply");
        QTest::addColumn<bool>("closes");
        // Three ways of leaving times three cases give nine rows: the first screen with no
        // question, answered with No keeping the window open, and answered with Yes closing it.
        for (const char *how : {"Escape", "close box", "Cancel"}) {
            const QString h = QString::fromLatin1(how);
            QTest::newRow(qPrintable(h + QStringLiteral(", first screen"))) << h << false << 0 << true;
            QTest::newRow(qPrintable(h + QStringLiteral(", answered, No")))
                << h << true << int(MessageStyle::No) << false;
            QTest::newRow(qPrintable(h + QStringLiteral(", answered, Yes")))
                << h << true << int(MessageStyle::Yes) << true;
        }
    }
    void cancelAsksOnceAnswered()
    {
        QFETCH(QString, how);
        QFETCH(bool, answered);
        QFETCH(int, reply);
        QFETCH(bool, closes);
        ScriptedMessages &messages = ScriptedMessages::Instance();
        messages.Clear();
        ClassQXPID *c = Current();
        const qint32 before = c->ParamValue(39);
        Open();
        // The window must be active for the Escape key to reach it.
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w.get()));
        if (answered)
            Walk({{0, -1}, {2, 0}, {3, 2}});
        const int screen = w->CurrentScreen();
        // A reply is queued only for the rows that expect a question; reply 0 queues none.
        if (reply)
            messages.Answer(reply);
        // Escape goes to the focus widget, or to the window when no widget has focus.
        if (how == QLatin1String("Escape"))
            QTest::keyClick(w->focusWidget() ? w->focusWidget() : w.get(), Qt::Key_Escape);
        else if (how == QLatin1String("close box"))
            w->close();
        else
            w->CmdNav(1)->click();

        if (answered) {
            QCOMPARE(messages.Count(), 1);
            QCOMPARE(messages.Last().text,
                     QStringLiteral("Cancel the QX Builder? The answers given so far will be lost."));
            // The style is the sum of YesNo and Question.
            QCOMPARE(messages.Last().style, int(MessageStyle::YesNo + MessageStyle::Question));
        } else {
            QCOMPARE(messages.Count(), 0);
        }
        QCOMPARE(w->isVisible(), !closes);
        // After No the builder device still exists; a second Cancel answered Yes must close the
        // window.
        if (!closes) {
            // Nothing lost: the same screen, its answers, and Next goes on.
            QCOMPARE(w->CurrentScreen(), screen);
            QVERIFY(w->HistoryCount() > 0);
            QCOMPARE(Global::BuilderDevices().AvxQx().Count(), 1);
            QVERIFY(w->CmdNav(3)->isEnabled());
            messages.Answer(MessageStyle::Yes);
            w->CmdNav(1)->click();
            QVERIFY(!w->isVisible());
        }
        // In every row nothing reaches the main device and the builder device is gone.
        QCOMPARE(w->Results().wizWriteParams, quint8(0));
        QCOMPARE(c->ParamValue(39), before);
        QCOMPARE(Global::BuilderDevices().AvxQx().Count(), 0);
    }

    // A listing that cannot be emptied stops the builder before its first screen.
    void loadFailureEndsAsCancel()
    {
        {
            // Drops the IOListing table through a connection of its own, scoped to this block.
            ScopedConnection other(Global::FactoryDatabasePath(true), false);
            QSqlDatabase db = other.Database();
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("DROP TABLE IOListing")));
        }
        w = std::make_unique<frmWizard>();
        QVERIFY(!w->Load());
        QCOMPARE(ScriptedMessages::Instance().Last().text, QStringLiteral("Error in Loading builder"));
        QCOMPARE(w->Results().wizWriteParams, quint8(0));
        w.reset();
        QCOMPARE(Global::BuilderDevices().AvxQx().Count(), 0);
        // Reinstalls the factory database so later tests find IOListing again.
        BuilderFixture::InstallBuiltFactory();
    }

    void secondOpeningStartsAfresh()
    {
        Open();
        Walk({{0, -1}, {2, 0}, {3, 0}});
        w->close();
        w.reset();
        Open();
        // After close and destruction, a new window starts on screen 0 with an empty history, no
        // reserved input, WizardVars(0) at 0, an empty listing and builder P39 at 0.
        QCOMPARE(w->CurrentScreen(), 0);
        QCOMPARE(w->HistoryCount(), 0);
        QVERIFY(!w->Engine().IOReserved(1));
        QCOMPARE(w->Engine().WizardVars(0), qint16(0));
        QVERIFY(BuilderFixture::Rows().isEmpty());
        QCOMPARE(w->Engine().GetBuilderParam(39), 0);
    }
};

ARVEX_TEST_MAIN(TestFrmWizard)
#include "tst_frmWizard.moc"
