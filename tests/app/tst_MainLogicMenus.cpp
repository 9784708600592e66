// The reference-select, logic-gate, turret and brake-letoff windows from the
// main window: their menu items, and a reference-select step online against
// the simulated controller.
#include "BlockMenuFixture.h"
#include "OnlineFixture.h"
#include "TestMain.h"

#include <QAction>
#include <QPushButton>

using namespace OnlineFixture;

class TestMainLogicMenus : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { InstallOnce(); }
    void init() { Reset(); }

    // One window per block, found again by its caption; All or Both opens the
    // rest in order and leaves the last on top.
    void instanceItems_data()
    {
        QTest::addColumn<QString>("items");
        QTest::addColumn<QString>("all");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<int>("count");
        QTest::newRow("reference selects") << "mnuPIDQXBlockRefSel"
                                           << "mnuPIDQXBlockRefSelBoth"
                                           << "Reference Select " << 2;
        QTest::newRow("logic gates") << "mnuLogicGate"
                                     << "mnuLogicGateAll"
                                     << "Logic Gate " << 4;
    }
    void instanceItems()
    {
        QFETCH(QString, items);
        QFETCH(QString, all);
        QFETCH(QString, prefix);
        QFETCH(int, count);
        Window win;
        QVERIFY(win.Start());
        QVERIFY(win->MenuItem(all)->isEnabled());
        for (int n = 1; n <= count; ++n)
            QVERIFY(win->MenuItem(QStringLiteral("%1(%2)").arg(items).arg(n))->isEnabled());
        win->TriggerItem(QStringLiteral("%1(2)").arg(items));
        QCOMPARE(win->FormArgument(), quint8(2));
        QCOMPARE(Active(win.w.get())->Tag(), QStringLiteral("2"));
        win->TriggerItem(QStringLiteral("%1(2)").arg(items));
        QCOMPARE(Captions(win->MdiArea()), QStringList{prefix + "2"});

        win->TriggerItem(all);
        QStringList expected{prefix + "2", prefix + "1"};
        for (int n = 3; n <= count; ++n)
            expected.append(prefix + QString::number(n));
        QCOMPARE(Captions(win->MdiArea()), expected);
        QCOMPARE(ActiveCaption(win.w.get()), prefix + QString::number(count));

        // A closed window's next request makes a new one.
        Active(win.w.get())->CommandClose()->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(Captions(win->MdiArea()).size(), count - 1);
        win->TriggerItem(QStringLiteral("%1(%2)").arg(items).arg(count));
        QCOMPARE(Captions(win->MdiArea()).size(), count);
        QCOMPARE(MessageTexts(), QStringList());
    }

    // Turret Logic and Brake Letoff show their one window and give it the focus.
    void singleItems()
    {
        Window win;
        QVERIFY(win.Start());
        for (const char *item : {"mnuPIDTurretLog", "mnuBrakeLetoff"})
            QVERIFY2(win->MenuItem(QString::fromLatin1(item))->isEnabled(), item);
        win->TriggerItem(QStringLiteral("mnuPIDTurretLog"));
        QCOMPARE(ActiveCaption(win.w.get()), QStringLiteral("Turret Logic "));
        win->TriggerItem(QStringLiteral("mnuBrakeLetoff"));
        win->TriggerItem(QStringLiteral("mnuPIDTurretLog"));
        QCOMPARE(Captions(win->MdiArea()), (QStringList{"Turret Logic ", "Brake Letoff"}));
        QCOMPARE(ActiveCaption(win.w.get()), QStringLiteral("Turret Logic "));
        win->TriggerItem(QStringLiteral("mnuBrakeLetoff"));
        QCOMPARE(ActiveCaption(win.w.get()), QStringLiteral("Brake Letoff"));
        QCOMPARE(Captions(win->MdiArea()).size(), 2);
    }

    // Online: a double click on the switch of Reference Select 1 reaches the
    // controller, and what the controller then holds comes back with the scan.
    void refSelStepOnline()
    {
        auto sim = StartController();
        sim->SetParam(1, 207, 0);
        sim->SetParam(1, 208, 0);
        Window win;
        QVERIFY(StartOnline(win));
        ClassQXPID *device = win.Device();
        win->TriggerItem(QStringLiteral("mnuPIDQXBlockRefSel(1)"));
        BlockWindow *window = Active(win.w.get());
        QVERIFY(window);
        QTRY_COMPARE_WITH_TIMEOUT(window->Picture(QStringLiteral("Switch.Y1")).toInt(), 1500, 30000);

        window->Area_DblClick(0);
        QCOMPARE(device->ParamValue(208), 1);
        QTRY_COMPARE_WITH_TIMEOUT(sim->Param(1, 208), quint16(1), 30000);
        QCOMPARE(sim->Param(1, 207), quint16(0));
        QTRY_COMPARE_WITH_TIMEOUT(device->ParamWriteFlag(208), 0, 30000);
        QVERIFY(WritesTo(*sim, 207).contains(0));
        QTRY_COMPARE_WITH_TIMEOUT(window->Picture(QStringLiteral("Switch.Y1")).toInt(), 1860, 30000);

        // Set on the controller: selection 3 comes back and the switch follows.
        sim->SetParam(1, 207, 1);
        QTRY_COMPARE_WITH_TIMEOUT(device->ParamValue(207), 1, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(window->Picture(QStringLiteral("Switch.Y1")).toInt(), 2580, 30000);
        QCOMPARE(MessageTexts(), QStringList());
    }
};

ARVEX_TEST_MAIN(TestMainLogicMenus)
#include "tst_MainLogicMenus.moc"
