// The internal-links window: its forty pointer rows, the Clear Link and
// Clear All buttons with their order of writes, and the buttons following the
// online and run state at each tick.
#include "BlockControls.h"
#include "BlockFixture.h"
#include "FormInternalLinks.h"
#include "MDIFormFunctions.h"
#include "TestMain.h"

#include <QPushButton>
#include <QTest>

using namespace BlockFixture;

namespace {
// Every pointer refuses 0, so that each store shows up as the set's message, in order.
ClassQXPID *DeviceRefusingZero()
{
    return CurrentDevice([](QVector<FactoryRow> &rows) {
        for (int p = 139; p <= 178; ++p)
            rows[p].min = 1;
    });
}
} // namespace

class TestFormInternalLinks : public QObject
{
    Q_OBJECT
    TestFrame frame;

private slots:
    void initTestCase() { frame.InitTestCase(); }
    void init() { frame.Init(); }
    void cleanup() { frame.Cleanup(); }

    // Row i shows P(139 + i); every row read back through a real refresh.
    void rowsShowThePointers()
    {
        ClassQXPID *device = CurrentDevice();
        for (int p = 139; p <= 178; ++p)
            device->SetParamUpdate(p, p);
        FormInternalLinks window;
        QCOMPARE(window.windowTitle(), QStringLiteral("Internal Links"));
        QCOMPARE(window.RowCount(), 40);
        window.TimerUpdateScreen_Timer();
        for (int i = 0; i < 40; ++i) {
            const int p = 139 + i, k = i / 2 + 1;
            const QString caption = (i % 2 ? QStringLiteral("Destination %1") : QStringLiteral("Source %1")).arg(k);
            QCOMPARE(window.Label1(i)->Tag(), p);
            QCOMPARE(window.Label1(i)->text(), QStringLiteral("(%1) ").arg(p) + caption);
            QCOMPARE(window.Label1(i)->toolTip(), QStringLiteral("(%1) P%1").arg(p));
            QCOMPARE(window.Text1(i)->text(), QString::number(p));
            // The window neither starts nor takes links.
            QVERIFY(!window.Label1(i)->acceptDrops());
        }
        for (int j = 0; j < 20; ++j)
            QCOMPARE(window.Button(j)->text(), QStringLiteral("Clear Link %1").arg(j + 1));
        QCOMPARE(window.Button(20)->text(), QStringLiteral("Clear All"));
    }

    // Clear Link 3 writes P144, then P143; the set's refusals show the order.
    void clearLinkWritesDestinationFirst()
    {
        ClassQXPID *device = CurrentDevice();
        device->SetParamValue(143, 63);
        device->SetParamValue(144, 300);
        FormInternalLinks window;
        window.Button(2)->click();
        QCOMPARE(device->ParamValue(143), 0);
        QCOMPARE(device->ParamValue(144), 0);
        QCOMPARE(device->ParamSource(300), 0);
        // Already clear: written again, without a word.
        window.Button(2)->click();
        QCOMPARE(ScriptedMessages::Instance().Count(), 0);

        RemoveDevices();
        DeviceRefusingZero();
        FormInternalLinks refusing;
        refusing.Button(2)->click();
        QCOMPARE(MessageTexts(),
                 (QStringList{"Invalid property value Parameter: 144", "Invalid property value Parameter: 143"}));
    }

    // Clear All asks first: Yes writes the forty zeros link by link,
    // destination first; No writes nothing.
    void clearAll_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("yes") << int(MessageStyle::Yes);
        QTest::newRow("no") << int(MessageStyle::No);
    }
    void clearAll()
    {
        QFETCH(int, answer);
        DeviceRefusingZero();
        FormInternalLinks window;
        ScriptedMessages::Instance().Answer(answer);
        window.Button(20)->click();
        const RecordedMessage question = ScriptedMessages::Instance().Messages().first();
        QCOMPARE(question.text, QStringLiteral("Are you sure?"));
        QCOMPARE(question.style, 36);
        QStringList expected{"Are you sure?"};
        if (answer == MessageStyle::Yes)
            for (int k = 1; k <= 20; ++k)
                for (int p : {138 + 2 * k, 137 + 2 * k})
                    expected.append(QStringLiteral("Invalid property value Parameter: %1").arg(p));
        QCOMPARE(MessageTexts(), expected);
    }

    // Online in RUN the buttons are disabled at the next tick, and a click
    // before it changes nothing; online in STOP and offline they clear.
    void buttonsFollowTheState_data()
    {
        QTest::addColumn<bool>("online");
        QTest::addColumn<int>("run");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("offline, running") << false << 1 << true;
        QTest::newRow("online in STOP") << true << 0 << true;
        QTest::newRow("online in RUN") << true << 1 << false;
    }
    void buttonsFollowTheState()
    {
        QFETCH(bool, online);
        QFETCH(int, run);
        QFETCH(bool, allowed);
        ClassQXPID *device = CurrentDevice();
        device->SetParamValue(139, 63);
        device->SetParamValue(140, 300);
        FormInternalLinks window;
        window.TimerUpdateScreen_Timer();
        for (int j = 0; j <= 20; ++j)
            QVERIFY(window.Button(j)->isEnabled());

        frame.host->online = online;
        device->SetParamUpdate(RUN_MODE_PARAM, run);
        // Before the tick the button is still enabled; the click is refused on its own test.
        window.Button(0)->click();
        QCOMPARE(device->ParamValue(140) == 0, allowed);
        QCOMPARE(ScriptedMessages::Instance().Count(), 0);
        window.TimerUpdateScreen_Timer();
        for (int j = 0; j <= 20; ++j)
            QCOMPARE(window.Button(j)->isEnabled(), allowed);
        QVERIFY(window.CommandClose()->isEnabled());
    }
};

ARVEX_TEST_MAIN(TestFormInternalLinks)
#include "tst_FormInternalLinks.moc"
