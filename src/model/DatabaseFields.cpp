#include "DatabaseFields.h"
#include "AppError.h"
#include "Vb.h"

namespace DatabaseFields {

namespace {

// Parameter files hold their numbers as plain decimal integers; those are
// read here without the general conversion, whose pattern match and copies
// dominated loading a file. "-0" reads as negative zero, as the general
// conversion gives it.
template <typename Char>
bool ParseInteger(const Char *c, qsizetype n, qint32 &v, bool &negative)
{
    negative = n > 0 && c[0] == Char('-');
    const qsizetype first = negative ? 1 : 0;
    if (n - first < 1 || n - first > 9)
        return false;
    v = 0;
    for (qsizetype i = first; i < n; ++i) {
        if (c[i] < Char('0') || c[i] > Char('9'))
            return false;
        v = v * 10 + qint32(c[i] - Char('0'));
    }
    return true;
}

bool PlainNumber(const QString &text, double &value)
{
    qint32 v;
    bool negative;
    if (!ParseInteger(reinterpret_cast<const char16_t *>(text.constData()), text.size(), v, negative))
        return false;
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
        if (PlainNumber(text, value))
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

bool PlainInteger(QByteArrayView text, qint32 &value)
{
    qint32 v;
    bool negative;
    if (!ParseInteger(text.data(), text.size(), v, negative))
        return false;
    value = negative ? -v : v;
    return true;
}

QString Text(const QVariant &v) { return v.isNull() ? QString() : v.toString(); }

} // namespace DatabaseFields
