/*
 * An I/O simulator window. It shows the current device's analog, frequency/digital and relay
 * output statuses, and lets the user set digital, analog and frequency input statuses while the
 * program is offline. g_simulator holds the one live window: ShowSimulator creates it when none is
 * alive, and the window deletes itself on close. User changes reach Write, which drops them while
 * m_showing is set or the port is open, so showing device values does not write them back. A 500
 * ms timer refreshes the outputs, enables the input controls only when offline, and re-reads the
 * chosen analog input.
 */
#include "FormIOSimulator.h"
#include "ClassArvexQXDevices.h"
#include "ClassMyHtmlHelp.h"
#include "ClassQXPID.h"
#include "Devices.h"
#include "BlockParameters.h"
#include "Global.h"
#include "GlobalDevices.h"
#include "GlobalHelp.h"
#include "MDIFormFunctions.h"
#include "ModifyValueRules.h"
#include "ParameterSetHost.h"
#include "Vb.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace P = BlockParameters;

namespace {

// QPointer clears itself when the window is deleted on close, so Loaded then returns null and
// ShowSimulator builds a new window.
QPointer<FormIOSimulator> g_simulator;

// Counts of the analog inputs' full scale (10 V).
constexpr int AnalogFullScale = ModifyValueRules::InputFullScale;

QString Volts(double v, int decimals) { return Vb::FormatFixed(v, decimals); }

} // namespace

FormIOSimulator::FormIOSimulator(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FormIOSimulator"));
    setWindowTitle(QStringLiteral("I/O Simulator"));
    setAttribute(Qt::WA_DeleteOnClose);

    auto *digital = new QGroupBox(QStringLiteral("Digital Inputs"), this);
    m_comboDigital = new QComboBox(digital);
    m_comboDigital->setObjectName(QStringLiteral("ComboDigitalInput"));
    m_stateGroup = new QButtonGroup(this);
    auto *digitalLayout = new QVBoxLayout(digital);
    digitalLayout->addWidget(m_comboDigital);
    const char *stateCaptions[] = {"&Open", "&Closed"};
    // The option ids 0 and 1 are the status values that DigitalChosen writes.
    for (int k = 0; k < 2; ++k) {
        m_optionState[size_t(k)] = new QRadioButton(QString::fromLatin1(stateCaptions[k]), digital);
        m_optionState[size_t(k)]->setObjectName(QStringLiteral("OptionDigitalInputState(%1)").arg(k));
        m_stateGroup->addButton(m_optionState[size_t(k)], k);
        digitalLayout->addWidget(m_optionState[size_t(k)]);
    }

    auto *analog = new QGroupBox(QStringLiteral("Analog Inputs"), this);
    m_comboAnalog = new QComboBox(analog);
    m_comboAnalog->setObjectName(QStringLiteral("ComboAnalogInput"));
    m_scrollAnalog = new QScrollBar(Qt::Horizontal, analog);
    m_scrollAnalog->setObjectName(QStringLiteral("HScrollAnalogInputStatus"));
    // A track as long as the frequency inputs' to set a level by hand.
    m_scrollAnalog->setMinimumWidth(2550 / 15);
    m_labelAnalog = new QLabel(analog);
    m_labelAnalog->setObjectName(QStringLiteral("LabelAnalogInputStatus"));
    auto *analogLayout = new QGridLayout(analog);
    analogLayout->addWidget(m_comboAnalog, 0, 0, 1, 3);
    analogLayout->addWidget(new QLabel(QStringLiteral("0 V"), analog), 1, 0);
    analogLayout->addWidget(m_scrollAnalog, 1, 1);
    analogLayout->addWidget(new QLabel(QStringLiteral("10 V"), analog), 1, 2);
    analogLayout->addWidget(new QLabel(QStringLiteral("Status:"), analog), 2, 0);
    analogLayout->addWidget(m_labelAnalog, 2, 1, 1, 2);

    auto *freq = new QGroupBox(QStringLiteral("Frequency Inputs"), this);
    auto *freqLayout = new QGridLayout(freq);
    // The m-th bar and label are stored at index m - 1. Their ranges and positions are set later
    // from the device.
    for (int m = 1; m <= 2; ++m) {
        QScrollBar *bar = new QScrollBar(Qt::Horizontal, freq);
        bar->setObjectName(QStringLiteral("HScrollFreqInputStatus(%1)").arg(m));
        QLabel *label = new QLabel(QStringLiteral("Status:"), freq);
        label->setObjectName(QStringLiteral("LabelFreqStatus(%1)").arg(m));
        m_scrollFreq[size_t(m - 1)] = bar;
        m_labelFreq[size_t(m - 1)] = label;
        freqLayout->addWidget(bar, m - 1, 0);
        freqLayout->addWidget(label, m - 1, 1);
    }

    // Builds a two-line group box and stores its two value labels, named name(0) and name(1), in
    // labels. A fixed caption goes before each value only when fixed is non-empty, and fixed must
    // then hold two strings.
    const auto outputFrame = [this](const QString &title, const QStringList &fixed, std::array<QLabel *, 2> &labels,
                                    const QString &name) {
        auto *box = new QGroupBox(title, this);
        auto *layout = new QGridLayout(box);
        for (int i = 0; i < 2; ++i) {
            if (!fixed.isEmpty())
                layout->addWidget(new QLabel(fixed.at(i), box), i, 0);
            labels[size_t(i)] = new QLabel(box);
            labels[size_t(i)]->setObjectName(QStringLiteral("%1(%2)").arg(name).arg(i));
            layout->addWidget(labels[size_t(i)], i, 1);
        }
        return box;
    };
    QGroupBox *analogOut =
        outputFrame(QStringLiteral("Analog Outputs"), {QStringLiteral("Output 1 = "), QStringLiteral("Output 2 = ")},
                    m_labelAnalogOut, QStringLiteral("LabelAnalogOutput"));
    QGroupBox *freqDigOut =
        outputFrame(QStringLiteral("Freq/Digital Output"), {}, m_labelFreqDigOut, QStringLiteral("LabelFreqDigOutput"));
    QGroupBox *relayOut =
        outputFrame(QStringLiteral("Relay Outputs"), {}, m_labelRelayOut, QStringLiteral("LabelRelayOutput"));

    m_commandClose = new QPushButton(QStringLiteral("Close"), this);
    m_commandClose->setObjectName(QStringLiteral("CommandClose"));
    m_commandHelp = new QPushButton(QStringLiteral("Help"), this);
    m_commandHelp->setObjectName(QStringLiteral("CommandHelp"));

    auto *grid = new QGridLayout(this);
    grid->addWidget(digital, 0, 0);
    grid->addWidget(analog, 0, 1);
    grid->addWidget(freq, 1, 0, 1, 2);
    grid->addWidget(analogOut, 2, 0);
    grid->addWidget(freqDigOut, 2, 1);
    grid->addWidget(relayOut, 3, 0);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_commandClose);
    buttons->addWidget(m_commandHelp);
    grid->addLayout(buttons, 3, 1);

    // Opening: lists, ranges and positions from the device, nothing written.
    m_showing = true;
    for (int n = 1; n <= 5; ++n)
        m_comboDigital->addItem(QStringLiteral("Digital Input %1").arg(n));
    for (int n = 1; n <= 4; ++n)
        m_comboAnalog->addItem(QStringLiteral("Analog Input %1").arg(n));
    // The analog bar spans raw counts from 0 to AnalogFullScale, so its position is exactly the
    // status written.
    m_scrollAnalog->setRange(0, AnalogFullScale);
    m_scrollAnalog->setSingleStep(1);
    m_scrollAnalog->setPageStep(20);
    for (int m = 1; m <= 2; ++m) {
        QScrollBar *bar = m_scrollFreq[size_t(m - 1)];
        bar->setSingleStep(1);
        bar->setPageStep(20);
        SetFreqRange(m);
        const ClassQXPID *device = Device();
        const double status = device ? device->ParamValue(P::FrequencyInput::Status(m)) : 0;
        // Frequency bars work in tenths: the status is divided by 10, rounded half-to-even and
        // clamped to the range. E.g. a status of 12345 gives 1234, since 1234.5 rounds to even.
        // With no device the status counts as 0.
        bar->setValue(int(qBound(double(bar->minimum()), Vb::RoundHalfEven(status / 10), double(bar->maximum()))));
        ShowFreqLabel(m);
    }
    m_showing = false;

    // These are connected only after the opening fill, so adding combo items and setting bars
    // triggers none of the handlers.
    connect(m_comboDigital, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { ShowDigitalInput(); });
    connect(m_comboAnalog, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] { ShowAnalogInput(); });
    // idClicked fires only on a user click, not on setChecked, so ShowDigitalInput causes no
    // write.
    connect(m_stateGroup, &QButtonGroup::idClicked, this, [this](int k) { DigitalChosen(k); });
    connect(m_scrollAnalog, &QScrollBar::valueChanged, this, [this](int v) { AnalogMoved(v); });
    for (int m = 1; m <= 2; ++m)
        connect(m_scrollFreq[size_t(m - 1)], &QScrollBar::valueChanged, this, [this, m](int v) { FreqMoved(m, v); });
    connect(m_commandClose, &QPushButton::clicked, this, [this] { close(); });
    connect(m_commandHelp, &QPushButton::clicked, this, [this] { CommandHelp_Click(); });

    // One refresh runs at once, so values show before the first 500 ms tick. The timer's own ticks
    // run under RunGuarded.
    ShowDigitalInput();
    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("TimerUpdateScreen"));
    m_timer->setInterval(500);
    connect(m_timer, &QTimer::timeout, this, [this] { Global::RunGuarded([this] { TimerUpdateScreen_Timer(); }); });
    TimerUpdateScreen_Timer();
    m_timer->start();

    // F1 anywhere in the window.
    for (QWidget *w : findChildren<QWidget *>())
        w->installEventFilter(this);
    installEventFilter(this);
}

FormIOSimulator::~FormIOSimulator() = default;

FormIOSimulator *FormIOSimulator::Loaded() { return g_simulator.data(); }

// Creates the window only when none is alive, adds it to the area as a fixed child, and brings it
// forward on every call.
FormIOSimulator *FormIOSimulator::ShowSimulator(QMdiArea *area)
{
    if (!g_simulator) {
        g_simulator = new FormIOSimulator;
        MDIFormFunctions::AddFixedChild(area, g_simulator.data());
    }
    MDIFormFunctions::ShowAndFocus(g_simulator.data());
    return g_simulator.data();
}

ClassQXPID *FormIOSimulator::Device() { return Global::MainDevices().AvxQx().Item(Global::CurrentDeviceKey()); }

bool FormIOSimulator::Online() { return Global::ParameterHost().IsPortOpen(); }

// Drops the write while showing, while online, or when no device is current. Otherwise the write
// runs under RunGuarded.
void FormIOSimulator::Write(int parameter, qint32 value)
{
    if (m_showing || Online())
        return;
    if (ClassQXPID *device = Device())
        Global::RunGuarded([&] { device->SetParamValue(parameter, value); });
}

// Exclusivity is lifted while setting, because an exclusive group cannot uncheck its checked
// button. E.g. status 1 checks only Closed.
void FormIOSimulator::ShowDigitalInput()
{
    const ClassQXPID *device = Device();
    const int n = m_comboDigital->currentIndex() + 1;
    const qint32 status = device ? device->ParamValue(P::DigitalInput::Status(n)) : 0;
    // A status other than 0 or 1 selects neither option.
    m_stateGroup->setExclusive(false);
    for (int k = 0; k < 2; ++k)
        m_optionState[size_t(k)]->setChecked(status == k);
    m_stateGroup->setExclusive(true);
}

// The status is clamped into the bar's range under m_showing, so the move is not written back. The
// label is taken from the bar, so an out-of-range status shows as 0 or 10 V.
void FormIOSimulator::ShowAnalogInput()
{
    const ClassQXPID *device = Device();
    const int n = m_comboAnalog->currentIndex() + 1;
    const qint32 status = device ? device->ParamValue(P::AnalogInput::Status(n)) : 0;
    m_showing = true;
    m_scrollAnalog->setValue(int(qBound<qint32>(0, status, AnalogFullScale)));
    m_showing = false;
    m_labelAnalog->setText(Volts(double(m_scrollAnalog->value()) / AnalogFullScale * 10, 2) + QStringLiteral(" V"));
}

// The range ends are the calibration parameter's limits in tenths, rounded half-to-even; with no
// device the range stays as it is. The caller's m_showing is restored afterwards, and holding it
// set meanwhile makes FreqMoved ignore any value that setRange clamps.
void FormIOSimulator::SetFreqRange(int m)
{
    const ClassQXPID *device = Device();
    if (!device)
        return;
    const int calibration = P::FrequencyInput::Calibration0(m);
    const int lo = int(Vb::RoundHalfEven(double(device->ParamMin(calibration)) / 10));
    const int hi = int(Vb::RoundHalfEven(double(device->ParamMax(calibration)) / 10));
    const bool was = m_showing;
    m_showing = true;
    m_scrollFreq[size_t(m - 1)]->setRange(lo, hi);
    m_showing = was;
}

// A non-zero mode shows inches, e.g. position 1234 gives "123.40 in". Mode 0 shows hertz as ten
// times the position ("12340 Hz"), widened to 64 bits before multiplying.
void FormIOSimulator::ShowFreqLabel(int m)
{
    const ClassQXPID *device = Device();
    const int position = m_scrollFreq[size_t(m - 1)]->value();
    const bool inches = device && device->ParamValue(P::FrequencyInput::Mode(m)) != 0;
    m_labelFreq[size_t(m - 1)]->setText(inches ? Vb::FormatFixed(position / 10.0, 2) + QStringLiteral(" in")
                                               : QString::number(qint64(position) * 10) + QStringLiteral(" Hz"));
}

// The label follows even while showing; only the write is guarded. E.g. half of full scale shows
// "5.00 V".
void FormIOSimulator::AnalogMoved(int position)
{
    m_labelAnalog->setText(Volts(double(position) / AnalogFullScale * 10, 2) + QStringLiteral(" V"));
    Write(P::AnalogInput::Status(m_comboAnalog->currentIndex() + 1), position);
}

// The range is re-read from the device on each user move, before the label is set. The status
// written is ten times the position, e.g. 1234 writes 12340.
void FormIOSimulator::FreqMoved(int m, int position)
{
    if (m_showing)
        return;
    SetFreqRange(m);
    ShowFreqLabel(m);
    Write(P::FrequencyInput::Status(m), qint32(position) * 10);
}

void FormIOSimulator::DigitalChosen(int k) { Write(P::DigitalInput::Status(m_comboDigital->currentIndex() + 1), k); }

// Does nothing, not even enabling, when no device is current. In a non-zero mode a
// frequency/digital output reads On only for -1, and any other value reads Off. In mode 0 the
// status is shown as hertz.
void FormIOSimulator::TimerUpdateScreen_Timer()
{
    const ClassQXPID *device = Device();
    if (!device)
        return;
    for (int i = 0; i < 2; ++i) {
        const double s = device->ParamValue(P::AnalogOutput::Status(i + 1));
        m_labelAnalogOut[size_t(i)]->setText(Volts(s / AnalogFullScale * 10, 1) + QStringLiteral(" Volts"));
        const qint32 fd = device->ParamValue(P::FreqDigOutput::Status(i + 1));
        if (device->ParamValue(P::FreqDigOutput::Mode(i + 1)) != 0)
            m_labelFreqDigOut[size_t(i)]->setText(fd == -1 ? QStringLiteral("Output = On")
                                                           : QStringLiteral("Output = Off"));
        else
            m_labelFreqDigOut[size_t(i)]->setText(QStringLiteral("Output = %1 Hz").arg(fd));
        const bool on = device->ParamValue(P::RelayOutput::Status(i + 1)) != 0;
        m_labelRelayOut[size_t(i)]->setText(
            QStringLiteral("Output %1 = %2")
                .arg(i + 1)
                .arg(on ? QStringLiteral("On (Energized)") : QStringLiteral("Off (De-energized)")));
    }
    // The input controls are enabled only when offline; online, Write would drop their changes
    // anyway.
    const bool enabled = !Online();
    m_scrollAnalog->setEnabled(enabled);
    for (QRadioButton *o : m_optionState)
        o->setEnabled(enabled);
    for (QScrollBar *bar : m_scrollFreq)
        bar->setEnabled(enabled);
    // The selected analog input is re-read on each tick so its bar follows the device. The digital
    // options and frequency bars are not refreshed here.
    ShowAnalogInput();
}

void FormIOSimulator::CommandHelp_Click()
{
    Global::RunGuarded([this] { Global::Help().HHDisplayTopicURL(this, QStringLiteral("html\\IO Simulator.htm")); });
}

// F1 on the window, or on any child filtered in the constructor, opens the help and is consumed.
// Every other event passes on.
bool FormIOSimulator::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F1) {
        CommandHelp_Click();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
