#pragma once
// The time a wait has spent, counted by the program's one event loop: each
// tick adds the time since the last one, but never more than two ticks'
// worth. A wait whose event loop was held up (a handler that blocked) spends
// no more than that meanwhile, so its bound is never used up while it could
// not ask; a slow machine only makes it last longer. A modal dialog's loop
// runs the ticks as the main loop does.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <functional>

class WaitClock : public QObject
{
    Q_OBJECT
public:
    explicit WaitClock(QObject *parent = nullptr);

    // Counts from 0 up to `boundMs`, a tick every `tickMs`.
    void Start(int boundMs, int tickMs);
    void Stop();
    bool Running() const { return m_timer.isActive(); }
    int SpentMs() const { return m_spentMs; }
    bool Expired() const { return m_spentMs >= m_boundMs; }

    // Asks `ready` at every tick until it holds (`done(true)`) or the bound
    // is spent (`done(false)`); the clock belongs to `context` meanwhile.
    static void Until(QObject *context, std::function<bool()> ready, int boundMs, int tickMs,
                      std::function<void(bool)> done);

signals:
    void Ticked();

private:
    void Tick();

    QTimer m_timer;
    QElapsedTimer m_sinceTick;
    int m_boundMs = 0;
    int m_tickMs = 0;
    int m_spentMs = 0;
};
