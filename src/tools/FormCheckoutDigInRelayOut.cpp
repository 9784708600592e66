/*
 * Shows checkout test 0 as one column of eleven status rows (digital inputs, relay outputs,
 * digital outputs and the two LEDs), with two instruction texts above them. Apart from
 * word-wrapping the instructions, the constructor adds nothing to what the block design and its
 * base class provide.
 */
#include "FormCheckoutDigInRelayOut.h"
#include "BlockParameters.h"

#include <QLabel>

namespace P = BlockParameters;

namespace {

// Rows are stacked in the order given here, and a row's index picks its parameter.
struct Row
{
    int parameter;
    const char *caption;
};

constexpr Row Rows[] = {{P::DigitalInput::Status(1), "Digital Input 1"},
                        {P::DigitalInput::Status(2), "Digital Input 2"},
                        {P::DigitalInput::Status(3), "Digital Input 3"},
                        {P::DigitalInput::Status(4), "Digital Input 4"},
                        {P::DigitalInput::Status(5), "Digital Input 5"},
                        {P::RelayOutput::Status(1), "Relay Output 1"},
                        {P::RelayOutput::Status(2), "Relay Output 2"},
                        {P::FreqDigOutput::Status(1), "Digital Output 1"},
                        {P::FreqDigOutput::Status(2), "Digital Output 2"},
                        {P::LedOutput::Status(1), "Run LED"},
                        {P::LedOutput::Status(2), "Fault LED"}};

} // namespace

BlockDesign FormCheckoutDigInRelayOut::Design()
{
    BlockDesign d = BlockDesign::Window(QStringLiteral("Digital Inputs & Relay Outputs"), 0,
                                        QString::fromLatin1(CheckoutTests::HelpTopic), QSize(6000, 5400));
    // Rows start at 1200 twips, below the two texts, and step down 360 each. The eleventh row
    // (Fault LED) therefore sits at 1200 + 10 × 360 = 4800, the same height as the close button at
    // 4440 to its right.
    const BlockRow::Column column = BlockRow::LeftColumn(2400, 1300, 285, 2160);
    for (int i = 0; i < int(std::size(Rows)); ++i)
        d.rows.append(column(Rows[i].caption, 1200 + 360 * i));
    // Boxes take clicks. Each row's parameter is chosen by row index alone, and the first argument
    // is ignored.
    d.parameter = [](int, int row) { return Rows[row].parameter; };
    d.entry = BoxEntry::Click;
    d.labelsLink = false;
    d.refresh = RowRefresh::ValuesOnly;
    d.texts.append(
        BlockText(QStringLiteral("Activate each digital input and verify the associated Relay Output/Fan(s). "
                                 "Note that Digital Inputs 5-7 are not connected to an output."),
                  QRect(120, 90, 5760, 600), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Instructions")));
    d.texts.append(BlockText(QStringLiteral("REMEMBER TO CHECK BOTH SOURCE AND SINK SETTINGS."),
                             QRect(120, 750, 5760, 300), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Remember")));
    d.closeAt = QPoint(4440, 4800);
    return d;
}

// Wrapping lets the two instruction sentences fit their 600-twip-high area.
FormCheckoutDigInRelayOut::FormCheckoutDigInRelayOut(QWidget *parent) : CheckoutTestWindow(Design(), parent)
{
    Fixed(QStringLiteral("Instructions"))->setWordWrap(true);
}
