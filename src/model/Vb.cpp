/*
 * Implements the numeric rules declared in the header with regular expressions, QString number
 * parsing and floating-point rounding. CDbl is the single text reader that CInt and CLng build on,
 * while the fixed-decimal format rests on RoundHalfAway. Range failures throw AppError::Overflow,
 * and unreadable texts throw AppError::TypeMismatch. The only shared state is the compiled
 * patterns and, for an instant, the floating-point rounding mode.
 */
#include "Vb.h"
#include "AppError.h"

#include <QRegularExpression>
#include <cfenv>
#include <cmath>
#include <limits>

namespace Vb {

double RoundHalfEven(double v)
{
    // nearbyint honours the current rounding mode, which is to-nearest-even
    // unless someone changed it; make sure of it locally.
    const int old = std::fegetround();
    // The mode is changed only when needed and is set back afterwards, so callers see it
    // unchanged.
    if (old != FE_TONEAREST)
        std::fesetround(FE_TONEAREST);
    const double r = std::nearbyint(v);
    if (old != FE_TONEAREST)
        std::fesetround(old);
    return r;
}

double RoundHalfAway(double v, int decimals)
{
    if (!std::isfinite(v))
        return v;
    if (decimals < 0)
        decimals = 0;
    // Work on the 15-significant-digit decimal form so that values such as
    // 0.15, stored as 0.1499999..., round the way they read.
    const QString text = QString::number(std::fabs(v), 'e', 14);
    const int ePos = text.indexOf(QLatin1Char('e'));
    QString digits = text.left(ePos);
    digits.remove(QLatin1Char('.'));
    const int exponent = text.mid(ePos + 1).toInt();
    // Value = 0.d1d2...d15 * 10^(exponent+1); keep (exponent + 1 + decimals) digits.
    const int keep = exponent + 1 + decimals;
    // The value already has no more digits than asked for, and is returned unchanged.
    if (keep >= digits.size())
        return v;
    double magnitude;
    // keep below 0 means that even the first digit lies past half of the last place kept; 0.004
    // with one decimal gives 0. With keep 0, only the first digit decides: 0.06 with one decimal
    // gives 0.1.
    if (keep < 0) {
        magnitude = 0.0;
    } else {
        QString kept = digits.left(keep);
        const bool up = digits.at(keep) >= QLatin1Char('5');
        qint64 n = kept.isEmpty() ? 0 : kept.toLongLong();
        if (up)
            ++n;
        magnitude = static_cast<double>(n) / std::pow(10.0, decimals);
    }
    return v < 0 ? -magnitude : magnitude;
}

static const QRegularExpression &decimalPattern()
{
    // Blanks may sit between the sign and the digits, and D marks an exponent as E does.
    static const QRegularExpression re(QStringLiteral("^\\s*[+-]?\\s*(\\d+\\.?\\d*|\\.\\d+)([eEdD][+-]?\\d+)?\\s*$"));
    return re;
}

static const QRegularExpression &radixPattern()
{
    static const QRegularExpression re(QStringLiteral("^\\s*&([hH][0-9a-fA-F]+|[oO][0-7]+)\\s*$"));
    return re;
}

bool IsNumeric(const QString &text)
{
    return decimalPattern().match(text).hasMatch() || radixPattern().match(text).hasMatch();
}

double CDbl(const QString &text)
{
    if (decimalPattern().match(text).hasMatch()) {
        QString t = text;
        t.remove(QLatin1Char(' ')).remove(QLatin1Char('\t'));
        t.replace(QLatin1Char('d'), QLatin1Char('e')).replace(QLatin1Char('D'), QLatin1Char('e'));
        bool ok = false;
        const double v = t.trimmed().toDouble(&ok);
        if (ok && std::isfinite(v))
            return v;
        // Only a text that is accepted yet reads as non-finite overflows here; any other failure
        // falls through to the radix form and then to a type mismatch.
        if (ok)
            throw AppError::Overflow();
    }
    const auto m = radixPattern().match(text);
    if (m.hasMatch()) {
        const QString body = m.captured(1);
        const int base = body.at(0).toUpper() == QLatin1Char('H') ? 16 : 8;
        bool ok = false;
        const qulonglong u = body.mid(1).toULongLong(&ok, base);
        // More than 32 bits overflow: "&H100000000" throws.
        if (!ok || u > 0xFFFFFFFFull)
            throw AppError::Overflow();
        // &H literals are 16- or 32-bit two's complement, as the controller texts use them.
        if (u <= 0xFFFF && body.size() - 1 <= 4)
            return static_cast<double>(static_cast<qint16>(static_cast<quint16>(u)));
        return static_cast<double>(static_cast<qint32>(static_cast<quint32>(u)));
    }
    throw AppError::TypeMismatch();
}

qint16 CInt(double v)
{
    // Ties go to even, so 32767.5 rounds to 32768 and overflows, while 32766.5 gives 32766.
    const double r = RoundHalfEven(v);
    if (!std::isfinite(r) || r < -32768.0 || r > 32767.0)
        throw AppError::Overflow();
    return static_cast<qint16>(r);
}

qint16 CInt(const QString &text) { return CInt(CDbl(text)); }

qint32 CLng(double v)
{
    const double r = RoundHalfEven(v);
    if (!std::isfinite(r) || r < -2147483648.0 || r > 2147483647.0)
        throw AppError::Overflow();
    return static_cast<qint32>(r);
}

qint32 CLng(const QString &text) { return CLng(CDbl(text)); }

quint8 CByte(double v)
{
    const double r = RoundHalfEven(v);
    if (!std::isfinite(r) || r < 0.0 || r > 255.0)
        throw AppError::Overflow();
    return static_cast<quint8>(r);
}

double Val(const QString &text)
{
    QString t;
    t.reserve(text.size());
    // Blanks are dropped anywhere, so "1 2" reads as 12.
    for (QChar c : text)
        if (c != QLatin1Char(' ') && c != QLatin1Char('\t') && c != QLatin1Char('\n') && c != QLatin1Char('\r'))
            t.append(c);
    // Only the leading number counts: "12abc" gives 12, and "&H10" gives 0.
    static const QRegularExpression lead(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eEdD][+-]?\\d+)?"));
    const auto m = lead.match(t);
    if (!m.hasMatch())
        return 0.0;
    QString n = m.captured(0);
    n.replace(QLatin1Char('d'), QLatin1Char('e')).replace(QLatin1Char('D'), QLatin1Char('e'));
    const double v = n.toDouble();
    // A leading number too large for a double gives 0, not an error.
    return std::isfinite(v) ? v : 0.0;
}

QString CStr(double v)
{
    // -0.0 compares equal to 0.0, so it also gives "0".
    if (v == 0.0)
        return QStringLiteral("0");
    // Fifteen significant digits hide binary noise: 0.1+0.2 gives "0.3", and 1e16 gives "1E+16".
    QString s = QString::number(v, 'g', 15);
    if (s.contains(QLatin1Char('e'))) {
        // 1e+16 -> 1E+16, 1e-05 stays two-digit: the form users know from the old texts.
        s.replace(QLatin1Char('e'), QLatin1Char('E'));
    }
    return s;
}

QString FormatFixed(double v, int decimals)
{
    if (decimals < 0)
        decimals = 0;
    double r = RoundHalfAway(v, decimals);
    // Rounding -0.004 to two decimals gives -0.0, which would print as "-0.00".
    if (r == 0.0)
        r = 0.0; // no "-0.0"
    return QString::number(r, 'f', decimals);
}

// Int(-2.5) is -3, while Fix(-2.5) is -2.
double Int(double v) { return std::floor(v); }
double Fix(double v) { return std::trunc(v); }

} // namespace Vb
