/*
 * Helpers for line edits: one selects the whole text, the other accepts only numeric text within
 * an inclusive range and otherwise shows a message naming the field and the bounds.
 */
#include "TextBoxFunctions.h"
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
    // A null box is read as empty text, so it gets the message and false.
    const QString text = box ? box->text() : QString();
    if (Vb::IsNumeric(text)) {
        const double value = Vb::CDbl(text);
        // Both bounds are inclusive: with 1 and 10, both "1" and "10" pass.
        if (value >= minimum && value <= maximum)
            return true;
    }
    Global::ShowMessage(QStringLiteral("Please enter a numeric value between\r\n%1 and %2 for %3.")
                            .arg(minimum)
                            .arg(maximum)
                            .arg(name),
                        48, Global::ProgramTitle());
    return false;
}

} // namespace TextBoxFunctions
