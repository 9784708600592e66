#pragma once
// The network window: the PC and its controllers as a tree. Here devices are
// added, removed and named, a device's address, scan enable and parameter
// count are set, and the current device is chosen. Offline it also offers the
// device search and Auto Configure.

#include <QPointer>
#include <QWidget>

class NetworkAutoConfig;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

class FormNetwork : public QWidget
{
    Q_OBJECT
public:
    explicit FormNetwork(QWidget *parent = nullptr);
    ~FormNetwork() override;

    // Applies the tree's selected node: the current device, the boxes, Add and Remove.
    void TreeViewNetwork_Click();

    // Shows the window (inside its MDI frame when it has one).
    void ShowWindow();
    // Find Devices and Auto Configure, offered only while offline.
    void SetOfflineCommandsEnabled(bool offline);

    void CommandAdd_Click();
    void CommandRemove_Click();
    void CommandAutoConfig_Click();
    void CommandFindDevices_Click();
    void CommandHelp_Click();
    // Hides the window; tree and counters stay.
    void CommandClose_Click();

    // The new label of a node, after editing; true when the name was taken.
    bool TreeViewNetwork_AfterLabelEdit(QTreeWidgetItem *node, const QString &newText);
    // The checks run when the focus leaves a box; true when its value was taken.
    bool TextNetworkAddress_Validate();
    bool TextParameterCount_Validate();

    // The Auto Configure chain.
    NetworkAutoConfig &AutoConfig() { return *m_autoConfig; }

    static constexpr int MinimumWidthTwips = 4000;
    static constexpr int MinimumHeightTwips = 4700;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // Twips to pixels of this window.
    int px(int twips) const;
    void buildControls();
    void loadTree();
    QTreeWidgetItem *root() const;
    QTreeWidgetItem *nodeOfKey(const QString &key) const;
    void fillBox(QLineEdit *box, const QString &text);
    bool checkAddress(bool fromValidate);
    void refuse(QLineEdit *box, bool keepFocus);
    void onAddressTextChanged();
    void onCountTextChanged();
    void onCheckClicked(bool checked);
    void onRunStarted();
    void onRunEnded();
    void onDeviceSelected(const QString &key);
    void onCountStored(const QString &key);
    void applyRunLock();

    QTreeWidget *TreeViewNetwork;
    QWidget *Picture1;
    QLabel *LabelNetworkAddress;
    QLineEdit *TextNetworkAddress;
    QCheckBox *CheckEnabled;
    QLabel *LabelParameterCount;
    QLineEdit *TextParameterCount;
    QPushButton *CommandAdd;
    QPushButton *CommandRemove;
    QPushButton *CommandFindDevices;
    QPushButton *CommandAutoConfig;
    QPushButton *CommandHelp;
    QPushButton *CommandClose;

    NetworkAutoConfig *m_autoConfig;
    bool AddressChanged = false;
    bool CountChanged = false;
    // Set while the window itself fills a box: that is not the user's change.
    bool m_filling = false;
    // Loaded before start-up made the first device: the tree waits for the first showing.
    bool m_treePending = false;
    bool m_offlineCommands = true;
};
