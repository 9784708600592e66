// Editing states: their colours and order, a state of nothing, the tips of
// linked parameters, and removing a link.

#include "AppError.h"
#include "ClassArvexQXDevices.h"
#include "ClassQXPID.h"
#include "Devices.h"
#include "GlobalDevices.h"
#include "GlobalParamState.h"
#include "ModelFixture.h"
#include "TestMain.h"

#include <memory>

using namespace ModelFixture;

// Checks the global parameter-state functions against a device built from the standard factory
// rows. Before each case, init clears the scripted messages and makes a fresh RecordingHost. After
// each case, cleanup empties the main collection and sets the current key back to 1, so that
// CurrentDevice can add its device again and make it current. Each data table feeds one slot. That
// slot sets up attributes, run mode, pointers or the hardware count, then compares what
// GetParamState, GetParamStateText and RemoveLink give and what messages they show.
class TestParamState : public QObject
{
    Q_OBJECT
private:
    // Made anew in init and dropped in cleanup; removeLink sets its online flag, which decides
    // whether cleared parameters carry write flag 2.
    std::unique_ptr<RecordingHost> host;

    // The current device of the main collection, on the standard fixture.
    static ClassQXPID *CurrentDevice(const std::function<void(QVector<FactoryRow> &)> &edit = {})
    {
        QVector<FactoryRow> rows = StandardRows();
        // The edit runs on the rows before WriteFactory, so the device added next is built from
        // the changed table, as stateOrder does with row 30's attributes.
        if (edit)
            edit(rows);
        WriteFactory(rows);
        ClassQXPID *device = Global::MainDevices().AvxQx().Add(QStringLiteral("Arvex QX 1"), 1);
        // Making it current lets the cases reach it through Global::CurrentDeviceKey instead of
        // keeping the key themselves.
        Global::SetCurrentDeviceKey(device->Key());
        return device;
    }

private slots:
    void init()
    {
        ScriptedMessages::Instance().Clear();
        host = std::make_unique<RecordingHost>();
    }
    void cleanup()
    {
        ClassArvexQXDevices &devices = Global::MainDevices().AvxQx();
        // Item 1 is removed until none is left, each with its modified flag cleared first, so the
        // next case starts from an empty collection.
        while (devices.Count() > 0) {
            devices.Item(1)->SetSoftwareModifiedFlag(false);
            devices.Remove(1);
        }
        Global::SetCurrentDeviceKey(qint16(1));
        host.reset();
    }

    void stateColors()
    {
        Global::InitStateColors();
        // The defaults for states 0 to 6; after InitStateColors every current colour reads 0 until
        // set.
        const QList<qint32> defaults = {0, 65280, 255, 8355711, 16711680, 16776960, 8355711};
        for (int s = 0; s <= 6; ++s) {
            QCOMPARE(Global::DefaultStateColors(s), defaults[s]);
            QCOMPARE(Global::StateColors(s), 0);
        }
        Global::SetStateColors(3, 0x123456);
        QCOMPARE(Global::StateColors(3), 0x123456);
        // Both 7 and -1 lie outside states 0 to 6 and raise SubscriptNumber.
        QCOMPARE(ErrorOf([] { Global::StateColors(7); }), long(AppError::SubscriptNumber));
        QCOMPARE(ErrorOf([] { Global::DefaultStateColors(-1); }), long(AppError::SubscriptNumber));
    }

    // The first test that holds decides: 5, 3, 1/2, 4, 0.
    void stateOrder_data()
    {
        QTest::addColumn<int>("attributes");
        QTest::addColumn<bool>("running");
        QTest::addColumn<bool>("linked");
        QTest::addColumn<bool>("beyondCount");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("tip");

        // Parameter 19 is made to point at 30 in the linked rows, hence "(19) P19".
        const QString linkedTip = QStringLiteral("Destination-Read Only from (19) P19");
        QTest::newRow("plain") << 0 << false << false << false << 0 << "Read/Write";
        // Attribute 8 is read-only (state 3), 16 stop-only (1 when stopped, 2 when running), 24
        // both; read-only wins over stop-only and link alike.
        QTest::newRow("read-only") << 8 << false << false << false << 3 << "Read Only";
        QTest::newRow("read-only and stop-only") << 24 << false << false << false << 3 << "Read Only";
        QTest::newRow("read-only and linked") << 8 << false << true << false << 3 << "Read Only";
        QTest::newRow("stop-only, stopped") << 16 << false << false << false << 1 << "ICR-Read/Write";
        QTest::newRow("stop-only, running") << 16 << true << false << false << 2 << "ICR-Read Only";
        QTest::newRow("stop-only and linked, stopped") << 16 << false << true << false << 1 << "ICR-Read/Write";
        QTest::newRow("stop-only and linked, running") << 16 << true << true << false << 2 << "ICR-Read Only";
        QTest::newRow("linked") << 0 << false << true << false << 4 << linkedTip;
        QTest::newRow("linked, running") << 0 << true << true << false << 4 << linkedTip;
        // Row 30 at a hardware count of 30 gives 5 even with every other condition set, as the
        // last row shows.
        QTest::newRow("at the count") << 0 << false << false << true << 5 << "Not Defined";
        QTest::newRow("at the count, read-only and linked") << 24 << true << true << true << 5 << "Not Defined";
    }
    void stateOrder()
    {
        QFETCH(int, attributes);
        QFETCH(bool, running);
        QFETCH(bool, linked);
        QFETCH(bool, beyondCount);
        QFETCH(int, state);
        QFETCH(QString, tip);

        // The attributes go into row 30 of the factory table before the device is built, so
        // parameter 30 starts with them.
        ClassQXPID *device = CurrentDevice([&](QVector<FactoryRow> &rows) { rows[30].attributes = attributes; });
        device->SetParamUpdate(RUN_MODE_PARAM, running ? 1 : 0);
        if (linked)
            device->SetParamValue(19, 30);
        if (beyondCount)
            device->SetParamCountHardware(30);

        ClassArvexQXDevices &devices = Global::MainDevices().AvxQx();
        const QVariant key = Global::CurrentDeviceKey();
        QCOMPARE(Global::GetParamState(devices, key, 30), state);
        QCOMPARE(Global::GetParamStateText(devices, key, 30, state), tip);
        // Key 1 reaches the same device by its position in the collection and must give the same
        // state.
        QCOMPARE(Global::GetParamState(devices, QVariant(1), 30), state); // by position as well
    }

    void stateOfNothing()
    {
        CurrentDevice();
        ClassArvexQXDevices &devices = Global::MainDevices().AvxQx();
        // An unknown key, a negative parameter and 547 all give state 5.
        QCOMPARE(Global::GetParamState(devices, QStringLiteral("QX00099"), 30), 5);
        QCOMPARE(Global::GetParamState(devices, Global::CurrentDeviceKey(), -1), 5);
        QCOMPARE(Global::GetParamState(devices, Global::CurrentDeviceKey(), 547), 5);
        // With no device for the key, the state-4 tip has no " from ..." part.
        QCOMPARE(Global::GetParamStateText(devices, QStringLiteral("QX00099"), 30, 4),
                 QStringLiteral("Destination-Read Only"));
        QCOMPARE(Global::GetParamStateText(devices, Global::CurrentDeviceKey(), 30, 6), QStringLiteral("EMPTY"));
        QCOMPARE(ErrorOf([&] { Global::GetParamStateText(devices, Global::CurrentDeviceKey(), 30, 7); }),
                 long(AppError::SubscriptNumber));
    }

    void linkedTips_data()
    {
        QTest::addColumn<int>("pointer");
        // In these rows, internal link n sits at pointer 138 + 2n, e.g. 150 gives link 6, with its
        // source in the parameter just below.
        QTest::addColumn<int>("linkSource"); // value of the pointer below an internal-link destination
        QTest::addColumn<QString>("tip");
        QTest::newRow("analog input pointer") << 39 << 0 << "Destination-Read Only from (39) P39";
        QTest::newRow("internal link 6") << 150 << 77 << "Destination-Read Only via Internal Link 6 from (77) P77";
        QTest::newRow("internal link 1") << 140 << 12 << "Destination-Read Only via Internal Link 1 from (12) P12";
        QTest::newRow("internal link 20") << 178 << 0 << "Destination-Read Only via Internal Link 20 from (0) P0";
        // Source 900 names no parameter, so the tip ends with an empty name after "(900) ".
        QTest::newRow("link source names nothing")
            << 150 << 900 << "Destination-Read Only via Internal Link 6 from (900) ";
    }
    void linkedTips()
    {
        QFETCH(int, pointer);
        QFETCH(int, linkSource);
        QFETCH(QString, tip);
        ClassQXPID *device = CurrentDevice();
        device->SetParamValue(pointer, 63);
        // Written as a controller update so that 900, beyond any limit, is stored as it is.
        device->SetParamUpdate(pointer - 1, linkSource); // from the controller: no limits
        ClassArvexQXDevices &devices = Global::MainDevices().AvxQx();
        QCOMPARE(Global::GetParamState(devices, Global::CurrentDeviceKey(), 63), 4);
        QCOMPARE(Global::GetParamStateText(devices, Global::CurrentDeviceKey(), 63, 4), tip);
    }

    void removeLink_data()
    {
        QTest::addColumn<int>("param");
        QTest::addColumn<bool>("online");
        QTest::addColumn<bool>("running");
        QTest::addColumn<bool>("refused");
        QTest::addColumn<QList<int>>("cleared"); // parameters that become 0

        // Removing 150 also clears 149 below it; 19 and 149 clear only themselves; parameter 0
        // clears nothing. Offline, RUN mode does not stop the removal.
        QTest::newRow("internal link, offline") << 150 << false << true << false << QList<int>{150, 149};
        QTest::newRow("internal link, online, stopped") << 150 << true << false << false << QList<int>{150, 149};
        QTest::newRow("online, running") << 150 << true << true << true << QList<int>{};
        QTest::newRow("pointer") << 19 << false << false << false << QList<int>{19};
        QTest::newRow("link's source half") << 149 << false << false << false << QList<int>{149};
        QTest::newRow("parameter 0") << 0 << false << false << false << QList<int>{};
    }
    void removeLink()
    {
        QFETCH(int, param);
        QFETCH(bool, online);
        QFETCH(bool, running);
        QFETCH(bool, refused);
        QFETCH(QList<int>, cleared);

        ClassQXPID *device = CurrentDevice();
        device->SetParamValue(150, 63);
        device->SetParamValue(149, 77);
        device->SetParamValue(19, 30);
        // Parameter 148 is set in every case but cleared in none: it must keep 20.
        device->SetParamValue(148, 20);
        device->SetParamUpdate(RUN_MODE_PARAM, running ? 1 : 0);
        // Cleared, so the check of the modified flag at the end sees only what RemoveLink set.
        device->SetSoftwareModifiedFlag(false);
        host->online = online;
        // Messages from the setup are dropped, so the count below is RemoveLink's alone.
        ScriptedMessages::Instance().Clear();

        Global::RemoveLink(param);

        if (refused) {
            QCOMPARE(ScriptedMessages::Instance().Count(), 1);
            QCOMPARE(ScriptedMessages::Instance().Last().text,
                     QStringLiteral("Cannot remove links while the drive is in the RUN mode.\r\n"
                                    "Place the drive in the STOP mode and try again."));
            QCOMPARE(ScriptedMessages::Instance().Last().style, 48);
            QCOMPARE(ScriptedMessages::Instance().Last().caption, QStringLiteral("ArvexQX Link"));
        } else {
            QCOMPARE(ScriptedMessages::Instance().Count(), 0);
        }
        const QHash<int, int> before = {{150, 63}, {149, 77}, {19, 30}, {148, 20}};
        for (auto it = before.begin(); it != before.end(); ++it) {
            const bool gone = cleared.contains(it.key());
            QCOMPARE(device->ParamValue(it.key()), gone ? 0 : it.value());
            // Write flag 2 marks a cleared parameter only while online; offline, or when kept, the
            // flag stays 0.
            QCOMPARE(device->ParamWriteFlag(it.key()), gone && online ? 2 : 0);
        }
        // The link book follows the removal: 63 loses source 150 and 30 loses 19 only when those
        // pointers were cleared.
        QCOMPARE(device->ParamSource(63), cleared.contains(150) ? 0 : 150);
        QCOMPARE(device->ParamSource(30), cleared.contains(19) ? 0 : 19);
        QCOMPARE(device->SoftwareModifiedFlag(), !cleared.isEmpty());
    }
};

ARVEX_TEST_MAIN(TestParamState)
#include "tst_ParamState.moc"
