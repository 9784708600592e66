#include "HelpKey.h"
#include "ClassMyHtmlHelp.h"
#include "Global.h"
#include "GlobalHelp.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPointer>
#include <QWidget>

namespace HelpKey {

namespace {

// Watches the window and every control in it, and each control added later.
class HelpKeyFilter : public QObject
{
public:
    HelpKeyFilter(QWidget *window, std::function<void()> show)
        : QObject(window), m_window(window), m_show(std::move(show))
    {
        Watch(window);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ChildAdded) {
            if (auto *child = qobject_cast<QWidget *>(static_cast<QChildEvent *>(event)->child()))
                Watch(child);
        } else if (event->type() == QEvent::KeyPress && Ours(watched)) {
            const auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_F1 && key->modifiers() == Qt::NoModifier) {
                if (!key->isAutoRepeat())
                    m_show();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void Watch(QWidget *w)
    {
        w->installEventFilter(this);
        for (QWidget *child : w->findChildren<QWidget *>())
            child->installEventFilter(this);
    }

    // A control of this window, not of a window opened from it.
    bool Ours(QObject *watched) const
    {
        for (auto *w = qobject_cast<QWidget *>(watched); w; w = w->parentWidget()) {
            if (w == m_window)
                return true;
            if (w->isWindow())
                return false;
        }
        return false;
    }

    QWidget *m_window;
    std::function<void()> m_show;
};

// Hands F1 from the frame to the window in it. Only a key sent to the frame
// itself: one a control of the window left passes the frame too, and the
// window has seen that one already. The key is the window's either way: what
// it leaves ends at the frame, also the copy on its way back.
class FrameKeyFilter : public QObject
{
public:
    explicit FrameKeyFilter(QMdiSubWindow *frame) : QObject(frame), m_frame(frame) { frame->installEventFilter(this); }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if ((event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease) || watched != m_frame
            || QApplication::focusWidget() != m_frame || !m_frame->widget())
            return QObject::eventFilter(watched, event);
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier)
            return QObject::eventFilter(watched, event);
        if (!m_passing) {
            m_passing = true;
            QKeyEvent copy(key->type(), key->key(), key->modifiers(), key->text(), key->isAutoRepeat(), key->count());
            QCoreApplication::sendEvent(m_frame->widget(), &copy);
            m_passing = false;
        }
        return true;
    }

private:
    QMdiSubWindow *m_frame;
    bool m_passing = false;
};

} // namespace

void PassFromFrame(QMdiSubWindow *frame)
{
    if (frame)
        new FrameKeyFilter(frame);
}

void Install(QWidget *window, std::function<void()> show) { new HelpKeyFilter(window, std::move(show)); }

void Install(QWidget *window, const QString &topic)
{
    QPointer<QWidget> owner = window;
    Install(window, [owner, topic] { Global::RunGuarded([&] { Global::Help().HHDisplayTopicURL(owner, topic); }); });
}

} // namespace HelpKey
