/*
 * Builds the digital virtual input window: one centred toggle button above the shared Configure
 * and Help buttons. Each press flips m_state between 0 and 1 and writes the matching entry of
 * m_values through WriteAndShow. Configure runs the modal set-up dialog. On OK, that dialog stores
 * the destination and both values back here through SetDestinationTag and SetOpenClosedValues, and
 * then the button caption and the window width are refreshed.
 */
#include "FormVirtualDigitalInput.h"
#include "ClassQXPID.h"
#include "FormVirtualInputConfigure.h"
#include "Global.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

FormVirtualDigitalInput::FormVirtualDigitalInput(QWidget *parent)
    : VirtualInputWindow(QStringLiteral("Virtual Digital Input"), QStringLiteral("html\\Virtual Digital Input.htm"),
                         parent)
{
    setObjectName(QStringLiteral("FormVirtualDigitalInput"));
    setFocusPolicy(Qt::StrongFocus);
    m_commandDigitalInput = new QPushButton(this);
    m_commandDigitalInput->setObjectName(QStringLiteral("CommandDigitalInput"));
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    top->addStretch();
    top->addWidget(m_commandDigitalInput);
    top->addStretch();
    layout->addLayout(top);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_commandConfigure);
    buttons->addWidget(m_commandHelp);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(m_commandDigitalInput, &QPushButton::clicked, this,
            [this] { Global::RunGuarded([this] { CommandDigitalInput_Click(); }); });
    SetDesignSize(QSize(3900, 1635) / 15);
    // Opening writes nothing; the caption stays until the first press.
    ShowButtonCaption();
}

FormVirtualDigitalInput *FormVirtualDigitalInput::Open(QMdiArea *area)
{
    auto *window = new FormVirtualDigitalInput;
    AddToArea(window, area);
    return window;
}

void FormVirtualDigitalInput::SetOpenClosedValues(qint32 OpenValue, qint32 ClosedValue)
{
    m_values[0] = OpenValue;
    m_values[1] = ClosedValue;
}

void FormVirtualDigitalInput::ShowButtonCaption()
{
    // The button shows the destination parameter's name. Once the device is gone, the old text
    // stays.
    if (const ClassQXPID *device = Device())
        m_commandDigitalInput->setText(device->ParamName(DestinationTag()));
}

void FormVirtualDigitalInput::CommandDigitalInput_Click()
{
    // Alternates 0 and 1, so the first press after opening writes the closed value m_values[1].
    m_state = 1 - m_state;
    WriteAndShow(m_values[m_state]);
}

void FormVirtualDigitalInput::CommandConfigure_Click()
{
    if (DeviceGone())
        return;
    // Run returns only after the dialog has closed, so the caption below already reflects an
    // accepted destination. A cancel leaves the tag and values unchanged.
    FormVirtualInputConfigure::Run(this, 1, DeviceKey(), DestinationTag(), m_values[0], m_values[1]);
    ShowButtonCaption();
    WidenForCaptions();
}

QList<qint32> FormVirtualDigitalInput::CaptionValues() const { return {m_values[0], m_values[1]}; }
