// The two checkout configurations the build ships: they load as parameter
// files, and under the emulation their wiring does what the checkout test
// windows rely on (inputs drive outputs; the auxiliary levels give the
// captioned output levels).
#include "EmulationFixture.h"
#include "TestMain.h"

#include <QFileInfo>

namespace P = BlockParameters;

namespace {
// The path is built on ARVEXQX_BIN_DIR; when that variable is unset, it starts at "/Checkout".
QString Shipped(const char *name) { return qEnvironmentVariable("ARVEXQX_BIN_DIR") + "/Checkout/" + name; }

void Load(EmulatedSet &s, const char *name)
{
    const QString path = Shipped(name);
    QVERIFY2(QFileInfo(path).fileName() == QLatin1String(name), qPrintable(path));
    QVERIFY2(s.set->LoadSettingsFromFile(path, true), qPrintable(path));
    // Any message raised while loading fails here even if loading succeeded; the scripted host has
    // already answered it with its default button.
    QCOMPARE(ScriptedMessages::Instance().Count(), 0);
}

void Pass(EmulatedSet &s)
{
    // Two passes: outputs follow values their inputs stored in the same pass.
    s.emu.Emulate();
    s.emu.Emulate();
}
} // namespace

class TestCheckoutFiles : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { ModelFixture::InstallBuiltFactory(); }
    // Recorded messages and queued answers are emptied before each test, so Load's zero count sees
    // only its own load.
    void init() { ScriptedMessages::Instance().Clear(); }

    void namesAsTheWindowsLoadThem()
    {
        // Letter case matters on this file system.
        QVERIFY(QFileInfo::exists(Shipped("DigInDigOut.aqx")));
        QVERIFY(QFileInfo::exists(Shipped("AnOutFreqOutIn.AQX")));
    }

    void digitalInputsDriveTheOutputs_data()
    {
        QTest::addColumn<int>("input");
        QTest::addColumn<Values>("on");
        // Every output is 0 here. Rows with a closed input list the output that must turn on, plus
        // others that must stay off: a relay shows 1 and a digital output -1 when on.
        const Values off = {{P::RelayOutput::Status(1), 0},
                            {P::RelayOutput::Status(2), 0},
                            {P::FreqDigOutput::Status(1), 0},
                            {P::FreqDigOutput::Status(2), 0}};
        QTest::newRow("none closed") << 0 << off;
        QTest::newRow("input 1: relay 1")
            << 1
            << Values{{P::RelayOutput::Status(1), 1}, {P::RelayOutput::Status(2), 0}, {P::FreqDigOutput::Status(1), 0}};
        QTest::newRow("input 2: relay 2")
            << 2 << Values{{P::RelayOutput::Status(1), 0}, {P::RelayOutput::Status(2), 1}};
        QTest::newRow("input 3: digital output 1")
            << 3
            << Values{
                   {P::FreqDigOutput::Status(1), -1}, {P::FreqDigOutput::Status(2), 0}, {P::RelayOutput::Status(1), 0}};
        QTest::newRow("input 4: digital output 2")
            << 4 << Values{{P::FreqDigOutput::Status(2), -1}, {P::FreqDigOutput::Status(1), 0}};
        // Input 5 is wired to nothing, so it expects the same as no closed input.
        QTest::newRow("input 5: nothing") << 5 << off;
    }
    void digitalInputsDriveTheOutputs()
    {
        QFETCH(int, input);
        QFETCH(Values, on);
        EmulatedSet s;
        Load(s, "DigInDigOut.aqx");
        // All five inputs are written on every run, so only the row's input is closed, and row 0
        // opens them all.
        for (int n = 1; n <= 5; ++n)
            s.Set(P::DigitalInput::Status(n), n == input ? 1 : 0);
        Pass(s);
        s.Expect(on);
        // Opened again, the output drops.
        if (input > 0) {
            s.Set(P::DigitalInput::Status(input), 0);
            Pass(s);
            s.Expect({{P::RelayOutput::Status(1), 0},
                      {P::RelayOutput::Status(2), 0},
                      {P::FreqDigOutput::Status(1), 0},
                      {P::FreqDigOutput::Status(2), 0}});
        }
    }

    void levelsGiveTheCaptionedOutputs_data()
    {
        // The rows follow analog = level × 4095 / 10000 rounded to nearest, and hertz = level / 2.
        // So 7500 gives 3071.25, then 3071; 5000 gives 2047.5, then 2048; 2500 gives 1023.75, then
        // 1024.
        QTest::addColumn<qint32>("level");
        QTest::addColumn<qint32>("analogStatus");
        QTest::addColumn<qint32>("hertz");
        // 4095 counts are the analog outputs' full 10 V.
        QTest::newRow("full") << 10000 << 4095 << 5000;
        QTest::newRow("three quarters") << 7500 << 3071 << 3750;
        QTest::newRow("half") << 5000 << 2048 << 2500;
        QTest::newRow("quarter") << 2500 << 1024 << 1250;
        QTest::newRow("zero") << 0 << 0 << 0;
    }
    void levelsGiveTheCaptionedOutputs()
    {
        QFETCH(qint32, level);
        QFETCH(qint32, analogStatus);
        QFETCH(qint32, hertz);
        EmulatedSet s;
        Load(s, "AnOutFreqOutIn.AQX");
        // All three level parameters get the same value, so every output shows that row's value.
        s.Set({{179, level}, {180, level}, {181, level}});
        Pass(s);
        s.Expect({{P::AnalogOutput::Status(1), analogStatus},
                  {P::AnalogOutput::Status(2), analogStatus},
                  {P::FreqDigOutput::Status(1), hertz},
                  {P::FreqDigOutput::Status(2), hertz}});
        // Each output has its own source.
        s.Set({{179, 10000}, {180, 0}, {181, 0}});
        // With only parameter 179 at 10000, analog output 1 reaches 4095 while analog output 2 and
        // digital output 1 stay at 0.
        Pass(s);
        s.Expect(
            {{P::AnalogOutput::Status(1), 4095}, {P::AnalogOutput::Status(2), 0}, {P::FreqDigOutput::Status(1), 0}});
    }
};

// Runs the case in a new sandbox, on the headless platform's default screen.
ARVEX_TEST_MAIN(TestCheckoutFiles)
#include "tst_CheckoutFiles.moc"
