/*
 * Builds the design of the logic switch block (four instances with Coil, On Value, Off Value and
 * Output rows) and its window on top of SwitchBlockWindow, which gets the switch geometry.
 * SwitchRule tells the base window the switch is thrown when the Coil value on the current device
 * is nonzero. RefreshTags offers the double-click hint and hand cursor only when the Coil's
 * ParamSource is 0. A transparent label over the switch frame catches double clicks, which flip
 * the Coil between 0 and 1 when it is editable.
 */
#include "FormLogicSwitch.h"
#include "BlockControls.h"
#include "BlockDrawing.h"
#include "ClassArvexQXDevices.h"
#include "ClassQXPID.h"
#include "Global.h"
#include "GlobalBlockFrame.h"
#include "GlobalDevices.h"
#include "BlockParameters.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>

namespace P = BlockParameters;

namespace {

// A 735-twip square whose top-left is passed to the base window.
const QRect SwitchFrame(3300, 600, 735, 735);

void Draw(QPainter &p)
{
    using namespace BlockDrawing;
    // The Coil comes down onto the blade; the values reach the contacts.
    Wire(p, {{2955, 322}, {3727, 322}, {3727, 600}});
    // Each value wire sits 142 twips below its row's top (615 + 142 = 757) and starts at 2955, the
    // right edge of the 975-wide column at 1980.
    Wire(p, {{2955, 757}, {3390, 757}});
    Wire(p, {{2955, 1177}, {3390, 1177}});
    // The output wire runs from the switch to the Output box at x 4500.
    Wire(p, {{3930, 967}, {4500, 967}});
}

} // namespace

BlockDesign BlockDesigns::LogicSwitch()
{
    BlockDesign d = BlockDesign::Window(QStringLiteral("Logic Switch "), 4,
                                        QStringLiteral("html\\Logic Switch Blocks.htm"), QSize(6600, 2400));
    // Parameters of instance i are offset by Count per instance from those of the first.
    d.parameter = [](int n, int i) { return P::LogicSwitch::Coil(n) + P::LogicSwitch::Count * i; };
    const BlockRow::Column column = BlockRow::LeftColumn(1980, 975, 285, 1800);
    d.rows = {
        column("Coil", 180),
        column("On Value", 615),
        column("Off Value", 1035),
        BlockRow::Above(QStringLiteral("Output"), 4500, 825, 975, 285, 1200),
    };
    d.closeAt = QPoint(4980, 1440);
    d.helpAt = QPoint(3480, 1920);
    d.drawing = Draw;
    return d;
}

FormLogicSwitch::FormLogicSwitch(int instance, QWidget *parent, ClassArvexQXDevices *devices)
    : SwitchBlockWindow(Design(), {true, SwitchFrame.topLeft(), {3390, 690}, {3390, 1110}, {3810, 900}, {3727, 600}},
                        instance, parent, devices)
{
    m_image1 = new QLabel(this);
    m_image1->setAttribute(Qt::WA_TranslucentBackground);
    m_image1->setGeometry(Twips::Px(SwitchFrame.translated(Design().origin)));
    m_image1->installEventFilter(this);
}

// The Coil's parameter number is the tag of row 0's label.
int FormLogicSwitch::Coil() const { return Label1(0)->Tag(); }

bool FormLogicSwitch::SwitchRule() const
{
    const ClassQXPID *device = Devices().Item(Global::CurrentDeviceKey());
    // No current device counts as not thrown.
    return device && device->ParamValue(Coil()) != 0;
}

void FormLogicSwitch::RefreshTags()
{
    const ClassQXPID *device = Devices().Item(Global::CurrentDeviceKey());
    // The tooltip and cursor are only hints; the click itself checks again in Image1_DblClick.
    const bool free = device && device->ParamSource(Coil()) == 0;
    m_image1->setToolTip(free ? QStringLiteral("Double Click to Actuate") : QString());
    if (free)
        m_image1->setCursor(Qt::PointingHandCursor);
    else
        m_image1->unsetCursor();
}

void FormLogicSwitch::Image1_DblClick()
{
    Global::RunGuarded([this] {
        const QVariant key = Global::CurrentDeviceKey();
        // Editability is checked at each click, since a double click arrives whatever cursor
        // shows.
        if (!Global::IsParamEditable(Devices(), key, Coil()))
            return;
        if (ClassQXPID *device = Devices().Item(key))
            device->SetParamValue(Coil(), device->ParamValue(Coil()) != 0 ? 0 : 1);
    });
}

bool FormLogicSwitch::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_image1 && event->type() == QEvent::MouseButtonDblClick) {
        Image1_DblClick();
        // The double click is consumed so the base filter does not see it too.
        return true;
    }
    return SwitchBlockWindow::eventFilter(watched, event);
}
