#include "FormFindNetworkDevices.h"
#include "AppError.h"
#include "ClassMyHtmlHelp.h"
#include "Global.h"
#include "GlobalHelp.h"
#include "MDIFormFunctions.h"
#include "MDIFormMain.h"
#include "MDIFormMainFirmware.h"
#include "NetworkDeviceSearch.h"
#include "NetworkWindows.h"
#include "TextBoxFunctions.h"
#include "Vb.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTextOption>
#include <QTimer>

namespace {

// The window while it is loaded (it is modal: one at a time).
QPointer<FormFindNetworkDevices> g_loaded;

// The address a range box stands for: its number rounded half to even, when
// that lies in 1 to 255.
bool rangeValue(const QLineEdit *box, quint8 *out)
{
    const QString text = box->text();
    if (!Vb::IsNumeric(text))
        return false;
    try {
        const double v = Vb::RoundHalfEven(Vb::CDbl(text));
        if (v < 1 || v > 255)
            return false;
        *out = quint8(v);
        return true;
    } catch (const AppError &) {
        return false;
    }
}

} // namespace

FormFindNetworkDevices::FormFindNetworkDevices(QWidget *parent)
    : QDialog(parent,
              Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                  | Qt::MSWindowsFixedSizeDialogHint)
    , m_search(new NetworkDeviceSearch(this))
{
    setObjectName(QStringLiteral("FormFindNetworkDevices"));
    setWindowTitle(QStringLiteral("Find Network Devices"));
    setModal(true);
    setFixedSize(px(4620), px(4935));
    MDIFormFunctions::RegisterForm(this);
    buildControls();
    g_loaded = this;
    // The main window's shut-down ends a search and closes the window before
    // the main window goes, so nothing of the search outlives it.
    if (MDIFormMain *main = MDIFormMain::Instance())
        connect(main, &MDIFormMain::Unloaded, this, [this] { reject(); });

    connect(m_search, &NetworkDeviceSearch::SearchStarted, this, &FormFindNetworkDevices::onSearchStarted);
    connect(m_search, &NetworkDeviceSearch::SearchEnded, this, &FormFindNetworkDevices::onSearchEnded);
    connect(m_search, &NetworkDeviceSearch::CommSettingsShown, this, [this](const QString &settings) {
        LabelCommSettings->setText(settings);
        LabelCommSettings->show();
    });
    connect(m_search, &NetworkDeviceSearch::ResultsChanged, this, [this] {
        QString text = m_search->Results();
        text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        TextResults->setPlainText(text);
        TextResults->verticalScrollBar()->setValue(TextResults->verticalScrollBar()->maximum());
    });
    connect(m_search, &NetworkDeviceSearch::DevicesFoundChanged, this,
            [this](int count) { LabelDevicesFound->setText(QStringLiteral("Devices Found: %1").arg(count)); });
    connect(m_search, &NetworkDeviceSearch::SearchingAddress, this, [this](int address) {
        LabelSearching->setText(QStringLiteral("Searching: %1").arg(address));
        // The search runs on events; the label is brought up to date before each request.
        LabelSearching->repaint();
    });

    // Loading.
    LabelDevicesFound->setText(QStringLiteral("Devices Found: 0"));
    LabelSearching->hide();
    TextRange[0]->setText(QStringLiteral("1"));
    TextRange[1]->setText(QStringLiteral("255"));
    OptionRange[0]->setChecked(true);
    OptionRange_Click(0);
    CommandStop->setEnabled(false);
    LabelCommSettings->hide();
    Global::RunGuarded([&] { m_search->Load(NetworkWindows::MainPortCommPort(), NetworkWindows::MainPortSettings()); });
}

FormFindNetworkDevices::~FormFindNetworkDevices()
{
    // Unloading ends a search still going; the port closes with the search.
    if (m_search->Searching())
        NetworkWindows::SetBusyPointer(false);
}

int FormFindNetworkDevices::px(int twips) const { return NetworkWindows::Twips(this, twips); }

void FormFindNetworkDevices::buildControls()
{
    FrameAddressRange = new QGroupBox(QStringLiteral("Address Range"), this);
    FrameAddressRange->setObjectName(QStringLiteral("FrameAddressRange"));
    FrameAddressRange->setGeometry(px(120), px(240), px(2775), px(1215));

    OptionRange[0] = new QRadioButton(QStringLiteral("All (1-255)"), FrameAddressRange);
    OptionRange[0]->setObjectName(QStringLiteral("OptionRange0"));
    OptionRange[0]->setToolTip(QStringLiteral("Search all valid addresses"));
    OptionRange[0]->setGeometry(px(120), px(360), px(1215), px(255));
    OptionRange[1] = new QRadioButton(QStringLiteral("From"), FrameAddressRange);
    OptionRange[1]->setObjectName(QStringLiteral("OptionRange1"));
    OptionRange[1]->setToolTip(QStringLiteral("Search range"));
    OptionRange[1]->setGeometry(px(120), px(720), px(735), px(255));

    const QString tips[2] = {QStringLiteral("Starting search address"), QStringLiteral("Ending search address")};
    // Clear of the "From" button's text, which needs all of its width.
    const int lefts[2] = {900, 1980};
    for (int i = 0; i < 2; ++i) {
        TextRange[i] = new QLineEdit(FrameAddressRange);
        TextRange[i]->setObjectName(QStringLiteral("TextRange%1").arg(i));
        TextRange[i]->setToolTip(tips[i]);
        TextRange[i]->setGeometry(px(lefts[i]), px(720), px(615), px(285));
        TextRange[i]->installEventFilter(this);
    }
    LabelTo = new QLabel(QStringLiteral("to"), FrameAddressRange);
    LabelTo->setObjectName(QStringLiteral("LabelTo"));
    LabelTo->setAlignment(Qt::AlignCenter);
    LabelTo->setGeometry(px(1515), px(720), px(465), px(255));

    CheckVaryCommSettings = new QCheckBox(QStringLiteral("Vary Comm Settings"), this);
    CheckVaryCommSettings->setObjectName(QStringLiteral("CheckVaryCommSettings"));
    CheckVaryCommSettings->setGeometry(px(240), px(1560), px(1815), px(255));

    const auto button = [&](const char *name, const QString &caption, const QString &tip, int top) {
        auto *b = new QPushButton(caption, this);
        b->setObjectName(QLatin1String(name));
        b->setToolTip(tip);
        b->setAutoDefault(false);
        b->setGeometry(px(3120), px(top), px(1335), px(375));
        return b;
    };
    CommandStart = button("CommandStart", QStringLiteral("Start"), QStringLiteral("Start search"), 120);
    CommandStop = button("CommandStop", QStringLiteral("Stop"), QStringLiteral("Stop search"), 600);
    CommandClose = button("CommandClose", QStringLiteral("Close"), QStringLiteral("Close window"), 1080);
    CommandHelp = button("CommandHelp", QStringLiteral("Help"), QStringLiteral("Display Help"), 1560);

    const auto label = [&](const char *name, const QString &caption, const QString &tip, int left, int top, int w) {
        auto *l = new QLabel(caption, this);
        l->setObjectName(QLatin1String(name));
        l->setToolTip(tip);
        l->setGeometry(px(left), px(top), px(w), px(255));
        return l;
    };
    LabelResults = label("LabelResults", QStringLiteral("Results:"), QString(), 120, 2040, 855);
    LabelSearching = label("LabelSearching", QStringLiteral("Searching:"), QStringLiteral("Current search address"),
                           120, 4200, 1335);
    LabelDevicesFound = label("LabelDevicesFound", QStringLiteral("Devices Found: 0"),
                              QStringLiteral("Number of network devices found"), 2880, 4200, 1575);
    LabelCommSettings = label("LabelCommSettings", QStringLiteral("CommSettings"), QString(), 120, 4560, 2175);

    TextResults = new QPlainTextEdit(this);
    TextResults->setObjectName(QStringLiteral("TextResults"));
    TextResults->setToolTip(QStringLiteral("Search results"));
    TextResults->setReadOnly(true);
    // A result line is longer than the box is wide: it wraps, so every line
    // reads whole without scrolling sideways.
    TextResults->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    TextResults->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    TextResults->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    TextResults->setGeometry(px(120), px(2280), px(4335), px(1695));

    connect(OptionRange[0], &QRadioButton::clicked, this, [this] { OptionRange_Click(0); });
    connect(OptionRange[1], &QRadioButton::clicked, this, [this] { OptionRange_Click(1); });
    connect(CheckVaryCommSettings, &QCheckBox::toggled, this, [this](bool on) { m_search->SetVaryCommSettings(on); });
    connect(CommandStart, &QPushButton::clicked, this, [this] { CommandStart_Click(); });
    connect(CommandStop, &QPushButton::clicked, this, [this] { CommandStop_Click(); });
    connect(CommandClose, &QPushButton::clicked, this, [this] { CommandClose_Click(); });
    connect(CommandHelp, &QPushButton::clicked, this, [this] { Global::RunGuarded([&] { CommandHelp_Click(); }); });

    auto *f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    f1->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f1, &QShortcut::activated, this, [this] { Global::RunGuarded([&] { CommandHelp_Click(); }); });
}

void FormFindNetworkDevices::OptionRange_Click(int index)
{
    if (index == 0) {
        m_search->SetRange(1, 255);
        TextRange[0]->setEnabled(false);
        TextRange[1]->setEnabled(false);
        return;
    }
    TextRange[0]->setEnabled(true);
    TextRange[1]->setEnabled(true);
    // Boxes that do not hold a valid range leave the range as it was.
    quint8 from = 0, to = 0;
    if (rangeValue(TextRange[0], &from) && rangeValue(TextRange[1], &to) && from <= to)
        m_search->SetRange(from, to);
    TextRange[0]->setFocus();
}

bool FormFindNetworkDevices::TextRange_LostFocus(int index)
{
    if (InRangeCheck)
        return false;
    quint8 own = 0;
    quint8 from = 0, to = 0;
    QString message;
    if (!rangeValue(TextRange[index], &own)) {
        message = QStringLiteral("Please enter a numeric value\r\nbetween 1 and 255.");
    } else if (!rangeValue(TextRange[0], &from) || !rangeValue(TextRange[1], &to)) {
        // The other box has its own check when it loses the focus.
        return false;
    } else if (to < from) {
        message = QStringLiteral("The 'From' value must be less than\r\nthe 'to' value.");
    } else {
        m_search->SetRange(from, to);
        return true;
    }
    Global::ShowMessage(message, MessageStyle::Exclamation, Global::ProgramTitle());
    // Back to the box that was left, without a second check for the move:
    // the check is on again only after what the move itself posted has run.
    InRangeCheck = true;
    QPointer<QLineEdit> box(TextRange[index]);
    QTimer::singleShot(0, this, [this, box] {
        if (box) {
            box->setFocus();
            TextBoxFunctions::SelectAllText(box);
        }
        QTimer::singleShot(0, this, [this] { InRangeCheck = false; });
    });
    return false;
}

void FormFindNetworkDevices::CommandStart_Click()
{
    // The firmware loader opens the same port: say so rather than "in use by another program".
    if (FirmwareRefusesSearch())
        return;
    m_search->SetVaryCommSettings(CheckVaryCommSettings->isChecked());
    m_search->Start(NetworkWindows::MainPortSettings());
}

void FormFindNetworkDevices::CommandStop_Click() { m_search->Stop(); }

void FormFindNetworkDevices::CommandClose_Click() { reject(); }

void FormFindNetworkDevices::CommandHelp_Click()
{
    Global::Help().HHDisplayTopicURL(this, QStringLiteral("html\\Find Network Devices.htm"));
}

void FormFindNetworkDevices::onSearchStarted()
{
    NetworkWindows::SetBusyPointer(true, true);
    LabelSearching->show();
    CommandStop->setEnabled(true);
    CommandStart->setEnabled(false);
}

void FormFindNetworkDevices::onSearchEnded()
{
    NetworkWindows::SetBusyPointer(false);
    CommandStop->setEnabled(false);
    CommandStart->setEnabled(true);
    LabelSearching->hide();
}

bool FormFindNetworkDevices::eventFilter(QObject *watched, QEvent *event)
{
    for (int i = 0; i < 2; ++i) {
        if (watched != TextRange[i])
            continue;
        if (event->type() == QEvent::FocusIn) {
            QPointer<QLineEdit> box(TextRange[i]);
            QTimer::singleShot(0, this, [box] {
                if (box && box->hasFocus())
                    TextBoxFunctions::SelectAllText(box);
            });
        } else if (event->type() == QEvent::FocusOut) {
            const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
            if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason && !m_closing)
                TextRange_LostFocus(i);
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Close, the close box and Escape all end here. A search still going ends
// with the window: its port closes now and nothing of it comes after.
// Nothing is asked: the search only shows what it found, and Close drops
// that whether or not a search runs.
void FormFindNetworkDevices::reject()
{
    m_closing = true;
    m_search->StopNow();
    QDialog::done(QDialog::Rejected);
}

void FormFindNetworkDevices::CloseForShutDown()
{
    if (g_loaded)
        g_loaded->reject();
}
