// Links by drag and drop on the current device: the drag icon, the drop rules
// with the exchange for link icons, internal-link allocation and removal, the
// link pop-up's items, and the gestures as a block window routes them.
#include "BlockControls.h"
#include "BlockFixture.h"
#include "BlockWindow.h"
#include "FormQXPIDLoop.h"
#include "GlobalLinks.h"
#include "GlobalParamState.h"
#include "LinkMenuHost.h"
#include "MDIFormFunctions.h"
#include "TestMain.h"

#include <QMimeData>
#include <QTest>

using namespace BlockFixture;
using Global::LinkControl;

namespace {

// The pop-up as the gestures drive it.
class RecordingMenu : public LinkMenuHost
{
public:
    RecordingMenu() { m_previous = Global::SetLinkMenuHost(this); }
    ~RecordingMenu() override { Global::SetLinkMenuHost(m_previous); }
    void DisableLinkItems() override { calls.append(QStringLiteral("disable")); }
    void SetLinkItems(const Global::LinkMenuItems &i) override
    {
        items = i;
        calls.append(QStringLiteral("set"));
    }
    void ShowLinkMenu(QWidget *window, const QPoint &at) override
    {
        shownOver = window;
        shownAt = at;
        calls.append(QStringLiteral("show"));
    }
    QStringList calls;
    Global::LinkMenuItems items;
    QWidget *shownOver = nullptr;
    QPoint shownAt;

private:
    LinkMenuHost *m_previous = nullptr;
};

// A window with two rows and the link icons of a source pointer (P90) and a
// destination pointer (P39).
BlockDesign LinkTestDesign()
{
    BlockDesign d = BlockDesign::Window(QStringLiteral("Link Test"), 0, QString(), QSize(6000, 3000));
    d.rows = {BlockRow::Left(QStringLiteral("A"), 2000, 120, 975, 285, 1500),
              BlockRow::Left(QStringLiteral("B"), 2000, 480, 975, 285, 1500)};
    d.parameter = [](int, int row) { return row == 0 ? 200 : 300; };
    d.links = {{[](int) { return 90; }, QPoint(3200, 120)}, {[](int) { return 39; }, QPoint(3200, 480)}};
    d.closeAt = QPoint(4500, 120);
    return d;
}

// Every internal link used: P139..P178 all non-zero, each pair linking 500 + k to 520 + k.
void FillAllLinks(ClassQXPID &device)
{
    for (int k = 1; k <= BlockParameters::InternalLink::Count; ++k) {
        device.SetParamValue(BlockParameters::InternalLink::Source(k), 500 + k);
        device.SetParamValue(BlockParameters::InternalLink::Destination(k), 520 + k);
    }
}

} // namespace

class TestLinks : public QObject
{
    Q_OBJECT
    TestFrame frame;

    static ClassArvexQXDevices &Devices() { return Global::MainDevices().AvxQx(); }
    static QVariant Key() { return Global::CurrentDeviceKey(); }

    // P40 drives P300, internal link 6 (P149 = 63, P150 = 301) drives P301,
    // P353 is read-only, P354 stop-only, P91 a used source pointer.
    static ClassQXPID *Device()
    {
        ClassQXPID *device = CurrentDevice([](QVector<FactoryRow> &rows) {
            rows[353].attributes = 8;
            rows[354].attributes = 16;
        });
        device->SetParamCountHardware(540);
        device->SetParamValue(40, 300);
        device->SetParamValue(149, 63);
        device->SetParamValue(150, 301);
        device->SetParamValue(91, 5);
        return device;
    }

private slots:
    void initTestCase() { frame.InitTestCase(); }
    void init() { frame.Init(); }
    void cleanup() { frame.Cleanup(); }

    // The icon as a drag enters a control, by what the control's parameter is.
    void dragIcon_data()
    {
        QTest::addColumn<int>("dragged");
        QTest::addColumn<int>("target");
        QTest::addColumn<QString>("icon");
        QTest::newRow("itself") << 200 << 200 << "LinkArrowNo";
        QTest::newRow("free destination pointer") << 200 << 39 << "LinkArrow";
        QTest::newRow("used destination pointer, state 0") << 200 << 40 << "LinkArrow";
        QTest::newRow("free source pointer") << 200 << 90 << "LinkArrow";
        QTest::newRow("plain parameter") << 200 << 201 << "LinkArrow";
        QTest::newRow("read-only") << 200 << 353 << "LinkArrowNo";
        QTest::newRow("stop-only") << 200 << 354 << "LinkArrowNo";
        QTest::newRow("driven by a pointer") << 200 << 300 << "LinkArrowNo";
        QTest::newRow("driven by an internal link") << 200 << 301 << "LinkArrowNo";
        QTest::newRow("beyond the device's count") << 200 << 541 << "LinkArrowNo";
    }
    void dragIcon()
    {
        QFETCH(int, dragged);
        QFETCH(int, target);
        QFETCH(QString, icon);
        Device();
        QCOMPARE(Global::LinkDragIcon(Devices(), Key(), dragged, target), icon);
    }

    // The first drop rule that holds; a dragged link icon's pointer takes the link.
    void dropRules_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("dragged");
        QTest::addColumn<int>("target");
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("source");
        QTest::addColumn<int>("pointer");
        const int label = int(LinkControl::Label1), icon = int(LinkControl::LinkLine);
        const int nothing = Global::LinkDrop::Nothing, store = Global::LinkDrop::StorePointer,
                  allocate = Global::LinkDrop::AllocateLink;
        QTest::newRow("label on itself") << label << 200 << 200 << nothing << 200 << 200;
        QTest::newRow("label on a plain label") << label << 200 << 201 << allocate << 200 << 201;
        QTest::newRow("label on a free destination") << label << 200 << 39 << store << 200 << 39;
        QTest::newRow("read-only label on a free destination") << label << 353 << 39 << allocate << 353 << 39;
        QTest::newRow("label on a free source") << label << 200 << 90 << store << 200 << 90;
        QTest::newRow("label on a used source") << label << 200 << 91 << allocate << 200 << 91;
        QTest::newRow("label on a read-only label") << label << 200 << 353 << nothing << 200 << 353;
        QTest::newRow("label on a driven label") << label << 200 << 300 << nothing << 200 << 300;
        QTest::newRow("source icon on a label") << icon << 90 << 200 << store << 200 << 90;
        QTest::newRow("destination icon on a label") << icon << 39 << 200 << store << 200 << 39;
        QTest::newRow("destination icon on a read-only label") << icon << 39 << 353 << allocate << 353 << 39;
    }
    void dropRules()
    {
        QFETCH(int, kind);
        QFETCH(int, dragged);
        QFETCH(int, target);
        QFETCH(int, action);
        QFETCH(int, source);
        QFETCH(int, pointer);
        Device();
        const Global::LinkDrop drop = Global::DecideLinkDrop(Devices(), Key(), LinkControl(kind), dragged, target);
        QCOMPARE(int(drop.action), action);
        QCOMPARE(drop.source, source);
        QCOMPARE(drop.target, pointer);
    }

    // The first pair with a free member is taken whole, source pointer first;
    // all twenty used changes nothing; a value beyond a pointer's limits
    // stores nothing, with the set's message.
    void allocation_data()
    {
        QTest::addColumn<int>("used");       // pairs filled before, from link 1
        QTest::addColumn<int>("halfSource"); // link 1's source pointer alone set to this (0: not)
        QTest::addColumn<int>("destination");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<int>("link");
        QTest::addColumn<QString>("message");
        const int filled = int(Global::LinkAllocation::Filled), full = int(Global::LinkAllocation::Full),
                  refused = int(Global::LinkAllocation::Refused);
        QTest::newRow("all free") << 0 << 0 << 210 << filled << 1 << "";
        QTest::newRow("two used") << 2 << 0 << 210 << filled << 3 << "";
        QTest::newRow("half-filled link 1") << 0 << 77 << 210 << filled << 1 << "";
        QTest::newRow("all used") << 20 << 0 << 210 << full << 0 << "";
        QTest::newRow("destination beyond limits")
            << 0 << 0 << 600 << refused << 0 << "Invalid property value Parameter: 140";
    }
    void allocation()
    {
        QFETCH(int, used);
        QFETCH(int, halfSource);
        QFETCH(int, destination);
        QFETCH(int, outcome);
        QFETCH(int, link);
        QFETCH(QString, message);
        ClassQXPID *device = CurrentDevice();
        for (int k = 1; k <= used; ++k) {
            device->SetParamValue(BlockParameters::InternalLink::Source(k), 500 + k);
            device->SetParamValue(BlockParameters::InternalLink::Destination(k), 520 + k);
        }
        if (halfSource)
            device->SetParamValue(139, halfSource);
        QVector<qint32> before;
        for (int p = 139; p <= 178; ++p)
            before.append(device->ParamValue(p));

        const auto result = Global::TryAllocateInternalLink(Devices(), Key(), 205, destination);
        QCOMPARE(int(result), outcome);
        QCOMPARE(MessageTexts(), message.isEmpty() ? QStringList() : QStringList{message});
        if (link) {
            before[BlockParameters::InternalLink::Source(link) - 139] = 205;
            before[BlockParameters::InternalLink::Destination(link) - 139] = destination;
            QCOMPARE(device->ParamSource(destination), BlockParameters::InternalLink::Destination(link));
        }
        for (int p = 139; p <= 178; ++p)
            QCOMPARE(device->ParamValue(p), before[p - 139]);

        // The program's own procedure reports a filled pair only.
        QCOMPARE(Global::AllocateInternalLink(206, 212), used < 19);
    }

    // RemoveLink clears a pointer, or an internal link whole (destination
    // first); online in RUN it refuses with its message.
    void removeLink_data()
    {
        QTest::addColumn<int>("param");
        QTest::addColumn<bool>("online");
        QTest::addColumn<int>("run");
        QTest::addColumn<QList<int>>("cleared");
        QTest::addColumn<QString>("message");
        QTest::newRow("pointer") << 40 << false << 0 << QList<int>{40} << "";
        QTest::newRow("internal link 6") << 150 << false << 0 << QList<int>{149, 150} << "";
        QTest::newRow("nothing") << 0 << false << 0 << QList<int>{} << "";
        QTest::newRow("online in STOP") << 150 << true << 0 << QList<int>{149, 150} << "";
        QTest::newRow("offline in RUN") << 40 << false << 1 << QList<int>{40} << "";
        QTest::newRow("online in RUN") << 150 << true << 1 << QList<int>{}
                                       << "Cannot remove links while the drive is in the RUN mode.\r\n"
                                          "Place the drive in the STOP mode and try again.";
    }
    void removeLink()
    {
        QFETCH(int, param);
        QFETCH(bool, online);
        QFETCH(int, run);
        QFETCH(QList<int>, cleared);
        QFETCH(QString, message);
        ClassQXPID *device = Device();
        device->SetParamUpdate(RUN_MODE_PARAM, run);
        frame.host->online = online;
        Global::RemoveLink(qint16(param));
        QCOMPARE(MessageTexts(), message.isEmpty() ? QStringList() : QStringList{message});
        for (int p : {40, 149, 150})
            QCOMPARE(device->ParamValue(p) == 0, cleared.contains(p));
        QCOMPARE(device->ParamSource(300), cleared.contains(40) ? 0 : 40);
        QCOMPARE(device->ParamSource(301), cleared.contains(150) ? 0 : 150);
    }

    // A right click shows the pop-up with the items and Tags of the control;
    // every press first disables the three items. A left press may start a
    // drag on a label, and on a link icon only while its pointer is free.
    void popUpItems_data()
    {
        QTest::addColumn<bool>("icon");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("pointerValue"); // the icons' pointers P90 and P39
        QTest::addColumn<bool>("remove");
        QTest::addColumn<bool>("source");
        QTest::addColumn<bool>("destination");
        QTest::addColumn<QList<int>>("tags"); // remove, open source, open destination
        QTest::addColumn<bool>("drags");
        // Row 0 is P200 (state 0), row 1 P300 (driven by P40).
        QTest::newRow("label in state 0") << false << 0 << 0 << false << false << false << QList<int>{0, 0, 0} << true;
        QTest::newRow("label driven by P40")
            << false << 1 << 0 << true << true << false << QList<int>{40, 40, 0} << true;
        QTest::newRow("free source icon") << true << 0 << 0 << false << false << false << QList<int>{90, 0, 0} << true;
        QTest::newRow("used source icon") << true << 0 << 7 << true << true << false << QList<int>{90, 7, 0} << false;
        QTest::newRow("free destination icon")
            << true << 1 << 0 << false << false << false << QList<int>{39, 0, 0} << true;
        QTest::newRow("used destination icon")
            << true << 1 << 8 << true << false << true << QList<int>{39, 0, 8} << false;
    }
    void popUpItems()
    {
        QFETCH(bool, icon);
        QFETCH(int, index);
        QFETCH(int, pointerValue);
        QFETCH(bool, remove);
        QFETCH(bool, source);
        QFETCH(bool, destination);
        QFETCH(QList<int>, tags);
        QFETCH(bool, drags);
        ClassQXPID *device = Device();
        device->SetParamValue(90, pointerValue);
        device->SetParamValue(39, pointerValue);
        RecordingMenu menu;
        BlockWindow window(LinkTestDesign(), 0);
        const auto kind = icon ? LinkControl::LinkLine : LinkControl::Label1;

        QCOMPARE(Global::LinkMouseDown(window, kind, index, 1, 0, QPoint(3, 4)), drags);
        QCOMPARE(menu.calls, QStringList{"disable"});
        menu.calls.clear();
        QVERIFY(!Global::LinkMouseDown(window, kind, index, 2, 0, QPoint(3, 4)));
        QCOMPARE(menu.calls, (QStringList{"disable", "set", "show"}));
        QCOMPARE(menu.items.remove, remove);
        QCOMPARE(menu.items.openSource, source);
        QCOMPARE(menu.items.openDestination, destination);
        QCOMPARE((QList<int>{menu.items.removeTag, menu.items.openSourceTag, menu.items.openDestinationTag}), tags);
        QCOMPARE(menu.shownOver, &window);
        BlockLabel *control = icon ? static_cast<BlockLabel *>(window.LinkLine(index)) : window.Label1(index);
        QCOMPARE(menu.shownAt, control->mapTo(&window, QPoint(3, 4)));
        // A middle press only disables.
        menu.calls.clear();
        QVERIFY(!Global::LinkMouseDown(window, kind, index, 4, 0, QPoint(3, 4)));
        QCOMPARE(menu.calls, QStringList{"disable"});
    }

    // A label shows the menu in every state; only state 4 enables Remove and
    // Open Source, and both Tags name the parameter's driver.
    void popUpOnLabelsByState_data()
    {
        QTest::addColumn<int>("param");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("tag");
        QTest::newRow("state 0") << 200 << false << 0;
        QTest::newRow("state 1") << 354 << false << 0;
        QTest::newRow("state 3") << 353 << false << 0;
        QTest::newRow("state 4, pointer") << 300 << true << 40;
        QTest::newRow("state 4, internal link 6") << 301 << true << 150;
        QTest::newRow("state 5") << 541 << false << 0;
    }
    void popUpOnLabelsByState()
    {
        QFETCH(int, param);
        QFETCH(bool, enabled);
        QFETCH(int, tag);
        Device();
        const Global::LinkMenuItems items = Global::LinkMenuFor(Devices(), Key(), LinkControl::Label1, param);
        QVERIFY(items.show);
        QCOMPARE(items.remove, enabled);
        QCOMPARE(items.openSource, enabled);
        QVERIFY(!items.openDestination);
        QCOMPARE(items.removeTag, tag);
        QCOMPARE(items.openSourceTag, tag);
    }

    // A link icon whose parameter is no pointer shows no menu.
    void noPopUpOnOtherIcons()
    {
        Device();
        QVERIFY(!Global::LinkMenuFor(Devices(), Key(), LinkControl::LinkLine, 200).show);
    }

    // Drops between two PID windows, as the windows route them.
    void dropBetweenWindows()
    {
        ClassQXPID *device = Device();
        FormQXPIDLoop one(1), two(2);
        const Global::LinkDragData dragged{352, LinkControl::Label1};
        Global::LinkDragDrop(two, LinkControl::Label1, 0, dragged);
        QCOMPARE(device->ParamValue(139), 352);
        QCOMPARE(device->ParamValue(140), 470);
        two.TimerUpdateScreen_Timer();
        QCOMPARE(two.Text1(0)->Tag(), qint32(ParamStateLinkedDestination));
        QCOMPARE(two.Text1(0)->toolTip(), QStringLiteral("Destination-Read Only via Internal Link 1 from (352) P352"));
        QCOMPARE(ScriptedMessages::Instance().Count(), 0);

        // All links used: the message, and nothing changes.
        FillAllLinks(*device);
        Global::LinkDragDrop(two, LinkControl::Label1, 1, dragged);
        QCOMPARE(MessageTexts(), QStringList{"Parameters not linked. No Internal Links available."});
        QCOMPARE(device->ParamSource(471), 0);
    }

    // Mended: a parameter dropped on itself shows nothing, even online in
    // RUN; every other drop online in RUN shows the message and stores nothing.
    void dropOnlineInRun_data()
    {
        QTest::addColumn<int>("dragged");
        QTest::addColumn<int>("run");
        QTest::addColumn<bool>("message");
        QTest::addColumn<bool>("linked");
        QTest::newRow("itself in RUN") << 352 << 1 << false << false;
        QTest::newRow("other in RUN") << 353 << 1 << true << false;
        QTest::newRow("other in STOP") << 355 << 0 << false << true;
    }
    void dropOnlineInRun()
    {
        QFETCH(int, dragged);
        QFETCH(int, run);
        QFETCH(bool, message);
        QFETCH(bool, linked);
        ClassQXPID *device = CurrentDevice();
        device->SetParamUpdate(RUN_MODE_PARAM, run);
        frame.host->online = true;
        FormQXPIDLoop one(1);
        Global::LinkDragDrop(one, LinkControl::Label1, 0, {dragged, LinkControl::Label1});
        QCOMPARE(MessageTexts(),
                 message ? QStringList{"Cannot link parameters while the Arvex QX 1 unit is in the RUN mode.\r\n"
                                       "Place the device in the STOP mode and try again."}
                         : QStringList());
        QCOMPARE(device->ParamValue(140) == 352, linked);
    }

    // The drag carries parameter and kind in data of our own type.
    void dragData()
    {
        const Global::LinkDragData data{147, LinkControl::LinkLine};
        std::unique_ptr<QMimeData> mime(data.ToMime());
        const auto back = Global::LinkDragData::FromMime(mime.get());
        QVERIFY(back);
        QCOMPARE(back->param, 147);
        QVERIFY(back->kind == LinkControl::LinkLine);
        QMimeData text;
        text.setText(QStringLiteral("147"));
        QVERIFY(!Global::LinkDragData::FromMime(&text));
        QMimeData bad;
        bad.setData(Global::LinkDragData::MimeType(), "147 Text1");
        QVERIFY(!Global::LinkDragData::FromMime(&bad));
    }

    // A drag entering a label takes the icon its Tag gives; the drop on it
    // stores, whichever window the drag came from.
    void labelsTakeDrops()
    {
        ClassQXPID *device = Device();
        BlockWindow window(LinkTestDesign(), 0);
        QVERIFY(window.Label1(0)->acceptDrops());
        QVERIFY(window.LinkLine(0)->acceptDrops());
        QCOMPARE(window.LinkLine(0)->Tag(), 90);
        QCOMPARE(window.LinkLine(1)->Tag(), 39);
        QCOMPARE(window.LinkLine(0)->toolTip(), QStringLiteral("Drag and drop this icon on a parameter tag to link"));
        QVERIFY(!window.Text1(0)->acceptDrops());

        std::unique_ptr<QMimeData> mime(Global::LinkDragData{205, LinkControl::Label1}.ToMime());
        const QPoint at(2, 2);
        QDragEnterEvent enter(at, Qt::LinkAction | Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window.LinkLine(0), &enter);
        QVERIFY(enter.isAccepted());
        QCOMPARE(enter.dropAction(), Qt::LinkAction);
        QDropEvent drop(QPointF(at), Qt::LinkAction | Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window.LinkLine(0), &drop);
        QVERIFY(drop.isAccepted());
        QCOMPARE(device->ParamValue(90), 205);

        // Over a driven label the icon says no, and the drop is still decided (nothing happens).
        QDragEnterEvent enterDriven(at, Qt::LinkAction | Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window.Label1(1), &enterDriven);
        QVERIFY(enterDriven.isAccepted());
        QCOMPARE(enterDriven.dropAction(), Qt::CopyAction);

        // Data of another kind is not taken.
        QMimeData text;
        text.setText(QStringLiteral("205"));
        QDragEnterEvent other(at, Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window.Label1(0), &other);
        QVERIFY(!other.isAccepted());
    }
};

ARVEX_TEST_MAIN(TestLinks)
#include "tst_Links.moc"
