// The input windows against the simulated controller: online the simulation
// bars hide within a tick and neither they nor the switch write anything,
// the controller's inputs show; offline again the bars are back where the
// user left them.

#include "../comm/OnlineRig.h"
#include "BlockControls.h"
#include "BlockFixture.h"
#include "FormAnalogInputs.h"
#include "FormDigitalInputs.h"
#include "FormFreqInput.h"
#include "MDIFormFunctions.h"
#include "TestMain.h"

#include <QLabel>
#include <QTimer>

using namespace BlockFixture;

class TestInputWindowsOnline : public QObject
{
    Q_OBJECT
    OnlineRig rig;
    std::unique_ptr<QWidget> mainWindow;

    // True when a write to the controller covered the register.
    bool Written(int reg) const
    {
        for (const Online::Request &r : rig.RequestsTo(1, 16))
            if (r.reg <= reg && reg < r.reg + r.count)
                return true;
        return false;
    }

private slots:
    void initTestCase()
    {
        mainWindow = std::make_unique<QWidget>();
        MDIFormFunctions::RegisterForm(mainWindow.get());
        OnlineRig::InstallFactory();
        DefaultColours();
    }
    void cleanupTestCase() { mainWindow.reset(); }
    void init() { rig.Start(); }
    void cleanup() { rig.Stop(); }

    void simulationActsOnlyOffline()
    {
        ClassQXPID *set = rig.AddDevice(1);
        Global::SetCurrentDeviceKey(set->Key());
        FormAnalogInputs analog(1);
        FormFreqInput freq;
        FormDigitalInputs digital(1);
        SimScrollBar *hbar = analog.Simulator(0);
        SimScrollBar *vbar = freq.Simulator(0);
        hbar->SetValue(1000);
        vbar->SetValue(2500);
        QCOMPARE(set->ParamValue(63), 1000);
        // The windows' own ticks are held back, to move a bar while still shown.
        for (BlockWindow *w : std::initializer_list<BlockWindow *>{&analog, &freq, &digital})
            w->TimerUpdateScreen()->stop();

        rig.sim->SetParam(1, 34, 1);
        rig.sim->SetParam(1, 63, 2046);
        rig.GoOnline(0);
        QTRY_VERIFY_WITH_TIMEOUT(rig.machine->CommState() >= CommStateMachine::ONLINE_IDLE, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(set->ParamValue(63), 2046, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(set->ParamValue(34), 1, 30000);

        // Before the tick that hides them a move stores nothing.
        QVERIFY(!hbar->isHidden());
        hbar->SetValue(1500);
        vbar->SetValue(3000);
        QTest::mouseDClick(digital.Area(0), Qt::LeftButton);
        QCOMPARE(set->ParamValue(63), 2046);
        QCOMPARE(set->ParamValue(34), 1);
        QCOMPARE(set->ParamWriteFlag(63), 0);
        QCOMPARE(set->ParamWriteFlag(80), 0);
        QCOMPARE(set->ParamWriteFlag(34), 0);

        for (BlockWindow *w : std::initializer_list<BlockWindow *>{&analog, &freq, &digital})
            w->TimerUpdateScreen()->start();
        QTRY_VERIFY_WITH_TIMEOUT(hbar->isHidden() && vbar->isHidden(), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(analog.Fixed(QStringLiteral("LabelVoltage"))->text(), QStringLiteral("5.00 VDC"),
                                  30000);
        QCOMPARE(digital.Area(0)->toolTip(), QString());
        QTest::mouseDClick(digital.Area(0), Qt::LeftButton);
        QCOMPARE(set->ParamValue(34), 1);
        // A few scans later nothing of the inputs has gone to the controller.
        QVERIFY(rig.MorePolls(1, 0, 125, 2));
        QVERIFY(!Written(34) && !Written(63) && !Written(80));
        QCOMPARE(rig.sim->Param(1, 34), quint16(1));

        QVERIFY(rig.GoOffline());
        QTRY_VERIFY_WITH_TIMEOUT(!hbar->isHidden() && !vbar->isHidden(), 30000);
        QCOMPARE(hbar->Value(), 1500);
        QCOMPARE(vbar->Value(), 3000);
        QTRY_COMPARE_WITH_TIMEOUT(digital.Area(0)->toolTip(), QStringLiteral("Double Click to Actuate Switch"), 30000);
        QTest::mouseDClick(digital.Area(0), Qt::LeftButton);
        QCOMPARE(set->ParamValue(34), 0);
        set->SetSoftwareModifiedFlag(false);
    }
};

ARVEX_TEST_MAIN(TestInputWindowsOnline)
#include "tst_InputWindowsOnline.moc"
