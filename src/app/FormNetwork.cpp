/*
 * Edits the device list as a tree: a "PC" root node with one renamable child per device, plus a
 * side panel with the selected device's address, parameter count, scan flag and commands. Choosing
 * a node stores its key as the current device and fills the boxes through fillBox. Changes typed
 * into the boxes are flagged and written to the device when they pass the checks, the address on
 * each keystroke and the count when the focus leaves. Auto Configure runs in NetworkAutoConfig,
 * whose signals lock the controls, move the selection and unlock them at the end. Find Devices
 * opens the search window modally, and only while the main port is closed.
 */
#include "FormNetwork.h"
#include "ClassArvexQXDevices.h"
#include "ClassMyHtmlHelp.h"
#include "ClassQXPID.h"
#include "Devices.h"
#include "FormFindNetworkDevices.h"
#include "Global.h"
#include "GlobalHelp.h"
#include "GlobalDevices.h"
#include "MDIFormFunctions.h"
#include "MDIFormMainFirmware.h"
#include "NetworkAutoConfig.h"
#include "NetworkWindows.h"
#include "ParameterSetHost.h"
#include "TextBoxFunctions.h"
#include "Vb.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QTreeWidget>

namespace {

// Each node keeps its device key in this role on column 0. The root keeps RootKey, so every lookup
// by key skips it.
constexpr int KeyRole = Qt::UserRole;
const QString RootKey = QStringLiteral("Root");

// Every device lookup, change and removal in the window goes through this collection.
ClassArvexQXDevices &devices() { return Global::MainDevices().AvxQx(); }

// Label editing in the tree: a new name is taken only when the window accepts it.
class LabelDelegate : public QStyledItemDelegate
{
public:
    LabelDelegate(FormNetwork *form, QTreeWidget *tree) : QStyledItemDelegate(tree), m_form(form), m_tree(tree) {}

    // The model changes only when TreeViewNetwork_AfterLabelEdit accepts the text. Otherwise the
    // editor closes and the node keeps its old name.
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override
    {
        // A message shown here takes the focus from the editor, which commits
        // once more; that second commit is not a new edit.
        if (m_committing)
            return;
        // Any editor other than a line edit stores nothing.
        auto *line = qobject_cast<QLineEdit *>(editor);
        if (!line)
            return;
        m_committing = true;
        const QString text = line->text();
        bool accepted = false;
        Global::RunGuarded(
            [&] { accepted = m_form->TreeViewNetwork_AfterLabelEdit(m_tree->itemFromIndex(index), text); });
        m_committing = false;
        if (accepted)
            model->setData(index, text, Qt::EditRole);
    }

private:
    FormNetwork *m_form;
    QTreeWidget *m_tree;
    // Mutable, because setModelData is const but has to mark a commit that is in progress.
    mutable bool m_committing = false;
};

} // namespace

// m_autoConfig is a child of this window, so Qt deletes it with the window, after the destructor
// has stopped it.
FormNetwork::FormNetwork(QWidget *parent) : QWidget(parent), m_autoConfig(new NetworkAutoConfig(this))
{
    setObjectName(QStringLiteral("FormNetwork"));
    setWindowTitle(QStringLiteral("Network"));
    setAttribute(Qt::WA_DeleteOnClose);
    MDIFormFunctions::RegisterForm(this);
    buildControls();

    connect(m_autoConfig, &NetworkAutoConfig::RunStarted, this, &FormNetwork::onRunStarted);
    connect(m_autoConfig, &NetworkAutoConfig::RunEnded, this, &FormNetwork::onRunEnded);
    connect(m_autoConfig, &NetworkAutoConfig::DeviceSelected, this, &FormNetwork::onDeviceSelected);
    connect(m_autoConfig, &NetworkAutoConfig::CountStored, this, &FormNetwork::onCountStored);
    // A communication error during a run goes to the shared error display, not to this window.
    connect(m_autoConfig, &NetworkAutoConfig::CommError, this, &NetworkWindows::DisplayCommError);

    // Until the main window says otherwise, the two serial commands follow its port.
    m_offlineCommands = !Global::ParameterHost().IsPortOpen();
    CommandFindDevices->setEnabled(m_offlineCommands);
    CommandAutoConfig->setEnabled(m_offlineCommands);

    // With no devices yet the tree is built on the first show, when the device list may have been
    // filled.
    if (devices().Count() > 0)
        Global::RunGuarded([&] { loadTree(); });
    else
        m_treePending = true;
    // All sizes are given in twips and converted for this window by px.
    setMinimumSize(px(MinimumWidthTwips), px(MinimumHeightTwips));
    resize(px(4200), px(3300));
    // Each box shows the same tooltip as its label.
    TextNetworkAddress->setToolTip(LabelNetworkAddress->toolTip());
    TextParameterCount->setToolTip(LabelParameterCount->toolTip());
}

FormNetwork::~FormNetwork()
{
    // A run still going ends here, port closed and pointer back to normal.
    m_autoConfig->Stop();
}

// The conversion is done by NetworkWindows::Twips for this widget.
int FormNetwork::px(int twips) const { return NetworkWindows::Twips(this, twips); }

void FormNetwork::buildControls()
{
    TreeViewNetwork = new QTreeWidget(this);
    TreeViewNetwork->setObjectName(QStringLiteral("TreeViewNetwork"));
    TreeViewNetwork->setHeaderHidden(true);
    TreeViewNetwork->setColumnCount(1);
    TreeViewNetwork->setRootIsDecorated(true);
    // A long name scrolls rather than being cut short.
    TreeViewNetwork->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    TreeViewNetwork->header()->setStretchLastSection(false);
    // A second click on the node that is already selected, or the platform's edit key, starts a
    // rename. The root cannot be renamed because its editable flag is cleared in loadTree.
    TreeViewNetwork->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    TreeViewNetwork->setItemDelegate(new LabelDelegate(this, TreeViewNetwork));
    // The filter watches the tree for Delete key releases.
    TreeViewNetwork->installEventFilter(this);
    TreeViewNetwork->move(px(120), px(120));

    Picture1 = new QWidget(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));

    const auto label = [&](const char *name, const QString &caption, const QString &tip, int top) {
        auto *l = new QLabel(caption, Picture1);
        l->setObjectName(QLatin1String(name));
        l->setToolTip(tip);
        l->setGeometry(0, px(top), px(1335), px(255));
        return l;
    };
    const auto box = [&](const char *name, int top) {
        auto *b = new QLineEdit(Picture1);
        b->setObjectName(QLatin1String(name));
        b->setGeometry(px(1440), px(top), px(495), px(285));
        // The filter watches each box for focus changes, which select its text and validate it.
        b->installEventFilter(this);
        return b;
    };
    LabelNetworkAddress = label("LabelNetworkAddress", QStringLiteral("&Network Address"),
                                QStringLiteral("The address of the device on the network."), 120);
    TextNetworkAddress = box("TextNetworkAddress", 120);
    // The buddy lets the label's mnemonic letter put the focus in the box.
    LabelNetworkAddress->setBuddy(TextNetworkAddress);
    LabelParameterCount = label("LabelParameterCount", QStringLiteral("&Parameter Count"),
                                QStringLiteral("The total number of parameters in the device"), 480);
    TextParameterCount = box("TextParameterCount", 480);
    LabelParameterCount->setBuddy(TextParameterCount);

    CheckEnabled = new QCheckBox(QStringLiteral("Scan &Enabled"), Picture1);
    CheckEnabled->setObjectName(QStringLiteral("CheckEnabled"));
    CheckEnabled->setToolTip(QStringLiteral("Determines if QXLink scans the network device when online."));
    CheckEnabled->setGeometry(px(120), px(840), px(1695), px(255));

    const auto button = [&](const char *name, const QString &caption, const QString &tip, int top) {
        auto *b = new QPushButton(caption, Picture1);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(tip);
        // Return does not press a panel button that has the focus.
        b->setAutoDefault(false);
        b->setGeometry(px(480), px(top), px(1455), px(375));
        return b;
    };
    CommandFindDevices = button("CommandFindDevices", QStringLiteral("&Find Devices..."),
                                QStringLiteral("Search for devices on the network"), 1200);
    CommandAutoConfig = button("CommandAutoConfig", QStringLiteral("Auto &Configure"),
                               QStringLiteral("Auto sets the Parameter Count setting for all devices"), 1680);
    CommandAdd = button("CommandAdd", QStringLiteral("&Add"), QStringLiteral("Add a new device to the network."), 2160);
    CommandRemove = button("CommandRemove", QStringLiteral("&Remove"),
                           QStringLiteral("Remove the currently selected device from the network."), 2640);
    CommandClose = button("CommandClose", QStringLiteral("Close"), QStringLiteral("Close the network window."), 3120);
    CommandHelp = button("CommandHelp", QStringLiteral("Help"), QStringLiteral("Display Help"), 3600);

    connect(TreeViewNetwork, &QTreeWidget::itemClicked, this,
            [this] { Global::RunGuarded([&] { TreeViewNetwork_Click(); }); });
    // Moving with the keyboard raises no click; the new node is applied all the same.
    connect(TreeViewNetwork, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *now) {
        if (now)
            Global::RunGuarded([&] { TreeViewNetwork_Click(); });
    });
    connect(TextNetworkAddress, &QLineEdit::textChanged, this, &FormNetwork::onAddressTextChanged);
    connect(TextParameterCount, &QLineEdit::textChanged, this, &FormNetwork::onCountTextChanged);
    connect(CheckEnabled, &QCheckBox::clicked, this, &FormNetwork::onCheckClicked);
    connect(CommandAdd, &QPushButton::clicked, this, [this] { Global::RunGuarded([&] { CommandAdd_Click(); }); });
    connect(CommandRemove, &QPushButton::clicked, this, [this] { Global::RunGuarded([&] { CommandRemove_Click(); }); });
    connect(CommandFindDevices, &QPushButton::clicked, this,
            [this] { Global::RunGuarded([&] { CommandFindDevices_Click(); }); });
    connect(CommandAutoConfig, &QPushButton::clicked, this,
            [this] { Global::RunGuarded([&] { CommandAutoConfig_Click(); }); });
    connect(CommandHelp, &QPushButton::clicked, this, [this] { Global::RunGuarded([&] { CommandHelp_Click(); }); });
    // Close is not wrapped in RunGuarded.
    connect(CommandClose, &QPushButton::clicked, this, [this] { CommandClose_Click(); });

    // Also with the focus on its child window's frame (after a click on the
    // title bar): a window's shortcut there counts only while the focus is in
    // its own child window.
    auto *f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    // WindowShortcut makes F1 work anywhere in the window that holds this form, not only on the
    // focused control.
    f1->setContext(Qt::WindowShortcut);
    connect(f1, &QShortcut::activated, this, [this] { Global::RunGuarded([&] { CommandHelp_Click(); }); });
}

// Call this once only, on an empty tree: root() always takes the first top-level item. Children
// follow the order of NewEnum, and selecting the root at the end clears and disables the boxes.
void FormNetwork::loadTree()
{
    auto *rootNode = new QTreeWidgetItem(TreeViewNetwork, QStringList{QStringLiteral("PC")});
    rootNode->setData(0, KeyRole, RootKey);
    rootNode->setIcon(0, style()->standardIcon(QStyle::SP_ComputerIcon));
    rootNode->setFlags(rootNode->flags() & ~Qt::ItemIsEditable);
    for (const ClassQXPID *device : devices().NewEnum()) {
        auto *node = new QTreeWidgetItem(rootNode, QStringList{device->Name()});
        node->setData(0, KeyRole, device->Key());
        node->setIcon(0, style()->standardIcon(QStyle::SP_DriveNetIcon));
        node->setFlags(node->flags() | Qt::ItemIsEditable);
    }
    rootNode->setExpanded(true);
    TreeViewNetwork->setCurrentItem(rootNode);
    TreeViewNetwork_Click();
}

// Returns null until loadTree has run, which nodeOfKey allows for.
QTreeWidgetItem *FormNetwork::root() const { return TreeViewNetwork->topLevelItem(0); }

QTreeWidgetItem *FormNetwork::nodeOfKey(const QString &key) const
{
    QTreeWidgetItem *r = root();
    for (int i = 0; r && i < r->childCount(); ++i)
        if (r->child(i)->data(0, KeyRole).toString() == key)
            return r->child(i);
    return nullptr;
}

// m_filling makes the textChanged handlers ignore text set by the program, so showing a device's
// values never counts as an edit.
void FormNetwork::fillBox(QLineEdit *box, const QString &text)
{
    m_filling = true;
    box->setText(text);
    m_filling = false;
}

// Selecting the root makes the first device current and clears and disables the boxes. Selecting a
// device makes it current and shows its values. Remove is enabled only when at least two devices
// exist: with one device it stays off. applyRunLock comes last, so a run in progress disables
// again whatever this method enabled.
void FormNetwork::TreeViewNetwork_Click()
{
    QTreeWidgetItem *node = TreeViewNetwork->currentItem();
    if (!node)
        return;
    // The boxes now show the device's own values: nothing typed is pending.
    AddressChanged = false;
    CountChanged = false;
    if (node == root()) {
        if (node->childCount() > 0)
            Global::SetCurrentDeviceKey(node->child(0)->data(0, KeyRole).toString());
        for (QWidget *w : std::initializer_list<QWidget *>{LabelNetworkAddress, TextNetworkAddress, CheckEnabled,
                                                           LabelParameterCount, TextParameterCount})
            w->setEnabled(false);
        fillBox(TextNetworkAddress, QString());
        fillBox(TextParameterCount, QString());
        CommandAdd->setEnabled(false);
        CommandRemove->setEnabled(false);
    } else {
        const QString key = node->data(0, KeyRole).toString();
        Global::SetCurrentDeviceKey(key);
        if (const ClassQXPID *device = devices().Item(key)) {
            fillBox(TextNetworkAddress, QString::number(device->NetworkAddress()));
            TextNetworkAddress->setEnabled(true);
            LabelNetworkAddress->setEnabled(true);
            CheckEnabled->setChecked(device->Enabled());
            CheckEnabled->setEnabled(true);
            fillBox(TextParameterCount, QString::number(device->ParamCountHardware()));
            TextParameterCount->setEnabled(true);
            LabelParameterCount->setEnabled(true);
        }
        CommandAdd->setEnabled(true);
        CommandRemove->setEnabled(root()->childCount() >= 2);
    }
    Global::ParameterHost().UpdateCaption();
    applyRunLock();
}

void FormNetwork::ShowWindow()
{
    // Inside an MDI area the frame is shown and focused too. Otherwise this form is itself the
    // top-level window.
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget())) {
        frame->show();
        show();
        frame->raise();
        frame->setFocus();
    } else {
        show();
        raise();
        activateWindow();
    }
}

// The value is kept, so onRunEnded can restore the two commands to the state the main window last
// set.
void FormNetwork::SetOfflineCommandsEnabled(bool offline)
{
    m_offlineCommands = offline;
    CommandFindDevices->setEnabled(offline);
    CommandAutoConfig->setEnabled(offline);
    applyRunLock();
}

// ---------------------------------------------------------------- devices

void FormNetwork::CommandAdd_Click()
{
    if (!Global::AddNewDevice()) {
        Global::ShowMessage(QStringLiteral("Error. Device not added"), MessageStyle::Exclamation,
                            Global::ProgramTitle());
        return;
    }
    // The item at position Count() is taken to be the device AddNewDevice just created.
    const ClassQXPID *device = devices().Item(devices().Count());
    auto *node = new QTreeWidgetItem(root(), QStringList{device->Name()});
    node->setData(0, KeyRole, device->Key());
    node->setIcon(0, style()->standardIcon(QStyle::SP_DriveNetIcon));
    node->setFlags(node->flags() | Qt::ItemIsEditable);
    TreeViewNetwork->setCurrentItem(node);
    TreeViewNetwork->setFocus();
    TreeViewNetwork_Click();
    // Remove can be enabled here because a second device now exists. applyRunLock disables it
    // again if a run is going.
    CommandRemove->setEnabled(true);
    applyRunLock();
}

void FormNetwork::CommandRemove_Click()
{
    QTreeWidgetItem *node = TreeViewNetwork->currentItem();
    // The last device is never removed, nor the PC.
    if (!node || node == root() || root()->childCount() < 2 || m_autoConfig->Running())
        return;
    const QString key = node->data(0, KeyRole).toString();
    if (devices().Item(key)) {
        devices().Remove(key);
        // The save question may have been answered by removing nothing.
        if (devices().Item(key))
            return;
    }
    // Deleting the item removes it from the tree. TreeViewNetwork_Click then applies whichever
    // node has become current.
    delete node;
    TreeViewNetwork_Click();
    TreeViewNetwork->setFocus();
}

// Every device, the one being renamed included, is compared, and the comparison is exact and
// case-sensitive. An empty name or the root node is refused without a message.
bool FormNetwork::TreeViewNetwork_AfterLabelEdit(QTreeWidgetItem *node, const QString &newText)
{
    if (!node || node == root())
        return false;
    if (newText.isEmpty())
        return false;
    for (const ClassQXPID *device : devices().NewEnum()) {
        if (device->Name() == newText) {
            Global::ShowMessage(QStringLiteral("A device with the name you specified already exists. "
                                               "Specify a different name."),
                                MessageStyle::Exclamation, Global::ProgramTitle());
            return false;
        }
    }
    ClassQXPID *device = devices().Item(node->data(0, KeyRole).toString());
    if (!device)
        return false;
    device->SetName(newText);
    return true;
}

// ---------------------------------------------------------------- boxes

void FormNetwork::onAddressTextChanged()
{
    // Ignored while fillBox is running or while the box is disabled, which is how it is while the
    // root is selected.
    if (m_filling || !TextNetworkAddress->isEnabled())
        return;
    AddressChanged = true;
    // Each keystroke is checked without taking the focus back. Typing "12" first stores 1 and then
    // 12, provided no other device holds either address.
    Global::RunGuarded([&] { checkAddress(false); });
}

bool FormNetwork::TextNetworkAddress_Validate()
{
    bool accepted = false;
    Global::RunGuarded([&] { accepted = checkAddress(true); });
    return accepted;
}

// Returns true at once when nothing typed is pending, so the focus-out check after a keystroke
// that was already accepted does nothing. Addresses from 1 to 255 are accepted. Typing 3 while
// another device has 3 shows the message and selects the text.
bool FormNetwork::checkAddress(bool fromValidate)
{
    if (!AddressChanged)
        return true;
    if (!TextBoxFunctions::ValidateRange(TextNetworkAddress, QStringLiteral("Network Address"), 1, 255)) {
        refuse(TextNetworkAddress, fromValidate);
        return false;
    }
    ClassQXPID *current = devices().Item(Global::CurrentDeviceKey());
    if (!current)
        return false;
    // The address the device would take is the one compared: 2.4 is 2.
    const qint16 address = Vb::CInt(TextNetworkAddress->text());
    for (const ClassQXPID *device : devices().NewEnum()) {
        if (device != current && device->NetworkAddress() == address) {
            Global::ShowMessage(QStringLiteral("A device with the Network Address you specified already exists. "
                                               "Specify a different address."),
                                MessageStyle::Exclamation, Global::ProgramTitle());
            refuse(TextNetworkAddress, fromValidate);
            return false;
        }
    }
    current->SetNetworkAddress(quint8(address));
    // The new address is also queued as a parameter update for the device, besides being stored in
    // its record.
    current->SetParamUpdate(NETWORK_ADDRESS_PARAM, address);
    // The flag is cleared only on success, so a refused value is checked again when the focus
    // leaves.
    AddressChanged = false;
    return true;
}

void FormNetwork::onCountTextChanged()
{
    if (m_filling || !TextParameterCount->isEnabled())
        return;
    // The count is only marked here. It is checked and stored when the focus leaves the box.
    CountChanged = true;
}

bool FormNetwork::TextParameterCount_Validate()
{
    if (!CountChanged)
        return true;
    bool accepted = false;
    Global::RunGuarded([&] {
        ClassQXPID *current = devices().Item(Global::CurrentDeviceKey());
        if (!current)
            return;
        // The upper bound is the device's software parameter count: with 300 there, 400 is refused
        // and 300 is taken.
        if (!TextBoxFunctions::ValidateRange(TextParameterCount, QStringLiteral("Parameter Count"), 1,
                                             current->ParamCountSoftware())) {
            refuse(TextParameterCount, true);
            return;
        }
        current->SetParamCountHardware(Vb::CInt(TextParameterCount->text()));
        CountChanged = false;
        accepted = true;
    });
    return accepted;
}

// The text is always selected. keepFocus is set only on a focus-out check, and pulls the focus
// back to the box.
void FormNetwork::refuse(QLineEdit *box, bool keepFocus)
{
    TextBoxFunctions::SelectAllText(box);
    if (keepFocus) {
        // The focus has moved on already; it is taken back once the move is done.
        QPointer<QLineEdit> guarded(box);
        // A zero timer runs after the focus change has finished, so setFocus is not undone by that
        // change. The QPointer skips the step if the box has been deleted in the meantime.
        QTimer::singleShot(0, this, [guarded] {
            if (guarded && guarded->isEnabled() && guarded->isVisible()) {
                guarded->setFocus();
                TextBoxFunctions::SelectAllText(guarded);
            }
        });
    }
}

// clicked fires only on a user action, so the setChecked call in TreeViewNetwork_Click never
// reaches here.
void FormNetwork::onCheckClicked(bool checked)
{
    QTreeWidgetItem *node = TreeViewNetwork->currentItem();
    if (!node || node == root() || !CheckEnabled->isEnabled())
        return;
    Global::RunGuarded([&] {
        if (ClassQXPID *device = devices().Item(Global::CurrentDeviceKey()))
            device->SetEnabled(checked);
    });
}

bool FormNetwork::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == TreeViewNetwork && event->type() == QEvent::KeyRelease) {
        // Delete removes the selected device only when the Remove button would also be enabled.
        if (static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete && CommandRemove->isEnabled())
            Global::RunGuarded([&] { CommandRemove_Click(); });
    } else if (watched == TextNetworkAddress || watched == TextParameterCount) {
        auto *box = static_cast<QLineEdit *>(watched);
        if (event->type() == QEvent::FocusIn) {
            // After the click that gave the focus has placed the cursor.
            QPointer<QLineEdit> guarded(box);
            // Deferred like refuse, so a mouse click that gives the focus does not leave the
            // cursor where it landed and undo the selection.
            QTimer::singleShot(0, this, [guarded] {
                if (guarded && guarded->hasFocus())
                    TextBoxFunctions::SelectAllText(guarded);
            });
        } else if (event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            // A message box or menu taking the focus is no move to another control.
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
                if (box == TextNetworkAddress)
                    TextNetworkAddress_Validate();
                else
                    TextParameterCount_Validate();
            }
        }
    }
    // No event is consumed here: the tree and the boxes still receive every event.
    return QWidget::eventFilter(watched, event);
}

// ---------------------------------------------------------------- commands

void FormNetwork::CommandAutoConfig_Click()
{
    // Auto Configure needs the main port closed and no run in progress. Otherwise the click does
    // nothing.
    if (Global::ParameterHost().IsPortOpen() || m_autoConfig->Running())
        return;
    // The firmware loader opens the same port: say so rather than "in use by another program".
    if (FirmwareRefusesAutoConfigure())
        return;
    // The run uses the main port's number and settings. Its progress comes back through the
    // signals connected in the constructor.
    m_autoConfig->Start(NetworkWindows::MainPortCommPort(), NetworkWindows::MainPortSettings());
}

void FormNetwork::onRunStarted()
{
    // The busy pointer stays until onRunEnded.
    NetworkWindows::SetBusyPointer(true);
    applyRunLock();
}

void FormNetwork::onRunEnded()
{
    NetworkWindows::SetBusyPointer(false);
    // The tree and the two commands are enabled again here. TreeViewNetwork_Click then restores
    // the boxes and the Add and Remove buttons for the selected node.
    TreeViewNetwork->setEnabled(true);
    CommandFindDevices->setEnabled(m_offlineCommands);
    CommandAutoConfig->setEnabled(m_offlineCommands);
    TreeViewNetwork_Click();
}

void FormNetwork::onDeviceSelected(const QString &key)
{
    // The run moves the selection even though the tree is disabled. A key that matches no node is
    // ignored.
    if (QTreeWidgetItem *node = nodeOfKey(key)) {
        TreeViewNetwork->setCurrentItem(node);
        TreeViewNetwork_Click();
    }
}

void FormNetwork::onCountStored(const QString &key)
{
    QTreeWidgetItem *node = TreeViewNetwork->currentItem();
    // The boxes are refreshed only when the stored count belongs to the device being shown.
    if (node && node->data(0, KeyRole).toString() == key)
        TreeViewNetwork_Click();
}

// While Auto Configure runs, the tree follows the run and the devices stay as they are.
void FormNetwork::applyRunLock()
{
    // Does nothing when no run is in progress, so every caller can call it without checking.
    if (!m_autoConfig->Running())
        return;
    for (QWidget *w :
         std::initializer_list<QWidget *>{TreeViewNetwork, TextNetworkAddress, TextParameterCount, CheckEnabled,
                                          CommandAdd, CommandRemove, CommandFindDevices, CommandAutoConfig})
        w->setEnabled(false);
}

void FormNetwork::CommandFindDevices_Click()
{
    if (Global::ParameterHost().IsPortOpen() || m_autoConfig->Running())
        return;
    // The search window lives on the stack and runs modally, so it is destroyed as soon as exec
    // returns.
    FormFindNetworkDevices search(this);
    search.exec();
}

void FormNetwork::CommandHelp_Click() { Global::Help().HHDisplayTopicURL(this, QStringLiteral("html\\Network.htm")); }

// The window is hidden, not closed, so WA_DeleteOnClose does not delete it. The tree and the
// selection remain for ShowWindow.
void FormNetwork::CommandClose_Click()
{
    if (auto *frame = qobject_cast<QMdiSubWindow *>(parentWidget()))
        frame->hide();
    else
        hide();
}

void FormNetwork::showEvent(QShowEvent *event)
{
    // The tree that the constructor left for later is built here, on the first show only.
    if (m_treePending) {
        m_treePending = false;
        Global::RunGuarded([&] { loadTree(); });
    }
    QWidget::showEvent(event);
}

void FormNetwork::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A minimized window keeps the layout it had.
    if (isMinimized())
        return;
    // The panel with the controls keeps the right-hand side; the tree takes the rest.
    TreeViewNetwork->resize(qMax(1, width() - px(2100)), qMax(1, height() - px(300)));
    Picture1->setGeometry(width() - px(1980), 0, px(1980), height());
}
