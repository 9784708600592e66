// The road of one edit, online against the simulated controller: a click on a
// PID value, the editor, the store, the write, and the scan that brings the
// controller's value back into the window; the same for a two-word value, for
// a link made by a drop and for the double click on the frequency/digital
// output's mode switch.

#include "../comm/OnlineRig.h"
#include "BlockControls.h"
#include "BlockFixture.h"
#include "FormFreqDigOutput.h"
#include "FormLengthCalculator.h"
#include "FormQXPIDLoop.h"
#include "GlobalLinks.h"
#include "MDIFormFunctions.h"
#include "ParameterNumbers.h"
#include "TestMain.h"

using namespace BlockFixture;

class TestOnlineEdit : public QObject
{
    Q_OBJECT
    OnlineRig rig;
    std::unique_ptr<QWidget> mainWindow;

    // Device 1 online, its controller in STOP; nullptr when it did not get there.
    ClassQXPID *OnlineStopped()
    {
        ClassQXPID *set = rig.AddDevice(1);
        Global::SetCurrentDeviceKey(set->Key());
        rig.sim->SetParam(1, RUN_MODE_PARAM, 0);
        rig.GoOnline(0);
        const bool stopped = QTest::qWaitFor(
            [&] {
                return rig.machine->CommState() >= CommStateMachine::ONLINE_IDLE
                    && set->ParamValue(RUN_MODE_PARAM) == 0;
            },
            30000);
        return stopped ? set : nullptr;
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

    void editReachesTheControllerAndComesBack()
    {
        ClassQXPID *set = rig.AddDevice(1);
        Global::SetCurrentDeviceKey(set->Key());
        rig.GoOnline(0);
        QTRY_VERIFY_WITH_TIMEOUT(rig.machine->CommState() >= CommStateMachine::ONLINE_IDLE, 30000);
        QVERIFY(Global::ParameterHost().IsPortOpen());

        FormQXPIDLoop window(1);
        QCOMPARE(window.Label1(7)->text(), QStringLiteral("(359) Setpoint"));
        EditorScript editor([](FormModifyValue &form) {
            Enter(form, QStringLiteral("250")); // above the limit of 200.00 %
            Enter(form, QStringLiteral("12.5"));
        });
        QTest::mouseClick(window.Text1(7), Qt::LeftButton);
        QCOMPARE(editor.captions, QStringList{QStringLiteral("Enter New Value (359)")});
        QCOMPARE(OnlineRig::MessageTexts(),
                 QStringList{QStringLiteral("Please enter a value between -200.00 % and 200.00 %")});
        QCOMPARE(set->ParamValue(359), 1250);

        // Written with function 16, the mark cleared by the reply.
        QTRY_COMPARE_WITH_TIMEOUT(rig.sim->Param(1, 359), quint16(1250), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(set->ParamWriteFlag(359), 0, 30000);
        bool written = false;
        for (const Online::Request &r : rig.RequestsTo(1, 16))
            written = written || (r.reg <= 359 && 359 < r.reg + r.count);
        QVERIFY(written);
        window.TimerUpdateScreen_Timer();
        QCOMPARE(window.Text1(7)->text(), QStringLiteral("12.50 %"));
        QCOMPARE(window.Text1(7)->Tag(), 0);

        // What the controller holds comes back with the scan.
        rig.sim->SetParam(1, 359, 1300);
        QTRY_COMPARE_WITH_TIMEOUT(set->ParamValue(359), 1300, 30000);
        window.TimerUpdateScreen_Timer();
        QCOMPARE(window.Text1(7)->text(), QStringLiteral("13.00 %"));
    }

    // The maximum length as one value: both words written, and what the
    // controller holds read back into the length calculator's Text2.
    void twoWordLengthReachesTheController()
    {
        ClassQXPID *set = rig.AddDevice(1);
        Global::SetCurrentDeviceKey(set->Key());
        rig.GoOnline(0);
        QTRY_VERIFY_WITH_TIMEOUT(rig.machine->CommState() >= CommStateMachine::ONLINE_IDLE, 30000);

        FormLengthCalculator window;
        EditorScript editor([](FormModifyValue &form) { Enter(form, QStringLiteral("1000")); });
        QTest::mouseClick(window.Text2(), Qt::LeftButton);
        QCOMPARE(editor.captions, QStringList{QStringLiteral("Enter New Value (345, 346)")});
        QCOMPARE(OnlineRig::MessageTexts(), QStringList());
        QTRY_COMPARE_WITH_TIMEOUT(rig.sim->Param(1, 345), quint16(34464), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(rig.sim->Param(1, 346), quint16(1), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(set->ParamWriteFlag(346), 0, 30000);
        window.TimerUpdateScreen_Timer();
        QCOMPARE(window.Text2()->text(), QStringLiteral("1000.00"));

        rig.sim->SetParam(1, 345, 0);
        rig.sim->SetParam(1, 346, 2);
        QTRY_COMPARE_WITH_TIMEOUT(set->ParamValue(346), 2, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(set->ParamValue(345), 0, 30000);
        window.TimerUpdateScreen_Timer();
        QCOMPARE(window.Text2()->text(), QStringLiteral("1310.72"));
    }

    // A link made by a drop: in STOP both pointers reach the controller and
    // what it holds comes back with the scan; in RUN the drop shows its
    // message and nothing is written.
    void dropReachesTheController()
    {
        ClassQXPID *set = OnlineStopped();
        QVERIFY(set);

        FormQXPIDLoop one(1), two(2);
        Global::LinkDragDrop(two, Global::LinkControl::Label1, 0, {352, Global::LinkControl::Label1});
        QCOMPARE(OnlineRig::MessageTexts(), QStringList());
        QTRY_COMPARE_WITH_TIMEOUT(rig.sim->Param(1, 139), quint16(352), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(rig.sim->Param(1, 140), quint16(470), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(set->ParamWriteFlag(140), 0, 30000);
        two.TimerUpdateScreen_Timer();
        QCOMPARE(two.Text1(0)->Tag(), qint32(ParamStateLinkedDestination));

        // What the controller holds comes back with the scan.
        rig.sim->SetParam(1, 139, 353);
        QTRY_COMPARE_WITH_TIMEOUT(set->ParamValue(139), 353, 30000);

        // In RUN: the message, and no write.
        rig.sim->SetParam(1, RUN_MODE_PARAM, 1);
        QTRY_COMPARE_WITH_TIMEOUT(set->ParamValue(RUN_MODE_PARAM), 1, 30000);
        const int writes = int(rig.RequestsTo(1, 16).size());
        Global::LinkDragDrop(two, Global::LinkControl::Label1, 1, {354, Global::LinkControl::Label1});
        QCOMPARE(OnlineRig::MessageTexts(),
                 QStringList{"Cannot link parameters while the " + set->Name()
                             + " unit is in the RUN mode.\r\nPlace the device in the STOP mode and try again."});
        QCOMPARE(set->ParamValue(141), 0);
        // Several further polls give a write that must not come its chance.
        const int seen = int(rig.sim->Requests().size());
        QTRY_VERIFY_WITH_TIMEOUT(rig.sim->Requests().size() >= seen + 5, 30000);
        QCOMPARE(int(rig.RequestsTo(1, 16).size()), writes);
        QCOMPARE(rig.sim->Param(1, 141), quint16(0));
    }

    // The mode switch of frequency/digital output 1: in STOP the double click
    // flips the Mode, which reaches the controller and comes back with the
    // scan; in RUN the stop-only Mode is left alone and nothing is written.
    void freqDigSwitchReachesTheController()
    {
        ClassQXPID *set = OnlineStopped();
        QVERIFY(set);
        QVERIFY(set->ParamAttributes(111) & AttrStopOnly);

        FormFreqDigOutput window;
        window.show();
        window.TimerUpdateScreen_Timer();
        QCOMPARE(window.Label1(6)->Tag(), 111);
        QCOMPARE(window.Text1(6)->text(), QStringLiteral("Freq"));
        QTest::mouseDClick(window.Area(0), Qt::LeftButton);
        QCOMPARE(set->ParamValue(111), 1);
        QTRY_COMPARE_WITH_TIMEOUT(rig.sim->Param(1, 111), quint16(1), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(set->ParamWriteFlag(111), 0, 30000);
        window.TimerUpdateScreen_Timer();
        QCOMPARE(window.Text1(6)->text(), QStringLiteral("Digital"));

        // What the controller holds comes back with the scan.
        rig.sim->SetParam(1, 111, 0);
        QTRY_COMPARE_WITH_TIMEOUT(set->ParamValue(111), 0, 30000);
        window.TimerUpdateScreen_Timer();
        QCOMPARE(window.Text1(6)->text(), QStringLiteral("Freq"));

        // In RUN: no toggle, no message, no write.
        rig.sim->SetParam(1, RUN_MODE_PARAM, 1);
        QTRY_COMPARE_WITH_TIMEOUT(set->ParamValue(RUN_MODE_PARAM), 1, 30000);
        const int writes = int(rig.RequestsTo(1, 16).size());
        QTest::mouseDClick(window.Area(0), Qt::LeftButton);
        QCOMPARE(set->ParamValue(111), 0);
        QCOMPARE(set->ParamWriteFlag(111), 0);
        QCOMPARE(OnlineRig::MessageTexts(), QStringList());
        const int seen = int(rig.sim->Requests().size());
        QTRY_VERIFY_WITH_TIMEOUT(rig.sim->Requests().size() >= seen + 5, 30000);
        QCOMPARE(int(rig.RequestsTo(1, 16).size()), writes);
        QCOMPARE(rig.sim->Param(1, 111), quint16(0));
        window.TimerUpdateScreen_Timer();
        QCOMPARE(window.Text1(6)->text(), QStringLiteral("Freq"));
    }
};

ARVEX_TEST_MAIN(TestOnlineEdit)
#include "tst_OnlineEdit.moc"
