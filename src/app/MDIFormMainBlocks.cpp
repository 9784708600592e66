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
#include "GlobalParamState.h"
#include "LinkMenuHost.h"
#include "MDIFormFunctions.h"
#include "MDIFormMain.h"
#include "WindowFit.h"

#include <QAction>
#include <QHash>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QSet>

namespace {

// Find-or-open: the instance number is handed over only to a new window.
void OpenInstance(MDIFormMain &main, const BlockWindows::Row &row, int n)
{
    if (MDIFormFunctions::FindFormByCaption(BlockWindows::Caption(row, n)) == 0)
        main.SetFormArgument(quint8(n));
    BlockWindows::Open(row, n, main.MdiArea());
}

void OpenInstance(MDIFormMain &main, BlockWindows::Kind kind, int n)
{
    OpenInstance(main, BlockWindows::RowOf(kind), n);
}

// Every instance; where they would hide one another's captions they are
// cascaded, the last in front, so each can be reached by its title bar.
void OpenAll(MDIFormMain &main, const BlockWindows::Row &row)
{
    QList<QMdiSubWindow *> opened;
    for (int n = 1; n <= BlockWindows::InstanceCount(row); ++n) {
        OpenInstance(main, row, n);
        const int found = MDIFormFunctions::FindFormByCaption(BlockWindows::Caption(row, n));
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

// The block names whose window is no block window's: the communications
// dialog. Internal links are followed to the link's source.
const char *const CommunicationsBlock = "Communications";
const char *const LinksBlock = "Internal Links";

// The menu item that opens the window showing block `name`, and its tab.
struct ParentBlock
{
    QString item;
    int tab = 0;
};

ParentBlock ParentOf(const QString &name)
{
    if (name == QLatin1String(CommunicationsBlock))
        return {QStringLiteral("mnuCommunications")};
    for (const BlockWindows::Row &row : BlockWindows::Rows())
        for (const BlockWindows::BlockName &block : row.blocks)
            if (block.name == name && row.menu.item)
                return {row.MenuItem(block.instance), block.tab};
    return {};
}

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
        if (name == QLatin1String(LinksBlock)) {
            param = qint16(device->ParamValue(param - 1));
            continue;
        }
        const ParentBlock parent = ParentOf(name);
        if (parent.item.isEmpty() || !HasItemHandler(parent.item))
            return;
        TriggerItem(parent.item);
        if (parent.tab > 0)
            if (QMdiSubWindow *sub = MdiArea()->currentSubWindow())
                if (auto *window = qobject_cast<BlockWindow *>(sub->widget()))
                    window->SelectTab(parent.tab);
        return;
    }
}

void ConnectBlockWindows(MDIFormMain &main)
{
    MDIFormMain *m = &main;
    // Each row's items; a group's first item opens every instance, or shows
    // each single window of the group and leaves the last one active.
    QHash<QString, QVector<const BlockWindows::Row *>> groups;
    for (const BlockWindows::Row &row : BlockWindows::Rows()) {
        if (!row.menu.item)
            continue;
        const BlockWindows::Row *r = &row;
        if (BlockWindows::Single(row))
            main.SetItemHandler(row.MenuItem(), [m, r](int) { BlockWindows::Show(*r, m->MdiArea()); });
        else
            main.SetItemHandler(QString::fromLatin1(row.menu.item), [m, r](int n) { OpenInstance(*m, *r, n); });
        if (row.menu.group)
            groups[QString::fromLatin1(row.menu.all)].append(r);
    }
    for (auto g = groups.cbegin(); g != groups.cend(); ++g) {
        const QVector<const BlockWindows::Row *> rows = g.value();
        main.SetItemHandler(g.key(), [m, rows](int) {
            if (rows.size() == 1 && !BlockWindows::Single(*rows.first())) {
                OpenAll(*m, *rows.first());
                return;
            }
            QVector<BlockWindow *> shown;
            for (const BlockWindows::Row *r : rows)
                shown.append(BlockWindows::Show(*r, m->MdiArea(), false));
            for (BlockWindow *w : std::as_const(shown))
                BlockWindows::Focus(w);
        });
    }
    // The input windows' "Calibrate Input" runs Tools > Calibrate Inputs.
    BlockWindows::SetCalibrateInputHandler([p = QPointer<MDIFormMain>(m)](int n) {
        if (p)
            p->TriggerItem(QStringLiteral("mnuToolsCalInput(%1)").arg(n));
    });
    main.SetItemHandler(QStringLiteral("mnuToolsIOSimulator"),
                        [m](int) { FormIOSimulator::ShowSimulator(m->MdiArea()); });
    main.SetItemHandler(QStringLiteral("mnuToolsVirtualSignalInput"),
                        [m](int) { FormVirtualSignalInput::Open(m->MdiArea()); });
    main.SetItemHandler(QStringLiteral("mnuToolsVirtualDigitalInput"),
                        [m](int) { FormVirtualDigitalInput::Open(m->MdiArea()); });
    main.SetItemHandler(QStringLiteral("mnuProcessOrder"), [m](int) { FormProcessOrder::Open(m->MdiArea()); });
    main.SetItemHandler(QStringLiteral("mnuShowIOList"), [m](int) { FormIOConnections::Open(m->MdiArea()); });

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
}
