/*
 * A precise QTimer drives Tick, which adds the elapsed time, capped at two ticks and clamped to
 * the bound, and then signals Ticked. Until builds a clock on that signal that asks its condition
 * each tick and deletes itself when finished.
 */
#include "WaitClock.h"

WaitClock::WaitClock(QObject *parent) : QObject(parent)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &WaitClock::Tick);
}

void WaitClock::Start(int boundMs, int tickMs)
{
    m_boundMs = boundMs;
    m_tickMs = qMax(1, tickMs);
    m_spentMs = 0;
    m_sinceTick.start();
    m_timer.start(m_tickMs);
}

void WaitClock::Stop() { m_timer.stop(); }

void WaitClock::Tick()
{
    const qint64 since = m_sinceTick.restart();
    // With 50 ms ticks and a loop held for 1000 ms, only 100 ms are added.
    m_spentMs = int(qMin<qint64>(m_boundMs, m_spentMs + qMin<qint64>(since, 2 * m_tickMs)));
    emit Ticked();
}

void WaitClock::Until(QObject *context, std::function<bool()> ready, int boundMs, int tickMs,
                      std::function<void(bool)> done)
{
    auto *clock = new WaitClock(context);
    connect(clock, &WaitClock::Ticked, clock, [clock, ready = std::move(ready), done = std::move(done)] {
        // ready is first asked at the first tick, not when the wait starts.
        const bool now = ready();
        if (!now && !clock->Expired())
            return;
        clock->Stop();
        // deleteLater, since the clock is still running its own signal's handler; deleting context
        // first removes the clock, and done is then never called.
        clock->deleteLater();
        done(now);
    });
    clock->Start(boundMs, tickMs);
}
