#pragma once
// Conveniences for text boxes.

#include <QString>
#include <QtGlobal>

class QLineEdit;

namespace TextBoxFunctions {

// Selects the box's whole text.
void SelectAllText(QLineEdit *box);

// True when the box holds a number from minimum to maximum (both included).
// Otherwise shows "Please enter a numeric value between", a line break,
// "<minimum> and <maximum> for <name>." (exclamation, program title) and
// returns false; the box is left as it is.
bool ValidateRange(QLineEdit *box, const QString &name, qint32 minimum, qint32 maximum);

} // namespace TextBoxFunctions
