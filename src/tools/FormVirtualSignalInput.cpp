#include "FormVirtualSignalInput.h"
#include "FormVirtualInputConfigure.h"
#include "Global.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

FormVirtualSignalInput::FormVirtualSignalInput(QWidget *parent)
    : VirtualInputWindow(QStringLiteral("Virtual Signal Input"), QStringLiteral("html\\Virtual Signal Input.htm"),
                         parent)
{
    setObjectName(QStringLiteral("FormVirtualSignalInput"));
    m_scroll = new QScrollBar(Qt::Horizontal, this);
    m_scroll->setObjectName(QStringLiteral("HScrollSignal"));
    m_quiet = true;
    m_scroll->setRange(0, 10000);
    m_scroll->setValue(0);
    m_scroll->setPageStep(500);
    m_scroll->setSingleStep(1);
    m_quiet = false;
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_scroll);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_commandConfigure);
    buttons->addWidget(m_commandHelp);
    buttons->addStretch();
    layout->addLayout(buttons);
    // Follows the thumb while it is dragged, too.
    connect(m_scroll, &QScrollBar::valueChanged, this, [this] {
        if (!m_quiet)
            Global::RunGuarded([this] { HScrollSignal_Change(); });
    });
    // F1 whatever control has the focus.
    m_scroll->installEventFilter(this);
    m_commandConfigure->installEventFilter(this);
    m_commandHelp->installEventFilter(this);
    SetDesignSize(QSize(3900, 1400) / 15);
    // Opening shows the caption without writing.
    ShowCaption(Value());
}

FormVirtualSignalInput *FormVirtualSignalInput::Open(QMdiArea *area)
{
    auto *window = new FormVirtualSignalInput;
    AddToArea(window, area);
    return window;
}

// A falling range runs the bar over the negated values, so its left end,
// arrows, keys and clicks in the groove all move towards Min as they would
// on a rising one (a mirrored bar would step its left arrow towards Max).
int FormVirtualSignalInput::OnBar(int value) const { return m_falling ? -value : value; }

qint16 FormVirtualSignalInput::Min() const { return qint16(OnBar(m_scroll->minimum())); }

qint16 FormVirtualSignalInput::Max() const { return qint16(OnBar(m_scroll->maximum())); }

qint16 FormVirtualSignalInput::Value() const { return qint16(OnBar(m_scroll->value())); }

qint16 FormVirtualSignalInput::LargeChange() const { return qint16(m_scroll->pageStep()); }

void FormVirtualSignalInput::SetRange(qint16 min, qint16 max)
{
    const int value = Value();
    m_quiet = true;
    m_falling = min > max;
    m_scroll->setRange(OnBar(min), OnBar(max));
    // The bar keeps the position within the new range, at the nearer end when outside.
    m_scroll->setValue(OnBar(value));
    m_quiet = false;
}

void FormVirtualSignalInput::SetLargeChange(qint16 step) { m_scroll->setPageStep(step); }

void FormVirtualSignalInput::SetValue(qint16 value) { m_scroll->setValue(OnBar(value)); }

void FormVirtualSignalInput::HScrollSignal_Change() { WriteAndShow(Value()); }

void FormVirtualSignalInput::CommandConfigure_Click()
{
    if (DeviceGone())
        return;
    FormVirtualInputConfigure::Run(this, 0, DeviceKey(), DestinationTag(), Min(), Max());
    WidenForCaptions();
    HScrollSignal_Change();
}

// Its widest captions are at the two ends: the values with the most digits.
QList<qint32> FormVirtualSignalInput::CaptionValues() const { return {Min(), Max()}; }
