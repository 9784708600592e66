// The parameter editor: its form by unit code, option lists and the picker,
// numeric entry and its checks, keys and closing, and the volts text.

#include "BlockFixture.h"
#include "MDIFormFunctions.h"
#include "ModifyValueRules.h"
#include "TestMain.h"

#include <QComboBox>
#include <QLabel>

using namespace BlockFixture;

namespace {

// Parameter 100 with these attributes and limits, and its value.
ClassQXPID *Arrange(int attributes, int min, int max, int value)
{
    // CurrentDevice runs the lambda on the factory rows before the device is built, so only
    // parameter 100's attributes and limits differ from the defaults; the value is stored
    // afterwards with SetParamUpdate.
    ClassQXPID *device = CurrentDevice([=](QVector<FactoryRow> &rows) {
        rows[100].attributes = attributes;
        rows[100].min = min;
        rows[100].max = max;
    });
    device->SetParamUpdate(100, value);
    return device;
}

// Every form is prepared this way before SetupForm. A second tag of 0 leaves the editor on one
// parameter, and a nonzero one pairs the two words, as the two-word rows below do with 100 and 101
// or 200 and 201.
void Prepare(FormModifyValue &form, int param, int param2 = 0)
{
    form.SetParamTag(qint16(param));
    form.SetParamTag2(qint16(param2));
    form.SetDeviceType(&Global::MainDevices().AvxQx());
    form.SetDevice(Global::CurrentDeviceKey());
}

// isVisibleTo(&form) judges each option against the form itself, so the list is right before the
// form is shown, which most tests never do.
QStringList ShownOptions(const FormModifyValue &form)
{
    QStringList texts;
    for (int i = 0; i < FormModifyValue::OptionCount; ++i)
        if (form.Option1(i)->isVisibleTo(&form))
            texts.append(form.Option1(i)->text());
    return texts;
}

// Only the texts, in the order they were raised; tests that care about style or caption read
// ScriptedMessages directly.
QStringList Messages()
{
    QStringList texts;
    for (const RecordedMessage &m : ScriptedMessages::Instance().Messages())
        texts.append(m.text);
    return texts;
}

} // namespace

class TestFormModifyValue : public QObject
{
    Q_OBJECT
    std::unique_ptr<QWidget> mainWindow;

private slots:
    // A bare widget is registered as the main form for the whole run and is released only in
    // cleanupTestCase.
    void initTestCase()
    {
        mainWindow = std::make_unique<QWidget>();
        MDIFormFunctions::RegisterForm(mainWindow.get());
    }
    void cleanupTestCase() { mainWindow.reset(); }
    // Clearing messages per test keeps each Messages() comparison to that test's own output, and
    // removing devices lets the next CurrentDevice start from fresh factory rows.
    void init() { ScriptedMessages::Instance().Clear(); }
    void cleanup() { RemoveDevices(); }

    // The unit code alone (bits 5-9) chooses the editor, its caption, its
    // entries and its size.
    void editorByUnitCode_data()
    {
        QTest::addColumn<int>("attributes");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("numeric");

        // The pointer and numeric rows show no options; the two-option editors share one size and
        // all numeric editors another.
        const QStringList none;
        const QSize twoOption(2760, 2000), numeric(4080, 2460);
        // Attributes are the code shifted left by 5, as 64 = 2 << 5. Rows such as 112 = (3 << 5) |
        // 16, 49 = (1 << 5) | 16 | 1 and 370 = (11 << 5) | 16 | 2 carry extra low bits that must
        // not change the editor chosen.
        QTest::newRow("0 pointer") << 0 << "Select Parameter (100)" << none << QSize(4485, 1800) << false;
        QTest::newRow("2 False/True") << 64 << "Select Value (100)" << QStringList{"False", "True"} << twoOption
                                      << false;
        QTest::newRow("4") << 128 << "Select Value (100)" << QStringList{"Open", "Closed"} << twoOption << false;
        QTest::newRow("19") << 608 << "Select Value (100)" << QStringList{"Accel", "Decel"} << twoOption << false;
        QTest::newRow("3 stop-only") << 112 << "Select Mode (100)" << QStringList{"Freq", "Digital"} << twoOption
                                     << false;
        QTest::newRow("14") << 448 << "Select Mode (100)" << QStringList{"Down", "Up"} << twoOption << false;
        QTest::newRow("15") << 480 << "Select Mode (100)" << QStringList{"Freq", "Sonic"} << twoOption << false;
        QTest::newRow("17") << 544 << "Select Polarity (100)" << QStringList{"Unipolar", "Bipolar"} << twoOption
                            << false;
        QTest::newRow("27") << 864 << "Select Type (100)" << QStringList{"Linear", "Standard"} << twoOption << false;
        QTest::newRow("10") << 320 << "Select Parity (100)" << QStringList{"None", "Odd", "Even"} << QSize(3000, 2000)
                            << false;
        QTest::newRow("18") << 576 << "Choose  (100)" << QStringList{"No Action", "Reset", "Preset"}
                            << QSize(3000, 2000) << false;
        QTest::newRow("9") << 288 << "Select Baud Rate (100)" << QStringList{"2400", "4800", "9600", "19200", "38400"}
                           << QSize(3000, 2400) << false;
        QTest::newRow("20") << 640 << "Choose  (100)" << QStringList{"Timer", "Speed", "Either", "Both"}
                            << QSize(2760, 2000) << false;
        QTest::newRow("1 stop-only one decimal") << 49 << "Enter New Value (100)" << none << numeric << true;
        QTest::newRow("11 stop-only two decimals") << 370 << "Enter New Value (100)" << none << numeric << true;
        // addRow names each row by its code; code * 32 places it in bits 5-9, so 22 gives 704 with
        // no other bit set.
        for (int code : {5, 6, 7, 8, 22, 23, 24, 25, 26, 28, 29, 30, 31})
            QTest::addRow("%d", code) << code * 32 << "Enter New Value (100)" << none << numeric << true;
    }
    void editorByUnitCode()
    {
        QFETCH(int, attributes);
        QFETCH(QString, caption);
        QFETCH(QStringList, options);
        QFETCH(QSize, size);
        QFETCH(bool, numeric);

        // Limits 0..1000 with value 0 are valid for every editor, so the editor depends on the
        // attribute word alone.
        Arrange(attributes, 0, 1000, 0);
        FormModifyValue form;
        Prepare(form, 100);
        form.SetupForm(0);
        QCOMPARE(form.windowTitle(), caption);
        QCOMPARE(ShownOptions(form), options);
        QCOMPARE(form.DesignSize(), size);
        QCOMPARE(form.TextValue(2)->isVisibleTo(&form), numeric);
        // The parameter picker appears only for unit code 0; every other code hides it.
        QCOMPARE(form.ComboParameterSelect()->isVisibleTo(&form), UnitCodeOf(attributes) == 0);
        QVERIFY(form.CommandOK()->isVisibleTo(&form) && form.CommandCancel()->isVisibleTo(&form));
    }

    // The long lists: all entries, first and last, and the window's size.
    void optionLists_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("entries");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("last");
        QTest::addColumn<QSize>("size");
        // For code 16 the expected last entry is left empty, which below switches to a prefix
        // check.
        QTest::newRow("gate types") << 12 << "Select Gate Type (100)" << 23 << "AND"
                                    << "Negative Edge Latch" << QSize(2760, 6560);
        QTest::newRow("timer types") << 13 << "Select Timer Type (100)" << 7 << "On Delay"
                                     << "Delayed Start Repeat Cycle" << QSize(4000, 2720);
        QTest::newRow("21") << 21 << "Select Type (100)" << 8 << "E-Stop"
                            << "Stop Delay" << QSize(4000, 2960);
        QTest::newRow("16") << 16 << "Choose  (100)" << 5 << "None"
                            << "" << QSize(3705, 2115);
    }
    void optionLists()
    {
        QFETCH(int, code);
        QFETCH(QString, caption);
        QFETCH(int, entries);
        QFETCH(QString, first);
        QFETCH(QString, last);
        QFETCH(QSize, size);
        // code * 32 gives an attribute word holding only the unit code, e.g. 12 gives 384.
        Arrange(code * 32, 0, 100, 0);
        FormModifyValue form;
        Prepare(form, 100);
        form.SetupForm(0);
        const QStringList shown = ShownOptions(form);
        QCOMPARE(form.windowTitle(), caption);
        QCOMPARE(shown.size(), entries);
        QCOMPARE(shown.first(), first);
        if (!last.isEmpty())
            QCOMPARE(shown.last(), last);
        else // "Line/Winder" or "Line/Letoff", as the vocabulary stands
            QVERIFY(shown.last().startsWith(QStringLiteral("Line/")));
        QCOMPARE(form.DesignSize(), size);
        // The window size from ModifyValueRules must equal the form's design size, so the rule
        // table and the built form cannot drift apart.
        QCOMPARE(ModifyValueRules::WindowSize(ModifyValueRules::EditorFor(code)), size);
    }

    // The option of the current value is ticked and is the entry; a value
    // without an option ticks none and leaves the entry empty.
    void optionTick()
    {
        // Code 2 with range 0..1 and value 1: SetupForm(1) must tick the second option and put "1"
        // in the entry.
        Arrange(64, 0, 1, 1);
        FormModifyValue form;
        Prepare(form, 100);
        form.SetupForm(1);
        QVERIFY(form.Option1(1)->isChecked());
        QCOMPARE(form.EnteredText(), QStringLiteral("1"));
        form.Option1(0)->click();
        QCOMPARE(form.EnteredText(), QStringLiteral("0"));

        // 5 matches no option, so nothing is ticked; OK then refuses the empty entry and moves the
        // focus to the first option while the form stays open.
        form.SetupForm(5);
        QVERIFY(!form.Option1(0)->isChecked() && !form.Option1(1)->isChecked());
        QCOMPARE(form.EnteredText(), QString());
        form.show();
        form.CommandOK()->click();
        QCOMPARE(Messages(), QStringList{QStringLiteral("Must be a numeric value. Please Re-enter.")});
        QVERIFY(form.isVisible());
        QCOMPARE(form.focusWidget(), form.Option1(0));
    }

    // The picker offers every parameter but the pointer itself, and for a
    // destination pointer no read-only parameter; the current value is chosen.
    void picker()
    {
        // Row 120 gets attribute word 8, and the test then expects the destination picker for P67
        // to leave P120 out while the source picker for P90 keeps it.
        ClassQXPID *device = CurrentDevice([](QVector<FactoryRow> &rows) { rows[120].attributes = 8; });
        device->SetParamValue(67, 30);
        FormModifyValue form;
        Prepare(form, 67);
        form.SetupForm(30);
        QComboBox *combo = form.ComboParameterSelect();
        QCOMPARE(form.windowTitle(), QStringLiteral("Select Parameter (67)"));
        QCOMPARE(combo->itemText(0), QStringLiteral("0 P0"));
        // The expected count is every software parameter except the pointer itself and those
        // IsType reports read-only; entries read "n Pn", starting at "0 P0".
        int offered = 0;
        for (int n = 0; n < device->ParamCountSoftware(); ++n)
            offered += n != 67 && !device->IsType(AttrReadOnly, n);
        QCOMPARE(combo->count(), offered);
        QCOMPARE(combo->findText(QStringLiteral("67 P67")), -1);
        QCOMPARE(combo->findText(QStringLiteral("120 P120")), -1);
        QCOMPARE(combo->currentText(), QStringLiteral("30 P30"));
        QCOMPARE(form.EnteredText(), QStringLiteral("30"));
        combo->setCurrentIndex(combo->findText(QStringLiteral("200 P200")));
        QCOMPARE(form.EnteredText(), QStringLiteral("200"));

        // A source pointer may read a read-only parameter.
        FormModifyValue source;
        Prepare(source, 90);
        source.SetupForm(0);
        QVERIFY(source.ComboParameterSelect()->findText(QStringLiteral("120 P120")) >= 0);

        // A value that is not offered selects nothing.
        device->SetParamUpdate(67, 120);
        FormModifyValue unoffered;
        Prepare(unoffered, 67);
        unoffered.SetupForm(120);
        QCOMPARE(unoffered.ComboParameterSelect()->currentIndex(), -1);
        QCOMPARE(unoffered.EnteredText(), QString());
    }

    // The numeric entry: maximum, minimum and value with the unit.
    void numericContents_data()
    {
        QTest::addColumn<int>("mode"); // 0 one parameter, 1 two-word, 2 volts
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QStringList>("boxes");
        QTest::addColumn<QString>("units");

        // Attribute 34 is (1 << 5) | 2: limits of ±20000 and value 1250 read as ±200.00 and 12.50
        // with two decimals.
        QTest::newRow("one parameter") << 0 << "Enter New Value (100)" << QStringList{"200.00", "-200.00", "12.50"}
                                       << "%";
        // Row 200 carries 2048 | (11 << 5) | 2. The limits 32767 and 65535 combine to 32767 *
        // 65536 + 65535 = 2147483647, shown as 21474836.47, and the value 34464 + 1 * 65536 =
        // 100000 shows as 1000.00.
        QTest::newRow("two-word") << 1 << "Enter New Value (100, 101)" << QStringList{"21474836.47", "0.00", "1000.00"}
                                  << "in";
        // 4092 counts read as 10.00 V and 2046 as 5.00 V; the caption carries no parameter number.
        QTest::newRow("volts") << 2 << "Enter New Value" << QStringList{"10.00", "0.00", "5.00"} << "Volts";
    }
    void numericContents()
    {
        QFETCH(int, mode);
        QFETCH(QString, caption);
        QFETCH(QStringList, boxes);
        QFETCH(QString, units);

        ClassQXPID *device = CurrentDevice([](QVector<FactoryRow> &rows) {
            // The first three fields are minimum, maximum and attribute word, matching the fields
            // set by name elsewhere in these tests.
            rows[100] = {-20000, 20000, 34, 0, 0, "P100", "B"};
            rows[200] = {0, 65535, 2048 + 352 + 2, 0, 0, "Max Length (LSW)", "B"};
            rows[201] = {0, 32767, 160, 0, 0, "Max Length (MSW)", "B"};
            rows[300] = {0, 4092, 0, 0, 0, "Volts", "B"};
        });
        FormModifyValue form;
        if (mode == 0) {
            Prepare(form, 100);
            device->SetParamUpdate(100, 1250);
            form.SetupForm(1250);
        } else if (mode == 1) {
            Prepare(form, 200, 201);
            // Value 34464, mode 1 and high word 1; the caption from the data row is replaced
            // because this mode edits parameters 200 and 201.
            form.SetupForm(34464, 1, 1);
            caption = QStringLiteral("Enter New Value (200, 201)");
        } else {
            Prepare(form, 300);
            // Mode 2 reads 2046 as counts of the volts scale.
            form.SetupForm(2046, 2);
        }
        QCOMPARE(form.windowTitle(), caption);
        QCOMPARE(form.DesignSize(), QSize(4080, 2460));
        QCOMPARE((QStringList{form.TextValue(0)->text(), form.TextValue(1)->text(), form.TextValue(2)->text()}), boxes);
        for (int k = 0; k < 3; ++k)
            QCOMPARE(form.LabelUnits(k)->text(), units);
        QCOMPARE(form.LabelValue(0)->text(), QStringLiteral("Max Value"));
        QCOMPARE(form.LabelValue(1)->text(), QStringLiteral("Min Value"));
        QCOMPARE(form.LabelValue(2)->text(), QStringLiteral("New Value"));
        QVERIFY(!form.TextValue(0)->isEnabled() && !form.TextValue(1)->isEnabled() && form.TextValue(2)->isEnabled());
        QCOMPARE(form.EnteredText(), boxes[2]);
        QCOMPARE(form.TwoWordMode(), mode == 1);
        QCOMPARE(form.VoltsMode(), mode == 2);
        // Shown, the value box has the focus with its text selected, so typing replaces it.
        form.show();
        // The focus and selection are checked only once the window is active, since focus is not
        // settled on a window that has not been activated.
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QCOMPARE(form.focusWidget(), form.TextValue(2));
        QCOMPARE(form.TextValue(2)->selectedText(), boxes[2]);
    }

    // OK's verdict in the three modes.
    void validation_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("attributes");
        QTest::addColumn<int>("max");  // of the parameter (the low word)
        QTest::addColumn<int>("max2"); // of the high word
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("value2");
        QTest::addColumn<QString>("message");

        const QString numeric = QStringLiteral("Must be a numeric value. Please Re-enter.");
        const QString percent = QStringLiteral("Please enter a value between -200.00 % and 200.00 %");
        // Attribute 34 gives two decimals, and the limits are set to ±max below, so 20000 stands
        // for ±200.00 %.
        QTest::newRow("empty") << 0 << 34 << 20000 << 0 << "" << false << 0 << 0 << numeric;
        QTest::newRow("letters") << 0 << 34 << 20000 << 0 << "abc" << false << 0 << 0 << numeric;
        QTest::newRow("two decimals") << 0 << 34 << 20000 << 0 << "12.5" << true << 1250 << 0 << "";
        QTest::newRow("the maximum") << 0 << 34 << 20000 << 0 << "200" << true << 20000 << 0 << "";
        // 200.01 is 20001 hundredths, one step above 20000, and the refusal names both limits with
        // the unit.
        QTest::newRow("one step above") << 0 << 34 << 20000 << 0 << "200.01" << false << 0 << 0 << percent;
        QTest::newRow("one step below") << 0 << 34 << 20000 << 0 << "-200.01" << false << 0 << 0 << percent;
        // Attribute 1 gives one decimal: 0.44 becomes 4.4 tenths and is rounded to 4.
        QTest::newRow("rounded to the step") << 0 << 1 << 20000 << 0 << "0.44" << true << 4 << 0 << "";
        // 1e12 parses as a number, so it gets the range message rather than the numeric one.
        QTest::newRow("too large to store") << 0 << 34 << 20000 << 0 << "1e12" << false << 0 << 0 << percent;
        // Attribute 33 gives one decimal, and "1.5" becomes 15.
        QTest::newRow("a point, whatever the locale") << 0 << 33 << 20000 << 0 << "1.5" << true << 15 << 0 << "";

        // Two-word: hundredths, low word then high word.
        const QString words = QStringLiteral("Please enter a value between 21474836.47 and 0.00");
        // 1000 is 100000 hundredths: 100000 = 1 * 65536 + 34464, so the low word is 34464 and the
        // high word 1.
        QTest::newRow("two-word 1000") << 1 << 354 << 65535 << 32767 << "1000" << true << 34464 << 1 << "";
        // 655.36 is 65536 hundredths exactly, which carries entirely into the high word; 655.35
        // stays in the low word as 65535.
        QTest::newRow("two-word 655.36") << 1 << 354 << 65535 << 32767 << "655.36" << true << 0 << 1 << "";
        QTest::newRow("two-word 655.35") << 1 << 354 << 65535 << 32767 << "655.35" << true << 65535 << 0 << "";
        QTest::newRow("two-word 0.01") << 1 << 354 << 65535 << 32767 << "0.01" << true << 1 << 0 << "";
        QTest::newRow("two-word -1") << 1 << 354 << 65535 << 32767 << "-1" << false << 0 << 0 << words;
        // With a high-word maximum of 10 the combined maximum is 10 * 65536 + 65535 = 720895,
        // shown as 7208.95; 7208.96 is one step above it.
        QTest::newRow("two-word high above its maximum") << 1 << 354 << 65535 << 10 << "7208.96" << false << 0 << 0
                                                         << "Please enter a value between 7208.95 and 0.00";
        // Mended: one 32-bit value against the combined limits, each word
        // within its own (the old test let this low word through).
        QTest::newRow("two-word low above its maximum")
            << 1 << 354 << 1000 << 10 << "1000" << false << 0 << 0 << "Please enter a value between 6563.60 and 0.00";

        // Volts: counts of 0.002443793 V.
        const QString volts = QStringLiteral("Please enter a value between 0.00 and 10.00");
        // 10 / 0.002443793 is about 4092 and 5 about 2046, while 0.01 gives 4.09, rounded to 4
        // counts.
        QTest::newRow("volts 10") << 2 << 0 << 4092 << 0 << "10" << true << 4092 << 0 << "";
        QTest::newRow("volts 5") << 2 << 0 << 4092 << 0 << "5" << true << 2046 << 0 << "";
        QTest::newRow("volts 0.01") << 2 << 0 << 4092 << 0 << "0.01" << true << 4 << 0 << "";
        // 10.01 V is about 4096 counts, above the maximum of 4092; -1 and -100000 fall below 0 and
        // draw the same range message.
        QTest::newRow("volts 10.01") << 2 << 0 << 4092 << 0 << "10.01" << false << 0 << 0 << volts;
        QTest::newRow("volts -1") << 2 << 0 << 4092 << 0 << "-1" << false << 0 << 0 << volts;
        QTest::newRow("volts beyond a register") << 2 << 0 << 4092 << 0 << "-100000" << false << 0 << 0 << volts;
    }
    void validation()
    {
        QFETCH(int, mode);
        QFETCH(int, attributes);
        QFETCH(int, max);
        QFETCH(int, max2);
        QFETCH(QString, entry);
        QFETCH(bool, accepted);
        QFETCH(int, value);
        QFETCH(int, value2);
        QFETCH(QString, message);

        // Only single-parameter mode gets a symmetric minimum; two-word and volts start at 0, and
        // row 101's limits serve as the high word's.
        CurrentDevice([=](QVector<FactoryRow> &rows) {
            rows[100].attributes = attributes;
            rows[100].min = mode == 0 ? -max : 0;
            rows[100].max = max;
            rows[101].min = 0;
            rows[101].max = max2;
        });
        FormModifyValue form;
        // The second tag is set only in two-word mode, so the other modes edit parameter 100
        // alone.
        Prepare(form, 100, mode == 1 ? 101 : 0);
        // Mode 0 uses the one-argument SetupForm; the others pass the mode and a high word of 0.
        if (mode == 0)
            form.SetupForm(0);
        else
            form.SetupForm(0, mode, 0);
        form.show();
        Enter(form, entry);
        // An accepted entry hides the form and a refused one keeps it open; in neither case is it
        // counted as Cancel.
        QCOMPARE(!form.isVisible(), accepted);
        QCOMPARE(form.Cancel(), false);
        if (accepted) {
            QCOMPARE(form.NewParamValue(), value);
            QCOMPARE(form.NewParamValue2(), value2);
            QCOMPARE(ScriptedMessages::Instance().Count(), 0);
            // After acceptance the form has left two-word and volts mode, so the next SetupForm
            // begins in single-parameter mode.
            QVERIFY(!form.TwoWordMode() && !form.VoltsMode());
        } else {
            QCOMPARE(Messages(), QStringList{message});
            // Refusals use style 48 with the program title as caption, return the focus to the
            // value box and keep the mode, so the corrected entry is read the same way.
            QCOMPARE(ScriptedMessages::Instance().Last().style, 48);
            QCOMPARE(ScriptedMessages::Instance().Last().caption, Global::ProgramTitle());
            QCOMPARE(form.focusWidget(), form.TextValue(2));
            QCOMPARE(form.TwoWordMode(), mode == 1);
            QCOMPARE(form.VoltsMode(), mode == 2);
        }
    }

    // A refused two-word or volts entry leaves the mode: the corrected entry
    // is read the same way.
    void modeSurvivesRefusal()
    {
        // Rows 100 and 101 form a two-word pair with attribute 354 = (11 << 5) | 2 and a high-word
        // maximum of 10; row 102 spans 0..4092 counts for volts.
        CurrentDevice([](QVector<FactoryRow> &rows) {
            rows[100] = {0, 65535, 354, 0, 0, "LSW", "B"};
            rows[101] = {0, 10, 160, 0, 0, "MSW", "B"};
            rows[102] = {0, 4092, 0, 0, 0, "Volts", "B"};
        });
        FormModifyValue words;
        Prepare(words, 100, 101);
        words.SetupForm(0, 1, 0);
        words.show();
        // 100000 is 10000000 hundredths, far above the combined maximum of 720895, so the form
        // stays open.
        Enter(words, QStringLiteral("100000"));
        QVERIFY(words.isVisible());
        Enter(words, QStringLiteral("1000"));
        QVERIFY(!words.isVisible());
        QCOMPARE(words.NewParamValue(), 34464);
        QCOMPARE(words.NewParamValue2(), 1);

        FormModifyValue volts;
        Prepare(volts, 102);
        volts.SetupForm(0, 2);
        volts.show();
        // 11 V exceeds 10.00 and is refused; 10 V then gives 4092 counts, the two refusals leaving
        // two messages.
        Enter(volts, QStringLiteral("11"));
        QVERIFY(volts.isVisible());
        Enter(volts, QStringLiteral("10"));
        QVERIFY(!volts.isVisible());
        QCOMPARE(volts.NewParamValue(), 4092);
        QCOMPARE(ScriptedMessages::Instance().Count(), 2);
    }

    // An option above the maximum is refused in the parameter's own words,
    // and the focus stays in the list.
    void optionAboveMaximum()
    {
        // Code 2 with maximum 0, so the True option (1) lies above the range; the limits in the
        // message are given as option names, both False.
        Arrange(64, 0, 0, 0);
        FormModifyValue form;
        Prepare(form, 100);
        form.SetupForm(0);
        form.show();
        form.Option1(1)->click();
        form.CommandOK()->click();
        QVERIFY(form.isVisible());
        QCOMPARE(Messages(), QStringList{QStringLiteral("Please enter a value between False and False")});
        QCOMPARE(form.focusWidget(), form.Option1(1));
    }

    // Enter presses OK, Esc presses Cancel, closing counts as Cancel.
    void keysAndClose()
    {
        // Attribute 34 gives two decimals, so "1" followed by Return stores 100.
        Arrange(34, -20000, 20000, 0);
        FormModifyValue form;
        Prepare(form, 100);
        form.SetupForm(0);
        form.show();
        form.TextValue(2)->setText(QStringLiteral("1"));
        QTest::keyClick(form.TextValue(2), Qt::Key_Return);
        QVERIFY(!form.isVisible());
        QCOMPARE(form.Cancel(), false);
        QCOMPARE(form.NewParamValue(), 100);

        // SetupForm clears the earlier accepted state, so Cancel reads false until Escape is
        // pressed.
        form.SetupForm(0);
        form.show();
        QCOMPARE(form.Cancel(), false);
        QTest::keyClick(form.TextValue(2), Qt::Key_Escape);
        QVERIFY(!form.isVisible());
        QCOMPARE(form.Cancel(), true);

        // Closing the window counts as Cancel and also ends volts mode.
        form.SetupForm(0, 2);
        form.show();
        form.close();
        QCOMPARE(form.Cancel(), true);
        QVERIFY(!form.VoltsMode());

        // Enter in an option list and in the picker presses OK too.
        Arrange(64, 0, 1, 1);
        FormModifyValue options;
        Prepare(options, 100);
        options.SetupForm(1);
        options.show();
        // Return on the ticked option presses OK with that option's value.
        QTest::keyClick(options.Option1(1), Qt::Key_Return);
        QVERIFY(!options.isVisible());
        QCOMPARE(options.NewParamValue(), 1);

        FormModifyValue picker;
        Prepare(picker, 67);
        picker.SetupForm(0);
        picker.show();
        // The picker opened on value 0 has "0 P0" current, so Return stores 0.
        QTest::keyClick(picker.ComboParameterSelect(), Qt::Key_Return);
        QVERIFY(!picker.isVisible());
        QCOMPARE(picker.NewParamValue(), 0);
    }

    // Volts shown: the count times 0.002443793, to hundredths.
    void voltsText()
    {
        // 4092 * 0.002443793 = 10.000001 and 2046 gives 5.0000005, both rounded to hundredths;
        // -409 gives -0.99951, shown as -1.00.
        QCOMPARE(ModifyValueRules::CountToVoltsText(4092), QStringLiteral("10.00"));
        QCOMPARE(ModifyValueRules::CountToVoltsText(0), QStringLiteral("0.00"));
        QCOMPARE(ModifyValueRules::CountToVoltsText(2046), QStringLiteral("5.00"));
        QCOMPARE(ModifyValueRules::CountToVoltsText(-409), QStringLiteral("-1.00"));
    }
};

ARVEX_TEST_MAIN(TestFormModifyValue)
#include "tst_FormModifyValue.moc"
