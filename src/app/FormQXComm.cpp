/*
 * Shows seven communication parameters of the current device and a firmware version in three group
 * boxes, and opens the parameter editor on any of them. The constructor builds the labels and
 * read-only boxes from kRows. Form_Load then prefixes each label with its parameter number and
 * stores that number on the label as a property; the timer and the click handling read it from
 * there. Every 500 ms tick reformats each box from the current device and colours its text by
 * parameter state, and the timer stops if a refresh fails. g_loaded tracks the open window and
 * g_editor holds the replaceable editor callback.
 */
#include "FormQXComm.h"
#include "GlobalModifyParamValue.h"
#include "ClassArvexQXDevices.h"
#include "ClassMyHtmlHelp.h"
#include "ClassQXPID.h"
#include "Devices.h"
#include "Global.h"
#include "GlobalDevices.h"
#include "GlobalHelp.h"
#include "GlobalParamState.h"
#include "MDIFormFunctions.h"
#include "MDIFormMain.h"
#include "MessageHost.h"
#include "BlockParameters.h"
#include "RegisterMap.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace P = BlockParameters;

namespace {

// One row of the window: its caption, the parameter it shows and edits, and whether editing it
// online asks for confirmation first.
struct RowDef
{
    const char *caption;
    int param;
    // Online, changing it may cut the line to the controller.
    bool warns;
};

// Rows 1 to 7: two in "Arvex QX", two in "Com Port A", three in "Com Port C".
const RowDef kRows[FormQXComm::RowCount] = {
    {"Addressing Mode", ADDR_MODE_PARAM, false},           {"Network Address", NETWORK_ADDRESS_PARAM, true},
    {"Status", P::Communications::PortAStatus, false},     {"Baud Rate", PORT_A_BAUD_PARAM, true},
    {"Baud Rate", P::Communications::PortCBaudRate, true}, {"Parity", P::Communications::PortCParity, true},
    {"Stop Bits", P::Communications::PortCStopBits, true},
};

// A QPointer clears itself when its window is deleted, so Loaded returns nullptr after any
// deletion, not only after the destructor's own reset.
QPointer<FormQXComm> g_loaded;
// The same editor as the block windows; tests put a recorder in its place.
FormQXComm::ParameterEditor g_editor = [](ClassArvexQXDevices &devices, const QVariant &key, int param) {
    // The default forwards to the shared modify routine with the device collection, the current
    // key and the row's parameter.
    Global::ModifyParamValue(devices, key, param);
};

// Unpacks a 0x00BBGGRR value: the low byte is red, the next byte green and the third byte blue,
// and the top byte is dropped. For example, 0x0000FF gives pure red and 0xFF0000 gives pure blue.
QColor FromColorRef(qint32 ref) { return QColor(ref & 0xFF, (ref >> 8) & 0xFF, (ref >> 16) & 0xFF); }

// Property name under which each label keeps its parameter number and each box keeps its last
// state as text.
const char *const kLabelTag = "Tag";

} // namespace

// An empty function turns editing off, because OpenParameterEditor checks the function before
// calling it.
void FormQXComm::SetParameterEditor(ParameterEditor editor) { g_editor = std::move(editor); }

FormQXComm *FormQXComm::Loaded() { return g_loaded.data(); }

// Rows are numbered from 1 while kRows starts at 0, so row 1 is kRows[0]. Any index out of range
// gives 0.
int FormQXComm::RowParam(int index) { return index >= 1 && index <= RowCount ? kRows[index - 1].param : 0; }

FormQXComm::FormQXComm(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FormQXComm"));
    setAttribute(Qt::WA_DeleteOnClose);
    MDIFormFunctions::RegisterForm(this);
    setWindowTitle(QStringLiteral("Arvex QX Communications"));

    // m_labels and m_boxes have RowCount + 1 slots and leave slot 0 unused, so a row number
    // indexes them directly.
    for (int i = 1; i <= RowCount; ++i) {
        auto *label = new QLabel(QString::fromLatin1(kRows[i - 1].caption), this);
        label->setObjectName(QStringLiteral("Label1(%1)").arg(i));
        auto *box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("Text1(%1)").arg(i));
        box->setReadOnly(true);
        box->setMinimumWidth(150);
        // Through this filter, a click or Enter in these read-only boxes becomes a parameter edit.
        box->installEventFilter(this);
        m_labels[i] = label;
        m_boxes[i] = box;
    }
    m_textComARev = new QLineEdit(this);
    m_textComARev->setObjectName(QStringLiteral("TextComARev"));
    m_textComARev->setReadOnly(true);

    auto *versionLabel = new QLabel(QStringLiteral("Firmware Version"), this);
    // The value boxes of the three frames line up; the numbers come later, so room is made for them.
    int labelWidth = versionLabel->sizeHint().width();
    // Each caption is measured with a three-digit dummy prefix, because Form_Load adds "(n) " only
    // later. For example, "Parity" is measured as "(000) Parity".
    for (int i = 1; i <= RowCount; ++i)
        labelWidth = qMax(labelWidth,
                          m_labels[i]->fontMetrics().horizontalAdvance(QStringLiteral("(000) ") + m_labels[i]->text()));
    versionLabel->setMinimumWidth(labelWidth);
    versionLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (int i = 1; i <= RowCount; ++i) {
        m_labels[i]->setMinimumWidth(labelWidth);
        m_labels[i]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }

    // Builds one group box with its rows in two columns. When an extra label and box are given,
    // they go in the row after the last. Adding the shared widgets to the grid moves them into the
    // group box.
    const auto frame = [this](const QString &title, const QList<int> &rows, QLabel *extraLabel, QLineEdit *extra) {
        auto *box = new QGroupBox(title, this);
        auto *grid = new QGridLayout(box);
        int r = 0;
        for (int i : rows) {
            grid->addWidget(m_labels[i], r, 0);
            grid->addWidget(m_boxes[i], r, 1);
            ++r;
        }
        if (extra) {
            grid->addWidget(extraLabel, r, 0);
            grid->addWidget(extra, r, 1);
        }
        return box;
    };

    m_commandHelp = new QPushButton(QStringLiteral("Help"), this);
    m_commandHelp->setObjectName(QStringLiteral("CommandHelp"));
    m_commandClose = new QPushButton(QStringLiteral("Close"), this);
    m_commandClose->setObjectName(QStringLiteral("CommandClose"));
    connect(m_commandHelp, &QPushButton::clicked, this,
            [this] { Global::RunGuarded([this] { CommandHelp_Click(); }); });
    connect(m_commandClose, &QPushButton::clicked, this,
            [this] { Global::RunGuarded([this] { CommandClose_Click(); }); });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_commandHelp);
    buttons->addWidget(m_commandClose);
    auto *layout = new QVBoxLayout(this);
    // Rows 1–2, 3–4 with the version box, and 5–7 make up the three frames. These groupings must
    // match the order of kRows.
    layout->addWidget(frame(QStringLiteral("Arvex QX"), {1, 2}, nullptr, nullptr));
    layout->addWidget(frame(QStringLiteral("Com Port A"), {3, 4}, versionLabel, m_textComARev));
    layout->addWidget(frame(QStringLiteral("Com Port C"), {5, 6, 7}, nullptr, nullptr));
    layout->addLayout(buttons);

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("TimerUpdateScreen"));
    m_timer->setInterval(500);
    connect(m_timer, &QTimer::timeout, this, [this] { TimerUpdateScreen_Timer(); });

    // Set before Form_Load runs, so Loaded already returns this window while it loads.
    g_loaded = this;
    Global::RunGuarded([this] { Form_Load(); });
    // Started only after Form_Load has stored the parameter numbers that each tick reads back.
    m_timer->start();
}

FormQXComm::~FormQXComm()
{
    // Clears the pointer only while it still names this window, so destroying an older window does
    // not drop a newer one's registration.
    if (g_loaded == this)
        g_loaded = nullptr;
}

QLabel *FormQXComm::Label1(int index) const { return index >= 1 && index <= RowCount ? m_labels[index] : nullptr; }
QLineEdit *FormQXComm::Text1(int index) const { return index >= 1 && index <= RowCount ? m_boxes[index] : nullptr; }

void FormQXComm::Form_Load()
{
    // The parameter number is stored on the label as a property; later code reads it from there
    // rather than from kRows.
    for (int i = 1; i <= RowCount; ++i)
        m_labels[i]->setProperty(kLabelTag, kRows[i - 1].param);
    const ClassQXPID *device = MDIFormMain::CurrentDevice();
    for (int i = 1; i <= RowCount; ++i) {
        const int n = m_labels[i]->property(kLabelTag).toInt();
        // A parameter n gives the prefix "(n) "; for example, 12 gives "(12) " in front of the
        // caption.
        const QString number = QStringLiteral("(") + QString::number(n) + QStringLiteral(") ");
        m_labels[i]->setText(number + m_labels[i]->text());
        // The names are those of the device current at opening.
        m_labels[i]->setToolTip(number + (device ? device->ParamName(n) : QString()));
    }
}

void FormQXComm::TimerUpdateScreen_Timer()
{
    // A refresh that fails would fail again at every tick: report it once and stop.
    const bool ok = Global::RunGuarded([this] {
        ClassArvexQXDevices &devices = Global::MainDevices().AvxQx();
        const QVariant key = Global::CurrentDeviceKey();
        const ClassQXPID *device = devices.Item(key);
        // With no current device the boxes keep their last text and the timer keeps running.
        if (!device)
            return;
        for (int i = 1; i <= RowCount; ++i) {
            const int n = m_labels[i]->property(kLabelTag).toInt();
            QLineEdit *box = m_boxes[i];
            box->setText(devices.QXFormat(device->ParamValue(n), device->ParamAttributes(n)));
            // One state value sets three things: the number kept on the box under the Tag
            // property, the tooltip and the text colour.
            const qint32 state = Global::GetParamState(devices, key, n);
            box->setProperty(kLabelTag, QString::number(state));
            box->setToolTip(Global::GetParamStateText(devices, key, n, state));
            QPalette palette = box->palette();
            // StateColors returns a packed colour reference, which FromColorRef converts.
            palette.setColor(QPalette::Text, FromColorRef(Global::StateColors(state)));
            box->setPalette(palette);
        }
        QStringList version;
        // The firmware version is four parameter values joined by dots; for example, 1, 2, 0 and 7
        // show as 1.2.0.7.
        for (int k = 0; k < 4; ++k)
            version.append(QString::number(device->ParamValue(P::Communications::ComAVersion(k))));
        m_textComARev->setText(version.join(QLatin1Char('.')));
    });
    if (!ok)
        m_timer->stop();
}

void FormQXComm::Text1_Click(int index)
{
    if (index < 1 || index > RowCount)
        return;
    MDIFormMain *main = MDIFormMain::Instance();
    // With no main window the program counts as offline, and no warning is shown.
    const bool online = main && main->IsPortOpen();
    // Only rows whose kRows entry has warns set ask for confirmation, and only while the port is
    // open.
    if (online && kRows[index - 1].warns) {
        const QString text =
            QStringList({
                            QStringLiteral("Warning! If the ArvexQX communication settings are changed,"),
                            QStringLiteral("communication between this software and the ArvexQX"),
                            QStringLiteral("MAY be lost. If communication is lost, take this software"),
                            QStringLiteral("OFFLINE, revise the software communication settings to match"),
                            QStringLiteral("the change you just made, and then go back ONLINE."),
                            QString(),
                            QStringLiteral("Continue?"),
                        })
                .join(QStringLiteral("\r\n"));
        // Any answer other than Yes returns without opening the editor.
        if (Global::ShowMessage(text, MessageStyle::YesNo + MessageStyle::Exclamation, QStringLiteral("CONTINUE?"))
            != MessageStyle::Yes)
            return;
    }
    // The parameter comes from the label's stored property, which Form_Load set from kRows.
    OpenParameterEditor(m_labels[index]->property(kLabelTag).toInt());
}

void FormQXComm::OpenParameterEditor(int param)
{
    // The current key is read at the moment of the call, so the editor acts on whichever device is
    // current when the click arrives.
    if (g_editor)
        g_editor(Global::MainDevices().AvxQx(), Global::CurrentDeviceKey(), param);
}

void FormQXComm::CommandHelp_Click()
{
    Global::Help().HHDisplayTopicURL(this, QStringLiteral("html\\Arvex QX Communications.htm"));
}

void FormQXComm::CommandClose_Click() { close(); }

bool FormQXComm::eventFilter(QObject *watched, QEvent *event)
{
    // Finds which row box the event belongs to. Events on any other watched object go straight to
    // the base filter.
    for (int i = 1; i <= RowCount; ++i) {
        if (watched != m_boxes[i])
            continue;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            // The left press is remembered in a dynamic property on the box, so a release counts
            // as a click only after a press in the same box.
            if (static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
                m_boxes[i]->setProperty("leftPressed", true);
            break;
        case QEvent::MouseButtonRelease: {
            auto *mouse = static_cast<QMouseEvent *>(event);
            // The release must also fall inside the box; dragging off it before releasing cancels
            // the click.
            const bool click = mouse->button() == Qt::LeftButton && m_boxes[i]->property("leftPressed").toBool()
                && m_boxes[i]->rect().contains(mouse->position().toPoint());
            // Cleared on every release, so a later release with no press before it does not count.
            m_boxes[i]->setProperty("leftPressed", false);
            if (click)
                Global::RunGuarded([this, i] { Text1_Click(i); });
            break;
        }
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                Global::RunGuarded([this, i] { Text1_Click(i); });
                // Enter is consumed here so that it goes no further.
                return true;
            }
            break;
        }
        default:
            break;
        }
        // Only one box can match, so the loop ends after handling it. Unless Enter returned above,
        // the event still goes on to the base filter.
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void FormQXComm::keyPressEvent(QKeyEvent *event)
{
    // F1 that no child widget takes opens the same help topic as the Help button.
    if (event->key() == Qt::Key_F1) {
        Global::RunGuarded([this] { CommandHelp_Click(); });
        return;
    }
    QWidget::keyPressEvent(event);
}
