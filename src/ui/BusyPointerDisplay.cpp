/*
 * Turns BusyPointer's state into the application's override cursor, and keeps a
 * BusyPointer::Asking alive for each modal window shown while work is busy. BusyPointer calls Show
 * through the callback the constructor registers. Show first has Watch install or remove the
 * application-wide event filter, then sets, changes or restores the override cursor. The filter
 * records modal windows as they show and releases them through StopAsking when they hide or are
 * destroyed. StopAsking runs Watch again, so the filter goes once work and questions are both
 * over.
 */
#include "BusyPointerDisplay.h"
#include "BusyPointer.h"

#include <QGuiApplication>
#include <QCursor>
#include <QEvent>
#include <QWidget>

void BusyPointerDisplay::Install()
{
    QCoreApplication *application = QCoreApplication::instance();
    // A second call finds the existing direct child and returns, so only one display registers
    // itself with BusyPointer.
    if (!application || application->findChild<BusyPointerDisplay *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    // Parented to the application, it is deleted with it, and its destructor unregisters the
    // callback.
    new BusyPointerDisplay(application);
}

BusyPointerDisplay::BusyPointerDisplay(QObject *application) : QObject(application)
{
    BusyPointer::SetDisplay([this] { Show(); });
}

BusyPointerDisplay::~BusyPointerDisplay()
{
    BusyPointer::SetDisplay(nullptr);
    m_asking.clear();
    if (m_overridden)
        QGuiApplication::restoreOverrideCursor();
}

void BusyPointerDisplay::Watch()
{
    // Windows are watched only while work holds the pointer or a question
    // opened over it is still open: the idle program's events pass by.
    const bool watch = BusyPointer::Busy() || !m_asking.empty();
    if (watch == m_watching)
        return;
    m_watching = watch;
    if (watch)
        parent()->installEventFilter(this);
    else
        parent()->removeEventFilter(this);
}

void BusyPointerDisplay::Show()
{
    Watch();
    const bool busy = BusyPointer::Shown();
    // m_overridden marks the one entry this display pushed on Qt's override cursor stack. Later
    // shapes replace that entry instead of pushing another, and only that entry is ever restored.
    if (busy && m_overridden) {
        QGuiApplication::changeOverrideCursor(QCursor(BusyPointer::Shape()));
    } else if (busy) {
        QGuiApplication::setOverrideCursor(QCursor(BusyPointer::Shape()));
        m_overridden = true;
    } else if (m_overridden) {
        QGuiApplication::restoreOverrideCursor();
        m_overridden = false;
    }
}

bool BusyPointerDisplay::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if (type == QEvent::Hide) {
        StopAsking(watched);
    } else if (type == QEvent::Show && watched->isWidgetType() && BusyPointer::Busy()
               && m_asking.find(watched) == m_asking.end()) {
        const auto *window = static_cast<QWidget *>(watched);
        // The destroyed connection covers a modal window deleted before a Hide event reaches the
        // filter.
        if (window->isWindow() && window->isModal())
            m_asking.emplace(
                window,
                Question{std::make_unique<BusyPointer::Asking>(),
                         connect(window, &QObject::destroyed, this, [this, window] { StopAsking(window); })});
    }
    // Events are only observed, never consumed.
    return false;
}

void BusyPointerDisplay::StopAsking(const QObject *window)
{
    const auto it = m_asking.find(window);
    if (it == m_asking.end())
        return;
    // Let go once the window is off the list: the pointer may be busy again.
    std::unique_ptr<BusyPointer::Asking> asking = std::move(it->second.asking);
    disconnect(it->second.destroyed);
    m_asking.erase(it);
    asking.reset();
    // Dropping the last question while no work is busy removes the application filter here.
    Watch();
}
