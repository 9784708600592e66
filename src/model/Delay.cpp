#include "Delay.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QTimer>
#include <cmath>

namespace Delay {

void WaitSeconds(float seconds)
{
    QElapsedTimer clock;
    clock.start();
    double ms = std::isfinite(seconds) ? double(seconds) * 1000.0 : 0.0;
    // A day is far beyond any wait the program makes; it keeps the timer's
    // interval in range.
    ms = qBound(0.0, ms, 86400000.0);
    const qint64 target = qint64(std::ceil(ms));

    if (!QCoreApplication::instance()) {
        QThread::msleep(static_cast<unsigned long>(target));
        return;
    }
    if (target <= 0) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        return;
    }
    // Each call has its own loop and timer, so a wait started from an event
    // handler inside this one ends on its own; this one then ends once the
    // inner one has returned. Once the application is quitting a loop no
    // longer runs, so the rest is waited out in short slices.
    bool loopsRun = true;
    for (qint64 left = target - clock.elapsed(); left > 0; left = target - clock.elapsed()) {
        if (!loopsRun) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            QThread::msleep(static_cast<unsigned long>(qMin<qint64>(left, 10)));
            continue;
        }
        QEventLoop loop;
        QTimer timer;
        bool fired = false;
        timer.setSingleShot(true);
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
            fired = true;
            loop.quit();
        });
        timer.start(int(left));
        loop.exec(QEventLoop::AllEvents);
        loopsRun = fired;
    }
}

} // namespace Delay
