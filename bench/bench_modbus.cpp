// Requests per second and the program's own CPU time per request: the Modbus
// master against the simulated controller (a separate process) over a
// pseudo-terminal, for reads of 1 and 125 registers and a write of 123.
//
//   build/bench/ArvexQXBenchModbus [requests per case] [--silence MS] [--port PATH] [--raw]
//
// --port talks to a simulator already running there; --raw prints one line per
// case (name, requests, wall seconds, CPU seconds, failed) for bench/run.sh.

#include "BenchClock.h"
#include "ModbusMaster.h"
#include "SerialPortObject.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QList>
#include <QProcess>
#include <QStringList>
#include <QTimer>

#include <cstdio>
#include <functional>

namespace {

// good counts MB_FRAME_RECEIVED events and other counts every other event state, so their sum is
// the number of events the case saw.
struct Result
{
    int good = 0;
    int other = 0;
    double wallSeconds = 0;
    double cpuSeconds = 0;
};

// Requests go strictly one at a time, because each event sends the next. Wall time and CPU time
// cover the whole chain, from the first send to the last event.
Result run(ModbusMaster &master, int requests, const std::function<bool()> &send)
{
    Result r;
    QEventLoop loop;
    int done = 0;
    // The handler captures r, done and loop by reference. It must be disconnected at the end so
    // that the next case's events never reach this frame after it returns.
    const auto conn = QObject::connect(&master, &ModbusMaster::mbEvent, &loop, [&](qint32 state) {
        (state == ModbusMaster::MB_FRAME_RECEIVED ? r.good : r.other)++;
        // With requests = 100, events 1 to 99 each send another request and the 100th quits, so
        // 100 requests go out in all. A refused send ends the loop early.
        if (++done < requests) {
            if (!send())
                loop.exit(1);
        } else {
            loop.quit();
        }
    });
    QElapsedTimer wall;
    const double cpu0 = CpuSeconds();
    wall.start();
    // If the first send is refused, the loop is never entered and r keeps zero counts.
    if (send())
        loop.exec();
    r.wallSeconds = double(wall.nsecsElapsed()) / 1e9;
    r.cpuSeconds = CpuSeconds() - cpu0;
    QObject::disconnect(conn);
    return r;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    int requests = 100;
    // Every case runs once at a 60 ms and once at a 1 ms end-of-frame silence. A --silence option
    // replaces both with its single value.
    QList<int> silences = {60, 1};
    QString path;
    bool raw = false;
    const QStringList args = app.arguments();
    // Any argument not recognised is taken as the request count. A trailing --silence with no
    // value is one of them: toInt gives 0 and qMax makes it 1.
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--silence") && i + 1 < args.size())
            silences = {args[++i].toInt()};
        else if (args[i] == QLatin1String("--port") && i + 1 < args.size())
            path = args[++i];
        else if (args[i] == QLatin1String("--raw"))
            raw = true;
        else
            requests = qMax(1, args[i].toInt());
    }

    // Without --port the simulator is started here, and the first line it prints is taken as the
    // path of its pseudo-terminal.
    QProcess sim;
    if (path.isEmpty()) {
        sim.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        sim.start(QStringLiteral(ARVEX_SIM_PATH), {QStringLiteral("--address"), QStringLiteral("1")});
        if (!sim.waitForStarted(10000) || !sim.waitForReadyRead(10000)) {
            std::fprintf(stderr, "cannot start the simulator %s\n", ARVEX_SIM_PATH);
            return 1;
        }
        path = QString::fromLocal8Bit(sim.readLine()).trimmed();
    }

    SerialPortObject port;
    ModbusMaster master;
    master.SetmbCommControl(&port);
    // Only receive events go on to the master. Other comm events are ignored.
    QObject::connect(&port, &SerialPortObject::OnComm, &master, [&] {
        if (port.CommEvent() == SerialPortObject::comEvReceive)
            master.mmReceiveEvent();
    });
    port.SetCommPort(path);
    port.SetSettings(QStringLiteral("38400,N,8,2"));
    port.SetPortOpen(true);

    // The values written are the odd numbers 1, 3, ..., 245.
    QList<quint16> values;
    for (int i = 0; i < 123; ++i)
        values.append(quint16(2 * i + 1));

    struct Case
    {
        const char *name;
        std::function<bool()> send;
    };
    const Case cases[] = {
        {"read1", [&] { return master.mmRead(1, 20, 1, 0); }},
        {"read125", [&] { return master.mmRead(1, 0, 125, 0); }},
        {"write123", [&] { return master.mmWrite(1, 200, values, 0); }},
    };

    // Raw lines are flushed one by one so that a reader on a pipe gets each case as soon as it
    // ends.
    if (raw) {
        for (const int silence : silences) {
            master.SetmbGotFrameDuration(qint16(silence));
            for (const Case &c : cases) {
                const Result r = run(master, requests, c.send);
                std::printf("%s %d %.6f %.6f %d\n", c.name, r.good + r.other, r.wallSeconds, r.cpuSeconds, r.other);
                std::fflush(stdout);
            }
        }
        port.SetPortOpen(false);
        sim.kill();
        sim.waitForFinished(5000);
        return 0;
    }

    std::printf("Modbus master against ArvexQXSim on %s, %d requests per case\n", qPrintable(path), requests);
    for (const int silence : silences) {
        master.SetmbGotFrameDuration(qint16(silence));
        // Only the silence is set per round. The no-response time is the master's own and is
        // printed as it stands.
        std::printf("\nend-of-frame silence %d ms, no-response time %d ms\n", silence, int(master.mbTimeoutDuration()));
        std::printf("  %-22s %12s %14s %14s %8s\n", "request", "requests/s", "ms/request", "CPU us/request", "failed");
        for (const Case &c : cases) {
            const Result r = run(master, requests, c.send);
            const int n = r.good + r.other;
            // For example, 100 requests in 2.5 s wall time and 0.05 s CPU time give 40.0
            // requests/s, 25.00 ms/request and 500.0 CPU us/request.
            std::printf("  %-22s %12.1f %14.2f %14.1f %8d\n", c.name, n / r.wallSeconds, 1000.0 * r.wallSeconds / n,
                        1e6 * r.cpuSeconds / n, r.other);
        }
    }

    port.SetPortOpen(false);
    sim.kill();
    sim.waitForFinished(5000);
    return 0;
}
