/*
 * Builds the Length Calculator window and its class. The two 32-bit lengths appear as single
 * values: Text2 for the maximum length, changed as two words by a click, and Text3 for the length,
 * shown only. Their word rows lie below the drawing. RefreshOwn reads the parameter numbers from
 * those rows' tags and formats both values.
 */
#include "FormLengthCalculator.h"
#include "BlockControls.h"
#include "BlockDrawing.h"
#include "ClassArvexQXDevices.h"
#include "ClassQXPID.h"
#include "Global.h"
#include "GlobalDevices.h"
#include "GlobalModifyParamValue.h"
#include "BlockParameters.h"

#include <QPainter>

namespace P = BlockParameters;

namespace {

constexpr int MaxLengthRow = 0; // low word; the high word follows it
// Low word of the length; row 5 holds its high word.
constexpr int LengthRow = 4;

const QRect Text2Place(120, 360, 1695, 315);
const QRect Text3Place(4740, 360, 1575, 315);
const QRect Block(2760, 240, 1740, 1800);

void Draw(QPainter &p)
{
    using namespace BlockDrawing;
    p.drawRect(Block);
    Wire(p, {{Text2Place.right() + 1, 517}, {Block.left(), 517}});
    Wire(p, {{2535, 1282}, {Block.left(), 1282}});
    Wire(p, {{2535, 1762}, {Block.left(), 1762}});
    Wire(p, {{Block.right() + 1, 517}, {Text3Place.left(), 517}});
    Wire(p, {{Block.right() + 1, 1282}, {4740, 1282}});
}

// "(345, 346) " for the two words of a 32-bit value.
QString WordsPrefix(int low) { return QStringLiteral("(%1, %2) ").arg(low).arg(P::HighWordOf(low)); }

// Both the caption and the tip begin with the two word numbers.
BlockText Heading(const char *name, const char *caption, const char *tip, int low, const QRect &place)
{
    BlockText t{WordsPrefix(low) + QString::fromLatin1(caption), place, Qt::AlignLeft | Qt::AlignBottom,
                QString::fromLatin1(name)};
    t.tip = WordsPrefix(low) + QString::fromLatin1(tip);
    return t;
}

} // namespace

BlockDesign BlockDesigns::LengthCalculator()
{
    // The word rows lie below the drawing; the window is tall enough to show them.
    BlockDesign d = BlockDesign::Window(QStringLiteral("Length Calculator"), 0,
                                        QStringLiteral("html\\Length Calculator.htm"), QSize(6495, 3240));
    // Row r reads MaxLengthLsw + r, so the rows must follow the parameter numbering; the length's
    // low word is row 4.
    d.parameter = [](int, int row) { return P::LengthCalculator::MaxLengthLsw + row; };
    d.entry = BoxEntry::Click;
    const int w = 975, h = 285;
    // Each column gives rows at its x and box size; only the caption and the top vary.
    const BlockRow::Column words = BlockRow::LeftColumn(2220, w, h, 2040);
    const BlockRow::Column lengthWords = BlockRow::LeftColumn(5400, w, h, 2040);
    const BlockRow::Column inputs = BlockRow::LeftColumn(1560, w, h, 1380);
    d.rows = {
        words("Max Length (LSW)", 2520),
        words("Max Length (MSW)", 2820),
        inputs("Length/Rev", 1140),
        inputs("Revolutions", 1620),
        lengthWords("Length (LSW)", 2520),
        lengthWords("Length (MSW)", 2820),
        BlockRow::Above(QStringLiteral("Length Ratio"), 4740, 1140, w, h, 1680),
    };
    d.texts = {
        Heading("LabelMaxLength", "Max Length", "Maximum Length", P::LengthCalculator::MaxLengthLsw,
                QRect(120, 120, 2400, 225)),
        Heading("LabelLength", "Length", "Length", P::LengthCalculator::LengthLsw, QRect(4740, 120, 1575, 225)),
        {QStringLiteral("Length Calculator"), Block.adjusted(0, 60, 0, 0), Qt::AlignHCenter | Qt::AlignTop,
         QStringLiteral("LabelTitle")},
    };
    d.closeAt = QPoint(4980, 1530);
    d.drawing = Draw;
    return d;
}

FormLengthCalculator::FormLengthCalculator(int instance, QWidget *parent, ClassArvexQXDevices *devices)
    : BlockWindow(Design(), instance, parent, devices)
{
    const QPoint origin = Design().origin;
    m_text2 = new ParamTextBox(this);
    m_text2->setObjectName(QStringLiteral("Text2"));
    // Both boxes are offset by the design's origin like the rows.
    m_text2->setGeometry(Twips::Px(Text2Place.translated(origin)));
    // Only Text2 reacts to a click.
    connect(m_text2, &ParamTextBox::Click, this, [this] { Text2_Click(); });
    m_text3 = new ParamTextBox(this);
    m_text3->setObjectName(QStringLiteral("Text3"));
    m_text3->setGeometry(Twips::Px(Text3Place.translated(origin)));
    // Text3 shows the length only: it takes no events, not even the Tab key.
    m_text3->setFocusPolicy(Qt::NoFocus);
    for (QWidget *box : {static_cast<QWidget *>(m_text2), static_cast<QWidget *>(m_text3)})
        box->installEventFilter(this);
}

void FormLengthCalculator::Text2_Click()
{
    // The low word's number comes from row 0's tag. The change is made in two-word mode together
    // with its high word, and any error is caught by RunGuarded.
    const int low = Label1(MaxLengthRow)->Tag();
    Global::RunGuarded([&] {
        Global::ModifyParamValue(Devices(), Global::CurrentDeviceKey(), low, Global::ModifyTwoWord, P::HighWordOf(low));
    });
}

void FormLengthCalculator::RefreshOwn()
{
    const ClassQXPID *device = Devices().Item(Global::CurrentDeviceKey());
    const int maxLength = Label1(MaxLengthRow)->Tag(), length = Label1(LengthRow)->Tag();
    QString maxText, lengthText;
    // Checks that the length's high word lies within the device's parameter count. Without a
    // device, or when it does not, both boxes are cleared.
    if (device && P::HighWordOf(length) < device->ParamCountSoftware()) {
        // Both lengths take the maximum length's attribute word: the
        // controller keeps them on one raw scale.
        const qint32 attributes = device->ParamAttributes(maxLength);
        maxText =
            Devices().QXFormat(device->ParamValue(maxLength), attributes, device->ParamValue(P::HighWordOf(maxLength)));
        lengthText =
            Devices().QXFormat(device->ParamValue(length), attributes, device->ParamValue(P::HighWordOf(length)));
    }
    // Each box is written only when its text differs.
    if (m_text2->text() != maxText)
        m_text2->setText(maxText);
    if (m_text3->text() != lengthText)
        m_text3->setText(lengthText);
}
