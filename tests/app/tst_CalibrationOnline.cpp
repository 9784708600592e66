// A calibration assistant in the running program against the simulated
// controller: the opening's Yes goes online through the online state
// machine, the online-only controls follow the port within a tick, an
// "0% Auto" writes the present status the scan read into the controller,
// where it stays, and Make Parameters Permanent sends the save command and
// closes the window.

#include "AssistantSteps.h"
#include "AssistantMembers.h"
#include "BlockControls.h"
#include "CalibrationAssistant.h"
#include "CalibrationTabStrip.h"
#include "OnlineFixture.h"
#include "TestMain.h"

#include <QMdiArea>
#include <QPushButton>

using namespace OnlineFixture;

// The shared brake letoff table on the machinery alone.
class BrakeMachinery : public CalibrationAssistant
{
    Q_OBJECT
public:
    BrakeMachinery() : CalibrationAssistant(AssistantMembers::Brake()) { Open(); }
    int closes = 0;

protected:
    void BeforeClose() override { ++closes; }
};

namespace {

bool OwnEnabled(const QWidget *w) { return !w->testAttribute(Qt::WA_ForceDisabled); }

constexpr int AnalogIn1 = 39;
constexpr int AnalogIn1Zero = 43;
constexpr int AnalogIn1Status = 63;
} // namespace

class TestCalibrationOnline : public QObject
{
    Q_OBJECT
    std::unique_ptr<SimulatedController> sim;

private slots:
    void initTestCase() { InstallOnce(); }
    void init()
    {
        Reset();
        sim = StartController();
    }
    void cleanup() { sim.reset(); }

    void promptGoesOnlineAndAutoWritesTheScannedStatus()
    {
        // A controller built for the brake letoff, its line speed on Analog Input 1.
        sim->SetParam(1, 19, 522);
        sim->SetParam(1, AnalogIn1, 190);
        sim->SetParam(1, AnalogIn1Status, 1500);

        Window win;
        MDIFormMain *main = win.w.get();
        main->SetMakeParamsPermWindow([main] { main->SetTag(QStringLiteral("1")); });
        QVERIFY(win.Start());
        QVERIFY(!win->IsPortOpen());
        // The program's set says the same, so the check passes before the controller's values arrive.
        win.Device()->SetParamValue(19, 522);
        win.Device()->SetParamValue(AnalogIn1, 190);
        win.Device()->SetSoftwareModifiedFlag(false);
        win->SetAutoReadOnConnect(true);

        Messages().Clear();
        Messages().Answer(MessageStyle::Yes);
        BrakeMachinery *w = CalibrationAssistant::Show<BrakeMachinery>(win->MdiArea());
        QCOMPARE(Messages().Count(), 1);
        QVERIFY(Messages().Last().text.endsWith(QStringLiteral("\r\nGo Online?")));
        QVERIFY(!w->CheckFailed());
        QCOMPARE(w->RowParam(3), AnalogIn1Status);
        QCOMPARE(w->RowParam(4), AnalogIn1Zero);
        // Showing it again brings the same window.
        QCOMPARE(CalibrationAssistant::Show<BrakeMachinery>(win->MdiArea()), w);

        QTRY_VERIFY_WITH_TIMEOUT(win->IsPortOpen(), 30000);
        QPushButton *perm = w->MakeParamsPermButton();
        QTRY_VERIFY_WITH_TIMEOUT(OwnEnabled(perm), 30000);
        QVERIFY(OwnEnabled(w->Control(QStringLiteral("btnCal(4)"))));

        // The scan brings the present status, and a change of it.
        QTRY_COMPARE_WITH_TIMEOUT(w->RowBox(3)->text(), QStringLiteral("1500"), 30000);
        sim->SetParam(1, AnalogIn1Status, 1700);
        QTRY_COMPARE_WITH_TIMEOUT(w->RowBox(3)->text(), QStringLiteral("1700"), 30000);
        w->TimerUpdateScreen()->stop();
        w->ControlAs<QPushButton>(QStringLiteral("btnCal(4)"))->click();
        QCOMPARE(win.Device()->ParamValue(AnalogIn1Zero), 1700);
        QTRY_COMPARE_WITH_TIMEOUT(sim->Param(1, AnalogIn1Zero), quint16(1700), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(win.Device()->ParamWriteFlag(AnalogIn1Zero), 0, 30000);
        QCOMPARE(win.Device()->ParamValue(AnalogIn1Zero), 1700);
        w->TimerUpdateScreen()->start();
        QTRY_COMPARE_WITH_TIMEOUT(w->RowBox(4)->text(), QStringLiteral("1700"), 30000);

        // Make Parameters Permanent: the question, the save command, the window closes.
        QPointer<BrakeMachinery> open(w);
        Messages().Clear();
        Messages().Answer(MessageStyle::Yes);
        w->TabStrip()->SelectTab(BrakeStep::MakePermanent);
        perm->click();
        QTRY_VERIFY_WITH_TIMEOUT(open.isNull(), 30000);
        QVERIFY(WritesTo(*sim, 9).contains(101));
        QVERIFY(MessageTexts().contains(QStringLiteral("Parameters were successfully saved.")));

        // Offline again: a new window's online-only controls are disabled within a tick.
        QCOMPARE(win->ToggleComStatus(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!win->IsPortOpen(), 30000);
        Messages().Clear();
        Messages().Answer(MessageStyle::No);
        w = CalibrationAssistant::Show<BrakeMachinery>(win->MdiArea());
        QCOMPARE(Messages().Count(), 2);
        QTRY_VERIFY_WITH_TIMEOUT(!OwnEnabled(w->MakeParamsPermButton()), 30000);
        QVERIFY(!OwnEnabled(w->Control(QStringLiteral("btnCal(4)"))));
    }

    void shutDownKeepsTheEntries()
    {
        Window win;
        QVERIFY(win.Start());
        ClassQXPID *device = win.Device();
        Messages().Answer(MessageStyle::No);
        BrakeMachinery *w = CalibrationAssistant::Show<BrakeMachinery>(win->MdiArea());
        w->ControlAs<QLineEdit>(QStringLiteral("txtCalc(0)"))->setText(QStringLiteral("500"));
        // The shut-down's save question sees the entry in the device already.
        QString seen;
        Messages().Clear();
        AnsweringMessages answers([&](const QString &text) {
            if (seen.isEmpty())
                seen = device->BrakeCalData(0);
            (void)text;
            return int(MessageStyle::No);
        });
        device->SetSoftwareModifiedFlag(true);
        QVERIFY(win.Close());
        QCOMPARE(seen, QStringLiteral("500"));
        QCOMPARE(w->closes, 1);
    }
};

ARVEX_TEST_MAIN(TestCalibrationOnline)
#include "tst_CalibrationOnline.moc"
