/*
 * The firmware window is a single MDI child, tracked in g_loaded, that runs buffer, EEPROM and
 * controller commands on the FirmwareLoader owned by a FirmwareUpdate. It has boxes for the page
 * range and EEPROM sizes, and a three-panel status bar fed by the loader's signals. Every menu
 * item and button runs through Handle, which counts commands in progress so that a close asked
 * meanwhile waits until they return. OnLoader wraps work so it runs only as the loader's exclusive
 * work, and OnLine also refuses it while the program's own connection holds the port. Commands are
 * disabled while the shared progress window exists, and closing asks whether to stop running work;
 * the loader outlives the window.
 */
#include "FormFirmware.h"
#include "AppError.h"
#include "FileDialogHost.h"
#include "FirmwareProgress.h"
#include "Global.h"
#include "GlobalOptions.h"
#include "HelpKey.h"
#include "MDIFormFunctions.h"
#include "MessageHost.h"
#include "TextBoxFunctions.h"

#include <QAction>
#include <QCloseEvent>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The window that Load and Loaded hand out. It is cleared when that window accepts its close, and
// by QPointer itself once the window is deleted.
QPointer<FormFirmware> g_loaded;

QString Title() { return Global::ProgramTitle(); }

// An edit box with a tooltip, capped at 110 pixels wide and parented to its group.
QLineEdit *Box(const QString &tip, QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setToolTip(tip);
    box->setMaximumWidth(110);
    return box;
}

// Entering a box selects its text.
class SelectOnFocus : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn)
            if (auto *box = qobject_cast<QLineEdit *>(watched))
                QTimer::singleShot(0, box, [box] { box->selectAll(); });
        // Returning false lets the box still receive the event.
        return false;
    }
};

} // namespace

FormFirmware *FormFirmware::Loaded() { return g_loaded.data(); }

FormFirmware *FormFirmware::Load(QMdiArea *area, FirmwareUpdate &update)
{
    // A second Load returns the existing window, even when given another area or update.
    if (FormFirmware *form = g_loaded.data())
        return form;
    auto *form = new FormFirmware(update);
    form->setAttribute(Qt::WA_DeleteOnClose);
    // Without an area, the window stays a top-level widget.
    if (area)
        MDIFormFunctions::AddChild(area, form);
    return form;
}

FormFirmware *FormFirmware::Open(QMdiArea *area, FirmwareUpdate &update)
{
    FormFirmware *form = Load(area, update);
    MDIFormFunctions::ShowAndFocus(form);
    // A window not hosted in an MDI subwindow is raised on its own.
    if (!qobject_cast<QMdiSubWindow *>(form->parentWidget()))
        form->raise();
    return form;
}

// Its child window follows as by its close box.
void FormFirmware::Unload() { close(); }

FormFirmware::FormFirmware(FirmwareUpdate &update, QWidget *parent)
    : QWidget(parent), m_update(update), m_loader(update.Loader())
{
    // The program's one firmware window; another made directly stays apart.
    if (!g_loaded)
        g_loaded = this;
    setWindowTitle(QStringLiteral("Firmware Update"));
    HelpKey::Install(this, QStringLiteral("html\\Firmware Update.htm"));

    // Menus.
    auto *bar = new QMenuBar(this);
    // Each menu and its menu action get the same object name. The menus are kept in m_menus for
    // SetMenusEnabled.
    auto addMenu = [&](const QString &name, const QString &caption) {
        QMenu *menu = bar->addMenu(caption);
        menu->setObjectName(name);
        menu->menuAction()->setObjectName(name);
        m_menus.append(menu);
        return menu;
    };
    auto addItem = [&](QMenu *menu, const QString &name, const QString &caption, std::function<void()> action) {
        QAction *a = menu->addAction(caption);
        a->setObjectName(name);
        // Every item runs through Handle, so it counts as a command in progress while it asks its
        // questions.
        connect(a, &QAction::triggered, this, [this, action] { Handle(action); });
        return a;
    };
    QMenu *file = addMenu(QStringLiteral("mnuFile"), QStringLiteral("&File"));
    addItem(file, QStringLiteral("mnuFileLoad"), QStringLiteral("&Load File(s) into Buffer..."),
            OnLoader([this] { mnuFileLoad_Click(); }));
    addItem(file, QStringLiteral("mnuFileSaveAs"), QStringLiteral("Save Buffer &As..."),
            OnLoader([this] { mnuFileSaveAs_Click(); }));
    // Exit runs inside Handle, so closeEvent sees m_handling at 1 and defers. Handle then reissues
    // Unload once the item has returned.
    addItem(file, QStringLiteral("mnuFileExit"), QStringLiteral("&Exit"), [this] { Unload(); });
    QMenu *options = addMenu(QStringLiteral("mnuOptions"), QStringLiteral("&Options"));
    // This item is not wrapped in OnLoader, so it runs even while the loader works.
    // ApplyCommSettings runs even when no dialog is set.
    addItem(options, QStringLiteral("mnuCommunications"), QStringLiteral("&Communications"), [this] {
        // The dialog stores the choice in the program's settings of this run.
        if (communicationsDialog)
            communicationsDialog(this);
        ApplyCommSettings();
    });
    QMenu *commands = addMenu(QStringLiteral("mnuCommands"), QStringLiteral("&Commands"));
    addItem(commands, QStringLiteral("mnuCommandsWrite"), QStringLiteral("&Write buffer to EEPROM"),
            OnLine([this] { mnuCommandsWrite_Click(); }));
    addItem(commands, QStringLiteral("mnuCommandsVerify"), QStringLiteral("&Verify EEPROM equals buffer"),
            OnLine([this] { mnuCommandsVerify_Click(); }));
    addItem(commands, QStringLiteral("mnuCommandsRead"), QStringLiteral("&Read EEPROM into buffer"),
            OnLine([this] { mnuCommandsRead_Click(); }));
    commands->addSeparator();
    addItem(commands, QStringLiteral("mnuCommandsEraseBuffer"), QStringLiteral("&Erase buffer"),
            OnLoader([this] { mnuCommandsEraseBuffer_Click(); }));
    addItem(commands, QStringLiteral("mnuCommandsClearBuffer"), QStringLiteral("&Clear buffer"),
            OnLoader([this] { mnuCommandsClearBuffer_Click(); }));
    QMenu *macros = addMenu(QStringLiteral("mnuMacros"), QStringLiteral("&Macros"));
    QMenu *qx = macros->addMenu(QStringLiteral("&Arvex QX"));
    qx->setObjectName(QStringLiteral("mnuMacrosArvexQX"));
    // These members call Handle again, so m_handling reaches 2 while a macro runs. Only the outer
    // return acts on a pending close.
    addItem(qx, QStringLiteral("mnuEraseByteZero"), QStringLiteral("Erase Byte Zero"),
            [this] { mnuEraseByteZero_Click(); });
    addItem(qx, QStringLiteral("mnuMacrosArvexQXFirmware"), QStringLiteral("Load PID &Firmware"),
            [this] { PIDFirmLoadMacro(); });
    addItem(qx, QStringLiteral("mnuMacrosCustomFirm"), QStringLiteral("Load Custom Firmware"),
            [this] { CustomFirmLoadMacro(); });
    addItem(qx, QStringLiteral("mnuClearByteZero"), QStringLiteral("Clear Byte Zero"),
            [this] { mnuClearByteZero_Click(); });

    // Buttons.
    auto button = [&](const QString &name, const QString &caption, std::function<void()> action) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(name);
        // Kept in m_buttons so SetMenusEnabled can disable every button with the menus.
        connect(b, &QPushButton::clicked, this, [this, action] { Handle(action); });
        m_buttons.append(b);
        return b;
    };
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(button(QStringLiteral("btnFullReset"), QStringLiteral("Send full reset"),
                              OnLine([this] { m_loader.SendFullReset(); })));
    buttons->addWidget(button(QStringLiteral("btnReadStatus"), QStringLiteral("Read Status"),
                              OnLine([this] { btnReadStatus_Click(); })));
    buttons->addWidget(button(QStringLiteral("btnWriteEntryCode"), QStringLiteral("Write Entry Code"),
                              OnLine([this] { btnWriteEntryCode_Click(); })));
    buttons->addWidget(button(QStringLiteral("btnReadConfig"), QStringLiteral("Read Config"),
                              OnLine([this] { btnReadConfig_Click(); })));
    buttons->addWidget(
        button(QStringLiteral("btnSendReset"), QStringLiteral("Send Reset"), OnLine([this] { btnSendReset_Click(); })));
    buttons->addStretch();

    // Programming options.
    auto *programming = new QGroupBox(QStringLiteral("Programming Options"), this);
    auto *pg = new QGridLayout(programming);
    m_textEECode = Box(QStringLiteral("ID code for EEPROM"), programming);
    pg->addWidget(new QLabel(QStringLiteral("EEPROM IC Code"), programming), 0, 0);
    pg->addWidget(m_textEECode, 0, 1);
    pg->addWidget(new QLabel(QStringLiteral("EEPROM Pages"), programming), 1, 0);
    m_optionAll = new QRadioButton(QStringLiteral("All"), programming);
    m_optionAll->setToolTip(QStringLiteral("All EEPROM pages"));
    m_optionPage = new QRadioButton(QStringLiteral("From"), programming);
    m_optionPage->setToolTip(QStringLiteral("Selected EEPROM pages"));
    m_textFromPage = Box(QStringLiteral("EEPROM start page"), programming);
    m_textToPage = Box(QStringLiteral("EEPROM stop page"), programming);
    pg->addWidget(m_optionAll, 2, 0);
    pg->addWidget(m_optionPage, 3, 0);
    pg->addWidget(m_textFromPage, 3, 1);
    pg->addWidget(new QLabel(QStringLiteral("to"), programming), 3, 2);
    pg->addWidget(m_textToPage, 3, 3);
    connect(m_optionAll, &QRadioButton::clicked, this, [this] { OptionAll_Click(); });
    connect(m_optionPage, &QRadioButton::clicked, this, [this] { OptionPage_Click(); });

    auto *specs = new QGroupBox(QStringLiteral("EEPROM Specifications"), this);
    auto *sg = new QGridLayout(specs);
    m_textEESize = Box(QStringLiteral("Size of EEPROM in bytes"), specs);
    m_textPageSize = Box(QStringLiteral("Size of EEPROM page in bytes"), specs);
    m_textTotalPages = Box(QStringLiteral("Total pages in EEPROM (calculated)"), specs);
    // Filled only by UpdateTotalPages, so it is left out of the select-on-focus boxes.
    m_textTotalPages->setReadOnly(true);
    sg->addWidget(new QLabel(QStringLiteral("Size (Bytes)"), specs), 0, 0);
    sg->addWidget(m_textEESize, 0, 1);
    sg->addWidget(new QLabel(QStringLiteral("Page Size (Bytes)"), specs), 1, 0);
    sg->addWidget(m_textPageSize, 1, 1);
    sg->addWidget(new QLabel(QStringLiteral("Total Pages"), specs), 2, 0);
    sg->addWidget(m_textTotalPages, 2, 1);
    connect(m_textEESize, &QLineEdit::textChanged, this, [this] { UpdateTotalPages(); });
    connect(m_textPageSize, &QLineEdit::textChanged, this, [this] { UpdateTotalPages(); });
    auto *selector = new SelectOnFocus(this);
    for (QLineEdit *b : {m_textEECode, m_textEESize, m_textPageSize, m_textFromPage, m_textToPage})
        b->installEventFilter(selector);

    m_statusBar = new QStatusBar(this);
    m_statusBar->setSizeGripEnabled(false);
    for (int i = 0; i < 3; ++i) {
        m_panels[i] = new QLabel(m_statusBar);
        // Panel 0 gets stretch 2 and the other two get 1 each. With this 2:1:1 split, the settings
        // panel takes about half of the shared width.
        m_statusBar->addPermanentWidget(m_panels[i], i == 0 ? 2 : 1);
    }
    m_panels[0]->setObjectName(QStringLiteral("sbrComSettings"));
    m_panels[1]->setObjectName(QStringLiteral("sbrCRCErrors"));
    m_panels[2]->setObjectName(QStringLiteral("sbrNoResponses"));

    auto *middle = new QHBoxLayout;
    middle->addLayout(buttons);
    auto *groups = new QVBoxLayout;
    groups->addWidget(programming);
    groups->addWidget(specs);
    middle->addLayout(groups, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setMenuBar(bar);
    layout->addLayout(middle, 1);
    layout->addWidget(m_statusBar);

    // What the loader reports, shown. Its messages are the update's to show;
    // its progress window is shared with the update from the main menu, and
    // the window's commands are off while it is loaded.
    FirmwareProgress &progress = FirmwareProgress::Of(m_loader);
    // Commands are off exactly while the progress window exists, whoever showed it.
    connect(&progress, &FirmwareProgress::WindowLoaded, this, [this](bool loaded) { SetMenusEnabled(!loaded); });
    connect(&m_loader, &FirmwareLoader::CountsChanged, this, [this](qint16 crc, qint16 none) {
        m_panels[1]->setText(QStringLiteral("CRC Errors: %1").arg(crc));
        m_panels[2]->setText(QStringLiteral("No Responses: %1").arg(none));
    });
    connect(&m_loader, &FirmwareLoader::CommSettingsApplied, this, [this](const QString &text) {
        m_panels[0]->setText(text);
        // The window never gets narrower than its panels (a device path is long).
        m_statusBar->setMinimumWidth(m_statusBar->sizeHint().width());
    });
    connect(&m_loader, &FirmwareLoader::StatusTextChanged, this, [this](const QString &text) {
        if (text.isEmpty())
            m_statusBar->clearMessage();
        else
            m_statusBar->showMessage(text);
        // Paints now rather than at a later event pass.
        m_statusBar->repaint();
    });
    // The window shows the settings an update step or byte-zero write used.
    connect(&m_loader, &FirmwareLoader::UpdatePagesChosen, this, [this](int from, int to) {
        m_textEESize->setText(QString::number(FirmwareLoader::ImageSize));
        m_textPageSize->setText(QString::number(FirmwareLoader::DefaultPageSize));
        m_optionAll->setChecked(true);
        // OptionAll_Click sets 0 and LastPage and locks the boxes. The next lines then overwrite
        // them with the chosen range, so the locked boxes show what the step used.
        OptionAll_Click();
        m_textFromPage->setText(QString::number(from));
        m_textToPage->setText(QString::number(to));
        m_textEECode->setText(QStringLiteral("1"));
    });

    // Load: the present serial settings, an erased buffer and no counts,
    // the default ranges and sizes. Opened while the update runs, the window
    // shows the update's buffer and counts as they are.
    if (!m_loader.Busy() && !progress.Window())
        m_loader.ResetForWindow();
    ApplyCommSettings();
    m_panels[1]->setText(QStringLiteral("CRC Errors: %1").arg(m_loader.CrcErrorCount()));
    m_panels[2]->setText(QStringLiteral("No Responses: %1").arg(m_loader.NoResponseCount()));
    m_optionAll->setChecked(true);
    OptionAll_Click();
    m_textEESize->setText(QString::number(FirmwareLoader::ImageSize));
    m_textPageSize->setText(QString::number(FirmwareLoader::DefaultPageSize));
    UpdateTotalPages();
    m_textEECode->setText(QStringLiteral("1"));
    // Opened while the update runs: its commands wait until it has ended.
    SetMenusEnabled(!progress.Window());
    MDIFormFunctions::RegisterForm(this);
}

FormFirmware::~FormFirmware()
{
    // The loader and its progress window outlive the window.
    m_loader.disconnect(this);
    // The progress object is found again through Of. Disconnecting stops WindowLoaded from
    // reaching this departing window.
    FirmwareProgress::Of(m_loader).disconnect(this);
}

void FormFirmware::Handle(const std::function<void()> &action)
{
    // The counter nests. A command that calls Handle again raises it to 2, and only the return
    // that brings it back to 0 acts on a pending close.
    ++m_handling;
    Global::RunGuarded(action);
    // A close asked for while the command ran comes now that it has returned.
    if (--m_handling == 0 && m_closePending) {
        m_closePending = false;
        // Deferred to the next event pass, so the close comes after the calling stack, which may
        // still use this window, has unwound.
        QTimer::singleShot(0, this, &FormFirmware::Unload);
    }
}

std::function<void()> FormFirmware::OnLoader(std::function<void()> work)
{
    // The wrapper captures this. Its work runs only if the loader accepts it as its one piece of
    // work, and the result is dropped.
    return [this, work = std::move(work)] { m_loader.RunExclusive(work); };
}

std::function<void()> FormFirmware::OnLine(std::function<void()> work)
{
    // The same as OnLoader, with the port check of RunOnLine first. The result is dropped.
    return [this, work = std::move(work)] { m_update.RunOnLine(work); };
}

void FormFirmware::closeEvent(QCloseEvent *event)
{
    // A command of this window still asking its questions closes the window
    // once it has returned.
    if (m_handling > 0) {
        m_closePending = true;
        event->ignore();
        return;
    }
    // Work on the loader, whoever started it, stops only when the user says
    // so, as Cancel stops it; kept, the window stays. The loader outlives it.
    // Asked already by the program's end, it is stopped without a question.
    if (EndAnswered()) {
        if (m_loader.Busy() && !m_loader.StopRequested())
            m_loader.Cancel();
    } else if (!m_update.AskToStop()) {
        event->ignore();
        return;
    }
    // Gone for the program now, though deleted only later.
    if (g_loaded == this)
        g_loaded = nullptr;
    event->accept();
}

bool FormFirmware::AskAtEnd()
{
    // A command of this window still asks its questions: the window cannot go now.
    if (m_handling > 0)
        return false;
    // Stops nothing itself. The answer is left to the caller at the program's end.
    return m_update.AskWhetherToStop();
}

QString FormFirmware::StatusPanel(int panel) const
{
    // Panel 0 is the status bar's temporary message and 1 to 3 are the permanent panels; for
    // example, 2 gives the CRC text. Any other number gives an empty string.
    if (panel == 0)
        return m_statusBar->currentMessage();
    return panel >= 1 && panel <= 3 ? m_panels[panel - 1]->text() : QString();
}

// Searches all descendants by object name, for example "mnuCommandsRead". It returns null when
// there is no match.
QAction *FormFirmware::MenuAction(const QString &name) const { return findChild<QAction *>(name); }

FormProgress *FormFirmware::Progress() const { return FirmwareProgress::Of(m_loader).Window(); }

void FormFirmware::ApplyCommSettings()
{
    try {
        m_loader.ApplyCommSettings();
    } catch (const AppError &) {
        // The panel shows the settings all the same; the next command tells why the port refuses them.
    }
}

void FormFirmware::UpdateTotalPages()
{
    bool a = false, b = false;
    // For example, 32768 and 128 give 256. Integer division drops any part page, and a box that
    // does not parse, or a page size of 0, leaves the old total shown.
    const qint64 size = m_textEESize->text().trimmed().toLongLong(&a);
    const qint64 page = m_textPageSize->text().trimmed().toLongLong(&b);
    if (a && b && page > 0)
        m_textTotalPages->setText(QString::number(size / page));
}

void FormFirmware::OptionAll_Click()
{
    m_textFromPage->setText(QStringLiteral("0"));
    // Choosing All locks the range to 0..LastPage. OptionPage_Click only unlocks the boxes and
    // keeps their values.
    m_textToPage->setText(QString::number(FirmwareLoader::LastPage));
    m_textFromPage->setEnabled(false);
    m_textToPage->setEnabled(false);
}

void FormFirmware::OptionPage_Click()
{
    m_textFromPage->setEnabled(true);
    m_textToPage->setEnabled(true);
}

bool FormFirmware::ValidateEntries()
{
    FirmwareLoader::PageSettings pages;
    // Each check stops at the first box out of range. Nothing reaches the loader until every check
    // passes.
    if (!TextBoxFunctions::ValidateRange(m_textEECode, QStringLiteral("EEPROM IC Code"), 1, 2))
        return false;
    pages.icCode = quint8(m_textEECode->text().trimmed().toInt());
    if (!TextBoxFunctions::ValidateRange(m_textEESize, QStringLiteral("EEPROM Size"), 1, FirmwareLoader::ImageSize))
        return false;
    // A page travels in one frame, its length in one byte.
    if (!TextBoxFunctions::ValidateRange(m_textPageSize, QStringLiteral("Page Size"), 1, FirmwareLoader::MaxPageSize))
        return false;
    pages.pageSize = m_textPageSize->text().trimmed().toInt();
    const int size = m_textEESize->text().trimmed().toInt();
    if (m_optionAll->isChecked()) {
        // For example, pages 0 to 3 of 64 bytes need (3+1)×64 = 256 bytes. A smaller EEPROM size
        // is refused, and focus moves to the page size.
        if ((FirmwareLoader::LastPage + 1) * pages.pageSize > size) {
            Global::ShowMessage(QStringLiteral("Pages 0 to %1 of %2 bytes end past the EEPROM size of %3 bytes.")
                                    .arg(FirmwareLoader::LastPage)
                                    .arg(pages.pageSize)
                                    .arg(size),
                                MessageStyle::Exclamation, Title());
            m_textPageSize->setFocus();
            return false;
        }
        pages.from = 0;
        pages.to = FirmwareLoader::LastPage;
        m_loader.SetPageSettings(pages);
        return true;
    }
    // The range is checked against the total as shown. For example, a total of 256 allows pages 0
    // to 255, and To may not precede From.
    const int total = m_textTotalPages->text().trimmed().toInt();
    // A blank or non-numeric total reads as 0, which leaves a range ending at -1.
    if (!TextBoxFunctions::ValidateRange(m_textFromPage, QStringLiteral("'From Page'"), 0, total - 1))
        return false;
    pages.from = m_textFromPage->text().trimmed().toInt();
    if (!TextBoxFunctions::ValidateRange(m_textToPage, QStringLiteral("'To Page'"), pages.from, total - 1))
        return false;
    pages.to = m_textToPage->text().trimmed().toInt();
    m_loader.SetPageSettings(pages);
    return true;
}

void FormFirmware::SetMenusEnabled(bool on)
{
    // Disabling a menu's action disables its title, so none of its items, Exit included, can be
    // reached. The edit boxes stay usable.
    for (QMenu *menu : std::as_const(m_menus))
        menu->menuAction()->setEnabled(on);
    for (QPushButton *b : std::as_const(m_buttons))
        b->setEnabled(on);
}

void FormFirmware::mnuFileLoad_Click()
{
    const QStringList files = m_update.ChooseFirmwareFiles(this);
    // Every chosen file is loaded into the buffer in turn, in the order the dialog returned them.
    for (const QString &f : files)
        m_loader.LoadFirmwareFile(f);
}

void FormFirmware::mnuFileSaveAs_Click()
{
    FileDialogOptions options;
    options.filter = FirmwareUpdate::HexFilter();
    options.overwritePrompt = true;
    // An empty path, from a cancelled dialog, saves nothing.
    const QString path = Global::FileDialogs().GetSaveFileName(this, options);
    if (!path.isEmpty())
        m_loader.SaveBuffer(path);
}

void FormFirmware::mnuCommandsRead_Click()
{
    // Reapplied before validation, because UpdatePagesChosen can leave another range in the boxes
    // while All stays checked. This way a checked All always uses 0..LastPage.
    if (m_optionAll->isChecked())
        OptionAll_Click();
    if (ValidateEntries())
        m_loader.RunEEPromStateMachine(FirmwareLoader::EE_CMD_READ);
}

void FormFirmware::mnuCommandsVerify_Click()
{
    if (m_optionAll->isChecked())
        OptionAll_Click();
    if (ValidateEntries())
        m_loader.RunEEPromStateMachine(FirmwareLoader::EE_CMD_VERIFY);
}

void FormFirmware::mnuCommandsWrite_Click()
{
    if (m_optionAll->isChecked())
        OptionAll_Click();
    if (ValidateEntries())
        m_loader.RunEEPromStateMachine(FirmwareLoader::EE_CMD_WRITE);
}

void FormFirmware::mnuCommandsEraseBuffer_Click()
{
    // Fills the whole buffer in place and then confirms. Nothing is sent to the controller.
    m_loader.FillBytes(m_loader.ImageBuffer(), 0xFF);
    Global::ShowMessage(QStringLiteral("Buffer erased to 0xFF"), MessageStyle::Information, Title());
}

void FormFirmware::mnuCommandsClearBuffer_Click()
{
    m_loader.FillBytes(m_loader.ImageBuffer(), 0x00);
    Global::ShowMessage(QStringLiteral("Buffer cleared to 0x00"), MessageStyle::Information, Title());
}

void FormFirmware::btnReadStatus_Click()
{
    m_loader.ReadTag(COMMAND_STATUS_PARAM, [](std::optional<qint16> v) {
        // A read that yields no value shows nothing here.
        if (v)
            Global::ShowMessage(QStringLiteral("Status = %1").arg(*v), MessageStyle::OkOnly, QString());
    });
}

void FormFirmware::btnReadConfig_Click()
{
    m_loader.ReadTag(MODEL_PARAM, [](std::optional<qint16> v) {
        if (v)
            Global::ShowMessage(QStringLiteral("ConfigCode = %1").arg(*v), MessageStyle::OkOnly, QString());
    });
}

void FormFirmware::btnSendReset_Click() { m_loader.WriteCommand(CMD_RESET); }

void FormFirmware::btnWriteEntryCode_Click() { m_loader.WriteCommand(CMD_ENTRY_CODE); }

void FormFirmware::PIDFirmLoadMacro()
{
    // Run through Handle, so a close asked during the update's questions waits until they return.
    Handle([this] { m_update.PIDFirmLoadMacro(); });
}

void FormFirmware::CustomFirmLoadMacro()
{
    Handle([this] { m_update.CustomFirmLoadMacro(this); });
}

void FormFirmware::mnuEraseByteZero_Click()
{
    Handle([this] { m_update.EraseByteZero(); });
}

void FormFirmware::mnuClearByteZero_Click()
{
    Handle([this] { m_update.ClearByteZero(); });
}
