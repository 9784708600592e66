/*
 * Shows checkout test 1: four passive status rows with the analog input codes, taken from the
 * block design, plus a column of read-only boxes added by the constructor. RefreshOwn fills each
 * box with the voltage that its row's code stands for.
 */
#include "FormCheckoutAnalogInputs.h"
#include "BlockControls.h"
#include "ModifyValueRules.h"
#include "BlockParameters.h"
#include "Vb.h"

#include <QLineEdit>

namespace P = BlockParameters;

namespace {
constexpr int Inputs = 4;
// Box places of the two columns, in twips.
constexpr int CodeLeft = 2040;
// The voltage column sits to the right of the code column and shares its box size and row spacing,
// so box i lines up with row i.
constexpr int VoltsLeft = 3240;
constexpr int BoxWidth = 1050;
constexpr int BoxHeight = 285;
constexpr int FirstTop = 480;
constexpr int RowStep = 360;
// Counts of an analog input's full scale (10 V).
constexpr double FullScale = ModifyValueRules::InputFullScale;
} // namespace

// Row i maps to the parameter i places after the first analog input's status, so the four status
// parameters must be consecutive.
BlockDesign FormCheckoutAnalogInputs::Design()
{
    BlockDesign d = BlockDesign::Window(QStringLiteral("Analog Inputs"), 0,
                                        QString::fromLatin1(CheckoutTests::HelpTopic), QSize(4500, 2700));
    const BlockRow::Column column = BlockRow::LeftColumn(CodeLeft, BoxWidth, BoxHeight, 1800);
    for (int i = 0; i < Inputs; ++i) {
        BlockRow row = column(qPrintable(QStringLiteral("Analog Input %1").arg(i + 1)), FirstTop + RowStep * i);
        row.passive = true;
        d.rows.append(row);
    }
    d.parameter = [](int, int row) { return P::AnalogInput::Status(1) + row; };
    d.labelsLink = false;
    d.refresh = RowRefresh::ValuesOnly;
    d.texts.append(BlockText(QStringLiteral("Code"), QRect(CodeLeft, 180, BoxWidth, 240), Qt::AlignCenter));
    d.texts.append(BlockText(QStringLiteral("Voltage"), QRect(VoltsLeft, 180, BoxWidth, 240), Qt::AlignCenter));
    d.closeAt = QPoint(2955, 2040);
    return d;
}

// The constructor adds one box per input, at the same tops as the code rows, and keeps them in
// input order.
FormCheckoutAnalogInputs::FormCheckoutAnalogInputs(QWidget *parent) : CheckoutTestWindow(Design(), parent)
{
    for (int i = 0; i < Inputs; ++i) {
        auto *box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("TextValueinUnits(%1)").arg(i));
        box->setReadOnly(true);
        box->setGeometry(Twips::Px(QRect(VoltsLeft, FirstTop + RowStep * i, BoxWidth, BoxHeight)));
        m_volts.append(box);
    }
}

void FormCheckoutAnalogInputs::RefreshOwn()
{
    // Each row's code is read back from its box text. E.g. a code of half of FullScale shows
    // "5.00".
    for (int i = 0; i < Inputs; ++i) {
        const QString code = Text1(i)->text();
        // A code that is not a number leaves the voltage as it was.
        if (Vb::IsNumeric(code))
            m_volts[i]->setText(Vb::FormatFixed(Vb::CDbl(code) / FullScale * 10, 2));
    }
}
