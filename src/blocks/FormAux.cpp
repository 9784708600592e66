#include "FormAux.h"

BlockDesign FormAux::Design()
{
    BlockDesign d;
    d.caption = QStringLiteral("Auxillary Parameters");
    d.helpTopic = QStringLiteral("html\\Auxiliary.htm");
    d.client = QSize(3840, 2700);
    for (int i = 0; i < Rows; ++i)
        d.rows.append(BlockRow::Left(QStringLiteral("Aux %1").arg(i + 1), 1080, 120 + 360 * i, 975, 285, 960));
    d.closeAt = QPoint(2280, 1680);
    d.helpAt = QPoint(2280, 2160);
    // A plain click opens the editor: there is no Shift-click toggle here.
    d.entry = BoxEntry::Click;
    return d;
}

namespace {
QVector<int> Parameters()
{
    QVector<int> p;
    for (int i = 0; i < FormAux::Rows; ++i)
        p.append(FormAux::Parameter(i));
    return p;
}
} // namespace

FormAux::FormAux(QWidget *parent)
    : BlockWindow(Design(), Parameters(), 0, parent)
{
}
