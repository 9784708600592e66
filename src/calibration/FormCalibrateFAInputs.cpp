/*
 * Shows one input of the current device in a window that polls it every half second and edits its
 * calibration. Arguments 1–4 pick the analog inputs and 5–6 the frequency inputs, and each
 * parameter accessor picks the matching parameter from that choice. A timer tick reads the device
 * into the boxes, updates the online-only controls as the port opens and closes, and resets an
 * analog input whose 0% is not below its 100%. Clicking a box opens the shared parameter editor,
 * and the Auto buttons write the present reading as 0% or 100% if it keeps the two in order.
 */
#include "FormCalibrateFAInputs.h"
#include "AppError.h"
#include "BlockControls.h"
#include "BlockParameters.h"
#include "BlockWindows.h"
#include "ClassArvexQXDevices.h"
#include "ClassQXPID.h"
#include "Devices.h"
#include "Global.h"
#include "GlobalDevices.h"
#include "GlobalModifyParamValue.h"
#include "HelpKey.h"
#include "MDIFormFunctions.h"
#include "ModifyValueRules.h"
#include "ParameterSetHost.h"
#include "Vb.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace P = BlockParameters;

namespace {

// The first argument that stands for a frequency input; smaller arguments are analog inputs.
constexpr int FirstFrequency = 5;

const QString PresentDesign = QStringLiteral("Present Input:");
const QString CalibrationDesign = QStringLiteral("Calibration:");
const QString VoltageDesign = QStringLiteral("Voltage:");
const QString OrderMessage =
    QStringLiteral("100% calibration must be greater than 0% calibration. Please check your entries.");
const QString ResetMessage =
    QStringLiteral("0% Calibration must be less than 100% Calibration. Resetting to factory default values.");

// Both helpers go through the global device collection, and every method here reads and writes
// through them rather than holding a device.
ClassArvexQXDevices &AllDevices() { return Global::MainDevices().AvxQx(); }
// Looked up afresh at every use: the current device may change at any time.
ClassQXPID *Current() { return AllDevices().Item(Global::CurrentDeviceKey()); }

// Argument 3 gives "Analog Input 3"; argument 6 gives 6 − 5 + 1, so "Frequency Input 2".
QString InputName(int argument)
{
    return argument >= FirstFrequency ? QStringLiteral("Frequency Input %1").arg(argument - FirstFrequency + 1)
                                      : QStringLiteral("Analog Input %1").arg(argument);
}

// Converts raw analog counts to volts with the shared scale, shown with two decimals.
QString Volts(qint32 counts) { return Vb::FormatFixed(counts * ModifyValueRules::VoltsPerCount, 2); }

QLabel *Bold(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

ParamTextBox *ValueBox(const char *name, QWidget *parent)
{
    auto *box = new ParamTextBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setCursor(Qt::PointingHandCursor);
    return box;
}

// Writes only on a change, so a tick that finds the same value leaves the box alone.
void SetText(ParamTextBox *box, const QString &text)
{
    if (box->text() != text)
        box->setText(text);
}

} // namespace

FormCalibrateFAInputs::FormCalibrateFAInputs(int argument, QWidget *parent) : QWidget(parent), m_argument(argument)
{
    // Only arguments 1 to 6 exist; any other throws before a widget is built.
    if (argument < 1 || argument > 6)
        throw AppError::SubscriptOutOfRange(QStringLiteral("FormCalibrateFAInputs"));
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("FormCalibrateFAInputs"));
    const QString name = InputName(argument);
    // The title is the caption that Open searches for, so it must come from Caption and nothing
    // else.
    setWindowTitle(Caption(argument));
    HelpKey::Install(this, QStringLiteral("html\\Calibrate Inputs.htm"));

    m_labelHeader = Bold(QStringLiteral("Calibrate Input for ") + name, this);
    m_labelPresentInput = new QLabel(PresentDesign, this);
    m_labelText2 = new QLabel(CalibrationDesign, this);
    m_labelText1 = new QLabel(VoltageDesign, this);

    // Builds one of the two calibration frames and fills the caller's member pointers through the
    // reference parameters. The constructor calls it twice so the 0% and 100% frames share one
    // layout.
    const auto frame = [this](const QString &title, ParamTextBox *&cal, QLabel *&voltsLabel, ParamTextBox *&volts,
                              QPushButton *&button, const char *calName, const char *voltsName,
                              const QString &buttonText) {
        auto *box = new QGroupBox(title, this);
        auto *grid = new QGridLayout(box);
        cal = ValueBox(calName, box);
        volts = ValueBox(voltsName, box);
        voltsLabel = new QLabel(QStringLiteral("Volts:"), box);
        button = new QPushButton(buttonText, box);
        grid->addWidget(new QLabel(CalibrationDesign, box), 0, 0);
        grid->addWidget(cal, 0, 1);
        grid->addWidget(voltsLabel, 1, 0);
        grid->addWidget(volts, 1, 1);
        grid->addWidget(button, 2, 0, 1, 2, Qt::AlignHCenter);
        return box;
    };
    QGroupBox *frameMin =
        frame(QStringLiteral("Input 0% (Minimum) Signal"), m_textMinInputCal, m_labelMinInputVolts, m_textMinInputVolts,
              m_btnMinInputCal, "TextMinInputCal", "TextMinInputVolts", QStringLiteral("0% Auto"));
    QGroupBox *frameMax = frame(QStringLiteral("Input 100% (Maximum) Signal"), m_textMaxInputCal, m_labelMaxInputVolts,
                                m_textMaxInputVolts, m_btnMaxInputCal, "TextMaxInputCal", "TextMaxInputVolts",
                                QStringLiteral("100% Auto"));
    // Object names are set after the builder returns because it does not name the group box.
    frameMin->setObjectName(QStringLiteral("FrameMinInput"));
    frameMax->setObjectName(QStringLiteral("FrameMaxInput"));

    m_labelBiasVerbage =
        new QLabel(QStringLiteral("What value do you wish %1 to have when input is 0%?").arg(name), this);
    m_labelGainVerbage =
        new QLabel(QStringLiteral("What value do you wish %1 to have when input is 100%?").arg(name), this);
    m_textInputBias = ValueBox("TextInputBias", this);
    m_textInputGain = ValueBox("TextInputGain", this);
    m_btnClose = new QPushButton(QStringLiteral("Close"), this);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_labelHeader);
    auto *present = new QHBoxLayout;
    present->addWidget(m_labelPresentInput);
    present->addWidget(m_labelText2);
    present->addWidget(m_labelText1);
    present->addStretch();
    layout->addLayout(present);
    auto *frames = new QHBoxLayout;
    frames->addWidget(frameMin);
    frames->addWidget(frameMax);
    layout->addLayout(frames);
    layout->addWidget(Bold(QStringLiteral("Set Bias and Gain:"), this));
    auto *questions = new QGridLayout;
    const auto question = [&](QLabel *verbage, const QString &caption, ParamTextBox *box, int column) {
        verbage->setWordWrap(true);
        questions->addWidget(verbage, 0, column, 1, 2);
        questions->addWidget(new QLabel(caption, this), 1, column);
        questions->addWidget(box, 1, column + 1);
    };
    question(m_labelBiasVerbage, QStringLiteral("Bias:"), m_textInputBias, 0);
    question(m_labelGainVerbage, QStringLiteral("Gain:"), m_textInputGain, 2);
    layout->addLayout(questions);
    layout->addWidget(m_btnClose, 0, Qt::AlignHCenter);

    // Frequency inputs have no volts.
    for (QWidget *w : {static_cast<QWidget *>(m_labelMinInputVolts), static_cast<QWidget *>(m_labelMaxInputVolts),
                       static_cast<QWidget *>(m_textMinInputVolts), static_cast<QWidget *>(m_textMaxInputVolts),
                       static_cast<QWidget *>(m_labelText1)})
        w->setVisible(IsAnalog());
    // The first call always applies, because m_online is still empty, so the online controls start
    // out matching the port.
    SetOnlineControls(Global::ParameterHost().IsPortOpen());

    // A click and an Enter key both open the editor for the box.
    const auto onClick = [this](ParamTextBox *box, const std::function<void()> &act) {
        connect(box, &ParamTextBox::Click, this, act);
        connect(box, &ParamTextBox::EnterPressed, this, act);
    };
    onClick(m_textMinInputCal, [this] { Modify(MinCalParam()); });
    onClick(m_textMaxInputCal, [this] { Modify(MaxCalParam()); });
    onClick(m_textInputBias, [this] { Modify(BiasParam()); });
    onClick(m_textInputGain, [this] { Modify(GainParam()); });
    onClick(m_textMinInputVolts, [this] { Modify(MinCalParam(), true); });
    onClick(m_textMaxInputVolts, [this] { Modify(MaxCalParam(), true); });
    connect(m_btnMinInputCal, &QPushButton::clicked, this, [this] { btnMinInputCal_Click(); });
    connect(m_btnMaxInputCal, &QPushButton::clicked, this, [this] { btnMaxInputCal_Click(); });
    connect(m_btnClose, &QPushButton::clicked, this, [this] { close(); });

    // The timer belongs to the window and fires every 500 ms until a failed refresh stops it.
    m_timer = new QTimer(this);
    m_timer->setInterval(500);
    connect(m_timer, &QTimer::timeout, this, [this] { WizardCalibrationTimer_Timer(); });
    m_timer->start();

    // Registration is what lets Open find this window later by its caption.
    MDIFormFunctions::RegisterForm(this);
}

QString FormCalibrateFAInputs::Caption(int argument) { return QStringLiteral("Calibrate ") + InputName(argument); }

FormCalibrateFAInputs *FormCalibrateFAInputs::Open(int argument, QMdiArea *area)
{
    // A result above zero counts as an open window with this caption, which then only gets the
    // focus.
    const int found = MDIFormFunctions::FindFormByCaption(Caption(argument));
    if (found > 0) {
        QWidget *open = MDIFormFunctions::FormAt(found);
        BlockWindows::Focus(open);
        // The cast gives null if the window with that caption is of another class.
        return qobject_cast<FormCalibrateFAInputs *>(open);
    }
    auto *window = new FormCalibrateFAInputs(argument);
    // Without a sub-window from the area, the form is shown as a top-level window.
    if (QMdiSubWindow *sub = MDIFormFunctions::AddFixedChild(area, window))
        sub->show();
    else
        window->show();
    return window;
}

// Arguments 1..4 are analog inputs 1..4, 5 and 6 frequency inputs 1 and 2.
int FormCalibrateFAInputs::MinCalParam() const
{
    return IsAnalog() ? P::AnalogInput::Calibration0(m_argument) : P::FrequencyInput::Calibration0(FrequencyInput());
}
int FormCalibrateFAInputs::MaxCalParam() const
{
    return IsAnalog() ? P::AnalogInput::Calibration100(m_argument)
                      : P::FrequencyInput::Calibration100(FrequencyInput());
}
int FormCalibrateFAInputs::BiasParam() const
{
    return IsAnalog() ? P::AnalogInput::Bias(m_argument) : P::FrequencyInput::Bias(FrequencyInput());
}
int FormCalibrateFAInputs::GainParam() const
{
    return IsAnalog() ? P::AnalogInput::Gain(m_argument) : P::FrequencyInput::Gain(FrequencyInput());
}
int FormCalibrateFAInputs::StatusParam() const
{
    return IsAnalog() ? P::AnalogInput::Status(m_argument) : P::FrequencyInput::Status(FrequencyInput());
}

void FormCalibrateFAInputs::SetOnlineControls(bool online)
{
    // After the first call, repeated ticks with the same port state change nothing.
    if (m_online && *m_online == online)
        return;
    m_online = online;
    for (QWidget *w : {static_cast<QWidget *>(m_labelText1), static_cast<QWidget *>(m_labelPresentInput),
                       static_cast<QWidget *>(m_labelText2), static_cast<QWidget *>(m_btnMinInputCal),
                       static_cast<QWidget *>(m_btnMaxInputCal)})
        w->setEnabled(online);
    // Offline there is no present reading: the lines go back to their design texts.
    if (!online) {
        m_labelText1->setText(VoltageDesign);
        m_labelText2->setText(CalibrationDesign);
    }
}

void FormCalibrateFAInputs::WizardCalibrationTimer_Timer()
{
    // A refresh that fails would fail again at every tick: report it once and stop.
    const bool done = Global::RunGuarded([this] {
        // Reads the port on every tick, so a port that closes greys the controls within one
        // interval.
        SetOnlineControls(Global::ParameterHost().IsPortOpen());
        const ClassQXPID *device = Current();
        // With no current device the boxes keep their last texts.
        if (!device)
            return;
        const auto shown = [&](int p) {
            return AllDevices().QXFormat(device->ParamValue(p), device->ParamAttributes(p), 0);
        };
        SetText(m_textMinInputCal, shown(MinCalParam()));
        SetText(m_textMaxInputCal, shown(MaxCalParam()));
        SetText(m_textInputBias, shown(BiasParam()));
        SetText(m_textInputGain, shown(GainParam()));
        // The status parameter holds the input's present raw reading; it feeds both the voltage
        // line and the formatted calibration line.
        const qint32 present = device->ParamValue(StatusParam());
        if (IsAnalog() && Online())
            m_labelText1->setText(QStringLiteral("Voltage: ") + Volts(present));
        const QString reading = shown(StatusParam());
        const qint32 min = device->ParamValue(MinCalParam()), max = device->ParamValue(MaxCalParam());
        // Frequency inputs have no volts, so only analog inputs fill the volts boxes.
        if (IsAnalog()) {
            SetText(m_textMinInputVolts, Volts(min));
            SetText(m_textMaxInputVolts, Volts(max));
        }
        if (Online())
            m_labelText2->setText(QStringLiteral("Calibration: ") + reading);
        // Only analog inputs are checked for order, so a frequency input with 0% at or above 100%
        // is shown as it is.
        if (IsAnalog())
            CheckOrder(min, max);
    });
    if (!done)
        m_timer->stop();
}

void FormCalibrateFAInputs::CheckOrder(int min, int max)
{
    // Equal values are out of order too: min 500 with max 500 asks for a reset.
    if (min < max || m_resetAsked)
        return;
    // Ticks go on under the message; they must neither ask again nor reset twice.
    m_resetAsked = true;
    // The message waits for the user, and the window can be closed in that time. The guard stops
    // the method from touching members of a deleted window.
    const QPointer<FormCalibrateFAInputs> self(this);
    Global::ShowMessage(ResetMessage, MessageStyle::OkOnly, QString());
    if (!self)
        return;
    // The flag is cleared before the reset, so a later tick checks the new presets again.
    m_resetAsked = false;
    if (ClassQXPID *device = Current()) {
        // Both calibrations go back to their presets, the 100% one first.
        device->SetParamValue(MaxCalParam(), device->ParamPreset(MaxCalParam()));
        device->SetParamValue(MinCalParam(), device->ParamPreset(MinCalParam()));
    }
}

void FormCalibrateFAInputs::btnMinInputCal_Click() { Capture(false); }

void FormCalibrateFAInputs::btnMaxInputCal_Click() { Capture(true); }

// Reads the port again first so that a click made after the port closed writes nothing.
void FormCalibrateFAInputs::Capture(bool maximum)
{
    Global::RunGuarded([&] {
        // A window left open offline has no fresh reading to take.
        SetOnlineControls(Global::ParameterHost().IsPortOpen());
        ClassQXPID *device = Current();
        if (!Online() || !device)
            return;
        // The capture keeps 0% strictly below 100%.
        const qint32 present = device->ParamValue(StatusParam());
        // Example with 0% = 200 and 100% = 900: a present reading of 150 can become the 0%
        // calibration (150 < 900) but not the 100% one (150 > 200 fails). The second case shows
        // the order message and writes nothing.
        const bool inOrder =
            maximum ? present > device->ParamValue(MinCalParam()) : present < device->ParamValue(MaxCalParam());
        if (inOrder)
            device->SetParamValue(maximum ? MaxCalParam() : MinCalParam(), present);
        else
            Global::ShowMessage(OrderMessage, MessageStyle::OkOnly, QString());
    });
}

// Sends the edit to the shared editor for the current device. The volts boxes pass the volts mode,
// so the value is entered in volts rather than counts.
void FormCalibrateFAInputs::Modify(int param, bool volts)
{
    // The volts boxes of a frequency input are hidden and never act.
    if (volts && !IsAnalog())
        return;
    Global::RunGuarded([&] {
        Global::ModifyParamValue(AllDevices(), Global::CurrentDeviceKey(), param,
                                 volts ? std::optional<int>(Global::ModifyVolts) : std::nullopt);
    });
}
