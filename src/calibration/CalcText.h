#pragma once
// Numbers typed into the assistants' boxes and the texts they show: a number
// is a text that reads as a number as a whole; roundings take halves to the
// even neighbour unless a display format says otherwise.

#include "ModifyValueRules.h"

#include <QString>
#include <optional>

namespace CalcText {

// The number a text holds as a whole (blanks around it allowed); none otherwise.
std::optional<double> Number(const QString &text);
bool IsNumber(const QString &text);

// Rounded to `decimals` places, halves to the even neighbour.
double Round(double v, int decimals);
// Whole 16-bit or 32-bit integer, halves to even; none outside the range.
std::optional<qint16> ToInt16(double v);
std::optional<qint32> ToInt32(double v);

// "#.00": two decimals, halves away from zero, no digit before the point below 1 (.50).
QString Hash00(double v);
// "###0.00" and "0.00": two decimals, halves away from zero.
QString Fixed00(double v);
// The shortest text of a number (15 significant digits, no trailing zeros: 2.5, 10).
QString Plain(double v);

// Counts of an analog input in volts (4092 counts read 10.00 V).
using ModifyValueRules::VoltsPerCount;
double Volts(double counts);

// The digits of a text read as one whole number (12.34 -> 1234, -5 -> 5);
// none when the text holds no digit or the number does not fit 32 bits.
std::optional<qint32> DigitsValue(const QString &text);

} // namespace CalcText
