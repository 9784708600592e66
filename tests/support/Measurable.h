#pragma once
// Waits until a window can be measured as the user sees it: shown by the
// window system and laid out, with nothing left that would still move or
// resize it or its widgets.
//
// Between show() and that moment a window can be any size: Qt makes a
// dialog's native window at the size the dialog had when made (100 x 30 for
// one with a parent) before its layout sizes it, and under a window manager
// that first size can come back from the window system before the window is
// mapped (its labels then a few pixels high). Layouts are laid out by posted
// requests, and child windows placed in their frames by queued calls, a turn
// or more after what asked for them.

#include <QString>
#include <QTest>

class QWidget;

namespace Measurable {

// How long a window may take to be shown, activated and to settle: on a loaded
// machine the X server and the window manager may take seconds to map a window.
constexpr int WaitMs = 60000;

// Waits until `window` (a top-level window, a child window's form or frame) is
// visible, the top-level window it lies in is exposed, every request already
// posted has been handled (layout requests, queued placements, and what they
// posted in turn), and the geometry of the window and of its widgets stays
// the same over a further turn of the event loop. Returns why it is not, empty
// once it is; at most WaitMs.
QString Wait(const QWidget *window);

} // namespace Measurable

// Fails the test, saying why, unless `window` is shown and laid out in time.
#define VERIFY_MEASURABLE(window)                                                                                      \
    do {                                                                                                               \
        const QString unsettled_ = Measurable::Wait(window);                                                           \
        QVERIFY2(unsettled_.isEmpty(), qPrintable(unsettled_));                                                        \
    } while (false)
