/*
 * Edits the serial line (port, baud rate, parity, stop bits) and the retry counts and timings used
 * on it. The constructor fills the lists and selects the stored values through SelectEntry, whose
 * handlers copy each selection into m_baudRate, m_parity and m_stopBits; it then disables the line
 * lists while online. The four number boxes are checked by eventFilter when the focus leaves them,
 * and by Apply through LeaveFocusedBox. Apply reads all four numbers first and stores the line
 * settings only while the port is closed. It then stores the retry counts and timings and calls
 * the host's UpdateModbusMasterTimings. One modeless instance is tracked in g_current, while
 * ShowModal runs a separate one; both are refused while the firmware loader holds the line.
 */
#include "FormCommunications.h"
#include "AppError.h"
#include "DialogHost.h"
#include "DialogSupport.h"
#include "Global.h"
#include "MDIFormFunctions.h"
#include "MDIFormMainFirmware.h"
#include "PathFunctions.h"
#include "SerialPortObject.h"
#include "GlobalOnline.h"
#include "GlobalOptions.h"
#include "GlobalSettings.h"
#include "TextBoxFunctions.h"
#include "Vb.h"

#include <QComboBox>
#include <QFile>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSerialPortInfo>
#include <QStatusBar>
#include <QVBoxLayout>

#include <sys/stat.h>

namespace {

// The open modeless window. QPointer turns null when the window is deleted on close.
QPointer<FormCommunications> g_current;

// The numbered ports offered as "Com 1" to "Com 16"; the value stored for each is its number as
// text.
const int PortNumbers = 16;
const QStringList BaudRates = {QStringLiteral("2400"), QStringLiteral("4800"), QStringLiteral("9600"),
                               QStringLiteral("19200"), QStringLiteral("38400")};
const QStringList StopBitsList = {QStringLiteral("1"), QStringLiteral("2")};
// List positions of the stored defaults, used when a stored value matches no entry. indexOf gives
// -1 if a default is missing from its list.
const int DefaultBaudIndex = int(BaudRates.indexOf(SettingKeys::BaudRate.Default()));
const int DefaultStopIndex = int(StopBitsList.indexOf(SettingKeys::StopBits.Default()));
// The default port number turned into a list position; a default of "1" would give 0.
const int DefaultPortIndex = SettingKeys::CommPort.Default().toInt() - 1;
// A usual path of a USB serial adapter, which the Com Port box shows whole.
const QString UsualDevicePath = QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");

QPushButton *button(const QString &caption, const QString &tip, QWidget *parent)
{
    auto *b = new QPushButton(caption, parent);
    b->setToolTip(tip);
    // Return presses the focused button, else OK (the default).
    b->setAutoDefault(true);
    // A click leaves the focus where it is; the button itself leaves the box.
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

QLineEdit *textBox(const QString &tip, QWidget *parent)
{
    auto *box = new QLineEdit(parent);
    box->setToolTip(tip);
    // Narrow, since each of these boxes holds only a short number.
    box->setMaximumWidth(70);
    DialogSupport::SelectAllOnFocus(box);
    return box;
}

// The list position of a port number "1".."16"; -1 for anything else.
int portIndex(const QString &port)
{
    // For example, " 3 " gives 2, while "0", "17" and "/dev/ttyUSB0" each give -1.
    bool ok = false;
    const int n = port.trimmed().toInt(&ok);
    return ok && n >= 1 && n <= PortNumbers ? n - 1 : -1;
}

} // namespace

FormCommunications::FormCommunications(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("PC Communications"));
    MDIFormFunctions::RegisterForm(this);

    m_comboCommPort = new QComboBox(this);
    m_comboCommPort->setToolTip(QStringLiteral("Communications port"));
    // Besides the listed ports, the path of any serial device can be typed in.
    m_comboCommPort->setEditable(true);
    // Typed text is never added as an entry; ChosenPort reads it straight from the edit text.
    m_comboCommPort->setInsertPolicy(QComboBox::NoInsert);
    // Wide enough for a typed device path, measured in the box's own font.
    {
        const QFontMetrics metrics(m_comboCommPort->font());
        // The width of 'x', at least 1 so the division below cannot be by zero.
        const int x = qMax(1, metrics.horizontalAdvance(QLatin1Char('x')));
        // Characters needed, rounded up, plus one. For example, a path 250 px wide with an 'x' 7
        // px wide gives (250 + 6) / 7 + 1 = 37.
        m_comboCommPort->setMinimumContentsLength((metrics.horizontalAdvance(UsualDevicePath) + x - 1) / x + 1);
        m_comboCommPort->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    }
    m_comboBaudRate = new QComboBox(this);
    m_comboBaudRate->setToolTip(QStringLiteral("Baud rate"));
    m_comboParity = new QComboBox(this);
    m_comboParity->setToolTip(QStringLiteral("Parity"));
    m_comboStopBits = new QComboBox(this);
    m_comboStopBits->setToolTip(QStringLiteral("Stop Bits"));

    // The port takes a row of its own across the dialog: a device path is long.
    auto *portRow = new QHBoxLayout;
    auto *portLabel = new QLabel(QStringLiteral("Com Port:"), this);
    portLabel->setBuddy(m_comboCommPort);
    portRow->addWidget(portLabel);
    portRow->addWidget(m_comboCommPort, 1);
    auto *lines = new QGridLayout;
    const QList<QPair<QString, QComboBox *>> lists = {{QStringLiteral("Baud Rate:"), m_comboBaudRate},
                                                      {QStringLiteral("Parity:"), m_comboParity},
                                                      {QStringLiteral("Stop Bits:"), m_comboStopBits}};
    for (int row = 0; row < lists.size(); ++row) {
        auto *label = new QLabel(lists[row].first, this);
        label->setBuddy(lists[row].second);
        lines->addWidget(label, row, 0);
        lines->addWidget(lists[row].second, row, 1);
    }
    // The empty row after the three lists takes any spare height, which keeps the lists at the
    // top.
    lines->setRowStretch(int(lists.size()), 1);

    m_textCRCLevel = textBox(
        QStringLiteral("Number of times Brevane will retry after a CRC error before displaying an error"), this);
    m_textTimeoutLevel =
        textBox(QStringLiteral("Number of times Brevane will retry after timing out before displaying an error"), this);
    auto *frameRetryAttempts = new QGroupBox(QStringLiteral("Retry Attempts"), this);
    frameRetryAttempts->setObjectName(QStringLiteral("FrameRetryAttempts"));
    auto *retry = new QGridLayout(frameRetryAttempts);
    retry->addWidget(new QLabel(QStringLiteral("CRC"), frameRetryAttempts), 0, 0);
    retry->addWidget(m_textCRCLevel, 0, 1);
    retry->addWidget(new QLabel(QStringLiteral("No Response"), frameRetryAttempts), 1, 0);
    retry->addWidget(m_textTimeoutLevel, 1, 1);

    m_textTimeoutTime = textBox(QStringLiteral("Interval that the software waits before a timeout is asserted."), this);
    m_textFrameTimeout =
        textBox(QStringLiteral("Interval that the software waits before examining the incoming frame."), this);
    auto *frameTimings = new QGroupBox(QStringLiteral("Timings"), this);
    auto *timings = new QGridLayout(frameTimings);
    timings->addWidget(new QLabel(QStringLiteral("Timeout (ms)"), frameTimings), 0, 0);
    timings->addWidget(m_textTimeoutTime, 0, 1);
    timings->addWidget(new QLabel(QStringLiteral("Frame Timeout (ms)"), frameTimings), 1, 0);
    timings->addWidget(m_textFrameTimeout, 1, 1);

    m_commandOK = button(QStringLiteral("OK"), QStringLiteral("Accept settings and close window"), this);
    m_commandCancel = button(QStringLiteral("Cancel"), QStringLiteral("Cancel changes and close window"), this);
    m_commandApply = button(QStringLiteral("Apply"), QStringLiteral("Apply changes"), this);
    m_commandDefaults = button(QStringLiteral("Defaults"),
                               QStringLiteral("Reset all communications settings back to default values."), this);
    m_commandHelp = button(QStringLiteral("Help"), QStringLiteral("Display help"), this);

    auto *statusBar = new QStatusBar(this);
    statusBar->setSizeGripEnabled(false);
    m_statusBar1 = new QLabel(statusBar);
    m_statusBar1->setObjectName(QStringLiteral("StatusBar1"));
    statusBar->addWidget(m_statusBar1, 1);

    auto *right = new QVBoxLayout;
    right->addWidget(frameRetryAttempts);
    right->addWidget(frameTimings);
    auto *top = new QHBoxLayout;
    top->addLayout(lines);
    top->addSpacing(12);
    top->addLayout(right);
    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {m_commandOK, m_commandCancel, m_commandApply, m_commandDefaults, m_commandHelp})
        buttons->addWidget(b);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(portRow);
    layout->addLayout(top);
    layout->addLayout(buttons);
    layout->addWidget(statusBar);
    // The dialog keeps its layout's size hint and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // Filtered so eventFilter can check each number when the focus leaves its box.
    for (QLineEdit *box : {m_textCRCLevel, m_textTimeoutLevel, m_textTimeoutTime, m_textFrameTimeout})
        box->installEventFilter(this);

    // Connected to currentIndexChanged rather than to clicks, so SelectEntry and keyboard changes
    // also copy the selection into the chosen values.
    connect(m_comboBaudRate, &QComboBox::currentIndexChanged, this,
            [this] { Global::RunGuarded([this] { ComboBaudRate_Click(); }); });
    connect(m_comboParity, &QComboBox::currentIndexChanged, this,
            [this] { Global::RunGuarded([this] { ComboParity_Click(); }); });
    connect(m_comboStopBits, &QComboBox::currentIndexChanged, this,
            [this] { Global::RunGuarded([this] { ComboStopBits_Click(); }); });
    connect(m_commandOK, &QPushButton::clicked, this, [this] { Global::RunGuarded([this] { CommandOK_Click(); }); });
    connect(m_commandCancel, &QPushButton::clicked, this, [this] { CommandCancel_Click(); });
    connect(m_commandApply, &QPushButton::clicked, this,
            [this] { Global::RunGuarded([this] { CommandApply_Click(); }); });
    connect(m_commandDefaults, &QPushButton::clicked, this,
            [this] { Global::RunGuarded([this] { CommandDefaults_Click(); }); });
    connect(m_commandHelp, &QPushButton::clicked, this, [this] { CommandHelp_Click(); });
    // Return presses OK unless another button has the focus, since every button is auto-default.
    m_commandOK->setDefault(true);
    DialogSupport::InstallHelpKey(this, [this] { CommandHelp_Click(); });

    // The order matters. The lists must be filled before ShowCurrentValues selects in them, and
    // its selections run the Combo handlers that set m_baudRate, m_parity and m_stopBits.
    Global::RunGuarded([this] {
        FillLists();
        ShowCurrentValues();
        EnableLineControls();
    });
}

FormCommunications *FormCommunications::Current() { return g_current; }

FormCommunications *FormCommunications::ShowModeless()
{
    // The firmware loader's work keeps the line it began with: no change meanwhile.
    if (FirmwareRefusesLineChange())
        return nullptr;
    // A visible modeless window is brought to the front instead of opening a second one.
    if (g_current && g_current->isVisible()) {
        g_current->raise();
        g_current->activateWindow();
        return g_current;
    }
    auto *form = new FormCommunications(Global::Dialogs().MainWindow());
    form->setAttribute(Qt::WA_DeleteOnClose);
    // Only the modeless one: a modal one opened meanwhile (the firmware window's) leaves it in place.
    g_current = form;
    form->show();
    return form;
}

void FormCommunications::ShowModal(QWidget *owner)
{
    if (FirmwareRefusesLineChange())
        return;
    // Not recorded in g_current, so Current() keeps returning the modeless window, if any.
    FormCommunications form(owner ? owner : Global::Dialogs().MainWindow());
    form.setWindowModality(Qt::ApplicationModal);
    form.exec();
}

QStringList FormCommunications::SystemPorts()
{
    // Excludes /dev/ttyS0 to /dev/ttyS15; the sixteen "Com n" entries already stand for the
    // numbered ports.
    static const QRegularExpression numbered(QStringLiteral("^/dev/ttyS([0-9]|1[0-5])$"));
    QStringList ports;
    const QList<QSerialPortInfo> infos = QSerialPortInfo::availablePorts();
    for (const QSerialPortInfo &info : infos) {
        const QString path = info.systemLocation();
        // Empty paths and duplicates are skipped, and sorting makes the order independent of
        // enumeration.
        if (!path.isEmpty() && !numbered.match(path).hasMatch() && !ports.contains(path))
            ports.append(path);
    }
    ports.sort();
    return ports;
}

QString FormCommunications::SettingsText()
{
    // Built from the stored global values, always with 8 data bits; for example, "38400", "N" and
    // "2" give "38400,N,8,2".
    return Global::BaudRate() + QLatin1Char(',') + Global::Parity() + QStringLiteral(",8,") + Global::StopBits();
}

QString FormCommunications::ChosenSettingsText() const
{
    // The same form, built from the dialog's choices, which may not be stored yet.
    return m_baudRate + QLatin1Char(',') + m_parity + QStringLiteral(",8,") + m_stopBits;
}

QString FormCommunications::StatusText() const { return m_statusBar1->text(); }

void FormCommunications::FillLists()
{
    // Each entry's data is the value stored for it: the number for "Com n", the path for a device.
    for (int n = 1; n <= PortNumbers; ++n)
        m_comboCommPort->addItem(QStringLiteral("Com %1").arg(n), QString::number(n));
    for (const QString &path : SystemPorts())
        m_comboCommPort->addItem(path, path);
    // Filling selects nothing yet, so no click handler may run now.
    const QSignalBlocker b1(m_comboBaudRate), b2(m_comboParity), b3(m_comboStopBits);
    m_comboBaudRate->addItems(BaudRates);
    m_comboParity->addItems({QStringLiteral("None"), QStringLiteral("Odd"), QStringLiteral("Even")});
    m_comboStopBits->addItems(StopBitsList);
    // Index -1 leaves nothing selected, so the first SelectEntry to a real position changes the
    // index and fires its handler.
    m_comboBaudRate->setCurrentIndex(-1);
    m_comboParity->setCurrentIndex(-1);
    m_comboStopBits->setCurrentIndex(-1);
}

void FormCommunications::ShowCurrentValues()
{
    // A stored value outside the lists selects the list's default entry.
    const QString port = Global::CommPort().trimmed();
    int portAt = portIndex(port);
    // A stored value that is neither a number from 1 to 16 nor a path falls back to the default
    // port.
    if (portAt < 0 && port.startsWith(QLatin1Char('/'))) {
        // A device path stays offered even when the device is absent now.
        portAt = m_comboCommPort->findData(port);
        if (portAt < 0) {
            m_comboCommPort->addItem(port, port);
            portAt = m_comboCommPort->count() - 1;
        }
    }
    m_comboCommPort->setCurrentIndex(portAt >= 0 ? portAt : DefaultPortIndex);

    const int baudAt = m_comboBaudRate->findText(Global::BaudRate(), Qt::MatchExactly);
    // Exact text match; a baud rate not in the list selects the default entry.
    SelectEntry(m_comboBaudRate, baudAt >= 0 ? baudAt : DefaultBaudIndex);

    // Val reads the leading number, so both "1" and "1.0" pick the first entry; any other value
    // picks the default.
    const double stop = Vb::Val(Global::StopBits());
    SelectEntry(m_comboStopBits, stop == 1.0 ? 0 : stop == 2.0 ? 1 : DefaultStopIndex);

    const QString parity = Global::Parity();
    // "N" picks None and "O" picks Odd; anything else picks Even.
    SelectEntry(m_comboParity, parity == QLatin1String("N") ? 0 : parity == QLatin1String("O") ? 1 : 2);

    m_textTimeoutLevel->setText(QString::number(Global::TimeoutErrorLevel()));
    m_textCRCLevel->setText(QString::number(Global::CrcErrorLevel()));
    m_textTimeoutTime->setText(QString::number(Global::CommTimings(0)));
    m_textFrameTimeout->setText(QString::number(Global::CommTimings(1)));
}

void FormCommunications::EnableLineControls()
{
    // Decided once: the line can only be changed while the port is closed.
    const bool offline = !Global::Dialogs().Online();
    for (QComboBox *combo : {m_comboCommPort, m_comboBaudRate, m_comboParity, m_comboStopBits})
        combo->setEnabled(offline);
}

void FormCommunications::ShowSettingsText()
{
    // Shows the line as it would be stored, built from the current choices.
    m_statusBar1->setText(QStringLiteral("Comm Settings: ") + ChosenSettingsText());
}

void FormCommunications::SelectEntry(QComboBox *combo, int index)
{
    // Setting the index it already has emits no change signal, so the handler is called directly.
    // This keeps the chosen value in step even when the entry was already selected.
    if (combo->currentIndex() == index) {
        if (combo == m_comboBaudRate)
            ComboBaudRate_Click();
        else if (combo == m_comboParity)
            ComboParity_Click();
        else if (combo == m_comboStopBits)
            ComboStopBits_Click();
    } else {
        combo->setCurrentIndex(index);
    }
}

void FormCommunications::ComboBaudRate_Click()
{
    // An unselected list leaves the chosen value as it was.
    if (m_comboBaudRate->currentIndex() < 0)
        return;
    m_baudRate = m_comboBaudRate->currentText();
    ShowSettingsText();
}

void FormCommunications::ComboParity_Click()
{
    const int at = m_comboParity->currentIndex();
    if (at < 0)
        return;
    // The positions follow the list order None, Odd, Even.
    m_parity = at == 0 ? QStringLiteral("N") : at == 1 ? QStringLiteral("O") : QStringLiteral("E");
    ShowSettingsText();
}

void FormCommunications::ComboStopBits_Click()
{
    if (m_comboStopBits->currentIndex() < 0)
        return;
    m_stopBits = m_comboStopBits->currentText();
    ShowSettingsText();
}

bool FormCommunications::ValidateBox(QLineEdit *box)
{
    // Each box is checked against its own setting's least and most values.
    const auto inRange = [box](const QString &name, const SettingKey &setting) {
        return TextBoxFunctions::ValidateRange(box, name, setting.least, setting.most);
    };
    if (box == m_textCRCLevel)
        return inRange(QStringLiteral("CRC Retry Attempts"), SettingKeys::CrcErrorLevel);
    if (box == m_textTimeoutLevel)
        return inRange(QStringLiteral("No Response Retry Attempts"), SettingKeys::TimeoutErrorLevel);
    if (box == m_textFrameTimeout)
        return inRange(QStringLiteral("Frame Timeout"), SettingKeys::FrameTimeout);
    if (box == m_textTimeoutTime) {
        // The reply must be given longer than the silence that ends it.
        const QString frame = m_textFrameTimeout->text();
        // The timeout's least value is raised by the frame timeout as typed; a least of 100 with a
        // frame timeout of 50 would give 150.
        double least = SettingKeys::Timeout.least;
        try {
            // A number CDbl can read is taken whole. Otherwise Val takes its leading number, which
            // is also done when CDbl throws AppError.
            least += Vb::IsNumeric(frame) ? Vb::CDbl(frame) : Vb::Val(frame);
        } catch (const AppError &) {
            least += Vb::Val(frame);
        }
        // The raised least is converted with CLng, and the upper bound stays the setting's own.
        return TextBoxFunctions::ValidateRange(box, QStringLiteral("Timeout"), Vb::CLng(least),
                                               SettingKeys::Timeout.most);
    }
    return true;
}

bool FormCommunications::eventFilter(QObject *watched, QEvent *event)
{
    // A check does not start while another one runs or while done() closes the window
    // (m_validating), nor while the dialog is hidden.
    if (event->type() != QEvent::FocusOut || m_validating || !isVisible())
        return QDialog::eventFilter(watched, event);
    auto *box = qobject_cast<QLineEdit *>(watched);
    const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
    // Another window taking the focus does not leave the box.
    if (!box || reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason
        || reason == Qt::MenuBarFocusReason)
        return QDialog::eventFilter(watched, event);
    m_validating = true;
    bool ok = true;
    // An exception inside the check counts as a refusal.
    if (!Global::RunGuarded([&] { ok = ValidateBox(box); }))
        ok = false;
    if (!ok) {
        // The focus goes back to the refused box with its text selected for retyping.
        box->setFocus(Qt::OtherFocusReason);
        TextBoxFunctions::SelectAllText(box);
    }
    m_validating = false;
    // A refused box never lost the focus, so it keeps its selection.
    return ok ? QDialog::eventFilter(watched, event) : true;
}

bool FormCommunications::LeaveFocusedBox()
{
    // Only a focused number box needs checking; any other focus passes.
    auto *box = qobject_cast<QLineEdit *>(focusWidget());
    if (!box || !box->hasFocus())
        return true;
    if (box != m_textCRCLevel && box != m_textTimeoutLevel && box != m_textTimeoutTime && box != m_textFrameTimeout)
        return true;
    // m_validating keeps eventFilter from checking the same box again if the check moves the
    // focus.
    m_validating = true;
    bool ok = false;
    // ok starts false, so an exception during the check refuses the box.
    Global::RunGuarded([&] { ok = ValidateBox(box); });
    if (!ok)
        TextBoxFunctions::SelectAllText(box);
    m_validating = false;
    return ok;
}

bool FormCommunications::ChosenPort(QString &port)
{
    const QString text = m_comboCommPort->currentText().trimmed();
    // The entry captions are matched first, ignoring case, so "com 3" gives that entry's data "3".
    const int listed = m_comboCommPort->findText(text, Qt::MatchFixedString);
    if (listed >= 0) {
        port = m_comboCommPort->itemData(listed).toString();
        return true;
    }
    // A bare number from 1 to 16 is accepted as typed.
    if (portIndex(text) >= 0) {
        port = text;
        return true;
    }
    QString problem;
    struct stat st;
    // Anything else must be an absolute path to an existing character device. On any failure the
    // reason is shown, the focus returns to the port box and its text is selected.
    if (!text.startsWith(QLatin1Char('/')))
        problem = QStringLiteral("Choose a port from the list or type the full path of a serial device, "
                                 "for example /dev/ttyUSB0.");
    else if (::stat(QFile::encodeName(text).constData(), &st) != 0)
        problem = QStringLiteral("The serial port \"%1\" does not exist.").arg(PathFunctions::Unbreakable(text));
    else if (!S_ISCHR(st.st_mode))
        problem = QStringLiteral("\"%1\" is not a serial device.").arg(PathFunctions::Unbreakable(text));
    if (!problem.isEmpty()) {
        Global::ShowMessage(problem, MessageStyle::Exclamation, Global::ProgramTitle());
        m_comboCommPort->setFocus(Qt::OtherFocusReason);
        m_comboCommPort->lineEdit()->selectAll();
        return false;
    }
    port = text;
    return true;
}

bool FormCommunications::Apply()
{
    // A refused number box stops Apply before anything is stored.
    if (!LeaveFocusedBox())
        return false;
    // Opened before the firmware loader began its work: nothing changes until it has ended.
    if (FirmwareRefusesLineChange())
        return false;
    // Every number is read before anything changes, so a bad one changes nothing.
    const quint8 timeoutLevel = Vb::CByte(Vb::CDbl(m_textTimeoutLevel->text()));
    const quint8 crcLevel = Vb::CByte(Vb::CDbl(m_textCRCLevel->text()));
    const qint16 timeout = Vb::CInt(Vb::CDbl(m_textTimeoutTime->text()));
    const qint16 frameTimeout = Vb::CInt(Vb::CDbl(m_textFrameTimeout->text()));

    DialogHost &host = Global::Dialogs();
    SerialPortObject *port = host.MainPort();
    // The line settings are stored only while the port is closed; online, only the retry counts
    // and timings change.
    if (!(port && port->PortOpen())) {
        QString chosen;
        if (!ChosenPort(chosen))
            return false;
        // Compares the chosen strings. For 38400 baud with 1 stop bit, Yes selects the second
        // stop-bit entry, whose handler sets m_stopBits before it is stored below.
        if (m_stopBits == QLatin1String("1") && m_baudRate == QLatin1String("38400")) {
            const QString text = QStringList{QStringLiteral("It is recommended that 2 Stop Bits are used when"),
                                             QStringLiteral("a Baud Rate of 38400 is selected. Note only ArvexQX "
                                                            "Link needs to be"),
                                             QStringLiteral("set to 2 Stop Bits. Other devices on the network may "
                                                            "keep their"),
                                             QStringLiteral("settings at 1 or 2 Stop Bits."),
                                             QString(),
                                             QStringLiteral("Change Stop Bits back to 2?")}
                                     .join(QStringLiteral("\r\n"));
            if (Global::ShowMessage(text, MessageStyle::YesNo + MessageStyle::Exclamation, Global::ProgramTitle())
                == MessageStyle::Yes)
                SelectEntry(m_comboStopBits, 1);
        }
        Global::SetCommPort(chosen);
        Global::SetBaudRate(m_baudRate);
        Global::SetParity(m_parity);
        Global::SetStopBits(m_stopBits);
        // When a port object exists, it takes the new port and settings text at once, read back
        // from the stored globals.
        if (port) {
            port->SetCommPort(Global::CommPort());
            port->SetSettings(SettingsText());
        }
    }
    // Stored whether online or not.
    Global::SetTimeoutErrorLevel(timeoutLevel);
    Global::SetCrcErrorLevel(crcLevel);
    Global::SetCommTimings(0, timeout);
    Global::SetCommTimings(1, frameTimeout);
    host.UpdateModbusMasterTimings();
    return true;
}

void FormCommunications::done(int result)
{
    // The box that loses the focus because the window goes is not being left.
    m_validating = true;
    QDialog::done(result);
    m_validating = false;
}

void FormCommunications::CommandApply_Click() { Apply(); }

void FormCommunications::CommandOK_Click()
{
    // Closes only when Apply succeeds, so a refused value keeps the window open.
    if (Apply())
        close();
}

void FormCommunications::CommandCancel_Click() { close(); }

void FormCommunications::CommandDefaults_Click()
{
    // Online, the disabled line lists keep their values, since Apply would not store them; the
    // four numbers are reset either way.
    if (!Global::Dialogs().Online()) {
        SelectEntry(m_comboBaudRate, DefaultBaudIndex);
        SelectEntry(m_comboParity, 0); // "None", the stored default "N"
        SelectEntry(m_comboStopBits, DefaultStopIndex);
    }
    m_textTimeoutLevel->setText(SettingKeys::TimeoutErrorLevel.Default());
    m_textCRCLevel->setText(SettingKeys::CrcErrorLevel.Default());
    m_textFrameTimeout->setText(SettingKeys::FrameTimeout.Default());
    m_textTimeoutTime->setText(SettingKeys::Timeout.Default());
}

void FormCommunications::CommandHelp_Click()
{
    DialogSupport::ShowHelpTopic(this, QStringLiteral("html\\PC Communications.htm"));
}
