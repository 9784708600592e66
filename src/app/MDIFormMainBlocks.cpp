#include "MDIFormMainBlocks.h"
#include "BlockWindow.h"
#include "BlockWindows.h"
#include "FormIOConnections.h"
#include "FormProcessOrder.h"
#include "MDIFormFunctions.h"
#include "MDIFormMain.h"

namespace {

// Find-or-open: the instance number is handed over only to a new window.
void OpenInstance(MDIFormMain &main, BlockWindows::Kind kind, int n)
{
    if (MDIFormFunctions::FindFormByCaption(BlockWindows::Caption(kind, n)) == 0)
        main.SetFormArgument(quint8(n));
    BlockWindows::Open(kind, n, main.MdiArea());
}

void OpenAll(MDIFormMain &main, BlockWindows::Kind kind)
{
    for (int n = 1; n <= BlockWindows::InstanceCount(kind); ++n)
        OpenInstance(main, kind, n);
}

} // namespace

void ConnectBlockWindows(MDIFormMain &main)
{
    const struct
    {
        const char *items;
        const char *both;
        BlockWindows::Kind kind;
    } kinds[] = {
        {"mnuPIDLoop", "mnuPIDLoopsBoth", BlockWindows::PidLoop},
        {"mnuPIDQXBlockSum", "mnuPIDQXBlockSumBoth", BlockWindows::SetpointSum},
        {"mnuQXAccelDecel", "mnuPIDQXAccelDecelBoth", BlockWindows::AccelDecel},
        {"mnuBlockAnalogOutput", "mnuBlockAnalogOutputsAll", BlockWindows::AnalogOutput},
        {"mnuBlockRelayOutput", "mnuBlockRelayOutputsAll", BlockWindows::RelayOutput},
        {"mnuLEDitem", "mnuLEDboth", BlockWindows::LedOutput},
    };
    MDIFormMain *m = &main;
    for (const auto &k : kinds) {
        const BlockWindows::Kind kind = k.kind;
        main.SetItemHandler(QString::fromLatin1(k.items), [m, kind](int n) { OpenInstance(*m, kind, n); });
        main.SetItemHandler(QString::fromLatin1(k.both), [m, kind](int) { OpenAll(*m, kind); });
    }
    // The two frequency/digital outputs are single windows; Both leaves output 2 active.
    const auto showFreqDig = [m](BlockWindows::Kind kind, bool focus) {
        return BlockWindows::Show(kind, m->MdiArea(), focus);
    };
    main.SetItemHandler(QStringLiteral("mnuBlockFreqDigOutput"),
                        [=](int) { showFreqDig(BlockWindows::FreqDigOutput1, true); });
    main.SetItemHandler(QStringLiteral("mnuBlockDigOutput"), [=](int) { showFreqDig(BlockWindows::FreqDigOutput2, true); });
    main.SetItemHandler(QStringLiteral("mnuPIDFreqDigOutBoth"), [=](int) {
        BlockWindow *first = showFreqDig(BlockWindows::FreqDigOutput1, false);
        BlockWindow *second = showFreqDig(BlockWindows::FreqDigOutput2, false);
        BlockWindows::Focus(first);
        BlockWindows::Focus(second);
    });
    main.SetItemHandler(QStringLiteral("mnuAux"), [m](int) { BlockWindows::Show(BlockWindows::Aux, m->MdiArea()); });
    main.SetItemHandler(QStringLiteral("mnuProcessOrder"), [m](int) { FormProcessOrder::Open(m->MdiArea()); });
    main.SetItemHandler(QStringLiteral("mnuShowIOList"), [m](int) { FormIOConnections::Open(m->MdiArea()); });
}
