/*
 * Converts between stored scaled integers and display texts. Display divides by the power of ten
 * in whole numbers. Input rounds the text to the attribute's decimals, removes the point and reads
 * the digits as a 32-bit integer.
 */
#include "GlobalValueText.h"
#include "AppError.h"
#include "ParameterNumbers.h"
#include "Vb.h"

namespace Global {

QString FormatParamValue(qint32 value, qint32 attributes, qint32 highWord)
{
    // A high word of 2 with a value of 100 gives 2 * 65536 + 100 = 131172.
    const qint64 number = highWord == 0 ? qint64(value) : qint64(highWord) * 65536 + value;
    // Decimals come from the attribute word and index the scale table, whose last entry is for 3.
    const int decimals = DecimalsOf(attributes);
    if (decimals == 0)
        return QString::number(number);
    // Whole-number arithmetic: the stored value already is the scaled number,
    // so the text is exact and needs no rounding.
    static const qint64 scale[] = {1, 10, 100, 1000};
    // The magnitude is formatted and the sign added back: -5 with 2 decimals gives 5 / 100 = 0 and
    // 5 % 100 = 5, padded to "05", so "-0.05" rather than "0.-5".
    const quint64 magnitude = number < 0 ? quint64(-number) : quint64(number);
    QString text = QString::number(magnitude / quint64(scale[decimals])) + QLatin1Char('.')
        + QString::number(magnitude % quint64(scale[decimals])).rightJustified(decimals, QLatin1Char('0'));
    if (number < 0)
        text.prepend(QLatin1Char('-'));
    return text;
}

QString FormatByDecimals(const QString &text, qint32 attributes)
{
    if (!Vb::IsNumeric(text))
        return text;
    return Vb::FormatFixed(Vb::CDbl(text), DecimalsOf(attributes));
}

QVariant RemoveDecimalPoint(const QString &text)
{
    if (text.isEmpty())
        return QVariant(QString(QLatin1String("")));
    const int point = text.indexOf(QLatin1Char('.'));
    // "12.50" becomes "1250", which is then read as a 32-bit integer.
    const QString joined = point < 0 ? text : text.left(point) + text.mid(point + 1);
    return QVariant(Vb::CLng(joined));
}

qint32 DisplayToRaw(const QString &text, qint32 attributes)
{
    // The text is rounded to the attribute's decimals first, so "12.5" with 2 decimals becomes
    // "12.50" and then 1250. The empty text comes back from RemoveDecimalPoint as a string
    // variant, fails the Int check and raises the type mismatch.
    const QVariant raw = RemoveDecimalPoint(FormatByDecimals(text, attributes));
    if (raw.typeId() != QMetaType::Int)
        throw AppError::TypeMismatch();
    return raw.toInt();
}

QString KeepDigits(const QString &text)
{
    QString out;
    for (QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            out.append(c);
    return out;
}

QString KeepDigitsAndPoint(const QString &text)
{
    QString out;
    bool point = false;
    // Only the first point is kept and later ones are dropped, so "1.2.3" becomes "1.23".
    for (QChar c : text) {
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            out.append(c);
        } else if (c == QLatin1Char('.') && !point) {
            out.append(c);
            point = true;
        }
    }
    return out;
}

quint8 BoolToByte(qint16 value) { return value != 0 ? 1 : 0; }

QVariant NonNegative(const QVariant &value)
{
    bool ok = false;
    const double v = value.toDouble(&ok);
    // Anything not convertible, negative or exactly 0 is replaced by a 16-bit 0, so a 0 of another
    // type also changes type.
    if (ok && v > 0)
        return value;
    return QVariant(qint16(0));
}

} // namespace Global
