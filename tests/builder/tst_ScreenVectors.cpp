// The builder's tables as loaded: sound indexes, the facts the builder relies
// on, the paths through the screens, and the refill at every opening.

#include "ScreenVectors.h"
#include "TestMain.h"

#include <QSet>
#include <QTest>
#include <functional>

using namespace ScreenVectors;

namespace {

// Indexes ScreenTable without a bounds check, so n must lie in 0..ScreenCount-1; ReachableFrom and
// everyIndexInsideItsTable check successor numbers against ScreenCount before looking them up
// here.
const ScreenRecord &Screen(int n) { return ScreenTable[size_t(n)]; }
// A screen counts as used when its ScreenType is nonzero; unusedScreensAndRecords requires every
// field of an unused screen to be zero.
bool InUse(int n) { return Screen(n)[ScreenType] != 0; }
bool IsOptionScreen(int n) { return Screen(n)[ScreenType] == OptionScreen; }
// Option screens whose ChoiceMode is IOAssignment; textsAndTags requires option tags on exactly
// the buttons of these screens.
bool IsIOScreen(int n) { return IsOptionScreen(n) && Screen(n)[ChoiceMode] == IOAssignment; }
// Branch and action screens, plus option screens whose ActionIndex field is 1, are the screens
// noPassThroughCycle walks through; any other type stops that walk.
bool PassesThrough(int n)
{
    const int t = Screen(n)[ScreenType];
    return t == BranchScreen || t == ActionScreen || (t == OptionScreen && Screen(n)[ActionIndex] == 1);
}

// Every screen that Next can lead to from screen n.
QList<int> Successors(int n)
{
    const ScreenRecord &r = Screen(n);
    QList<int> next;
    // A branch screen leads to both results of its BranchTable record. A FeedbackMethod option
    // screen leads to NextScreen and, with three or more options, also to the screen in
    // Connection. Any other option screen leads to OptionNext + j for each of its OptionCount
    // options. An end screen leads nowhere, and every other type leads to NextScreen. For example,
    // an IOAssignment screen with OptionCount 3 gives the screens in OptionNext, OptionNext + 1
    // and OptionNext + 2.
    switch (r[ScreenType]) {
    case BranchScreen: {
        const BranchRecord &b = BranchTable[size_t(r[BranchIndex])];
        next = {b.NextIfTrue, b.NextIfFalse};
        break;
    }
    case OptionScreen:
        if (r[ChoiceMode] == FeedbackMethod) {
            next = {r[NextScreen]};
            if (r[OptionCount] > 2)
                next.append(r[Connection]);
        } else {
            for (int j = 0; j < r[OptionCount]; ++j)
                next.append(r[OptionNext + j]);
        }
        break;
    case EndScreen:
        break;
    default:
        next = {r[NextScreen]};
    }
    return next;
}

// Depth-first search over Successors with an explicit stack; the start is in the result from the
// outset. When follow is given, a popped screen that fails it stays in the result but adds no
// successors, and this holds for the start too. The default empty function follows every screen.
QSet<int> ReachableFrom(int start, const std::function<bool(int)> &follow = {})
{
    QSet<int> seen{start};
    QList<int> todo{start};
    while (!todo.isEmpty()) {
        const int n = todo.takeLast();
        if (follow && !follow(n))
            continue;
        // Out-of-range successors are skipped rather than looked up, so a bad table entry does not
        // index past ScreenTable here; everyIndexInsideItsTable is the test that reports such
        // entries.
        for (int m : Successors(n))
            if (m >= 0 && m < ScreenCount && !seen.contains(m)) {
                seen.insert(m);
                todo.append(m);
            }
    }
    return seen;
}

// The link records that action code `code` names.
QSet<int> RecordsOfCode(int code)
{
    // Collects ArgA of every action whose ActionCode is code, read by
    // finishingAndAppliedLinkRecords as a link record number; a record named by two actions
    // appears once.
    QSet<int> records;
    for (const ActionRecord &a : ActionTable)
        if (a.ActionCode == code)
            records.insert(a.ArgA);
    return records;
}

// Inclusive at both ends, so Range(134, 149) holds 16 numbers; from greater than to gives an empty
// set.
QSet<int> Range(int from, int to)
{
    QSet<int> s;
    for (int i = from; i <= to; ++i)
        s.insert(i);
    return s;
}

} // namespace

class TestScreenVectors : public QObject
{
    Q_OBJECT
private slots:
    // Reloads the tables before every test, so edits a test makes to ScreenTable, ActionTable,
    // BuilderStrings or ScreenTexts do not reach the next one; the argument -1 keeps each screen's
    // own Back flag, as keepBackFlags checks.
    void init() { InitScreenVectors(-1); }

    // An empty list from TableProblems is required; any entry it returns shows up in the failure
    // message.
    void tablesReadWithoutProblems() { QCOMPARE(TableProblems(), QStringList()); }

    // Checks every cross-reference in the tables. optionOwner and boxOwner gather option buttons
    // and row boxes across all screens, so one button or box used by two screens fails.
    void everyIndexInsideItsTable()
    {
        QSet<int> optionOwner, boxOwner;
        for (int n = 0; n < ScreenCount; ++n) {
            const ScreenRecord &r = Screen(n);
            for (int m : Successors(n))
                QVERIFY2(m >= 0 && m < ScreenCount && InUse(m),
                         qPrintable(QStringLiteral("screen %1 -> %2").arg(n).arg(m)));
            QVERIFY(r[ListingText] >= 0 && r[ListingText] < StringCount);
            // Branch and action indexes must be above 0 and name a record with a nonzero Kind or
            // ActionCode; record 0 of each table is empty, as unusedScreensAndRecords checks.
            if (r[ScreenType] == BranchScreen)
                QVERIFY(r[BranchIndex] > 0 && r[BranchIndex] < BranchCount
                        && BranchTable[size_t(r[BranchIndex])].Kind != 0);
            if (r[ScreenType] == ActionScreen)
                QVERIFY(r[ActionIndex] > 0 && r[ActionIndex] < ActionCount
                        && ActionTable[size_t(r[ActionIndex])].ActionCode != 0);
            // Among used screens, NextScreen holds LAST_SCREEN on end screens and on no other.
            if (r[ScreenType] == EndScreen)
                QCOMPARE(int(r[NextScreen]), LAST_SCREEN);
            else if (InUse(n))
                QVERIFY(r[NextScreen] != LAST_SCREEN);
            if (IsOptionScreen(n)) {
                QVERIFY(r[OptionCount] >= 1 && r[OptionCount] <= RowEntries);
                for (int i = r[FirstOption]; i < r[FirstOption] + r[OptionCount]; ++i) {
                    QVERIFY2(i >= 0 && i < OptionButtons, qPrintable(QString::number(n)));
                    QVERIFY2(!optionOwner.contains(i), qPrintable(QStringLiteral("option %1 on two screens").arg(i)));
                    optionOwner.insert(i);
                }
                // With RowCount equal to HeadingByApplication, the nine entries RowBox..RowBox + 8
                // are checked as string indexes instead of as row boxes.
                if (r[RowCount] == HeadingByApplication)
                    for (int a = 0; a <= 8; ++a)
                        QVERIFY(r[RowBox + a] >= 0 && r[RowBox + a] < StringCount);
            }
            // Parameter-row and bias/gain screens hold 1..RowEntries row boxes, each a number from
            // 0 to 40 that belongs to one screen only.
            if (r[ScreenType] == ParameterRowsScreen || r[ScreenType] == OutputBiasGainScreen) {
                QVERIFY(r[RowCount] >= 1 && r[RowCount] <= RowEntries);
                for (int i = 0; i < r[RowCount]; ++i) {
                    const int box = r[RowBox + i];
                    QVERIFY(box >= 0 && box <= 40);
                    QVERIFY2(!boxOwner.contains(box), qPrintable(QStringLiteral("box %1 on two screens").arg(box)));
                    boxOwner.insert(box);
                }
            }
        }
        // Codes 3 and 5 must carry a link record number in ArgA, and code 15 a string index.
        for (const ActionRecord &a : ActionTable) {
            if (a.ActionCode == 3 || a.ActionCode == 5)
                QVERIFY(a.ArgA >= 0 && a.ArgA < LinkCount);
            if (a.ActionCode == 15)
                QVERIFY(a.ArgA >= 0 && a.ArgA < StringCount);
        }
        // All groups are checked here, including those after a record's first empty group.
        for (const LinkRecord &l : LinkTable)
            for (const LinkGroup &g : l.Groups) {
                QVERIFY(g.ListingText >= 0 && g.ListingText < StringCount);
                if (g.IsLink)
                    QVERIFY(g.LinkNumber >= 0 && g.LinkNumber <= 20);
            }
        // The lowest and highest option buttons in use are 0 and 288.
        QCOMPARE(*std::max_element(optionOwner.begin(), optionOwner.end()), 288);
        QCOMPARE(*std::min_element(optionOwner.begin(), optionOwner.end()), 0);
    }

    // For each pass-through screen, walks forward through pass-through screens only, and reaching
    // the start again fails. seen stops a screen from being expanded twice, so a loop that does
    // not pass through n still ends.
    void noPassThroughCycle()
    {
        for (int n = 0; n < ScreenCount; ++n) {
            if (!PassesThrough(n))
                continue;
            // Following only pass-through screens from n must never come back to n.
            QSet<int> seen;
            QList<int> todo = Successors(n);
            while (!todo.isEmpty()) {
                const int m = todo.takeLast();
                QVERIFY2(m != n, qPrintable(QStringLiteral("pass-through cycle through %1").arg(n)));
                if (seen.contains(m) || !PassesThrough(m))
                    continue;
                seen.insert(m);
                todo += Successors(m);
            }
        }
    }

    // Screen 0 must reach exactly the used screens, so no used screen is orphaned and none leads
    // into an unused one. From each of them screen 24 must be reachable, and 24 is the only used
    // end screen.
    void pathsFromTheIntroductionEndOnFinished()
    {
        const QSet<int> reachable = ReachableFrom(0);
        QSet<int> used;
        for (int n = 0; n < ScreenCount; ++n)
            if (InUse(n))
                used.insert(n);
        QCOMPARE(reachable, used);
        for (int n : reachable)
            QVERIFY2(ReachableFrom(n).contains(24), qPrintable(QStringLiteral("screen %1 never finishes").arg(n)));
        for (int n = 0; n < ScreenCount; ++n)
            if (n != 24 && InUse(n))
                QVERIFY(Screen(n)[ScreenType] != EndScreen);
    }

    void unusedScreensAndRecords()
    {
        // 4 + 16 + 26 = 46 screens are expected to be empty.
        const QSet<int> unusedScreens = QSet<int>{20, 48, 63, 96} + Range(134, 149) + Range(225, 250);
        // branches and actions gather the branch and action records that the screens name; the
        // records no screen names must be empty.
        QSet<int> branches, actions;
        for (int n = 0; n < ScreenCount; ++n) {
            QCOMPARE(InUse(n), !unusedScreens.contains(n));
            if (!InUse(n))
                QVERIFY(std::all_of(Screen(n).begin(), Screen(n).end(), [](qint16 v) { return v == 0; }));
            if (Screen(n)[ScreenType] == BranchScreen)
                branches.insert(Screen(n)[BranchIndex]);
            if (Screen(n)[ScreenType] == ActionScreen)
                actions.insert(Screen(n)[ActionIndex]);
        }
        // Branch records 1..41 except 7 and 19 are named, 39 records in all, and 0, 7, 19 and
        // 42..50 must have Kind 0. Action records 1..59 except 11, 20, 21 and 50 are named, and
        // these four, together with 0 and 60, have ActionCode 0.
        QCOMPARE(branches, Range(1, 41) - QSet<int>({7, 19}));
        QCOMPARE(actions, Range(1, 59) - QSet<int>({11, 20, 21, 50}));
        for (int b : QSet<int>{0, 7, 19} + Range(42, 50))
            QCOMPARE(BranchTable[size_t(b)].Kind, qint16(0));
        for (int a : {0, 11, 20, 21, 50, 60})
            QCOMPARE(ActionTable[size_t(a)].ActionCode, qint16(0));
        // Link records 17 to 20 carry no order list and no group with a parameter, value or link.
        for (int l = 17; l <= 20; ++l) {
            QCOMPARE(LinkTable[size_t(l)].HasOrder, qint16(0));
            QVERIFY(std::all_of(LinkTable[size_t(l)].Groups.begin(), LinkTable[size_t(l)].Groups.end(),
                                [](const LinkGroup &g) { return g.Param == 0 && g.SetValue == 0 && g.IsLink == 0; }));
        }
    }

    // Finishing code 5 and applying code 3 split records 0..16 between them, 6 and 11 records with
    // none in both. The six action screens with code 5 are the only ones listed, and each of them
    // leads to screen 24.
    void finishingAndAppliedLinkRecords()
    {
        const QSet<int> finishing{0, 1, 5, 6, 11, 14};
        QCOMPARE(RecordsOfCode(5), finishing);
        const QSet<int> applied{2, 3, 4, 7, 8, 9, 10, 12, 13, 15, 16};
        QCOMPARE(RecordsOfCode(3), applied);
        // Each finishing record is the last action before "Finished!".
        QSet<int> finishScreens;
        for (int n = 0; n < ScreenCount; ++n)
            if (Screen(n)[ScreenType] == ActionScreen && ActionTable[size_t(Screen(n)[ActionIndex])].ActionCode == 5) {
                finishScreens.insert(n);
                QCOMPARE(int(Screen(n)[NextScreen]), 24);
            }
        const QSet<int> expectedScreens{39, 40, 41, 151, 193, 198};
        QCOMPARE(finishScreens, expectedScreens);

        // Reads each record's groups up to the first one with Param and SetValue both 0, the same
        // end rule that groupsEndAtTheFirstEmptyGroup checks on the engine. A link group in a
        // finishing record must name its link number. A group with a listing text may stand only
        // on parameters 127, 128 or 133 in finishing records, and only on parameters 19..22 of
        // record 7 otherwise.
        for (int rec = 0; rec < LinkCount; ++rec) {
            const bool finishes = finishing.contains(rec);
            for (const LinkGroup &g : LinkTable[size_t(rec)].Groups) {
                if (g.Param == 0 && g.SetValue == 0)
                    break;
                if (finishes && g.IsLink)
                    QVERIFY2(g.LinkNumber != 0, qPrintable(QStringLiteral("record %1 has an any link").arg(rec)));
                if (g.ListingText == 0)
                    continue;
                if (finishes)
                    QVERIFY2(g.Param == 127 || g.Param == 128 || g.Param == 133, qPrintable(QString::number(rec)));
                else
                    QVERIFY2(rec == 7 && g.Param >= 19 && g.Param <= 22, qPrintable(QString::number(rec)));
            }
            // HasOrder is nonzero exactly when the order list starts with a nonzero code.
            QCOMPARE(LinkTable[size_t(rec)].HasOrder != 0, LinkTable[size_t(rec)].Order[0] != 0);
        }
        // Record 4 ends at its fifth group; record 14's list holds 23 codes with 46 but not 45.
        QCOMPARE(LinkTable[4].Groups[1].Param, qint16(111));
        QCOMPARE(LinkTable[4].Groups[4].Param, qint16(0));
        const auto &order14 = LinkTable[14].Order;
        // The offset of the first 0 is the length of record 14's list; a list with no 0 would give
        // the full array size instead.
        QCOMPARE(int(std::find(order14.begin(), order14.end(), 0) - order14.begin()), 23);
        QVERIFY(std::count(order14.begin(), order14.end(), 46) == 1);
        QVERIFY(std::count(order14.begin(), order14.end(), 45) == 0);
    }

    // Strings 0..62 hold text and 63..100 stay empty. Option tags must be set on exactly the
    // buttons of I/O assignment screens, and each such tag, read as a number, must be a point from
    // -1 to 17 or 20.
    void textsAndTags()
    {
        for (int i = 0; i <= 62; ++i)
            QVERIFY2(!BuilderStrings[size_t(i)].isEmpty(), qPrintable(QString::number(i)));
        for (int i = 63; i <= 100; ++i)
            QVERIFY(BuilderStrings[size_t(i)].isEmpty());
        QCOMPARE(BuilderStrings[0],
                 QStringLiteral("NOTE: If the Batching feature is to be used, select Frequency Input 2."));
        QCOMPARE(BuilderStrings[7], QStringLiteral("Select the Level Control Feedback Input:"));
        QCOMPARE(BuilderStrings[23], QStringLiteral("Arvex QX Activation/Deactivation"));
        QCOMPARE(BuilderStrings[62], QStringLiteral("Select the Level Control Setpoint Input:"));

        QCOMPARE(OptionTag[39], QStringLiteral("0"));
        QCOMPARE(OptionTag[53], QStringLiteral("20"));
        QCOMPARE(OptionTag[220], QStringLiteral("-1"));
        QCOMPARE(OptionTag[3], QStringLiteral("11"));
        // Tagged exactly on the I/O assignment screens, with points the builder knows.
        QSet<int> ioOptions;
        for (int n = 0; n < ScreenCount; ++n)
            if (IsIOScreen(n))
                for (int i = 0; i < Screen(n)[OptionCount]; ++i)
                    ioOptions.insert(Screen(n)[FirstOption] + i);
        const QSet<int> points = Range(-1, 17) + QSet<int>{20};
        for (int i = 0; i < OptionButtons; ++i) {
            QCOMPARE(!OptionTag[size_t(i)].isEmpty(), ioOptions.contains(i));
            if (ioOptions.contains(i))
                QVERIFY(points.contains(OptionTag[size_t(i)].toInt()));
        }
    }

    // Spot-checks captions by index, then requires a caption on each shown option and a label on
    // each row of a parameter-row screen.
    void visibleTexts()
    {
        QCOMPARE(ScreenTexts.Heading[0], QStringLiteral("Introduction!"));
        QCOMPARE(ScreenTexts.Heading[24], QStringLiteral("Finished!"));
        QCOMPARE(ScreenTexts.CheckBoxCaption.value(0),
                 QStringLiteral("Start with factory default parameter settings."));
        QCOMPARE(ScreenTexts.OptionCaption[229], QStringLiteral("Basic PID Control"));
        QCOMPARE(ScreenTexts.OptionCaption[196], QStringLiteral("Line Revolutions, Thickness and Length/Rev"));
        QCOMPARE(ScreenTexts.OptionCaption[220], QStringLiteral("Internal Setpoint"));
        QCOMPARE(ScreenTexts.RowLabel[17][1], QStringLiteral("Length per Revolution:"));
        QCOMPARE(ScreenTexts.FrameCaption[159], QStringLiteral("For Sonic Input:"));
        QCOMPARE(ScreenTexts.Text.value(0).size(), 5);
        QCOMPARE(ScreenTexts.FinishCaption[3], QStringLiteral("Make changes permanent in Arvex QX."));
        // Every shown option has a caption, except the one an action names later.
        for (int n = 0; n < ScreenCount; ++n)
            if (IsOptionScreen(n))
                for (int i = 0; i < Screen(n)[OptionCount]; ++i) {
                    const int o = Screen(n)[FirstOption] + i;
                    QVERIFY2(o == 199 || !ScreenTexts.OptionCaption[size_t(o)].isEmpty(),
                             qPrintable(QString::number(o)));
                }
        // Every row of a parameter-row screen has its label.
        for (int n = 0; n < ScreenCount; ++n)
            if (Screen(n)[ScreenType] == ParameterRowsScreen)
                for (int i = 0; i < Screen(n)[RowCount]; ++i)
                    QVERIFY(!ScreenTexts.RowLabel[size_t(n)][size_t(i)].isEmpty());
    }

    // A few records as written, one of each table.
    void contentSamples()
    {
        const ScreenRecord &s3 = Screen(3);
        QCOMPARE(s3[ChoiceMode], qint16(IOAssignment));
        QCOMPARE(s3[Connection], qint16(360));
        QCOMPARE(s3[RowCount], qint16(HeadingByApplication));
        QCOMPARE(s3[RowBox + 6], qint16(7));
        const ScreenRecord &s47 = Screen(47);
        QCOMPARE(s47[ChoiceMode], qint16(FeedbackMethod));
        QCOMPARE(s47[NextScreen], qint16(26));
        QCOMPARE(s47[Connection], qint16(113));
        QCOMPARE(s47[RowBox + 2], qint16(2));
        const ScreenRecord &s79 = Screen(79);
        QCOMPARE(s79[RowBox], qint16(18));
        QCOMPARE(s79[RowBox + 1], qint16(17));
        QCOMPARE(s79[RowParam + 2], qint16(100));
        QCOMPARE(Screen(91)[ActionIndex], qint16(1));
        QCOMPARE(Screen(106)[Connection], qint16(62));
        // 0 turns Back off and -1 turns it on; the window tests find Back disabled on screen 0.
        QCOMPARE(Screen(0)[BackEnabled], qint16(0));
        QCOMPARE(Screen(2)[BackEnabled], qint16(-1));

        const BranchRecord &b3 = BranchTable[3];
        QCOMPARE(b3.Kind, qint16(3));
        QCOMPARE(b3.Operand, qint16(68));
        QCOMPARE(b3.CompareValue, qint16(190));
        QCOMPARE(BranchTable[35].TestScreen, qint16(214));
        QCOMPARE(ActionTable[51].ArgA, qint16(11000));
        const LinkGroup &g = LinkTable[0].Groups[6];
        QCOMPARE(g.Param, qint16(133));
        QCOMPARE(g.SetValue, qint16(370));
        QCOMPARE(g.ListingText, qint16(24));
    }

    // Changes entries in four tables, then reloads. Each entry must come back as the tables hold
    // it: 0 or empty for the four blanks and the original text for string 5. So a reload rewrites
    // entries rather than filling only empty ones; outputScreenFollowsTheChosenOutput shows the
    // window itself writing into ScreenTable.
    void refillRestoresChangedEntries()
    {
        ScreenTable[21][RowParam] = 95;
        ScreenTable[82][RowParam + 1] = 119;
        ActionTable[27].ArgA = 31;
        BuilderStrings[5] = QStringLiteral("changed");
        ScreenTexts.OptionCaption[199] = QStringLiteral("changed");
        InitScreenVectors(-1);
        QCOMPARE(ScreenTable[21][RowParam], qint16(0));
        QCOMPARE(ScreenTable[82][RowParam + 1], qint16(0));
        QCOMPARE(ActionTable[27].ArgA, qint16(0));
        QCOMPARE(BuilderStrings[5], QStringLiteral("Enter the Dancer Position Setpoint:"));
        QVERIFY(ScreenTexts.OptionCaption[199].isEmpty());
    }

    // InitScreenVectors(0) turns Back on for every screen; -1 keeps the flags from the tables,
    // where screens 0 and 91 have it off, screen 4 has it on, and the count with Back on lies
    // between 11 and 59.
    void keepBackFlags()
    {
        InitScreenVectors(0);
        for (const ScreenRecord &r : ScreenTable)
            QCOMPARE(r[BackEnabled], qint16(-1));
        InitScreenVectors(-1);
        QCOMPARE(Screen(0)[BackEnabled], qint16(0));
        QCOMPARE(Screen(91)[BackEnabled], qint16(0));
        QCOMPARE(Screen(4)[BackEnabled], qint16(-1));
        int withBack = 0;
        for (const ScreenRecord &r : ScreenTable)
            withBack += r[BackEnabled] == -1;
        QVERIFY(withBack > 10 && withBack < 60);
    }
};

ARVEX_TEST_MAIN(TestScreenVectors)
#include "tst_ScreenVectors.moc"
