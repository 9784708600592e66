#include "MDIFormFunctions.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QObject>
#include <QWidget>

namespace MDIFormFunctions {

namespace {
// Never freed: windows destroyed during program exit may still leave it.
QList<QWidget *> &forms()
{
    static auto *list = new QList<QWidget *>;
    return *list;
}
} // namespace

void RegisterForm(QWidget *form)
{
    if (!form || forms().contains(form))
        return;
    forms().append(form);
    // The pointer is only compared once the window is going away.
    QObject::connect(form, &QObject::destroyed, [form] { forms().removeAll(form); });
}

QList<QWidget *> Forms() { return forms(); }

int FormCount() { return int(forms().size()); }

QWidget *FormAt(int position)
{
    return position >= 0 && position < forms().size() ? forms().at(position) : nullptr;
}

int FindFormByCaption(const QString &caption)
{
    for (int i = int(forms().size()) - 1; i >= 1; --i)
        if (forms().at(i)->windowTitle() == caption)
            return i;
    return 0;
}

QMdiSubWindow *AddFixedChild(QMdiArea *area, QWidget *form)
{
    if (!area || !form)
        return nullptr;
    QMdiSubWindow *sub = area->addSubWindow(form, Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                                                      | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    return sub;
}

void ShowAndFocus(QWidget *form)
{
    if (!form)
        return;
    if (auto *sub = qobject_cast<QMdiSubWindow *>(form->parentWidget())) {
        sub->show();
        if (QMdiArea *area = sub->mdiArea())
            area->setActiveSubWindow(sub);
    } else {
        form->show();
    }
    form->setFocus();
}

} // namespace MDIFormFunctions
