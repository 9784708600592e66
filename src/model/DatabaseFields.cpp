#include "DatabaseFields.h"
#include "AppError.h"
#include "Vb.h"

namespace DatabaseFields {

namespace {

// Parameter files hold their numbers as plain decimal integers ("-100000",
// "547"); those are read here without the general conversion, whose pattern
// match and copies dominated loading a file. Anything else (blanks, a plus
// sign, a fraction, an exponent, &H, more than nine digits) returns false and
// takes the general route.
bool PlainInteger(const QString &text, double &value)
{
    const qsizetype n = text.size();
    const QChar *c = text.constData();
    const bool negative = n > 0 && c[0] == QLatin1Char('-');
    const qsizetype first = negative ? 1 : 0;
    if (n - first < 1 || n - first > 9)
        return false;
    qint32 v = 0;
    for (qsizetype i = first; i < n; ++i) {
        const char16_t d = c[i].unicode();
        if (d < u'0' || d > u'9')
            return false;
        v = v * 10 + qint32(d - u'0');
    }
    // "-0" reads as negative zero, as the general conversion gives it.
    value = negative ? -double(v) : double(v);
    return true;
}

} // namespace

double Number(const QVariant &v)
{
    if (v.isNull())
        throw AppError::InvalidUseOfNull();
    if (v.typeId() == QMetaType::QString) {
        const QString &text = *static_cast<const QString *>(v.constData());
        double value;
        if (PlainInteger(text, value))
            return value;
        return Vb::CDbl(text);
    }
    if (v.typeId() == QMetaType::QByteArray)
        return Vb::CDbl(v.toString());
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok)
        throw AppError::TypeMismatch();
    return d;
}

QString Text(const QVariant &v) { return v.isNull() ? QString() : v.toString(); }

} // namespace DatabaseFields
