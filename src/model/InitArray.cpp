/*
 * Converts variant lists into typed arrays, going through double for the numeric arrays and
 * through text for the string array. Each function builds its result in a local array and assigns
 * it to the target only after every element has converted. A thrown conversion error therefore
 * leaves the target untouched.
 */
#include "InitArray.h"
#include "AppError.h"
#include "Vb.h"

namespace InitArray {

namespace {

// Bool is not in this list; both converters handle it before this check.
bool isNumber(const QVariant &v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

double toDouble(const QVariant &v)
{
    // Booleans become the numeric Vb::True or Vb::False before the integer conversion.
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? Vb::True : Vb::False;
    if (isNumber(v))
        return v.toDouble();
    if (v.typeId() == QMetaType::QString)
        return Vb::CDbl(v.toString());
    // Any other type, a null variant among them, raises a type mismatch tagged "InitArray".
    throw AppError::TypeMismatch(QStringLiteral("InitArray"));
}

QString toText(const QVariant &v)
{
    if (v.typeId() == QMetaType::Bool)
        return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    // Every numeric type is formatted through a double with Vb::CStr, so an integer 5 and a double
    // 5.0 give the same text.
    if (isNumber(v))
        return Vb::CStr(v.toDouble());
    // Any other type that QVariant can turn into text uses that conversion.
    if (v.typeId() == QMetaType::QString || v.canConvert<QString>())
        return v.toString();
    throw AppError::TypeMismatch(QStringLiteral("InitArray"));
}

} // namespace

void ToIntegerArray(QVector<qint16> &target, const QVariantList &source)
{
    QVector<qint16> result;
    result.reserve(source.size());
    for (const QVariant &v : source)
        result.append(Vb::CInt(toDouble(v)));
    // The target is assigned only here, after every element has converted.
    target = result;
}

void ToLongArray(QVector<qint32> &target, const QVariantList &source)
{
    QVector<qint32> result;
    result.reserve(source.size());
    for (const QVariant &v : source)
        result.append(Vb::CLng(toDouble(v)));
    target = result;
}

void ToStringArray(QStringList &target, const QVariantList &source)
{
    QStringList result;
    result.reserve(source.size());
    for (const QVariant &v : source)
        result.append(toText(v));
    target = result;
}

} // namespace InitArray
