// The chart's redraw (5 channels x 1000 samples: the table and the series)
// a watch window's refresh of many unchanged items and the parameter list's
// refresh of the All view, in milliseconds.
//
//   QT_QPA_PLATFORM=offscreen build/bench/ArvexQXBenchViews [repetitions]

#include "ClassArvexQXDevices.h"
#include "ClassQXPID.h"
#include "DataLogger.h"
#include "Devices.h"
#include "FormGraph.h"
#include "FormViewParameters.h"
#include "FormWatch.h"
#include "GlobalDevices.h"
#include "GlobalParamState.h"
#include "ParamDrop.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <cstdio>
#include <memory>

namespace {

// The result is the mean per run. For example, 200 runs in 50,000,000 ns give 0.25 ms.
template <typename F>
double MillisecondsPerRun(int runs, F body)
{
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < runs; ++i)
        body();
    return double(t.nsecsElapsed()) / 1e6 / runs;
}

} // namespace

int main(int argc, char *argv[])
{
    QTemporaryDir home;
    qputenv("ARVEXQX_HOME", home.path().toLocal8Bit());
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 200;
    // Here the copy's result is not checked, unlike in the emulation bench.
    QFile::copy(QStringLiteral(ARVEX_FACTORY), QDir(home.path()).filePath(QStringLiteral("QXPIDpre.fil")));
    Global::InitStateColors();
    ClassQXPID *device = Global::MainDevices().AvxQx().Add(QStringLiteral("Bench"), 1);
    Global::SetCurrentDeviceKey(device->Key());

    {
        FormGraph graph;
        graph.show();
        // One drop is made for each parameter, 43 to 47, through the same mime data a parameter
        // drag carries.
        for (int n : {43, 44, 45, 46, 47}) {
            const std::unique_ptr<QMimeData> drag(ParamDrop::MakeMimeData(n));
            graph.MSChart1_DragDrop(drag.get());
        }
        // Slots are filled from index 1 up to Slots, and slot 0 is left as it was. The values stay
        // below 4093: for example, c = 2 and s = 1000 give 5000 % 4093 = 907.
        DataLogger::SampleBuffer &b = DataLogger::Buffer();
        for (int c = 0; c < DataLogger::Channels; ++c)
            for (int s = 1; s <= DataLogger::Slots; ++s)
                b.Samples[size_t(c)][size_t(s)] = (s * (c + 3)) % 4093;
        const double redraw = MillisecondsPerRun(runs, [&] {
            graph.ImageCursorX_MouseDown(1, 0);
            graph.ImageCursorX_MouseMove(1, 0); // a forced redraw of the whole ring
            graph.Timer1_Timer();
        });
        // A tenth as many runs are made here because each one also paints, and the max keeps at
        // least one run when runs is under 10.
        const double painted = MillisecondsPerRun(std::max(1, runs / 10), [&] {
            graph.ImageCursorX_MouseMove(1, 0);
            graph.Timer1_Timer();
            graph.grab();
        });
        std::printf("chart redraw, 5 x 1000 samples (table and series): %.3f ms\n", redraw);
        std::printf("chart redraw and paint (offscreen grab):            %.3f ms\n", painted);
    }
    {
        FormWatch watch;
        watch.show();
        const int items = 500;
        // Parameters 20 to 519 are each added once, since i % 500 never wraps for 500 items.
        for (int i = 0; i < items; ++i)
            watch.AddWatch(QStringLiteral("Arvex QX"), device->Key(), qint16(20 + i % 500), device->Name(),
                           device->ParamName(20 + i % 500));
        watch.TimerUpdateWatch_Timer(); // first tick writes every cell
        // After the first tick, every timed tick finds the values unchanged.
        const double tick = MillisecondsPerRun(runs, [&] { watch.TimerUpdateWatch_Timer(); });
        std::printf("watch refresh, %d unchanged items:                 %.3f ms\n", items, tick);
    }
    {
        FormViewParameters list(0);
        list.show();
        list.RefreshList(); // the first refresh colours every row
        const double unchanged = MillisecondsPerRun(runs, [&] { list.RefreshList(); });
        // turn rises on each run, so (turn + n) % 2 flips every parameter's update flag from one
        // refresh to the next. For parameter 20 it goes 1, 0, 1 and so on.
        int turn = 0;
        const double changed = MillisecondsPerRun(std::max(1, runs / 10), [&] {
            ++turn;
            for (int n = 20; n < device->ParamCountSoftware(); ++n)
                device->SetParamUpdate(n, (turn + n) % 2);
            list.RefreshList();
        });
        // The row count is read after all the refreshes, from the list as it was last filled.
        std::printf("list refresh, All view (%d rows), unchanged:       %.3f ms\n",
                    list.ListView1()->topLevelItemCount(), unchanged);
        std::printf("list refresh, All view, every value changed:       %.3f ms\n", changed);
    }
    return 0;
}
