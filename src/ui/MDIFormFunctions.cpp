#include "MDIFormFunctions.h"
#include "ChildFrame.h"
#include "HelpKey.h"
#include "WindowFit.h"

#include <QChildEvent>
#include <QEvent>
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
// Child windows are made in many places; the area sees them all.
class AreaWatcher : public QObject
{
public:
    explicit AreaWatcher(QMdiArea *area) : QObject(area), m_area(area)
    {
        setObjectName(QLatin1String(Name));
        area->viewport()->installEventFilter(this);
    }
    static constexpr const char *Name = "AreaWatcher";

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A child is still being made when it is added: it is looked at when shown.
        if (event->type() == QEvent::ChildAdded && watched == m_area->viewport()) {
            static_cast<QChildEvent *>(event)->child()->installEventFilter(this);
        } else if (event->type() == QEvent::Resize && !m_fitting && !WindowFit::Arranging(m_area)) {
            // A window that grows past the area (a chart given a legend) is
            // brought back into it, its caption and buttons in view.
            auto *sub = qobject_cast<QMdiSubWindow *>(watched);
            if (sub && sub->isVisible() && sub->property(kFitted).toBool()
                && !m_area->viewport()->rect().contains(sub->geometry())) {
                m_fitting = true;
                WindowFit::FitInside(sub, m_area);
                m_fitting = false;
            }
        } else if (event->type() == QEvent::Show && !event->spontaneous()) {
            auto *sub = qobject_cast<QMdiSubWindow *>(watched);
            if (sub && sub->widget() && sub->mdiArea() == m_area) {
                RegisterForm(sub->widget());
                if (!sub->property(kFitted).toBool()) {
                    sub->setProperty(kFitted, true);
                    WindowFit::FitInside(sub, m_area);
                }
            }
        }
        return false;
    }

private:
    static constexpr const char *kFitted = "ArvexFittedIntoArea";
    QMdiArea *m_area;
    bool m_fitting = false;
};

// A window closed by itself (its own Close button, Exit, Return) only hides
// inside its child window: the child window then closes as by its close box,
// so no empty frame stays in the area and the Window menu. A closing child
// window hides the window too; closing it again then does nothing.
class FrameFollower : public QObject
{
public:
    FrameFollower(QMdiSubWindow *sub, QWidget *form) : QObject(sub), m_sub(sub), m_form(form)
    {
        form->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Minimised or shaded, the child window hides the window itself; one
        // being destroyed is no QMdiSubWindow any more.
        if (event->type() == QEvent::Hide && watched == m_form && m_form->isHidden()
            && qobject_cast<QMdiSubWindow *>(m_form->parentWidget()) == m_sub && !m_sub->isMinimized()
            && !m_sub->isShaded())
            m_sub->close();
        return false;
    }

private:
    QMdiSubWindow *m_sub;
    QWidget *m_form;
};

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

QWidget *FormAt(int position) { return position >= 0 && position < forms().size() ? forms().at(position) : nullptr; }

int FindFormByCaption(const QString &caption)
{
    for (int i = int(forms().size()) - 1; i >= 1; --i)
        if (forms().at(i)->windowTitle() == caption)
            return i;
    return 0;
}

void WatchArea(QMdiArea *area)
{
    if (area && !area->findChild<QObject *>(QLatin1String(AreaWatcher::Name), Qt::FindDirectChildrenOnly))
        new AreaWatcher(area);
}

QMdiSubWindow *AddChild(QMdiArea *area, QWidget *form, Qt::WindowFlags flags)
{
    if (!area || !form)
        return nullptr;
    auto *sub = new ChildFrame(form, flags);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    area->addSubWindow(sub, flags);
    new FrameFollower(sub, form);
    HelpKey::PassFromFrame(sub);
    return sub;
}

QMdiSubWindow *AddFixedChild(QMdiArea *area, QWidget *form)
{
    return AddChild(area, form,
                    Qt::SubWindow | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                        | Qt::WindowCloseButtonHint);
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

void ShowAndRaise(QWidget *form, QMdiArea *area)
{
    if (!form)
        return;
    QWidget *frame = form->parentWidget() ? form->parentWidget() : form;
    frame->show();
    frame->raise();
    if (auto *sub = qobject_cast<QMdiSubWindow *>(frame); sub && area)
        area->setActiveSubWindow(sub);
    form->activateWindow();
}

} // namespace MDIFormFunctions
