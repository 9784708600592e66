#include "DatabaseFields.h"
#include "AppError.h"
#include "Vb.h"

namespace DatabaseFields {

double Number(const QVariant &v)
{
    if (v.isNull())
        throw AppError::InvalidUseOfNull();
    if (v.typeId() == QMetaType::QString || v.typeId() == QMetaType::QByteArray)
        return Vb::CDbl(v.toString());
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (!ok)
        throw AppError::TypeMismatch();
    return d;
}

QString Text(const QVariant &v) { return v.isNull() ? QString() : v.toString(); }

} // namespace DatabaseFields
