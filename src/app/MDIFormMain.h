#pragma once
// The main window: the program's start-up and shut-down, its command line
// and settings, the parameter-file commands with the recent files, and the
// menus, toolbar and status bar every other window is reached from. Child
// windows live in its multiple-document area.

#include "BusyPointer.h"
#include "ParameterSetHost.h"
#include "ProgramEndWindow.h"
#include "SingleInstance.h"
#include "Vb.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>
#include <utility>

class ClassMyHtmlHelp;
class ClassQXPID;
class CommStateMachine;
class CommStateMachineUi;
class ModbusMaster;
class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;
class SerialPortObject;
class StartupPrompts;
struct SettingKey;

class MDIFormMain : public QMainWindow, public ParameterSetHost
{
    Q_OBJECT
public:
    explicit MDIFormMain(QWidget *parent = nullptr);
    ~MDIFormMain() override;

    // The one main window while it exists, else nullptr.
    static MDIFormMain *Instance();

    // ---- start-up and shut-down

    // Builds the running system in its fixed order. False when the program is
    // to end; the caller then closes the window, which runs the shut-down.
    bool Startup(const QString &argumentText);
    // The shut-down, run by the close event: the questions, going offline,
    // the settings, the wait for the port (PortCloseWaitMs at most; then the
    // port is closed at once) and the devices; it ends by emitting Unloaded.
    // True when it has run to its end in this call; false when it was
    // cancelled (the program keeps running) or goes on (Closing()).
    bool Unload();
    bool IsUnloaded() const { return m_unloaded; }
    // True from a close until the shut-down has ended or was cancelled; a
    // close meanwhile starts nothing more.
    bool Closing() const { return m_unloading; }
    // The shut-down's wait for the online machine to close the port.
    static constexpr int PortCloseWaitMs = 30000;
    static constexpr int PortCloseTickMs = 50;
    // The shut-down's wait for what the windows forced on a controller to be
    // set back there, before the connection ends.
    static constexpr int RestoreWaitMs = 10000;
    static constexpr int RestoreTickMs = 50;
    // Sets the option flags from the argument text and loads a named file.
    void ProcessCommandLine(const QString &argumentText);
    // True while Ctrl is held down.
    bool CtrlKey();
    // Who answers the start-up's own questions; nullptr for the real ones.
    void SetPrompts(StartupPrompts *prompts);
    // True when the stored tips option asks for the tips at start-up.
    bool TipsAtStartup();
    // True once this run's start-up has completed (only then are the settings written back).
    bool StartupCompleted() const { return m_startupCompleted; }

    // ---- public variables other windows read and write

    quint8 FormArgument() const { return m_FormArgument; }
    // Opens, or brings forward, the block window that owns parameter p of the
    // current device (MDIFormMainBlocks.cpp).
    void OpenParentBlock(qint16 p);
    void SetFormArgument(quint8 value) { m_FormArgument = value; }
    // The program's one help object.
    ClassMyHtmlHelp &hHelp();
    quint8 wizWriteParams() const { return m_wizWriteParams; }
    void SetwizWriteParams(quint8 value) { m_wizWriteParams = value; }
    quint8 wizStartCTCWConfig() const { return m_wizStartCTCWConfig; }
    void SetwizStartCTCWConfig(quint8 value) { m_wizStartCTCWConfig = value; }
    quint8 wizStartBLOConfig() const { return m_wizStartBLOConfig; }
    void SetwizStartBLOConfig(quint8 value) { m_wizStartBLOConfig = value; }
    quint8 wizStartTWConfig() const { return m_wizStartTWConfig; }
    void SetwizStartTWConfig(quint8 value) { m_wizStartTWConfig = value; }
    // True while the communication-error window is shown.
    bool DisplayingCommError() const;
    void SetDisplayingCommError(bool on);
    // Set by the version notice for the rest of the run.
    bool InhibitDisplayOfVersionConflicts() const;
    void SetInhibitDisplayOfVersionConflicts(bool on);
    // The online mode's flags (kept by the online state machine; false before it exists).
    bool AutoReadOnConnect() const;
    void SetAutoReadOnConnect(bool on);
    bool OfflineRequested() const;
    void SetOfflineRequested(bool on);
    bool WritesPending() const;
    void SetWritesPending(bool on);
    // The answer of the make-permanent question: "0", "1" or "2".
    QString Tag() const;
    void SetTag(const QString &answer);

    // ---- what the window owns

    // The online state machine with the main serial port (open means online)
    // and its Modbus master; nullptr until the start-up has made them.
    CommStateMachine *CommMachine() const { return m_machine; }
    SerialPortObject *MSComm1() const;
    ModbusMaster *mbMaster() const;
    QMdiArea *MdiArea() const { return m_mdiArea; }
    // 500 ms while offline: status bar refresh and the emulation step.
    QTimer *TimerEmulateQX() { return &m_TimerEmulateQX; }

    // ---- menus, toolbar and status bar

    // A menu item by its name ("mnuFileOpen", "mnuFileSave(1)"); a submenu's
    // item has the submenu's name. nullptr when there is none.
    QAction *MenuItem(const QString &name) const;
    QMenu *Menu(const QString &name) const;
    // Toolbar button by 1-based position or by key.
    QAction *ToolbarButton(int position) const;
    QAction *ToolbarButton(const QString &key) const;
    QToolBar *MDIToolbar() const { return m_toolbar; }
    // A status-bar panel by key ("ComStatus", "DeviceStatus", "Network", "Time").
    QLabel *StatusPanel(const QString &key) const;
    // Gives a menu item (or a whole control array by its base name,
    // "mnuBlockAnalogInput") the handler it runs. An item without a handler
    // stays disabled whatever its state rule says; the handler receives the
    // element number (0 for items that are not in an array).
    void SetItemHandler(const QString &name, const std::function<void(int)> &handler);
    bool HasItemHandler(const QString &name) const;
    // The enabled state an item's rule gives it (see SetItemHandler).
    void SetItemEnabled(const QString &name, bool enabled);
    bool ItemRuleEnabled(const QString &name) const;
    void SetItemVisible(const QString &name, bool visible);
    void SetItemChecked(const QString &name, bool checked);
    bool ItemChecked(const QString &name) const;
    // Runs an item as a click would (nothing for an item without a handler).
    void TriggerItem(const QString &name);

    // The toolbar follows the check marks of Show Toolbar and Show Text.
    void ApplyToolbarVisible();
    void ApplyToolbarText();
    // The master takes the limited time-outs.
    void UpdateModbusMasterTimings();

    void MDIToolbar_ButtonClick(const QString &key);
    void StatusBarMain_PanelDblClick(const QString &key);
    // The Tools menu opens: the watch-file save items follow the active child window.
    void mnuTools_Click();
    // Cascade 0, tile horizontally 1, tile vertically 2, arrange icons 3.
    void Arrange(int code);
    void mnuWindowMinimizeAll_Click();
    void mnuWindowRestoreAll_Click();
    void mnuWindowCloseAll_Click();
    void mnuClearFirmware_Click();
    // The desktop session ends while a device command waits for the
    // controller: asked when `mayAsk` allows, No holds the session's end
    // (true); Yes, or no question allowed, stops the command quietly.
    bool CommandHoldsSessionEnd(const std::function<bool()> &mayAsk);

    // ---- online and offline

    // The one switch between online and offline. 0 when the switch is under
    // way; -1 (true) when the connection stays online. Going offline writes
    // the changes still on their way first, and may make the parameters
    // permanent (the make-permanent question): then it returns 0 at once,
    // and `done` tells the final answer (-1 when the command failed and the
    // connection stays); otherwise `done` is called before the return. While
    // a device command runs going offline asks no question, which would start
    // another; while going offline runs, the switch joins it.
    int ToggleComStatus(std::function<void(int)> done = {});
    // Going offline was answered and the port has not closed yet.
    bool GoingOffline() const override;
    // The online (-1) or offline (anything else) display of menus, toolbar and status bar.
    void ShowComStatus(int online);
    void UpdateStatusBar();
    // The clock behind the "Time" panel; tests give one of their own, nullptr
    // the system's. The panel is set at once.
    void SetClock(const std::function<QDateTime()> &now);
    QTimer *ClockTimer() { return &m_clock; }
    // Milliseconds from `time` to the next whole minute: 1 to 60000.
    static int MsToNextMinute(const QTime &time);
    // Calls `done` once no whole-set write is ahead or under way, the
    // connection has ended, or PendingWritesWaitMs have passed (on a clock of
    // the event loop); at once offline. Returns at once.
    void WaitForPendingWrites(std::function<void()> done);
    static constexpr int PendingWritesWaitMs = 300000;
    static constexpr int PendingWritesTickMs = 50;
    // Who shows the make-permanent question (modal; the answer goes to Tag).
    // Tests replace it; nullptr restores the window.
    void SetMakeParamsPermWindow(const std::function<void()> &show);

    // ---- device commands

    // How making the parameters permanent ended.
    enum class PermanentResult {
        Saved,
        Declined,
        Failed,   // reported
        NotKnown, // the connection ended before the controller confirmed (reported)
        Refused,  // another device command runs (reported, nothing asked)
        Stopped,  // stopped for the program's close (nothing told)
    };
    // Makes the current device's parameters permanent, asking first unless
    // SkipMessage. Returns once the handshake has begun; `done` tells the end.
    void MakeParamsPerm(bool SkipMessage, std::function<void(PermanentResult)> done = {});
    void mnuToolsSaveDrive_Click();
    void mnuToolsLoadDrive_Click();
    void mnuToolsResetDrive_Click();
    void mnuToolsReInitDrive_Click();
    // Opens (or brings forward) the controller communication window.
    void ShowFormQXComm();

    // ---- parameter files

    // The save question for the current device: 0 go on, -1 stop.
    int PromptToSaveChanges(bool showCancel);
    bool IsPortOpen() const override;
    void UpdateCaption() override;
    int PromptToSaveChanges(ClassQXPID &set, bool showCancel) override;
    // Loads a file into the current device; online the whole set is then written.
    void LoadAndAssignSettingsFromFile(const QString &fileName);
    void mnuFileNew_Click();
    void mnuFileOpen_Click();
    // 0 Save, 1 Save As.
    void mnuFileSave_Click(int index);
    // 1 .. 5.
    void mnuFileMRUItem_Click(int index);
    QStringList MRUFiles() const { return m_MRUFiles; }
    QStringList MRUTitles() const { return m_MRUTitles; }

    // The device every window shows (nullptr when there is none).
    static ClassQXPID *CurrentDevice();
    // The file-dialog filter of parameter files.
    static QString ParameterFileFilter();

signals:
    // The shut-down has run to its end; the program may end.
    void Unloaded();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;

private:
    struct StartupEnd
    {
        bool restart = false;
    };
    struct Placement
    {
        float top = 100, left = 150, height = 7000, width = 11000;
        qint16 state = 0;
        QRect applied;
    };

    void BuildMenus();
    void BuildToolbar();
    void BuildStatusBar();
    void ConnectHandlers();
    void Dispatch(QAction *action);
    // Alt and a letter the focused child window underlines is that window's:
    // the menu bar stands aside for this one key.
    void YieldMenuLetter(const QKeyEvent *key);
    void RefreshItem(QAction *action);
    // Lists a new item under its name and under the handler names that reach it.
    void AddItem(const QString &name, QAction *action, const QString &command = QString());
    void ShowWindowList();
    // The online or offline states of the items and of the mode panel.
    void ShowComStatusItems(bool on);
    // Closes every window but this one as its close box would (its own
    // questions asked); a window that refuses stays, and with `stopAtRefusal`
    // no further window is asked. True when no shown window stayed open.
    bool CloseChildWindows(bool stopAtRefusal);
    // The program's end asks every window that has a question for it, in
    // the order of CloseChildWindows, closing none; false at the first that
    // stays.
    bool AskChildWindows();
    // Clear Arvex QX Firmware's question, once the program is offline.
    void AskClearFirmware();

    // Start-up.
    bool RunStartup(const QString &argumentText);
    void Step(const std::function<void()> &body);
    void LogStep(const QString &text);
    void ReadSettings();
    void ApplyPlacement();
    void ApplyLimits();
    void SetupComms();
    void StartOnlineOrOffline();
    static QString Setting(const SettingKey &setting, const QString &defaultValue = QString());
    // Stored settings with the texts read from them.
    using StoredTexts = QList<std::pair<SettingKey, QString>>;
    // A step over serial-line settings an earlier step read: an error it
    // raises names them, and a retry reads them again.
    void SettingStep(const QList<SettingKey> &used, const std::function<void()> &body);
    // A step that reads a setting and uses its text: an error it raises names the setting.
    void ReadStep(const SettingKey &setting, const std::function<void(const QString &)> &use,
                  const QString &defaultValue = QString());
    // An error's description with the settings it came from, where they are
    // kept and, in the first run, what the user can do.
    QString SettingProblem(const StoredTexts &used, const QString &description) const;

    // Shut-down.
    bool AskSaveQuestionsBeforeExit(QList<ClassQXPID *> &discarded);
    // Every question answered: the work the user let stop ends, the windows
    // close, what they forced is set back on the controller, then going
    // offline with the make-permanent answer ("1" when none was asked).
    void EndDecided(const QString &offlineAnswer, const QList<ClassQXPID *> &discarded);
    void CloseForEnd(const QString &offlineAnswer, const QList<ClassQXPID *> &discarded);
    // Waits until the windows' restores and the changes still to be written
    // have reached the controller (unless going offline already waits for
    // those), then calls `then(true)`; or, after one message naming the
    // outputs not set back and the changes not written (the line gone, a
    // write refused, or the wait's bound spent), `then(restored)`, false when
    // an output was not set back.
    void WaitForEndWrites(const QList<ProgramEndWindow::Restore> &restores, bool makingPermanent,
                          std::function<void(bool)> then);
    void SaveSettings();
    static void SaveSetting(const SettingKey &setting, const QString &value);
    // The shut-down once going offline has been asked for (or was not needed).
    void UnloadOffline();
    // Calls `done` once the port has closed; closes it at once after PortCloseWaitMs.
    void WaitForPortClosed(std::function<void()> done);
    void RemoveDevices();
    void EndUnload();
    // The shut-down was cancelled: the windows asked are as they were, and
    // the devices whose changes were discarded keep them.
    void CancelUnload(const QList<ClassQXPID *> &discarded);
    // The menu bar and toolbar usable or not (the end's waits).
    void SetEndControls(bool usable);

    // Files.
    void SaveDevice(ClassQXPID &set, int index);
    // True when the file was read into the set.
    bool LoadParameterFile(ClassQXPID &set, const QString &fileName, bool fromFactory);
    bool SaveParameterFile(ClassQXPID &set, const QString &fileName);
    static bool IsFactoryDatabase(const QString &path);
    bool AskOpenWhileOnline();
    void LoadMRUList();
    void ShowMRUList();
    void AddToMRUList(const QString &fileName, const QString &title);

    // The online state machine, its port and master, with the main window as its host.
    void CreateCommMachine();
    // Pieces whose windows come later: each is the one place they are called.
    void ShowCommError(const QString &text);
    void ShowGettingStartedTips();
    void ShowCheckoutWindow();
    void EmulateDevices();
    void ShowNetworkSelection();

    void TimerEmulateQX_Timer();
    // Online and offline, device commands.
    void ConnectOnlineHandlers();
    void ShowFormMakeParamsPerm();
    // The make-permanent question that going offline asks when a device
    // holds changes not made permanent: "0" stay online (also the window
    // closed without an answer), "1" go offline, "2" make permanent first;
    // "1" without a question.
    QString AskGoingOffline();
    // Goes offline by that answer; as ToggleComStatus. The changes still on
    // their way to a controller are written first, within the line's bounds
    // (WritesWait), and those that could not be are named in one message;
    // `writesAwaited` when the caller has done so already.
    int GoOffline(const QString &answer, std::function<void(int)> done, bool writesAwaited = false);
    // Then: offline by the answer ("2" makes the parameters permanent first).
    void SendOffline(const QString &answer);
    // Going offline has ended with `result` (as ToggleComStatus): every caller waiting on it is told.
    void EndGoingOffline(int result);
    // The device-command items are usable online while no device command runs.
    void ApplyDeviceCommandLock();
    // The desktop session's end while a device command waits for the
    // controller: asked, No keeps the command (true); Yes stops it quietly
    // (false, the session's end goes on). The program's own end asks in its
    // questions and stops the command once it is decided.
    bool DeviceCommandHoldsClose();
    // A whole-set write is under way, or an enabled device waits for one.
    bool WholeSetWriteAhead() const;
    void UpdateClock();

    // Variables other windows use.
    quint8 m_FormArgument = 0;
    quint8 m_wizWriteParams = 0;
    quint8 m_wizStartCTCWConfig = 0;
    quint8 m_wizStartBLOConfig = 0;
    quint8 m_wizStartTWConfig = 0;
    // What the display shows: online or offline.
    bool m_displayOnline = false;
    std::function<void()> m_makeParamsPermWindow;

    CommStateMachine *m_machine = nullptr;
    std::unique_ptr<CommStateMachineUi> m_commUi;
    QMdiArea *m_mdiArea = nullptr;
    QTimer m_TimerEmulateQX;
    // The "Time" panel's clock, single-shot to the next minute, and today's
    // date as its tool tip (shown by the next status refresh).
    QTimer m_clock;
    std::function<QDateTime()> m_now;
    QDate m_todayDate;
    QString m_today;
    bool m_todayShown = true;

    QHash<QString, QAction *> m_items;
    // The items a handler name reaches (command or name, and its array's base
    // name): a new handler refreshes only those.
    QMultiHash<QString, QAction *> m_itemsByHandler;
    QHash<QString, QMenu *> m_menus;
    QHash<QString, std::function<void(int)>> m_handlers;
    QList<QAction *> m_windowListActions;
    QToolBar *m_toolbar = nullptr;
    QList<QAction *> m_toolbarButtons;
    QHash<QString, QLabel *> m_panels;
    QLabel *m_comStatusPanel = nullptr;
    QLabel *m_deviceStatusPanel = nullptr;
    QLabel *m_networkPanel = nullptr;
    QLabel *m_timePanel = nullptr;

    StartupPrompts *m_prompts = nullptr;
    SingleInstance m_instance;
    ParameterSetHost *m_previousHost = nullptr;
    bool m_restartFlag = false;
    bool m_inStartup = false;
    // The last answer to the save question.
    int m_lastSaveAnswer = 0;
    bool m_startupCompleted = false;
    bool m_unloading = false;
    bool m_unloaded = false;
    // The windows the shut-down's questions asked, and the checkout state it began in.
    QList<QPointer<QWidget>> m_endAsked;
    Vb::Boolean m_endCheckout = Vb::False;
    // Every question of the end answered: its waits run, and no menu item,
    // toolbar button or status panel starts anything more.
    bool m_endDecided = false;
    // Going offline was answered and runs (its writes, its make-permanent):
    // a later switch or the end joins it, asking nothing, and is told its
    // outcome with it.
    bool m_goingOffline = false;
    QList<std::function<void(int)>> m_offlineDone;
    BusyPointer::Hold m_offlinePointer;
    // From the shut-down's going offline on, no device command starts.
    bool m_commandsClosed = false;
    // Inside the close event: it accepts a shut-down that ended in it.
    bool m_inCloseEvent = false;
    // The device-command items' last state.
    int m_commandLock = -1;
    Placement m_placement;

    QStringList m_MRUFiles;
    QStringList m_MRUTitles;
    // What the shared file dialog last held.
    QString m_lastDialogFile;
};
