/*
 * Runs the modal set-up of a virtual input. Initialize fills the combo with the device's writable
 * software parameters, each shown as "number name", and selects the current tag. A later choice in
 * the combo parses that number back out and resets both values to the parameter's limits. The two
 * read-only boxes only display values; a left click or Enter opens the parameter editor through
 * EditValue. CommandOK_Click passes the result to the parent window. Run either executes the
 * dialog or hands it to a runner set with SetModalRunner.
 */
#include "FormVirtualInputConfigure.h"
#include "ClassArvexQXDevices.h"
#include "ClassMyHtmlHelp.h"
#include "ClassQXPID.h"
#include "Devices.h"
#include "FormModifyValue.h"
#include "FormVirtualDigitalInput.h"
#include "FormVirtualSignalInput.h"
#include "Global.h"
#include "GlobalDevices.h"
#include "GlobalHelp.h"
#include "MDIFormFunctions.h"
#include "Vb.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <cmath>

namespace {

// A function-local static, built on first use. While it is empty, Run uses the dialog's own
// exec().
FormVirtualInputConfigure::ModalRunner &Runner()
{
    static FormVirtualInputConfigure::ModalRunner runner;
    return runner;
}

// Saturates to the qint16 range the signal window takes: 40000 gives 32767, and -40000 gives
// -32768.
qint16 Clamp16(qint32 v) { return qint16(qBound<qint32>(-32768, v, 32767)); }

} // namespace

FormVirtualInputConfigure::FormVirtualInputConfigure(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("FormVirtualInputConfigure"));
    setWindowTitle(QStringLiteral("Configure Virtual Input"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    auto *grid = new QGridLayout(this);
    auto *labelDestination = new QLabel(QStringLiteral("Destination"), this);
    labelDestination->setObjectName(QStringLiteral("LabelDestination"));
    m_combo = new QComboBox(this);
    m_combo->setObjectName(QStringLiteral("ComboDestination"));
    m_combo->setToolTip(QStringLiteral("The parameter the virtual input will control"));
    grid->addWidget(labelDestination, 0, 0);
    grid->addWidget(m_combo, 0, 1, 1, 2);
    for (int i = 0; i < 2; ++i) {
        m_label[size_t(i)] = new QLabel(this);
        m_label[size_t(i)]->setObjectName(QStringLiteral("LabelBiasgain(%1)").arg(i));
        m_text[size_t(i)] = new QLineEdit(this);
        m_text[size_t(i)]->setObjectName(QStringLiteral("TextBiasGain(%1)").arg(i));
        // Nothing is typed here: the parameter editor takes the entry.
        m_text[size_t(i)]->setReadOnly(true);
        m_text[size_t(i)]->installEventFilter(this);
        m_units[size_t(i)] = new QLabel(this);
        m_units[size_t(i)]->setObjectName(QStringLiteral("LabelUnits(%1)").arg(i));
        grid->addWidget(m_label[size_t(i)], i + 1, 0);
        grid->addWidget(m_text[size_t(i)], i + 1, 1);
        grid->addWidget(m_units[size_t(i)], i + 1, 2);
    }
    m_commandOK = new QPushButton(QStringLiteral("OK"), this);
    m_commandOK->setObjectName(QStringLiteral("CommandOK"));
    m_commandOK->setToolTip(QStringLiteral("Close and accept current settings"));
    m_commandCancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_commandCancel->setObjectName(QStringLiteral("CommandCancel"));
    m_commandCancel->setToolTip(QStringLiteral("Close and discard current settings"));
    m_commandHelp = new QPushButton(QStringLiteral("Help"), this);
    m_commandHelp->setObjectName(QStringLiteral("CommandHelp"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_commandOK);
    buttons->addWidget(m_commandCancel);
    buttons->addWidget(m_commandHelp);
    grid->addLayout(buttons, 3, 0, 1, 3);
    // With no button auto-default, Enter in a value box does not press OK and is left to the event
    // filter.
    m_commandOK->setAutoDefault(false);
    m_commandCancel->setAutoDefault(false);
    m_commandHelp->setAutoDefault(false);

    connect(m_combo, qOverload<int>(&QComboBox::currentIndexChanged), this, [this] {
        // m_filling mutes this handler while Initialize rebuilds the list, so clear() and addItem
        // do not reset the values midway.
        if (!m_filling)
            Global::RunGuarded([this] { ComboDestination_Click(); });
    });
    connect(m_commandOK, &QPushButton::clicked, this, [this] { Global::RunGuarded([this] { CommandOK_Click(); }); });
    connect(m_commandCancel, &QPushButton::clicked, this, [this] { reject(); });
    connect(m_commandHelp, &QPushButton::clicked, this, [this] { CommandHelp_Click(); });
}

// Looks the device up by key on every call. A device removed meanwhile yields nullptr, and each
// caller returns early.
ClassQXPID *FormVirtualInputConfigure::Device() const { return Global::MainDevices().AvxQx().Item(m_deviceIndex); }

void FormVirtualInputConfigure::Initialize(VirtualInputWindow *ParentFrm, qint16 InputType, const QVariant &DeviceIndex,
                                           qint16 Tag, qint32 MIN, qint32 MAX)
{
    m_parentFrm = ParentFrm;
    m_inputType = InputType;
    m_deviceIndex = DeviceIndex;
    m_destination = Tag;
    const ClassQXPID *device = Device();
    // Without a device, the combo stays empty and the labels and values are left unset.
    if (!device)
        return;
    m_filling = true;
    m_combo->clear();
    int selected = -1;
    for (int n = 0; n < device->ParamCountSoftware(); ++n) {
        // Read-only parameters are skipped, so combo rows and parameter numbers differ; the number
        // is kept in the item text for that reason.
        if (device->IsType(AttrReadOnly, n))
            continue;
        m_combo->addItem(QString::number(n) + QLatin1Char(' ') + device->ParamName(n));
        // Records the row whose parameter number is Tag. If Tag is read-only or beyond the count,
        // selected stays -1 and no row is chosen.
        if (n == Tag)
            selected = m_combo->count() - 1;
    }
    m_combo->setCurrentIndex(selected);
    m_filling = false;
    // This loads the units and resets the values to the parameter's limits. The assignment of MIN
    // and MAX further down then overrides those values, so the window's current values win.
    if (selected >= 0)
        ComboDestination_Click();
    // The digital window passes 1 and the signal window 0; any nonzero type is treated as digital.
    const bool digital = InputType != 0;
    m_label[0]->setText(digital ? QStringLiteral("Open Value") : QStringLiteral("Bias"));
    m_label[1]->setText(digital ? QStringLiteral("Closed Value") : QStringLiteral("Gain"));
    m_text[0]->setToolTip(digital ? QStringLiteral("The parameter's value when the input is open")
                                  : QStringLiteral("The parameter's value when scroll bar is at far left"));
    m_text[1]->setToolTip(digital ? QStringLiteral("The parameter's value when the input is closed")
                                  : QStringLiteral("The parameter's value when scroll bar is at far right"));
    m_values = {MIN, MAX};
    ShowValues();
}

void FormVirtualInputConfigure::ComboDestination_Click()
{
    const ClassQXPID *device = Device();
    if (!device || m_combo->currentIndex() < 0)
        return;
    // For an item "12 <name>", this gives 12.
    m_destination = qint16(m_combo->currentText().section(QLatin1Char(' '), 0, 0).toInt());
    const QString units = Global::MainDevices().AvxQx().GetUnits(device->ParamAttributes(m_destination));
    for (QLabel *label : m_units)
        label->setText(units);
    // Another destination starts from its own limits.
    m_values = {device->ParamMin(m_destination), device->ParamMax(m_destination)};
    ShowValues();
}

void FormVirtualInputConfigure::ShowValues()
{
    const ClassQXPID *device = Device();
    if (!device)
        return;
    for (int i = 0; i < 2; ++i) {
        m_text[size_t(i)]->setEnabled(false);
        m_text[size_t(i)]->setText(
            Global::MainDevices().AvxQx().QXFormat(m_values[size_t(i)], device->ParamAttributes(m_destination), 0));
        m_text[size_t(i)]->setEnabled(true);
    }
}

void FormVirtualInputConfigure::EditValue(int i)
{
    if (!Device())
        return;
    // The editor is modal. After a cancel, m_values is left as it was.
    FormModifyValue form(MDIFormFunctions::FormAt(0));
    form.SetParamTag(m_destination);
    form.SetDeviceType(&Global::MainDevices().AvxQx());
    form.SetDevice(m_deviceIndex);
    form.SetupForm(m_values[size_t(i)]);
    form.ShowModal();
    if (form.Cancel())
        return;
    m_values[size_t(i)] = form.NewParamValue();
    ShowValues();
}

void FormVirtualInputConfigure::CommandOK_Click()
{
    ClassQXPID *device = Device();
    if (!device || !m_parentFrm) {
        reject();
        return;
    }
    // If the device declines to overwrite a conflicting destination, the dialog stays open with
    // nothing applied.
    if (!device->OverWriteConflicts(m_destination))
        return;
    m_parentFrm->SetDestinationTag(m_destination);
    // The kind of parent decides how the two values are applied.
    if (auto *digital = qobject_cast<FormVirtualDigitalInput *>(m_parentFrm)) {
        digital->SetOpenClosedValues(m_values[0], m_values[1]);
    } else if (auto *signal = qobject_cast<FormVirtualSignalInput *>(m_parentFrm)) {
        // Saturated because the signal window's range is qint16.
        const qint16 min = Clamp16(m_values[0]);
        const qint16 max = Clamp16(m_values[1]);
        signal->SetRange(min, max);
        // The step is a tenth of Max, or of Min when Max is 0, rounded half to even. For example,
        // Max 250 gives 25. Max 0 with Min -5 gives 0.5, which rounds to 0 and is raised to 1.
        const double step = Vb::RoundHalfEven(std::abs(double(max != 0 ? max : min)) * 0.1);
        // A step that rounds to 0 would not move the thumb.
        signal->SetLargeChange(qint16(qMax(1.0, step)));
    }
    accept();
}

void FormVirtualInputConfigure::CommandHelp_Click()
{
    Global::RunGuarded(
        [this] { Global::Help().HHDisplayTopicURL(this, QStringLiteral("html\\Virtual Input Setup.htm")); });
}

bool FormVirtualInputConfigure::eventFilter(QObject *watched, QEvent *event)
{
    for (int i = 0; i < 2; ++i) {
        // Only the two value boxes open the editor, and only while enabled.
        if (watched != m_text[size_t(i)] || !m_text[size_t(i)]->isEnabled())
            continue;
        if (event->type() == QEvent::MouseButtonRelease
            && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            Global::RunGuarded([this, i] { EditValue(i); });
            // Returning true consumes the release, so the read-only box does nothing else with it.
            return true;
        }
        if (event->type() == QEvent::KeyRelease) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                Global::RunGuarded([this, i] { EditValue(i); });
                return true;
            }
        }
    }
    // F1 in a value box is swallowed on press and acted on at release, so help opens once per
    // stroke.
    if ((event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_F1) {
        if (event->type() == QEvent::KeyRelease)
            CommandHelp_Click();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void FormVirtualInputConfigure::keyReleaseEvent(QKeyEvent *event)
{
    // Handles F1 outside the value boxes; the event still continues to QDialog.
    if (event->key() == Qt::Key_F1)
        CommandHelp_Click();
    QDialog::keyReleaseEvent(event);
}

FormVirtualInputConfigure::ModalRunner FormVirtualInputConfigure::SetModalRunner(ModalRunner runner)
{
    // Returns the previous runner so a test can put it back afterwards.
    ModalRunner old = Runner();
    Runner() = std::move(runner);
    return old;
}

void FormVirtualInputConfigure::Run(VirtualInputWindow *ParentFrm, qint16 InputType, const QVariant &DeviceIndex,
                                    qint16 Tag, qint32 MIN, qint32 MAX)
{
    // The dialog lives on the stack and is destroyed when Run returns. Its outcome is not read
    // here, because an accepted dialog has already updated the parent in CommandOK_Click.
    FormVirtualInputConfigure form(MDIFormFunctions::FormAt(0));
    form.Initialize(ParentFrm, InputType, DeviceIndex, Tag, MIN, MAX);
    if (Runner())
        Runner()(form);
    else
        form.exec();
}
