// The builder device's operations, the action codes and branch kinds of the
// tables, and the I/O reservation and listing.

#include "BuilderFixture.h"
#include "TestMain.h"

using namespace ScreenVectors;

// Every test starts from a fresh fixture and an emptied message log. The engine is driven with
// screen numbers through PerformAction, UndoAction and BranchNext. Its effects are read back from
// device parameters and their write flags, the recorded view texts, the listing rows and the
// reservations.
class TestBuilderActions : public QObject
{
    Q_OBJECT
    BuilderFixture f;
    BuilderEngine &engine() { return f.engine; }
    qint32 P(int n) const { return f.device->ParamValue(n); }

    // The option of screen `screen` at position `position` (from 0) selected.
    void Choose(int screen, int position)
    {
        // All options of the screen, from FirstOption to FirstOption + OptionCount - 1, are
        // cleared before one is selected, so exactly one option of that screen stays selected. For
        // example, Choose(214, 1) after Choose(214, 0) leaves only the second option.
        const ScreenRecord &r = ScreenTable[size_t(screen)];
        for (int i = 0; i < r[OptionCount]; ++i)
            f.view.selected.remove(r[FirstOption] + i);
        f.view.selected.insert(r[FirstOption] + position);
    }

private slots:
    void initTestCase() { BuilderFixture::InstallBuiltFactory(); }
    void init()
    {
        // Clearing the message log lets each test count only its own messages.
        ScriptedMessages::Instance().Clear();
        f.Start();
    }
    void cleanup() { f.Stop(); }

    // ---------------------------------------------------------------- builder device

    void setBuilderParamReadsDigits_data()
    {
        // Text is read for its digits, with the decimal point dropped: "12.50 %" stores 1250,
        // "-5.00" stores -500, and blanks may come before a minus sign.
        QTest::addColumn<int>("param");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("stored");
        QTest::newRow("number") << 190 << QVariant(10000) << 10000;
        QTest::newRow("text with decimals and unit") << 190 << QVariant(QStringLiteral("12.50 %")) << 1250;
        QTest::newRow("negative text") << 190 << QVariant(QStringLiteral("-5.00")) << -500;
        QTest::newRow("blanks before the minus") << 190 << QVariant(QStringLiteral("  -7")) << -7;
    }
    void setBuilderParamReadsDigits()
    {
        QFETCH(int, param);
        QFETCH(QVariant, value);
        QFETCH(int, stored);
        // On success the stored value is also the return value, and the parameter's write flag
        // becomes 2.
        QCOMPARE(engine().SetBuilderParam(param, value), stored);
        QCOMPARE(P(param), stored);
        QCOMPARE(f.device->ParamWriteFlag(param), 2);
        QCOMPARE(ScriptedMessages::Instance().Count(), 0);
    }

    void setBuilderParamStoresNothingItCannotRead_data()
    {
        QTest::addColumn<int>("param");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("messages");
        QTest::newRow("no digits") << 190 << QVariant(QStringLiteral("abc")) << 0;
        QTest::newRow("empty") << 190 << QVariant(QString()) << 0;
        QTest::newRow("too long") << 190 << QVariant(QStringLiteral("99999999999")) << 0;
        // Parameter 5000 lies outside the device's parameters, so nothing is stored and no message
        // is shown.
        QTest::newRow("no such parameter") << 5000 << QVariant(1) << 0;
        // Refused by the parameter's limits (0..1): the model says so, the
        // write flag stays as it was and the result tells the caller.
        QTest::newRow("refused") << 352 << QVariant(5) << 1;
    }
    void setBuilderParamStoresNothingItCannotRead()
    {
        QFETCH(int, param);
        QFETCH(QVariant, value);
        QFETCH(int, messages);
        const qint32 before = f.device->ParamValue(param);
        // A refused value returns -1 and leaves the parameter as it was.
        QCOMPARE(engine().SetBuilderParam(param, value), -1);
        QCOMPARE(f.device->ParamValue(param), before);
        // Write flags are checked only below 547, the same bound the codesOnTheChosenPoint scan
        // uses, which leaves out the 5000 row.
        if (param < 547)
            QCOMPARE(f.device->ParamWriteFlag(param), 0);
        QCOMPARE(ScriptedMessages::Instance().Count(), messages);
        if (messages)
            QCOMPARE(ScriptedMessages::Instance().Last().text, QStringLiteral("Invalid property value Parameter: 352"));
    }

    void clearBuilderParamKeepsTheWriteFlag()
    {
        // Clearing sets the value to 0 but keeps the flag 2 from the earlier set. Clearing the
        // untouched P191 leaves its flag at 0, and parameter 5000 returns false.
        engine().SetBuilderParam(190, 55);
        QVERIFY(engine().ClearBuilderParam(190));
        QCOMPARE(P(190), 0);
        QCOMPARE(f.device->ParamWriteFlag(190), 2);
        QVERIFY(engine().ClearBuilderParam(191));
        QCOMPARE(f.device->ParamWriteFlag(191), 0);
        QVERIFY(!engine().ClearBuilderParam(5000));
        QCOMPARE(engine().GetBuilderParam(190), 0);
    }

    // ---------------------------------------------------------------- action codes

    void code1SetsParameter()
    {
        // Screen 68 carries action code 1. It stores 1 in P352 and marks the parameter as written.
        engine().PerformAction(68);
        QCOMPARE(P(352), 1);
        QCOMPARE(f.device->ParamWriteFlag(352), 2);
    }

    void code2QueuesLink()
    {
        // Screen 36 only queues a pending link from 132 to 86; it writes nothing to the device
        // yet.
        engine().PerformAction(36);
        QCOMPARE(int(engine().LinkState().PendingCount), 1);
        QCOMPARE(engine().LinkState().PendingLinks[0].Source, qint16(132));
        QCOMPARE(engine().LinkState().PendingLinks[0].Destination, qint16(86));
    }

    void code3AppliesRecord()
    {
        // Applying the record writes P83 and P192 directly, and one link remains pending.
        engine().PerformAction(59); // link record 2
        QCOMPARE(P(83), 196);
        QCOMPARE(P(192), 3);
        QCOMPARE(int(engine().LinkState().PendingCount), 1);
    }

    void code4ListsAndReserves_data()
    {
        QTest::addColumn<int>("screen");
        QTest::addColumn<int>("point");
        QTest::addColumn<int>("text");
        // Each row gives the screen, the point it reserves, and the builder string written to the
        // listing; text 0 means the screen reserves without adding a listing row.
        QTest::newRow("screen 85, listing text 23") << 85 << 1 << 23;
        QTest::newRow("screen 55, no listing text") << 55 << 16 << 0;
        QTest::newRow("screen 188") << 188 << 12 << 51;
    }
    void code4ListsAndReserves()
    {
        QFETCH(int, screen);
        QFETCH(int, point);
        QFETCH(int, text);
        engine().PerformAction(screen);
        QVERIFY(engine().IOReserved(point));
        const QList<ListingRow> expected =
            text ? QList<ListingRow>{BuilderFixture::Row(point, text)} : QList<ListingRow>{};
        QCOMPARE(BuilderFixture::Rows(), expected);
        QCOMPARE(BuilderFixture::Rows().value(0).assignment, text ? BuilderStrings[size_t(text)] : QString());
        // On a point already reserved the row is added again and the reservation stays.
        engine().PerformAction(screen);
        QVERIFY(engine().IOReserved(point));
        // Listing screens end with two identical rows; screen 55 still has none.
        QCOMPARE(BuilderFixture::Rows().size(), text ? 2 : 0);
    }

    void code5FinishesRecord()
    {
        // Finishing record 0 writes the first processing-order slot, P394 = 2, and makes internal
        // link 1 run from 369 to 225.
        engine().PerformAction(41); // link record 0
        QCOMPARE(P(394), 2);
        QCOMPARE(f.Link(1), qMakePair(369, 225));
    }

    void code6SetsVariableAndBackResetsIt()
    {
        engine().PerformAction(98);
        // Screens 98 and 113 set wizard variables 1 and 3 to 1, and undoing the same screen puts
        // each back to 0.
        QCOMPARE(engine().WizardVars(1), qint16(1));
        engine().UndoAction(98);
        QCOMPARE(engine().WizardVars(1), qint16(0));
        engine().PerformAction(113);
        QCOMPARE(engine().WizardVars(3), qint16(1));
        engine().UndoAction(113);
        QCOMPARE(engine().WizardVars(3), qint16(0));
        // Back over another code leaves the variables alone.
        engine().SetWizardVars(0, 7);
        // Undoing screen 68 (code 1) or screen 31 (a branch) must not reset variable 0.
        engine().UndoAction(68);
        engine().UndoAction(31); // a branch screen
        QCOMPARE(engine().WizardVars(0), qint16(7));
    }

    void code7ClosedValueOfChosenDigitalInput_data()
    {
        // The option position on screen 62 picks the digital input whose parameter is 29 +
        // position: position 0 gives 29, position 2 gives 31 and position 3 gives 32.
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("param");
        QTest::newRow("Digital Input 1") << 0 << 29;
        QTest::newRow("Digital Input 3") << 2 << 31;
        QTest::newRow("Digital Input 4") << 3 << 32;
    }
    void code7ClosedValueOfChosenDigitalInput()
    {
        QFETCH(int, position);
        QFETCH(int, param);
        Choose(62, position);
        // Screen 106 writes the chosen input's parameter number into ActionTable[27].ArgA, then
        // stores 2 in that parameter.
        engine().PerformAction(106);
        QCOMPARE(int(ActionTable[27].ArgA), param);
        QCOMPARE(P(param), 2);
        QCOMPARE(f.device->ParamWriteFlag(param), 2);
        // InitScreenVectors(-1) puts ArgA back to 0, so the shared table the action changed does
        // not carry into later tests.
        InitScreenVectors(-1);
        QCOMPARE(ActionTable[27].ArgA, qint16(0));
    }

    void code7WithoutChoiceDoesNothing()
    {
        // With no option chosen on screen 62, ArgA stays 0 and none of P29..P33 is written.
        engine().PerformAction(106);
        QCOMPARE(ActionTable[27].ArgA, qint16(0));
        for (int p = 29; p <= 33; ++p)
            QCOMPARE(f.device->ParamWriteFlag(p), 0);
    }

    void code8AppendsBlockCode()
    {
        // Screen 107 appends block code 3 to the link state.
        engine().PerformAction(107);
        QCOMPARE(int(engine().LinkState().AppendedCount), 1);
        QCOMPARE(engine().LinkState().AppendedCodes[0], qint16(3));
    }

    // Codes 9, 10 and 14 on the input chosen last; codes 11 and 12 on the relay.
    void codesOnTheChosenPoint_data()
    {
        // The point is the current I/O point set before the action, where -1 means none. Screen
        // 158 (code 10) writes only for frequency inputs, so on AI1 nothing is written.
        QTest::addColumn<int>("screen");
        QTest::addColumn<int>("point");
        QTest::addColumn<QList<int>>("params");
        QTest::addColumn<QList<int>>("values");
        QTest::newRow("9 AI1") << 117 << 6 << QList<int>{51, 55} << QList<int>{10000, 0};
        QTest::newRow("9 AI2") << 117 << 7 << QList<int>{52, 56} << QList<int>{10000, 0};
        QTest::newRow("9 FI1") << 117 << 10 << QList<int>{73, 75} << QList<int>{10000, 0};
        QTest::newRow("9 FI2") << 117 << 11 << QList<int>{74, 76} << QList<int>{10000, 0};
        QTest::newRow("9 no input") << 117 << -1 << QList<int>{} << QList<int>{};
        QTest::newRow("10 FI1") << 158 << 10 << QList<int>{81, 75, 73} << QList<int>{1, 0, 10000};
        QTest::newRow("10 FI2") << 158 << 11 << QList<int>{489, 76, 74} << QList<int>{1, 0, 10000};
        QTest::newRow("10 AI1") << 158 << 6 << QList<int>{} << QList<int>{};
        QTest::newRow("11 RO1") << 199 << 14 << QList<int>{94, 96} << QList<int>{3, 2};
        QTest::newRow("11 RO2") << 199 << 15 << QList<int>{95, 97} << QList<int>{3, 2};
        QTest::newRow("12 RO1") << 200 << 14 << QList<int>{94, 96} << QList<int>{2, 1};
        QTest::newRow("12 RO2") << 200 << 15 << QList<int>{95, 97} << QList<int>{2, 1};
        QTest::newRow("14 AI2") << 37 << 7 << QList<int>{56} << QList<int>{11000};
        QTest::newRow("14 FI2") << 37 << 11 << QList<int>{76} << QList<int>{11000};
    }
    void codesOnTheChosenPoint()
    {
        QFETCH(int, screen);
        QFETCH(int, point);
        QFETCH(QList<int>, params);
        QFETCH(QList<int>, values);
        // The current point must be set before the action, because codes 9 to 14 act on it.
        engine().SetCurrentIOPoint(qint16(point));
        engine().PerformAction(screen);
        QList<int> written;
        // Every parameter from 19 to 546 with write flag 2 is collected. The result is compared
        // with the sorted expected list, so the action must write exactly the listed parameters
        // and no others.
        for (int n = 19; n < 547; ++n)
            if (f.device->ParamWriteFlag(n) == 2)
                written.append(n);
        QList<int> expected = params;
        std::sort(expected.begin(), expected.end());
        QCOMPARE(written, expected);
        for (int i = 0; i < params.size(); ++i)
            QCOMPARE(P(params[i]), values[i]);
    }

    void code13Wording_data()
    {
        QTest::addColumn<int>("screen");
        QTest::addColumn<int>("header");
        QTest::addColumn<QString>("headerText");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("unitText");
        // Each row gives the label-header index the screen fills, the text of option caption 199,
        // and the unit text stored as units 16, 4.
        QTest::newRow("letoff") << 206 << 59 << "Choose the Letoff Speed Input:"
                                << "Line Speed Divided by Letoff Speed"
                                << "Line/Letoff";
        QTest::newRow("winder") << 207 << 63 << "Choose the Winder Speed Input:"
                                << "Line Speed Divided by Winder Speed"
                                << "Line/Winder";
    }
    void code13Wording()
    {
        QFETCH(int, screen);
        QFETCH(int, header);
        QFETCH(QString, headerText);
        QFETCH(QString, caption);
        QFETCH(QString, unitText);
        engine().PerformAction(screen);
        QCOMPARE(f.view.labelHeaders, (QMap<int, QString>{{header, headerText}}));
        QCOMPARE(f.view.captions, (QMap<int, QString>{{199, caption}}));
        // The unit text is read from the main devices' collection, not from the builder device.
        QCOMPARE(Global::MainDevices().AvxQx().Units(16, 4), unitText);
    }

    void processStringListIgnoresOtherNumbers()
    {
        // Numbers 0 and 3 leave every label header and caption untouched.
        for (qint16 n : {qint16(0), qint16(3)})
            engine().ProcessStringList(n);
        QVERIFY(f.view.labelHeaders.isEmpty());
        QVERIFY(f.view.captions.isEmpty());
    }

    void code15Heading()
    {
        // Screens 221 and 224 both write the screen label header 9, so the second call replaces
        // the first; screen 196 writes BuilderStrings[53] into header 67.
        engine().PerformAction(221);
        QCOMPARE(f.view.screenLabelHeaders.value(9), QStringLiteral("Enter the Dancer Position Setpoint:"));
        engine().PerformAction(224);
        QCOMPARE(f.view.screenLabelHeaders.value(9), QStringLiteral("Enter the Tension Setpoint:"));
        engine().PerformAction(196);
        QCOMPARE(f.view.screenLabelHeaders.value(67), BuilderStrings[53]);
    }

    // ---------------------------------------------------------------- branch kinds

    void branchKinds()
    {
        // Kind 3 (screen 31): Frequency Input 2 free goes on whatever P68 holds.
        QCOMPARE(int(engine().BranchNext(31)), 210);
        // Reserving point 11 turns screen 31 toward 191.
        engine().ReserveIO(11);
        QCOMPARE(int(engine().BranchNext(31)), 191);
        // P68 = 190 sends screen 31 back to 210 while point 11 stays reserved. The value then
        // carries into the next checks, which is why screen 64 gives 67 there.
        engine().SetBuilderParam(68, 190);
        QCOMPARE(int(engine().BranchNext(31)), 210);

        // Kinds 1 and 7 read the same test: screens 64 (kind 1) and 171 (kind 7) on P68 = 190.
        QCOMPARE(int(engine().BranchNext(64)), 67);
        QCOMPARE(int(engine().BranchNext(171)), 184);
        // P68 = 0 moves screen 64 to 65 and screen 171 to 122.
        engine().SetBuilderParam(68, 0);
        QCOMPARE(int(engine().BranchNext(64)), 65);
        QCOMPARE(int(engine().BranchNext(171)), 122);

        // Kind 5 (screen 70): 194 only when AO1, AO2 and FDO1 are all reserved.
        engine().ReserveIO(12);
        engine().ReserveIO(13);
        // With points 12 and 13 reserved but not 16, screen 70 still goes to 73.
        QCOMPARE(int(engine().BranchNext(70)), 73);
        engine().ReserveIO(16);
        QCOMPARE(int(engine().BranchNext(70)), 194);

        // Kind 6 (screen 28): variable 4 = 1 and variable 0 = 2.
        engine().SetWizardVars(4, 1);
        // Variable 4 = 1 alone gives 6; adding variable 0 = 2 gives 5.
        QCOMPARE(int(engine().BranchNext(28)), 6);
        engine().SetWizardVars(0, 2);
        QCOMPARE(int(engine().BranchNext(28)), 5);

        // Kind 4 (screen 197): variable 0 = 8 gives brake letoff's finish.
        QCOMPARE(int(engine().BranchNext(197)), 150);
        engine().SetWizardVars(0, 8);
        QCOMPARE(int(engine().BranchNext(197)), 198);

        // Kind 2 (screen 216): "Yes" on screen 214.
        QCOMPARE(int(engine().BranchNext(216)), 31);
        // Position 0 on screen 214 is the "Yes" option; choosing position 1 clears it again.
        Choose(214, 0);
        QCOMPARE(int(engine().BranchNext(216)), 202);
        Choose(214, 1);
        QCOMPARE(int(engine().BranchNext(216)), 31);
    }

    // ---------------------------------------------------------------- reservation and listing

    void reservation()
    {
        // A second reserve of the same point returns false. Points 21 and -1 are refused, and
        // Reset drops every reservation.
        QVERIFY(engine().ReserveIO(3));
        QVERIFY(!engine().ReserveIO(3));
        QVERIFY(engine().IOReserved(3));
        engine().ReleaseIOReserve(3);
        QVERIFY(!engine().IOReserved(3));
        QVERIFY(engine().ReserveIO(3));
        QVERIFY(!engine().ReserveIO(21));
        QVERIFY(!engine().ReserveIO(-1));
        engine().Reset();
        QVERIFY(!engine().IOReserved(3));
    }

    void screenChoiceMade()
    {
        // Nothing chosen gives -1; position 4 on screen 62 gives 126.
        QCOMPARE(int(engine().ScreenChoiceMade(62)), -1);
        Choose(62, 4);
        QCOMPARE(int(engine().ScreenChoiceMade(62)), 126);
        // Another screen's selection is not this screen's choice.
        QCOMPARE(int(engine().ScreenChoiceMade(166)), -1);
    }

    void ioNum4Tag_data()
    {
        QTest::addColumn<int>("param");
        QTest::addColumn<int>("point");
        // Each pair is a parameter and the point it belongs to, where point 0 means none; for
        // example, P100 and P139 to P141 belong to no point.
        const QList<QPair<int, int>> cases{{0, 0},    {18, 0},   {19, 1},   {23, 5},   {24, 1},   {38, 5},   {39, 6},
                                           {42, 9},   {66, 9},   {67, 10},  {68, 11},  {80, 11},  {81, 10},  {82, 10},
                                           {83, 11},  {89, 11},  {90, 14},  {91, 15},  {99, 15},  {100, 0},  {101, 12},
                                           {102, 13}, {110, 13}, {111, 16}, {114, 17}, {124, 17}, {125, 16}, {126, 16},
                                           {127, 18}, {132, 18}, {133, 19}, {138, 19}, {139, 0},  {140, 0},  {141, 0}};
        for (const auto &c : cases)
            QTest::addRow("P%d", c.first) << c.first << c.second;
    }
    void ioNum4Tag()
    {
        QFETCH(int, param);
        QFETCH(int, point);
        QCOMPARE(int(engine().IO_NUM4TAG(param)), point);
    }

    // Every parameter of the point table belongs, in the factory table, to
    // the block of its point; the analog outputs' shared mode to neither.
    void ioNum4TagFollowsTheFactoryBlocks()
    {
        // Run and fault LED points must sit in their LED blocks, and other points in the block
        // named by their short name. Point 0 is allowed only for the analog outputs' shared mode
        // and for System or Internal Links parameters.
        for (int param = 0; param < BuilderEngine::IO_NUM4TAGSize; ++param) {
            const int point = engine().IO_NUM4TAG(param);
            const QString block = f.device->ParamBlock(param);
            const QByteArray where = QStringLiteral("P%1 (%2) at point %3").arg(param).arg(block).arg(point).toUtf8();
            if (point == BuilderEngine::RunLedPoint)
                QVERIFY2(block == QLatin1String("LED-Run"), where);
            else if (point == BuilderEngine::FaultLedPoint)
                QVERIFY2(block == QLatin1String("LED-Fault"), where);
            else if (point != 0)
                QVERIFY2(block == BuilderEngine::IOShortName(point), where);
            else
                QVERIFY2(param == BlockParameters::AnalogOutput::Mode || block == QLatin1String("System")
                             || block == QLatin1String("Internal Links"),
                         where);
        }
    }

    void pointNames()
    {
        QCOMPARE(BuilderEngine::IOLongName(0), QStringLiteral("Trash"));
        QCOMPARE(BuilderEngine::IOLongName(16), QStringLiteral("Freq/Digital Output 1, Terminal 38"));
        QCOMPARE(BuilderEngine::IOLongName(20), QStringLiteral("Automatic"));
        QCOMPARE(BuilderEngine::IOShortName(11), QStringLiteral("Frequency Input 2"));
        QCOMPARE(int(BuilderEngine::IOStatusParam(7)), 64);
        QCOMPARE(int(BuilderEngine::IOStatusParam(16)), 123);
        QCOMPARE(int(BuilderEngine::ConnectionParam(3)), 21);
        QCOMPARE(int(BuilderEngine::ConnectionParam(11)), 68);
        QCOMPARE(int(BuilderEngine::ConnectionParam(15)), 91);
        // Point 20 has no connection parameter, so 0 comes back.
        QCOMPARE(int(BuilderEngine::ConnectionParam(20)), 0);
    }

    // A listing that cannot be written is said once; the build goes on.
    void listingFailureShownOnce()
    {
        {
            // A second, writable connection drops the IOListing table so the engine's listing
            // writes fail. Its block ends before the actions run, which releases the connection.
            ScopedConnection other(Global::FactoryDatabasePath(true), false);
            QSqlDatabase db = other.Database();
            QVERIFY(db.open());
            QSqlQuery q(db);
            QVERIFY(q.exec(QStringLiteral("DROP TABLE IOListing")));
        }
        // Both screens write a listing row, but only one message with style 48 is shown, and both
        // points are still reserved.
        engine().PerformAction(85);
        engine().PerformAction(188);
        QVERIFY(engine().IOReserved(1));
        QVERIFY(engine().IOReserved(12));
        QCOMPARE(ScriptedMessages::Instance().Count(), 1);
        QCOMPARE(ScriptedMessages::Instance().Last().style, 48);
        QVERIFY(ScriptedMessages::Instance().Last().text.startsWith(
            QStringLiteral("The Input/Output listing could not be recorded:")));
        // The factory database is installed again so later tests get the IOListing table back. The
        // cleanup's Stop then finds the device already null and skips it.
        f.Stop();
        BuilderFixture::InstallBuiltFactory();
    }
};

ARVEX_TEST_MAIN(TestBuilderActions)
#include "tst_BuilderActions.moc"
