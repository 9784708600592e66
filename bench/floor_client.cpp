// The Qt floor of the Modbus master's CPU per request: a Qt Core client on
// QSerialPort against the simulated controller, each reply framed by the same
// end-of-frame silence and guarded by the same no-response timer as the
// master's.
//
//   ArvexQXBenchFloorClient DEVICE SILENCE_MS REQUESTS
// prints one line per case: name, requests, wall seconds, CPU seconds, failed.

#include "BenchClock.h"
#include "floor_rtu.h"

#include <QCoreApplication>
#include <QElapsedTimer>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s DEVICE SILENCE_MS REQUESTS\n", argv[0]);
        return 2;
    }
    const int requests = std::atoi(argv[3]);
    Floor::Exchange exchange(QString::fromLocal8Bit(argv[1]), std::atoi(argv[2]));
    if (!exchange.Open())
        return 1;

    QByteArray words;
    for (int i = 0; i < 123; ++i)
        Floor::AppendWord(words, i % 2 ? i : 0);
    const QByteArray cases[] = {Floor::Request(3, 20, 1), Floor::Request(3, 0, 125),
                                Floor::Request(16, 200, 123, words)};
    const char *names[] = {"read1", "read125", "write123"};

    for (int c = 0; c < 3; ++c) {
        int sent = 0;
        int failed = 0;
        exchange.done = [&](bool ok) {
            failed += ok ? 0 : 1;
            if (++sent < requests)
                exchange.Send(cases[c]);
            else
                app.quit();
        };
        QElapsedTimer wall;
        wall.start();
        const double cpu0 = CpuSeconds();
        exchange.Send(cases[c]);
        app.exec();
        std::printf("%s %d %.6f %.6f %d\n", names[c], requests, double(wall.nsecsElapsed()) / 1e9, CpuSeconds() - cpu0,
                    failed);
        std::fflush(stdout);
    }
    return 0;
}
