// The I/O simulator reached from the Tools menu: what it shows and writes,
// its refresh, a device switch, the offline emulation behind it, its inputs
// disabled online, and a usable analog track.
#include "ClassQXPIDEmulation.h"
#include "BlockParameters.h"
#include "FormIOSimulator.h"
#include "Measurable.h"
#include "OnlineFixture.h"
#include "TestMain.h"

#include <QComboBox>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalSpy>

using namespace MainFixture;
namespace P = BlockParameters;

using Values = QList<QPair<int, qint32>>;

namespace {
// A routing value shared by a digital input's destination and a relay's source in
// `closedInputDrivesARelay`, so both name the same point.
constexpr int Aux1 = 179;

// Writes each (parameter index, value) pair through the device's emulation, in list order; a later
// pair for the same index overwrites an earlier one.
void Store(ClassQXPID *device, const Values &values)
{
    for (const auto &v : values)
        ClassQXPIDEmulation::Of(*device).Store(v.first, v.second);
}

// Snapshot of every software parameter, index 0 up to ParamCountSoftware() − 1. Comparing two
// snapshots shows that nothing was written in between.
QVector<qint32> AllValues(const ClassQXPID *device)
{
    QVector<qint32> out;
    for (int n = 0; n < device->ParamCountSoftware(); ++n)
        out.append(device->ParamValue(n));
    return out;
}
// Online: the inputs are disabled, the two lists still choose what is shown.
bool OnlyTheListsEnabled(const FormIOSimulator *sim)
{
    // The check passes only if the analog and both frequency scrollbars are disabled, both digital
    // options are disabled, and both selection combos stay enabled.
    return !sim->HScrollAnalogInputStatus()->isEnabled() && !sim->OptionDigitalInputState(0)->isEnabled()
        && !sim->OptionDigitalInputState(1)->isEnabled() && !sim->HScrollFreqInputStatus(1)->isEnabled()
        && !sim->HScrollFreqInputStatus(2)->isEnabled() && sim->ComboDigitalInput()->isEnabled()
        && sim->ComboAnalogInput()->isEnabled();
}
} // namespace

// Each run gets a reset collection and a freshly started offline Window with its emulation timer
// stopped; cleanup deletes any loaded simulator and then the window.
class TestFormIOSimulator : public QObject
{
    Q_OBJECT
    std::unique_ptr<Window> win;

    // Opens through the Tools menu item, as a user would. Loaded() then gives the one loaded
    // simulator, or null if the item opened nothing.
    FormIOSimulator *Open()
    {
        (*win)->TriggerItem(QStringLiteral("mnuToolsIOSimulator"));
        return FormIOSimulator::Loaded();
    }

private slots:
    void initTestCase() { InstallOnce(); }
    void init()
    {
        Reset();
        win = std::make_unique<Window>();
        QVERIFY(win->Start());
        // The emulation stays out of the way unless a test wants it.
        (*win)->TimerEmulateQX()->stop();
    }
    void cleanup()
    {
        // The simulator is deleted before the window is reset, so the next run's Open() cannot
        // find a leftover from this one.
        if (FormIOSimulator *sim = FormIOSimulator::Loaded())
            delete sim;
        win.reset();
    }

    void openingShowsAndWritesNothing_data()
    {
        QTest::addColumn<qint32>("digitalStatus");
        QTest::addColumn<bool>("open");
        QTest::addColumn<bool>("closed");
        // Status 0 ticks the Open option and status 1 ticks Closed; any other value, such as 2,
        // ticks neither.
        QTest::newRow("open") << 0 << true << false;
        QTest::newRow("closed") << 1 << false << true;
        QTest::newRow("status 2: neither") << 2 << false << false;
    }
    void openingShowsAndWritesNothing()
    {
        QFETCH(qint32, digitalStatus);
        QFETCH(bool, open);
        QFETCH(bool, closed);
        ClassQXPID *device = win->Device();
        // The values are stored before opening, so the form shows them as it loads rather than on
        // a later refresh.
        Store(device,
              {{P::DigitalInput::Status(1), digitalStatus},
               {P::AnalogInput::Status(1), 2046},
               {P::FrequencyInput::Status(1), 1234},
               {P::FrequencyInput::Mode(1), 0}});
        const QVector<qint32> before = AllValues(device);
        QVERIFY((*win)->ItemRuleEnabled(QStringLiteral("mnuToolsIOSimulator")));
        FormIOSimulator *sim = Open();
        QVERIFY(sim);
        QVERIFY(sim->isVisible());
        QCOMPARE(sim->windowTitle(), QStringLiteral("I/O Simulator"));
        QCOMPARE(sim->OptionDigitalInputState(0)->isChecked(), open);
        QCOMPARE(sim->OptionDigitalInputState(1)->isChecked(), closed);
        // 2046 counts read as 5.00 V, with 4092 giving full scale: 2046 / 4092 × 10 = 5.00. The
        // input label uses two decimals.
        QCOMPARE(sim->LabelAnalogInputStatus()->text(), QStringLiteral("5.00 V"));
        // The frequency scrollbar works in tens. A status of 1234 sets it to 123, and the label
        // shows 123 × 10 = 1230 Hz, so the last digit is dropped.
        QCOMPARE(sim->HScrollFreqInputStatus(1)->value(), 123);
        QCOMPARE(sim->LabelFreqStatus(1)->text(), QStringLiteral("1230 Hz"));
        // Showing the values must not write any of them back or mark the device modified.
        QCOMPARE(AllValues(device), before);
        QVERIFY(!device->SoftwareModifiedFlag());
        // One window: the menu brings the same one forward.
        QCOMPARE(Open(), sim);
    }

    // The analog input's track is about as long as the frequency inputs', so
    // a level can be set by hand, not squeezed beside its end labels.
    void analogTrackAsLongAsTheFrequencyTracks()
    {
        (*win)->show();
        FormIOSimulator *sim = Open();
        VERIFY_MEASURABLE(sim);
        const int analog = sim->HScrollAnalogInputStatus()->width();
        const int frequency = sim->HScrollFreqInputStatus(1)->width();
        // The analog track must be at least 150 pixels and at least two thirds of the frequency
        // track. For example, a 300-pixel frequency track needs at least 200 for analog.
        QVERIFY2(analog >= 150 && analog * 3 >= frequency * 2,
                 qPrintable(QStringLiteral("%1 beside %2").arg(analog).arg(frequency)));
        QVERIFY(SaveScreenshot(sim->parentWidget(), QStringLiteral("io-simulator")));
    }

    void inputsWrite()
    {
        ClassQXPID *device = win->Device();
        FormIOSimulator *sim = Open();
        // Combo indices are zero-based while status parameters are numbered from 1, so index 2 is
        // analog input 3.
        sim->ComboAnalogInput()->setCurrentIndex(2);
        sim->HScrollAnalogInputStatus()->setValue(4092);
        QCOMPARE(sim->LabelAnalogInputStatus()->text(), QStringLiteral("10.00 V"));
        QCOMPARE(device->ParamValue(P::AnalogInput::Status(3)), 4092);
        // A value of 1 gives 1 / 4092 × 10 ≈ 0.002 V, which shows as 0.00 V; the raw count is
        // still stored.
        sim->HScrollAnalogInputStatus()->setValue(1);
        QCOMPARE(sim->LabelAnalogInputStatus()->text(), QStringLiteral("0.00 V"));
        QCOMPARE(device->ParamValue(P::AnalogInput::Status(3)), 1);

        // Index 4 selects digital input 5. The Closed option writes 1 and the Open option writes
        // 0.
        sim->ComboDigitalInput()->setCurrentIndex(4);
        sim->OptionDigitalInputState(1)->click();
        QCOMPARE(device->ParamValue(P::DigitalInput::Status(5)), 1);
        sim->OptionDigitalInputState(0)->click();
        QCOMPARE(device->ParamValue(P::DigitalInput::Status(5)), 0);
        // Writing from the simulator marks the device modified, unlike merely opening it.
        QVERIFY(device->SoftwareModifiedFlag());
    }

    void frequencyLabels_data()
    {
        QTest::addColumn<int>("input");
        QTest::addColumn<qint32>("mode");
        QTest::addColumn<QString>("label");
        // In mode 0 both inputs show Hz. Input 1 shows inches in mode 1 and input 2 in mode 3; the
        // same scroll of 400 stores 4000 and reads 4000 / 100 = 40.00 in.
        QTest::newRow("1 Hz") << 1 << 0 << "4000 Hz";
        QTest::newRow("1 in") << 1 << 1 << "40.00 in";
        QTest::newRow("2 Hz") << 2 << 0 << "4000 Hz";
        QTest::newRow("2 in") << 2 << 3 << "40.00 in";
    }
    void frequencyLabels()
    {
        QFETCH(int, input);
        QFETCH(qint32, mode);
        QFETCH(QString, label);
        ClassQXPID *device = win->Device();
        Store(device, {{P::FrequencyInput::Mode(input), mode}});
        FormIOSimulator *sim = Open();
        sim->HScrollFreqInputStatus(input)->setValue(400);
        QCOMPARE(sim->LabelFreqStatus(input)->text(), label);
        // The stored status is the scroll value × 10 in every mode; only the label changes with
        // the mode.
        QCOMPARE(device->ParamValue(P::FrequencyInput::Status(input)), 4000);
    }

    void outputLabels_data()
    {
        QTest::addColumn<Values>("statuses");
        QTest::addColumn<int>("output");
        QTest::addColumn<QString>("analog");
        QTest::addColumn<QString>("freqDig");
        QTest::addColumn<QString>("relay");
        using namespace P;
        // Analog output 2046 shows "5.0 Volts", one decimal, unlike the input's two. In digital
        // mode 1 a status of -1 is On, and a relay status of 1 is On (Energized).
        QTest::newRow("half, digital on, relay on") << Values{{AnalogOutput::Status(1), 2046},
                                                              {FreqDigOutput::Mode(1), 1},
                                                              {FreqDigOutput::Status(1), -1},
                                                              {RelayOutput::Status(1), 1}}
                                                    << 0 << "5.0 Volts"
                                                    << "Output = On"
                                                    << "Output 1 = On (Energized)";
        // Output index 1 is the second output. -4092 shows -10.0 Volts. In digital mode a status
        // of 1 shows Off, so only the row's -1 reads On, and relay status 0 is Off.
        QTest::newRow("negative, digital status 1 is off") << Values{{AnalogOutput::Status(2), -4092},
                                                                     {FreqDigOutput::Mode(2), 1},
                                                                     {FreqDigOutput::Status(2), 1},
                                                                     {RelayOutput::Status(2), 0}}
                                                           << 1 << "-10.0 Volts"
                                                           << "Output = Off"
                                                           << "Output 2 = Off (De-energized)";
        // Mode 0 shows the raw status as hertz, and a relay status of -1 also shows On.
        QTest::newRow("frequency mode") << Values{{AnalogOutput::Status(1), 0},
                                                  {FreqDigOutput::Mode(1), 0},
                                                  {FreqDigOutput::Status(1), 1234},
                                                  {RelayOutput::Status(1), -1}}
                                        << 0 << "0.0 Volts"
                                        << "Output = 1234 Hz"
                                        << "Output 1 = On (Energized)";
    }
    void outputLabels()
    {
        QFETCH(Values, statuses);
        QFETCH(int, output);
        QFETCH(QString, analog);
        QFETCH(QString, freqDig);
        QFETCH(QString, relay);
        FormIOSimulator *sim = Open();
        // The values are stored after opening, so the labels change only through the refresh
        // handler, which is called directly instead of waiting for its timer.
        Store(win->Device(), statuses);
        sim->TimerUpdateScreen_Timer();
        QCOMPARE(sim->LabelAnalogOutput(output)->text(), analog);
        QCOMPARE(sim->LabelFreqDigOutput(output)->text(), freqDig);
        QCOMPARE(sim->LabelRelayOutput(output)->text(), relay);
    }

    void followsTheCurrentDevice()
    {
        FormIOSimulator *sim = Open();
        // The second device gets key 2. Making that key current switches what the next refresh
        // reads.
        ClassQXPID *second = Collection().Add(QStringLiteral("Second"), 2);
        Store(second, {{P::AnalogOutput::Status(1), 4092}, {P::AnalogInput::Status(1), 1023}});
        Global::SetCurrentDeviceKey(QVariant(qint16(2)));
        sim->TimerUpdateScreen_Timer();
        QCOMPARE(sim->LabelAnalogOutput(0)->text(), QStringLiteral("10.0 Volts"));
        // The scrollbar takes the new device's input status, and refreshing leaves that stored
        // status at 1023.
        QCOMPARE(sim->HScrollAnalogInputStatus()->value(), 1023);
        QCOMPARE(second->ParamValue(P::AnalogInput::Status(1)), 1023);
        // Device 1 is made current again, so cleanup and later runs see the window's own device.
        Global::SetCurrentDeviceKey(QVariant(qint16(1)));
    }

    void closedInputDrivesARelay()
    {
        // Digital input 1 feeds Aux 1, which relay 1 watches.
        ClassQXPID *device = win->Device();
        // The closed value 1000 is above the on threshold 500 and the open value 0 is below the
        // off threshold 200, so relay 1 follows the input through the emulation.
        Store(device,
              {{P::DigitalInput::Destination(1), Aux1},
               {P::DigitalInput::ClosedValue(1), 1000},
               {P::DigitalInput::OpenValue(1), 0},
               {P::RelayOutput::Source(1), Aux1},
               {P::RelayOutput::OnThreshold(1), 500},
               {P::RelayOutput::OffThreshold(1), 200}});
        (*win)->TimerEmulateQX()->start();
        FormIOSimulator *sim = Open();
        // Each change must pass through an emulation tick and then a screen refresh before the
        // label shows it, hence the long waits.
        QTRY_COMPARE_WITH_TIMEOUT(sim->LabelRelayOutput(0)->text(), QStringLiteral("Output 1 = Off (De-energized)"),
                                  60000);
        sim->OptionDigitalInputState(1)->click();
        QTRY_COMPARE_WITH_TIMEOUT(sim->LabelRelayOutput(0)->text(), QStringLiteral("Output 1 = On (Energized)"), 60000);
        sim->OptionDigitalInputState(0)->click();
        QTRY_COMPARE_WITH_TIMEOUT(sim->LabelRelayOutput(0)->text(), QStringLiteral("Output 1 = Off (De-energized)"),
                                  60000);
    }

    void onlineDisablesTheInputs()
    {
        // The offline window from init is dropped and the state reset before a controller is
        // started and a new window goes online against it.
        win.reset();
        Reset();
        // The controller lives in this local until the run ends, keeping the online link up.
        auto controller = OnlineFixture::StartController();
        win = std::make_unique<Window>();
        QVERIFY(OnlineFixture::StartOnline(*win));
        // The menu item is disabled online, so the simulator is opened directly into the MDI area.
        QVERIFY(!(*win)->ItemRuleEnabled(QStringLiteral("mnuToolsIOSimulator")));
        FormIOSimulator *sim = FormIOSimulator::ShowSimulator((*win)->MdiArea());
        QSignalSpy ticks(sim->TimerUpdateScreen(), &QTimer::timeout);
        // The enabled states are applied on a refresh tick, so one tick is awaited before checking
        // them.
        QVERIFY(ticks.wait(60000));
        QVERIFY(OnlyTheListsEnabled(sim));
        // Another input is shown; nothing is written for it.
        ClassQXPID *device = win->Device();
        // No parameter is flagged for writing before the combo change and the scrollbar nudge, nor
        // after them. setValue still works on a disabled scrollbar, so the nudge does reach the
        // form.
        for (int n = 0; n < device->ParamCountSoftware(); ++n)
            QCOMPARE(device->ParamWriteFlag(n), 0);
        sim->ComboAnalogInput()->setCurrentIndex(1);
        sim->HScrollFreqInputStatus(1)->setValue(sim->HScrollFreqInputStatus(1)->value() + 5);
        for (int n = 0; n < device->ParamCountSoftware(); ++n)
            QCOMPARE(device->ParamWriteFlag(n), 0);
        // Deleted explicitly before the window, so cleanup finds nothing loaded.
        delete sim;
        win.reset();
    }

    void goingOnlineDisablesTheOpenWindowWithinATick()
    {
        win.reset();
        Reset();
        auto controller = OnlineFixture::StartController();
        win = std::make_unique<Window>();
        MDIFormMain *main = win->w.get();
        // The make-permanent window is replaced by a callback that only sets the tag to "1".
        main->SetMakeParamsPermWindow([main] { main->SetTag(QStringLiteral("1")); });
        QVERIFY(win->Start());
        FormIOSimulator *sim = Open();
        QVERIFY(sim);
        // While offline, the already-open window's inputs are enabled.
        QVERIFY(sim->HScrollAnalogInputStatus()->isEnabled());
        QVERIFY(sim->OptionDigitalInputState(1)->isEnabled());
        (*win)->SetAutoReadOnConnect(true);
        // 0 is what the toggle returns when connecting starts; the port is then awaited for up to
        // 30 s.
        QCOMPARE((*win)->ToggleComStatus(), 0);
        QTRY_VERIFY_WITH_TIMEOUT((*win)->IsPortOpen(), 30000);
        QSignalSpy ticks(sim->TimerUpdateScreen(), &QTimer::timeout);
        // Within one refresh tick after the port opens, the already-open window's inputs are
        // disabled while the lists stay usable.
        QVERIFY(ticks.wait(60000));
        QVERIFY(OnlyTheListsEnabled(sim));
        // The window stays and keeps showing the outputs the scan reads.
        controller->SetParam(1, P::AnalogOutput::Status(1), 2046);
        // 2046 set on the controller's analog output 1 must reach the label as 5.0 Volts, so the
        // open window shows scanned values.
        QTRY_COMPARE_WITH_TIMEOUT(sim->LabelAnalogOutput(0)->text(), QStringLiteral("5.0 Volts"), 30000);
        delete sim;
        win.reset();
    }
};

ARVEX_TEST_MAIN(TestFormIOSimulator)
#include "tst_FormIOSimulator.moc"
