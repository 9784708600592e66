// The time of a full firmware update (erase page 0, restart, write and
// verify pages 1..1023, clear page 0, restart) at the firmware window's
// default line timings, against the simulated controller on a pseudo-terminal.

#include "FormFirmware.h"
#include "Global.h"
#include "GlobalOptions.h"
#include "MessageHost.h"
#include "SimulatedController.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace {
class Answers : public MessageHost
{
public:
    QStringList seen;
    int ShowMessage(const QString &text, int style, const QString &) override
    {
        seen.append(text);
        return (style & 7) == MessageStyle::YesNo ? int(MessageStyle::Yes) : int(MessageStyle::Ok);
    }
};

QByteArray Program(int words)
{
    QByteArray out;
    for (int at = 0; at < 2 * words; at += 16) {
        QByteArray rec;
        rec.append(char(16)).append(char((at / 2) >> 8)).append(char((at / 2) & 0xFF)).append(char(0));
        for (int i = 0; i < 16; ++i)
            rec.append(char(at + i));
        int sum = 0;
        for (char c : std::as_const(rec))
            sum += quint8(c);
        rec.append(char((256 - (sum & 0xFF)) & 0xFF));
        out.append(':').append(rec.toHex().toUpper()).append("\r\n");
    }
    return out.append(":00000001FF\r\n");
}
} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir home;
    qputenv("ARVEXQX_HOME", home.path().toLocal8Bit());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Answers answers;
    Global::SetMessageHost(&answers);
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

    FormFirmware form;
    QElapsedTimer clock;
    clock.start();
    form.PIDFirmLoadMacro();
    const double seconds = clock.elapsed() / 1000.0;
    const bool ok = quint8(sim.Memory(1, 1).at(0)) == 0 && answers.seen.count(QStringLiteral("Verified")) == 1;
    std::printf("full firmware update, default timings (%d ms no-response, %d ms frame silence): %.1f s, %d requests, %s\n",
                int(form.mbMaster().mbTimeoutDuration()), int(form.mbMaster().mbGotFrameDuration()), seconds,
                int(sim.Requests().size()), ok ? "verified" : "FAILED");
    if (!ok)
        for (const QString &m : std::as_const(answers.seen))
            std::fprintf(stderr, "message: %s\n", qPrintable(m));
    Global::SetMessageHost(nullptr);
    return ok ? 0 : 2;
}
