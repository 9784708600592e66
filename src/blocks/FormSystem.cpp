#include "FormSystem.h"
#include "BlockControls.h"
#include "GlobalBlockFrame.h"
#include "ParameterNumbers.h"

int FormSystem::Parameter(int row)
{
    static const int params[Rows] = {COMMAND_ENTRY_PARAM, COMMAND_STATUS_PARAM, 6, 7, 8, MODEL_PARAM};
    return row >= 0 && row < Rows ? params[row] : 0;
}

BlockDesign FormSystem::Design()
{
    BlockDesign d;
    d.caption = QStringLiteral("System");
    d.helpTopic = QStringLiteral("System.htm");
    d.client = QSize(5190, 2220);
    d.origin = QPoint(450, 0);
    d.rows = {
        BlockRow::Left(QStringLiteral("Command Entry"), 1800, 120, 1095, 285, 1680),
        BlockRow::Left(QStringLiteral("Command Status"), 1800, 480, 1095, 285, 1680),
        BlockRow::Below(QString(), 930, 1140, 555, 285, 555),
        BlockRow::Below(QString(), 1500, 1140, 555, 285, 555),
        BlockRow::Below(QString(), 2100, 1140, 555, 285, 555),
        BlockRow::Left(QStringLiteral("Model Number"), 1800, 1740, 1095, 285, 1680),
    };
    for (int i = 2; i <= 4; ++i)
        d.rows[i].labelAlign = Qt::AlignHCenter | Qt::AlignTop;
    d.closeAt = QPoint(3180, 120);
    d.helpAt = QPoint(3180, 600);
    d.entry = BoxEntry::Click;
    d.labelsLink = false;
    d.texts = {{QStringLiteral("Firmware Version"), QRect(960, 840, 1800, 240), Qt::AlignLeft | Qt::AlignVCenter}};
    return d;
}

namespace {
QVector<int> Parameters()
{
    QVector<int> p;
    for (int i = 0; i < FormSystem::Rows; ++i)
        p.append(FormSystem::Parameter(i));
    return p;
}
} // namespace

FormSystem::FormSystem(QWidget *parent)
    : BlockWindow(Design(), Parameters(), 0, parent)
{
}

// Value, state, tool tip and colour only: Tab stops and label colours stay as designed.
void FormSystem::RefreshRows()
{
    for (int i = 0; i < RowCount(); ++i)
        Global::RefreshParamBox(*Text1(i), Label1(i)->Tag());
}
