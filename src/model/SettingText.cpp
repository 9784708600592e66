/*
 * Turns stored setting texts into the program's values through the Vb conversions, adding a float
 * range check and a "True"/"False" reading before the numeric one, so a failed conversion throws
 * the Vb errors.
 */
#include "SettingText.h"
#include "AppError.h"
#include "Vb.h"

#include <cmath>
#include <limits>

namespace SettingText {

float ToSingle(const QString &text)
{
    const double v = Vb::CDbl(text);
    // A text beyond float's range, such as "1e39", is finite as a double but throws Overflow here
    // instead of becoming infinity.
    if (!std::isfinite(v) || std::fabs(v) > double(std::numeric_limits<float>::max()))
        throw AppError::Overflow();
    return float(v);
}

bool ToBoolean(const QString &text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    // Any other text goes through CDbl: "2" gives true, "0" false, and "yes" throws a type
    // mismatch.
    return Vb::CDbl(t) != 0.0;
}

qint16 ToInteger(const QString &text) { return Vb::CInt(text); }
qint32 ToLong(const QString &text) { return Vb::CLng(text); }
// Read as a double first, then rounded half to even: "2.5" gives 2, "255.5" overflows.
quint8 ToByte(const QString &text) { return Vb::CByte(Vb::CDbl(text)); }

QString FromBoolean(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }

} // namespace SettingText
