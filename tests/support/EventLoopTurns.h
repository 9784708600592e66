#pragma once
// How often the event loop wakes while a timer ticks a number of times: a
// loop that sleeps between events wakes a few times a tick, one spinning on
// a dead device thousands of times. Counted in ticks, not time, so a slow
// machine does not change the figure.

#include <QAbstractEventDispatcher>
#include <QTest>
#include <QTimer>
#include <limits>

inline int EventLoopTurns(int ticks, int intervalMs = 10)
{
    int turns = 0;
    int seen = 0;
    QTimer tick;
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, &tick, [&] { ++turns; });
    QObject::connect(&tick, &QTimer::timeout, &tick, [&] { ++seen; });
    tick.start(intervalMs);
    if (!QTest::qWaitFor([&] { return seen >= ticks; }, 60000))
        return std::numeric_limits<int>::max();
    return turns;
}
