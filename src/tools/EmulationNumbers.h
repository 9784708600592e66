#pragma once
// Forming the emulation's numbers without undefined behaviour: every product
// and sum is formed wide, then checked against the width the controller
// holds it in. A value that cannot be formed comes back empty and its block
// stores nothing.

#include "Vb.h"

#include <QtGlobal>
#include <cmath>
#include <limits>
#include <optional>

namespace EmulationNumbers {

using Formed32 = std::optional<qint32>;
using Formed16 = std::optional<qint16>;

template <typename T>
std::optional<T> Fit(qint64 v)
{
    if (v < qint64(std::numeric_limits<T>::min()) || v > qint64(std::numeric_limits<T>::max()))
        return std::nullopt;
    return T(v);
}

// Rounded half to even, then checked; NaN and infinities are never formed.
template <typename T>
std::optional<T> Rounded(double v)
{
    if (!std::isfinite(v))
        return std::nullopt;
    const double r = Vb::RoundHalfEven(v);
    if (r < double(std::numeric_limits<T>::min()) || r > double(std::numeric_limits<T>::max()))
        return std::nullopt;
    return T(r);
}

// Truncated toward zero, then checked.
template <typename T>
std::optional<T> Truncated(double v)
{
    if (!std::isfinite(v))
        return std::nullopt;
    const double r = std::trunc(v);
    if (r < double(std::numeric_limits<T>::min()) || r > double(std::numeric_limits<T>::max()))
        return std::nullopt;
    return T(r);
}

inline Formed32 Long(qint64 v) { return Fit<qint32>(v); }
inline Formed16 Int16(qint64 v) { return Fit<qint16>(v); }
inline Formed32 RoundedLong(double v) { return Rounded<qint32>(v); }
inline Formed16 RoundedInt16(double v) { return Rounded<qint16>(v); }

// |v| and -v of a 32-bit value, formed in 64 bits.
inline Formed32 Abs(qint32 v) { return Long(v < 0 ? -qint64(v) : qint64(v)); }

// A product of two 32-bit values taken as a 32-bit value.
inline Formed32 Product(qint32 a, qint32 b) { return Long(qint64(a) * qint64(b)); }

} // namespace EmulationNumbers
