/*
 * Asks at start-up whether to go online or to stay offline and, when Offline is confirmed, turns
 * the chosen list entry into a model code and writes it to the current device's model parameter.
 * Online is checked when the window opens. OK, Escape and the close box all end in the same OK
 * handler and only hide the window. The Help button and F1 both open the mode's help topic.
 */
#include "FormSelectCommMode.h"
#include "ClassArvexQXDevices.h"
#include "ClassMyHtmlHelp.h"
#include "ClassQXPID.h"
#include "Devices.h"
#include "Global.h"
#include "GlobalDevices.h"
#include "GlobalHelp.h"
#include "ParameterNumbers.h"
#include "WindowFit.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace {
// Model codes from 2 up name the controller models; 32 is the last code.
constexpr qint32 FirstModel = 2;
constexpr qint32 LastModel = 32;
} // namespace

FormSelectCommMode::FormSelectCommMode(QWidget *parent) : QDialog(parent)
{
    m_option[0] = new QRadioButton(QStringLiteral("&Online"), this);
    m_option[0]->setToolTip(QStringLiteral("Brevane reads parameter data from drive(s)"));
    m_option[1] = new QRadioButton(QStringLiteral("O&ffline"), this);
    m_option[1]->setToolTip(QStringLiteral("No communication with drive(s)"));
    m_labelInstructions = new QLabel(QStringLiteral("Offline is when no control is connected."), this);
    m_labelInstructions->setWordWrap(true);
    m_comboModels = new QComboBox(this);
    m_comboModels->setToolTip(QStringLiteral("Select drive model to emulate when offline"));
    m_commandOK = new QPushButton(QStringLiteral("OK"), this);
    m_commandOK->setToolTip(QStringLiteral("Accept current settings and close window"));
    m_commandOK->setDefault(true);
    m_commandHelp = new QPushButton(QStringLiteral("Help"), this);
    m_commandHelp->setToolTip(QStringLiteral("Show help"));

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_option[0]);
    layout->addWidget(m_option[1]);
    layout->addWidget(m_labelInstructions);
    layout->addWidget(m_comboModels);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_commandOK);
    buttons->addWidget(m_commandHelp);
    layout->addLayout(buttons);

    // Both options share one handler, which only sets the caption again.
    for (QRadioButton *option : m_option)
        connect(option, &QRadioButton::clicked, this, &FormSelectCommMode::OptionSerialCommMode_Click);
    connect(m_commandOK, &QPushButton::clicked, this, &FormSelectCommMode::CommandOK_Click);
    connect(m_commandHelp, &QPushButton::clicked, this, &FormSelectCommMode::CommandHelp_Click);
    auto *f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, this, &FormSelectCommMode::CommandHelp_Click);

    setWindowTitle(QStringLiteral("Select Mode"));
    WindowFit::WidenToCaption(this);
    // The two radio buttons share a parent, so they are mutually exclusive and checking Online
    // leaves Offline unchecked.
    m_option[0]->setChecked(true);
}

void FormSelectCommMode::OptionSerialCommMode_Click() { setWindowTitle(QStringLiteral("Select Mode")); }

qint32 FormSelectCommMode::ModelForEntry(const QString &entry)
{
    // Only the first ten characters are compared, so an entry of "ABCDEFGHIJKL" is searched for as
    // "ABCDEFGHIJ".
    const QString e = entry.left(10);
    const ClassArvexQXDevices &devices = Global::MainDevices().AvxQx();
    // Codes are tried in ascending order, so when several model names match, the lowest code wins.
    for (qint32 c = FirstModel; c <= LastModel; ++c)
        if (devices.AQXModels(c).contains(e))
            return c;
    return FirstModel;
}

void FormSelectCommMode::CommandOK_Click()
{
    Global::RunGuarded([&] {
        if (m_option[1]->isChecked()) {
            // A current index of -1 means no entry is selected, for example when the list is
            // empty, and an empty text is passed on.
            const QString entry = m_comboModels->currentIndex() >= 0 ? m_comboModels->currentText() : QString();
            const qint32 model = ModelForEntry(entry);
            // With no current device nothing is written, but the window still closes below.
            if (ClassQXPID *device = Global::MainDevices().AvxQx().Item(Global::CurrentDeviceKey()))
                device->SetParamUpdate(MODEL_PARAM, model);
        }
    });
    // Hidden, not unloaded: the caller reads the choice.
    accept();
}

void FormSelectCommMode::reject()
{
    // Escape and the close box mean Offline: nothing is sent.
    m_option[1]->setChecked(true);
    // Because it goes through OK, the dialog ends with accept(), so its result is Accepted even
    // after Escape.
    CommandOK_Click();
}

void FormSelectCommMode::CommandHelp_Click()
{
    Global::RunGuarded([&] { Global::Help().HHDisplayTopicURL(this, QStringLiteral("Select Comm Mode.htm")); });
}
