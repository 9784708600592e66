/*
 * Describes the system window. Its six rows take parameter numbers from a fixed table instead of
 * block arithmetic. Three unlabelled boxes under a "Firmware Version" caption show the major,
 * minor and revision numbers. Entry is by click, refresh updates values only, and labels take part
 * in no link.
 */
#include "FormSystem.h"
#include "ParameterNumbers.h"

#include <iterator>

BlockDesign BlockDesigns::System()
{
    static const int Params[] = {COMMAND_ENTRY_PARAM,  COMMAND_STATUS_PARAM,    FIRMWARE_MAJOR_PARAM,
                                 FIRMWARE_MINOR_PARAM, FIRMWARE_REVISION_PARAM, MODEL_PARAM};
    BlockDesign d = BlockDesign::Window(QStringLiteral("System"), 0, QStringLiteral("System.htm"), QSize(5190, 2220),
                                        QPoint(450, 0));
    d.rows = {
        BlockRow::Left(QStringLiteral("Command Entry"), 1800, 120, 1095, 285, 1680),
        BlockRow::Left(QStringLiteral("Command Status"), 1800, 480, 1095, 285, 1680),
        BlockRow::Below(QString(), 930, 1140, 555, 285, 555),
        BlockRow::Below(QString(), 1500, 1140, 555, 285, 555),
        BlockRow::Below(QString(), 2100, 1140, 555, 285, 555),
        BlockRow::Left(QStringLiteral("Model Number"), 1800, 1740, 1095, 285, 1680),
    };
    // Rows 2 to 4 are the three Below boxes of the firmware version.
    for (int i = 2; i <= 4; ++i)
        d.rows[i].labelAlign = Qt::AlignHCenter | Qt::AlignTop;
    // The row index picks from Params in order; an index outside the table gives parameter 0.
    d.parameter = [](int, int row) { return row >= 0 && row < int(std::size(Params)) ? Params[row] : 0; };
    d.closeAt = QPoint(3180, 120);
    d.entry = BoxEntry::Click;
    d.labelsLink = false;
    d.refresh = RowRefresh::ValuesOnly;
    d.texts = {{QStringLiteral("Firmware Version"), QRect(960, 840, 1800, 240), Qt::AlignLeft | Qt::AlignVCenter}};
    return d;
}
