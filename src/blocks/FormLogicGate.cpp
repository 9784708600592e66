/*
 * Builds the design of the logic gate block (four instances with Mode, Input A, Input B and Output
 * rows) and the window that shows a picture of the gate function over that design. RefreshOwn
 * reads the Mode value of the current device, swaps the picture only when the code changes, picks
 * the one- or two-input layout and renames the input captions for two codes. DrawDiagram adds the
 * input wires that the chosen layout needs. The picture's mouse presses and releases are filtered
 * here: a left press followed by a left release inside the picture opens the editor on Mode.
 */
#include "FormLogicGate.h"
#include "BlockControls.h"
#include "BlockDrawing.h"
#include "ClassArvexQXDevices.h"
#include "ClassQXPID.h"
#include "GatePictures.h"
#include "Global.h"
#include "GlobalDevices.h"
#include "GlobalModifyParamValue.h"
#include "BlockParameters.h"
#include "SwitchBlockWindow.h"

#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace P = BlockParameters;

namespace {

// Row indexes, in the order of d.rows below: Mode is row 0, Input A row 1, Input B row 2.
constexpr int Mode = 0, InputA = 1, InputB = 2;
// Gate codes whose first or second input gets its own caption in RefreshOwn.
constexpr int Ratio = 18, Filter = 19;
// The picture, 65 by 57 pixels at 15 twips each; the wires meet its pins.
const QRect ImageRect(3000, 600, GatePictures::Width * 15, GatePictures::Height * 15);
// Turns a pixel row of the picture into a twip height on the diagram, e.g. pixel 10 gives 600 +
// 150 = 750.
constexpr int Pin(int pixels) { return 600 + pixels * 15; }
// Right edge of the input boxes: 1560 + 975 = 2535, so the wires start where the boxes end.
constexpr int BoxRight = 2535;
// The one-input layout moves Input A down from the upper pin to the middle one.
constexpr int OneInputDrop = Pin(GatePictures::MiddlePin) - Pin(GatePictures::UpperPin);

void Draw(QPainter &p)
{
    using namespace BlockDrawing;
    p.drawRect(ImageRect); // ShapeSwitch
    const int middle = ImageRect.center().x() + 1;
    Wire(p, {{middle, 405}, {middle, ImageRect.top()}}); // Line4, LineActuator
    // QRect::right is one less than left plus width, so the +1 starts the output wire just past
    // the picture; it ends at x 4440, where the Output box starts.
    Wire(p, {{ImageRect.right() + 1, Pin(GatePictures::MiddlePin)}, {4440, Pin(GatePictures::MiddlePin)}}); // Line5
}

} // namespace

BlockDesign BlockDesigns::LogicGate()
{
    BlockDesign d = BlockDesign::Window(QStringLiteral("Logic Gate "), 4, QStringLiteral("html\\Logic Gate Blocks.htm"),
                                        QSize(5640, 2160));
    // Row n of instance i maps to Mode(n) offset by Count per instance, so each instance's
    // parameters follow the previous instance's.
    d.parameter = [](int n, int i) { return P::LogicGate::Mode(n) + P::LogicGate::Count * i; };
    // Input labels stand a little lower than their boxes.
    const auto input = [](const char *caption, int boxTop) {
        // The label sits 45 twips below its box's top, at the left margin.
        return BlockRow{QString::fromLatin1(caption), QRect(1560, boxTop, 975, 285), QRect(60, boxTop + 45, 1440, 225)};
    };
    d.rows = {
        BlockRow::Left(QStringLiteral("Mode"), 2550, 120, 1875, 285, 1200),
        input("Input A", 705),
        input("Input B", 1065),
        BlockRow::Above(QStringLiteral("Output"), 4440, 885, 975, 285, 1000),
    };
    d.closeAt = QPoint(4080, 1620);
    d.helpAt = QPoint(2580, 1620);
    d.drawing = Draw;
    return d;
}

FormLogicGate::FormLogicGate(int instance, QWidget *parent, ClassArvexQXDevices *devices)
    : BlockWindow(Design(), instance, parent, devices)
{
    m_image = new QLabel(this);
    m_image->setObjectName(QStringLiteral("ImageLogicGate"));
    m_image->setAttribute(Qt::WA_TranslucentBackground);
    // ImageRect is in diagram twips; it is moved by the design origin and then turned into pixels.
    m_image->setGeometry(Twips::Px(ImageRect.translated(Design().origin)));
    m_image->setToolTip(QStringLiteral("Double Click to Change Function"));
    m_image->setCursor(Qt::PointingHandCursor);
    m_image->installEventFilter(this);
}

int FormLogicGate::Line16Y() const { return Pin(m_oneInput ? GatePictures::MiddlePin : GatePictures::UpperPin); }

void FormLogicGate::SetLayout(bool oneInput)
{
    // SetLayout moves Input A by a relative amount, so it must not run twice for the same layout
    // or the box would drift.
    if (oneInput == m_oneInput)
        return;
    m_oneInput = oneInput;
    // Going to one input moves Input A down; going back moves it up by the same amount.
    const int drop = oneInput ? OneInputDrop : -OneInputDrop;
    for (QWidget *w : {static_cast<QWidget *>(Label1(InputA)), static_cast<QWidget *>(Text1(InputA))})
        w->move(w->x(), w->y() + Twips::Px(drop));
    Label1(InputB)->setVisible(!oneInput);
    Text1(InputB)->setVisible(!oneInput);
    // Repaint so DrawDiagram draws the wires of the new layout.
    update();
}

void FormLogicGate::RefreshOwn()
{
    const ClassQXPID *device = Devices().Item(Global::CurrentDeviceKey());
    // Without a current device f is -1, which is also m_shown's starting value, so no picture is
    // set.
    const qint32 f = device ? device->ParamValue(Label1(Mode)->Tag()) : -1;
    if (f != m_shown) {
        // A code outside the table shows no picture.
        m_image->setPixmap(GatePictures::Picture(f));
        m_shown = f;
    }
    SetLayout(GatePictures::OneInput(f));
    const auto caption = [this](int row, const QString &text) {
        // For example, tag 100 with the Ratio code gives "(100) Ratio".
        const QString full = QStringLiteral("(%1) %2").arg(Label1(row)->Tag()).arg(text);
        // The label is set only when its text differs, since refreshes repeat.
        if (Label1(row)->text() != full)
            Label1(row)->setText(full);
    };
    caption(InputA, f == Ratio ? QStringLiteral("Ratio") : QStringLiteral("Input A"));
    caption(InputB, f == Filter ? QStringLiteral("Filtering") : QStringLiteral("Input B"));
}

void FormLogicGate::DrawDiagram(QPainter &painter)
{
    BlockWindow::DrawDiagram(painter);
    using BlockDrawing::Wire;
    // The Input A wire runs at the height Line16Y picks for the layout.
    Wire(painter, {{BoxRight, Line16Y()}, {ImageRect.left(), Line16Y()}}); // Line16
    if (!m_oneInput)
        Wire(painter,
             {{BoxRight, Pin(GatePictures::LowerPin)}, {ImageRect.left(), Pin(GatePictures::LowerPin)}}); // Line11
}

void FormLogicGate::ImageLogicGate_Click()
{
    const int mode = Label1(Mode)->Tag();
    // The Mode tag is read first; the edit runs under Global::RunGuarded.
    Global::RunGuarded([&] { Global::ModifyParamValue(Devices(), Global::CurrentDeviceKey(), mode); });
}

bool FormLogicGate::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_image
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease)) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // Other buttons pass through unhandled.
        if (mouse->button() != Qt::LeftButton)
            return false;
        if (event->type() == QEvent::MouseButtonPress) {
            m_pressed = true;
        } else if (m_pressed) {
            m_pressed = false;
            // Last: the editor is modal, and the window may close meanwhile.
            if (m_image->rect().contains(mouse->position().toPoint()))
                ImageLogicGate_Click();
        }
        // Left presses and releases on the picture are consumed, whether or not they click.
        return true;
    }
    return BlockWindow::eventFilter(watched, event);
}
