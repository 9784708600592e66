#pragma once
// Waits until `done` holds, running a real event loop that sleeps until the
// next event and looks again each time it has nothing left to do, for at
// most `ms`. QTest::qWaitFor sleeps between its rounds, which slows a long
// exchange of requests and replies to a crawl; this keeps its pace.

#include <QAbstractEventDispatcher>
#include <QEventLoop>
#include <QTimer>
#include <functional>

inline bool EventLoopWait(const std::function<bool()> &done, int ms)
{
    if (done())
        return true;
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::aboutToBlock, &loop, [&] {
        if (done())
            loop.quit();
    });
    limit.start(ms);
    loop.exec();
    return done();
}
