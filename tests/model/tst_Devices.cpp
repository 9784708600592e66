// The device collection: keys, the builder's key, failed adds, look-ups, the
// save question before a removal, holders and free network addresses.

#include "AppError.h"
#include "ClassArvexQXDevices.h"
#include "ClassQXPID.h"
#include "Devices.h"
#include "GlobalDevices.h"
#include "ModelFixture.h"
#include "PathFunctions.h"
#include "TestMain.h"

#include <memory>

using namespace ModelFixture;

namespace {

// Collects each device's key by walking the collection in its enumeration order, so the tests can
// compare both which devices remain and the order they are held in.
QStringList Keys(const ClassArvexQXDevices &devices)
{
    QStringList keys;
    for (const ClassQXPID *d : devices.NewEnum())
        keys << d->Key();
    return keys;
}

// Removes every device from the global main collection, which outlives a single test and is filled
// by freeAddresses and addNewDeviceReportsFailure.
void EmptyMainDevices()
{
    ClassArvexQXDevices &devices = Global::MainDevices().AvxQx();
    while (devices.Count() > 0) {
        // Clearing the modified flag first keeps Remove from asking the save question, as
        // saveQuestionBeforeRemoval shows for an unmodified set, so emptying the collection
        // records no prompt.
        devices.Item(1)->SetSoftwareModifiedFlag(false);
        // Positions are 1-based, so removing position 1 each time takes the first device until
        // Count reaches zero.
        devices.Remove(1);
    }
}

} // namespace

class TestDevices : public QObject
{
    Q_OBJECT
private:
    // Records the save questions, caption updates and the onPrompt callback that the tests
    // inspect; a fresh one is made for each test so its counts start empty.
    std::unique_ptr<RecordingHost> host;

private slots:
    void initTestCase() { WriteFactory(20); } // small sets: many are made here
    void init()
    {
        // Each test counts its own messages, so messages left from an earlier test must not be
        // counted.
        ScriptedMessages::Instance().Clear();
        host = std::make_unique<RecordingHost>();
    }
    void cleanup()
    {
        // The global collection is emptied before the host goes, and the factory file is written
        // again because addNewDeviceReportsFailure deletes it.
        EmptyMainDevices();
        host.reset();
        WriteFactory(20);
    }

    // Keys come from a counter that only rises: QX00002 is removed, yet the next add gets QX00003,
    // not QX00002 again.
    void keysAreNeverReused()
    {
        ClassArvexQXDevices devices;
        ClassQXPID *first = devices.Add(QStringLiteral("Arvex QX 1"), 1);
        devices.Add(QStringLiteral("Arvex QX 2"), 2);
        devices.Remove(QStringLiteral("QX00002"));
        ClassQXPID *third = devices.Add(QStringLiteral("Arvex QX 3"), 3);
        QCOMPARE(Keys(devices), (QStringList{"QX00001", "QX00003"}));
        QCOMPARE(devices.Count(), 2);
        // Position 2 is now the device keyed QX00003, because positions close up after a removal
        // while keys do not.
        QCOMPARE(devices.Item(2), third);
        QCOMPARE(devices[QStringLiteral("QX00001")], first);

        // A new device carries its name and address and is not modified.
        QCOMPARE(third->Name(), QStringLiteral("Arvex QX 3"));
        QCOMPARE(int(third->NetworkAddress()), 3);
        QVERIFY(!third->SoftwareModifiedFlag());
    }

    // An add with the third argument true gets the key "1" instead of a counted key.
    void builderKey()
    {
        ClassArvexQXDevices devices;
        ClassQXPID *builder = devices.Add(QStringLiteral("BuilderDevice"), 1, true);
        QCOMPARE(builder->Key(), QStringLiteral("1"));
        // The builder's add raised the counter too.
        QCOMPARE(devices.Add(QStringLiteral("Arvex QX 2"), 2)->Key(), QStringLiteral("QX00002"));
        // The string "1" finds the device by key and the integer 1 by position, so the variant's
        // type decides which look-up runs.
        QCOMPARE(devices.Item(QStringLiteral("1")), builder);
        QCOMPARE(devices.Item(1), builder);
    }

    // A second builder add fails with the duplicate-key error and must leave no trace: no count
    // change, no listing change, no caption update, no prompt and no message.
    void failedAddLeavesNothing()
    {
        ClassArvexQXDevices devices;
        devices.Add(QStringLiteral("BuilderDevice"), 1, true);
        // The listing is given two rows beforehand so the test can show that a failed add leaves
        // them there.
        AddIOListingRows(2);
        const int captions = host->captionUpdates;

        QCOMPARE(ErrorOf([&] { devices.Add(QStringLiteral("BuilderDevice"), 1, true); }),
                 long(AppError::DuplicateKeyNumber));
        QCOMPARE(devices.Count(), 1);
        QCOMPARE(IOListingRows(), 2); // no set was made, so the listing stays
        QCOMPARE(host->captionUpdates, captions);
        // The failed add did not use up a number: after the builder's add took 1, the next
        // ordinary key is still QX00002.
        QCOMPARE(devices.Add(QStringLiteral("Arvex QX 2"), 2)->Key(), QStringLiteral("QX00002"));
        devices.Remove(1);
        QVERIFY(host->prompts.isEmpty());
        QCOMPARE(ScriptedMessages::Instance().Count(), 0);
    }

    // Address 0 is refused with the invalid-property error; the next add still gets QX00001, so
    // the refused add did not raise the counter either.
    void addWithAddressZeroLeavesNothing()
    {
        ClassArvexQXDevices devices;
        QCOMPARE(ErrorOf([&] { devices.Add(QStringLiteral("Nowhere"), 0); }), long(AppError::InvalidPropertyNumber));
        QCOMPARE(devices.Count(), 0);
        QCOMPARE(devices.Add(QStringLiteral("Arvex QX 1"), 1)->Key(), QStringLiteral("QX00001"));
        QVERIFY(host->prompts.isEmpty());
    }

    // Item takes a key string or a 1-based position in any numeric variant type; a missing key or
    // a position outside 1..Count gives a null device, not an error.
    void item_data()
    {
        QTest::addColumn<QVariant>("index");
        QTest::addColumn<QString>("key"); // empty: no device
        QTest::newRow("key") << QVariant(QStringLiteral("QX00002")) << "QX00002";
        QTest::newRow("missing key") << QVariant(QStringLiteral("QX00009")) << "";
        QTest::newRow("position 1") << QVariant(1) << "QX00001";
        QTest::newRow("position as 16-bit") << QVariant::fromValue(qint16(2)) << "QX00002";
        QTest::newRow("position as double") << QVariant(2.0) << "QX00002";
        QTest::newRow("position 0") << QVariant(0) << "";
        QTest::newRow("position Count+1") << QVariant(3) << "";
        QTest::newRow("negative position") << QVariant(-1) << "";
    }
    void item()
    {
        QFETCH(QVariant, index);
        QFETCH(QString, key);
        ClassArvexQXDevices devices;
        devices.Add(QStringLiteral("A"), 1);
        devices.Add(QStringLiteral("B"), 2);
        ClassQXPID *device = devices.Item(index);
        // A null result becomes an empty string so it can be compared with the rows whose expected
        // key is empty.
        QCOMPARE(device ? device->Key() : QString(), key);
    }

    // Where Item returns null for a bad position, Remove raises an error; an empty or list-valued
    // index raises a type mismatch in both.
    void lookupErrors_data()
    {
        QTest::addColumn<bool>("remove");
        QTest::addColumn<QVariant>("index");
        QTest::addColumn<long>("error");
        QTest::newRow("Item, no index") << false << QVariant() << long(AppError::TypeMismatchNumber);
        QTest::newRow("Item, a list") << false << QVariant(QStringList{"QX00001"})
                                      << long(AppError::TypeMismatchNumber);
        QTest::newRow("Remove, missing key")
            << true << QVariant(QStringLiteral("QX00009")) << long(AppError::InvalidCallNumber);
        QTest::newRow("Remove, position 0") << true << QVariant(0) << long(AppError::SubscriptNumber);
        // With one device, Count+1 is position 2.
        QTest::newRow("Remove, position Count+1") << true << QVariant(2) << long(AppError::SubscriptNumber);
        QTest::newRow("Remove, no index") << true << QVariant() << long(AppError::TypeMismatchNumber);
    }
    void lookupErrors()
    {
        QFETCH(bool, remove);
        QFETCH(QVariant, index);
        QFETCH(long, error);
        ClassArvexQXDevices devices;
        devices.Add(QStringLiteral("A"), 1);
        // The cast makes both branches of the conditional void; ErrorOf gives the error number the
        // call raised.
        QCOMPARE(ErrorOf([&] { remove ? devices.Remove(index) : (void)devices.Item(index); }), error);
        // No failed look-up or removal may change the collection.
        QCOMPARE(devices.Count(), 1);
    }

    // Setting notes marks the set as modified; only a modified set gets the question, whether it
    // is named by key or by position.
    void saveQuestionBeforeRemoval_data()
    {
        QTest::addColumn<QVariant>("index");
        QTest::addColumn<bool>("modified");
        QTest::newRow("modified, by key") << QVariant(QStringLiteral("QX00002")) << true;
        QTest::newRow("modified, by position") << QVariant(2) << true;
        QTest::newRow("unmodified") << QVariant(QStringLiteral("QX00002")) << false;
    }
    void saveQuestionBeforeRemoval()
    {
        QFETCH(QVariant, index);
        QFETCH(bool, modified);
        ClassArvexQXDevices devices;
        devices.Add(QStringLiteral("Winder"), 1);
        ClassQXPID *unwind = devices.Add(QStringLiteral("Unwind"), 2);
        if (modified)
            unwind->SetNotes(QStringLiteral("changed"));

        bool stillInCollection = false;
        // Checks, at the time of asking, that the set is still found in the collection under its
        // own key.
        host->onPrompt = [&](ClassQXPID &set) { stillInCollection = devices.Item(set.Key()) == &set; };
        devices.Remove(index);

        QCOMPARE(host->prompts.size(), modified ? 1 : 0);
        if (modified) {
            QCOMPARE(host->prompts.first().name, QStringLiteral("Unwind")); // names the set that leaves
            QVERIFY(!host->prompts.first().showCancel);
            QVERIFY(!host->prompts.first().timerActive);
            QVERIFY(stillInCollection);
        }
        // The removal goes ahead after the question, whatever the host did with it.
        QCOMPARE(Keys(devices), QStringList{"QX00001"});
    }

    // The question dispatches events; a removal meanwhile must not be undone or doubled.
    void removedDuringTheQuestion()
    {
        ClassArvexQXDevices devices;
        devices.Add(QStringLiteral("Winder"), 1);
        devices.Add(QStringLiteral("Unwind"), 2)->SetNotes(QStringLiteral("changed"));
        devices.Add(QStringLiteral("Rewind"), 3);
        host->onPrompt = [&](ClassQXPID &set) {
            // The flag is cleared so the handler's own Remove asks nothing and does not prompt
            // again.
            set.SetSoftwareModifiedFlag(false);
            devices.Remove(set.Key());
        };
        devices.Remove(QStringLiteral("QX00002"));
        // QX00003 is still there, so the outer Remove did not take out a second device after the
        // handler had already removed QX00002.
        QCOMPARE(Keys(devices), (QStringList{"QX00001", "QX00003"}));
        QCOMPARE(host->prompts.size(), 1);
    }

    // Destroying a collection that holds a modified device asks no question and shows no message.
    void releasingTheCollectionAsksNothing()
    {
        {
            ClassArvexQXDevices devices;
            devices.Add(QStringLiteral("Winder"), 1)->SetNotes(QStringLiteral("changed"));
        }
        QVERIFY(host->prompts.isEmpty());
        QCOMPARE(ScriptedMessages::Instance().Count(), 0);
    }

    void holders()
    {
        Devices holder;
        ClassArvexQXDevices &first = holder.AvxQx();
        // AvxQx gives the same collection on every call to one holder.
        QCOMPARE(&holder.AvxQx(), &first);
        QVERIFY(&Global::MainDevices() != &Global::BuilderDevices());
        QCOMPARE(&Global::MainDevices(), &Global::MainDevices());
        // The current key is compared as a 16-bit variant, so its type matters as well as its
        // value.
        QCOMPARE(Global::CurrentDeviceKey(), QVariant(qint16(1)));
    }

    // The free address is the lowest one in 1..255 not yet taken, and 256 when all are taken; the
    // full set is added in descending order, so the order of adds does not matter.
    void freeAddresses_data()
    {
        QTest::addColumn<QList<int>>("taken");
        QTest::addColumn<int>("free");
        QTest::newRow("none") << QList<int>{} << 1;
        QTest::newRow("1, 2, 4") << QList<int>{1, 2, 4} << 3;
        QTest::newRow("2 only") << QList<int>{2} << 1;
        QList<int> all;
        for (int a = 255; a >= 1; --a)
            all << a;
        QTest::newRow("all 255") << all << 256;
    }
    void freeAddresses()
    {
        QFETCH(QList<int>, taken);
        QFETCH(int, free);
        ClassArvexQXDevices &devices = Global::MainDevices().AvxQx();
        for (int a : taken)
            devices.Add(QStringLiteral("Taken"), quint8(a));
        QCOMPARE(int(Global::FindFreeNetworkAddress()), free);
        for (int a : taken)
            QVERIFY(!Global::IsNetworkAddressFree(qint16(a)));

        // AddNewDevice adds a device only when the free address is at most 255; with all 255 taken
        // it returns false and, by the message count below, says nothing.
        const bool added = Global::AddNewDevice();
        QCOMPARE(added, free <= 255);
        QCOMPARE(devices.Count(), int(taken.size()) + (added ? 1 : 0));
        if (added) {
            ClassQXPID *device = devices.Item(devices.Count());
            // The new device's name is the fixed prefix followed by its address, e.g. address 3
            // when 1, 2 and 4 are taken.
            QCOMPARE(device->Name(), QStringLiteral("Arvex QX %1").arg(free));
            QCOMPARE(int(device->NetworkAddress()), free);
            QVERIFY(device->Key().startsWith(QStringLiteral("QX")));
        }
        QCOMPARE(ScriptedMessages::Instance().Count(), 0);
    }

    void addNewDeviceReportsFailure()
    {
        // Without the factory file AddNewDevice cannot make a set; cleanup writes the file again
        // for the next test.
        QFile::remove(FactoryPath());
        QVERIFY(!Global::AddNewDevice());
        QCOMPARE(Global::MainDevices().AvxQx().Count(), 0);
        // One message, naming the file; no second error after it.
        QCOMPARE(ScriptedMessages::Instance().Count(), 1);
        // The check uses startsWith because the message may continue after the reason; the path
        // appears as PathFunctions::Unbreakable returns it.
        QVERIFY(ScriptedMessages::Instance().Last().text.startsWith(
            QStringLiteral("The factory table\r\n%1\r\ncannot be used: it is missing.")
                .arg(PathFunctions::Unbreakable(FactoryPath()))));
        QCOMPARE(ScriptedMessages::Instance().Last().style, 0);
    }
};

ARVEX_TEST_MAIN(TestDevices)
#include "tst_Devices.moc"
