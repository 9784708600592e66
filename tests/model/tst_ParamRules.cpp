// The rules a parameter set runs on a write: pointers lend their target's range
// to dependents, selector and gate rules, frequency mode, on every write path,
// overwrite conflicts and the parameters a pointer may name.

#include "AppError.h"
#include "ClassQXPID.h"
#include "ModelFixture.h"
#include "TestMain.h"

#include <memory>

using namespace ModelFixture;

namespace {

// Parameters a pointer is made to name in these tests.
constexpr int Target = 300;      // -50..50, every attribute bit a derived word drops
// Its range 10..20 and zero attributes mean values moved over from Target are clamped to 20 and
// 10.
constexpr int OtherTarget = 301; // 10..20
// TargetDerived keeps 2048, 7 << 5 and 2 from TargetAttributes. A dependent therefore takes those
// bits and drops 8, 16 and 1024.
constexpr qint32 TargetAttributes = 8 | 16 | 1024 | 2048 | (7 << 5) | 2;
constexpr qint32 TargetDerived = 2048 | (7 << 5) | 2;

// Factory limits of a plain parameter k: -1000-k .. 1000+k, unit code k % 28.
qint32 FactoryMin(int k) { return -1000 - k; }
// Example: k = 24 gives -1024..1024 and attributes (24 % 28) << 5 = 768.
qint32 FactoryMax(int k) { return 1000 + k; }
qint32 FactoryAttributes(int k) { return (k % 28) << 5; }

// One parameter's limits, attributes and value. Describe turns them into one string so a failed
// QCOMPARE shows all four.
struct Limits
{
    qint32 min, max, attributes, value;
};

Limits LimitsOf(const ClassQXPID &set, int k)
{
    return {set.ParamMin(k), set.ParamMax(k), set.ParamAttributes(k), set.ParamValue(k)};
}

QString Describe(const Limits &l)
{
    return QStringLiteral("%1..%2 attr %3 value %4").arg(l.min).arg(l.max).arg(l.attributes).arg(l.value);
}

} // namespace

class TestParamRules : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<RecordingHost> host;
    std::unique_ptr<ClassQXPID> set;

private slots:
    void initTestCase()
    {
        QVector<FactoryRow> rows = StandardRows();
        for (int k = 0; k < rows.size(); ++k) {
            // Rows with attributes (the pointers) and row 15 keep their standard values. Every
            // other row gets the k-based limits above.
            if (rows[k].attributes.toInt() != 0 || k == 15)
                continue; // pointers and the count keep the standard layout
            rows[k].min = FactoryMin(k);
            rows[k].max = FactoryMax(k);
            rows[k].attributes = FactoryAttributes(k);
        }
        rows[Target].min = -50;
        rows[Target].max = 50;
        rows[Target].attributes = TargetAttributes;
        rows[OtherTarget].min = 10;
        rows[OtherTarget].max = 20;
        rows[OtherTarget].attributes = 0;
        // Attribute 8, also in TargetAttributes, is what keeps 200, 201 and 300 out of the
        // destination choices tested below.
        for (int k : {200, 201})
            rows[k].attributes = 8;
        // With a minimum of 1, pointer 83 cannot be written back to 0, which overWriteConflicts
        // relies on.
        rows[83].min = 1; // a pointer that cannot be set to 0
        rows[83].value = 1;
        WriteFactory(rows);
    }

    void init()
    {
        ScriptedMessages::Instance().Clear();
        // Each test gets a new host and set. cleanup destroys them in the reverse order.
        host = std::make_unique<RecordingHost>();
        set = std::make_unique<ClassQXPID>();
        QCOMPARE(ScriptedMessages::Instance().Count(), 0);
    }
    void cleanup()
    {
        set.reset();
        host.reset();
    }

    void copyRule_data()
    {
        QTest::addColumn<int>("pointer");
        QTest::addColumn<int>("d1");
        QTest::addColumn<int>("d2");
        for (int n = 19; n <= 23; ++n)
            QTest::addRow("digital input %d", n - 18) << n << n + 5 << n + 10;
        for (int n = 39; n <= 42; ++n)
            QTest::addRow("analog input %d", n - 38) << n << n + 12 << n + 16;
        for (int n = 67; n <= 68; ++n)
            QTest::addRow("frequency input %d", n - 66) << n << n + 6 << n + 8;
    }
    void copyRule()
    {
        QFETCH(int, pointer);
        QFETCH(int, d1);
        QFETCH(int, d2);
        // 900 and -900 lie inside every dependent's factory range, for example -1024..1024 for 24.
        set->SetParamValue(d1, 900);
        set->SetParamValue(d2, -900);

        // Named: the dependents take the target's range and clamp into it.
        set->SetParamValue(pointer, Target);
        // Naming Target books it to the pointer. Dependents then clamp into -50..50: 900 becomes
        // 50 and -900 becomes -50. After moving to OtherTarget, 50 becomes 20 and -50 becomes 10.
        QCOMPARE(set->ParamSource(Target), pointer);
        for (int d : {d1, d2}) {
            QCOMPARE(set->ParamMin(d), -50);
            QCOMPARE(set->ParamMax(d), 50);
            QCOMPARE(set->ParamAttributes(d), TargetDerived);
        }
        QCOMPARE(set->ParamValue(d1), 50);
        QCOMPARE(set->ParamValue(d2), -50);

        // Moved on: the old target is free, the new one is booked.
        set->SetParamValue(pointer, OtherTarget);
        QCOMPARE(set->ParamSource(Target), 0);
        QCOMPARE(set->ParamSource(OtherTarget), pointer);
        QCOMPARE(set->ParamValue(d1), 20);
        QCOMPARE(set->ParamValue(d2), 10);

        // Unlinked: factory limits back, values kept even outside them.
        set->SetParamUpdate(d1, 5000);
        // SetParamUpdate stored 5000 without clamping. Unlinking restores factory limits but keeps
        // values, so 5000 stays above d1's maximum.
        set->SetParamValue(pointer, 0);
        QCOMPARE(set->ParamSource(OtherTarget), 0);
        for (int d : {d1, d2}) {
            QCOMPARE(set->ParamMin(d), FactoryMin(d));
            QCOMPARE(set->ParamMax(d), FactoryMax(d));
            QCOMPARE(set->ParamAttributes(d), FactoryAttributes(d));
        }
        QCOMPARE(set->ParamValue(d1), 5000);
        QCOMPARE(set->ParamValue(d2), 10);

        // A value naming no parameter (only the controller can store one) points nowhere.
        set->SetParamValue(pointer, Target);
        // 9000 names no parameter, so the booking of Target is dropped and the dependents go back
        // to factory limits.
        set->SetParamUpdate(pointer, 9000);
        QCOMPARE(set->ParamSource(Target), 0);
        QCOMPARE(set->ParamMin(d1), FactoryMin(d1));
        QCOMPARE(set->ParamAttributes(d2), FactoryAttributes(d2));
    }

    void bookkeeping()
    {
        // Pointer 83 and the even links 140..178 are 21 pointers. Each names its own target from
        // 400 to 420, and each booking is checked.
        QList<int> pointers{83};
        for (int n = 140; n <= 178; n += 2)
            pointers << n;
        int target = 400;
        for (int n : pointers)
            set->SetParamValue(n, target++);
        target = 400;
        for (int n : pointers)
            QCOMPARE(set->ParamSource(target++), n);

        // The source halves of the links and every other parameter keep no book.
        for (int n = 139; n <= 177; n += 2)
            set->SetParamValue(n, 450);
        // Odd tags 139..177 and 90 store values that name 450 and 451 but book nothing.
        set->SetParamValue(90, 451);
        QCOMPARE(set->ParamSource(450), 0);
        QCOMPARE(set->ParamSource(451), 0);
    }

    // A pointer that lets go of a parameter another pointer has taken over
    // since leaves the other pointer's entry alone.
    void sharedTarget_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::newRow("two links") << 140 << 142;
        QTest::newRow("input, then link") << 19 << 140;
        QTest::newRow("link, then input") << 140 << 39;
    }
    void sharedTarget()
    {
        QFETCH(int, first);
        QFETCH(int, second);
        // The second pointer takes over Target's booking. Moving the first away or unlinking it
        // does not clear the entry that now belongs to the second.
        set->SetParamValue(first, Target);
        set->SetParamValue(second, Target);
        QCOMPARE(set->ParamSource(Target), second);

        set->SetParamValue(first, OtherTarget);
        QCOMPARE(set->ParamSource(Target), second);
        QCOMPARE(set->ParamSource(OtherTarget), first);

        set->SetParamValue(first, 0);
        QCOMPARE(set->ParamSource(Target), second);
        QCOMPARE(set->ParamSource(OtherTarget), 0);

        set->SetParamValue(second, 0);
        QCOMPARE(set->ParamSource(Target), 0);
    }

    void selectorRule_data()
    {
        QTest::addColumn<int>("selector");
        QTest::newRow("relay output 1") << 90;
        QTest::newRow("relay output 2") << 91;
        QTest::newRow("frequency output 1") << 113;
        QTest::newRow("frequency output 2") << 114;
    }
    void selectorRule()
    {
        QFETCH(int, selector);
        // For selector 90: the flag is 92, the on threshold 94 and the off threshold 96.
        const int flag = selector + 2;
        const int on = selector + 4;
        const int off = selector + 6;
        set->SetParamValue(on, 900);
        set->SetParamValue(off, -900);
        // With the flag at 1 (absolute value), the thresholds run 0..50 once Target is named. With
        // the flag at 0, they run -50..50.
        set->SetParamValue(flag, 1);

        // Absolute value taken: the thresholds start at 0.
        set->SetParamValue(selector, Target);
        for (int t : {on, off}) {
            QCOMPARE(set->ParamMin(t), 0);
            QCOMPARE(set->ParamMax(t), 50);
            QCOMPARE(set->ParamAttributes(t), TargetDerived);
        }
        QCOMPARE(set->ParamSource(Target), 0); // a selector keeps no book

        // The flag's own change reshapes them too.
        set->SetParamValue(flag, 0);
        QCOMPARE(set->ParamMin(on), -50);
        QCOMPARE(set->ParamMin(off), -50);
        QCOMPARE(set->ParamMax(off), 50);

        // Thresholds are never clamped, and their own changes trigger nothing.
        QCOMPARE(set->ParamValue(on), 900);
        QCOMPARE(set->ParamValue(off), -900);
        // Changing a threshold leaves the other threshold's limits as they were.
        set->SetParamValue(on, 10);
        QCOMPARE(set->ParamMin(off), -50);

        // Unlinking restores factory limits, and -900 survives because thresholds are never
        // clamped.
        set->SetParamValue(selector, 0);
        for (int t : {on, off}) {
            QCOMPARE(set->ParamMin(t), FactoryMin(t));
            QCOMPARE(set->ParamMax(t), FactoryMax(t));
            QCOMPARE(set->ParamAttributes(t), FactoryAttributes(t));
        }
        QCOMPARE(set->ParamValue(off), -900);
    }

    // Shapes: B operand 0..1 (64) clamped, O output 0..1 (72) not clamped,
    // N filter count 0..15 (160) clamped, F factory clamped, U factory as is.
    void gateFunction_data()
    {
        QTest::addColumn<int>("gate");
        QTest::addColumn<int>("function");
        QTest::addColumn<QString>("shapes"); // operand A, operand B, output

        // Indexed by function 0..22. Rows 23, 30 and -1, outside that range, expect the same
        // shapes as function 0.
        const char *byFunction[] = {"BBO", "BBO", "BBO", "BBO", "BBO", "BBO", "BBO", "FFO", "FFO", "FFO", "FFO", "FFO",
                                    "FFO", "FFU", "FFU", "FFU", "FFU", "FFU", "FFU", "FNU", "BBO", "FBU", "FBU"};
        for (int g = 0; g <= 22; ++g)
            QTest::addRow("gate 1, function %d", g) << 1 << g << byFunction[g];
        QTest::newRow("gate 1, function 23") << 1 << 23 << "BBO";
        QTest::newRow("gate 1, function 30") << 1 << 30 << "BBO";
        QTest::newRow("gate 1, function -1") << 1 << -1 << "BBO";
        QTest::newRow("gate 2, filter") << 2 << 19 << "FNU";
        QTest::newRow("gate 3, comparison") << 3 << 9 << "FFO";
        QTest::newRow("gate 4, edge latch") << 4 << 22 << "FBU";
        QTest::newRow("gate 4, NOT") << 4 << 6 << "BBO";
    }
    void gateFunction()
    {
        QFETCH(int, gate);
        QFETCH(int, function);
        QFETCH(QString, shapes);
        // Gate 1 uses function parameter 378, with 382 and 386 as operands and 390 as output.
        // Gates 2 to 4 shift all four by one per gate.
        const int f = 377 + gate;
        const int params[] = {f + 4, f + 8, f + 12};
        // Values beyond any limit, as only the controller can leave them.
        for (int p : params)
            set->SetParamUpdate(p, 5000);

        set->SetParamValue(f, function);

        for (int i = 0; i < 3; ++i) {
            const int p = params[i];
            Limits expected{};
            // Expected values follow from 5000: B clamps it to 1, O keeps it, N clamps it to 15, F
            // clamps it to the factory maximum (1382 for 382), and U keeps it.
            switch (shapes.at(i).toLatin1()) {
            case 'B':
                expected = {0, 1, 64, 1};
                break;
            case 'O':
                expected = {0, 1, 72, 5000};
                break;
            case 'N':
                expected = {0, 15, 160, 15};
                break;
            case 'F':
                expected = {FactoryMin(p), FactoryMax(p), FactoryAttributes(p), FactoryMax(p)};
                break;
            case 'U':
                expected = {FactoryMin(p), FactoryMax(p), FactoryAttributes(p), 5000};
                break;
            }
            QCOMPARE(Describe(LimitsOf(*set, p)), Describe(expected));
        }
    }

    void frequencyMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("c0");
        QTest::addColumn<int>("c1");
        QTest::addColumn<int>("status");
        // Columns: the mode parameter, two calibration parameters, and the status parameter. Input
        // 2's mode sits at 489, far from its other parameters.
        QTest::newRow("frequency input 1") << 81 << 69 << 71 << 79;
        QTest::newRow("frequency input 2") << 489 << 70 << 72 << 80;
    }
    void frequencyMode()
    {
        QFETCH(int, mode);
        QFETCH(int, c0);
        QFETCH(int, c1);
        QFETCH(int, status);
        set->SetParamUpdate(c0, 50000);
        set->SetParamUpdate(c1, 100);
        set->SetParamUpdate(status, 50000);

        // Inches: 6.00 .. 360.00, unsigned, the status read-only and not clamped.
        set->SetParamValue(mode, 1);
        // In mode 1, c0's 50000 clamps to 36000, c1's 100 rises to 600, and the status keeps
        // 50000.
        QCOMPARE(Describe(LimitsOf(*set, c0)), Describe({600, 36000, 2402, 36000}));
        QCOMPARE(Describe(LimitsOf(*set, c1)), Describe({600, 36000, 2402, 600}));
        QCOMPARE(Describe(LimitsOf(*set, status)), Describe({600, 36000, 2410, 50000}));

        // In mode 2 the factory limits return and the values stay as mode 1 left them, so c1
        // remains 600.
        set->SetParamValue(mode, 2);
        for (int p : {c0, c1, status})
            QCOMPARE(Describe(LimitsOf(*set, p)),
                     Describe({FactoryMin(p), FactoryMax(p), FactoryAttributes(p), set->ParamValue(p)}));
        QCOMPARE(set->ParamValue(c1), 600);
    }

    // The rules run for the controller's values too, and again for the
    // whole set when it returns to the factory values.
    void rulesOnEveryPath()
    {
        // The controller path books Target as well: 24 takes max 50. Then function 19 on gate 1
        // gives operand 386 the N shape, max 15.
        set->SetParamUpdate(19, Target);
        QCOMPARE(set->ParamMax(24), 50);
        QCOMPARE(set->ParamSource(Target), 19);
        set->SetParamUpdate(378, 19);
        QCOMPARE(set->ParamMax(386), 15);

        // The factory reset runs the rules again. Target is unbooked, 24 returns to 1024, and 386
        // and 390 take the B and O shapes of the factory function.
        set->InitializeParamFromFactory();
        QCOMPARE(set->ParamSource(Target), 0);
        QCOMPARE(set->ParamMax(24), FactoryMax(24));
        QCOMPARE(set->ParamMax(386), 1);
        QCOMPARE(set->ParamAttributes(390), 72);
    }

    void overWriteConflicts_data()
    {
        QTest::addColumn<int>("pointer");
        QTest::addColumn<int>("answer"); // 0: no question expected
        QTest::addColumn<bool>("result");
        QTest::addColumn<bool>("unlinked");
        QTest::newRow("not driven") << 0 << 0 << true << false;
        // The answer is the scripted button reply: 6 for the Yes rows and 7 for the No row. A 0
        // row expects no question.
        QTest::newRow("driven, Yes") << 19 << 6 << true << true;
        QTest::newRow("driven, No") << 19 << 7 << false << false;
        QTest::newRow("link, Yes") << 146 << 6 << true << true;
        QTest::newRow("pointer cannot be 0, Yes") << 83 << 6 << false << false;
    }
    void overWriteConflicts()
    {
        QFETCH(int, pointer);
        QFETCH(int, answer);
        QFETCH(bool, result);
        QFETCH(bool, unlinked);
        host->online = true;
        if (pointer)
            set->SetParamValue(pointer, Target);
        // Clearing the pointer's write flag and the modified flag means the checks after a Yes
        // show that the unlink itself set them.
        set->SetParamWriteFlag(pointer, 0);
        set->SetSoftwareModifiedFlag(false);
        ScriptedMessages::Instance().Clear();
        if (answer)
            ScriptedMessages::Instance().Answer(answer);

        // With Target not driven (pointer 0), the result is true and no question is asked.
        QCOMPARE(set->OverWriteConflicts(Target), result);

        const auto &messages = ScriptedMessages::Instance().Messages();
        if (!answer) {
            QCOMPARE(messages.size(), 0);
            return;
        }
        QVERIFY(messages.size() >= 1);
        QCOMPARE(messages[0].text,
                 QStringLiteral("P%1 is already set to (300) P300.\nOverwrite this input?").arg(pointer));
        QCOMPARE(messages[0].style, 4);
        QCOMPARE(messages[0].caption, QStringLiteral("Overwrite destination conflict?"));
        if (unlinked) {
            // Through the value writer: marked for writing, modified, rules run.
            QCOMPARE(set->ParamValue(pointer), 0);
            QCOMPARE(set->ParamSource(Target), 0);
            QCOMPARE(set->ParamWriteFlag(pointer), int(WriteFlagPending));
            QVERIFY(set->SoftwareModifiedFlag());
            if (pointer == 19)
                QCOMPARE(set->ParamMax(24), FactoryMax(24));
        } else {
            QCOMPARE(set->ParamValue(pointer), Target);
            QCOMPARE(set->ParamSource(Target), pointer);
        }
        // For 83, Yes tries to write 0 below its minimum of 1. The write is refused with a second
        // message, and the link stays in place.
        if (pointer == 83) // 0 is below its minimum: refused with the limit message
            QCOMPARE(messages.last().text, QStringLiteral("Invalid property value Parameter: 83"));
        else
            QCOMPARE(messages.size(), 1);
    }

    void selectableParameters_data()
    {
        QTest::addColumn<int>("tag");
        QTest::addColumn<int>("value");
        QTest::addColumn<QList<int>>("absent");
        QTest::addColumn<QList<int>>("present");
        QTest::addColumn<QString>("selected"); // empty: nothing selected

        // Read-only: 15, 200, 201, 300, the logic gates' outputs 390..393.
        QTest::newRow("destination pointer")
            << 140 << 301 << QList<int>{140, 15, 200, 201, 300, 390} << QList<int>{0, 139, 141, 546} << "301 P301";
        // A pointer at 0 offers and selects "0 P0" but not itself, and 15 stays out of the
        // destinations.
        QTest::newRow("destination at 0") << 19 << 0 << QList<int>{19, 15} << QList<int>{0} << "0 P0";
        // The value names a read-only parameter that is not offered, so nothing is selected.
        QTest::newRow("destination naming a read-only") << 142 << 200 << QList<int>{142, 200} << QList<int>{0} << "";
        // A source pointer may name read-only parameters such as 15, 200 and 390, but still not
        // itself.
        QTest::newRow("source pointer") << 90 << 15 << QList<int>{90} << QList<int>{0, 15, 200, 390, 546} << "15 P15";
        QTest::newRow("plain parameter naming itself") << 30 << 30 << QList<int>{30} << QList<int>{15, 29, 31} << "";
    }
    void selectableParameters()
    {
        QFETCH(int, tag);
        QFETCH(int, value);
        QFETCH(QList<int>, absent);
        QFETCH(QList<int>, present);
        QFETCH(QString, selected);
        set->SetParamUpdate(tag, value);

        // items hold "k Pk" entries starting with "0 P0" in ascending order. selectedIndex is -1
        // when the current value is not among them.
        const ClassQXPID::ParameterChoices choices = set->AddValidSourceDestinationParameters(tag);

        for (int k : present)
            QVERIFY2(choices.items.contains(QStringLiteral("%1 P%1").arg(k)), qPrintable(QString::number(k)));
        for (int k : absent)
            QVERIFY2(!choices.items.contains(QStringLiteral("%1 P%1").arg(k)), qPrintable(QString::number(k)));
        QCOMPARE(choices.items.first(), QStringLiteral("0 P0"));
        // Ascending, one per parameter offered.
        int last = -1;
        for (const QString &item : choices.items) {
            const int n = item.section(QLatin1Char(' '), 0, 0).toInt();
            QVERIFY(n > last);
            last = n;
        }
        if (selected.isEmpty())
            QCOMPARE(choices.selectedIndex, -1);
        else
            QCOMPARE(choices.items.value(choices.selectedIndex), selected);
        QCOMPARE(ScriptedMessages::Instance().Count(), 0);
    }

    void sourcePointerOffersAllButItself()
    {
        // Pointer 113 is offered every parameter but itself, 546 items. 547 is past the last tag,
        // so it raises a subscript error, as -1 does.
        QCOMPARE(int(set->AddValidSourceDestinationParameters(113).items.size()), 546);
        QCOMPARE(ErrorOf([&] { set->AddValidSourceDestinationParameters(547); }), long(AppError::SubscriptNumber));
        QCOMPARE(ErrorOf([&] { set->OverWriteConflicts(-1); }), long(AppError::SubscriptNumber));
    }

    // A set with fewer parameters than the rules name keeps to its own.
    void smallSet()
    {
        set.reset();
        // Only parameters 0..29 exist, and 25 gets the range 3..9 for the link below.
        QVector<FactoryRow> rows = StandardRows(30);
        rows[25].min = 3;
        rows[25].max = 9;
        WriteFactory(rows);
        set = std::make_unique<ClassQXPID>();
        // 19's dependents are 24 and 29, both inside the set, so 24 takes 25's maximum of 9.
        set->SetParamValue(19, 25);
        QCOMPARE(set->ParamMax(24), 9);
        // Pointer 23's second dependent, 33, lies past the set's 30 parameters. The write runs
        // without error and leaves 19's booking of 25 in place.
        set->SetParamValue(23, 0);
        QCOMPARE(set->ParamSource(25), 19);
    }
};

ARVEX_TEST_MAIN(TestParamRules)
#include "tst_ParamRules.moc"
