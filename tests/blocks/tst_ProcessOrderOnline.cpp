// The processing-order editor online against the simulated controller: its
// writes reach the controller and come back with the scan, Clear writes in
// RUN, and a recovered line makes the window read the order again.

#include "../comm/OnlineRig.h"
#include "BlockFixture.h"
#include "FormProcessOrder.h"
#include "MDIFormFunctions.h"
#include "ParameterDefines.h"
#include "TestMain.h"

using namespace BlockFixture;
using namespace ProcessOrderEdit;

namespace {
// The values written to the slot registers, in the order they went out.
QStringList SlotWrites(const OnlineRig &rig)
{
    QStringList out;
    for (const QByteArray &f : rig.Requests()) {
        const Online::Request r = Online::Parse(f);
        if (r.function != 16)
            continue;
        for (int i = 0; i < r.count; ++i) {
            const int reg = r.reg + i;
            if (reg >= BlockParameters::ProcessOrder::Slot(1) && reg <= BlockParameters::ProcessOrder::Slot(SlotCount))
                out.append(QStringLiteral("%1=%2").arg(reg).arg(Online::Word(f, 7 + 2 * i)));
        }
    }
    return out;
}
} // namespace

class TestProcessOrderOnline : public QObject
{
    Q_OBJECT
    OnlineRig rig;
    std::unique_ptr<QWidget> mainWindow;

private slots:
    void initTestCase()
    {
        mainWindow = std::make_unique<QWidget>();
        MDIFormFunctions::RegisterForm(mainWindow.get());
        OnlineRig::InstallFactory();
        ParameterDefines::InitBlockNames();
    }
    void cleanupTestCase() { mainWindow.reset(); }
    void init() { rig.Start(); }
    void cleanup() { rig.Stop(); }

    void writesReachTheControllerInRun()
    {
        ClassQXPID *set = rig.OnlineWithFirstPolls();
        QVERIFY(set);
        Global::SetCurrentDeviceKey(set->Key());
        rig.sim->SetParam(1, 132, 1); // the controller runs
        QTRY_VERIFY(!set->InStopMode());

        FormProcessOrder form;
        QCOMPARE(form.Slots()[1], 20);
        form.btnClearBlocks_Click();
        QStringList cleared;
        for (int i = 1; i <= SlotCount; ++i)
            cleared.append(QStringLiteral("%1=0").arg(BlockParameters::ProcessOrder::Slot(i)));
        QTRY_COMPARE(SlotWrites(rig), cleared);
        for (int i = 1; i <= SlotCount; ++i)
            QCOMPARE(rig.sim->Param(1, BlockParameters::ProcessOrder::Slot(i)), quint16(0));

        // A pool item onto slot 1, then another in front of it.
        form.BlockLabel_DragDrop(1, {FormProcessOrder::DragItem::PoolItem, 5});
        form.BlockLabel_DragDrop(1, {FormProcessOrder::DragItem::PoolItem, 7});
        QTRY_COMPARE(rig.sim->Param(1, 394), quint16(7));
        QTRY_COMPARE(rig.sim->Param(1, 395), quint16(5));
        QTRY_COMPARE(set->ParamWriteFlag(394) + set->ParamWriteFlag(395), 0);
        // What the controller holds comes back with the scan.
        rig.sim->SetParam(1, 396, 9);
        QTRY_COMPARE(set->ParamValue(396), 9);
        QVERIFY(OnlineRig::MessageTexts().isEmpty());
    }

    void lineRecoveredReadsTheOrderAgain()
    {
        ClassQXPID *set = rig.OnlineWithFirstPolls();
        QVERIFY(set);
        Global::SetCurrentDeviceKey(set->Key());
        FormProcessOrder form;
        // Ticks faster than the line recovers, so the window sees the failure.
        form.TimerUpdateScreen()->setInterval(5);
        QCOMPARE(form.Slots()[2], 21);

        // The controller's order changes: the scan brings it, the window keeps what it read.
        rig.sim->SetParam(1, 395, 3);
        QTRY_COMPARE(set->ParamValue(395), 3);
        QTest::qWait(50);
        QCOMPARE(form.Slots()[2], 21);

        // The controller stops answering its polls, then answers again.
        rig.FaultOn([](const QByteArray &f) { return Online::Parse(f).function == 3; },
                    SimFault::Make(SimFault::NoAnswer), 3);
        QTRY_COMPARE_WITH_TIMEOUT(rig.host.commErrors.size(), 1, 30000);
        QTRY_COMPARE(form.Slots()[2], 3);
        QVERIFY(form.Label2(21)->isVisible() || !form.Label2(21)->isHidden());
    }
};

ARVEX_TEST_MAIN(TestProcessOrderOnline)
#include "tst_ProcessOrderOnline.moc"
