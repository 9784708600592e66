// The processing-order editor: the editing rules with the writes they make in
// order, the layout of the pool, the visible slots, the refresh after a
// communication recovery, and the two cases where the window could show or
// write an order the device does not hold.

#include "BlockFixture.h"
#include "BlockWindow.h"
#include "BusyPointerDisplay.h"
#include "ClassArvexQXDevices.h"
#include "Devices.h"
#include "FormProcessOrder.h"
#include "GlobalDevices.h"
#include "MDIFormFunctions.h"
#include "ParameterDefines.h"
#include "ProcessOrderState.h"
#include "TestMain.h"

#include <QFrame>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

using namespace BlockFixture;
using namespace ProcessOrderEdit;

namespace {

// "1,2,0,5": the codes of slots 1, 2, ... (the rest empty).
Slots Order(const QString &text)
{
    // Slots is indexed from 1. Index 0 and the slots past the last code stay 0 from the
    // value-initialisation. Order("1,2,0,5") sets slot 1 to 1, slot 2 to 2, slot 3 to 0 and slot 4
    // to 5, and an empty string gives an all-empty order.
    Slots s{};
    const QStringList codes = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (int i = 0; i < codes.size(); ++i)
        s[size_t(i + 1)] = codes[i].toInt();
    return s;
}

QString Text(const Slots &s)
{
    // Trailing empty slots are dropped but inner ones are kept. So 1,0,3 followed by zeros prints
    // as "1,0,3", and an all-empty order prints as an empty string, the same format Order reads.
    int last = SlotCount;
    while (last > 0 && s[size_t(last)] == 0)
        --last;
    QStringList out;
    for (int i = 1; i <= last; ++i)
        out.append(QString::number(s[size_t(i)]));
    return out.join(QLatin1Char(','));
}

// Writes print as "param=value", joined by spaces in the order they were made, so the data rows
// check the sequence and not only the final order.
QString Text(const QVector<Write> &writes)
{
    QStringList out;
    for (const Write &w : writes)
        out.append(QStringLiteral("%1=%2").arg(w.param).arg(w.value));
    return out.join(QLatin1Char(' '));
}

// Range(1, 3) gives "1,2,3"; when from is above to, it gives an empty string.
QString Range(int from, int to)
{
    QStringList out;
    for (int c = from; c <= to; ++c)
        out.append(QString::number(c));
    return out.join(QLatin1Char(','));
}

// Every slot is written, zeros included, so whatever the device held before is replaced. In the
// data rows slot 1 is parameter 394 and each later slot is one higher, up to 439 for slot 46.
void Store(ClassQXPID *device, const Slots &s)
{
    for (int i = 1; i <= SlotCount; ++i)
        device->SetParamValue(BlockParameters::ProcessOrder::Slot(i), s[size_t(i)]);
}

// The device's order as the window would read it.
QString DeviceOrder(ClassQXPID *device)
{
    // Reads each slot parameter back and prints the result with Text, so it compares directly with
    // the expected strings.
    Slots s{};
    for (int i = 1; i <= SlotCount; ++i)
        s[size_t(i)] = device->ParamValue(BlockParameters::ProcessOrder::Slot(i));
    return Text(s);
}

// A drag from the pool carries the block code, while a drag from the order carries the slot
// number.
FormProcessOrder::DragItem Pool(int code) { return {FormProcessOrder::DragItem::PoolItem, code}; }
FormProcessOrder::DragItem Box(int slot) { return {FormProcessOrder::DragItem::SlotBox, slot}; }

} // namespace

// Devices and windows are made per test and the devices are removed in cleanup. The main window,
// the busy pointer and the block names are set up once.
class TestProcessOrder : public QObject
{
    Q_OBJECT
    std::unique_ptr<QWidget> mainWindow;

private slots:
    void initTestCase()
    {
        BusyPointerDisplay::Install();
        mainWindow = std::make_unique<QWidget>();
        MDIFormFunctions::RegisterForm(mainWindow.get());
        ParameterDefines::InitBlockNames();
    }
    void cleanupTestCase() { mainWindow.reset(); }
    void init()
    {
        ScriptedMessages::Instance().Clear();
        // The communication-error flag is shared state. Clearing it before each test keeps
        // readAgainAfterRecovery from reaching into the others.
        ProcessOrderState::SetActvComErr(false);
    }
    void cleanup() { RemoveDevices(); }

    void edits_data()
    {
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("writes");
        QTest::addColumn<QString>("after");
        // In op, "pool code slot" drops a pool item on a slot and "slot from to" drops one slot
        // box on another. "back slot" returns a slot to the pool, and "clear" empties the order.
        // Here slot 4, past the run of two, gets code 5 directly, with nothing shifted.
        QTest::newRow("pool item on an empty slot") << "1,2"
                                                    << "pool 5 4"
                                                    << "397=5"
                                                    << "1,2,0,5";
        // Slots 3..10 each move up one, written from slot 11 back to slot 4, so every code is
        // copied before its slot is overwritten. Only then does 20 go into slot 3, parameter 396.
        QTest::newRow("pool item on slot 3 of 1..10") << Range(1, 10) << "pool 20 3"
                                                      << "404=10 403=9 402=8 401=7 400=6 399=5 398=4 397=3 396=20"
                                                      << "1,2,20,3,4,5,6,7,8,9,10";
        // 45 codes plus 99 fill all 46 slots, so nothing can move up and the drop writes nothing.
        QTest::newRow("pool item with no room behind") << Range(1, 45) + ",99"
                                                       << "pool 46 40"
                                                       << "" << Range(1, 45) + ",99";
        // A slot dropped past the end of its run lands at the run's end. Codes 3..5 move down one,
        // from the front, and 2 goes into slot 5, not slot 6.
        QTest::newRow("slot 2 onto the first empty slot") << Range(1, 5) << "slot 2 6"
                                                          << "395=3 396=4 397=5 398=2"
                                                          << "1,3,4,5,2";
        // The run ends at slot 5, so the move stops there and codes 8..10 beyond the gap stay
        // where they are.
        QTest::newRow("slot 2 onto slot 9 beyond a gap") << "1,2,3,4,5,0,0,8,9,10"
                                                         << "slot 2 9"
                                                         << "395=3 396=4 397=5 398=2"
                                                         << "1,3,4,5,2,0,0,8,9,10";
        // The last code of a run has no slot to move past, yet its own value is still written
        // once.
        QTest::newRow("last of a run stays") << Range(1, 5) << "slot 5 9"
                                             << "398=5" << Range(1, 5);
        // Dropping upward shifts codes 2..6 up one, from the back as with pool items, then puts 7
        // into slot 2.
        QTest::newRow("slot 7 onto slot 2") << Range(1, 7) << "slot 7 2"
                                            << "400=6 399=5 398=4 397=3 396=2 395=7"
                                            << "1,7,2,3,4,5,6";
        QTest::newRow("slot onto itself") << Range(1, 3) << "slot 2 2"
                                          << "" << Range(1, 3);
        QTest::newRow("empty slot dragged") << "1,0,3"
                                            << "slot 2 1"
                                            << ""
                                            << "1,0,3";
        // Each slot is cleared before the next code moves into it. The move stops at the gap, so 6
        // stays in slot 6 and two empty slots now sit before it.
        QTest::newRow("back to the pool with a gap behind") << "1,2,3,4,0,6"
                                                            << "back 2"
                                                            << "395=0 395=3 396=0 396=4 397=0"
                                                            << "1,3,4,0,0,6";
        // Only the last slot is cleared, since nothing lies behind it.
        QTest::newRow("last slot back to the pool") << Range(1, 46) << "back 46"
                                                    << "439=0" << Range(1, 45);
        QTest::newRow("empty slot back to the pool") << "1"
                                                     << "back 2"
                                                     << ""
                                                     << "1";
        // Only slots that hold a code get a 0 written; empty slot 2 gets no write.
        QTest::newRow("clear") << "1,0,3"
                               << "clear"
                               << "394=0 396=0"
                               << "";
    }
    void edits()
    {
        QFETCH(QString, order);
        QFETCH(QString, op);
        QFETCH(QString, writes);
        QFETCH(QString, after);
        // The first word of op picks the edit, and the rest are its numbers. Anything but pool,
        // slot or back is taken as clear.
        const QStringList a = op.split(QLatin1Char(' '));
        const Slots before = Order(order);
        Result r;
        if (a[0] == QLatin1String("pool"))
            r = DropPoolItem(before, a[1].toInt(), a[2].toInt());
        else if (a[0] == QLatin1String("slot"))
            r = DropSlot(before, a[1].toInt(), a[2].toInt());
        else if (a[0] == QLatin1String("back"))
            r = ReturnToPool(before, a[1].toInt());
        else
            r = Clear(before);
        QCOMPARE(Text(r.writes), writes);
        QCOMPARE(Text(r.order), after);
        // Every block stays in one slot or in the pool.
        const auto in = InSlots(r.order);
        // Counting starts at begin() + 1 to skip the unused index 0. Codes outside 1..SlotCount
        // are not checked here.
        for (int c = 1; c <= SlotCount; ++c)
            QCOMPARE(int(std::count(r.order.begin() + 1, r.order.end(), c)), in[size_t(c)] ? 1 : 0);
    }

    // The window writes what the rules give, on the device, in order.
    void windowWritesTheDevice()
    {
        ClassQXPID *device = CurrentDevice();
        Store(device, Order(Range(1, 10)));
        FormProcessOrder form;
        // A code in the order hides its pool item: 3 is in slot 3, while 20 is in no slot.
        QVERIFY(form.Label2(3)->isHidden());
        QVERIFY(!form.Label2(20)->isHidden());
        // Pool item 20 dropped on slot 3 is written to the device at once; the check reads the
        // device, not the window.
        form.BlockLabel_DragDrop(3, Pool(20));
        QCOMPARE(DeviceOrder(device), QStringLiteral("1,2,20,3,4,5,6,7,8,9,10"));
        QVERIFY(form.Label2(20)->isHidden());
        // The names show from the next tick.
        form.TimerUpdateScreen_Timer();
        // Slot 3 now holds code 20, named "Internal Link 1", and Label1 carries the slot's
        // parameter number 396.
        QCOMPARE(form.BlockLabel(3)->text(), QStringLiteral("Internal Link 1"));
        QCOMPARE(form.Label1(3)->text(), QStringLiteral("(396)  Block3"));
        QCOMPARE(form.Label1(3)->toolTip(), QStringLiteral("(396) P396"));

        // Returning slot 1 to the pool moves every later code down one and shows pool item 1
        // again.
        form.Label2Image_DragDrop(Box(1));
        QCOMPARE(DeviceOrder(device), QStringLiteral("2,20,3,4,5,6,7,8,9,10"));
        QVERIFY(!form.Label2(1)->isHidden());
        // A pool item dropped on the pool, or a pool item that is in a slot: nothing.
        form.Label2Image_DragDrop(Pool(4));
        form.BlockLabel_DragDrop(12, Pool(4));
        QCOMPARE(DeviceOrder(device), QStringLiteral("2,20,3,4,5,6,7,8,9,10"));

        // Clearing empties the device's whole order and shows all 46 pool items.
        form.btnClearBlocks_Click();
        QCOMPARE(DeviceOrder(device), QString());
        for (int c = 1; c <= SlotCount; ++c)
            QVERIFY(!form.Label2(c)->isHidden());
        // None of these edits may raise a message.
        QVERIFY(ScriptedMessages::Instance().Messages().isEmpty());
    }

    void dropTargets()
    {
        ClassQXPID *device = CurrentDevice();
        Store(device, Order("1,0,3"));
        FormProcessOrder form;
        // With order 1,0,3, a slot box takes a pool item or an empty drag item. The pool area
        // takes only a filled slot box (slot 1, not empty slot 2), and a pool item takes a filled
        // slot box. The order area takes nothing.
        QVERIFY(form.Accepts(OrderLabel::SlotBox, Pool(5)));
        QVERIFY(form.Accepts(OrderLabel::SlotBox, {}));
        QVERIFY(form.Accepts(OrderLabel::PoolArea, Box(1)));
        QVERIFY(form.Accepts(OrderLabel::PoolItem, Box(3)));
        QVERIFY(!form.Accepts(OrderLabel::PoolArea, Box(2)));
        QVERIFY(!form.Accepts(OrderLabel::PoolArea, Pool(5)));
        QVERIFY(!form.Accepts(OrderLabel::OrderArea, Box(1)));
        QVERIFY(!form.Accepts(OrderLabel::OrderArea, Pool(5)));
    }

    void layout_data()
    {
        QTest::addColumn<int>("visible");
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("b");
        QTest::addColumn<QList<int>>("columns");
        // visible is how many pool items show, and a and b are what ColumnCounts returns. columns
        // lists how many pool items each column holds, at most 16 per column, and a drops from 3
        // to 1 as the pool grows.
        QTest::newRow("0") << 0 << 3 << 1 << QList<int>{};
        QTest::newRow("14") << 14 << 3 << 1 << QList<int>{14};
        QTest::newRow("15") << 15 << 2 << 1 << QList<int>{15};
        QTest::newRow("17") << 17 << 2 << 2 << QList<int>{16, 1};
        QTest::newRow("31") << 31 << 1 << 2 << QList<int>{16, 15};
        QTest::newRow("46") << 46 << 1 << 3 << QList<int>{16, 16, 14};
    }
    void layout()
    {
        QFETCH(int, visible);
        QFETCH(int, a);
        QFETCH(int, b);
        QFETCH(QList<int>, columns);
        // a scales the width left of the divider by 2760 and b scales the pool part by 1590, in
        // the units Across converts.
        QCOMPARE(FormProcessOrder::ColumnCounts(visible), qMakePair(a, b));
        ClassQXPID *device = CurrentDevice();
        // Filling slots with codes 1..SlotCount - visible leaves exactly visible codes in the
        // pool; for 17 that is codes 30..46.
        Store(device, Order(Range(1, SlotCount - visible)));
        FormProcessOrder form;
        // The divider Line1 is centred at a * 2760 + 300 across.
        const int divider = form.Across(a * 2760 + 300);
        QCOMPARE(form.Line1()->geometry().center().x(), divider);
        QCOMPARE(form.width(), form.Across(b * 1590 + 180 + a * 2760 + 120 + 500));
        // Pool items by column, laid out in pool order from the top.
        QMap<int, QList<int>> byColumn;
        // QMap sorts the columns by x, left to right, which is the order the expected counts list
        // them in.
        for (int pos = 1; pos <= SlotCount; ++pos) {
            QLabel *item = form.Label2(FormProcessOrder::PoolOrder()[size_t(pos)]);
            if (!item->isHidden())
                byColumn[item->x()].append(item->y());
        }
        QList<int> counts;
        for (const QList<int> &tops : byColumn) {
            counts.append(int(tops.size()));
            // Every column starts at the same top, 1020 converted by Twips::Px.
            QCOMPARE(tops.first(), Twips::Px(1020));
            QVERIFY(std::is_sorted(tops.begin(), tops.end()));
        }
        QCOMPARE(counts, columns);
        if (!byColumn.isEmpty())
            QCOMPARE(byColumn.firstKey(), form.Across(a * 2760 + 300 + 120));
        QVERIFY(form.Label2Image()->geometry().left() > divider);
    }

    void visibleSlots()
    {
        ClassQXPID *device = CurrentDevice();
        Store(device, Order("1,2,0,0,5"));
        FormProcessOrder form;
        form.TimerUpdateScreen_Timer();
        // A slot box shows when it holds a code or when the slot before it does. Slots 1, 2 and 5
        // hold codes, and 3 and 6 follow them empty. Slot 4 comes after an empty slot, so it stays
        // hidden.
        QList<int> shown;
        for (int i = 1; i <= SlotCount; ++i)
            if (!form.BlockLabel(i)->isHidden()) {
                shown.append(i);
                QVERIFY(!form.Label1(i)->isHidden());
            }
        QCOMPARE(shown, (QList<int>{1, 2, 3, 5, 6}));
        // An empty slot that is shown carries no name.
        QCOMPARE(form.BlockLabel(3)->text(), QString());
        QCOMPARE(form.BlockLabel(5)->text(), QStringLiteral("Reference Select 2"));
    }

    // A code outside 1..46, or one already in an earlier slot, is shown as an
    // unknown block and never takes a pool item.
    void unknownCodes()
    {
        ClassQXPID *device = CurrentDevice();
        Store(device, Order("99,5,5"));
        FormProcessOrder form;
        form.TimerUpdateScreen_Timer();
        // 99 lies outside 1..46, and the second 5 repeats slot 2's code, so both show as unknown.
        // Only pool item 5 is hidden, which leaves 45.
        QCOMPARE(form.BlockLabel(1)->text(), QStringLiteral("Unknown Block (99)"));
        QCOMPARE(form.BlockLabel(2)->text(), QStringLiteral("Reference Select 2"));
        QCOMPARE(form.BlockLabel(3)->text(), QStringLiteral("Unknown Block (5)"));
        QVERIFY(form.Label2(5)->isHidden());
        int visible = 0;
        for (int c = 1; c <= SlotCount; ++c)
            visible += form.Label2(c)->isHidden() ? 0 : 1;
        QCOMPARE(visible, 45);
        // The second 5 back to the pool: pool item 5 stays with slot 2.
        form.Label2Image_DragDrop(Box(3));
        QCOMPARE(DeviceOrder(device), QStringLiteral("99,5"));
        QVERIFY(form.Label2(5)->isHidden());
    }

    // Another current device: the tick shows its order, and a drop made
    // before that tick never moves its blocks by the old device's order.
    void anotherDeviceBecomesCurrent()
    {
        // The form opens while the first device is current, with order 1,2,3.
        ClassQXPID *first = CurrentDevice();
        Store(first, Order(Range(1, 3)));
        ClassQXPID *second = Global::MainDevices().AvxQx().Add(QStringLiteral("Arvex QX 2"), 2);
        Store(second, Order("10,11"));
        FormProcessOrder form;
        // The current device changes before any tick. The drop then writes nothing to the second
        // device, and the window takes on its order 10,11, so pool item 1 shows and 10 hides.
        Global::SetCurrentDeviceKey(second->Key());
        form.BlockLabel_DragDrop(1, Pool(20));
        QCOMPARE(DeviceOrder(second), QStringLiteral("10,11"));
        QCOMPARE(Text(form.Slots()), QStringLiteral("10,11"));
        QVERIFY(!form.Label2(1)->isHidden());
        QVERIFY(form.Label2(10)->isHidden());

        Global::SetCurrentDeviceKey(first->Key());
        // Back on the first device, one tick shows its order again, and the device itself was left
        // untouched.
        form.TimerUpdateScreen_Timer();
        QCOMPARE(Text(form.Slots()), QStringLiteral("1,2,3"));
        QCOMPARE(form.BlockLabel(1)->text(), QStringLiteral("Application Calculators"));
        QCOMPARE(DeviceOrder(first), QStringLiteral("1,2,3"));
    }

    // A value the device would refuse: nothing is written, the set's message
    // shows, and the window shows the order the device holds.
    void refusedValueWritesNothing()
    {
        // Slot 3's parameter 396 is given a maximum of 10.
        ClassQXPID *device = CurrentDevice([](QVector<FactoryRow> &rows) { rows[396].max = 10; });
        Store(device, Order("30,31,5"));
        FormProcessOrder form;
        // Dropping 40 on slot 1 would move 31 into slot 3, above that maximum. So no write is made
        // at all, not even 5 into slot 4, which would come first. The single message names
        // parameter 396.
        form.BlockLabel_DragDrop(1, Pool(40)); // 31 would go into slot 3
        QCOMPARE(DeviceOrder(device), QStringLiteral("30,31,5"));
        QCOMPARE(ScriptedMessages::Instance().Messages().size(), 1);
        QCOMPARE(ScriptedMessages::Instance().Messages().first().text,
                 QStringLiteral("Invalid property value Parameter: 396"));
        // The window keeps the device's order, and pool item 40 stays visible.
        QCOMPARE(Text(form.Slots()), QStringLiteral("30,31,5"));
        QVERIFY(!form.Label2(40)->isHidden());
    }

    // After a recovery the order is read on the second tick after the flag cleared.
    void readAgainAfterRecovery()
    {
        ClassQXPID *device = CurrentDevice();
        Store(device, Order("1,2"));
        FormProcessOrder form;
        // While the flag is set, the tick does not read the order, so changing slot 1 (parameter
        // 394) to 7 is not seen.
        ProcessOrderState::SetActvComErr(true);
        form.TimerUpdateScreen_Timer();
        device->SetParamUpdate(394, 7);
        form.TimerUpdateScreen_Timer();
        QCOMPARE(Text(form.Slots()), QStringLiteral("1,2"));
        ProcessOrderState::SetActvComErr(false);
        form.TimerUpdateScreen_Timer();
        QCOMPARE(Text(form.Slots()), QStringLiteral("1,2"));
        form.TimerUpdateScreen_Timer();
        // Reading the new order also updates the pool: pool item 1 shows again and 7 hides.
        QCOMPARE(Text(form.Slots()), QStringLiteral("7,2"));
        QVERIFY(!form.Label2(1)->isHidden());
        QVERIFY(form.Label2(7)->isHidden());
    }

    // Opened hidden with the wait cursor; the first tick shows it and restores the cursor.
    void firstTickShowsTheWindow()
    {
        CurrentDevice();
        QMdiArea area;
        area.resize(1200, 800);
        area.show();
        // Open returns the form in a hidden MDI subwindow with the override cursor set, and Loaded
        // then returns that form.
        FormProcessOrder *form = FormProcessOrder::Open(&area);
        QVERIFY(form);
        QCOMPARE(FormProcessOrder::Loaded(), form);
        QVERIFY(QGuiApplication::overrideCursor());
        QVERIFY(form->ShowPending());
        auto *sub = qobject_cast<QMdiSubWindow *>(form->parentWidget());
        QVERIFY(sub && sub->isHidden());
        QVERIFY(!FormProcessOrder::Open(&area)); // loaded: the item does nothing
        // QTRY_VERIFY spins the event loop until the first tick shows the subwindow. That tick
        // also restores the cursor and makes the subwindow active.
        QTRY_VERIFY(!sub->isHidden());
        QVERIFY(!QGuiApplication::overrideCursor());
        QCOMPARE(area.activeSubWindow(), sub);
        sub->close();
        // Loaded goes back to null once the close has been handled, so the test waits for it too.
        QTRY_VERIFY(!FormProcessOrder::Loaded());
    }
};

ARVEX_TEST_MAIN(TestProcessOrder)
#include "tst_ProcessOrder.moc"
