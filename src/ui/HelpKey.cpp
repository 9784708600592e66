#include "HelpKey.h"
#include "ClassMyHtmlHelp.h"
#include "Global.h"
#include "GlobalHelp.h"

#include <QEvent>
#include <QKeyEvent>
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

} // namespace

void Install(QWidget *window, std::function<void()> show) { new HelpKeyFilter(window, std::move(show)); }

void Install(QWidget *window, const QString &topic)
{
    QPointer<QWidget> owner = window;
    Install(window, [owner, topic] { Global::RunGuarded([&] { Global::Help().HHDisplayTopicURL(owner, topic); }); });
}

} // namespace HelpKey
