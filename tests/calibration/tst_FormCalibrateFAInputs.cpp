// The input calibration window on a device of the built factory table: what
// each argument shows and edits, the Auto captures and their order check, the
// reset of an inverted analog calibration, the online-only controls following
// the port, and find-or-open.

#include "../blocks/BlockFixture.h"
#include "BlockControls.h"
#include "FormCalibrateFAInputs.h"
#include "GlobalFactoryDatabase.h"
#include "TestMain.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>

using namespace BlockFixture;

namespace {

ClassQXPID *AddDevice()
{
    ClassQXPID *device = Global::MainDevices().AvxQx().Add(QStringLiteral("Arvex QX 1"), 1);
    Global::SetCurrentDeviceKey(device->Key());
    return device;
}

// Records the calibration pair each time a store asks whether the port is
// open, which shows the order in which two stores happened.
class PairHost : public RecordingHost
{
public:
    PairHost(int min, int max) : m_min(min), m_max(max) {}
    bool IsPortOpen() const override
    {
        if (const ClassQXPID *d = Global::MainDevices().AvxQx().Item(Global::CurrentDeviceKey()))
            pairs.append({d->ParamValue(m_min), d->ParamValue(m_max)});
        return online;
    }
    mutable QList<QPair<int, int>> pairs;

private:
    int m_min, m_max;
};

// A message box that stays open for a while, as a user's does: the window's
// timer keeps ticking under it.
class SlowMessages : public MessageHost
{
public:
    SlowMessages() { m_previous = Global::SetMessageHost(this); }
    ~SlowMessages() override { Global::SetMessageHost(m_previous); }
    int ShowMessage(const QString &text, int, const QString &) override
    {
        texts.append(text);
        QTest::qWait(1600);
        if (onOpen)
            onOpen();
        return MessageStyle::Ok;
    }
    QStringList texts;
    std::function<void()> onOpen;

private:
    MessageHost *m_previous = nullptr;
};

const QString OrderMessage =
    QStringLiteral("100% calibration must be greater than 0% calibration. Please check your entries.");
const QString ResetMessage =
    QStringLiteral("0% Calibration must be less than 100% Calibration. Resetting to factory default values.");

} // namespace

class TestFormCalibrateFAInputs : public QObject
{
    Q_OBJECT
    TestFrame frame;

private slots:
    void initTestCase()
    {
        frame.InitTestCase();
        const QString built = qEnvironmentVariable("ARVEXQX_BIN_DIR") + QStringLiteral("/QXPIDpre.fil");
        const QString path = Global::FactoryDatabasePath(false);
        QFile::remove(path);
        QVERIFY2(QFile::copy(built, path), qPrintable(built));
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    void cleanupTestCase() { frame.mainWindow.reset(); }
    void init() { frame.Init(); }
    void cleanup() { frame.Cleanup(); }

    // Each argument's texts, parameters and boxes, every value set to its own
    // parameter number and shown after a tick.
    void arguments_data()
    {
        QTest::addColumn<int>("argument");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QList<int>>("params"); // 0%, 100%, bias, gain, status
        QTest::addColumn<QStringList>("shown"); // the four boxes, then the two volts boxes
        QTest::newRow("analog 3") << 3 << "Calibrate Analog Input 3"
                                  << "Analog Input 3" << QList<int>{45, 49, 53, 57, 65}
                                  << QStringList{"45", "49", "0.53 %", "0.57 %", "0.11", "0.12"};
        QTest::newRow("frequency 1") << 5 << "Calibrate Frequency Input 1"
                                     << "Frequency Input 1" << QList<int>{69, 71, 73, 75, 79}
                                     << QStringList{"69 Hz", "71 Hz", "0.73 %", "0.75 %", "", ""};
        QTest::newRow("frequency 2") << 6 << "Calibrate Frequency Input 2"
                                     << "Frequency Input 2" << QList<int>{70, 72, 74, 76, 80}
                                     << QStringList{"70 Hz", "72 Hz", "0.74 %", "0.76 %", "", ""};
    }
    void arguments()
    {
        QFETCH(int, argument);
        QFETCH(QString, caption);
        QFETCH(QString, name);
        QFETCH(QList<int>, params);
        QFETCH(QStringList, shown);
        ClassQXPID *device = AddDevice();
        for (int p : params)
            device->SetParamUpdate(p, p);

        FormCalibrateFAInputs w(argument);
        w.show();
        QCOMPARE(w.windowTitle(), caption);
        QCOMPARE(FormCalibrateFAInputs::Caption(argument), caption);
        QCOMPARE(w.LabelHeader()->text(), "Calibrate Input for " + name);
        QCOMPARE(w.LabelBiasVerbage()->text(), "What value do you wish " + name + " to have when input is 0%?");
        QCOMPARE(w.LabelGainVerbage()->text(), "What value do you wish " + name + " to have when input is 100%?");
        QCOMPARE((QList<int>{w.MinCalParam(), w.MaxCalParam(), w.BiasParam(), w.GainParam(), w.StatusParam()}), params);
        const bool analog = argument <= 4;
        for (QWidget *v : {static_cast<QWidget *>(w.TextMinInputVolts()), static_cast<QWidget *>(w.TextMaxInputVolts()),
                           static_cast<QWidget *>(w.LabelMinInputVolts()),
                           static_cast<QWidget *>(w.LabelMaxInputVolts()), static_cast<QWidget *>(w.LabelText1())})
            QCOMPARE(v->isVisible(), analog);

        w.WizardCalibrationTimer_Timer();
        const QStringList boxes{w.TextMinInputCal()->text(),   w.TextMaxInputCal()->text(),
                                w.TextInputBias()->text(),     w.TextInputGain()->text(),
                                w.TextMinInputVolts()->text(), w.TextMaxInputVolts()->text()};
        QCOMPARE(boxes, shown);
        // Offline: the present-value lines keep their design texts, greyed.
        QCOMPARE(w.LabelText2()->text(), QStringLiteral("Calibration:"));
        QVERIFY(!w.LabelText2()->isEnabled());
        QVERIFY(!w.btnMinInputCal()->isEnabled() && !w.btnMaxInputCal()->isEnabled());
        QCOMPARE(ScriptedMessages::Instance().Count(), 0);
    }

    // Each box opens the editor on its parameter; the volts boxes in volts mode
    // for analog inputs, and not at all for frequency inputs.
    void boxesOpenTheEditor()
    {
        ClassQXPID *device = AddDevice();
        FormCalibrateFAInputs analog(3), frequency(5);
        analog.show();
        frequency.show();
        EditorScript editor([](FormModifyValue &form) { form.CommandCancel()->click(); });
        for (ParamTextBox *box : {analog.TextMinInputCal(), analog.TextMaxInputCal(), analog.TextInputBias(),
                                  analog.TextInputGain(), analog.TextMinInputVolts()})
            QTest::mouseClick(box, Qt::LeftButton);
        // The volts editor names no parameter in its caption.
        QCOMPARE(editor.captions,
                 (QStringList{"Enter New Value (45)", "Enter New Value (49)", "Enter New Value (53)",
                              "Enter New Value (57)", "Enter New Value"}));
        frequency.TextMinInputVolts()->Click();
        frequency.TextMaxInputVolts()->Click();
        QCOMPARE(editor.opened, 5);

        // Volts in, counts stored: 2.5 V is 1023 counts.
        editor.SetScript([](FormModifyValue &form) { Enter(form, QStringLiteral("2.5")); });
        QTest::mouseClick(analog.TextMaxInputVolts(), Qt::LeftButton);
        QCOMPARE(device->ParamValue(49), 1023);
        analog.WizardCalibrationTimer_Timer();
        QCOMPARE(analog.TextMaxInputVolts()->text(), QStringLiteral("2.50"));
    }

    // The Auto buttons take the present reading unless it would not leave 0%
    // strictly below 100%; then the message, and nothing changes.
    void autoCaptures_data()
    {
        QTest::addColumn<int>("argument");
        QTest::addColumn<bool>("maximum");
        QTest::addColumn<int>("present");
        QTest::addColumn<bool>("taken");
        // 0% at 100 and 100% at 3000 (analog), 100 and 20000 (frequency).
        QTest::newRow("analog 0% below 100%") << 3 << false << 2999 << true;
        QTest::newRow("analog 0% equal to 100%") << 3 << false << 3000 << false;
        QTest::newRow("analog 0% above 100%") << 3 << false << 4000 << false;
        QTest::newRow("analog 100% above 0%") << 3 << true << 101 << true;
        QTest::newRow("analog 100% equal to 0%") << 3 << true << 100 << false;
        QTest::newRow("frequency 0% equal to 100%") << 6 << false << 20000 << false;
        QTest::newRow("frequency 100% above 0%") << 6 << true << 30000 << true;
        QTest::newRow("frequency 100% equal to 0%") << 6 << true << 100 << false;
    }
    void autoCaptures()
    {
        QFETCH(int, argument);
        QFETCH(bool, maximum);
        QFETCH(int, present);
        QFETCH(bool, taken);
        ClassQXPID *device = AddDevice();
        frame.host->online = true;
        FormCalibrateFAInputs w(argument);
        const int top = argument <= 4 ? 3000 : 20000;
        device->SetParamUpdate(w.MinCalParam(), 100);
        device->SetParamUpdate(w.MaxCalParam(), top);
        device->SetParamUpdate(w.StatusParam(), present);
        QVERIFY(w.btnMinInputCal()->isEnabled());

        (maximum ? w.btnMaxInputCal() : w.btnMinInputCal())->click();
        const int changed = maximum ? w.MaxCalParam() : w.MinCalParam();
        const int before = maximum ? top : 100;
        QCOMPARE(device->ParamValue(changed), taken ? present : before);
        QCOMPARE(device->ParamWriteFlag(changed), taken ? 2 : 0);
        QCOMPARE(MessageTexts(), taken ? QStringList() : QStringList{OrderMessage});
        if (!taken)
            QVERIFY(ScriptedMessages::Instance().Last().captionIsNull);
    }

    // An analog calibration not in order: one message, however long it stays
    // open, and after it the factory presets, 100% first. A frequency input
    // is not checked.
    void invertedCalibrationResets_data()
    {
        QTest::addColumn<int>("argument");
        QTest::addColumn<int>("min");
        QTest::addColumn<int>("max");
        QTest::addColumn<bool>("reset");
        QTest::newRow("analog inverted") << 3 << 2000 << 1000 << true;
        QTest::newRow("analog equal") << 1 << 1500 << 1500 << true;
        QTest::newRow("analog in order") << 4 << 1499 << 1500 << false;
        QTest::newRow("frequency inverted") << 5 << 2000 << 1000 << false;
    }
    void invertedCalibrationResets()
    {
        QFETCH(int, argument);
        QFETCH(int, min);
        QFETCH(int, max);
        QFETCH(bool, reset);
        ClassQXPID *device = AddDevice();
        FormCalibrateFAInputs w(argument);
        device->SetParamUpdate(w.MinCalParam(), min);
        device->SetParamUpdate(w.MaxCalParam(), max);
        PairHost pairs(w.MinCalParam(), w.MaxCalParam());
        SlowMessages messages;
        QList<int> underMessage;
        messages.onOpen = [&] {
            underMessage = {device->ParamValue(w.MinCalParam()), device->ParamValue(w.MaxCalParam())};
        };

        w.WizardCalibrationTimer_Timer();
        QVERIFY(w.WizardCalibrationTimer()->isActive());
        // A few more ticks after the reset: the values are in order again.
        QTest::qWait(1100);
        if (!reset) {
            QCOMPARE(messages.texts, QStringList());
            QCOMPARE(device->ParamValue(w.MinCalParam()), min);
            return;
        }
        QCOMPARE(messages.texts, QStringList{ResetMessage});
        QCOMPARE(underMessage, (QList<int>{min, max}));
        QCOMPARE(device->ParamValue(w.MaxCalParam()), device->ParamPreset(w.MaxCalParam()));
        QCOMPARE(device->ParamValue(w.MinCalParam()), device->ParamPreset(w.MinCalParam()));
        QCOMPARE(device->ParamPreset(w.MaxCalParam()), 4092);
        // 100% first: the pair passed through (min, 4092), never (0, max).
        QVERIFY(pairs.pairs.contains(qMakePair(min, 4092)));
        QVERIFY(!pairs.pairs.contains(qMakePair(0, max)));
    }

    // The present-value lines and the Auto buttons follow the port at every
    // tick; a click left from before going offline captures nothing.
    void onlineControlsFollowThePort_data()
    {
        QTest::addColumn<int>("counts");
        QTest::addColumn<QString>("volts");
        QTest::newRow("4092") << 4092 << "10.00";
        QTest::newRow("2046") << 2046 << "5.00";
        QTest::newRow("1023") << 1023 << "2.50";
    }
    void onlineControlsFollowThePort()
    {
        QFETCH(int, counts);
        QFETCH(QString, volts);
        ClassQXPID *device = AddDevice();
        device->SetParamUpdate(43, 0);
        device->SetParamUpdate(47, 4092);
        device->SetParamUpdate(63, counts);
        FormCalibrateFAInputs w(1);
        w.show();
        QVERIFY(!w.btnMinInputCal()->isEnabled());

        frame.host->online = true;
        w.WizardCalibrationTimer_Timer();
        for (QWidget *c : {static_cast<QWidget *>(w.btnMinInputCal()), static_cast<QWidget *>(w.btnMaxInputCal()),
                           static_cast<QWidget *>(w.LabelText1()), static_cast<QWidget *>(w.LabelText2()),
                           static_cast<QWidget *>(w.LabelPresentInput())})
            QVERIFY(c->isEnabled());
        QCOMPARE(w.LabelText1()->text(), "Voltage: " + volts);
        QCOMPARE(w.LabelText2()->text(), "Calibration: " + QString::number(counts));

        // Offline before the next tick: the click takes nothing.
        frame.host->online = false;
        device->SetParamUpdate(63, 1);
        w.btnMinInputCal()->click();
        QCOMPARE(device->ParamValue(43), 0);
        QVERIFY(!w.btnMinInputCal()->isEnabled() && !w.btnMaxInputCal()->isEnabled());
        QCOMPARE(w.LabelText1()->text(), QStringLiteral("Voltage:"));
        QCOMPARE(w.LabelText2()->text(), QStringLiteral("Calibration:"));
        w.WizardCalibrationTimer_Timer();
        QVERIFY(!w.LabelText2()->isEnabled());
        QCOMPARE(MessageTexts(), QStringList());
    }

    // One window per input: a second request focuses it, another input opens
    // its own; Close unloads it.
    void findOrOpen()
    {
        AddDevice();
        QMdiArea area;
        area.show();
        FormCalibrateFAInputs *three = FormCalibrateFAInputs::Open(3, &area);
        FormCalibrateFAInputs *five = FormCalibrateFAInputs::Open(5, &area);
        QVERIFY(three && five && three != five);
        QCOMPARE(area.currentSubWindow()->widget(), five);
        QCOMPARE(FormCalibrateFAInputs::Open(3, &area), three);
        QCOMPARE(area.subWindowList().size(), 2);
        QCOMPARE(area.currentSubWindow()->widget(), three);

        QPointer<FormCalibrateFAInputs> closing(three);
        three->btnClose()->click();
        QTRY_VERIFY(!closing);
        QCOMPARE(area.subWindowList().size(), 1);
        QVERIFY(FormCalibrateFAInputs::Open(3, &area) != five);
        QCOMPARE(area.subWindowList().size(), 2);
    }
};

ARVEX_TEST_MAIN(TestFormCalibrateFAInputs)
#include "tst_FormCalibrateFAInputs.moc"
