#include "BlockWindows.h"
#include "AppError.h"
#include "BlockWindow.h"
#include "FormAux.h"
#include "FormPIDQXSetpointSum.h"
#include "FormQXAccelDecel.h"
#include "FormQXPIDLoop.h"
#include "FormSystem.h"
#include "MDIFormFunctions.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace BlockWindows {

namespace {

BlockWindow *Create(Kind kind, int instance)
{
    switch (kind) {
    case PidLoop: return new FormQXPIDLoop(instance);
    case SetpointSum: return new FormPIDQXSetpointSum(instance);
    case AccelDecel: return new FormQXAccelDecel(instance);
    case Aux: return new FormAux;
    case System: return new FormSystem;
    }
    return nullptr;
}

BlockWindow *Present(BlockWindow *window, QMdiArea *area)
{
    if (area) {
        QMdiSubWindow *sub = area->addSubWindow(window, Qt::SubWindow | Qt::WindowTitleHint
                                                            | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                                                            | Qt::WindowCloseButtonHint);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->show();
    } else {
        window->show();
    }
    return window;
}

} // namespace

QString Caption(Kind kind, int instance)
{
    switch (kind) {
    case PidLoop: return QStringLiteral("PID Loop %1").arg(instance);
    case SetpointSum: return QStringLiteral("Setpoint Sum %1").arg(instance);
    case AccelDecel: return QStringLiteral("Accel/Decel %1").arg(instance);
    case Aux: return QStringLiteral("Auxillary Parameters");
    case System: return QStringLiteral("System");
    }
    return QString();
}

int InstanceCount(Kind kind)
{
    return kind == Aux || kind == System ? 1 : 2;
}

void Focus(QWidget *window)
{
    if (!window)
        return;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(window->parentWidget())) {
        if (QMdiArea *area = sub->mdiArea())
            area->setActiveSubWindow(sub);
    } else {
        window->raise();
        window->activateWindow();
    }
    window->setFocus();
}

BlockWindow *Open(Kind kind, int instance, QMdiArea *area)
{
    if (kind == Aux || kind == System)
        return Show(kind, area);
    if (instance < 1 || instance > InstanceCount(kind))
        throw AppError::SubscriptOutOfRange(QStringLiteral("BlockWindows.Open"));
    const int found = MDIFormFunctions::FindFormByCaption(Caption(kind, instance));
    if (found > 0) {
        // An open window is only brought forward; its state is left alone.
        auto *window = qobject_cast<BlockWindow *>(MDIFormFunctions::FormAt(found));
        Focus(MDIFormFunctions::FormAt(found));
        return window;
    }
    return Present(Create(kind, instance), area);
}

void OpenAll(Kind kind, QMdiArea *area)
{
    for (int n = 1; n <= InstanceCount(kind); ++n)
        Open(kind, n, area);
}

BlockWindow *Show(Kind kind, QMdiArea *area, bool focus)
{
    if (kind != Aux && kind != System)
        return Open(kind, 1, area);
    const int found = MDIFormFunctions::FindFormByCaption(Caption(kind));
    BlockWindow *window = found > 0 ? qobject_cast<BlockWindow *>(MDIFormFunctions::FormAt(found)) : nullptr;
    if (!window)
        window = Present(Create(kind, 0), area);
    if (focus)
        Focus(window);
    return window;
}

} // namespace BlockWindows
