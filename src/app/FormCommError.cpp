/*
 * Keeps at most one modeless communications-error window: a read-only report, a label naming the
 * serial port in use, a label listing parameters still waiting to be written, and Help and Close
 * buttons. ShowReport reuses the window held in g_loaded or creates one, sets the report and port
 * line, then refreshes the pending list and grows the window to fit. A 500 ms timer calls
 * RefreshPending, which rebuilds the pending text over all devices and touches the label and
 * height only when that text changed. The constructor sets g_loaded and tells the main window a
 * report is displayed. Unload, reached from Close, closeEvent and the destructor, clears both.
 */
#include "FormCommError.h"
#include "ClassArvexQXDevices.h"
#include "ClassMyHtmlHelp.h"
#include "ClassQXPID.h"
#include "CommStateMachine.h"
#include "Devices.h"
#include "Global.h"
#include "GlobalDevices.h"
#include "GlobalHelp.h"
#include "GlobalOnline.h"
#include "MDIFormFunctions.h"
#include "MDIFormMain.h"
#include "PathFunctions.h"
#include "SerialPortObject.h"
#include "WindowFit.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMap>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Guarded pointer to the open window. QPointer becomes null by itself once the window is deleted
// on close, so ShowReport never reuses a destroyed one.
QPointer<FormCommError> g_loaded;

// Enough names to read; the rest are counted.
constexpr int kNamesShown = 10;

// Tells the main window whether a report is on screen; does nothing when there is no main window
// instance.
void SetDisplaying(bool on)
{
    if (MDIFormMain *main = MDIFormMain::Instance())
        main->SetDisplayingCommError(on);
}

} // namespace

FormCommError::FormCommError(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormCommError"));
    // Deleted on close, which runs the destructor and therefore Unload.
    setAttribute(Qt::WA_DeleteOnClose);
    MDIFormFunctions::RegisterForm(this);
    setWindowTitle(QStringLiteral("Communications Error"));

    m_text1 = new QPlainTextEdit(this);
    m_text1->setObjectName(QStringLiteral("Text1"));
    m_text1->setReadOnly(true);
    // The report's six lines stay in view when the waiting list takes room below.
    m_text1->setMinimumHeight(m_text1->fontMetrics().lineSpacing() * 7 + 2 * m_text1->frameWidth());
    m_labelPort = new QLabel(this);
    m_labelPort->setObjectName(QStringLiteral("LabelPort"));
    m_labelPort->setWordWrap(true);
    m_labelPort->setTextFormat(Qt::PlainText);
    // Both labels start hidden and are shown only once they get non-empty text.
    m_labelPort->hide();
    m_labelPending = new QLabel(this);
    m_labelPending->setObjectName(QStringLiteral("LabelPending"));
    m_labelPending->setWordWrap(true);
    m_labelPending->setTextFormat(Qt::PlainText);
    m_labelPending->hide();
    m_commandHelp = new QPushButton(QStringLiteral("Help"), this);
    m_commandHelp->setObjectName(QStringLiteral("CommandHelp"));
    m_commandHelp->setToolTip(QStringLiteral("Display Help"));
    m_commandHelp->setAutoDefault(false);
    m_commandClose = new QPushButton(QStringLiteral("Close"), this);
    m_commandClose->setObjectName(QStringLiteral("CommandClose"));
    m_commandClose->setToolTip(QStringLiteral("Close window"));
    m_commandClose->setAutoDefault(false);
    connect(m_commandHelp, &QPushButton::clicked, this,
            [this] { Global::RunGuarded([this] { CommandHelp_Click(); }); });
    connect(m_commandClose, &QPushButton::clicked, this,
            [this] { Global::RunGuarded([this] { CommandClose_Click(); }); });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_commandHelp);
    buttons->addWidget(m_commandClose);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_text1);
    layout->addWidget(m_labelPort);
    layout->addWidget(m_labelPending);
    layout->addLayout(buttons);
    resize(420, 220);

    m_refresh = new QTimer(this);
    // Pending writes are polled every half second for as long as the window lives; the timer is a
    // child of the window and goes with it.
    m_refresh->setInterval(500);
    connect(m_refresh, &QTimer::timeout, this, [this] { RefreshPending(); });
    m_refresh->start();

    // Set after every widget exists, so Loaded() never returns a half-built window.
    g_loaded = this;
    SetDisplaying(true);
}

FormCommError::~FormCommError()
{
    // However the window goes, the next error is reported again.
    Unload();
}

FormCommError *FormCommError::Loaded() { return g_loaded.data(); }

FormCommError *FormCommError::ShowReport(QWidget *owner, const QString &text)
{
    // A second error while the window is open replaces the report text of that window instead of
    // opening another.
    FormCommError *form = g_loaded ? g_loaded.data() : new FormCommError(owner);
    form->show();
    // A text box: a copy of it holds a path it names as the path.
    form->m_text1->setPlainText(PathFunctions::Breakable(text));
    // The port as it was used, not as the settings may read later.
    QString port;
    // With no main window or no port object, the port line stays empty and the label is hidden.
    if (MDIFormMain *main = MDIFormMain::Instance(); main && main->MSComm1())
        port = PortText(PortName(*main->MSComm1()), main->MSComm1()->Settings());
    form->m_labelPort->setText(port);
    form->m_labelPort->setVisible(!port.isEmpty());
    // Refreshed at once rather than waiting up to 500 ms for the timer.
    form->RefreshPending();
    form->FitHeight();
    return form;
}

void FormCommError::AddNote(const QString &line)
{
    // A note already present anywhere in the text is not added again, so the same note given twice
    // appears once.
    if (!m_text1->toPlainText().contains(line))
        m_text1->appendPlainText(line);
}

namespace {

// "lead: (n) name, ..." with at most kNamesShown names.
QString NamesLine(const ClassQXPID &device, const QString &lead, const QList<qint16> &params)
{
    // Names only the first kNamesShown parameters; for example, 12 parameters give ten names and
    // then " and 2 more".
    QStringList names;
    for (int i = 0; i < params.size() && i < kNamesShown; ++i)
        names.append(QStringLiteral("(%1) %2").arg(params.at(i)).arg(device.ParamName(params.at(i))));
    // The lead's %1 takes the device name, and the names follow straight after the lead's trailing
    // space.
    QString text = lead.arg(device.Name()) + names.join(QStringLiteral(", "));
    if (params.size() > kNamesShown)
        text += QStringLiteral(" and %1 more").arg(params.size() - kNamesShown);
    return text;
}

} // namespace

QString FormCommError::PendingText(const ClassQXPID &device, bool online,
                                   const std::function<bool(int)> &mayHaveBeenWritten)
{
    const QList<qint16> waiting = Global::PendingWrites(device);
    // With no waiting writes the text is empty, and RefreshPending drops it.
    if (waiting.isEmpty())
        return QString();
    // Online, all waiting parameters go on one line without the sent/unsent split.
    if (online)
        return NamesLine(device, QStringLiteral("Waiting to be written to %1: "), waiting);
    // A write that was on the line when it was lost may have been taken.
    QList<qint16> unsent;
    QList<qint16> sent;
    for (const qint16 n : waiting)
        (mayHaveBeenWritten && mayHaveBeenWritten(n) ? sent : unsent).append(n);
    QStringList lines;
    if (!unsent.isEmpty())
        lines.append(NamesLine(device, QStringLiteral("Not written to %1 before going offline: "), unsent));
    if (!sent.isEmpty())
        lines.append(NamesLine(device, QStringLiteral("May not have been written to %1 before going offline: "), sent));
    // Gives up to two lines with the unsent line first; a line with no parameters is left out.
    return lines.join(QLatin1Char('\n'));
}

QString FormCommError::PortName(const SerialPortObject &port)
{
    // A CommPort starting with '/' is a device path and is shown alone; any other value is treated
    // as a port number and shown with its device name.
    const QString number = port.CommPort();
    if (number.startsWith(QLatin1Char('/')))
        return port.DeviceName();
    return QStringLiteral("Com %1 (%2)").arg(number, port.DeviceName());
}

QString FormCommError::PortText(const QString &portName, const QString &settings)
{
    // No port name means no port line at all, and ShowReport then hides the label.
    if (portName.isEmpty())
        return QString();
    // The settings text as the port took it: baud rate, parity, data bits, stop bits.
    const QStringList parts = settings.split(QLatin1Char(','));
    QString line = QStringLiteral("Serial port used: %1").arg(portName);
    // Only a four-part settings text is spelled out. For example, "38400,N,8,2" adds ", 38400
    // baud, no parity, 8 data bits, 2 stop bits". Any other shape gives just the port name and the
    // closing hint.
    if (parts.size() == 4) {
        static const QMap<QString, QString> parity = {{QStringLiteral("N"), QStringLiteral("no parity")},
                                                      {QStringLiteral("E"), QStringLiteral("even parity")},
                                                      {QStringLiteral("O"), QStringLiteral("odd parity")},
                                                      {QStringLiteral("M"), QStringLiteral("mark parity")},
                                                      {QStringLiteral("S"), QStringLiteral("space parity")}};
        // An unknown parity letter is shown as it is, trimmed and uppercased.
        const QString p = parts[1].trimmed().toUpper();
        line += QStringLiteral(", %1 baud, %2, %3 data bits, %4 stop bits")
                    .arg(parts[0].trimmed(), parity.value(p, p), parts[2].trimmed(), parts[3].trimmed());
    }
    return line + QStringLiteral(".\nOptions > Communications > PC Software sets the port and these settings.");
}

void FormCommError::RefreshPending()
{
    const MDIFormMain *main = MDIFormMain::Instance();
    // Online means the main window's port is open. Without a main window everything counts as
    // offline and no state machine is asked.
    const bool online = main && main->IsPortOpen();
    const CommStateMachine *machine = main ? main->CommMachine() : nullptr;
    QStringList lines;
    for (const ClassQXPID *device : Global::MainDevices().AvxQx().NewEnum()) {
        // Rebuilt for each device, so the machine is asked about this device's parameter; with no
        // machine the answer is false.
        const auto taken = [&](int param) { return machine && machine->MayHaveBeenWritten(*device, param); };
        const QString line = PendingText(*device, online, taken);
        if (!line.isEmpty())
            lines.append(line);
    }
    const QString text = lines.join(QLatin1Char('\n'));
    // Unchanged text leaves the label and the window height alone, so the half-second poll does
    // not re-lay out the window every time.
    if (m_labelPending->text() == text)
        return;
    m_labelPending->setText(text);
    m_labelPending->setVisible(!text.isEmpty());
    FitHeight();
}

void FormCommError::FitHeight()
{
    // Lines added below the report make the window taller, never the report smaller.
    QLayout *column = layout();
    // activate brings the layout up to date with the labels' new text before its height is
    // measured.
    column->activate();
    // The word-wrapped labels make height depend on width, so the height for the current width is
    // used when the layout offers one.
    const int need =
        column->hasHeightForWidth() ? column->totalHeightForWidth(width()) : column->totalSizeHint().height();
    // The window only grows. A smaller need leaves it as it is, so a user's enlargement is kept
    // and the report is never squeezed.
    if (need <= height())
        return;
    // Its buttons stay on the screen.
    const QRect fitted = WindowFit::ClampFrameToScreen(QRect(pos(), QSize(width(), need)), this);
    resize(fitted.size());
    move(fitted.topLeft());
}

void FormCommError::Unload()
{
    // Clears the pointer only when it points at this window, so an older window's call cannot
    // forget a newer one.
    if (g_loaded == this)
        g_loaded = nullptr;
    // Runs on every close path and again in the destructor, so SetDisplaying(false) can be sent
    // more than once for one window.
    SetDisplaying(false);
}

void FormCommError::CommandClose_Click()
{
    // Unload runs before close; closeEvent then calls it a second time.
    Unload();
    close();
}

void FormCommError::CommandHelp_Click()
{
    Global::Help().HHDisplayTopicURL(this, QStringLiteral("Communications Error.htm"));
}

// Escape goes through close(), so closeEvent and Unload run just as for the title bar.
void FormCommError::reject() { close(); }

void FormCommError::closeEvent(QCloseEvent *event)
{
    Unload();
    // Closing is never refused.
    event->accept();
}

void FormCommError::keyPressEvent(QKeyEvent *event)
{
    // F1 opens the help from anywhere in the window. Other keys keep QDialog's handling, which
    // sends Escape to reject.
    if (event->key() == Qt::Key_F1) {
        Global::RunGuarded([this] { CommandHelp_Click(); });
        return;
    }
    QDialog::keyPressEvent(event);
}
