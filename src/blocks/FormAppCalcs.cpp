/*
 * Builds the four-page calculator window: 44 rows placed in page twips, a tab strip, one group box
 * per page, and a diagram drawn for whichever page is shown. The constructor moves each row's
 * label and box onto the page that PageOfRow names, keeping its design place. Tab clicks and tab
 * changes both go through ShowCalculator, which records m_shown and repaints; DrawDiagram then
 * picks its drawing by m_shown. LoadFirmwareVariant reads the current device's firmware version
 * once, at construction. It sets the two pictures the CTCW drawing reads and shows or hides the
 * Roll Speed row.
 */
#include "FormAppCalcs.h"
#include "BlockControls.h"
#include "BlockDrawing.h"
#include "ClassArvexQXDevices.h"
#include "ClassQXPID.h"
#include "GlobalDevices.h"
#include "BlockParameters.h"
#include "RegisterMap.h"

#include <QGroupBox>
#include <QPainter>
#include <QPushButton>
#include <QTabBar>
#include <cmath>
#include <tuple>

namespace P = BlockParameters;

namespace {

// Must match the number of rows in the design and the length of PageOfRow, which the constructor
// indexes for every row.
constexpr int Rows = 44;
// Row 43 is the CTCW Roll Speed box, which is shown only when the firmware feeds friction from
// Roll Speed.
constexpr int RollSpeedRow = 43;
// Pages stand here in the window; rows and drawings are in page twips.
const QPoint PageAt(60, 360);
const QSize PageSize(10575, 5265);

const char *const TabCaptions[] = {"Diameter Calculator", "Roll Speed Calculator", "Taper Tension Calculator",
                                   "CTCW Calculator"};

// The page of each row, by index.
const int PageOfRow[Rows] = {
    2, 2, 1, 1, 1, 1, 1, 1, 1, 2, 2, 1, 1, 3, 3, 3, 3, 1, 1, 1, 4, 4,
    4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 1, 1, 4, 4, 4, 2, 3, 4,
};

// Row 5 gives LineSpeed + 5, row 20 gives ExternalRollSpeed + 3, and row 40 gives tail[5],
// DiameterMaxRatio; rows 35 to 43 use tail entries 0 to 8.
int Parameter(int, int row)
{
    using namespace P::AppCalculators;
    using namespace P::Ctcw;
    // Rows 0 to 16 run from Line Speed to Tension Demand, rows 17 to 34 from
    // External Roll Speed to Line Speed Status; then the rows shown twice.
    if (row <= 16)
        return LineSpeed + row;
    if (row <= 34)
        return ExternalRollSpeed + row - 17;
    static const int tail[] = {DiaTorqueTrim,    ZeroSpeedThreshold, LineSpeed, LineSpeed, TensionDemand,
                               DiameterMaxRatio, CoreDiaRatio,       Diameter,  RollSpeed};
    return tail[row - 35];
}

// The friction multiplier's input line starts here, inside the Roll Speed box
// or at the dot on the Line Speed branch.
constexpr int FrictionWireFromRollSpeed = 3120;
// LoadFirmwareVariant stores one of these two x positions as the FrictionWire.X1 picture, and
// DrawCTCW reads it back.
constexpr int FrictionWireFromLineSpeed = 3450;

// A function block: a rectangle with "f(x)" in the middle and an optional title on top.
void FunctionBlock(QPainter &p, const QRect &r, const QString &title = QString())
{
    p.drawRect(r);
    p.drawText(r, Qt::AlignCenter, QStringLiteral("f(x)"));
    // The title sits 60 twips below the block's top edge, above the centred f(x).
    if (!title.isEmpty())
        p.drawText(r.adjusted(0, 60, 0, 0), Qt::AlignHCenter | Qt::AlignTop, title);
}

void Plus(QPainter &p, int x, int y) { p.drawText(QRect(x, y, 165, 240), Qt::AlignCenter, QStringLiteral("+")); }

void DrawDiameter(QPainter &p)
{
    using namespace BlockDrawing;
    const QRect block(4080, 300, 1200, 4485);
    FunctionBlock(p, block);
    // The eleven inputs meet the diameter rows at(0) to at(10), whose tops are 300 + 420i. Each
    // wire runs 142 twips lower, at the middle of a 285-twip box: 442, 862, and so on up to 4642.
    for (int i = 0; i < 11; ++i)
        Wire(p, {{3675, 442 + 420 * i}, {block.left(), 442 + 420 * i}});
    // The three outputs run to the Core/Dia Ratio, Diameter/Max Ratio and Diameter rows, whose
    // tops are 1200, 2400 and 3600 at x 6300.
    for (int top : {1200, 2400, 3600})
        Wire(p, {{block.right() + 1, top + 142}, {6300, top + 142}});
}

void DrawRollSpeed(QPainter &p)
{
    using namespace BlockDrawing;
    // 1642 is the middle of the Line Speed and Roll Speed boxes, which have top 1500 and height
    // 285.
    const int y = 1642;
    Junction(p, QRect(2730, 1372, 540, 540));
    Multiplier(p, QRect(4812, 1455, 375, 375));
    Junction(p, QRect(6730, 1372, 540, 540));
    Wire(p, {{1575, y}, {2730, y}});
    // The vertical wires come up from y 2700, the tops of the Line Speed Sum, Core/Dia Ratio and
    // Roll Speed Sum rows below the line.
    Wire(p, {{3000, 2700}, {3000, 1912}});
    Wire(p, {{3270, y}, {4812, y}});
    Wire(p, {{5000, 2700}, {5000, 1830}});
    Wire(p, {{5187, y}, {6730, y}});
    Wire(p, {{7000, 2700}, {7000, 1912}});
    Wire(p, {{7270, y}, {8100, y}});
    Plus(p, 2520, 1380);
    Plus(p, 3060, 1950);
    Plus(p, 6520, 1380);
    Plus(p, 7060, 1950);
}

void DrawTension(QPainter &p)
{
    using namespace BlockDrawing;
    const QRect block(4200, 1500, 1800, 2100);
    FunctionBlock(p, block);
    // The three wires meet Tension Setpoint, Taper Diameter and Taper Percentage, whose tops are
    // 1800, 2400 and 3000.
    for (int y : {1942, 2542, 3142})
        Wire(p, {{3675, y}, {block.left(), y}});
    // x 5100 is the centre of the Diameter row (left 4613, width 975), and y 885 is that row's
    // bottom.
    Wire(p, {{5100, 885}, {5100, block.top()}});
    Wire(p, {{block.right() + 1, 2550}, {7200, 2550}});
}

void DrawCTCW(QPainter &p, const BlockWindow &w)
{
    using namespace BlockDrawing;
    // 3195 is the CTCW column's left 2220 plus its width 975; the mid rows start at 5700 and are
    // 1095 wide.
    const int left = 3195; // right edge of the left column
    const int middle = 5700, middleRight = 5700 + 1095;

    // Diameter torque: Tension Demand from above, times Dia/Max Ratio, times the trim.
    Multiplier(p, QRect(3712, 675, 375, 375));
    Multiplier(p, QRect(4900, 675, 375, 375));
    Wire(p, {{left, 442}, {3900, 442}, {3900, 675}});
    Wire(p, {{left, 862}, {3712, 862}});
    Wire(p, {{4087, 862}, {4900, 862}});
    Wire(p, {{5275, 862}, {middle, 862}});
    Wire(p, {{middle, 1462}, {5087, 1462}, {5087, 1050}});

    // Inertia: the Tension Demand line goes on down into the block.
    const QRect inertia(3630, 1260, 1200, 1590);
    FunctionBlock(p, inertia, QStringLiteral("Inertia"));
    Wire(p, {{3900, 1050}, {3900, inertia.top()}});
    for (int y : {1582, 1942, 2302, 2700})
        Wire(p, {{left, y}, {inertia.left(), y}});
    Wire(p, {{inertia.right() + 1, 2002}, {middle, 2002}});
    Wire(p, {{inertia.right() + 1, 2542}, {middle, 2542}});

    // Friction: Roll Speed or the Line Speed branch from the left, Friction Comp from below.
    Multiplier(p, QRect(3630, 2962, 375, 375));
    Dot(p, {3450, 2700});
    // FrictionWire.X1 is set by LoadFirmwareVariant before the first paint, so the wire starts
    // either inside the Roll Speed box or at the Line Speed dot.
    const int x1 = w.Picture(QStringLiteral("FrictionWire.X1")).toInt();
    Wire(p, {{x1, 3150}, {3630, 3150}});
    if (w.Picture(QStringLiteral("FrictionFromLineDot")).toBool())
        Dot(p, {3457, 3157});
    Wire(p, {{left, 3592}, {3817, 3592}, {3817, 3337}});
    Wire(p, {{4005, 3150}, {middle, 3150}});

    // Pulse torque, fed by the Line Speed branch from above.
    const QRect pulse(3330, 3720, 1200, 1260);
    FunctionBlock(p, pulse, QStringLiteral("Pulse Torque"));
    Wire(p, {{3450, 2700}, {3450, pulse.top()}});
    for (int y : {4042, 4402, 4762})
        Wire(p, {{left, y}, {pulse.left(), y}});
    Wire(p, {{pulse.right() + 1, 4342}, {middle, 4342}});

    // Total: five torques and Torque Sum (from below) into one junction.
    const QRect sum(7800, 2250, 600, 600);
    const QPointF c = QRectF(sum).center();
    Junction(p, sum);
    // The five inputs meet the circle spread over its left side, each with its "+".
    const int inputs[] = {862, 2542, 3150, 3742, 4342};
    // The angles step by 0.6 radian about straight left, with the centre at 8100,2550 and a radius
    // of 300. For i = 2, a = 0 and the wire ends at 7800,2550; for i = 0, a = -1.2 and the end
    // lies up and to the left.
    const double r = sum.width() / 2.0;
    for (int i = 0; i < 5; ++i) {
        const double a = (i - 2) * 0.6;
        const QPointF dir(-std::cos(a), std::sin(a));
        const QPoint edge = (c + dir * r).toPoint();
        if (i == 0) // drops right of the captions it passes
            Wire(p, {{middleRight, inputs[i]}, {7700, inputs[i]}, {7700, 1950}, edge});
        else
            Wire(p, {{middleRight, inputs[i]}, {7350, inputs[i]}, edge});
        const QPointF mark = c + dir * (r + 120);
        // Each "+" stands 120 twips outside the circle; the upper two are lifted 300 twips so they
        // clear their wires.
        Plus(p, int(mark.x()) - 82, int(mark.y()) - (i < 2 ? 300 : 20));
    }
    // 4942 is the middle of the Torque Sum box (top 4800), which enters the junction from below.
    Wire(p, {{middleRight, 4942}, {int(c.x()), 4942}, {int(c.x()), sum.bottom() + 1}});
    Plus(p, int(c.x()) + 30, sum.bottom() + 30);
    // The sum leaves to the Total Torque box at x 8760.
    Wire(p, {{sum.right() + 1, int(c.y())}, {8760, int(c.y())}});
}

} // namespace

BlockDesign BlockDesigns::AppCalcs()
{
    BlockDesign d = BlockDesign::Window(QStringLiteral("Application Calculators"), 0,
                                        QStringLiteral("html\\Application Calculator.htm"), QSize(10695, 5685), PageAt);
    d.parameter = Parameter;
    d.entry = BoxEntry::Click;
    const int w = 975, h = 285;
    const BlockRow::Column diameter = BlockRow::LeftColumn(2700, w, h, 2520);
    const BlockRow::Column ctcw = BlockRow::LeftColumn(2220, w, h, 2100);
    const auto above = [&](const char *caption, int left, int top, int width = 975) {
        return BlockRow::Above(QString::fromLatin1(caption), left, top, width, h, 2400);
    };
    const auto below = [&](const char *caption, int left, int top) {
        return BlockRow::Below(QString::fromLatin1(caption), left, top, w, h, 1800);
    };
    const auto mid = [&](const char *caption, int top) { return above(caption, 5700, top, 1095); };
    const auto at = [](int i) { return 300 + 420 * i; };
    d.rows = {
        above("Line Speed", 600, 1500),           // 0
        below("Line Speed Sum", 2513, 2700),      // 1
        diameter("Diameter Select", at(1)),       // 2
        diameter("Core Diameter", at(2)),         // 3
        diameter("Max Diameter", at(3)),          // 4
        diameter("Material Thickness", at(4)),    // 5
        diameter("Revolutions", at(5)),           // 6
        diameter("Length/Rev", at(6)),            // 7
        diameter("External Dia Ratio", at(7)),    // 8
        above("Roll Speed", 8100, 1500),          // 9
        below("Roll Speed Sum", 6513, 2700),      // 10
        above("Core/Dia Ratio", 6300, 1200),      // 11
        above("Diameter", 6300, 3600),            // 12
        diameter("Tension Setpoint", 1800),       // 13
        diameter("Taper Diameter", 2400),         // 14
        diameter("Taper Percentage", 3000),       // 15
        above("Tension Demand", 7200, 2407),      // 16
        diameter("External Roll Speed", at(8)),   // 17
        diameter("Diameter Memory Reset", at(9)), // 18
        above("Diameter/Max Ratio", 6300, 2400),  // 19
        ctcw("Inertia Comp", 2160),               // 20
        ctcw("Friction Comp", 3450),              // 21
        ctcw("Pulse Threshold", 3900),            // 22
        ctcw("Pulse Torque Level", 4260),         // 23
        ctcw("Pulse Torque Time", 4620),          // 24
        mid("Diameter Torque", 720),              // 25
        mid("Inertia Torque", 2400),              // 26
        mid("Friction Torque", 3007),             // 27
        mid("Static Friction Torque", 3600),      // 28
        mid("Pulse Torque", 4200),                // 29
        above("Total Torque", 8760, 2407),        // 30
        mid("Torque Sum", 4800),                  // 31
        ctcw("Inertia Mode", 1440),               // 32
        ctcw("Sensitivity", 1800),                // 33
        mid("Line Speed Status", 1860),           // 34
        mid("Dia. Torque Trim", 1320),            // 35
        diameter("Zero Speed Threshold", at(10)), // 36
        diameter("Line Speed", at(0)),            // 37
        ctcw("Line Speed", 2557),                 // 38
        ctcw("Tension Demand", 300),              // 39
        ctcw("Dia/Max Ratio", 720),               // 40
        below("Core/Dia Ratio", 4513, 2700),      // 41
        above("Diameter", 4613, 600),             // 42
        ctcw("Roll Speed", 3015),                 // 43
    };
    // Close and Help stand over the lower right corner of the page.
    d.closeAt = QPoint(9210, 4710) - PageAt;
    d.helpAt = QPoint(9210, 5130) - PageAt;
    return d;
}

bool FormAppCalcs::FeedsFrictionFromRollSpeed(int major, int minor, int revision)
{
    // Versions compare part by part: 1.2.15 is older than 1.3.2.
    return std::make_tuple(major, minor, revision) > std::make_tuple(1, 3, 2);
}

FormAppCalcs::FormAppCalcs(int instance, QWidget *parent, ClassArvexQXDevices *devices)
    : BlockWindow(Design(), instance, parent, devices)
{
    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("TabStrip1"));
    m_tabs->setExpanding(false);
    // The strip fills the band above the pages, which is PageAt.y(), or 360 twips, tall.
    m_tabs->setGeometry(Twips::Px(QRect(60, 0, PageSize.width(), PageAt.y())));
    for (int k = 0; k < 4; ++k) {
        const QString caption = QString::fromLatin1(TabCaptions[k]);
        m_tabs->addTab(caption);
        auto *page = new QGroupBox(caption, this);
        page->setObjectName(QStringLiteral("Frame1(%1)").arg(k + 1));
        page->setGeometry(Twips::Px(QRect(PageAt, PageSize)));
        m_pages[k] = page;
    }
    // Each row moves onto its page, keeping its place.
    for (int i = 0; i < RowCount(); ++i) {
        QGroupBox *page = m_pages[PageOfRow[i] - 1];
        for (QWidget *control : {static_cast<QWidget *>(Label1(i)), static_cast<QWidget *>(Text1(i))}) {
            // Subtracting the page's position turns window coordinates into page coordinates, so a
            // row keeps its place on screen after reparenting.
            const QRect place = control->geometry().translated(-page->pos());
            control->setParent(page);
            control->setGeometry(place);
            // A widget given a new parent is hidden in Qt until shown again.
            control->show();
        }
    }
    // The pages were created after these buttons, so as later siblings they would otherwise stack
    // over them.
    CommandClose()->raise();
    CommandHelp()->raise();
    m_tabs->installEventFilter(this);
    for (QGroupBox *page : m_pages)
        page->installEventFilter(this);
    // Qt reports index -1 when a press lands on no tab, hence the check. Both signals are
    // connected because a click on the current tab emits no currentChanged.
    connect(m_tabs, &QTabBar::tabBarClicked, this, [this](int index) {
        if (index >= 0)
            ShowCalculator(index + 1);
    });
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        if (index >= 0)
            ShowCalculator(index + 1);
    });

    // The first addTab already made index 0 current before these connections existed, so
    // setCurrentIndex(0) emits nothing and the page is shown explicitly.
    ShowCalculator(1);
    m_tabs->setCurrentIndex(0);
    // This must run after the loop above: its show() calls would otherwise undo the hiding of the
    // Roll Speed row.
    LoadFirmwareVariant();
}

void FormAppCalcs::LoadFirmwareVariant()
{
    const ClassQXPID *device = Devices().Item(Global::CurrentDeviceKey());
    // With no current device, every part reads 0, giving version 0.0.0 and the Line Speed variant.
    const auto part = [device](int n) { return device ? int(device->ParamValue(n)) : 0; };
    const bool rollSpeed = FeedsFrictionFromRollSpeed(part(FIRMWARE_MAJOR_PARAM), part(FIRMWARE_MINOR_PARAM),
                                                      part(FIRMWARE_REVISION_PARAM));
    SetPicture(QStringLiteral("FrictionFromLineDot"), !rollSpeed);
    SetPicture(QStringLiteral("FrictionWire.X1"), rollSpeed ? FrictionWireFromRollSpeed : FrictionWireFromLineSpeed);
    // The hidden row keeps refreshing; it only leaves the page.
    Label1(RollSpeedRow)->setVisible(rollSpeed);
    Text1(RollSpeedRow)->setVisible(rollSpeed);
}

void FormAppCalcs::SelectTab(int k)
{
    // Values outside 1 to 4 are ignored and leave the current page unchanged.
    if (k < 1 || k > 4)
        return;
    m_tabs->setCurrentIndex(k - 1);
    ShowCalculator(k);
}

void FormAppCalcs::ShowCalculator(int index)
{
    for (int k = 1; k <= 4; ++k) {
        QGroupBox *page = m_pages[k - 1];
        page->setVisible(k == index);
        page->setEnabled(k == index);
    }
    m_shown = index;
    // The repaint is needed because DrawDiagram chooses its drawing by m_shown.
    update();
}

void FormAppCalcs::DrawDiagram(QPainter &painter)
{
    switch (m_shown) {
    case 1:
        DrawDiameter(painter);
        break;
    case 2:
        DrawRollSpeed(painter);
        break;
    case 3:
        DrawTension(painter);
        break;
    // Any value other than 1 to 3 draws the CTCW page, page 4.
    default:
        DrawCTCW(painter, *this);
        break;
    }
}
