/*
 * Builds the rows, texts, button and line art that the analog and frequency input windows share,
 * all placed from one set of twip constants so the wires meet the boxes. Setting k sits in the
 * left column, the Status and Destination rows sit on the signal path's height, and the pointer
 * stands above the Destination. The Calibrate button's action goes through one stored handler that
 * SetCalibrateHandler replaces; while it is empty, a press does nothing.
 */
#include "InputBlockLayout.h"
#include "BlockDrawing.h"

#include <QPainter>

namespace InputBlockLayout {

namespace {
// This is a function-local static, so there is one handler for every window and it is built on
// first use.
std::function<void(int)> &CalibrateHandler()
{
    static std::function<void(int)> handler;
    return handler;
}

constexpr int BoxWidth = 855, BoxHeight = 285;
constexpr int ColumnLeft = 2400, ColumnTop = 120, ColumnPitch = 300;
// The bus from the column down into the scaling block.
constexpr int BusX = 3480;
// The signal path's height and its parts from left to right.
constexpr int PathY = 2460;
constexpr QRect Block(2760, 2220, 960, 480);
constexpr int StatusLeft = 4200, DestinationLeft = 6120;
} // namespace

BlockRow Setting(const char *caption, int k)
{
    // Rows are 300 twips apart from a top of 120: k = 2 puts the box top at 720.
    return BlockRow::LeftColumn(ColumnLeft, BoxWidth, BoxHeight, 1560)(caption, ColumnTop + ColumnPitch * k);
}

BlockRow Status()
{
    // The box top is 2460 - 142 = 2318, so the 285-twip box is centred on the path at about 2460
    // and the wires meet its middle.
    return BlockRow::Above(QStringLiteral("Status"), StatusLeft, PathY - 142, BoxWidth, BoxHeight, 1200);
}

BlockRow Pointer(const char *caption)
{
    return BlockRow::Above(QString::fromLatin1(caption), DestinationLeft, 1440, BoxWidth, BoxHeight, 1200);
}

BlockRow Destination()
{
    return BlockRow::Above(QStringLiteral("Destination"), DestinationLeft, PathY - 142, BoxWidth, BoxHeight, 1200);
}

// The icon sits just right of the pointer box: 6120 + 855 + 45 = 7020, at the box's top of 1440.
QPoint PointerLink() { return QPoint(DestinationLeft + BoxWidth + 45, 1440); }

QVector<BlockText> Terminals(const QStringList &input, const QStringList &com)
{
    return {
        BlockText::Terminal("LabelInput", input, 480, PathY - 120),
        BlockText::Terminal("LabelCom", com, 480, PathY + 360),
        {QStringLiteral("F"), Block, Qt::AlignCenter, QStringLiteral("LabelFiltering")},
    };
}

void SetCalibrateHandler(std::function<void(int argument)> handler) { CalibrateHandler() = std::move(handler); }

BlockButton Calibrate(int (*argument)(int instance))
{
    return {QStringLiteral("Calibrate Input"),
            QRect(4320, 120, 1560, 375),
            [argument](BlockWindow &window) {
                // The handler is looked up at press time, so one installed after the window was
                // designed still applies; an empty handler does nothing.
                if (const auto &handler = CalibrateHandler())
                    handler(argument(window.Instance()));
            },
            {}};
}

BlockDesign Window(const QString &caption, int instances, const QString &helpTopic, QSize client)
{
    BlockDesign d = BlockDesign::Window(caption, instances, helpTopic, client);
    // Close stands 1485 twips in from the right edge: a client 9000 wide puts it at x = 7515, y =
    // 120.
    d.closeAt = QPoint(client.width() - 1485, 120);
    return d;
}

void DrawPath(QPainter &p, int settings)
{
    using namespace BlockDrawing;
    // The terminals, the amplifier and the scaling block.
    p.drawRect(480, PathY - 120, 375, 240);
    p.drawRect(480, PathY + 360, 375, 240);
    Wire(p, {{855, PathY}, {1440, PathY}});
    Wire(p, {{855, PathY + 480}, {1200, PathY + 480}, {1200, PathY + 120}, {1440, PathY + 120}}, false);
    // The amplifier is a triangle from x 1440 to 1920, with its apex on the path.
    Outline(p, {{1440, PathY - 240}, {1440, PathY + 240}, {1920, PathY}});
    Wire(p, {{1920, PathY}, {Block.left(), PathY}});
    p.drawRect(Block);
    // The settings into the block.
    const int right = ColumnLeft + BoxWidth;
    // Each setting's box gets a stub from the middle of its right edge to the bus at x 3480. The
    // bus then runs from the first row's middle (262) down to the block's top (2220), even when
    // there are no settings.
    for (int k = 0; k < settings; ++k)
        p.drawLine(right, ColumnTop + ColumnPitch * k + BoxHeight / 2, BusX,
                   ColumnTop + ColumnPitch * k + BoxHeight / 2);
    Wire(p, {{BusX, ColumnTop + BoxHeight / 2}, {BusX, Block.top()}});
    // Scaled, to the Status and on to the destination the pointer names.
    Wire(p, {{Block.right(), PathY}, {StatusLeft, PathY}});
    Wire(p, {{StatusLeft + BoxWidth, PathY}, {DestinationLeft, PathY}});
    // The drop runs from the pointer box's bottom (1725) down to 2078, which is 382 twips above
    // the path.
    Wire(p, {{DestinationLeft + BoxWidth / 2, 1440 + BoxHeight}, {DestinationLeft + BoxWidth / 2, PathY - 382}}, false);
}

} // namespace InputBlockLayout
