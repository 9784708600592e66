#include "FormFirmware.h"
#include "AppError.h"
#include "RegisterMap.h"
#include "FileDialogHost.h"
#include "FormProgress.h"
#include "Global.h"
#include "GlobalOptions.h"
#include "HexFileFunctions.h"
#include "MDIFormFunctions.h"
#include "MessageHost.h"
#include "TextBoxFunctions.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QPointer<FormFirmware> g_loaded;

QString Title() { return Global::ProgramTitle(); }

const QString kHexFilter = QStringLiteral("Hex Files (*.hex)|*.hex|All Files (*.*)|*.*");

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
        return false;
    }
};

} // namespace

FormFirmware *FormFirmware::Loaded() { return g_loaded.data(); }

QString FormFirmware::FactoryFirmwarePath()
{
    return QDir(Global::ProgramFolder()).filePath(QStringLiteral("Firmware/PID.hex"));
}

FormFirmware *FormFirmware::Open(QMdiArea *area)
{
    FormFirmware *form = g_loaded.data();
    if (!form) {
        form = new FormFirmware;
        form->setAttribute(Qt::WA_DeleteOnClose);
        if (area) {
            QMdiSubWindow *sub = area->addSubWindow(form);
            sub->setAttribute(Qt::WA_DeleteOnClose);
        }
    }
    if (auto *sub = qobject_cast<QMdiSubWindow *>(form->parentWidget())) {
        sub->show();
        if (QMdiArea *a = sub->mdiArea())
            a->setActiveSubWindow(sub);
    } else {
        form->show();
        form->raise();
    }
    form->setFocus();
    return form;
}

FormFirmware::FormFirmware(QWidget *parent)
    : QWidget(parent)
    , m_image(ImageSize, char(0xFF))
{
    g_loaded = this;
    setWindowTitle(QStringLiteral("Firmware Update"));
    m_master.SetmbCommControl(&m_port);
    connect(&m_port, &SerialPortObject::OnComm, this, [this] {
        if (m_port.CommEvent() == SerialPortObject::comEvReceive)
            m_master.mmReceiveEvent();
    });
    connect(&m_master, &ModbusMaster::mbEvent, this, [this](qint32) {
        Global::RunGuarded([this] { RunEEPromStateMachine(EE_CMD_NONE, 0, 0); });
    });
    m_commandTimeout = new QTimer(this);
    m_commandTimeout->setSingleShot(true);

    // Menus.
    auto *bar = new QMenuBar(this);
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
        connect(a, &QAction::triggered, this, [action] { Global::RunGuarded(action); });
        return a;
    };
    QMenu *file = addMenu(QStringLiteral("mnuFile"), QStringLiteral("&File"));
    addItem(file, QStringLiteral("mnuFileLoad"), QStringLiteral("&Load File(s) into Buffer..."), [this] { mnuFileLoad_Click(); });
    addItem(file, QStringLiteral("mnuFileSaveAs"), QStringLiteral("Save Buffer &As..."), [this] { mnuFileSaveAs_Click(); });
    addItem(file, QStringLiteral("mnuFileExit"), QStringLiteral("&Exit"), [this] { close(); });
    QMenu *options = addMenu(QStringLiteral("mnuOptions"), QStringLiteral("&Options"));
    addItem(options, QStringLiteral("mnuCommunications"), QStringLiteral("&Communications"), [this] {
        // The dialog stores the choice in the program's settings of this run.
        if (communicationsDialog)
            communicationsDialog(this);
        ApplyCommSettings();
    });
    QMenu *commands = addMenu(QStringLiteral("mnuCommands"), QStringLiteral("&Commands"));
    addItem(commands, QStringLiteral("mnuCommandsWrite"), QStringLiteral("&Write buffer to EEPROM"), [this] { mnuCommandsWrite_Click(); });
    addItem(commands, QStringLiteral("mnuCommandsVerify"), QStringLiteral("&Verify EEPROM equals buffer"), [this] { mnuCommandsVerify_Click(); });
    addItem(commands, QStringLiteral("mnuCommandsRead"), QStringLiteral("&Read EEPROM into buffer"), [this] { mnuCommandsRead_Click(); });
    commands->addSeparator();
    addItem(commands, QStringLiteral("mnuCommandsEraseBuffer"), QStringLiteral("&Erase buffer"), [this] { mnuCommandsEraseBuffer_Click(); });
    addItem(commands, QStringLiteral("mnuCommandsClearBuffer"), QStringLiteral("&Clear buffer"), [this] { mnuCommandsClearBuffer_Click(); });
    QMenu *macros = addMenu(QStringLiteral("mnuMacros"), QStringLiteral("&Macros"));
    QMenu *qx = macros->addMenu(QStringLiteral("&Arvex QX"));
    qx->setObjectName(QStringLiteral("mnuMacrosArvexQX"));
    addItem(qx, QStringLiteral("mnuEraseByteZero"), QStringLiteral("Erase Byte Zero"), [this] { mnuEraseByteZero_Click(); });
    addItem(qx, QStringLiteral("mnuMacrosArvexQXFirmware"), QStringLiteral("Load PID &Firmware"), [this] { PIDFirmLoadMacro(); });
    addItem(qx, QStringLiteral("mnuMacrosCustomFirm"), QStringLiteral("Load Custom Firmware"), [this] { CustomFirmLoadMacro(); });
    addItem(qx, QStringLiteral("mnuClearByteZero"), QStringLiteral("Clear Byte Zero"), [this] { mnuClearByteZero_Click(); });

    // Buttons.
    auto button = [&](const QString &name, const QString &caption, std::function<void()> action) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(name);
        connect(b, &QPushButton::clicked, this, [action] { Global::RunGuarded(action); });
        return b;
    };
    auto *buttons = new QVBoxLayout;
    buttons->addWidget(button(QStringLiteral("btnFullReset"), QStringLiteral("Send full reset"), [this] { SendFullReset(); }));
    buttons->addWidget(button(QStringLiteral("btnReadStatus"), QStringLiteral("Read Status"), [this] { btnReadStatus_Click(); }));
    buttons->addWidget(button(QStringLiteral("btnWriteEntryCode"), QStringLiteral("Write Entry Code"), [this] { btnWriteEntryCode_Click(); }));
    buttons->addWidget(button(QStringLiteral("btnReadConfig"), QStringLiteral("Read Config"), [this] { btnReadConfig_Click(); }));
    buttons->addWidget(button(QStringLiteral("btnSendReset"), QStringLiteral("Send Reset"), [this] { btnSendReset_Click(); }));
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

    // Load: the present serial settings, counts, ranges, sizes and an erased buffer.
    ApplyCommSettings();
    RefreshCounts();
    m_optionAll->setChecked(true);
    OptionAll_Click();
    m_textEESize->setText(QStringLiteral("131072"));
    m_textPageSize->setText(QStringLiteral("128"));
    UpdateTotalPages();
    m_textEECode->setText(QStringLiteral("1"));
    FillBytes(m_image, 0xFF);
    MDIFormFunctions::RegisterForm(this);
}

FormFirmware::~FormFirmware()
{
    if (m_busyCursor)
        QGuiApplication::restoreOverrideCursor();
    delete m_progress.data();
}

void FormFirmware::closeEvent(QCloseEvent *event)
{
    // A running command ends first; its reply may be lost and sent again.
    m_closing = true;
    m_port.SetRThreshold(0);
    Global::RunGuarded([this] { RunEEPromStateMachine(EE_CMD_NONE, 0, 0); });
    event->accept();
}

QString FormFirmware::StatusPanel(int panel) const
{
    if (panel == 0)
        return m_statusBar->currentMessage();
    return panel >= 1 && panel <= 3 ? m_panels[panel - 1]->text() : QString();
}

QAction *FormFirmware::MenuAction(const QString &name) const
{
    return findChild<QAction *>(name);
}

void FormFirmware::ApplyCommSettings()
{
    const QString port = Global::CommPort();
    m_port.SetCommPort(port);
    const QString settings = Global::BaudRate() + QLatin1Char(',') + Global::Parity() + QStringLiteral(",8,")
                             + Global::StopBits();
    m_port.SetSettings(settings);
    bool number = false;
    port.toInt(&number);
    m_panels[0]->setText((number ? QStringLiteral("Com") + port : port) + QLatin1Char(',') + settings);
}

void FormFirmware::UpdateTotalPages()
{
    bool a = false, b = false;
    const qint64 size = m_textEESize->text().trimmed().toLongLong(&a);
    const qint64 page = m_textPageSize->text().trimmed().toLongLong(&b);
    if (a && b && page > 0)
        m_textTotalPages->setText(QString::number(size / page));
}

void FormFirmware::OptionAll_Click()
{
    m_textFromPage->setText(QStringLiteral("0"));
    m_textToPage->setText(QStringLiteral("1023"));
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
    if (!TextBoxFunctions::ValidateRange(m_textEECode, QStringLiteral("EEPROM IC Code"), 1, 2))
        return false;
    m_icCode = quint8(m_textEECode->text().trimmed().toInt());
    if (!TextBoxFunctions::ValidateRange(m_textEESize, QStringLiteral("EEPROM Size"), 1, ImageSize))
        return false;
    // A page travels in one frame, its length in one byte.
    if (!TextBoxFunctions::ValidateRange(m_textPageSize, QStringLiteral("Page Size"), 1, MaxPageSize))
        return false;
    m_pageSize = m_textPageSize->text().trimmed().toInt();
    const int size = m_textEESize->text().trimmed().toInt();
    if (m_optionAll->isChecked()) {
        if (1024 * m_pageSize > size) {
            Global::ShowMessage(QStringLiteral("Pages 0 to 1023 of %1 bytes end past the EEPROM size of %2 bytes.")
                                    .arg(m_pageSize)
                                    .arg(size),
                                MessageStyle::Exclamation, Title());
            m_textPageSize->setFocus();
            return false;
        }
        return true;
    }
    const int total = m_textTotalPages->text().trimmed().toInt();
    if (!TextBoxFunctions::ValidateRange(m_textFromPage, QStringLiteral("'From Page'"), 0, total - 1))
        return false;
    const int from = m_textFromPage->text().trimmed().toInt();
    return TextBoxFunctions::ValidateRange(m_textToPage, QStringLiteral("'To Page'"), from, total - 1);
}

void FormFirmware::FillBytes(QByteArray &target, quint8 value)
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    target.fill(char(value));
    QGuiApplication::restoreOverrideCursor();
}

void FormFirmware::SetSimpleStatus(const QString &text)
{
    if (text.isEmpty())
        m_statusBar->clearMessage();
    else
        m_statusBar->showMessage(text);
    m_statusBar->repaint();
}

bool FormFirmware::LoadFirmwareFile(const QString &path)
{
    return LoadFirmwareFile(path, m_image);
}

bool FormFirmware::LoadFirmwareFile(const QString &path, QByteArray &image, int *dataBytes)
{
    if (!QFileInfo(path).isFile()) {
        Global::ShowMessage(path + QStringLiteral(" not found."), MessageStyle::Critical, Title());
        return false;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        Global::ShowMessage(QStringLiteral("%1 cannot be read: %2").arg(path, file.errorString()), MessageStyle::OkOnly,
                            QString());
        return false;
    }
    const QByteArray data = file.readAll();
    file.close();
    SetSimpleStatus(QStringLiteral("Loading ") + path);
    // The image changes only when the whole file was good.
    QByteArray scratch = image;
    QString detail;
    int n = 0;
    bool ok = false;
    if (!data.isEmpty() && data.at(0) == '-') {
        n = HexFileFunctions::ReadBinaryRecords(data, scratch, &detail);
        if (n == HexFileFunctions::InvalidLine)
            Global::ShowMessage(QStringLiteral("Invalid firmware record file."), MessageStyle::Critical, Title());
        else if (n == HexFileFunctions::ChecksumError)
            Global::ShowMessage(QStringLiteral("Checksum Error in firmware record file."), MessageStyle::Critical, Title());
        else if (n < 0)
            Global::ShowMessage(detail, MessageStyle::Critical, Title());
        ok = n >= 0;
    } else {
        n = HexFileFunctions::ReadIntelHex(data, scratch, HexFileFunctions::BaseOffset, &detail);
        switch (n) {
        case HexFileFunctions::InvalidLine:
            Global::ShowMessage(QStringLiteral("Invalid hex file."), MessageStyle::Critical, Title());
            break;
        case HexFileFunctions::ChecksumError:
            Global::ShowMessage(QStringLiteral("Checksum Error in hex file."), MessageStyle::Critical, Title());
            break;
        case HexFileFunctions::ExtendedLinear:
            Global::ShowMessage(QStringLiteral("Extended Linear Address encountered in hex file."), MessageStyle::Critical,
                                Title());
            break;
        case HexFileFunctions::InvalidType:
            Global::ShowMessage(QStringLiteral("Invalid record type encountered in hex file."), MessageStyle::Critical,
                                Title());
            break;
        case HexFileFunctions::Malformed:
            Global::ShowMessage(detail, MessageStyle::OkOnly, QString());
            break;
        case HexFileFunctions::Layout:
            Global::ShowMessage(detail, MessageStyle::Critical, Title());
            break;
        default:
            HexFileFunctions::BuildImageHeader(scratch, n);
            ok = true;
            break;
        }
    }
    SetSimpleStatus(QString());
    if (!ok)
        return false;
    image = scratch;
    if (dataBytes)
        *dataBytes = n;
    return true;
}

bool FormFirmware::SaveBuffer(const QString &path)
{
    QGuiApplication::setOverrideCursor(Qt::BusyCursor);
    ShowProgress(QStringLiteral("Saving Buffer to File"), true);
    m_progress->ProgressBar()->setRange(0, ImageSize - 1);
    SetSimpleStatus(QStringLiteral("Saving ") + path);
    QSaveFile file(path);
    bool done = false;
    QString failure;
    if (!file.open(QIODevice::WriteOnly)) {
        failure = file.errorString();
    } else {
        QByteArray text;
        text.reserve(ImageSize * 4);
        int i = 0;
        for (; i < ImageSize && !m_cancel; ++i) {
            static const char digits[] = "0123456789ABCDEF";
            const quint8 b = quint8(m_image.at(i));
            text.append(digits[b >> 4]).append(digits[b & 15]).append("\r\n");
            if ((i & 0xFFF) == 0)
                m_progress->ProgressBar()->setValue(i);
        }
        done = i == ImageSize;
        if (done) {
            m_progress->ProgressBar()->setValue(ImageSize - 1);
            if (file.write(text) != text.size() || !file.commit())
                failure = file.errorString();
        } else {
            file.cancelWriting();
        }
    }
    QGuiApplication::restoreOverrideCursor();
    CloseProgress();
    SetSimpleStatus(QString());
    if (!failure.isEmpty()) {
        Global::ShowMessage(QStringLiteral("The buffer was not saved to %1: %2").arg(path, failure),
                            MessageStyle::Exclamation, Title());
        return false;
    }
    return done;
}

void FormFirmware::ShowProgress(const QString &caption, bool visible)
{
    if (!m_progress) {
        m_progress = new FormProgress(this);
        m_progress->onCancel = [this] { m_cancel = true; };
        QPointer<FormFirmware> self(this);
        m_progress->onUnload = [self] {
            if (self)
                self->SetMenusEnabled(true);
        };
        SetMenusEnabled(false);
    }
    if (!caption.isEmpty())
        m_progress->setWindowTitle(caption);
    if (visible)
        m_progress->show();
}

void FormFirmware::CloseProgress()
{
    delete m_progress.data();
}

void FormFirmware::SetMenusEnabled(bool on)
{
    for (QMenu *menu : std::as_const(m_menus))
        menu->menuAction()->setEnabled(on);
}

void FormFirmware::mnuFileLoad_Click()
{
    FileDialogOptions options;
    options.filter = kHexFilter;
    options.filterIndex = 1;
    options.fileName = QDir(Global::ProgramFolder()).filePath(QStringLiteral("Firmware/*.hex"));
    options.fileMustExist = true;
    const QStringList files = Global::FileDialogs().GetOpenFileNames(this, options);
    for (const QString &f : files)
        LoadFirmwareFile(f);
}

void FormFirmware::mnuFileSaveAs_Click()
{
    FileDialogOptions options;
    options.filter = kHexFilter;
    options.overwritePrompt = true;
    const QString path = Global::FileDialogs().GetSaveFileName(this, options);
    if (!path.isEmpty())
        SaveBuffer(path);
}

void FormFirmware::mnuCommandsRead_Click()
{
    if (m_optionAll->isChecked())
        OptionAll_Click();
    if (ValidateEntries())
        RunEEPromStateMachine(EE_CMD_READ, 0, 0);
}

void FormFirmware::mnuCommandsVerify_Click()
{
    if (m_optionAll->isChecked())
        OptionAll_Click();
    if (ValidateEntries())
        RunEEPromStateMachine(EE_CMD_VERIFY, 0, 0);
}

void FormFirmware::mnuCommandsWrite_Click()
{
    if (m_optionAll->isChecked())
        OptionAll_Click();
    StartWriteAndVerify();
}

void FormFirmware::mnuCommandsEraseBuffer_Click()
{
    FillBytes(m_image, 0xFF);
    Global::ShowMessage(QStringLiteral("Buffer erased to 0xFF"), MessageStyle::Information, Title());
}

void FormFirmware::mnuCommandsClearBuffer_Click()
{
    FillBytes(m_image, 0x00);
    Global::ShowMessage(QStringLiteral("Buffer cleared to 0x00"), MessageStyle::Information, Title());
}

void FormFirmware::btnReadStatus_Click()
{
    if (const auto v = ReadTag(COMMAND_STATUS_PARAM))
        Global::ShowMessage(QStringLiteral("Status = %1").arg(*v), MessageStyle::OkOnly, QString());
}

void FormFirmware::btnReadConfig_Click()
{
    if (const auto v = ReadTag(MODEL_PARAM))
        Global::ShowMessage(QStringLiteral("ConfigCode = %1").arg(*v), MessageStyle::OkOnly, QString());
}

void FormFirmware::btnSendReset_Click()
{
    if (const auto mode = ReadAddressMode())
        WriteTag(qint16(COMMAND_ENTRY_PARAM - *mode), qint16(CMD_RESET));
}

void FormFirmware::btnWriteEntryCode_Click()
{
    if (const auto mode = ReadAddressMode())
        WriteTag(qint16(COMMAND_ENTRY_PARAM - *mode), qint16(CMD_ENTRY_CODE));
}
