#include "MDIFormMainBlocks.h"
#include "BlockWindow.h"
#include "BlockWindows.h"
#include "FormIOSimulator.h"
#include "FormVirtualDigitalInput.h"
#include "FormVirtualSignalInput.h"
#include "ClassArvexQXDevices.h"
#include "ClassQXPID.h"
#include "Devices.h"
#include "FormIOConnections.h"
#include "FormProcessOrder.h"
#include "GlobalDevices.h"
#include "GlobalLinks.h"
#include "LinkMenuHost.h"
#include "MDIFormFunctions.h"
#include "MDIFormMain.h"
#include "MDIFormMainViews.h"
#include "WindowFit.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QSet>

namespace {

// Find-or-open: the instance number is handed over only to a new window.
void OpenInstance(MDIFormMain &main, BlockWindows::Kind kind, int n)
{
    if (MDIFormFunctions::FindFormByCaption(BlockWindows::Caption(kind, n)) == 0)
        main.SetFormArgument(quint8(n));
    BlockWindows::Open(kind, n, main.MdiArea());
}

// Every instance; where they would hide one another's captions they are
// cascaded, the last in front, so each can be reached by its title bar.
void OpenAll(MDIFormMain &main, BlockWindows::Kind kind)
{
    QList<QMdiSubWindow *> opened;
    for (int n = 1; n <= BlockWindows::InstanceCount(kind); ++n) {
        OpenInstance(main, kind, n);
        const int found = MDIFormFunctions::FindFormByCaption(BlockWindows::Caption(kind, n));
        if (QWidget *form = MDIFormFunctions::FormAt(found); found > 0 && form)
            if (auto *sub = qobject_cast<QMdiSubWindow *>(form->parentWidget()))
                opened.append(sub);
    }
    if (!WindowFit::CaptionsShow(main.MdiArea(), opened))
        WindowFit::Cascade(main.MdiArea(), opened);
}

// Debug > Show All: a fixed set of windows. Its threshold and timer windows
// are its own, apart from the menu's, so a second Show All makes no more.
class ShowAllWindows : public QObject
{
public:
    explicit ShowAllWindows(MDIFormMain &main) : QObject(&main), m_main(main) {}

    void Show()
    {
        QMdiArea *area = m_main.MdiArea();
        OpenInstance(m_main, BlockWindows::AnalogInput, 1);
        OpenInstance(m_main, BlockWindows::AnalogOutput, 1);
        BlockWindows::Show(BlockWindows::Aux, area, false);
        OpenInstance(m_main, BlockWindows::DigitalInput, 1);
        BlockWindows::Show(BlockWindows::FreqDigOutput1, area, false);
        BlockWindows::Show(BlockWindows::FreqInput2, area, false);
        BlockWindows::Show(BlockWindows::InternalLinks, area, false);
        OpenInstance(m_main, BlockWindows::RelayOutput, 1);
        BlockWindows::Show(BlockWindows::System, area, false);
        for (auto [kind, kept] :
             {std::pair{BlockWindows::Threshold, &m_threshold}, std::pair{BlockWindows::Timer, &m_timer}}) {
            if (*kept) {
                BlockWindows::Focus(*kept);
                continue;
            }
            m_main.SetFormArgument(1);
            *kept = BlockWindows::OpenApart(kind, 1, area);
        }
    }

private:
    MDIFormMain &m_main;
    QPointer<BlockWindow> m_threshold;
    QPointer<BlockWindow> m_timer;
};

// The link pop-up of the main window, as the link gestures see it.
class MainLinkMenu : public QObject, public LinkMenuHost
{
public:
    explicit MainLinkMenu(MDIFormMain &main) : QObject(&main), m_main(main)
    {
        m_previous = Global::SetLinkMenuHost(this);
    }
    ~MainLinkMenu() override { Global::SetLinkMenuHost(m_previous); }

    void DisableLinkItems() override
    {
        for (const char *item : {"mnuLinkDelete", "mnuLinkOpenSource", "mnuLinkOpenDestination"})
            m_main.SetItemEnabled(QString::fromLatin1(item), false);
    }
    void SetLinkItems(const Global::LinkMenuItems &items) override
    {
        Set("mnuLinkDelete", items.remove, items.removeTag);
        Set("mnuLinkOpenSource", items.openSource, items.openSourceTag);
        Set("mnuLinkOpenDestination", items.openDestination, items.openDestinationTag);
    }
    void ShowLinkMenu(QWidget *window, const QPoint &at) override
    {
        if (QMenu *menu = m_main.Menu(QStringLiteral("mnuLinkPopUp")))
            menu->popup(window->mapToGlobal(at));
    }

private:
    void Set(const char *item, bool enabled, int tag)
    {
        const QString name = QString::fromLatin1(item);
        m_main.SetItemEnabled(name, enabled);
        if (QAction *action = m_main.MenuItem(name))
            action->setData(QString::number(tag));
    }

    MDIFormMain &m_main;
    LinkMenuHost *m_previous = nullptr;
};

qint16 TagOf(MDIFormMain &main, const char *item)
{
    const QAction *action = main.MenuItem(QString::fromLatin1(item));
    return action ? qint16(action->data().toString().toInt()) : qint16(0);
}

// A block name and the menu item that opens its window; tab > 0 also selects
// that tab of the window the item brings forward.
struct ParentBlock
{
    const char *name;
    const char *item;
    int tab = 0;
};

const ParentBlock ParentBlocks[] = {
    {"Accel/Decel 1", "mnuQXAccelDecel(1)"},
    {"Accel/Decel 2", "mnuQXAccelDecel(2)"},
    {"AC-Diameter Calc", "mnuBlockAppCalc"},
    {"AC-Roll Speed Calc", "mnuBlockAppCalc", 2},
    {"AC-Tension Calc", "mnuBlockAppCalc", 3},
    {"AC-CTCW", "mnuBlockAppCalc", 4},
    {"Analog Input 1", "mnuBlockAnalogInput(1)"},
    {"Analog Input 2", "mnuBlockAnalogInput(2)"},
    {"Analog Input 3", "mnuBlockAnalogInput(3)"},
    {"Analog Input 4", "mnuBlockAnalogInput(4)"},
    {"Analog Output 1", "mnuBlockAnalogOutput(1)"},
    {"Analog Output 2", "mnuBlockAnalogOutput(2)"},
    {"Auxillary", "mnuAux"},
    {"Brake Letoff", "mnuBrakeLetoff"},
    {"Communications", "mnuCommunications"},
    {"Digital Input 1", "mnuBlockDigitalInput(1)"},
    {"Digital Input 2", "mnuBlockDigitalInput(2)"},
    {"Digital Input 3", "mnuBlockDigitalInput(3)"},
    {"Digital Input 4", "mnuBlockDigitalInput(4)"},
    {"Digital Input 5", "mnuBlockDigitalInput(5)"},
    {"Freq/Digital Output 1", "mnuBlockFreqDigOutput"},
    {"Freq/Digital Output 2", "mnuBlockDigOutput"},
    {"Frequency Input 1", "mnuBlockFreqInput1"},
    {"Frequency Input 2", "mnuBlockFreqInput2"},
    {"Internal Links", nullptr}, // followed to the link's source
    {"LED-Fault", "mnuLEDitem(2)"},
    {"LED-Run", "mnuLEDitem(1)"},
    {"Length Calculator", "mnuPIDOptLenCalc"},
    {"Logic Gate 1", "mnuLogicGate(1)"},
    {"Logic Gate 2", "mnuLogicGate(2)"},
    {"Logic Gate 3", "mnuLogicGate(3)"},
    {"Logic Gate 4", "mnuLogicGate(4)"},
    {"Logic Switch 1", "mnuLogicSwitch(1)"},
    {"Logic Switch 2", "mnuLogicSwitch(2)"},
    {"Logic Switch 3", "mnuLogicSwitch(3)"},
    {"Logic Switch 4", "mnuLogicSwitch(4)"},
    {"PID1", "mnuPIDLoop(1)"},
    {"PID2", "mnuPIDLoop(2)"},
    {"Reference Select 1", "mnuPIDQXBlockRefSel(1)"},
    {"Reference Select 2", "mnuPIDQXBlockRefSel(2)"},
    {"Relay Output 1", "mnuBlockRelayOutput(1)"},
    {"Relay Output 2", "mnuBlockRelayOutput(2)"},
    {"Sum 1", "mnuPIDQXBlockSum(1)"},
    {"Sum 2", "mnuPIDQXBlockSum(2)"},
    {"Threshold 1", "mnuPIDBlockThreshold(1)"},
    {"Threshold 2", "mnuPIDBlockThreshold(2)"},
    {"Threshold 3", "mnuPIDBlockThreshold(3)"},
    {"Threshold 4", "mnuPIDBlockThreshold(4)"},
    {"Timer 1", "mnuPIDOptTimer(1)"},
    {"Timer 2", "mnuPIDOptTimer(2)"},
    {"Timer 3", "mnuPIDOptTimer(3)"},
    {"Timer 4", "mnuPIDOptTimer(4)"},
    {"Turret Logic", "mnuPIDTurretLog"},
};

} // namespace

void MDIFormMain::OpenParentBlock(qint16 p)
{
    // An internal link hands on to the parameter its source pointer names; a
    // chain that comes back to a parameter already seen opens nothing.
    QSet<int> visited;
    for (int param = p;;) {
        if (visited.contains(param))
            return;
        visited.insert(param);
        const ClassQXPID *device = Global::MainDevices().AvxQx().Item(Global::CurrentDeviceKey());
        if (!device || param < 0 || param >= device->ParamCountSoftware())
            return;
        const QString name = device->ParamBlock(param);
        const ParentBlock *row = nullptr;
        for (const ParentBlock &r : ParentBlocks)
            if (name == QLatin1String(r.name)) {
                row = &r;
                break;
            }
        if (!row)
            return;
        if (!row->item) {
            param = qint16(device->ParamValue(param - 1));
            continue;
        }
        const QString item = QString::fromLatin1(row->item);
        if (!HasItemHandler(item))
            return;
        TriggerItem(item);
        if (row->tab > 0)
            if (QMdiSubWindow *sub = MdiArea()->currentSubWindow())
                if (auto *window = qobject_cast<BlockWindow *>(sub->widget()))
                    window->SelectTab(row->tab);
        return;
    }
}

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
        {"mnuPIDBlockThreshold", "mnuPIDBThreshAll", BlockWindows::Threshold},
        {"mnuPIDOptTimer", "mnuPIDOptTimersAll", BlockWindows::Timer},
        {"mnuLogicSwitch", "mnuLogicSwAll", BlockWindows::LogicSwitch},
        {"mnuBlockAnalogInput", "mnuBlockAnalogInputsAll", BlockWindows::AnalogInput},
        {"mnuBlockDigitalInput", "mnuBlockDigitalInputsAll", BlockWindows::DigitalInput},
        {"mnuPIDQXBlockRefSel", "mnuPIDQXBlockRefSelBoth", BlockWindows::RefSel},
        {"mnuLogicGate", "mnuLogicGateAll", BlockWindows::LogicGate},
    };
    MDIFormMain *m = &main;
    for (const auto &k : kinds) {
        const BlockWindows::Kind kind = k.kind;
        main.SetItemHandler(QString::fromLatin1(k.items), [m, kind](int n) { OpenInstance(*m, kind, n); });
        main.SetItemHandler(QString::fromLatin1(k.both), [m, kind](int) { OpenAll(*m, kind); });
    }
    // Pairs of single windows (frequency/digital outputs, frequency inputs):
    // each item shows and focuses its window; Both leaves the second active.
    const struct
    {
        const char *first;
        const char *second;
        const char *both;
        BlockWindows::Kind kinds[2];
    } pairs[] = {
        {"mnuBlockFreqDigOutput",
         "mnuBlockDigOutput",
         "mnuPIDFreqDigOutBoth",
         {BlockWindows::FreqDigOutput1, BlockWindows::FreqDigOutput2}},
        {"mnuBlockFreqInput1",
         "mnuBlockFreqInput2",
         "mnuBlockFreqInputBoth",
         {BlockWindows::FreqInput1, BlockWindows::FreqInput2}},
    };
    for (const auto &pair : pairs) {
        const BlockWindows::Kind first = pair.kinds[0], second = pair.kinds[1];
        main.SetItemHandler(QString::fromLatin1(pair.first),
                            [m, first](int) { BlockWindows::Show(first, m->MdiArea()); });
        main.SetItemHandler(QString::fromLatin1(pair.second),
                            [m, second](int) { BlockWindows::Show(second, m->MdiArea()); });
        main.SetItemHandler(QString::fromLatin1(pair.both), [m, first, second](int) {
            BlockWindow *one = BlockWindows::Show(first, m->MdiArea(), false);
            BlockWindow *two = BlockWindows::Show(second, m->MdiArea(), false);
            BlockWindows::Focus(one);
            BlockWindows::Focus(two);
        });
    }
    // The input windows' "Calibrate Input" runs Tools > Calibrate Inputs.
    BlockWindows::SetCalibrateInputHandler([p = QPointer<MDIFormMain>(m)](int n) {
        if (p)
            p->TriggerItem(QStringLiteral("mnuToolsCalInput(%1)").arg(n));
    });
    main.SetItemHandler(QStringLiteral("mnuAux"), [m](int) { BlockWindows::Show(BlockWindows::Aux, m->MdiArea()); });
    main.SetItemHandler(QStringLiteral("mnuPIDTurretLog"),
                        [m](int) { BlockWindows::Show(BlockWindows::TurretLogic, m->MdiArea()); });
    main.SetItemHandler(QStringLiteral("mnuBrakeLetoff"),
                        [m](int) { BlockWindows::Show(BlockWindows::BrakeLetoff, m->MdiArea()); });
    main.SetItemHandler(QStringLiteral("mnuToolsIOSimulator"),
                        [m](int) { FormIOSimulator::ShowSimulator(m->MdiArea()); });
    main.SetItemHandler(QStringLiteral("mnuToolsVirtualSignalInput"),
                        [m](int) { FormVirtualSignalInput::Open(m->MdiArea()); });
    main.SetItemHandler(QStringLiteral("mnuToolsVirtualDigitalInput"),
                        [m](int) { FormVirtualDigitalInput::Open(m->MdiArea()); });
    main.SetItemHandler(QStringLiteral("mnuProcessOrder"), [m](int) { FormProcessOrder::Open(m->MdiArea()); });
    main.SetItemHandler(QStringLiteral("mnuShowIOList"), [m](int) { FormIOConnections::Open(m->MdiArea()); });
    main.SetItemHandler(QStringLiteral("mnuInternalLinks"),
                        [m](int) { BlockWindows::Show(BlockWindows::InternalLinks, m->MdiArea()); });
    main.SetItemHandler(QStringLiteral("mnuBlockAppCalc"),
                        [m](int) { BlockWindows::Show(BlockWindows::AppCalcs, m->MdiArea()); });
    main.SetItemHandler(QStringLiteral("mnuPIDOptLenCalc"),
                        [m](int) { BlockWindows::Show(BlockWindows::LengthCalculator, m->MdiArea()); });

    auto *showAll = new ShowAllWindows(main);
    main.SetItemHandler(QStringLiteral("mnuDebugShowall"), [showAll](int) { showAll->Show(); });

    // The link pop-up's items act on the Tags the last right click gave them.
    new MainLinkMenu(main);
    main.SetItemHandler(QStringLiteral("mnuLinkDelete"), [m](int) { Global::RemoveLink(TagOf(*m, "mnuLinkDelete")); });
    main.SetItemHandler(QStringLiteral("mnuLinkOpenSource"),
                        [m](int) { m->OpenParentBlock(TagOf(*m, "mnuLinkOpenSource")); });
    main.SetItemHandler(QStringLiteral("mnuLinkOpenDestination"),
                        [m](int) { m->OpenParentBlock(TagOf(*m, "mnuLinkOpenDestination")); });
    main.SetItemHandler(QStringLiteral("mnuLinkCancel"), [](int) {});
    ConnectViewWindows(main);
}
