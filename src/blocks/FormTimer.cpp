/*
 * Builds the timer block design and its window class. Draw paints the timer symbol and the wires
 * from the settings and input into it and on to the switch. The nine rows map to parameters
 * interleaved by Count, with the last row, Timer Status, placed inside the symbol. FormTimer adds
 * a large caption over the symbol and overrides SwitchRule, falling back to the status text when
 * the two values cannot tell the switch position apart.
 */
#include "FormTimer.h"
#include "BlockControls.h"
#include "BlockDrawing.h"
#include "BlockParameters.h"

#include <QLabel>
#include <QPainter>

namespace P = BlockParameters;

namespace {

void Draw(QPainter &p)
{
    using namespace BlockDrawing;
    // Settings into the timer symbol, the symbol to its Timer box and the switch.
    p.drawRect(FormTimer::Symbol());
    // Mode, Delay Time 1 and Delay Time 2 sit at box centres 1102, 1462 and 1822; they join a bus
    // at x 3840 that enters the symbol at 1560.
    for (int y : {1102, 1462, 1822})
        Wire(p, {{3495, y}, {3840, y}, {3840, 1560}, {4200, 1560}});
    Wire(p, {{2955, 2182}, {4200, 2182}});
    Wire(p, {{6015, 2002}, {6480, 2002}});
    // Values to the contacts, the pivot to the output.
    Wire(p, {{2955, 322}, {5827, 322}, {5827, 495}});
    Wire(p, {{2955, 682}, {5407, 682}, {5407, 495}});
    Wire(p, {{5677, 1050}, {5677, 1102}, {6480, 1102}});
}

} // namespace

BlockDesign BlockDesigns::Timer()
{
    BlockDesign d =
        BlockDesign::Window(QStringLiteral("Timer "), 4, QStringLiteral("html\\Timers.htm"), QSize(8100, 3300));
    // Example: row 8 (Timer Status) of timer n is ValueA(n) + 8 * Count.
    d.parameter = [](int n, int i) { return P::TimerBlock::ValueA(n) + P::TimerBlock::Count * i; };
    const BlockRow::Column column = BlockRow::LeftColumn(1980, 975, 285, 1800);
    d.rows = {
        column("Value A", 180),
        column("Value B", 540),
        BlockRow::Left(QStringLiteral("Mode"), 1440, 960, 2055, 285, 1260),
        column("Delay Time 1", 1320),
        column("Delay Time 2", 1680),
        column("Input", 2040),
        BlockRow::Above(QStringLiteral("Output"), 6480, 960, 975, 285, 1200),
        BlockRow::Above(QStringLiteral("Timer"), 6480, 1860, 975, 285, 1200),
        // Centred under its box, across the whole symbol, so it stays inside.
        {QStringLiteral("Timer Status"), QRect(4740, 1920, 735, 285),
         QRect(FormTimer::Symbol().left() + 30, 2220, FormTimer::Symbol().width() - 60, 225),
         Qt::AlignHCenter | Qt::AlignTop},
    };
    d.closeAt = QPoint(6480, 2400);
    d.helpAt = QPoint(4680, 2790);
    d.drawing = Draw;
    return d;
}

FormTimer::FormTimer(int instance, QWidget *parent, ClassArvexQXDevices *devices)
    : SwitchBlockWindow(Design(), {false, {5040, 495}, {5760, 585}, {5340, 585}, {5610, 915}, {5107, 1320}}, instance,
                        parent, devices)
{
    // The caption shows the window title in 18-point type. Its design rectangle is inset 15 twips
    // from each side of Symbol and converted to pixels by Twips::Px.
    m_label2 = new QLabel(windowTitle(), this);
    QFont big = m_label2->font();
    big.setPointSize(18);
    m_label2->setFont(big);
    m_label2->setAlignment(Qt::AlignCenter);
    m_label2->setGeometry(Twips::Px(QRect(Symbol().left() + 15, 1380, Symbol().width() - 30, 480)));
}

// Rows by index: 0 Value A, 1 Value B, 6 Output, 8 Timer Status.
bool FormTimer::SwitchRule() const
{
    const QString a = Text1(0)->text();
    // When A and B differ, Output's text tells which value is selected.
    if (a != Text1(1)->text())
        return Text1(6)->text() == a;
    // When A equals B, Output cannot tell them apart, so the status decides: for example, A = B =
    // "10" with status "True" gives true; any status text other than "False", including an empty
    // one, also gives true.
    return Text1(8)->text() != QLatin1String("False");
}
