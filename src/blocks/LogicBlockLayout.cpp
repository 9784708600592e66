/*
 * Places a plain logic block's rows by index, stacking each side 300 twips apart from the same
 * top, and records a connecting line for each row. It then adds the centred title and sets the
 * drawing to the rectangle and those lines.
 */
#include "LogicBlockLayout.h"

#include <QPainter>
#include <QVector>

namespace LogicBlockLayout {

namespace {
constexpr int BoxWidth = 855, BoxHeight = 285, Pitch = 300;
} // namespace

void Lay(BlockDesign &d, const Sides &s, std::initializer_list<std::pair<int, const char *>> left,
         std::initializer_list<std::pair<int, const char *>> right, const QString &title)
{
    // The row list holds exactly left + right rows, so the indexes are meant to cover 0 to n-1
    // once each; a duplicate index overwrites a row and leaves another default.
    d.rows.resize(int(left.size() + right.size()));
    QVector<QLine> lines;
    int top = s.top;
    for (const auto &[index, caption] : left) {
        d.rows[index] =
            BlockRow::Left(QString::fromLatin1(caption), s.leftBoxes, top, BoxWidth, BoxHeight, s.labelWidth);
        lines.append(QLine(s.leftBoxes + BoxWidth, top + BoxHeight / 2, s.block.left(), top + BoxHeight / 2));
        top += Pitch;
    }
    top = s.top;
    for (const auto &[index, caption] : right) {
        // Right labels reach to the window's edge.
        const QRect box(s.rightBoxes, top, BoxWidth, BoxHeight);
        // The label starts 61 twips past the box. With boxes at 6000, box.right() is 6854 and the
        // label starts at 6915, running to 30 twips short of the client's width.
        const int labelLeft = box.right() + 61;
        d.rows[index] = {QString::fromLatin1(caption), box,
                         QRect(labelLeft, top, d.client.width() - labelLeft - 30, BoxHeight),
                         Qt::AlignLeft | Qt::AlignVCenter};
        // QRect::right() is left + width - 1, so +1 starts the line at the block's outer edge.
        lines.append(QLine(s.block.right() + 1, top + BoxHeight / 2, s.rightBoxes, top + BoxHeight / 2));
        top += Pitch;
    }
    BlockText heading(title, QRect(s.block.left(), s.block.top() + 60, s.block.width(), 240), Qt::AlignCenter,
                      QStringLiteral("LabelTitle"));
    d.texts.append(heading);
    const QRect block = s.block;
    // The block and lines are captured by value, so the drawing does not depend on `s` after Lay
    // returns.
    d.drawing = [block, lines](QPainter &p) {
        p.drawRect(block);
        p.drawLines(lines);
    };
}

} // namespace LogicBlockLayout
