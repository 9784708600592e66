// The network window: the tree and the current device, the address and count
// boxes, scan enable, Add, Remove, renaming, Auto Configure against the
// simulated controller, and the two commands offered offline only.

#include "FormNetwork.h"
#include "MDIFormMain.h"
#include "NetworkAutoConfig.h"
#include "NetworkFixture.h"
#include "ParameterSetHost.h"
#include "SimulatedController.h"
#include "TestMain.h"
#include "Vb.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTreeWidget>
#include <memory>

using namespace NetworkFixture;

namespace {

// A minimal ParameterSetHost, registered globally for its own lifetime: it reports the port as
// open from `online` and counts caption updates.
class Host : public ParameterSetHost
{
public:
    Host() { Global::SetParameterSetHost(this); }
    // Clearing the registration on destruction keeps the global from pointing at a freed host
    // between runs.
    ~Host() override { Global::SetParameterSetHost(nullptr); }
    bool IsPortOpen() const override { return online; }
    void UpdateCaption() override { ++captions; }
    bool online = false;
    int captions = 0;
};

} // namespace

// Each run starts with no recorded messages, a new Host and no devices. Cleanup destroys the form,
// then the devices, then the host, and drops the main-window links.
class TestFormNetwork : public QObject
{
    Q_OBJECT

    std::unique_ptr<Host> host;
    // Owned here, so open() turns off delete-on-close to keep Close from freeing the form under
    // this pointer.
    std::unique_ptr<FormNetwork> form;
    // Pointers into the form's children; each open() reassigns them, and they are valid only while
    // `form` lives.
    QTreeWidget *tree = nullptr;
    QLineEdit *address = nullptr;
    QLineEdit *count = nullptr;
    QCheckBox *check = nullptr;

    // Looks a child up by object name. qFatal stops the whole run on a missing name instead of
    // returning a null that a later line would dereference.
    template <typename T>
    T *control(const char *name)
    {
        T *c = form->findChild<T *>(QLatin1String(name));
        if (!c)
            qFatal("no control %s", name);
        return c;
    }
    QPushButton *button(const char *name) { return control<QPushButton>(name); }

    void open()
    {
        form = std::make_unique<FormNetwork>();
        form->setAttribute(Qt::WA_DeleteOnClose, false);
        tree = control<QTreeWidget>("TreeViewNetwork");
        address = control<QLineEdit>("TextNetworkAddress");
        count = control<QLineEdit>("TextParameterCount");
        check = control<QCheckBox>("CheckEnabled");
    }
    // Position 1 is the single top-level PC node; 2 and above are its children in order. For
    // example, node(4) is child 2, the third device.
    QTreeWidgetItem *node(int treePosition) const
    {
        return treePosition == 1 ? tree->topLevelItem(0) : tree->topLevelItem(0)->child(treePosition - 2);
    }
    // Selects a node the way a click does.
    void select(int treePosition)
    {
        tree->setCurrentItem(node(treePosition));
        form->TreeViewNetwork_Click();
    }
    QString current() const { return Global::CurrentDeviceKey().toString(); }
    ScriptedMessages &messages() { return ScriptedMessages::Instance(); }

private slots:
    void initTestCase() { InstallProgramFiles(); }
    void init()
    {
        messages().Clear();
        host = std::make_unique<Host>();
        EmptyDevices();
    }
    void cleanup()
    {
        form.reset();
        EmptyDevices();
        host.reset();
        // The main-window links are emptied so that NetworkWindows keeps nothing from this run.
        NetworkWindows::SetMainWindowLinks({});
    }

    void openingWithOneDevice()
    {
        ClassQXPID *only = AddDevice(1);
        // A hardware count of 300 lets the count box be checked against a value other than the
        // default.
        only->SetParamCountHardware(300);
        open();
        QCOMPARE(form->windowTitle(), QStringLiteral("Network"));
        QCOMPARE(tree->topLevelItemCount(), 1);
        QCOMPARE(node(1)->text(0), QStringLiteral("PC"));
        QCOMPARE(node(1)->childCount(), 1);
        // The form opens on the PC node, yet the only device is already current.
        QCOMPARE(tree->currentItem(), node(1));
        QCOMPARE(current(), only->Key());
        // With the PC node selected, the address and count boxes are empty and disabled, and so
        // are their labels and the check box.
        QVERIFY(address->text().isEmpty() && !address->isEnabled());
        QVERIFY(count->text().isEmpty() && !count->isEnabled());
        QVERIFY(!check->isEnabled());
        QVERIFY(!control<QLabel>("LabelNetworkAddress")->isEnabled());
        QVERIFY(!button("CommandAdd")->isEnabled());
        QVERIFY(!button("CommandRemove")->isEnabled());
        QCOMPARE(address->toolTip(), QStringLiteral("The address of the device on the network."));
        QCOMPARE(count->toolTip(), QStringLiteral("The total number of parameters in the device"));
        // Opening updates the main caption at least once, which the Host counts.
        QVERIFY(host->captions > 0);

        // Selecting the device fills and enables the boxes. Remove stays disabled because the
        // device is the last one.
        select(2);
        QCOMPARE(address->text(), QStringLiteral("1"));
        QCOMPARE(count->text(), QStringLiteral("300"));
        QVERIFY(address->isEnabled() && count->isEnabled() && check->isEnabled());
        QCOMPARE(check->isChecked(), only->Enabled());
        QVERIFY(button("CommandAdd")->isEnabled());
        QVERIFY(!button("CommandRemove")->isEnabled());
        // Filling the boxes is not an edit.
        QVERIFY(!only->SoftwareModifiedFlag());
        QCOMPARE(messages().Count(), 0);
    }

    void theTreeChoosesTheCurrentDevice()
    {
        ClassQXPID *a = AddDevice(1);
        ClassQXPID *b = AddDevice(2);
        ClassQXPID *c = AddDevice(7);
        open();
        // node(3) is the second child, device b at address 2.
        QCOMPARE(node(3)->text(0), b->Name());
        select(4);
        QCOMPARE(current(), c->Key());
        QCOMPARE(address->text(), QStringLiteral("7"));
        QVERIFY(button("CommandRemove")->isEnabled());
        // Moving with the keyboard applies the new node as well.
        tree->setFocus();
        // The Up key moves from node 4 to node 3 and applies device b without the explicit handler
        // call.
        QTest::keyClick(tree, Qt::Key_Up);
        QCOMPARE(current(), b->Key());
        QCOMPARE(address->text(), QStringLiteral("2"));
        // Selecting the PC node makes the first device current and empties the address box.
        select(1);
        QCOMPARE(current(), a->Key());
        QVERIFY(address->text().isEmpty());
        // Going from one device to another marks neither modified.
        for (const ClassQXPID *d : {a, b, c})
            QVERIFY(!d->SoftwareModifiedFlag());
    }

    void typedAddress_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("message");
        const QString taken = QStringLiteral("A device with the Network Address you specified already exists. "
                                             "Specify a different address.");
        const QString range = QStringLiteral("Please enter a numeric value between\r\n1 and 255 for Network Address.");
        // An address is accepted if it rounds into 1–255 and no other device holds it. Rounding is
        // half to even, so 2.5 gives 2, 3.5 gives 4 (held by the second device) and 0.5 gives 0
        // (below range).
        QTest::newRow("free") << "9" << 9 << "";
        // 1.0 rounds to the device's own address, which does not count as taken.
        QTest::newRow("its own, as 1.0") << "1.0" << 1 << "";
        QTest::newRow("taken") << "4" << 1 << taken;
        QTest::newRow("2.5 is 2") << "2.5" << 2 << "";
        QTest::newRow("3.5 is 4, taken") << "3.5" << 1 << taken;
        QTest::newRow("4.4 is 4, taken") << "4.4" << 1 << taken;
        QTest::newRow("0.5 below") << "0.5" << 1 << range;
        QTest::newRow("255") << "255" << 255 << "";
        QTest::newRow("256") << "256" << 1 << range;
        QTest::newRow("empty") << "" << 1 << range;
        QTest::newRow("letters") << "x" << 1 << range;
    }
    void typedAddress()
    {
        QFETCH(QString, typed);
        QFETCH(int, stored);
        QFETCH(QString, message);
        ClassQXPID *first = AddDevice(1);
        AddDevice(4);
        open();
        select(2);
        // Setting the text is enough: the address is checked and applied on each change, not when
        // the focus leaves the box.
        address->setText(typed);
        QCOMPARE(int(first->NetworkAddress()), stored);
        // When accepted, the address goes into both the device's NetworkAddress and
        // NETWORK_ADDRESS_PARAM, and the device is marked modified.
        if (message.isEmpty()) {
            QCOMPARE(messages().Count(), 0);
            QCOMPARE(first->ParamValue(NETWORK_ADDRESS_PARAM), stored);
            QCOMPARE(first->SoftwareModifiedFlag(), true);
            // Accepted: leaving the box checks nothing more.
            QVERIFY(form->TextNetworkAddress_Validate());
            QCOMPARE(messages().Count(), 0);
        } else {
            // When refused, a single message is shown with style 48, the address stays 1, and the
            // typed text is left selected for retyping.
            QCOMPARE(messages().Count(), 1);
            QCOMPARE(messages().Last().text, message);
            QCOMPARE(messages().Last().style, 48);
            QCOMPARE(messages().Last().caption, QStringLiteral("ArvexQX Link"));
            QCOMPARE(address->selectedText(), typed);
            // Refused: leaving the box asks again.
            QVERIFY(!form->TextNetworkAddress_Validate());
            QCOMPARE(messages().Count(), 2);
            QCOMPARE(first->SoftwareModifiedFlag(), false);
        }
    }

    void backspaceBringsTheRangeMessageAtOnce()
    {
        AddDevice(1);
        open();
        select(2);
        address->setFocus();
        address->selectAll();
        // Backspace over the fully selected text empties the box, which is out of range, so the
        // message comes at once.
        QTest::keyClick(address, Qt::Key_Backspace);
        QCOMPARE(messages().Count(), 1);
        QVERIFY(messages().Last().text.startsWith(QStringLiteral("Please enter a numeric value between")));
        // Typing on gives the device its address keystroke by keystroke.
        QTest::keyClicks(address, QStringLiteral("12"));
        QCOMPARE(int(Collection().Item(1)->NetworkAddress()), 12);
        QCOMPARE(messages().Count(), 1);
    }

    void parameterCount_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("stored");
        QTest::addColumn<bool>("refused");
        // The count must round into 1 to the software count, 547, using the same half-to-even
        // rule: 299.5 gives 300. In refused rows `stored` is unused.
        QTest::newRow("inside") << "300" << 300 << false;
        QTest::newRow("299.5 is 300") << "299.5" << 300 << false;
        QTest::newRow("1") << "1" << 1 << false;
        QTest::newRow("0") << "0" << -1 << true;
        QTest::newRow("above the program's") << "548" << -1 << true;
        QTest::newRow("empty") << "" << -1 << true;
    }
    void parameterCount()
    {
        QFETCH(QString, typed);
        QFETCH(int, stored);
        QFETCH(bool, refused);
        ClassQXPID *d = AddDevice(1);
        // 547 software parameters set the upper bound quoted in the refusal message.
        QCOMPARE(int(d->ParamCountSoftware()), 547);
        const int before = d->ParamCountHardware();
        open();
        select(2);
        count->setText(typed);
        // Nothing happens before the focus leaves the box.
        QCOMPARE(int(d->ParamCountHardware()), before);
        QCOMPARE(messages().Count(), 0);
        QCOMPARE(form->TextParameterCount_Validate(), !refused);
        QCOMPARE(int(d->ParamCountHardware()), refused ? before : stored);
        // A refused count leaves the hardware count unchanged and the typed text selected.
        if (refused) {
            QCOMPARE(messages().Last().text,
                     QStringLiteral("Please enter a numeric value between\r\n1 and 547 for Parameter Count."));
            QCOMPARE(count->selectedText(), typed);
        } else {
            QCOMPARE(messages().Count(), 0);
        }
    }

    void scanEnable()
    {
        ClassQXPID *d = AddDevice(1);
        // The device starts enabled and unmodified, so the effect of each click is visible.
        d->SetEnabled(true);
        d->SetSoftwareModifiedFlag(false);
        open();
        // The check box is disabled while the PC node is selected.
        QVERIFY(!check->isEnabled());
        select(2);
        QVERIFY(check->isChecked());
        // Each click toggles the device's scan enable and marks the device modified.
        check->click();
        QVERIFY(!d->Enabled());
        QVERIFY(d->SoftwareModifiedFlag());
        check->click();
        QVERIFY(d->Enabled());
    }

    void addAndRemove()
    {
        // The key, not the device: the removal below frees the device.
        const QString firstKey = AddDevice(1)->Key();
        // With addresses 1 and 3 taken, Add gives the new device address 2, named like the others.
        AddDevice(3);
        open();
        select(2);
        button("CommandAdd")->click();
        QCOMPARE(Collection().Count(), 3);
        // The new device is the third in the collection.
        ClassQXPID *added = Collection().Item(3);
        QCOMPARE(added->Name(), QStringLiteral("Arvex QX 2"));
        QCOMPARE(int(added->NetworkAddress()), 2);
        QCOMPARE(node(4)->text(0), added->Name());
        // It appears as node 4, the third child, and is selected and made current at once.
        QCOMPARE(tree->currentItem(), node(4));
        QCOMPARE(current(), added->Key());
        QCOMPARE(address->text(), QStringLiteral("2"));
        QVERIFY(button("CommandRemove")->isEnabled());

        // Remove asks nothing and applies the node the tree selects next.
        select(2);
        button("CommandRemove")->click();
        QCOMPARE(Collection().Count(), 2);
        // The first device's key is no longer found, and the current key matches the key stored
        // under Qt::UserRole on the node the tree selected next.
        QVERIFY(Collection().Item(firstKey) == nullptr);
        QCOMPARE(node(1)->childCount(), 2);
        QVERIFY(Collection().Item(current()) != nullptr);
        QCOMPARE(tree->currentItem()->data(0, Qt::UserRole).toString(), current());
        QCOMPARE(messages().Count(), 0);

        // Delete in the tree removes too, but never the last device.
        select(2);
        tree->setFocus();
        // The Delete key removes the selected device, leaving one.
        QTest::keyClick(tree, Qt::Key_Delete);
        QCOMPARE(Collection().Count(), 1);
        select(2);
        // With one device left, Remove is disabled, and neither the Delete key nor a direct call
        // of the handler removes it.
        QVERIFY(!button("CommandRemove")->isEnabled());
        QTest::keyClick(tree, Qt::Key_Delete);
        form->CommandRemove_Click();
        QCOMPARE(Collection().Count(), 1);
        QCOMPARE(node(1)->childCount(), 1);
    }

    void renaming_data()
    {
        QTest::addColumn<int>("treePosition");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("message");
        // Names are compared case-sensitively, so "arvex qx 2" is accepted beside "Arvex QX 2".
        QTest::newRow("new name") << 2 << "Winder"
                                  << "Winder" << false;
        // Another device's name is refused with a message, and the old name comes back.
        QTest::newRow("another's name") << 2 << "Arvex QX 2"
                                        << "Arvex QX 1" << true;
        // Retyping the node's own name also brings the duplicate message.
        QTest::newRow("its own name") << 2 << "Arvex QX 1"
                                      << "Arvex QX 1" << true;
        QTest::newRow("case differs") << 2 << "arvex qx 2"
                                      << "arvex qx 2" << false;
        // An empty name is dropped silently, and the old name stays.
        QTest::newRow("empty") << 2 << ""
                               << "Arvex QX 1" << false;
    }
    void renaming()
    {
        QFETCH(int, treePosition);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(bool, message);
        ClassQXPID *first = AddDevice(1);
        AddDevice(2);
        open();
        // The form is shown so that F2 can open an inline editor in the tree.
        form->show();
        select(treePosition);
        tree->setFocus();
        QTest::keyClick(tree, Qt::Key_F2);
        // The inline editor is the QLineEdit inside the tree's viewport.
        auto *editor = tree->viewport()->findChild<QLineEdit *>();
        QVERIFY(editor);
        editor->setText(typed);
        QTest::keyClick(editor, Qt::Key_Return);
        // The editor commits once the key has been handled.
        QTRY_VERIFY(tree->viewport()->findChild<QLineEdit *>() == nullptr);
        QCOMPARE(node(2)->text(0), shown);
        QCOMPARE(first->Name(), shown);
        QCOMPARE(messages().Count(), message ? 1 : 0);
        if (message)
            QCOMPARE(messages().Last().text,
                     QStringLiteral("A device with the name you specified already exists. "
                                    "Specify a different name."));
    }

    void thePcIsNeverRenamed()
    {
        AddDevice(1);
        open();
        form->show();
        select(1);
        tree->setFocus();
        QTest::keyClick(tree, Qt::Key_F2);
        // F2 on the PC node either opens no editor or leaves it hidden.
        QVERIFY(tree->viewport()->findChild<QLineEdit *>() == nullptr
                || !tree->viewport()->findChild<QLineEdit *>()->isVisible());
        // Even a direct label-edit call refuses to rename the PC node and returns false.
        QVERIFY(!form->TreeViewNetwork_AfterLabelEdit(node(1), QStringLiteral("Server")));
        QCOMPARE(node(1)->text(0), QStringLiteral("PC"));
    }

    void autoConfigureFromTheWindow()
    {
        SimulatedController sim;
        QVERIFY(sim.Start());
        sim.AddDevice(1, 0);
        sim.AddDevice(2, 1);
        // Devices 1 and 2 on the controller report 300 and 400 parameters, which Auto Configure
        // copies into the matching devices.
        sim.SetParam(1, PARAM_COUNT_PARAM, 300);
        sim.SetParam(2, PARAM_COUNT_PARAM, 400);
        QList<CommErrorSeen> errors;
        // The main port is linked to the controller's path, and communication errors are collected
        // in `errors`.
        LinkMainPort(sim.SlavePath(), &errors);
        AddDevice(1);
        // Device 5 has no counterpart on the controller, so the run records exactly one error, for
        // it. Item(2) is device 5, second in the collection.
        AddDevice(5); // silent
        ClassQXPID *last = AddDevice(2);
        open();
        form->AutoConfig().SetTimings(150, 20);
        QStringList visited;
        // Runs at each device the run moves to: the tree must follow it, and the tree and the
        // buttons must be locked meanwhile.
        connect(&form->AutoConfig(), &NetworkAutoConfig::DeviceSelected, this, [&](const QString &key) {
            // The tree follows the run and is locked meanwhile.
            visited << tree->currentItem()->text(0);
            QVERIFY(!tree->isEnabled());
            QVERIFY(!button("CommandAdd")->isEnabled() && !button("CommandAutoConfig")->isEnabled());
            QCOMPARE(current(), key);
        });
        // The click only starts the run. It is still running and shows an override cursor until
        // the wait below ends.
        button("CommandAutoConfig")->click();
        QVERIFY(form->AutoConfig().Running());
        QVERIFY(QApplication::overrideCursor() != nullptr);
        QVERIFY(QTest::qWaitFor([&] { return !form->AutoConfig().Running(); }, 20000));
        // Devices are visited in collection order: 1, 5, then 2.
        QCOMPARE(visited, (QStringList{"Arvex QX 1", "Arvex QX 5", "Arvex QX 2"}));
        QCOMPARE(int(Collection().Item(1)->ParamCountHardware()), 300);
        QCOMPARE(int(last->ParamCountHardware()), 400);
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.at(0).key, Collection().Item(2)->Key());
        // The last device stays selected and current, the box shows its count.
        QCOMPARE(tree->currentItem(), node(4));
        QCOMPARE(current(), last->Key());
        QCOMPARE(count->text(), QStringLiteral("400"));
        // After the run, the tree and the button are unlocked and the override cursor is removed.
        QVERIFY(tree->isEnabled() && button("CommandAutoConfig")->isEnabled());
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    void serialCommandsOnlyOffline()
    {
        AddDevice(1);
        // The host reports the port as open before the form is built, so the form opens with its
        // offline-only commands disabled.
        host->online = true;
        open();
        QVERIFY(!button("CommandFindDevices")->isEnabled());
        QVERIFY(!button("CommandAutoConfig")->isEnabled());
        // Calling the handler directly does not start a run while online.
        form->CommandAutoConfig_Click();
        QVERIFY(!form->AutoConfig().Running());
        // Add, Remove and the boxes stay available online.
        select(2);
        QVERIFY(button("CommandAdd")->isEnabled() && address->isEnabled());

        // The setter toggles both buttons whatever the host reports.
        form->SetOfflineCommandsEnabled(true);
        QVERIFY(button("CommandFindDevices")->isEnabled() && button("CommandAutoConfig")->isEnabled());
        form->SetOfflineCommandsEnabled(false);
        QVERIFY(!button("CommandFindDevices")->isEnabled() && !button("CommandAutoConfig")->isEnabled());
    }

    void helpAndClose()
    {
        AddDevice(1);
        // RecordingHelp records each help page requested and its owner.
        RecordingHelp help;
        open();
        form->show();
        button("CommandHelp")->click();
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        tree->setFocus();
        QTest::keyClick(tree, Qt::Key_F1);
        // The Help button and F1 on the tree both ask for Network.htm, and the first request is
        // owned by the form.
        QCOMPARE(help.pages, (QStringList{"Network.htm", "Network.htm"}));
        QCOMPARE(help.owners.first(), form.get());
        QCOMPARE(messages().Count(), 0);
        // Close only hides: the tree stays as it is.
        select(2);
        // Close hides the form without changing the tree's selection.
        button("CommandClose")->click();
        QVERIFY(!form->isVisible());
        QCOMPARE(tree->currentItem(), node(2));
    }

    void theWindowOfTheMainWindow()
    {
        AddDevice(1);
        // No window exists before first use. Setting the offline commands loads one, still hidden.
        QVERIFY(NetworkWindows::LoadedNetworkWindow() == nullptr);
        NetworkWindows::SetOfflineCommandsEnabled(false);
        FormNetwork *loaded = NetworkWindows::LoadedNetworkWindow();
        QVERIFY(loaded && !loaded->isVisible());
        // Showing reuses the loaded instance rather than building another.
        NetworkWindows::ShowNetworkWindow();
        QCOMPARE(NetworkWindows::LoadedNetworkWindow(), loaded);
        QVERIFY(loaded->isVisible());
        // Its own close box unloads it; the next use loads it again.
        loaded->close();
        QTRY_VERIFY(NetworkWindows::LoadedNetworkWindow() == nullptr);
        // Asking for the window loads it again, and it is then deleted explicitly.
        NetworkWindows::NetworkWindow();
        QVERIFY(NetworkWindows::LoadedNetworkWindow() != nullptr);
        delete NetworkWindows::LoadedNetworkWindow();
    }

    void fromTheMainWindow()
    {
        ClassQXPID *device = AddDevice(1);
        {
            MDIFormMain main;
            main.show();
            // The offline display at start-up loads the window, hidden, in the MDI area.
            main.ShowComStatus(Vb::False);
            FormNetwork *network = NetworkWindows::LoadedNetworkWindow();
            QVERIFY(network);
            form.reset();
            const auto *frame = qobject_cast<QMdiSubWindow *>(network->parentWidget());
            QVERIFY(frame);
            QCOMPARE(main.MdiArea()->subWindowList(), QList<QMdiSubWindow *>{const_cast<QMdiSubWindow *>(frame)});
            QVERIFY(!frame->isVisible());
            QCOMPARE(Global::CurrentDeviceKey().toString(), device->Key());
            const auto find = network->findChild<QPushButton *>(QStringLiteral("CommandFindDevices"));
            const auto autoConfig = network->findChild<QPushButton *>(QStringLiteral("CommandAutoConfig"));
            QVERIFY(find->isEnabled() && autoConfig->isEnabled());
            // Showing the online status disables Find Devices and Auto Configure, and the offline
            // status enables them again.
            main.ShowComStatus(Vb::True);
            QVERIFY(!find->isEnabled() && !autoConfig->isEnabled());
            main.ShowComStatus(Vb::False);
            QVERIFY(find->isEnabled() && autoConfig->isEnabled());

            // The Network menu item shows the frame and the form. The form's Close hides the frame
            // again.
            main.TriggerItem(QStringLiteral("mnuNetwork"));
            QVERIFY(frame->isVisible() && network->isVisible());
            network->findChild<QPushButton *>(QStringLiteral("CommandClose"))->click();
            QVERIFY(!frame->isVisible());
            // Double-clicking the Network status panel shows the same loaded window again.
            main.StatusBarMain_PanelDblClick(QStringLiteral("Network"));
            QVERIFY(frame->isVisible());
            QCOMPARE(NetworkWindows::LoadedNetworkWindow(), network);
        }
        // Once the main window is destroyed, no network window is loaded any more.
        QVERIFY(NetworkWindows::LoadedNetworkWindow() == nullptr);
    }
};

ARVEX_TEST_MAIN(TestFormNetwork)
#include "tst_FormNetwork.moc"
