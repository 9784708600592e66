#pragma once
// Field values of the program's databases as the parameter set reads them.

#include <QByteArrayView>
#include <QString>
#include <QVariant>

namespace DatabaseFields {

// A number field: Null is error 94, text that is not a number error 13.
double Number(const QVariant &v);
// A number stored as a plain decimal integer of at most nine digits ("-100000",
// "547"), as the program writes them, read straight from its text; anything
// else (blanks, a plus sign, a fraction, an exponent, &H) gives false and
// takes Number. Number reads such a text to the same value.
bool PlainInteger(QByteArrayView text, qint32 &value);
// A text field: Null reads as the empty text.
QString Text(const QVariant &v);

} // namespace DatabaseFields
