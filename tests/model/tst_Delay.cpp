// The wait that keeps events running: timers fire, re-entry and nesting, and a
// wait of zero or less.

#include "Delay.h"
#include "TestMain.h"

#include <QElapsedTimer>
#include <QTimer>

class TestDelay : public QObject
{
    Q_OBJECT
private slots:
    void timersFireWhileWaiting()
    {
        int ticks = 0;
        QTimer tick;
        tick.setInterval(5);
        connect(&tick, &QTimer::timeout, [&] { ++ticks; });
        tick.start();
        bool oneShot = false;
        QTimer::singleShot(0, [&] { oneShot = true; });
        QElapsedTimer clock;
        clock.start();
        Delay::WaitSeconds(0.1f);
        QVERIFY(clock.elapsed() >= 100);
        QVERIFY(oneShot);
        QVERIFY(ticks > 0);
    }

    // A handler running inside a wait waits too; both end, the inner first,
    // and the outer no earlier than its own time.
    void reentry()
    {
        QStringList order;
        QElapsedTimer clock;
        clock.start();
        QTimer::singleShot(10, [&] {
            order << QStringLiteral("inner start");
            Delay::WaitSeconds(0.05f);
            order << QStringLiteral("inner end");
        });
        Delay::WaitSeconds(0.03f);
        order << QStringLiteral("outer end");
        QCOMPARE(order, (QStringList{"inner start", "inner end", "outer end"}));
        QVERIFY(clock.elapsed() >= 60);
    }

    void nestedShorterInner()
    {
        bool innerDone = false;
        QElapsedTimer clock;
        clock.start();
        QTimer::singleShot(0, [&] {
            Delay::WaitSeconds(0.01f);
            innerDone = true;
        });
        Delay::WaitSeconds(0.08f);
        QVERIFY(innerDone);
        QVERIFY(clock.elapsed() >= 80);
    }

    void zeroOrLessDispatchesOnce()
    {
        bool ran = false;
        QTimer::singleShot(0, [&] { ran = true; });
        Delay::WaitSeconds(0.0f);
        QVERIFY(ran);
        ran = false;
        QTimer::singleShot(0, [&] { ran = true; });
        Delay::WaitSeconds(-5.0f);
        QVERIFY(ran);
    }
};

ARVEX_TEST_MAIN(TestDelay)
#include "tst_Delay.moc"
