#include "MDIFormMain.h"
#include "MDIFormMainBlocks.h"
#include "MDIFormMainBuilder.h"
#include "MDIFormMainCalibration.h"
#include "MDIFormMainCheckout.h"
#include "MDIFormMainFirmware.h"
#include "MDIFormMainViews.h"
#include "ClassArvexQXDevices.h"
#include "ClassMyHtmlHelp.h"
#include "ClassQXPID.h"
#include "CommStateMachine.h"
#include "CommStateMachineUi.h"
#include "FormProgressBar.h"
#include "Devices.h"
#include "Emulation.h"
#include "FormNetwork.h"
#include "FormAbout.h"
#include "FormColorSettings.h"
#include "FormCommunications.h"
#include "FormDebug.h"
#include "FormGettingStarted.h"
#include "FormNotes.h"
#include "FormCheckOutMain.h"
#include "FormCommError.h"
#include "Global.h"
#include "GlobalCommandWork.h"
#include "GlobalDeviceCommands.h"
#include "GlobalDevices.h"
#include "GlobalHelp.h"
#include "GlobalOnline.h"
#include "GlobalOptions.h"
#include "MDIFormFunctions.h"
#include "MDIFormMainAnswers.h"
#include "MessageBoxHost.h"
#include "MessageHost.h"
#include "ModbusMaster.h"
#include "NetworkWindows.h"
#include "SerialPortObject.h"
#include "StartupPrompts.h"
#include "Twips.h"
#include "Vb.h"
#include "WindowFit.h"
#include "WritesWait.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDate>
#include <QDateTime>
#include <QDesktopServices>
#include <QIcon>
#include <QLabel>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QTime>
#include <QToolBar>
#include <QUrl>

namespace {

MDIFormMain *g_instance = nullptr;

struct ToolbarButtonDef
{
    const char *key;
    const char *toolTip;
    // One picture at the toolbar's size, compiled in (data/toolbar): no icon
    // theme is searched at start-up.
    const char *icon;
    // The menu item whose command the button runs: the button is usable when it is.
    const char *command;
};

const ToolbarButtonDef kToolbar[] = {
    {"Online", "Work with an QX", ":/toolbar/online.png", "mnuToolsOnline"},
    {"Offline", "Work without an QX", ":/toolbar/offline.png", "mnuToolsOnline"},
    {"File Open", "Open a file", ":/toolbar/file-open.png", "mnuFileOpen"},
    {"File Save", "Save file", ":/toolbar/file-save.png", "mnuFileSave"},
    {"QX Save", "Make parameters permanent in QX", ":/toolbar/qx-save.png", "mnuToolsSaveDrive"},
    {"Help", "Display Help", ":/toolbar/help.png", "mnuHelpContents"},
    {"Exit", "Close Program", ":/toolbar/exit.png", "mnuFileExit"},
};

struct PanelDef
{
    const char *key;
    const char *toolTip;
    int stretch;
};

const PanelDef kPanels[] = {
    {"ComStatus", "Current status of communication port", 0},
    {"DeviceStatus", "Arvex QX Status", 1},
    {"Network", "Selected Arvex QX on network", 1},
    {"Time", "Time", 0},
};

// The status bar runs on every turn of the online machine: a panel is only
// touched when what it shows changes.
void SetTextIfChanged(QLabel *label, const QString &text)
{
    if (label->text() != text)
        label->setText(text);
}

// The clock shows hours and minutes whatever the locale.
QString ClockText(const QTime &time) { return time.toString(QStringLiteral("HH:mm")); }

// The clock's panel keeps one size, so a new minute repaints only the panel:
// room for the widest digit in every place.
void FixClockSize(QLabel *panel)
{
    QChar widest = QLatin1Char('0');
    for (char d = '1'; d <= '9'; ++d)
        if (panel->fontMetrics().horizontalAdvance(QLatin1Char(d)) > panel->fontMetrics().horizontalAdvance(widest))
            widest = QLatin1Char(d);
    panel->setText(QString(2, widest) + QLatin1Char(':') + QString(2, widest));
    const QSize size = panel->sizeHint();
    panel->setText(QString());
    panel->setFixedSize(qMax(size.width(), panel->minimumWidth()), size.height());
}

// "mnuFileSave(1)" -> ("mnuFileSave", 1); a plain name gives index 0. Every
// item's enabled state asks this, so it reads the name without a pattern match.
QString BaseName(const QString &name, int *index = nullptr)
{
    const auto word = [](QChar c) { return c.isLetterOrNumber() || c.isMark() || c == QLatin1Char('_'); };
    const qsizetype open = name.lastIndexOf(QLatin1Char('('));
    bool array = open > 0 && name.size() > open + 2 && name.endsWith(QLatin1Char(')'));
    for (qsizetype i = open + 1; array && i < name.size() - 1; ++i)
        array = name.at(i).isDigit();
    for (qsizetype i = 0; array && i < open; ++i)
        array = word(name.at(i));
    if (index)
        *index = array ? QStringView(name).mid(open + 1, name.size() - open - 2).toInt() : 0;
    return array ? name.left(open) : name;
}

// The child window a loaded form lives in, or the form itself.
QWidget *FrameOf(QWidget *form)
{
    for (QWidget *w = form; w; w = w->parentWidget())
        if (auto *sub = qobject_cast<QMdiSubWindow *>(w))
            return sub;
    return form;
}

} // namespace

MDIFormMain::MDIFormMain(QWidget *parent) : QMainWindow(parent)
{
    setObjectName(QStringLiteral("MDIFormMain"));
    setWindowTitle(Global::ProgramTitle());
    g_instance = this;
    MDIFormFunctions::RegisterForm(this);
    if (auto *boxes = dynamic_cast<MessageBoxHost *>(Global::CurrentMessageHost()))
        boxes->SetOwner(this);
    m_previousHost = Global::SetParameterSetHost(this);

    // The online mode's prompts and displays, on this window.
    m_commUi = std::make_unique<CommStateMachineUi>(this);
    m_commUi->OnShowComStatus = [this](bool online) { ShowComStatus(online ? Vb::True : Vb::False); };
    m_commUi->OnUpdateStatusBar = [this] { UpdateStatusBar(); };
    m_commUi->OnShowCommError = [this](const QString &text) { ShowCommError(text); };

    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setObjectName(QStringLiteral("MdiArea"));
    // The stored placement decides the window size; a child window never forces it larger.
    m_mdiArea->setMinimumSize(1, 1);
    // A child window keeps its size; what lies beyond the area is scrolled to.
    m_mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setCentralWidget(m_mdiArea);
    // The narrowest and lowest the window is made: its first start's size,
    // where the calibration assistants, reflowed to their least width (the
    // widest step's controls one below the other), still fit the area
    // without scrolling sideways. Never more than a small screen holds.
    const Placement first;
    setMinimumSize(QSize(Twips::Px(int(first.width)), Twips::Px(int(first.height)))
                       .boundedTo(screen()->availableGeometry().size()));
    MDIFormFunctions::WatchArea(m_mdiArea);
    // Ctrl+F4 closes the current child window; a child's own menu may claim
    // the same keys for the same thing, so an ambiguous press closes it too.
    auto *closeChild = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4), this);
    const auto closeCurrent = [this] {
        if (QMdiSubWindow *child = m_mdiArea->currentSubWindow())
            child->close();
    };
    connect(closeChild, &QShortcut::activated, this, closeCurrent);
    connect(closeChild, &QShortcut::activatedAmbiguously, this, closeCurrent);

    BuildMenus();
    BuildToolbar();
    BuildStatusBar();
    ConnectHandlers();
    // The port is closed until the start-up decides.
    ShowComStatusItems(false);

    m_TimerEmulateQX.setInterval(500);
    connect(&m_TimerEmulateQX, &QTimer::timeout, this, [this] { TimerEmulateQX_Timer(); });
    Emulation::Attach([this] { return m_TimerEmulateQX.interval(); });
    // A new text once a minute, on the minute: one single-shot timer, armed
    // again at each tick, precise so that it never fires before the minute.
    m_clock.setSingleShot(true);
    m_clock.setTimerType(Qt::PreciseTimer);
    connect(&m_clock, &QTimer::timeout, this, [this] { UpdateClock(); });
    UpdateClock();
    Global::SetCommandWorkObserver([this] { ApplyDeviceCommandLock(); });
}

MDIFormMain::~MDIFormMain()
{
    Global::SetCommandWorkObserver(nullptr);
    // No device command outlives the window that started it.
    Global::StopCommandWork();
    m_TimerEmulateQX.stop();
    Emulation::Detach();
    // The machine goes first: it may still talk to its host while closing.
    delete m_machine;
    m_machine = nullptr;
    Global::SetParameterSetHost(m_previousHost);
    if (auto *boxes = dynamic_cast<MessageBoxHost *>(Global::CurrentMessageHost()))
        boxes->SetOwner(nullptr);
    if (g_instance == this)
        g_instance = nullptr;
}

MDIFormMain *MDIFormMain::Instance() { return g_instance; }

ClassMyHtmlHelp &MDIFormMain::hHelp() { return Global::Help(); }

SerialPortObject *MDIFormMain::MSComm1() const { return m_machine ? &m_machine->MSComm1() : nullptr; }
ModbusMaster *MDIFormMain::mbMaster() const { return m_machine ? &m_machine->mbMaster() : nullptr; }

bool MDIFormMain::DisplayingCommError() const { return m_commUi->DisplayingCommError(); }
void MDIFormMain::SetDisplayingCommError(bool on) { m_commUi->SetDisplayingCommError(on); }
bool MDIFormMain::InhibitDisplayOfVersionConflicts() const
{
    return MDIFormMainAnswers::Instance().InhibitDisplayOfVersionConflicts;
}
void MDIFormMain::SetInhibitDisplayOfVersionConflicts(bool on)
{
    MDIFormMainAnswers::Instance().InhibitDisplayOfVersionConflicts = on;
}
QString MDIFormMain::Tag() const { return MDIFormMainAnswers::Instance().Tag; }
void MDIFormMain::SetTag(const QString &answer) { MDIFormMainAnswers::Instance().Tag = answer; }

bool MDIFormMain::AutoReadOnConnect() const { return m_machine && m_machine->AutoReadOnConnect(); }
void MDIFormMain::SetAutoReadOnConnect(bool on)
{
    if (m_machine)
        m_machine->SetAutoReadOnConnect(on);
}
bool MDIFormMain::OfflineRequested() const { return m_machine && m_machine->OfflineRequested(); }
void MDIFormMain::SetOfflineRequested(bool on)
{
    if (m_machine)
        m_machine->SetOfflineRequested(on);
}
bool MDIFormMain::WritesPending() const { return m_machine && m_machine->WritesPending(); }
void MDIFormMain::SetWritesPending(bool on)
{
    if (m_machine)
        m_machine->SetWritesPending(on);
}

ClassQXPID *MDIFormMain::CurrentDevice()
{
    try {
        return Global::MainDevices().AvxQx().Item(Global::CurrentDeviceKey());
    } catch (...) {
        return nullptr;
    }
}

// ---------------------------------------------------------------- toolbar, status bar

void MDIFormMain::BuildToolbar()
{
    m_toolbar = addToolBar(QStringLiteral("MDIToolbar"));
    m_toolbar->setObjectName(QStringLiteral("MDIToolbar"));
    m_toolbar->setMovable(false);
    int position = 0;
    for (const ToolbarButtonDef &def : kToolbar) {
        ++position;
        const QString key = QString::fromLatin1(def.key);
        const QString name = QStringLiteral("MDIToolbar(%1)").arg(position);
        QAction *button = m_toolbar->addAction(QIcon(QString::fromLatin1(def.icon)), key);
        button->setObjectName(name);
        button->setData(key);
        button->setToolTip(QString::fromLatin1(def.toolTip));
        button->setProperty("ruleEnabled", true);
        button->setProperty("command", QString::fromLatin1(def.command));
        connect(button, &QAction::triggered, this,
                [this, key] { Global::RunGuarded([&] { MDIToolbar_ButtonClick(key); }); });
        m_toolbarButtons.append(button);
        AddItem(name, button, QString::fromLatin1(def.command));
    }
    m_toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
}

void MDIFormMain::BuildStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBarMain"));
    bar->setSizeGripEnabled(true);
    for (const PanelDef &def : kPanels) {
        auto *panel = new QLabel(bar);
        const QString key = QString::fromLatin1(def.key);
        panel->setObjectName(key);
        panel->setToolTip(QString::fromLatin1(def.toolTip));
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setMinimumWidth(90);
        if (key == QLatin1String("Time"))
            FixClockSize(panel);
        panel->installEventFilter(this);
        bar->addPermanentWidget(panel, def.stretch);
        m_panels.insert(key, panel);
    }
    // The panels the status refresh and the clock touch, found once.
    m_comStatusPanel = m_panels.value(QStringLiteral("ComStatus"));
    m_deviceStatusPanel = m_panels.value(QStringLiteral("DeviceStatus"));
    m_networkPanel = m_panels.value(QStringLiteral("Network"));
    m_timePanel = m_panels.value(QStringLiteral("Time"));
}

QLabel *MDIFormMain::StatusPanel(const QString &key) const { return m_panels.value(key); }

QAction *MDIFormMain::ToolbarButton(int position) const
{
    return position >= 1 && position <= m_toolbarButtons.size() ? m_toolbarButtons.at(position - 1) : nullptr;
}

QAction *MDIFormMain::ToolbarButton(const QString &key) const
{
    for (QAction *button : m_toolbarButtons)
        if (button->data().toString() == key)
            return button;
    return nullptr;
}

bool MDIFormMain::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonDblClick) {
        for (auto it = m_panels.cbegin(); it != m_panels.cend(); ++it)
            if (it.value() == watched) {
                const QString key = it.key();
                Global::RunGuarded([&] { StatusBarMain_PanelDblClick(key); });
                return true;
            }
    }
    return QMainWindow::eventFilter(watched, event);
}

void MDIFormMain::UpdateClock()
{
    const QDateTime now = m_now ? m_now() : QDateTime::currentDateTime();
    SetTextIfChanged(m_timePanel, ClockText(now.time()));
    if (now.date() != m_todayDate) {
        // The status refresh shows it as the panel's tool tip.
        m_todayDate = now.date();
        m_today = QLocale(QLocale::English, QLocale::UnitedStates)
                      .toString(m_todayDate, QStringLiteral("dddd, MMMM d, yyyy"));
        m_todayShown = false;
    }
    m_clock.start(MsToNextMinute(now.time()));
}

int MDIFormMain::MsToNextMinute(const QTime &time) { return 60000 - (time.second() * 1000 + time.msec()); }

void MDIFormMain::SetClock(const std::function<QDateTime()> &now)
{
    m_now = now;
    UpdateClock();
}

void MDIFormMain::ApplyToolbarVisible()
{
    const bool shown = ItemChecked(QStringLiteral("mnuOptionsShowToolbar"));
    m_toolbar->setVisible(shown);
    SetItemEnabled(QStringLiteral("mnuOptionsShowText"), shown);
}

void MDIFormMain::ApplyToolbarText()
{
    const bool text = ItemChecked(QStringLiteral("mnuOptionsShowText"));
    for (QAction *button : m_toolbarButtons)
        button->setText(text ? button->data().toString() : QString());
    m_toolbar->setToolButtonStyle(text ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
}

void MDIFormMain::MDIToolbar_ButtonClick(const QString &key)
{
    if (m_endDecided)
        return;
    if (key == QLatin1String("Online") || key == QLatin1String("Offline"))
        ToggleComStatus();
    else if (key == QLatin1String("File Open"))
        mnuFileOpen_Click();
    else if (key == QLatin1String("File Save"))
        mnuFileSave_Click(0);
    else if (key == QLatin1String("QX Save"))
        TriggerItem(QStringLiteral("mnuToolsSaveDrive"));
    else if (key == QLatin1String("Help"))
        TriggerItem(QStringLiteral("mnuHelpContents"));
    else if (key == QLatin1String("Exit"))
        close();
}

void MDIFormMain::StatusBarMain_PanelDblClick(const QString &key)
{
    if (m_endDecided)
        return;
    if (key == QLatin1String("ComStatus"))
        ToggleComStatus();
    else if (key == QLatin1String("Network"))
        TriggerItem(QStringLiteral("mnuNetwork"));
}

// ---------------------------------------------------------------- menu items

QAction *MDIFormMain::MenuItem(const QString &name) const { return m_items.value(name); }
QMenu *MDIFormMain::Menu(const QString &name) const { return m_menus.value(name); }

void MDIFormMain::RefreshItem(QAction *action)
{
    bool available = action->property("submenu").toBool();
    const QString command = action->property("command").toString();
    if (!available)
        available = HasItemHandler(command.isEmpty() ? action->objectName() : command);
    action->setEnabled(action->property("ruleEnabled").toBool() && available);
}

void MDIFormMain::AddItem(const QString &name, QAction *action, const QString &command)
{
    m_items.insert(name, action);
    const QString key = command.isEmpty() ? name : command;
    m_itemsByHandler.insert(key, action);
    const QString base = BaseName(key);
    if (base != key)
        m_itemsByHandler.insert(base, action);
}

void MDIFormMain::SetItemHandler(const QString &name, const std::function<void(int)> &handler)
{
    m_handlers.insert(name, handler);
    // Only the items this name reaches can change.
    const auto [first, last] = m_itemsByHandler.equal_range(name);
    for (auto it = first; it != last; ++it)
        RefreshItem(it.value());
}

bool MDIFormMain::HasItemHandler(const QString &name) const
{
    return m_handlers.contains(name) || m_handlers.contains(BaseName(name));
}

void MDIFormMain::SetItemEnabled(const QString &name, bool enabled)
{
    if (QAction *action = MenuItem(name)) {
        action->setProperty("ruleEnabled", enabled);
        RefreshItem(action);
    }
}

bool MDIFormMain::ItemRuleEnabled(const QString &name) const
{
    const QAction *action = MenuItem(name);
    return action && action->property("ruleEnabled").toBool();
}

void MDIFormMain::SetItemVisible(const QString &name, bool visible)
{
    if (QAction *action = MenuItem(name))
        action->setVisible(visible);
}

void MDIFormMain::SetItemChecked(const QString &name, bool checked)
{
    if (QAction *action = MenuItem(name))
        action->setChecked(checked);
}

bool MDIFormMain::ItemChecked(const QString &name) const
{
    const QAction *action = MenuItem(name);
    return action && action->isChecked();
}

void MDIFormMain::TriggerItem(const QString &name)
{
    int index = 0;
    const QString base = BaseName(name, &index);
    const auto handler = m_handlers.contains(name) ? m_handlers.value(name) : m_handlers.value(base);
    if (handler)
        handler(index);
}

void MDIFormMain::Dispatch(QAction *action)
{
    // A shortcut may still reach an item while the end's waits run.
    if (m_endDecided)
        return;
    const QString name = action->objectName();
    Global::RunGuarded([&] { TriggerItem(name); });
}

void MDIFormMain::ConnectHandlers()
{
    const auto on = [this](const char *name, const std::function<void(int)> &handler) {
        m_handlers.insert(QString::fromLatin1(name), handler);
    };
    on("mnuFileNew", [this](int) { mnuFileNew_Click(); });
    on("mnuFileOpen", [this](int) { mnuFileOpen_Click(); });
    on("mnuFileSave", [this](int i) { mnuFileSave_Click(i); });
    on("mnuFileMRUItem", [this](int i) { mnuFileMRUItem_Click(i); });
    on("mnuFileExit", [this](int) { close(); });

    on("mnuOptionsShowToolbar", [this](int) { ApplyToolbarVisible(); });
    on("mnuOptionsShowText", [this](int) { ApplyToolbarText(); });
    // The check mark alone is the setting.
    on("mnuOptionsShowTipsonStartup", [](int) {});

    on("mnuToolsOnline", [this](int) {
        // The check mark shows the mode, not the click.
        SetItemChecked(QStringLiteral("mnuToolsOnline"), m_displayOnline);
        ToggleComStatus();
    });
    on("mnuClearFirmware", [this](int) { mnuClearFirmware_Click(); });
    on("mnuNetwork", [](int) { NetworkWindows::ShowNetworkWindow(); });

    on("mnuWindowCascade", [this](int) { Arrange(0); });
    on("mnuWindowTileHorizontal", [this](int) { Arrange(1); });
    on("mnuWindowTileVertical", [this](int) { Arrange(2); });
    on("mnuWindowArrangeIcons", [this](int) { Arrange(3); });
    on("mnuWindowMinimizeAll", [this](int) { mnuWindowMinimizeAll_Click(); });
    on("mnuWindowRestoreAll", [this](int) { mnuWindowRestoreAll_Click(); });
    on("mnuWindowCloseAll", [this](int) { mnuWindowCloseAll_Click(); });

    on("mnuFileNotes", [](int) { FormNotes::ShowModal(); });
    on("mnuSoftware", [](int) { FormCommunications::ShowModeless(); });
    on("mnuOptionsColorSettings", [](int) { FormColorSettings::ShowModal(); });
    on("mnuDebugDebug", [](int) { FormDebug::ShowModeless(); });
    on("mnuGettingStartedTips", [](int) { FormGettingStarted::ShowModeless(); });
    on("mnuHelpAbout", [](int) { FormAbout::ShowModal(); });

    on("mnuHelpContents", [this](int) { hHelp().HHDisplayContents(this); });
    on("mnuHelpArvexQXManual",
       [this](int) { hHelp().HHDisplayTopicURL(this, QStringLiteral("html\\Arvex QX Manual.htm")); });
    on("mnuQuorvantWeb", [](int) {
        const QUrl site(QStringLiteral("https://www.quorvant.com/"));
        if (!QDesktopServices::openUrl(site))
            Global::ShowMessage(
                QStringLiteral("No web browser could be opened. The Quorvant web site is at %1").arg(site.toString()),
                MessageStyle::Exclamation, QString());
    });
    on("mnuLinkCancel", [](int) {});
    ConnectBlockWindows(*this);
    ConnectViewWindows(*this);
    ConnectApplicationBuilder(*this);
    ConnectCalibrationAssistants(*this);
    ConnectFirmware(*this);
    ConnectCheckout(*this);
    on("mnuCheckoutCheckout", [this](int) { ShowCheckoutWindow(); });
    ConnectOnlineHandlers();

    for (QAction *action : std::as_const(m_items))
        RefreshItem(action);

    connect(Menu(QStringLiteral("mnuTools")), &QMenu::aboutToShow, this,
            [this] { Global::RunGuarded([&] { mnuTools_Click(); }); });
    connect(Menu(QStringLiteral("mnuWindow")), &QMenu::aboutToShow, this, [this] { ShowWindowList(); });
}

void MDIFormMain::mnuTools_Click()
{
    QMdiSubWindow *active = m_mdiArea->activeSubWindow();
    const bool watch = active && active->widget() && active->widget()->inherits("FormWatch");
    SetItemEnabled(QStringLiteral("mnuToolsWatchSave(0)"), watch);
    SetItemEnabled(QStringLiteral("mnuToolsWatchSave(1)"), watch);
}

void MDIFormMain::mnuClearFirmware_Click()
{
    if (!IsPortOpen()) {
        AskClearFirmware();
        return;
    }
    // Going on whatever the make-permanent question answered, once it has ended.
    QPointer<MDIFormMain> self(this);
    try {
        ToggleComStatus([self](int) {
            if (self && !self->m_unloading)
                self->AskClearFirmware();
        });
    } catch (...) {
        Global::ShowMessage(QStringLiteral("Command did not complete successfully."), MessageStyle::OkOnly, QString());
    }
}

void MDIFormMain::AskClearFirmware()
{
    try {
        const int answer = Global::ShowMessage(
            QStringLiteral("This menu selection will clear the Arvex QX of all programming and settings.\r\n"
                           "Be VERY sure you want to do this. This command cannot be undone!\r\n\r\n"
                           "ARE YOU SURE?"),
            MessageStyle::YesNo + MessageStyle::Question, QStringLiteral("Clearing Arvex QX Firmware"));
        if (answer == MessageStyle::Yes)
            Global::ShowMessage(QStringLiteral("Clearing Arvex QX Firmware"), MessageStyle::OkOnly, QString());
        else
            Global::ShowMessage(QStringLiteral("Aborted"), MessageStyle::OkOnly, QString());
    } catch (...) {
        Global::ShowMessage(QStringLiteral("Command did not complete successfully."), MessageStyle::OkOnly, QString());
    }
}

// ---------------------------------------------------------------- Window menu

void MDIFormMain::ShowWindowList()
{
    QMenu *menu = Menu(QStringLiteral("mnuWindow"));
    for (QAction *old : std::as_const(m_windowListActions)) {
        menu->removeAction(old);
        old->deleteLater();
    }
    m_windowListActions.clear();
    QList<QMdiSubWindow *> windows;
    // A loaded window kept hidden (the network window) is not listed.
    for (QMdiSubWindow *sub : m_mdiArea->subWindowList(QMdiArea::CreationOrder))
        if (!sub->isHidden())
            windows.append(sub);
    if (windows.isEmpty())
        return;
    m_windowListActions.append(menu->addSeparator());
    int n = 0;
    for (QMdiSubWindow *sub : windows) {
        ++n;
        // A caption's own "&" is shown, not taken for the entry's letter.
        QString caption = sub->windowTitle();
        caption.replace(QLatin1Char('&'), QLatin1String("&&"));
        QAction *entry = menu->addAction(QStringLiteral("&%1 %2").arg(n).arg(caption));
        entry->setObjectName(QStringLiteral("mnuWindowList(%1)").arg(n));
        entry->setCheckable(true);
        entry->setChecked(sub == m_mdiArea->activeSubWindow());
        QPointer<QMdiSubWindow> target(sub);
        connect(entry, &QAction::triggered, this, [this, target] {
            if (!target)
                return;
            // Chosen by name, a minimised window comes back to be worked in.
            if (target->isMinimized())
                target->showNormal();
            m_mdiArea->setActiveSubWindow(target);
        });
        m_windowListActions.append(entry);
    }
}

void MDIFormMain::Arrange(int code)
{
    if (code == 0) {
        WindowFit::Cascade(m_mdiArea);
        return;
    }
    if (code == 1 || code == 2) {
        WindowFit::Tile(m_mdiArea, code == 1 ? Qt::Horizontal : Qt::Vertical);
        return;
    }
    const QRect area = m_mdiArea->viewport()->rect();
    QList<QMdiSubWindow *> icons;
    for (QMdiSubWindow *sub : m_mdiArea->subWindowList(QMdiArea::CreationOrder))
        if (sub->isVisible() && sub->isMinimized())
            icons.append(sub);
    if (code == 3) {
        // Icons line up along the bottom edge, from the left, row above row.
        int x = 0;
        int y = area.bottom();
        for (QMdiSubWindow *sub : icons) {
            const QSize size = sub->size();
            if (x > 0 && x + size.width() > area.width()) {
                x = 0;
                y -= size.height();
            }
            sub->move(x, y - size.height() + 1);
            x += size.width();
        }
    }
}

void MDIFormMain::mnuWindowMinimizeAll_Click()
{
    const QList<QWidget *> forms = MDIFormFunctions::Forms();
    // Hidden windows (the network window, a closed debug window) stay hidden.
    for (int i = int(forms.size()) - 1; i >= 1; --i)
        if (QWidget *frame = FrameOf(forms[i]); !frame->isHidden())
            frame->showMinimized();
}

void MDIFormMain::mnuWindowRestoreAll_Click()
{
    const QList<QWidget *> forms = MDIFormFunctions::Forms();
    for (int i = int(forms.size()) - 1; i >= 1; --i)
        if (QWidget *frame = FrameOf(forms[i]); !frame->isHidden())
            frame->showNormal();
}

void MDIFormMain::mnuWindowCloseAll_Click() { CloseChildWindows(false); }

bool MDIFormMain::CloseChildWindows(bool stopAtRefusal)
{
    QList<QPointer<QWidget>> forms;
    for (QWidget *form : MDIFormFunctions::Forms())
        forms.append(form);
    bool allClosed = true;
    for (int i = int(forms.size()) - 1; i >= 1; --i) {
        if (!forms[i])
            continue;
        QWidget *frame = FrameOf(forms[i]);
        const bool shown = !frame->isHidden();
        // A hidden window (the network window, a closed debug window) keeps nothing from the user.
        if (!frame->close() && shown) {
            allClosed = false;
            if (stopAtRefusal)
                break;
        }
    }
    return allClosed;
}

// ---------------------------------------------------------------- online and offline

int MDIFormMain::ToggleComStatus(std::function<void(int)> done)
{
    const auto answer = [&done](int result) {
        if (done)
            done(result);
        return result;
    };
    if (!m_machine)
        return answer(0);
    if (!IsPortOpen()) {
        if (FirmwareRefusesOnline())
            return answer(0);
        // The connection begins in this call.
        m_machine->RunCommStateMachine(true);
        return answer(0);
    }
    // Answered already: joined, asking nothing.
    if (m_goingOffline)
        return GoOffline(QStringLiteral("1"), std::move(done));
    return GoOffline(AskGoingOffline(), std::move(done));
}

QString MDIFormMain::AskGoingOffline()
{
    const bool notPermanent = m_machine && m_machine->ChangesNotPermanent();
    // While a device command runs the question would offer a second one;
    // not so for one the program's end has been told to stop.
    if (!notPermanent || Global::CheckoutActive() != Vb::False || Global::CommandWorkGoesOn()
        || Global::RestartQueued())
        return QStringLiteral("1");

    // A window closed without one of its buttons leaves no answer: it counts
    // as Cancel, so the connection stays and nothing is lost.
    SetTag(QString());
    ShowFormMakeParamsPerm();
    const QString tag = Tag();
    return tag == QLatin1String("1") || tag == QLatin1String("2") ? tag : QStringLiteral("0");
}

int MDIFormMain::GoOffline(const QString &answer, std::function<void(int)> done, bool writesAwaited)
{
    const auto tell = [&done](int result) {
        if (done)
            done(result);
        return result;
    };
    // The connection may have ended meanwhile (while the question was up).
    if (!m_machine || !IsPortOpen())
        return tell(0);
    if (answer != QLatin1String("1") && answer != QLatin1String("2")) {
        if (!m_goingOffline)
            m_machine->SetOfflineRequested(false);
        return tell(Vb::True);
    }
    if (m_goingOffline) {
        // One going offline at a time; its outcome is every caller's.
        if (done)
            m_offlineDone.append(std::move(done));
        return 0;
    }
    m_goingOffline = true;
    if (done)
        m_offlineDone.append(std::move(done));
    // A device command that runs owns the line: going offline ends it as the
    // line closing does, at once, and the command tells its own end.
    const QList<CommStateMachine::LineWrite> writes = writesAwaited || Global::CommandWorkGoesOn()
        ? QList<CommStateMachine::LineWrite>()
        : m_machine->WaitingWrites();
    if (writes.isEmpty()) {
        SendOffline(answer);
        return 0;
    }
    // The user's changes on their way reach the controller before the line
    // closes; what cannot is named while the line still stands.
    m_offlinePointer.Take(Qt::WaitCursor);
    QPointer<MDIFormMain> self(this);
    WritesWait::Until(*m_machine, this, writes, WritesWait::BoundMs(),
                      [self, answer](const QList<CommStateMachine::LineWrite> &notWritten) {
                          if (!self)
                              return;
                          self->m_offlinePointer.Release();
                          const QString text = WritesWait::NotWrittenText(notWritten, Global::MainDevices().AvxQx());
                          if (!text.isEmpty())
                              Global::ShowMessage(text, MessageStyle::OkOnly + MessageStyle::Exclamation,
                                                  Global::ProgramTitle());
                          self->SendOffline(answer);
                      });
    return 0;
}

bool MDIFormMain::GoingOffline() const
{
    return m_goingOffline || (m_machine && m_machine->OfflineRequested() && IsPortOpen());
}

void MDIFormMain::SendOffline(const QString &answer)
{
    // The connection may have ended meanwhile.
    if (!m_machine || !IsPortOpen()) {
        EndGoingOffline(0);
        return;
    }
    if (answer != QLatin1String("2")) {
        m_machine->SetOfflineRequested(true);
        EndGoingOffline(0);
        return;
    }
    QPointer<MDIFormMain> self(this);
    MakeParamsPerm(true, [self](PermanentResult result) {
        if (!self)
            return;
        int outcome = 0;
        if (!self->m_machine || !self->IsPortOpen()) {
            // The connection has ended meanwhile: offline all the same.
        } else if (result == PermanentResult::Saved || result == PermanentResult::Stopped) {
            self->m_machine->SetOfflineRequested(true);
        } else {
            self->m_machine->SetOfflineRequested(false);
            outcome = Vb::True;
        }
        self->EndGoingOffline(outcome);
    });
}

void MDIFormMain::EndGoingOffline(int result)
{
    m_goingOffline = false;
    const QList<std::function<void(int)>> waiting = std::exchange(m_offlineDone, {});
    for (const std::function<void(int)> &done : waiting)
        done(result);
}

void MDIFormMain::ShowComStatus(int online)
{
    const bool on = online == Vb::True;
    ShowComStatusItems(on);
    if (on)
        m_TimerEmulateQX.stop();
    else
        m_TimerEmulateQX.start();
    SetItemEnabled(QStringLiteral("mnuClearFirmware"), on);
    // A read from the controller has just renamed the set "Unnamed".
    UpdateCaption();
}

void MDIFormMain::ShowComStatusItems(bool on)
{
    m_displayOnline = on;
    SetTextIfChanged(m_comStatusPanel, on ? QStringLiteral("OnLine") : QStringLiteral("OffLine"));
    SetItemEnabled(QStringLiteral("MDIToolbar(1)"), !on);
    SetItemEnabled(QStringLiteral("MDIToolbar(2)"), on);
    SetItemEnabled(QStringLiteral("MDIToolbar(5)"), on);
    SetItemEnabled(QStringLiteral("mnuFileNew"), !on);
    SetItemEnabled(QStringLiteral("mnuToolsReInitDrive"), on);
    SetItemEnabled(QStringLiteral("mnuToolsResetDrive"), on);
    SetItemEnabled(QStringLiteral("mnuToolsSaveDrive"), on);
    SetItemEnabled(QStringLiteral("mnuToolsLoadDrive"), on);
    SetItemChecked(QStringLiteral("mnuToolsOnline"), on);
    SetItemEnabled(QStringLiteral("mnuToolsIOSimulator"), !on);
    NetworkWindows::SetOfflineCommandsEnabled(!on);
    // The items were set above: the lock applies afresh.
    m_commandLock = -1;
    ApplyDeviceCommandLock();
}

void MDIFormMain::UpdateStatusBar()
{
    try {
        ClassQXPID *device = CurrentDevice();
        if (!device)
            return;
        // While connecting nothing has been read yet: the port being tried instead.
        QString mode = m_commUi->ConnectingText();
        if (mode.isEmpty() && IsPortOpen())
            mode = Global::MainDevices().AvxQx().QXModes(Vb::CInt(double(device->ParamValue(RUN_MODE_PARAM))));
        SetTextIfChanged(m_deviceStatusPanel, mode);
        SetTextIfChanged(m_networkPanel, device->Name());
        // Today's date as of the clock's last tick, which comes on the minute.
        if (!m_todayShown) {
            m_timePanel->setToolTip(m_today);
            m_todayShown = true;
        }
    } catch (...) {
        // The panels keep what they showed.
    }
}

void MDIFormMain::TimerEmulateQX_Timer()
{
    UpdateStatusBar();
    if (!isMinimized())
        EmulateDevices();
}

bool MDIFormMain::IsPortOpen() const { return m_machine && m_machine->PortOpen(); }

// ---------------------------------------------------------------- later windows

void MDIFormMain::ShowGettingStartedTips() { FormGettingStarted::ShowModeless(); }

void MDIFormMain::ShowCheckoutWindow() { FormCheckOutMain::ShowCheckout(MdiArea()); }

void MDIFormMain::EmulateDevices()
{
    ClassArvexQXDevices &devices = Global::MainDevices().AvxQx();
    for (qint32 i = 1; i <= devices.Count(); ++i) {
        if (ClassQXPID *device = devices.Item(QVariant(i)))
            Emulation::Emulate(*device);
    }
}

void MDIFormMain::ShowNetworkSelection()
{
    // The network window shows the loaded device; the caption is renewed either way.
    if (FormNetwork *network = NetworkWindows::LoadedNetworkWindow())
        network->TreeViewNetwork_Click();
    UpdateCaption();
}

void MDIFormMain::ShowCommError(const QString &text) { FormCommError::ShowReport(this, text); }

void MDIFormMain::CreateCommMachine()
{
    if (m_machine)
        return;
    m_machine = new CommStateMachine(this);
    m_machine->setObjectName(QStringLiteral("CommStateMachine"));
    m_machine->SetHost(m_commUi.get());
    m_commUi->SetMachine(m_machine);
    // A reset or re-initialise keeps the device commands from the moment it
    // waits in the command parameter until its restart wait has passed.
    connect(m_machine, &CommStateMachine::TurnEnded, this, [this] { ApplyDeviceCommandLock(); });
}

// ---------------------------------------------------------------- close

void MDIFormMain::closeEvent(QCloseEvent *event)
{
    // The shut-down ends with a close of its own, accepted here.
    if (m_unloaded) {
        event->accept();
        return;
    }
    bool done = false;
    m_inCloseEvent = true;
    Global::RunGuarded([&] { done = Unload(); });
    m_inCloseEvent = false;
    if (done)
        event->accept();
    else
        event->ignore();
}
