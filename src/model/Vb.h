#pragma once
// The numeric rules the controller tools were written against: conversions
// round half to even and overflow with error 6, a text that is not a number
// is a type mismatch (error 13), and a Boolean stored as a 16-bit value is
// -1 for true. Texts always use "." as the decimal point.

#include <QString>
#include <QtGlobal>

namespace Vb {

using Boolean = qint16;
constexpr Boolean True = -1;
constexpr Boolean False = 0;
inline Boolean FromBool(bool b) { return b ? True : False; }
inline bool IsTrue(qint32 v) { return v != 0; }

// Nearest integer, ties to the even neighbour (2.5 -> 2, 3.5 -> 4).
double RoundHalfEven(double v);
// Rounds to `decimals` places, ties away from zero, judged on the value's
// 15-digit decimal form (1.25 -> 1.3, 0.15 -> 0.2).
double RoundHalfAway(double v, int decimals);

// True when the text reads as a number: blanks around it, a sign, digits with
// one ".", an exponent; or &H / &O followed by hexadecimal or octal digits.
bool IsNumeric(const QString &text);

// Text to number; error 13 when the text is not a number.
double CDbl(const QString &text);
// Rounded half to even; error 6 outside the target range.
qint16 CInt(double v);
qint16 CInt(const QString &text);
qint32 CLng(double v);
qint32 CLng(const QString &text);
quint8 CByte(double v);

// The leading number of a text, blanks ignored, 0 when there is none.
double Val(const QString &text);

// A number as text: up to 15 significant digits, no trailing zeros.
QString CStr(double v);
// A number with a fixed count of decimals, ties away from zero ("0.00").
QString FormatFixed(double v, int decimals);

// Integer part towards minus infinity, and towards zero.
double Int(double v);
double Fix(double v);

} // namespace Vb
