#pragma once
// What the tests of the block-window menu items look at: the windows shown in
// the main window's area, the active one, and a parameter of a named block.

#include "BlockWindow.h"
#include "MainWindowFixture.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace MainFixture {

// The captions of the shown windows, in opening order. The network window is
// loaded hidden at start-up; only shown windows count here.
inline QStringList Captions(QMdiArea *area)
{
    QStringList out;
    for (QMdiSubWindow *sub : area->subWindowList())
        if (!sub->isHidden())
            out.append(sub->widget()->windowTitle());
    return out;
}

inline BlockWindow *Active(MDIFormMain *main)
{
    QMdiSubWindow *sub = main->MdiArea()->currentSubWindow();
    return sub ? qobject_cast<BlockWindow *>(sub->widget()) : nullptr;
}

inline QString ActiveCaption(MDIFormMain *main)
{
    QMdiSubWindow *sub = main->MdiArea()->currentSubWindow();
    return sub && sub->widget() ? sub->widget()->windowTitle() : QString();
}

// The first parameter of the device whose block has this name.
inline int FirstOfBlock(const ClassQXPID &device, const QString &name)
{
    for (int p = 0; p < device.ParamCountSoftware(); ++p)
        if (device.ParamBlock(p) == name)
            return p;
    return -1;
}

} // namespace MainFixture
