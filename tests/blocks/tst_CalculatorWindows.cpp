// The application calculators (pages of a tab strip, rows shared between
// pages, the CTCW diagram by firmware version) and the length calculator
// (its two 32-bit values and the two-word edit of the maximum length).
#include "BlockControls.h"
#include "BlockFixture.h"
#include "FormAppCalcs.h"
#include "FormLengthCalculator.h"
#include "GlobalBlockFrame.h"
#include "GlobalLinks.h"
#include "TestMain.h"

#include <QGroupBox>
#include <QTabBar>
#include <QTest>

using namespace BlockFixture;

namespace {

// Which pages are shown and usable, as "1000" for page 1 alone.
QString ShownPages(const FormAppCalcs &window)
{
    QString out;
    for (int k = 1; k <= 4; ++k) {
        QGroupBox *page = window.Frame1(k);
        const bool shown = !page->isHidden(), usable = page->isEnabled();
        out += shown && usable ? QLatin1Char('1') : (!shown && !usable ? QLatin1Char('0') : QLatin1Char('?'));
    }
    return out;
}

QString PageOne(int k) { return QString(4, QLatin1Char('0')).replace(k - 1, 1, QLatin1Char('1')); }

// P345 as the factory has it: hundredths of an inch, unsigned.
constexpr qint32 InchesHundredths = (11 << 5) | 2 | 2048;
// A number without unit, which the editor takes as typed.
constexpr qint32 PlainNumber = 5 << 5;

} // namespace

class TestCalculatorWindows : public QObject
{
    Q_OBJECT
    TestFrame frame;

private slots:
    void initTestCase() { frame.InitTestCase(); }
    void init() { frame.Init(); }
    void cleanup() { frame.Cleanup(); }

    // The window opens on page 1; selecting a tab, by the program or by a
    // click, shows that page alone; the same tab again changes nothing.
    void tabsShowOnePage()
    {
        CurrentDevice();
        FormAppCalcs window;
        window.show();
        QCOMPARE(window.TabStrip1()->count(), 4);
        const QStringList tabs = {"Diameter Calculator", "Roll Speed Calculator", "Taper Tension Calculator",
                                  "CTCW Calculator"};
        for (int k = 1; k <= 4; ++k) {
            QCOMPARE(window.TabStrip1()->tabText(k - 1), tabs[k - 1]);
            QCOMPARE(window.Frame1(k)->title(), tabs[k - 1]);
        }
        QCOMPARE(window.TabStrip1()->currentIndex(), 0);
        QCOMPARE(ShownPages(window), PageOne(1));

        for (int k : {3, 2, 4, 1, 4}) {
            window.SelectTab(k);
            QCOMPARE(window.TabStrip1()->currentIndex(), k - 1);
            QCOMPARE(ShownPages(window), PageOne(k));
        }
        QTest::mouseClick(window.TabStrip1(), Qt::LeftButton, {}, window.TabStrip1()->tabRect(1).center());
        QCOMPARE(ShownPages(window), PageOne(2));
        QTest::mouseClick(window.TabStrip1(), Qt::LeftButton, {}, window.TabStrip1()->tabRect(1).center());
        QCOMPARE(ShownPages(window), PageOne(2));
        QVERIFY(window.Text1(0)->isVisible());   // Line Speed of the roll-speed page
        QVERIFY(!window.Text1(37)->isVisible()); // Line Speed of the diameter page
    }

    // Rows of hidden pages, and the hidden Roll Speed row, keep refreshing;
    // P190 edited from the CTCW page shows in its three rows.
    void hiddenRowsKeepRefreshing()
    {
        ClassQXPID *device = CurrentDevice([](QVector<FactoryRow> &rows) { rows[190].attributes = PlainNumber; });
        for (int p : {190, 199, 206, 536})
            device->SetParamUpdate(p, p);
        FormAppCalcs window;
        QVERIFY(window.Text1(43)->isHidden());
        window.TimerUpdateScreen_Timer();
        for (int row : {0, 37, 38}) {
            QCOMPARE(window.Label1(row)->Tag(), 190);
            QCOMPARE(window.Label1(row)->text(), QStringLiteral("(190) Line Speed"));
            QCOMPARE(window.Text1(row)->text(), QStringLiteral("190"));
        }
        QCOMPARE(window.Text1(43)->text(), QStringLiteral("199"));
        QCOMPARE(window.Text1(9)->text(), QStringLiteral("199"));
        QCOMPARE(window.Text1(35)->text(), QStringLiteral("536"));

        window.SelectTab(4);
        EditorScript editor([](FormModifyValue &form) { Enter(form, QStringLiteral("-77")); });
        QTest::mouseClick(window.Text1(38), Qt::LeftButton);
        QCOMPARE(editor.captions, QStringList{QStringLiteral("Enter New Value (190)")});
        device->SetParamUpdate(206, 12);
        device->SetParamUpdate(199, 13);
        window.TimerUpdateScreen_Timer();
        for (int row : {0, 37, 38})
            QCOMPARE(window.Text1(row)->text(), QStringLiteral("-77"));
        QCOMPARE(window.Text1(16)->text(), QStringLiteral("12"));
        QCOMPARE(window.Text1(39)->text(), QStringLiteral("12"));
        QCOMPARE(window.Text1(43)->text(), QStringLiteral("13"));
        QCOMPARE(MessageTexts(), QStringList());
    }

    // Each of P190's three rows takes a link dropped on its own label, also
    // on a page not shown.
    void sharedRowsTakeLinksAlone()
    {
        ClassQXPID *device = CurrentDevice();
        FormAppCalcs window;
        window.TimerUpdateScreen_Timer();
        for (int row : {0, 37, 38}) {
            device->SetParamValue(90, 0);
            emit window.Label1(row)->DragDrop({90, Global::LinkControl::LinkLine});
            QCOMPARE(device->ParamValue(90), 190);
        }
        QCOMPARE(MessageTexts(), QStringList());
        device->SetSoftwareModifiedFlag(false);
    }

    // Versions compare part by part: only a firmware newer than 1.3.2 feeds
    // the friction multiplier from Roll Speed.
    void firmwareVariant_data()
    {
        QTest::addColumn<int>("major");
        QTest::addColumn<int>("minor");
        QTest::addColumn<int>("revision");
        QTest::addColumn<bool>("rollSpeed");
        QTest::newRow("1.3.2") << 1 << 3 << 2 << false;
        QTest::newRow("1.3.3") << 1 << 3 << 3 << true;
        QTest::newRow("2.0.0") << 2 << 0 << 0 << true;
        QTest::newRow("1.2.15") << 1 << 2 << 15 << false;
        QTest::newRow("1.10.0") << 1 << 10 << 0 << true;
        QTest::newRow("0.9.99") << 0 << 9 << 99 << false;
    }
    void firmwareVariant()
    {
        QFETCH(int, major);
        QFETCH(int, minor);
        QFETCH(int, revision);
        QFETCH(bool, rollSpeed);
        ClassQXPID *device = CurrentDevice();
        device->SetParamUpdate(6, major);
        device->SetParamUpdate(7, minor);
        device->SetParamUpdate(8, revision);
        FormAppCalcs window;
        window.SelectTab(4);
        QCOMPARE(!window.Label1(43)->isHidden(), rollSpeed);
        QCOMPARE(!window.Text1(43)->isHidden(), rollSpeed);
        QCOMPARE(window.Picture(QStringLiteral("FrictionFromLineDot")).toBool(), !rollSpeed);
        QCOMPARE(window.Picture(QStringLiteral("FrictionWire.X1")).toInt(), rollSpeed ? 3120 : 3450);

        // Decided at opening: a later version on the device changes nothing.
        device->SetParamUpdate(6, rollSpeed ? 0 : 9);
        window.TimerUpdateScreen_Timer();
        QCOMPARE(!window.Text1(43)->isHidden(), rollSpeed);
    }

    // Text2 shows P345 and P346 as one value, Text3 P349 and P350 with P345's
    // attribute word; neither takes a state colour or a tool tip.
    void lengthsAsOneValue_data()
    {
        QTest::addColumn<qint32>("attributes");
        QTest::addColumn<int>("low");
        QTest::addColumn<int>("high");
        QTest::addColumn<QString>("text");
        QTest::newRow("high word 0") << InchesHundredths << 12345 << 0 << "123.45 in";
        QTest::newRow("high word 1") << InchesHundredths << 0 << 1 << "655.36";
        QTest::newRow("both words") << InchesHundredths << 34464 << 1 << "1000.00";
        QTest::newRow("one decimal") << ((11 << 5) | 1) << 1000 << 0 << "100.0 in";
        QTest::newRow("no two-word text") << qint32(5 << 5) << 1000 << 0 << "1000";
        QTest::newRow("no two-word text, high") << qint32(2 << 5) << 0 << 1 << "";
    }
    void lengthsAsOneValue()
    {
        QFETCH(qint32, attributes);
        QFETCH(int, low);
        QFETCH(int, high);
        QFETCH(QString, text);
        ClassQXPID *device = CurrentDevice([&](QVector<FactoryRow> &rows) {
            rows[345].attributes = attributes;
            rows[349].attributes = 8; // never used for Text3
        });
        device->SetParamUpdate(345, low);
        device->SetParamUpdate(346, high);
        device->SetParamUpdate(349, low);
        device->SetParamUpdate(350, high);
        Global::SetStateColors(0, 0x0000FF);
        FormLengthCalculator window;
        window.TimerUpdateScreen_Timer();
        Global::SetStateColors(0, Global::DefaultStateColors(0));
        QCOMPARE(window.Text2()->text(), text);
        QCOMPARE(window.Text3()->text(), text);
        QCOMPARE(window.Text1(0)->palette().color(QPalette::Text), QColor(Qt::red));
        for (ParamTextBox *box : {window.Text2(), window.Text3()}) {
            QVERIFY(box->palette().color(QPalette::Text) != QColor(Qt::red));
            QCOMPARE(box->toolTip(), QString());
        }
    }

    // Rows, the two headings outside the link gestures, and the word rows
    // below the drawing but inside the window.
    void lengthCalculatorLayout()
    {
        CurrentDevice();
        FormLengthCalculator window;
        QCOMPARE(window.windowTitle(), QStringLiteral("Length Calculator"));
        const QStringList captions = {"Max Length (LSW)", "Max Length (MSW)", "Length/Rev",  "Revolutions",
                                      "Length (LSW)",     "Length (MSW)",     "Length Ratio"};
        for (int i = 0; i < 7; ++i)
            QCOMPARE(window.Label1(i)->text(), QStringLiteral("(%1) %2").arg(345 + i).arg(captions[i]));
        QCOMPARE(window.Fixed(QStringLiteral("LabelMaxLength"))->text(), QStringLiteral("(345, 346) Max Length"));
        QCOMPARE(window.Fixed(QStringLiteral("LabelMaxLength"))->toolTip(),
                 QStringLiteral("(345, 346) Maximum Length"));
        QCOMPARE(window.Fixed(QStringLiteral("LabelLength"))->text(), QStringLiteral("(349, 350) Length"));
        QCOMPARE(window.Fixed(QStringLiteral("LabelLength"))->toolTip(), QStringLiteral("(349, 350) Length"));
        for (const char *name : {"LabelMaxLength", "LabelLength"}) {
            QLabel *label = window.Fixed(QString::fromLatin1(name));
            QVERIFY(!qobject_cast<BlockLabel *>(label));
            QVERIFY(!label->acceptDrops());
        }
        QVERIFY(window.Label1(0)->acceptDrops());
        for (int row : {0, 1, 4, 5}) {
            QVERIFY(window.Text1(row)->geometry().top() >= Twips::Px(2520));
            QVERIFY(window.Text1(row)->geometry().bottom() < window.height());
        }
        for (int row : {2, 3, 6})
            QVERIFY(window.Text1(row)->geometry().bottom() < Twips::Px(2340));
    }

    // A click on Text2 edits both words in the editor's two-word mode; a word
    // row edits its word alone; Text3 opens nothing.
    void maximumLengthInTwoWords()
    {
        ClassQXPID *device = CurrentDevice([](QVector<FactoryRow> &rows) {
            rows[345].attributes = InchesHundredths;
            rows[345].min = 0;
            rows[345].max = 65535;
            rows[346].attributes = PlainNumber;
            rows[346].min = 0;
            rows[346].max = 32767;
        });
        FormLengthCalculator window;
        QList<bool> twoWord;
        EditorScript editor([&](FormModifyValue &form) {
            twoWord.append(form.TwoWordMode());
            Enter(form, QStringLiteral("1000"));
        });
        QTest::mouseClick(window.Text2(), Qt::LeftButton);
        QCOMPARE(device->ParamValue(345), 34464);
        QCOMPARE(device->ParamValue(346), 1);
        window.TimerUpdateScreen_Timer();
        QCOMPARE(window.Text2()->text(), QStringLiteral("1000.00"));

        QTest::mouseClick(window.Text1(1), Qt::LeftButton);
        QTest::mouseClick(window.Text3(), Qt::LeftButton);
        QCOMPARE(editor.captions, (QStringList{"Enter New Value (345, 346)", "Enter New Value (346)"}));
        QCOMPARE(twoWord, (QList<bool>{true, false}));
        QCOMPARE(device->ParamValue(346), 1000);
        QCOMPARE(MessageTexts(), QStringList());
    }
};

ARVEX_TEST_MAIN(TestCalculatorWindows)
#include "tst_CalculatorWindows.moc"
