#pragma once
// The five pictures of a step's tab, 16 by 16 pixels, drawn once: an empty
// box (untouched), a box with a green check (done), a box with a red cross
// (not applicable), a red arrow to the right (current), a yellow upright
// marker (attention).

#include <QPixmap>
#include <QVector>

namespace StepIcons {

QVector<QPixmap> Pictures();

} // namespace StepIcons
