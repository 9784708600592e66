// Tools > Calibrate Inputs after a normal start-up: each item opens its
// input's window or focuses the open one; online against the simulated
// controller an Auto capture takes the reading the scan brought, writes it and
// the scan brings the controller's value back; going offline greys the Auto
// buttons.

#include "BlockControls.h"
#include "FormCalibrateFAInputs.h"
#include "OnlineFixture.h"
#include "TestMain.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

using namespace OnlineFixture;

namespace {
FormCalibrateFAInputs *Active(MDIFormMain *main)
{
    QMdiSubWindow *sub = main->MdiArea()->currentSubWindow();
    return sub ? qobject_cast<FormCalibrateFAInputs *>(sub->widget()) : nullptr;
}
int CalibrationWindows(MDIFormMain *main)
{
    int n = 0;
    for (QMdiSubWindow *sub : main->MdiArea()->subWindowList())
        n += qobject_cast<FormCalibrateFAInputs *>(sub->widget()) ? 1 : 0;
    return n;
}
} // namespace

class TestMainCalibrateInputs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { InstallOnce(); }
    void init() { Reset(); }

    void itemsFindOrOpen()
    {
        Window win;
        QVERIFY(win.Start());
        for (int n = 1; n <= 6; ++n)
            QVERIFY(win->MenuItem(QStringLiteral("mnuToolsCalInput(%1)").arg(n))->isEnabled());

        win->TriggerItem(QStringLiteral("mnuToolsCalInput(3)"));
        QCOMPARE(win->FormArgument(), quint8(3));
        QVERIFY(Active(win.w.get()));
        QCOMPARE(Active(win.w.get())->windowTitle(), QStringLiteral("Calibrate Analog Input 3"));
        win->TriggerItem(QStringLiteral("mnuToolsCalInput(5)"));
        QCOMPARE(win->FormArgument(), quint8(5));
        QCOMPARE(Active(win.w.get())->windowTitle(), QStringLiteral("Calibrate Frequency Input 1"));

        // The open window comes forward; the argument is handed to new windows only.
        win->TriggerItem(QStringLiteral("mnuToolsCalInput(3)"));
        QCOMPARE(win->FormArgument(), quint8(5));
        QCOMPARE(Active(win.w.get())->windowTitle(), QStringLiteral("Calibrate Analog Input 3"));
        QCOMPARE(CalibrationWindows(win.w.get()), 2);

        // The window reached from the menu shows the current device.
        win.Device()->SetParamUpdate(49, 2046);
        FormCalibrateFAInputs *three = Active(win.w.get());
        three->WizardCalibrationTimer_Timer();
        QCOMPARE(three->TextMaxInputVolts()->text(), QStringLiteral("5.00"));
        QVERIFY(!three->btnMinInputCal()->isEnabled());

        win->TriggerItem(QStringLiteral("mnuToolsCalInput(1)"));
        QCOMPARE(Active(win.w.get())->windowTitle(), QStringLiteral("Calibrate Analog Input 1"));
        Active(win.w.get())->WizardCalibrationTimer_Timer();
        QVERIFY(SaveScreenshot(Active(win.w.get()), QStringLiteral("calibrate-analog-input-1")));
    }

    void autoCaptureOnline()
    {
        std::unique_ptr<SimulatedController> sim = StartController();
        Window win;
        QVERIFY(StartOnline(win));
        ClassQXPID *device = win.Device();
        sim->SetParam(1, 63, 1234);
        QTRY_COMPARE_WITH_TIMEOUT(device->ParamValue(63), 1234, 30000);

        win->TriggerItem(QStringLiteral("mnuToolsCalInput(1)"));
        FormCalibrateFAInputs *w = Active(win.w.get());
        QVERIFY(w);
        QTRY_VERIFY_WITH_TIMEOUT(w->btnMinInputCal()->isEnabled(), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(w->LabelText2()->text(), QStringLiteral("Calibration: 1234"), 30000);
        w->btnMinInputCal()->click();
        QCOMPARE(device->ParamValue(43), 1234);
        QTRY_COMPARE_WITH_TIMEOUT(sim->Param(1, 43), quint16(1234), 30000);
        QVERIFY(WritesTo(*sim, 43).contains(1234));
        QTRY_COMPARE_WITH_TIMEOUT(device->ParamWriteFlag(43), 0, 30000);
        QCOMPARE(MessageTexts(), QStringList());

        // What the controller holds comes back with the scan.
        sim->SetParam(1, 43, 1200);
        QTRY_COMPARE_WITH_TIMEOUT(w->TextMinInputCal()->text(), QStringLiteral("1200"), 30000);

        // Offline, the window left open greys what needs a present reading.
        win->ToolbarButton(2)->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(!win->IsPortOpen(), 30000);
        QTRY_VERIFY_WITH_TIMEOUT(!w->btnMinInputCal()->isEnabled(), 30000);
        QVERIFY(!w->btnMaxInputCal()->isEnabled());
        QCOMPARE(w->LabelText2()->text(), QStringLiteral("Calibration:"));
    }
};

ARVEX_TEST_MAIN(TestMainCalibrateInputs)
#include "tst_MainCalibrateInputs.moc"
