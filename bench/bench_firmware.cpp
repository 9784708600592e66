// The time of a full firmware update (erase page 0, restart, write and
// verify pages 1..1023, clear page 0, restart) at the loader's default line
// timings, against the simulated controller on a pseudo-terminal, beside the
// time the same bytes take on the wire at 38400 baud.

#include "FirmwareLoader.h"
#include "HexProgram.h"
#include "Global.h"
#include "GlobalOptions.h"
#include "MessageHost.h"
#include "SimulatedController.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace {

QByteArray Program(int words) { return HexRecords(words).append(":00000001FF\r\n"); }

// 38400 baud, 8 data bits, no parity, 2 stop bits: 11 bits a byte.
constexpr double Baud = 38400.0;
constexpr double BitsPerByte = 11.0;

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("ARVEXQX_HOME", home.path().toLocal8Bit());
    QCoreApplication app(argc, argv);
    QDir(home.path()).mkpath(QStringLiteral("Firmware"));
    QFile hex(home.path() + QStringLiteral("/Firmware/PID.hex"));
    hex.open(QIODevice::WriteOnly);
    hex.write(Program(32000)); // word addresses reach 7FFFh
    hex.close();

    SimulatedController sim;
    QString error;
    if (!sim.Start(&error)) {
        std::fprintf(stderr, "pseudo-terminal: %s\n", qPrintable(error));
        return 1;
    }
    sim.AddDevice(1, 0);
    Global::SetCommPort(sim.SlavePath());
    Global::SetBaudRate(QStringLiteral("38400"));
    Global::SetParity(QStringLiteral("N"));
    Global::SetStopBits(QStringLiteral("2"));
    Global::SetSlaveAddress(1);

    FirmwareLoader loader;
    QStringList seen;
    QObject::connect(&loader, &FirmwareLoader::MessageRaised, &loader,
                     [&seen](const QString &text, int, const QString &) { seen.append(text); });
    QByteArray image;
    if (!loader.LoadUpdateFile(FirmwareLoader::FactoryFirmwarePath(), image)) {
        std::fprintf(stderr, "%s\n", qPrintable(seen.join(QLatin1Char('\n'))));
        return 1;
    }
    QElapsedTimer clock;
    clock.start();
    // The update goes on by replies and timers: the program's event loop runs it.
    QEventLoop loop;
    QObject::connect(&loader, &FirmwareLoader::UpdateEnded, &loop, &QEventLoop::quit, Qt::QueuedConnection);
    loader.RunUpdate(image);
    loop.exec();
    const double seconds = clock.elapsed() / 1000.0;
    const bool ok = quint8(sim.Memory(1, 1).at(0)) == 0 && seen == QStringList{QStringLiteral("Verified")};

    qint64 requestBytes = 0;
    for (const QByteArray &f : sim.Requests())
        requestBytes += f.size();
    const double wire = double(requestBytes + sim.ReplyBytes()) * BitsPerByte / Baud;
    std::printf("full firmware update, default timings (%d ms no-response, %d ms frame silence): %.1f s, %d requests, "
                "%s\n",
                int(loader.mbMaster().mbTimeoutDuration()), int(loader.mbMaster().mbGotFrameDuration()), seconds,
                int(sim.Requests().size()), ok ? "verified" : "FAILED");
    std::printf("the same bytes on the wire at 38400 baud: %.1f s (%lld request bytes, %lld reply bytes)\n", wire,
                requestBytes, sim.ReplyBytes());
    std::printf("firmware %.3f %.3f\n", seconds, wire);
    if (!ok)
        for (const QString &m : std::as_const(seen))
            std::fprintf(stderr, "message: %s\n", qPrintable(m));
    return ok ? 0 : 2;
}
