/*
 * Text-box helpers: selecting all text and checking a number against a range, with a message when
 * the check fails.
 */
#include "TextBoxFunctions.h"
#include "AppError.h"
#include "Global.h"
#include "Vb.h"

#include <QLineEdit>

namespace TextBoxFunctions {

void SelectAllText(QLineEdit *box)
{
    if (box)
        box->setSelection(0, int(box->text().size()));
}

bool ValidateRange(QLineEdit *box, const QString &name, qint32 minimum, qint32 maximum)
{
    const QString text = box ? box->text() : QString();
    if (Vb::IsNumeric(text)) {
        try {
            // CDbl may throw AppError; such text falls through to the message like any other
            // out-of-range value.
            const double value = Vb::CDbl(text);
            // Compared as a double, so 2.5 passes for a range of 0 to 5.
            if (value >= minimum && value <= maximum)
                return true;
        } catch (const AppError &) {
            // A number too large to read is out of range as well.
        }
    }
    Global::ShowMessage(
        QStringLiteral("Please enter a numeric value between\r\n%1 and %2 for %3.").arg(minimum).arg(maximum).arg(name),
        MessageStyle::Exclamation, Global::ProgramTitle());
    return false;
}

} // namespace TextBoxFunctions
