#pragma once
// Stored parameter values to display texts and typed texts back to stored
// values. A value with d decimals is stored as value * 10^d; texts use "."
// as the decimal point and no digit grouping.

#include <QString>
#include <QVariant>
#include <QtGlobal>

namespace Global {

// The value with the decimals of the attribute word (bits 0-1). A non-zero
// high word makes it the two-register number high * 65536 + value.
QString FormatParamValue(qint32 value, qint32 attributes, qint32 highWord);
// The stored value of a typed text: rounded to the attribute word's
// decimals, the point removed. Error 13 for a text that is not a number
// (the empty text too), error 6 when it does not fit.
qint32 DisplayToRaw(const QString &text, qint32 attributes);
// The text as a number with exactly the attribute word's decimals, ties
// away from zero; a text that is not a number comes back unchanged.
QString FormatByDecimals(const QString &text, qint32 attributes);
// The text without its first ".", read as a 32-bit integer; the empty text
// gives the empty text.
QVariant RemoveDecimalPoint(const QString &text);
// Only the characters 0-9.
QString KeepDigits(const QString &text);
// Only the characters 0-9 and the first ".".
QString KeepDigitsAndPoint(const QString &text);
quint8 BoolToByte(qint16 value);
// The number when above 0, else the 16-bit 0.
QVariant NonNegative(const QVariant &value);

} // namespace Global
