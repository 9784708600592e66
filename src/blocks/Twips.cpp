/*
 * Converts designed twips to pixels, each coordinate rounded on its own to the nearest pixel.
 */
#include "Twips.h"

#include <cmath>

namespace Twips {
int Px(int twips) { return int(std::lround(double(twips) / PerPixel)); }
QRect Px(const QRect &t) { return QRect(Px(t.left()), Px(t.top()), Px(t.width()), Px(t.height())); }
QSize Px(const QSize &t) { return QSize(Px(t.width()), Px(t.height())); }
} // namespace Twips
