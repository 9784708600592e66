// What an assistant writes, and where: rows whose function no point carries
// (on a device that passes its check) keep the wiring's number and write
// nothing, Up/Down leave a read-only parameter alone, captures go to the
// device of the opening after the current device changed, and Make
// Parameters Permanent answered No still keeps the entries and closes.

#include "BlockControls.h"
#include "CalibrationFixture.h"
#include "ClassQXPID.h"
#include "HoldButton.h"
#include "TestMain.h"

#include <QLabel>

using namespace Assistant;
using namespace CalibrationFixture;

class TestAssistantWrites : public QObject
{
    Q_OBJECT
    BlockFixture::TestFrame frame;

private slots:
    void initTestCase() { frame.InitTestCase(); }
    void init() { frame.Init(); }
    void cleanup() { frame.Cleanup(); }

    void aFunctionNoPointCarriesWritesNothing()
    {
        // Brake letoff without its letoff encoder: the check passes, rows 6 and 7 have no input.
        Wiring wiring = BrakeWiring();
        wiring.remove(68);
        ClassQXPID *device = Device(wiring);
        const qint32 p2 = device->ParamValue(2), p4 = device->ParamValue(4);
        RecordedCommands commands;
        Opened w = Open(AssistantMembers::Brake());
        QVERIFY(!w->CheckFailed());
        QCOMPARE(w->RowParam(6), IODiscovery::NoParam);
        QCOMPARE(w->RowParam(7), IODiscovery::NoParam);
        // The rows still found keep theirs.
        QCOMPARE(w->RowParam(0), 44);
        BlockFixture::EditorScript editor([](FormModifyValue &form) { BlockFixture::Enter(form, "1"); });
        w->tmrUpdateScreen_Timer();
        const QList<QPair<int, QString>> labels = {{6, "(2) Calibration:"}, {7, "(4) Calibration:"}};
        for (const auto &l : labels) {
            QCOMPARE(w->RowLabel(l.first)->text(), l.second);
            QCOMPARE(w->RowBox(l.first)->text(), QString());
        }
        device->SetSoftwareModifiedFlag(false);
        for (int row : {6, 7}) {
            QTest::mouseClick(w->RowBox(row), Qt::LeftButton);
            QTest::keyClick(w->RowBox(row), Qt::Key_Return);
            if (HoldButton *up = w->UpButton(row)) {
                QTest::mouseClick(up, Qt::LeftButton);
                QTest::mousePress(up, Qt::LeftButton);
                w->tmrAdjParamUp_Timer();
                QTest::mouseRelease(up, Qt::LeftButton);
            }
            if (HoldButton *down = w->DownButton(row))
                QTest::mouseClick(down, Qt::LeftButton);
        }
        QCOMPARE(editor.opened, 0);
        QVERIFY(!device->SoftwareModifiedFlag());
        QCOMPARE(device->ParamValue(2), p2);
        QCOMPARE(device->ParamValue(4), p4);
    }

    void upDownLeaveAReadOnlyParameter()
    {
        // Row 22's parameter (365) made read-only: neither a click nor a hold steps it.
        ClassQXPID *device = BlockFixture::CurrentDevice([](QVector<FactoryRow> &rows) {
            const Wiring wiring = TurretWiring();
            for (auto it = wiring.begin(); it != wiring.end(); ++it)
                rows[it.key()].value = it.value();
            rows[365].min = 0;
            rows[365].max = 10000;
            rows[365].value = 500;
            rows[365].attributes = 8;
        });
        Opened w = Open(AssistantMembers::Turret());
        w->TimerUpdateScreen()->stop();
        QCOMPARE(w->RowParam(22), 365);
        device->SetSoftwareModifiedFlag(false);
        QTest::mouseClick(w->UpButton(22), Qt::LeftButton);
        QTest::mouseClick(w->DownButton(22), Qt::LeftButton);
        QTest::mousePress(w->UpButton(22), Qt::LeftButton);
        for (int t = 0; t < 11; ++t)
            w->tmrAdjParamUp_Timer();
        QTest::mouseRelease(w->UpButton(22), Qt::LeftButton);
        QCOMPARE(device->ParamValue(365), 500);
        QVERIFY(!device->SoftwareModifiedFlag());
    }

    void capturesGoToTheDeviceOfTheOpening()
    {
        ClassQXPID *first = Device(BrakeWiring()); // line speed on Analog Input 1: 0% calibration 43
        Opened w = Open(AssistantMembers::Brake());
        w->TimerUpdateScreen()->stop();
        ClassQXPID *second = Global::MainDevices().AvxQx().Add(QStringLiteral("Arvex QX 2"), 2);
        second->SetParamValue(43, 5);
        second->SetParamValue(80, 900);
        const qint32 secondZero = second->ParamValue(70);
        Global::SetCurrentDeviceKey(second->Key());
        first->SetParamValue(80, 777);
        w->RowBox(3)->setText(QStringLiteral("123"));
        w->Capture_Click("btnCal(4)");
        // The letoff's 0% Auto reads its status on the same device.
        w->Capture_Click("btnCal(6)");
        QCOMPARE(first->ParamValue(43), 123);
        QCOMPARE(first->ParamValue(70), 777);
        QCOMPARE(second->ParamValue(43), 5);
        QCOMPARE(second->ParamValue(70), secondZero);
    }

    void makePermanentAnsweredNoStillCloses()
    {
        ClassQXPID *device = Device(CtcwWiring());
        RecordedCommands commands;
        CalibrationAssistant::MainCommands c;
        QList<bool> asked;
        c.makeParamsPerm = [&](bool skip, std::function<void(bool)> done) {
            asked.append(skip);
            done(true); // the user said No
        };
        CalibrationAssistant::SetMainCommands(c);
        Opened w = Open(AssistantMembers::Ctcw());
        w->ControlAs<QLineEdit>(QStringLiteral("txtCalc(0)"))->setText(QStringLiteral("12"));
        w->btnMakeParamsPerm_Click();
        QCOMPARE(asked, QList<bool>{false});
        QTRY_VERIFY_WITH_TIMEOUT(w.w.isNull(), 30000);
        QCOMPARE(device->CTCWCalData(0), QStringLiteral("12"));
    }
};

ARVEX_TEST_MAIN(TestAssistantWrites)
#include "tst_AssistantWrites.moc"
