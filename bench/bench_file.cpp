// Parameter-file load and save through the program's own code, timed per
// operation. The program folder (ARVEXQX_HOME) must hold a factory database.
//
//   build/bench/ArvexQXBenchFile save FILE N   saves the factory set N times
//   build/bench/ArvexQXBenchFile load FILE N   loads FILE N times
// prints: operation, N, wall seconds, CPU seconds.

#include "BenchClock.h"
#include "AppError.h"
#include "ClassQXPID.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4) {
        std::fprintf(stderr, "usage: ArvexQXBenchFile load|save FILE N\n");
        return 2;
    }
    const QString op = args[1];
    const QString path = args[2];
    const int n = qMax(1, args[3].toInt());
    try {
        ClassQXPID set;
        QElapsedTimer wall;
        const double cpu0 = CpuSeconds();
        wall.start();
        for (int i = 0; i < n; ++i) {
            const bool ok =
                op == QLatin1String("load") ? set.LoadSettingsFromFile(path, false) : set.SaveSettingsToFile(path);
            if (!ok) {
                std::fprintf(stderr, "%s failed\n", qPrintable(op));
                return 1;
            }
        }
        std::printf("%s %d %.6f %.6f\n", qPrintable(op), n, double(wall.nsecsElapsed()) / 1e9, CpuSeconds() - cpu0);
        set.SetSoftwareModifiedFlag(false);
    } catch (const AppError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.Description()));
        return 1;
    }
    return 0;
}
