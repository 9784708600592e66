// Opening a watch file in a shown watch window, through the program's own
// code, timed from the call to the filled list.
//
//   build/bench/ArvexQXBenchWatch make FILE N   writes a watch file of N items
//   build/bench/ArvexQXBenchWatch open FILE     opens FILE in a new window
//   build/bench/ArvexQXBenchWatch refuse FILE   opens a damaged FILE and lays
//                                               its message out in a message box
// open prints: items, wall seconds, CPU seconds; refuse: items, wall seconds
// (the open and the box's layout), CPU seconds, the message's length.
// ARVEX_FACTORY is the factory database the bench device is made from.

#include "BenchClock.h"
#include "AppError.h"
#include "ClassArvexQXDevices.h"
#include "ClassQXPID.h"
#include "Devices.h"
#include "FormWatch.h"
#include "GlobalDevices.h"
#include "Global.h"
#include "GlobalParamState.h"
#include "MessageHost.h"
#include "WatchFile.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include <cstdio>

namespace {

// Keeps the message instead of showing it.
class KeptMessage : public MessageHost
{
public:
    int ShowMessage(const QString &text, int, const QString &) override
    {
        last = text;
        return MessageStyle::Ok;
    }
    QString last;
};

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir home;
    qputenv("ARVEXQX_HOME", home.path().toLocal8Bit());
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3 || (args[1] == QLatin1String("make") && args.size() < 4)) {
        std::fprintf(stderr, "usage: ArvexQXBenchWatch make FILE N | open FILE\n");
        return 2;
    }
    QFile::copy(QStringLiteral(ARVEX_FACTORY), QDir(home.path()).filePath(QStringLiteral("QXPIDpre.fil")));
    Global::InitStateColors();
    ClassQXPID *device = Global::MainDevices().AvxQx().Add(QStringLiteral("Bench"), 1);
    Global::SetCurrentDeviceKey(device->Key());
    try {
        if (args[1] == QLatin1String("make")) {
            QList<WatchItemRecord> items;
            const int n = args[3].toInt();
            for (int i = 0; i < n; ++i) {
                const int param = i % device->ParamCountSoftware();
                items.append({qint16(param), device->Name(), device->ParamName(param), QStringLiteral("Arvex QX")});
            }
            WatchFile::Write(args[2], items);
            return 0;
        }
        KeptMessage message;
        const bool refuse = args[1] == QLatin1String("refuse");
        if (refuse)
            Global::SetMessageHost(&message);
        FormWatch watch;
        watch.TimerUpdateWatch()->stop(); // its refresh is a figure of its own (bench_views)
        watch.show();
        watch.SetFileName(args[2]);
        QElapsedTimer wall;
        const double cpu0 = CpuSeconds();
        wall.start();
        watch.OpenWatch();
        QCoreApplication::processEvents();
        if (refuse) {
            // What the user waits for: the box laid out around the message.
            QMessageBox box;
            box.setText(message.last);
            box.adjustSize();
            std::printf("%d %.6f %.6f %lld\n", watch.ListView1()->topLevelItemCount(),
                        double(wall.nsecsElapsed()) / 1e9, CpuSeconds() - cpu0, qlonglong(message.last.size()));
            Global::SetMessageHost(nullptr);
            return message.last.isEmpty() ? 1 : 0; // a refusal was asked for
        }
        std::printf("%d %.6f %.6f\n", watch.ListView1()->topLevelItemCount(), double(wall.nsecsElapsed()) / 1e9,
                    CpuSeconds() - cpu0);
        if (watch.Modified())
            return 1; // a failed read: nothing to time
        watch.SetFileName(QString());
    } catch (const AppError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.Description()));
        return 1;
    }
    return 0;
}
