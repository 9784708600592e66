#pragma once
// Window places are designed in twips, 15 to a pixel.

#include <QRect>
#include <QSize>

namespace Twips {
// Twips to pixels.
int Px(int twips);
QRect Px(const QRect &twips);
QSize Px(const QSize &twips);
} // namespace Twips
