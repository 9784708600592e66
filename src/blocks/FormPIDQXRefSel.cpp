/*
 * Builds the reference-select block window: a left column of selector and reference rows plus an
 * output row, a fixed drawing of four contacts and a common point, and a lever and blade drawn
 * over it. RefreshSwitch reads the current device's two selector parameters, combines them into a
 * selection 0 to 3, and stores that selection's lever and blade ends as window pictures.
 * DrawSwitch reads those pictures back. A double click in Image1 runs StepSelection, which writes
 * the next selection to the device as an MSB and an LSB value.
 */
#include "FormPIDQXRefSel.h"
#include "BlockControls.h"
#include "BlockDrawing.h"
#include "ClassArvexQXDevices.h"
#include "ClassQXPID.h"
#include "Global.h"
#include "GlobalBlockFrame.h"
#include "GlobalDevices.h"
#include "GlobalModifyParamValue.h"
#include "BlockParameters.h"

#include <QPainter>
#include <array>

namespace P = BlockParameters;

namespace {

// Indexes into the window's Label1 controls, whose Tag is used as the parameter number of each
// selector bit.
constexpr int Msb = 0, Lsb = 1;
// Both the drawn switch body and the rectangle of the clickable Image1 area, so changing it moves
// both.
const QRect Shape1(4380, 1200, 1155, 1695);
// The blade's fixed end, at the height of the output wire (y 2040) that Draw starts at the common
// contact's right edge.
const QPoint Common(5280, 2040);
constexpr int LeverX = 4980;

// Where selection s puts the lever's lower end and the blade's free end.
struct Position
{
    int leverY1;
    QPoint blade;
};
// Indexed by selection. Entry k sits beside contact k in Draw: selection 2 ends the blade at
// (4620, 2220), inside the third contact's circle at (4560, 2160).
constexpr std::array<Position, 4> Positions = {{
    {1740, {4740, 1500}},
    {1980, {4620, 1860}},
    {2100, {4620, 2220}},
    {2400, {4800, 2580}},
}};

qint64 Selection(const ClassQXPID &device, const BlockWindow &w)
{
    // LSB + 2 × MSB, so MSB 1 and LSB 0 give 2. A stored value other than 0 or 1 can give a result
    // outside 0 to 3, which both callers reject.
    return qint64(device.ParamValue(w.Label1(Lsb)->Tag())) + 2 * qint64(device.ParamValue(w.Label1(Msb)->Tag()));
}

int PictureOr(const BlockWindow &w, const char *name, int designed)
{
    const QVariant v = w.Picture(QString::fromLatin1(name));
    // Without a stored picture, the design value is used, which is selection 0's place until a
    // refresh has stored one.
    return v.isValid() ? v.toInt() : designed;
}

void Draw(QPainter &p)
{
    using namespace BlockDrawing;
    p.drawRect(Shape1);
    // The filled brush is set only between save and restore, so only the contacts and the common
    // point are filled.
    p.save();
    p.setBrush(p.pen().color());
    const QPoint contacts[] = {{4680, 1440}, {4560, 1800}, {4560, 2160}, {4740, 2520}};
    for (int k = 0; k < 4; ++k) {
        p.drawEllipse(QRect(contacts[k], QSize(135, 135)));
        // Contact k's input runs at y 1500 + 360k. Reference 0's row (top 1380) gives 1500, and
        // Reference 3's (top 2460) gives 2580.
        p.drawLine(3255, 1500 + 360 * k, contacts[k].x(), 1500 + 360 * k);
    }
    p.drawEllipse(QRect(5220, 1980, 135, 135));
    p.restore();
    Wire(p, {{5355, 2040}, {6540, 2040}}); // Line7
    // The selector bits reach the lever.
    p.drawLine(3255, 420, LeverX, 420);
    p.drawLine(3255, 780, LeverX, 780);
}

// The lever and the blade, where the last refresh left them.
void DrawSwitch(QPainter &p, const BlockWindow &w)
{
    const int leverY1 = PictureOr(w, "Lever.Y1", Positions[0].leverY1);
    const QPoint blade(PictureOr(w, "Switch.X1", Positions[0].blade.x()),
                       PictureOr(w, "Switch.Y1", Positions[0].blade.y()));
    p.drawLine(blade, Common);
    QPen dashed = p.pen();
    dashed.setStyle(Qt::DashLine);
    p.save();
    p.setPen(dashed);
    p.drawLine(LeverX, 420, LeverX, leverY1);
    p.restore();
}

void RefreshSwitch(BlockWindow &w)
{
    const ClassQXPID *device = w.Devices().Item(Global::CurrentDeviceKey());
    // The hand and the hint look at links only; the double click asks more.
    const bool free =
        device && device->ParamSource(w.Label1(Msb)->Tag()) == 0 && device->ParamSource(w.Label1(Lsb)->Tag()) == 0;
    QWidget *image1 = w.Area(0);
    image1->setToolTip(free ? QStringLiteral("Double Click to Actuate") : QString());
    if (free)
        image1->setCursor(Qt::PointingHandCursor);
    else
        image1->unsetCursor();
    // With no device, the cursor and hint are cleared but the switch pictures keep their last
    // place.
    if (!device)
        return;
    const qint64 s = Selection(*device, w);
    // An out-of-range selection leaves the switch where the last valid one put it.
    if (s < 0 || s > 3)
        return;
    const Position &at = Positions[size_t(s)];
    w.SetPicture(QStringLiteral("Lever.Y1"), at.leverY1);
    w.SetPicture(QStringLiteral("Switch.X1"), at.blade.x());
    w.SetPicture(QStringLiteral("Switch.Y1"), at.blade.y());
}

// 0, 1, 2, 3, 0; a selection out of that range starts again at 0. Both
// selectors are written (MSB first) or neither, so no half-made selection
// is left behind.
void StepSelection(BlockWindow &w)
{
    const QVariant key = Global::CurrentDeviceKey();
    const int msb = w.Label1(Msb)->Tag(), lsb = w.Label1(Lsb)->Tag();
    if (!Global::IsParamEditable(w.Devices(), key, msb) || !Global::IsParamEditable(w.Devices(), key, lsb))
        return;
    ClassQXPID *device = w.Devices().Item(key);
    if (!device)
        return;
    // From 3 the sum is 4, which wraps to 0. From 1 the next is 2, written as MSB 1, LSB 0.
    qint64 next = Selection(*device, w) + 1;
    if (next < 0 || next > 3)
        next = 0;
    Global::SetParamValuesOrNone(*device, {{msb, qint32(next / 2)}, {lsb, qint32(next % 2)}});
}

} // namespace

BlockDesign BlockDesigns::PIDQXRefSel()
{
    BlockDesign d =
        BlockDesign::Window(QStringLiteral("Reference Select "), 2, QStringLiteral("html\\Reference Select Blocks.htm"),
                            QSize(8190, 3060), QPoint(450, 0));
    // Row i of block n is parameter Msb(n) + i, so the rows below must stay in parameter order.
    d.parameter = [](int n, int i) { return P::ReferenceSelect::Msb(n) + i; };
    const BlockRow::Column column = BlockRow::LeftColumn(2280, 975, 285, 2160);
    d.rows = {
        column("Reference Select (MSB)", 300),
        column("Reference Select (LSB)", 660),
        column("Reference 0", 1380),
        column("Reference 1", 1740),
        column("Reference 2", 2100),
        column("Reference 3", 2460),
        BlockRow::Above(QStringLiteral("Output"), 6540, 1920, 975, 285, 975),
    };
    // A plain click opens the editor: there is no Shift-click toggle here.
    d.entry = BoxEntry::Click;
    d.closeAt = QPoint(6180, 240);
    d.helpAt = QPoint(6180, 720);
    // RefreshSwitch finds this area as Area(0), so it must remain the first entry.
    d.areas = {{QStringLiteral("Image1"), Shape1, QString(), StepSelection}};
    d.drawing = Draw;
    // Drawn after the fixed drawing, from the pictures RefreshSwitch stores.
    d.moving = DrawSwitch;
    d.refreshOwn = RefreshSwitch;
    return d;
}
