// The main window's menu tree, as data: every item with its name, caption,
// shortcut and parent menu, in menu order. BuildMenus turns it into actions.

#include "MDIFormMain.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSet>

namespace {

enum ItemFlags : unsigned {
    NoFlags = 0,
    Checkable = 1,
    Hidden = 2,
    PopupOnly = 4, // a top-level menu that never shows on the menu bar
};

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
    {"mnuPIDQXAccelDecel", "&Accel/Decel", nullptr, "mnuFlavorBlocks", NoFlags},
    {"mnuPIDQXAccelDecelBoth", "&Both", nullptr, "mnuPIDQXAccelDecel", NoFlags},
    {"mnuQXAccelDecel(1)", "Accel/Decel &1", nullptr, "mnuPIDQXAccelDecel", NoFlags},
    {"mnuQXAccelDecel(2)", "Accel/Decel &2", nullptr, "mnuPIDQXAccelDecel", NoFlags},
    {"mnuBlockAppCalc", "A&pplication Calculators", nullptr, "mnuFlavorBlocks", NoFlags},
    {"mnuAux", "Au&xillary Parameters", nullptr, "mnuFlavorBlocks", NoFlags},
    {"mnuBrakeLetoff", "&Brake Letoff", nullptr, "mnuFlavorBlocks", NoFlags},
    {"mnuCommunications", "&Communications", nullptr, "mnuFlavorBlocks", NoFlags},
    {"mnuBlockInputs", "&Inputs", nullptr, "mnuFlavorBlocks", NoFlags},
    {"mnuBlockAnalogInputs", "&Analog Inputs", nullptr, "mnuBlockInputs", NoFlags},
    {"mnuBlockAnalogInputsAll", "&All", nullptr, "mnuBlockAnalogInputs", NoFlags},
    {"mnuBlockAnalogInput(1)", "Analog Input &1", nullptr, "mnuBlockAnalogInputs", NoFlags},
    {"mnuBlockAnalogInput(2)", "Analog Input &2", nullptr, "mnuBlockAnalogInputs", NoFlags},
    {"mnuBlockAnalogInput(3)", "Analog Input &3", nullptr, "mnuBlockAnalogInputs", NoFlags},
    {"mnuBlockAnalogInput(4)", "Analog Input &4", nullptr, "mnuBlockAnalogInputs", NoFlags},
    {"mnuBlockDigitalInputs", "&Digital Inputs", nullptr, "mnuBlockInputs", NoFlags},
    {"mnuBlockDigitalInputsAll", "&All", nullptr, "mnuBlockDigitalInputs", NoFlags},
    {"mnuBlockDigitalInput(1)", "Digital Input &1", nullptr, "mnuBlockDigitalInputs", NoFlags},
    {"mnuBlockDigitalInput(2)", "Digital Input &2", nullptr, "mnuBlockDigitalInputs", NoFlags},
    {"mnuBlockDigitalInput(3)", "Digital Input &3", nullptr, "mnuBlockDigitalInputs", NoFlags},
    {"mnuBlockDigitalInput(4)", "Digital Input &4", nullptr, "mnuBlockDigitalInputs", NoFlags},
    {"mnuBlockDigitalInput(5)", "Digital Input &5", nullptr, "mnuBlockDigitalInputs", NoFlags},
    {"mnuBlockFreqInputs", "&Frequency Inputs", nullptr, "mnuBlockInputs", NoFlags},
    {"mnuBlockFreqInputBoth", "&Both", nullptr, "mnuBlockFreqInputs", NoFlags},
    {"mnuBlockFreqInput1", "Frequency Input &1", nullptr, "mnuBlockFreqInputs", NoFlags},
    {"mnuBlockFreqInput2", "Frequency Input &2", nullptr, "mnuBlockFreqInputs", NoFlags},
    {"mnuInternalLinks", "Internal &Links", nullptr, "mnuFlavorBlocks", NoFlags},
    {"mnuPIDOptLenCalc", "Le&ngth Calculator", nullptr, "mnuFlavorBlocks", NoFlags},
    {"mnuLogicGateMain", "Logic &Gates", nullptr, "mnuFlavorBlocks", NoFlags},
    {"mnuLogicGateAll", "&All", nullptr, "mnuLogicGateMain", NoFlags},
    {"mnuLogicGate(1)", "Logic Gate &1", nullptr, "mnuLogicGateMain", NoFlags},
    {"mnuLogicGate(2)", "Logic Gate &2", nullptr, "mnuLogicGateMain", NoFlags},
    {"mnuLogicGate(3)", "Logic Gate &3", nullptr, "mnuLogicGateMain", NoFlags},
    {"mnuLogicGate(4)", "Logic Gate &4", nullptr, "mnuLogicGateMain", NoFlags},
    {"mnuLogicSwitches", "Logic S&witches", nullptr, "mnuFlavorBlocks", NoFlags},
    {"mnuLogicSwAll", "&All", nullptr, "mnuLogicSwitches", NoFlags},
    {"mnuLogicSwitch(1)", "Logic Switch &1", nullptr, "mnuLogicSwitches", NoFlags},
    {"mnuLogicSwitch(2)", "Logic Switch &2", nullptr, "mnuLogicSwitches", NoFlags},
    {"mnuLogicSwitch(3)", "Logic Switch &3", nullptr, "mnuLogicSwitches", NoFlags},
    {"mnuLogicSwitch(4)", "Logic Switch &4", nullptr, "mnuLogicSwitches", NoFlags},
    {"mnuBlockOutputs", "&Outputs", nullptr, "mnuFlavorBlocks", NoFlags},
    {"mnuBlockAnalogOut", "&Analog Outputs", nullptr, "mnuBlockOutputs", NoFlags},
    {"mnuBlockAnalogOutputsAll", "&All", nullptr, "mnuBlockAnalogOut", NoFlags},
    {"mnuBlockAnalogOutput(1)", "Analog Output &1", nullptr, "mnuBlockAnalogOut", NoFlags},
    {"mnuBlockAnalogOutput(2)", "Analog Output &2", nullptr, "mnuBlockAnalogOut", NoFlags},
    {"mnuPIDFreqDigOut", "&Frequency/Digital Outputs", nullptr, "mnuBlockOutputs", NoFlags},
    {"mnuPIDFreqDigOutBoth", "&Both", nullptr, "mnuPIDFreqDigOut", NoFlags},
    {"mnuBlockFreqDigOutput", "Frequency/Digital Output &1", nullptr, "mnuPIDFreqDigOut", NoFlags},
    {"mnuBlockDigOutput", "Frequency/Digital Output &2", nullptr, "mnuPIDFreqDigOut", NoFlags},
    {"mnuPIDLEDIndicators", "&LED Indicators", nullptr, "mnuBlockOutputs", NoFlags},
    {"mnuLEDboth", "&Both", nullptr, "mnuPIDLEDIndicators", NoFlags},
    {"mnuLEDitem(1)", "&Run LED", nullptr, "mnuPIDLEDIndicators", NoFlags},
    {"mnuLEDitem(2)", "&Fault LED", nullptr, "mnuPIDLEDIndicators", NoFlags},
    {"mnuBlockRelayOutputs", "&Relay Outputs", nullptr, "mnuBlockOutputs", NoFlags},
    {"mnuBlockRelayOutputsAll", "&Both", nullptr, "mnuBlockRelayOutputs", NoFlags},
    {"mnuBlockRelayOutput(1)", "Relay Output &1", nullptr, "mnuBlockRelayOutputs", NoFlags},
    {"mnuBlockRelayOutput(2)", "Relay Output &2", nullptr, "mnuBlockRelayOutputs", NoFlags},
    {"mnuPIDLoops", "PI&D Loops", nullptr, "mnuFlavorBlocks", NoFlags},
    {"mnuPIDLoopsBoth", "&Both", nullptr, "mnuPIDLoops", NoFlags},
    {"mnuPIDLoop(1)", "PID Loop &1", nullptr, "mnuPIDLoops", NoFlags},
    {"mnuPIDLoop(2)", "PID Loop &2", nullptr, "mnuPIDLoops", NoFlags},
    {"mnuPIDQXBlockRefSels", "R&eference Selects", nullptr, "mnuFlavorBlocks", NoFlags},
    {"mnuPIDQXBlockRefSelBoth", "&Both", nullptr, "mnuPIDQXBlockRefSels", NoFlags},
    {"mnuPIDQXBlockRefSel(1)", "Reference Select &1", nullptr, "mnuPIDQXBlockRefSels", NoFlags},
    {"mnuPIDQXBlockRefSel(2)", "Reference Select &2", nullptr, "mnuPIDQXBlockRefSels", NoFlags},
    {"mnuPIDQXBlockSumming", "&Summing", nullptr, "mnuFlavorBlocks", NoFlags},
    {"mnuPIDQXBlockSumBoth", "&Both", nullptr, "mnuPIDQXBlockSumming", NoFlags},
    {"mnuPIDQXBlockSum(1)", "Summing &1", nullptr, "mnuPIDQXBlockSumming", NoFlags},
    {"mnuPIDQXBlockSum(2)", "Summing &2", nullptr, "mnuPIDQXBlockSumming", NoFlags},
    {"mnuPIDBlockThresholds", "&Thresholds", nullptr, "mnuFlavorBlocks", NoFlags},
    {"mnuPIDBThreshAll", "&All", nullptr, "mnuPIDBlockThresholds", NoFlags},
    {"mnuPIDBlockThreshold(1)", "Threshold &1", nullptr, "mnuPIDBlockThresholds", NoFlags},
    {"mnuPIDBlockThreshold(2)", "Threshold &2", nullptr, "mnuPIDBlockThresholds", NoFlags},
    {"mnuPIDBlockThreshold(3)", "Threshold &3", nullptr, "mnuPIDBlockThresholds", NoFlags},
    {"mnuPIDBlockThreshold(4)", "Threshold &4", nullptr, "mnuPIDBlockThresholds", NoFlags},
    {"mnuPIDOptionsTimers", "Ti&mers", nullptr, "mnuFlavorBlocks", NoFlags},
    {"mnuPIDOptTimersAll", "&All", nullptr, "mnuPIDOptionsTimers", NoFlags},
    {"mnuPIDOptTimer(1)", "Timer &1", nullptr, "mnuPIDOptionsTimers", NoFlags},
    {"mnuPIDOptTimer(2)", "Timer &2", nullptr, "mnuPIDOptionsTimers", NoFlags},
    {"mnuPIDOptTimer(3)", "Timer &3", nullptr, "mnuPIDOptionsTimers", NoFlags},
    {"mnuPIDOptTimer(4)", "Timer &4", nullptr, "mnuPIDOptionsTimers", NoFlags},
    {"mnuPIDTurretLog", "T&urret Logic", nullptr, "mnuFlavorBlocks", NoFlags},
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

} // namespace

void MDIFormMain::BuildMenus()
{
    QSet<QString> parents;
    for (const MenuItemDef &def : kMenuTree)
        if (def.parent)
            parents.insert(QString::fromLatin1(def.parent));

    for (const MenuItemDef &def : kMenuTree) {
        const QString name = QString::fromLatin1(def.name);
        const QString caption = QString::fromLatin1(def.caption);
        QMenu *parentMenu = def.parent ? m_menus.value(QString::fromLatin1(def.parent)) : nullptr;
        Q_ASSERT(!def.parent || parentMenu);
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
            action->setProperty("submenu", true);
        } else if (caption == QLatin1String("-")) {
            action = parentMenu->addSeparator();
            action->setProperty("submenu", true);
        } else {
            action = new QAction(caption, this);
            if (def.shortcut)
                action->setShortcut(QKeySequence(QString::fromLatin1(def.shortcut)));
            action->setCheckable(def.flags & Checkable);
            parentMenu->addAction(action);
            connect(action, &QAction::triggered, this, [this, action] { Dispatch(action); });
        }
        action->setObjectName(name);
        action->setProperty("ruleEnabled", true);
        if (def.flags & (Hidden | PopupOnly))
            action->setVisible(false);
        AddItem(name, action);
        RefreshItem(action);
    }
}

// F1 that reaches the main window opens the contents, as the Help menu shows
// beside Contents. Pressed in a child window it is that window's own: most
// answer with their topic, some only when the key is released.
void MDIFormMain::keyPressEvent(QKeyEvent *event)
{
    if (event->key() != Qt::Key_F1 || event->modifiers() != Qt::NoModifier) {
        QMainWindow::keyPressEvent(event);
        return;
    }
    for (QWidget *w = QApplication::focusWidget(); w && w != this; w = w->parentWidget())
        if (qobject_cast<QMdiSubWindow *>(w)) {
            event->ignore();
            return;
        }
    if (!event->isAutoRepeat())
        TriggerItem(QStringLiteral("mnuHelpContents"));
}
