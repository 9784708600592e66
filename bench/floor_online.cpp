// The Qt floor of the online figure: the least a Qt Widgets program does to
// poll every parameter of one controller the way the program's scan does
// (reads of up to 125 registers from 0 up), with the program's wake-ups: a
// shown main window, the end-of-frame silence and no-response timers of the
// exchange, a 100 ms and a 1 s timer. Runs until killed; the bench reads its
// CPU time from /proc.
//
//   ArvexQXBenchFloorOnline DEVICE SILENCE_MS [PARAMETERS]

#include "floor_rtu.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s DEVICE SILENCE_MS [PARAMETERS]\n", argv[0]);
        return 2;
    }
    const int count = argc > 3 ? std::atoi(argv[3]) : 547;
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Floor"));
    window.resize(733, 467);
    window.show();

    Floor::Exchange exchange(QString::fromLocal8Bit(argv[1]), std::atoi(argv[2]));
    if (!exchange.Open())
        return 1;
    int start = 0;
    const auto next = [&] {
        exchange.Send(Floor::Request(3, start, qMin(125, count - start)));
        start = start + 125 < count ? start + 125 : 0;
    };
    exchange.done = [&](bool) { next(); };

    int ticks = 0;
    QTimer tick100;
    QObject::connect(&tick100, &QTimer::timeout, [&] { ++ticks; });
    tick100.start(100);
    QTimer tick1000;
    QObject::connect(&tick1000, &QTimer::timeout, [&] { ++ticks; });
    tick1000.start(1000);

    std::printf("polling\n");
    std::fflush(stdout);
    next();
    return app.exec();
}
