// The bare pattern of the online poll, written as plainly as Qt allows and
// nothing more: a shown QMainWindow, QSerialPort on the simulator's pty, the
// end-of-frame silence and the no-response timer at Qt's default timer type,
// one 100 ms and one 1 s timer that do nothing, a table CRC of each reply.
// The five requests of a scan are framed once; the reply buffer is kept.
// Beside it the bench's own floor (floor_online.cpp) frames each request anew
// through floor_rtu.h and uses precise timers, as the program does.
//
//   ArvexQXBenchFloorBare DEVICE SILENCE_MS [PARAMETERS]

#include "floor_rtu.h"

#include <QApplication>
#include <QMainWindow>

#include <vector>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s DEVICE SILENCE_MS [PARAMETERS]\n", argv[0]);
        return 2;
    }
    const int count = argc > 3 ? std::atoi(argv[3]) : 547;
    QMainWindow window;
    window.resize(733, 467);
    window.show();

    QSerialPort port(QString::fromLocal8Bit(argv[1]));
    if (!port.open(QIODevice::ReadWrite) || !port.setBaudRate(38400) || !port.setStopBits(QSerialPort::TwoStop)) {
        std::fprintf(stderr, "%s: %s\n", argv[1], qPrintable(port.errorString()));
        return 1;
    }
    std::vector<QByteArray> requests;
    for (int start = 0; start < count; start += 125)
        requests.push_back(Floor::Request(3, start, qMin(125, count - start)));

    QTimer silence;
    silence.setSingleShot(true);
    silence.setInterval(std::atoi(argv[2]));
    QTimer noResponse;
    noResponse.setSingleShot(true);
    noResponse.setInterval(220);
    QByteArray reply;
    reply.reserve(512);
    size_t next = 0;
    int good = 0;
    const auto send = [&] {
        reply.resize(0);
        port.write(requests[next]);
        next = (next + 1) % requests.size();
        noResponse.start();
    };
    QObject::connect(&port, &QSerialPort::readyRead, [&] {
        reply += port.readAll();
        noResponse.stop();
        silence.start();
    });
    QObject::connect(&silence, &QTimer::timeout, [&] {
        good += reply.size() > 4 && Floor::Crc16(reply) == 0;
        send();
    });
    QObject::connect(&noResponse, &QTimer::timeout, send);

    QTimer tick100;
    QObject::connect(&tick100, &QTimer::timeout, [] {});
    tick100.start(100);
    QTimer tick1000;
    QObject::connect(&tick1000, &QTimer::timeout, [] {});
    tick1000.start(1000);

    std::printf("polling\n");
    std::fflush(stdout);
    send();
    return app.exec();
}
