/*
 * Reads the boxes' texts as numbers and formats results for display. Number accepts a text only
 * when Vb::IsNumeric passes and Vb::CDbl does not throw. Roundings and integer conversions take
 * halves to even through Vb::RoundHalfEven.
 */
#include "CalcText.h"
#include "GlobalValueText.h"
#include "Vb.h"

#include <cmath>

namespace CalcText {

std::optional<double> Number(const QString &text)
{
    if (!Vb::IsNumeric(text))
        return std::nullopt;
    try {
        return Vb::CDbl(text);
    } catch (...) {
        return std::nullopt;
    }
}

bool IsNumber(const QString &text) { return Number(text).has_value(); }

double Round(double v, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    const double scaled = v * scale;
    // Judge the half on the 15-digit form, so 2.675 (2.67499...) counts as a half.
    const double cleaned = QString::number(scaled, 'g', 15).toDouble();
    return Vb::RoundHalfEven(cleaned) / scale;
}

std::optional<qint16> ToInt16(double v)
{
    if (!std::isfinite(v))
        return std::nullopt;
    // The range is checked after rounding: 32767.4 gives 32767 and fits, but 32767.5 goes to the
    // even 32768 and is refused.
    const double r = Vb::RoundHalfEven(v);
    if (r < -32768.0 || r > 32767.0)
        return std::nullopt;
    return qint16(r);
}

std::optional<qint32> ToInt32(double v)
{
    if (!std::isfinite(v))
        return std::nullopt;
    const double r = Vb::RoundHalfEven(v);
    if (r < -2147483648.0 || r > 2147483647.0)
        return std::nullopt;
    return qint32(r);
}

QString Hash00(double v)
{
    QString s = Vb::FormatFixed(v, 2);
    // The leading zero is dropped: "0.50" becomes ".50" and "-0.25" becomes "-.25".
    if (s.startsWith(QLatin1String("0.")))
        s.remove(0, 1);
    else if (s.startsWith(QLatin1String("-0.")))
        s.remove(1, 1);
    return s;
}

QString Fixed00(double v) { return Vb::FormatFixed(v, 2); }

QString Plain(double v) { return Vb::CStr(v); }

double Volts(double counts) { return Round(counts * VoltsPerCount, 2); }

std::optional<qint32> DigitsValue(const QString &text)
{
    const QString digits = Global::KeepDigits(text);
    if (digits.isEmpty())
        return std::nullopt;
    bool ok = false;
    const qint32 v = digits.toInt(&ok);
    // Too many digits, such as "99999999999", overflow toInt and give none.
    if (!ok)
        return std::nullopt;
    return v;
}

} // namespace CalcText
