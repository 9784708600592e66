// The main window's menu tree, as data: every item with its name, caption,
// shortcut and parent menu, in menu order. BuildMenus turns it into actions.

#include "BlockWindows.h"
#include "MDIFormMain.h"
#include "Mnemonics.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QHash>
#include <QSet>
#include <QTimer>

namespace {

// Bits that combine: Hidden | Checkable is a hidden checkable item.
enum ItemFlags : unsigned {
    NoFlags = 0,
    Checkable = 1,
    Hidden = 2,
    PopupOnly = 4, // a top-level menu that never shows on the menu bar
};

// One row of the static tree. A null shortcut means none. The name is the key that BuildMenus and
// AddItem register the item under.
struct MenuItemDef
{
    const char *name;
    const char *caption;
    const char *shortcut;
    const char *parent; // nullptr: the menu bar
    unsigned flags;
};

// The Help menu's Contents item shows the key in its caption, after 22 blanks.
#define CONTENTS_CAPTION "&Contents                      F1"

// Order matters: BuildMenus creates items in this order and finds each parent among the menus made
// so far, so a parent must come before its children. Any name used as another row's parent becomes
// a menu. A "-" caption makes a separator.
const MenuItemDef kMenuTree[] = {
    // File
    {"mnuFile", "&File", nullptr, nullptr, NoFlags},
    {"mnuFileNew", "&New", "Ctrl+N", "mnuFile", NoFlags},
    {"mnuFileOpen", "&Open...", "Ctrl+O", "mnuFile", NoFlags},
    {"mnuFileSave(0)", "&Save", "Ctrl+S", "mnuFile", NoFlags},
    {"mnuFileSave(1)", "Save &As...", nullptr, "mnuFile", NoFlags},
    {"mnuFileSeparator(0)", "-", nullptr, "mnuFile", NoFlags},
    {"mnuFileNotes", "No&tes", nullptr, "mnuFile", NoFlags},
    {"mnuPrintSeparator", "-", nullptr, "mnuFile", NoFlags},
    {"mnuFilePrint", "&Print...", "Ctrl+P", "mnuFile", NoFlags},
    {"mnuExitSeparator", "-", nullptr, "mnuFile", NoFlags},
    {"mnuFileMRUItem(1)", "MRU1", nullptr, "mnuFile", Hidden},
    {"mnuFileMRUItem(2)", "MRU2", nullptr, "mnuFile", Hidden},
    {"mnuFileMRUItem(3)", "MRU3", nullptr, "mnuFile", Hidden},
    {"mnuFileMRUItem(4)", "MRU4", nullptr, "mnuFile", Hidden},
    {"mnuFileMRUItem(5)", "MRU5", nullptr, "mnuFile", Hidden},
    {"mnuFileMRUSeparator", "-", nullptr, "mnuFile", Hidden},
    {"mnuFileExit", "E&xit", nullptr, "mnuFile", NoFlags},

    // Options
    {"mnuOptions", "&Options", nullptr, nullptr, NoFlags},
    {"mnuOptionsCommunications", "&Communications", nullptr, "mnuOptions", NoFlags},
    {"mnuSoftware", "&PC Software", nullptr, "mnuOptionsCommunications", NoFlags},
    {"mnuDevice", "Arvex QX &Device", nullptr, "mnuOptionsCommunications", NoFlags},
    {"mnuOptionsColorSettings", "Color &Settings", nullptr, "mnuOptions", NoFlags},
    {"mnuOptionsToolbar", "Tool&bar", nullptr, "mnuOptions", NoFlags},
    {"mnuOptionsShowToolbar", "Show &Toolbar", nullptr, "mnuOptionsToolbar", Checkable},
    {"mnuOptionsShowText", "Show Te&xt", nullptr, "mnuOptionsToolbar", Checkable},
    {"mnuOptionsShowTipsonStartup", "Show &Tips on Startup", nullptr, "mnuOptions", Checkable},

    // Function Blocks
    {"mnuFlavorBlocks", "F&unction Blocks", nullptr, nullptr, NoFlags},
    // The block windows' items join these from their rows (BlockWindows), alphabetically.
    {"mnuCommunications", "&Communications", nullptr, "mnuFlavorBlocks", NoFlags},
    {"mnuBlockInputs", "&Inputs", nullptr, "mnuFlavorBlocks", NoFlags},
    {"mnuBlockOutputs", "&Outputs", nullptr, "mnuFlavorBlocks", NoFlags},
    {"menuspace", "-", nullptr, "mnuFlavorBlocks", NoFlags},
    {"mnuProcessOrder", "Processing O&rder", nullptr, "mnuFlavorBlocks", NoFlags},

    // Tools
    {"mnuTools", "&Tools", nullptr, nullptr, NoFlags},
    {"mnuToolsOnline", "&Online", nullptr, "mnuTools", Checkable},
    {"mnuListParameters(0)", "List &All Parameters...", nullptr, "mnuTools", NoFlags},
    {"mnuListParameters(1)", "List Parameters &Changed from Defaults...", nullptr, "mnuTools", NoFlags},
    {"mnuToolsSeparator0", "-", nullptr, "mnuTools", NoFlags},
    {"mnuToolsCalIn", "Calibrat&e Inputs", nullptr, "mnuTools", NoFlags},
    {"mnuToolsCalInput(1)", "Analog &1", nullptr, "mnuToolsCalIn", NoFlags},
    {"mnuToolsCalInput(2)", "Analog &2", nullptr, "mnuToolsCalIn", NoFlags},
    {"mnuToolsCalInput(3)", "Analog &3", nullptr, "mnuToolsCalIn", NoFlags},
    {"mnuToolsCalInput(4)", "Analog &4", nullptr, "mnuToolsCalIn", NoFlags},
    {"mnuToolsCalInput(5)", "&Frequency 1", nullptr, "mnuToolsCalIn", NoFlags},
    {"mnuToolsCalInput(6)", "F&requency 2", nullptr, "mnuToolsCalIn", NoFlags},
    {"mnuToolsSeparator1", "-", nullptr, "mnuTools", NoFlags},
    {"mnuWatchWindow", "&Watch Window", nullptr, "mnuTools", NoFlags},
    {"mnuToolsWatchNew", "&New", nullptr, "mnuWatchWindow", NoFlags},
    {"mnuToolsWatchOpen", "&Open...", nullptr, "mnuWatchWindow", NoFlags},
    {"mnuToolsWatchSave(0)", "&Save", nullptr, "mnuWatchWindow", NoFlags},
    {"mnuToolsWatchSave(1)", "Save &As...", nullptr, "mnuWatchWindow", NoFlags},
    {"mnuGraph", "&Graph", nullptr, "mnuTools", NoFlags},
    {"mnuNetwork", "&Network...", nullptr, "mnuTools", NoFlags},
    {"mnuToolsSeparator2", "-", nullptr, "mnuTools", NoFlags},
    {"mnuToolsReInitDrive", "Re-&Initialize Arvex QX", nullptr, "mnuTools", NoFlags},
    {"mnuToolsResetDrive", "&Reset Arvex QX", nullptr, "mnuTools", NoFlags},
    {"mnuToolsLoadDrive", "&Load Permanent Parameters", nullptr, "mnuTools", NoFlags},
    {"mnuToolsSaveDrive", "&Make Arvex QX Parameters Permanent", nullptr, "mnuTools", NoFlags},
    {"mnuToolsSeparator3", "-", nullptr, "mnuTools", NoFlags},
    {"mnuToolsIOSimulator", "I/O Sim&ulator", nullptr, "mnuTools", NoFlags},
    {"mnuToolsVirtualInputs", "&Virtual Inputs", nullptr, "mnuTools", NoFlags},
    {"mnuToolsVirtualDigitalInput", "Virtual &Digital Input", nullptr, "mnuToolsVirtualInputs", NoFlags},
    {"mnuToolsVirtualSignalInput", "Virtual &Signal Input", nullptr, "mnuToolsVirtualInputs", NoFlags},
    {"mnuToolsSeparator4", "-", nullptr, "mnuTools", NoFlags},
    {"mnuLoadNewFirmware", "Load New &Firmware", nullptr, "mnuTools", Hidden},
    {"mnuClearFirmware", "Clear Arvex &QX Firmware", nullptr, "mnuTools", Hidden},
    {"mnuFirmMacros", "U&pgrade Firmware", nullptr, "mnuTools", NoFlags},
    {"mnuLoadPIDFirm", "Load &Factory Firmware", nullptr, "mnuFirmMacros", NoFlags},
    {"mnuLoadCustFirm", "Load &Custom Firmware", nullptr, "mnuFirmMacros", NoFlags},

    // QX Builder & Calibrators
    {"mnuTutoranes", "&QX Builder && Calibrators", nullptr, nullptr, NoFlags},
    {"mnuFormWizard", "&Build Application", nullptr, "mnuTutoranes", NoFlags},
    {"mnuShowIOList", "&Show Input/Output Listing", nullptr, "mnuTutoranes", NoFlags},
    {"mnuCalibrators", "QX &Calibrators", nullptr, "mnuTutoranes", NoFlags},
    {"mnuCalBLO", "Calibrate &Brake Letoff", nullptr, "mnuCalibrators", NoFlags},
    {"mnuCTCWCalib", "Calibrate &CTCW", nullptr, "mnuCalibrators", NoFlags},
    {"mnuTurretWindCalib", "Calibrate &Turret Winder", nullptr, "mnuCalibrators", NoFlags},

    // Debug and Checkout: hidden until the command line asks for them.
    {"mnuDebug", "&Debug", nullptr, nullptr, Hidden},
    {"mnuDebugDebug", "&Debug", nullptr, "mnuDebug", NoFlags},
    {"mnuDebugShowall", "&Show All", nullptr, "mnuDebug", NoFlags},
    {"mnuCheckout", "&Checkout", nullptr, nullptr, Hidden},
    {"mnuCheckoutCheckout", "&Checkout", nullptr, "mnuCheckout", NoFlags},

    // Window: the list of child windows follows these items.
    {"mnuWindow", "&Window", nullptr, nullptr, NoFlags},
    {"mnuWindowCascade", "&Cascade", nullptr, "mnuWindow", NoFlags},
    {"mnuWindowTileHorizontal", "Tile &Horizontal", nullptr, "mnuWindow", NoFlags},
    {"mnuWindowTileVertical", "Tile &Vertical", nullptr, "mnuWindow", NoFlags},
    {"mnuWindowArrangeIcons", "&Arrange Icons", nullptr, "mnuWindow", NoFlags},
    {"mnuWindowSeparator", "-", nullptr, "mnuWindow", NoFlags},
    {"mnuWindowMinimizeAll", "&Minimize All", nullptr, "mnuWindow", NoFlags},
    {"mnuWindowRestoreAll", "&Restore All", nullptr, "mnuWindow", NoFlags},
    {"mnuWindowCloseAll", "C&lose All", nullptr, "mnuWindow", NoFlags},

    // Help
    {"mnuHelp", "&Help", nullptr, nullptr, NoFlags},
    {"mnuHelpContents", CONTENTS_CAPTION, nullptr, "mnuHelp", NoFlags},
    {"mnuQuorvantWeb", "&Quorvant on the Web", nullptr, "mnuHelp", NoFlags},
    {"mnuHelpArvexQXManual", "Arvex QX &Manual", nullptr, "mnuHelp", NoFlags},
    {"mnuGettingStartedTips", "&Getting Started Tips...", nullptr, "mnuHelp", NoFlags},
    {"mnuHelpAbout", "&About...", nullptr, "mnuHelp", NoFlags},

    // Pop-up menus other windows show.
    {"mnuLinkPopUp", "mnuLinkPopUp", nullptr, nullptr, PopupOnly},
    {"mnuLinkDelete", "&Remove Link", nullptr, "mnuLinkPopUp", NoFlags},
    {"mnuLinkOpenSource", "Open Link &Source Block", nullptr, "mnuLinkPopUp", NoFlags},
    {"mnuLinkOpenDestination", "Open Link &Destination", nullptr, "mnuLinkPopUp", NoFlags},
    {"mnuLinkCancel", "&Cancel", nullptr, "mnuLinkPopUp", NoFlags},
    {"mnuChartPopUp", "mnuChartPopUp", nullptr, nullptr, PopupOnly},
    {"mnuChartPopUpRemove", "&Remove", nullptr, "mnuChartPopUp", NoFlags},
    {"mnuChartPopUpHide", "&Hide", nullptr, "mnuChartPopUp", Checkable},
};

// The static rows as QStrings, so that rows built at run time from BlockWindows can be mixed in.
// An empty parent means the menu bar.
struct TreeItem
{
    QString name, caption, shortcut, parent;
    unsigned flags = NoFlags;
};

// Null text gives a null QString, so a missing shortcut or parent tests as empty.
QString Latin1(const char *text) { return text ? QString::fromLatin1(text) : QString(); }

TreeItem ItemOf(const MenuItemDef &def)
{
    return {Latin1(def.name), Latin1(def.caption), Latin1(def.shortcut), Latin1(def.parent), def.flags};
}

// A caption as it sorts: without its mnemonic mark.
QString SortKey(const QString &caption) { return QString(caption).remove(QLatin1Char('&')).toLower(); }

// Puts `unit` (an item, or a submenu followed by its items) among its
// parent's items in alphabetical order, before any separator there.
void InsertSorted(QVector<TreeItem> &tree, const QVector<TreeItem> &unit)
{
    // Only the unit's first item is placed. Its submenu's items follow it, and their different
    // parent keeps them out of the sibling comparison.
    const TreeItem &top = unit.first();
    qsizetype at = tree.size();
    // The unit goes before the first sibling that is a separator or sorts after it, or at the end
    // when there is none. For example, among Communications, Inputs, Outputs, -, Processing Order,
    // a caption "&Logic" goes before Outputs.
    for (qsizetype i = 0; i < tree.size(); ++i)
        if (tree[i].parent == top.parent
            && (tree[i].caption == QLatin1String("-") || SortKey(tree[i].caption) > SortKey(top.caption))) {
            at = i;
            break;
        }
    // Incrementing the position keeps the unit contiguous and in its own order.
    for (const TreeItem &item : unit)
        tree.insert(at++, item);
}

// The menu tree with the block windows' items, each block's place taken
// from its row: a group's submenu, its first item, then each row's items.
QVector<TreeItem> MenuTree()
{
    QVector<TreeItem> tree;
    for (const MenuItemDef &def : kMenuTree)
        tree.append(ItemOf(def));
    QVector<QVector<TreeItem>> units;
    QHash<QString, qsizetype> groups;
    for (const BlockWindows::Row &row : BlockWindows::Rows()) {
        const BlockWindows::MenuPlace &m = row.menu;
        // A row with no menu item adds nothing.
        if (!m.item)
            continue;
        QVector<TreeItem> items;
        // One item for each instance, numbered from 1.
        for (int n = 1; n <= BlockWindows::InstanceCount(row); ++n)
            items.append(TreeItem{row.MenuItem(n), row.MenuCaption(n), {}, Latin1(m.group ? m.group : m.parent)});
        // A row without a group is a unit of its own and is sorted by its first item.
        if (!m.group) {
            units.append(items);
            continue;
        }
        const QString group = Latin1(m.group);
        // The first row of a group creates the group's submenu and its "all" item. Later rows of
        // the group add to the same unit, so items inside a group keep row order and are not
        // sorted. groups maps a group name to its unit's index.
        if (!groups.contains(group)) {
            groups.insert(group, units.size());
            units.append(QVector<TreeItem>{TreeItem{group, Latin1(m.groupCaption), {}, Latin1(m.parent)},
                                           TreeItem{Latin1(m.all), Latin1(m.allCaption), {}, group}});
        }
        units[groups.value(group)] += items;
    }
    // Units are inserted in the order their first row appears; each insertion sees the ones
    // inserted before it.
    for (const QVector<TreeItem> &unit : std::as_const(units))
        InsertSorted(tree, unit);
    return tree;
}

} // namespace

void MDIFormMain::BuildMenus()
{
    // The whole tree is scanned first: a name that appears as any row's parent becomes a QMenu and
    // not a plain action.
    const QVector<TreeItem> tree = MenuTree();
    QSet<QString> parents;
    for (const TreeItem &def : tree)
        if (!def.parent.isEmpty())
            parents.insert(def.parent);

    for (const TreeItem &def : tree) {
        const QString &name = def.name;
        const QString &caption = def.caption;
        // A parent must have been built by an earlier row; only top-level rows have none.
        QMenu *parentMenu = def.parent.isEmpty() ? nullptr : m_menus.value(def.parent);
        Q_ASSERT(def.parent.isEmpty() || parentMenu);
        QAction *action = nullptr;
        if (parents.contains(name)) {
            auto *menu = new QMenu(caption, this);
            menu->setObjectName(name);
            m_menus.insert(name, menu);
            action = menu->menuAction();
            if (parentMenu)
                parentMenu->addMenu(menu);
            else if (!(def.flags & PopupOnly))
                menuBar()->addMenu(menu);
            // Submenus and separators are marked with the "submenu" property; plain items are not.
            action->setProperty("submenu", true);
        } else if (caption == QLatin1String("-")) {
            action = parentMenu->addSeparator();
            action->setProperty("submenu", true);
        } else {
            action = new QAction(caption, this);
            if (!def.shortcut.isEmpty())
                action->setShortcut(QKeySequence(def.shortcut));
            action->setCheckable(def.flags & Checkable);
            parentMenu->addAction(action);
            // Every plain item, including checkable ones, goes through Dispatch with its own
            // action.
            connect(action, &QAction::triggered, this, [this, action] { Dispatch(action); });
        }
        action->setObjectName(name);
        action->setProperty("ruleEnabled", true);
        // Hidden rows are still built and registered, so they can be shown later by name, as
        // ShowMRUList does.
        if (def.flags & (Hidden | PopupOnly))
            action->setVisible(false);
        // Registers the item by name; MenuItem, SetItemVisible and TriggerItem look items up by
        // this name.
        AddItem(name, action);
        RefreshItem(action);
    }
}

// F1 that reaches the main window opens the contents, as the Help menu shows
// beside Contents. Pressed in a child window it is that window's own: most
// answer with their topic, some only when the key is released.
void MDIFormMain::keyPressEvent(QKeyEvent *event)
{
    // Only a bare F1 is handled here; any other key, or F1 with a modifier, goes on to
    // QMainWindow.
    if (event->key() != Qt::Key_F1 || event->modifiers() != Qt::NoModifier) {
        QMainWindow::keyPressEvent(event);
        return;
    }
    // Walks up from the focus widget. Any QMdiSubWindow on the way means the focus is inside a
    // child window.
    for (QWidget *w = QApplication::focusWidget(); w && w != this; w = w->parentWidget())
        if (qobject_cast<QMdiSubWindow *>(w)) {
            // Ignored, the key is left to the child window instead of opening the contents.
            event->ignore();
            return;
        }
    // Auto-repeat presses are skipped, so holding F1 opens the contents once.
    if (!event->isAutoRepeat())
        TriggerItem(QStringLiteral("mnuHelpContents"));
}

bool MDIFormMain::event(QEvent *event)
{
    // ShortcutOverride comes before the key is matched against shortcuts and mnemonics, so
    // disabling the bar here takes effect for this same key.
    if (event->type() == QEvent::ShortcutOverride)
        YieldMenuLetter(static_cast<QKeyEvent *>(event));
    return QMainWindow::event(event);
}

// The menu bar takes Alt and each menu's letter in the whole main window, so a
// child window's button or label with the same letter would only share it.
// While the letter is the focused child window's own, the menu bar is left out
// of this one key's search (disabled until the key has been dealt with).
void MDIFormMain::YieldMenuLetter(const QKeyEvent *key)
{
    QMenuBar *bar = menuBar();
    // Only Alt with a key is affected. A bar that is already disabled is left alone, which also
    // avoids a second re-enable timer.
    if (key->modifiers() != Qt::AltModifier || !bar->isEnabled())
        return;
    QMdiSubWindow *sub = nullptr;
    for (QWidget *w = QApplication::focusWidget(); w && w != this && !sub; w = w->parentWidget())
        sub = qobject_cast<QMdiSubWindow *>(w);
    // The menu bar steps back only when the focused child window's widget claims Alt plus this key
    // as a mnemonic.
    if (!sub || !sub->widget()
        || !Mnemonics::Claimed(sub->widget(), QKeySequence(QKeyCombination(Qt::AltModifier, Qt::Key(key->key())))))
        return;
    // Without updates the bar is not drawn greyed for the moment.
    bar->setUpdatesEnabled(false);
    bar->setEnabled(false);
    // A zero timer re-enables the bar once the current event has been handled. With the bar as
    // context, the callback is dropped if the bar is destroyed first.
    QTimer::singleShot(0, bar, [bar] {
        bar->setEnabled(true);
        bar->setUpdatesEnabled(true);
    });
}
