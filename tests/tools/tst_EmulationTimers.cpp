// Timer blocks in all their modes, stepped by the set's real 100 ms channel
// timer between passes: five ticks between two passes, as at 500 ms.
#include "Emulation.h"
#include "EmulationFixture.h"
#include "Global.h"
#include "Log.h"
#include "TestMain.h"

#include <QFile>
#include <QSignalSpy>

namespace P = BlockParameters;
using namespace P::TimerBlock;

namespace {

// A set whose timer block `n` is driven pass by pass.
struct TimerRig : EmulatedSet
{
    int n;
    QSignalSpy ticks{set->EmulateQXTimer(), &QTimer::timeout};

    explicit TimerRig(int block, qint32 mode, qint32 delay1, qint32 delay2 = 0) : n(block)
    {
        Set({{Mode(n), mode},
             {DelayTime1(n), delay1},
             {DelayTime2(n), delay2},
             {ValueA(n), 100},
             {ValueB(n), 200},
             {Input(n), 0},
             {Output(n), 0}});
        Ticks(1); // the channels have been held reset once, as after the set's creation
    }
    // Exactly `count` more ticks of the channel timer (one per event-loop turn).
    void Ticks(int count)
    {
        const int target = int(ticks.count()) + count;
        while (ticks.count() < target)
            QVERIFY(ticks.wait(60000));
    }
    // One pass of the block after the ticks of 500 ms.
    void Pass(qint32 input, int tickCount = 5)
    {
        Set(Input(n), input);
        emu.EmulateTimerBlock(n);
        Ticks(tickCount);
    }
    qint32 Out() const { return V(Output(n)); }
    qint16 Step() const { return emu.State().TimerStep[size_t(n - 1)]; }
    // Outputs of passes with these inputs.
    QList<qint32> Outputs(const QList<qint32> &inputs)
    {
        QList<qint32> outs;
        for (qint32 in : inputs) {
            Pass(in);
            outs.append(Out());
        }
        return outs;
    }
};

QList<qint32> Repeat(qint32 v, int count) { return QList<qint32>(count, v); }

} // namespace

class TestEmulationTimers : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        ModelFixture::InstallBuiltFactory();
        Emulation::Attach([] { return 500; });
    }
    void cleanupTestCase() { Emulation::Detach(); }

    void onDelay()
    {
        TimerRig t(1, 0, 20);
        t.Pass(1);
        QCOMPARE(t.V(TimerStatus(1)), 1);
        QCOMPARE(t.Step(), qint16(1));
        QList<qint32> shown;
        while (t.Step() == 1 && shown.size() < 10) {
            t.Pass(1);
            shown.append(t.V(ElapsedTime(1)));
        }
        // Loaded one tick after the enabling pass, then one tenth a tick.
        QCOMPARE(shown, (QList<qint32>{4, 9, 14, 19, 20}));
        QCOMPARE(t.Out(), 0);
        t.Pass(1);
        QCOMPARE(t.Out(), 100);
        QCOMPARE(t.V(TimerStatus(1)), 0);
        t.Pass(0);
        t.Pass(0);
        QCOMPARE(t.Out(), 200);
        QCOMPARE(t.V(ElapsedTime(1)), 0);
    }

    void onDelayInputTwoNeverCompletes()
    {
        TimerRig t(2, 0, 5);
        QList<qint16> steps;
        for (int i = 0; i < 8; ++i) {
            t.Pass(2);
            steps.append(t.Step());
        }
        QCOMPARE(steps, (QList<qint16>{1, 0, 1, 0, 1, 0, 1, 0}));
        QCOMPARE(t.Out(), 0);
    }

    void offDelay()
    {
        TimerRig t(3, 1, 10);
        QCOMPARE(t.Outputs({1, 1}), (QList<qint32>{100, 100}));
        // Released: "Value A" until the delay has run, then "Value B".
        const QList<qint32> outs = t.Outputs({0, 0, 0, 0, 0, 0});
        QCOMPARE(outs.first(), 100);
        QCOMPARE(outs.last(), 200);
        QVERIFY(outs.indexOf(200) >= 3);
    }

    void oneShot()
    {
        TimerRig t(4, 2, 10);
        const QList<qint32> outs = t.Outputs(Repeat(1, 8));
        // One pulse of about one second, then "Value B" while the input stays 1.
        QCOMPARE(outs, (QList<qint32>{100, 100, 100, 100, 200, 200, 200, 200}));
        QCOMPARE(t.Outputs({0, 1}), (QList<qint32>{200, 100}));
    }

    void retriggerableOneShot()
    {
        TimerRig t(1, 3, 50);
        QCOMPARE(t.Outputs({1, 0, 1}), (QList<qint32>{100, 100, 100}));
        QCOMPARE(t.Step(), qint16(3));
        t.Pass(1); // the second pass of the renewed 1 stops the delay
        QCOMPARE(t.Step(), qint16(0));
        QVERIFY(!t.emu.State().Channel(1, 1).Enabled);
        t.Pass(1); // the third starts it again
        QCOMPARE(t.Step(), qint16(1));
        QCOMPARE(t.Out(), 100);
        QCOMPARE(t.V(ElapsedTime(1)), 0);

        TimerRig u(2, 3, 50);
        QCOMPARE(u.Outputs({1, 0, 1, 0, 0, 0}), Repeat(100, 6));
        QCOMPARE(u.Step(), qint16(3));
    }

    void retriggerableRunsOut()
    {
        TimerRig t(1, 3, 5);
        const QList<qint32> outs = t.Outputs({1, 1, 1, 1, 0, 0});
        QCOMPARE(outs, (QList<qint32>{100, 100, 100, 200, 200, 200}));
        QCOMPARE(t.Step(), qint16(0));
    }

    void singleCycle()
    {
        TimerRig t(2, 4, 10, 10);
        const QList<qint32> outs = t.Outputs(Repeat(1, 10));
        // "Value B" for the first delay, "Value A" for the second, then "Value B" until released.
        QCOMPARE(outs.first(), 200);
        const int firstA = outs.indexOf(100);
        QVERIFY(firstA >= 2);
        // One second counted from the pass that starts it: three to four passes.
        const int runA = outs.lastIndexOf(100) - firstA + 1;
        QVERIFY2(runA >= 3 && runA <= 4, qPrintable(QString::number(runA)));
        QVERIFY(outs.mid(firstA, runA) == Repeat(100, runA));
        QCOMPARE(outs.last(), 200);
        QCOMPARE(t.Step(), qint16(3));
        t.Pass(0);
        QCOMPARE(t.Step(), qint16(0));
    }

    void repeatCycle()
    {
        TimerRig t(3, 5, 10, 30);
        const QList<qint32> outs = t.Outputs(Repeat(1, 28));
        // Runs: about 1 s of "Value A", about 3 s of "Value B", repeating.
        QList<QPair<qint32, int>> runs;
        for (qint32 o : outs.mid(1)) {
            if (runs.isEmpty() || runs.last().first != o)
                runs.append({o, 0});
            ++runs.last().second;
        }
        QVERIFY2(runs.size() >= 4, qPrintable(QString::number(runs.size())));
        for (int i = 1; i + 1 < runs.size(); ++i) {
            const int passes = runs[i].second;
            if (runs[i].first == 100)
                QVERIFY2(passes >= 2 && passes <= 4, qPrintable(QString::number(passes)));
            else
                QVERIFY2(passes >= 6 && passes <= 9, qPrintable(QString::number(passes)));
        }
        t.Pass(0);
        QCOMPARE(t.Step(), qint16(0));
        t.Pass(0);
        QCOMPARE(t.Out(), 200);
        QVERIFY(!t.emu.State().Channel(3, 1).Enabled);
        QVERIFY(!t.emu.State().Channel(3, 2).Enabled);
    }

    void delayedStartRepeatCycle()
    {
        TimerRig t(4, 6, 10, 30);
        const QList<qint32> outs = t.Outputs(Repeat(1, 14));
        // Starts with "Value B" for "Delay Time 2", then "Value A" for "Delay Time 1".
        const int firstA = outs.indexOf(100);
        QVERIFY2(firstA >= 7 && firstA <= 10, qPrintable(QString::number(firstA)));
        QVERIFY(outs.mid(0, firstA) == Repeat(200, firstA));
    }

    void modeOutsideChangesNothing_data()
    {
        QTest::addColumn<qint32>("mode");
        QTest::newRow("7") << 7;
        QTest::newRow("-1") << -1;
    }
    void modeOutsideChangesNothing()
    {
        QFETCH(qint32, mode);
        TimerRig t(1, mode, 10);
        t.Set({{Output(1), 5}, {TimerStatus(1), 6}, {ElapsedTime(1), 7}});
        t.Pass(1);
        t.Pass(0);
        t.Expect({{Output(1), 5}, {TimerStatus(1), 6}, {ElapsedTime(1), 7}});
        QCOMPARE(t.Step(), qint16(0));
    }

    void delayZeroIsDoneAtTheTickAfterLoading()
    {
        TimerRig t(2, 0, 0);
        t.Pass(1, 1); // enabled; the next tick loads the preset 0
        EmulatedTimerChannel &ch = t.emu.State().Channel(2, 1);
        QVERIFY(!ch.Done);
        t.Ticks(1);
        QVERIFY(ch.Done);
        QCOMPARE(ch.Elapsed, qint16(0));
    }

    void stepLeftByAnotherMode_data()
    {
        QTest::addColumn<qint32>("mode");
        QTest::addColumn<bool>("secondChannelStops");
        QTest::newRow("On Delay") << 0 << false;
        QTest::newRow("One Shot") << 2 << false;
        QTest::newRow("Single Cycle") << 4 << false;
        QTest::newRow("Repeat Cycle") << 5 << true;
        QTest::newRow("Delayed Start") << 6 << true;
    }
    void stepLeftByAnotherMode()
    {
        QFETCH(qint32, mode);
        QFETCH(bool, secondChannelStops);
        TimerRig t(1, mode, 10);
        t.emu.State().TimerStep[0] = 4; // left by the Retriggerable One Shot
        t.emu.State().Channel(1, 1).Enabled = true;
        t.emu.State().Channel(1, 1).Elapsed = 3;
        t.emu.State().Channel(1, 2).Enabled = true;
        t.Set({{TimerStatus(1), 1}, {Output(1), 5}});
        t.emu.EmulateTimerBlock(1);
        QCOMPARE(t.Step(), qint16(0));
        QCOMPARE(t.Out(), 200);
        QCOMPARE(t.V(TimerStatus(1)), 0);
        QVERIFY(!t.emu.State().Channel(1, 1).Enabled);
        QCOMPARE(t.emu.State().Channel(1, 1).Elapsed, qint16(0));
        QCOMPARE(t.emu.State().Channel(1, 2).Enabled, !secondChannelStops);
    }

    void modeChangeKeepsTheStep()
    {
        // Retriggerable One Shot left in step 4; as On Delay that step is unknown.
        TimerRig t(3, 3, 5);
        t.Outputs({1, 1, 1});
        QCOMPARE(t.Step(), qint16(4));
        t.Set(Mode(3), 1); // Off Delay has no step 4 either
        t.Pass(1);
        QCOMPARE(t.Step(), qint16(0));
        QCOMPARE(t.Out(), 200);
    }

    void channelsCountWithoutPasses()
    {
        // No pass runs (online, minimised): an enabled channel still reaches Done.
        TimerRig t(4, 0, 3);
        t.Pass(1, 0);
        t.Ticks(5);
        QVERIFY(t.emu.State().Channel(4, 1).Done);
        QCOMPARE(t.emu.State().Channel(4, 1).Elapsed, qint16(3));
        t.Pass(1, 0);
        QCOMPARE(t.Step(), qint16(2));
        t.Pass(1, 0);
        QCOMPARE(t.Out(), 100);
    }

    void channelErrorEndsTheTick()
    {
        Log &log = Global::AppLog();
        log.SetFile(TestMain::SandboxRoot() + QStringLiteral("/Log.txt"));
        log.SetSeverityLevel(1);
        log.Reset();
        log.SetActive(true);

        TimerRig t(1, 0, 70000);
        t.Set({{Mode(2), 0}, {DelayTime1(2), 4}, {Input(2), 1}});
        t.emu.EmulateTimerBlock(2);
        t.Pass(1, 1);
        QFile f(log.File());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QString text = QString::fromLocal8Bit(f.readAll());
        QVERIFY(text.contains(QStringLiteral("error in m_EmulateQXTimer")));
        QVERIFY(text.startsWith(QStringLiteral("9\t")));
        // Timer 2's channel waited for the next tick, which loads it.
        QVERIFY(t.emu.State().Channel(2, 1).StartRequest);
        t.Ticks(1);
        QVERIFY(!t.emu.State().Channel(2, 1).StartRequest);
        QCOMPARE(t.emu.State().Channel(2, 1).Preset, qint16(4));
        // Timer 1's channel counts against the preset it held (0).
        QVERIFY(t.emu.State().Channel(1, 1).Done);
        log.SetActive(false);
    }
};

ARVEX_TEST_MAIN(TestEmulationTimers)
#include "tst_EmulationTimers.moc"
