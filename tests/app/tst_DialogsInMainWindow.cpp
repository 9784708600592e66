// The shell's dialogs in the running program: the menu items that open them,
// and what they change in the main window, offline and against the
// simulated controller.

#include "CommStateMachine.h"
#include "FormAbout.h"
#include "FormCommunications.h"
#include "FormDebug.h"
#include "FormGettingStarted.h"
#include "MainWindowFixture.h"
#include "ModbusMaster.h"
#include "SerialPortObject.h"
#include "SimulatedController.h"
#include "TestMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTimer>

using namespace MainFixture;

// Each test starts from a cleared fixture. Only the last test runs a simulated controller, which
// it builds for itself.
class TestDialogsInMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { InstallOnce(); }
    void init() { Reset(); }

    void modelessItemsOpenTheirWindows()
    {
        Window win;
        // The /DEBUG argument is what makes mnuDebug visible, as checked further down.
        QVERIFY(win.Start("/DEBUG"));
        for (const char *name : {"mnuFileNotes", "mnuOptionsColorSettings", "mnuHelpAbout"})
            QVERIFY2(win->HasItemHandler(name) && win->MenuItem(name)->isEnabled(), name);

        win->TriggerItem("mnuSoftware");
        QVERIFY(FormCommunications::Current() && FormCommunications::Current()->isVisible());
        QCOMPARE(FormCommunications::Current()->parentWidget(), win.w.get());
        // Closing with Cancel leaves the port settings as they were for the rest of the test.
        FormCommunications::Current()->CommandCancel_Click();

        win->TriggerItem("mnuGettingStartedTips");
        QVERIFY(FormGettingStarted::Current() && FormGettingStarted::Current()->isVisible());
        FormGettingStarted::Current()->close();

        QVERIFY(win->MenuItem("mnuDebug")->isVisible());
        win->TriggerItem("mnuDebugDebug");
        QVERIFY(FormDebug::Instance() && FormDebug::Instance()->isVisible());
        QVERIFY(FormDebug::Instance()->Timer1()->isActive());
        FormDebug::Instance()->close();
    }

    void aboutIconRevealsTheCheckoutMenu()
    {
        Window win;
        QVERIFY(win.Start());
        QVERIFY(!win->MenuItem("mnuCheckout")->isVisible());
        FormAbout box(win.w.get());
        box.show();
        // A Ctrl+Shift left click must not reveal the menu. Only the Ctrl right click below does.
        QTest::mouseClick(box.picIcon(), Qt::LeftButton, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(!win->MenuItem("mnuCheckout")->isVisible());
        QTest::mouseClick(box.picIcon(), Qt::RightButton, Qt::ControlModifier);
        QVERIFY(win->MenuItem("mnuCheckout")->isVisible());
        // Offline: no device versions.
        QVERIFY(!box.lblInfo()->text().contains(QStringLiteral("Firmware")));
    }

    void tipsFollowTheMenuItem()
    {
        // The stored tip number 13 makes the start-up open the tips window at tip 14.
        Settings().Set("Options/Show Tips at Startup", "True");
        Settings().Set("Options/TipNumber", "13");
        Window win;
        QVERIFY(win.Start());
        // Opened by the start-up, with the tip after the stored one.
        FormGettingStarted *tips = FormGettingStarted::Current();
        QVERIFY(tips && tips->isVisible());
        QCOMPARE(int(Global::TipNumber()), 14);
        QVERIFY(tips->chkLoadOnStartup()->isChecked());
        // Clicking the checkbox clears it, and the menu item's check must follow.
        tips->chkLoadOnStartup()->click();
        QVERIFY(!win->ItemChecked("mnuOptionsShowTipsonStartup"));
        QTest::mouseClick(tips->CommandNextTip(), Qt::LeftButton);
        tips->close();
        QVERIFY(win.Close());
        // The settings are written by the close, so they are read only after win.Close().
        QCOMPARE(Settings().Get("Options/Show Tips at Startup"), QStringLiteral("False"));
        QCOMPARE(Settings().Get("Options/TipNumber"), QStringLiteral("0"));
    }

    void communicationsReachThePortAndTheMaster()
    {
        Window win;
        QVERIFY(win.Start());
        FormCommunications *form = FormCommunications::ShowModeless();
        QVERIFY(form->ComboCommPort()->isEnabled());
        // Index 6 shows up as port "7", and baud index 3 gives "19200,N,8,2".
        form->ComboCommPort()->setCurrentIndex(6);
        form->ComboBaudRate()->setCurrentIndex(3);
        form->TextTimeoutTime()->setText(QStringLiteral("400"));
        // The frame timeout is rounded to a whole number: 45.5 becomes 46, both in the master and
        // in the stored setting.
        form->TextFrameTimeout()->setText(QStringLiteral("45.5"));
        form->CommandOK_Click();
        QCOMPARE(win->MSComm1()->CommPort(), QStringLiteral("7"));
        QCOMPARE(win->MSComm1()->Settings(), QStringLiteral("19200,N,8,2"));
        QCOMPARE(win->mbMaster()->mbTimeoutDuration(), qint16(400));
        QCOMPARE(win->mbMaster()->mbGotFrameDuration(), qint16(46));
        QVERIFY(win.Close());
        QCOMPARE(Settings().Get("Options/CommPort"), QStringLiteral("7"));
        QCOMPARE(Settings().Get("Options/FrameTimeout"), QStringLiteral("46"));
    }

    void onlineAgainstTheSimulatedController()
    {
        SimulatedController sim;
        QString error;
        QVERIFY2(sim.Start(&error), qPrintable(error));
        QVERIFY2(
            sim.LoadFactoryTable(qEnvironmentVariable("ARVEXQX_BIN_DIR") + QStringLiteral("/QXPIDpre.fil"), &error),
            qPrintable(error));
        // The device is added at address 1, which is the address that SetParam and Param use
        // below.
        sim.AddDevice(1, 0);
        const QList<QPair<int, int>> versions = {{6, 2},   {7, 5},   {8, 1},   {12, 1},  {13, 3},  {14, 0},  {461, 4},
                                                 {462, 2}, {463, 0}, {464, 8}, {541, 1}, {542, 9}, {543, 9}, {544, 2}};
        for (const auto &v : versions)
            sim.SetParam(1, v.first, quint16(v.second));
        Settings().Set("Options/CommPort", sim.SlavePath());
        // The short frame and answer timeouts keep the scan fast against the local controller.
        Settings().Set("Options/FrameTimeout", "15");
        Settings().Set("Options/Timeout", "150");

        Window win;
        QVERIFY(win.Start("/ONLINE"));
        QVERIFY(win->IsPortOpen());
        // The test waits until the machine is at least in ONLINE_IDLE, then opens any dialog.
        QTRY_VERIFY_WITH_TIMEOUT(win->CommMachine()->CommState() >= CommStateMachine::ONLINE_IDLE, 20000);

        {
            // Opened while online: the line lists stay as they are.
            FormCommunications form(win.w.get());
            QVERIFY(!form.ComboCommPort()->isEnabled());
            QVERIFY(!form.ComboBaudRate()->isEnabled());
            form.CommandDefaults_Click();
            // Applying the defaults leaves the port alone while online, but the default answer
            // timeout of 220 takes effect at once.
            form.CommandApply_Click();
            QCOMPARE(win->MSComm1()->CommPort(), sim.SlavePath());
            QCOMPARE(win->mbMaster()->mbTimeoutDuration(), qint16(220)); // takes effect at once, online too
            // The short timings are put back so that the rest of the test runs at the same speed
            // as before.
            win->mbMaster()->SetmbTimeoutDuration(150);
            win->mbMaster()->SetmbGotFrameDuration(15);
        }
        {
            // The values as the scan last read them from the controller.
            for (const auto &v : versions)
                QCOMPARE(int(sim.Param(1, v.first)), v.second);
            // The About box reads the program's copies, so the test waits until the scan has
            // fetched the last version parameter and the first one.
            QTRY_VERIFY_WITH_TIMEOUT(win.Device()->ParamValue(544) == 2 && win.Device()->ParamValue(6) == 2, 20000);
            FormAbout box(win.w.get());
            QVERIFY2(box.lblInfo()->text().startsWith(QStringLiteral("Software Version 1.2.4\r\n"
                                                                     "Arvex QX Firmware Version 2.5.1\r\n"
                                                                     "Arvex QX Bootloader Version 1.3.0\r\n"
                                                                     "Arvex QX Com A Version 4.2.0.8\r\n"
                                                                     "Arvex QX Com B Version 1.9.9.2\r\n\r\n")),
                     qPrintable(box.lblInfo()->text()));
        }

        // The debug window toggles DTR on the open port, and the shut-down
        // stops it before the port is closed.
        win->TriggerItem("mnuDebugDebug");
        FormDebug *debug = FormDebug::Instance();
        QVERIFY(debug && debug->Timer1()->isActive());
        const bool dtr = win->MSComm1()->DTREnable();
        // While its timer runs, the debug window flips DTR. A change from the saved value shows
        // that the timer reached the port.
        QTRY_VERIFY(win->MSComm1()->DTREnable() != dtr);
        debug->close();
        SerialPortObject *port = win->MSComm1();
        bool toggledWhileClosed = false;
        QTimer watch;
        // With interval 0, the check runs on every turn of the event loop during the shut-down. It
        // flags any moment where the debug timer still exists while the port is closed.
        watch.setInterval(0);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (FormDebug::Instance() && FormDebug::Instance()->Timer1() && !port->PortOpen())
                toggledWhileClosed = true;
        });
        watch.start();
        QVERIFY(win.Close());
        watch.stop();
        QVERIFY(!toggledWhileClosed);
        // After the close, either the debug window is gone or its timer is.
        QVERIFY(!FormDebug::Instance() || !FormDebug::Instance()->Timer1());
    }
};

ARVEX_TEST_MAIN(TestDialogsInMainWindow)
#include "tst_DialogsInMainWindow.moc"
