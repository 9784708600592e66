#pragma once
// Window places are designed in twips, PerPixel of them to a pixel (96 to the inch).

#include <QRect>
#include <QSize>

namespace Twips {
constexpr int PerPixel = 15;
// Twips to pixels.
int Px(int twips);
QRect Px(const QRect &twips);
QSize Px(const QSize &twips);
} // namespace Twips
