// The floor of the start-up figure: a plain Qt copy of the program's main
// window as it first shows, a menu bar with the seven visible menus (as many
// items and submenus as the program's), the toolbar with its seven icons and
// texts, the four status panels and the MDI area, and nothing behind them.

#include <QAction>
#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>
#include <QStatusBar>
#include <QTime>
#include <QToolBar>

#include <initializer_list>

namespace {

struct MenuShape
{
    const char *caption;
    int items;
    int separators;
    std::initializer_list<int> submenus;
};

// The program's menus: items, separators and the items of each submenu.
const MenuShape kMenus[] = {
    {"&File", 12, 4, {}},
    {"&Options", 2, 0, {2, 2}},
    {"F&unction Blocks", 8, 0, {3, 5, 5, 3, 3, 3, 5, 5, 5, 6, 3, 3, 3, 3, 3}},
    {"&Tools", 12, 5, {6, 4, 2, 2}},
    {"&QX Builder && Calibrators", 2, 0, {3}},
    {"&Window", 7, 1, {}},
    {"&Help", 4, 0, {}},
};

const char *const kShortcuts[] = {"Ctrl+N", "Ctrl+O", "Ctrl+S", "Ctrl+P"};

struct Button
{
    const char *key;
    const char *toolTip;
    const char *icon;
};

const Button kButtons[] = {
    {"Online", "Work with an QX", ":/floor/online.png"},
    {"Offline", "Work without an QX", ":/floor/offline.png"},
    {"File Open", "Open a file", ":/floor/file-open.png"},
    {"File Save", "Save file", ":/floor/file-save.png"},
    {"QX Save", "Make parameters permanent in QX", ":/floor/qx-save.png"},
    {"Help", "Display Help", ":/floor/help.png"},
    {"Exit", "Close Program", ":/floor/exit.png"},
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("ArvexQX Link - Unnamed"));

    int shortcut = 0;
    for (const MenuShape &shape : kMenus) {
        QMenu *menu = window.menuBar()->addMenu(QString::fromLatin1(shape.caption));
        for (int i = 0; i < shape.items; ++i) {
            QAction *item = menu->addAction(QStringLiteral("Item %1").arg(i + 1));
            if (shortcut < int(std::size(kShortcuts)))
                item->setShortcut(QKeySequence(QString::fromLatin1(kShortcuts[shortcut++])));
        }
        for (int i = 0; i < shape.separators; ++i)
            menu->addSeparator();
        for (const int items : shape.submenus) {
            QMenu *sub = menu->addMenu(QStringLiteral("Submenu"));
            for (int i = 0; i < items; ++i)
                sub->addAction(QStringLiteral("Item %1").arg(i + 1));
        }
    }

    QToolBar *toolbar = window.addToolBar(QStringLiteral("Toolbar"));
    toolbar->setMovable(false);
    toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    for (const Button &b : kButtons) {
        QAction *button = toolbar->addAction(QIcon(QString::fromLatin1(b.icon)), QString::fromLatin1(b.key));
        button->setToolTip(QString::fromLatin1(b.toolTip));
    }
    // Offline at start: the buttons of the online mode are greyed.
    toolbar->actions().at(1)->setEnabled(false);
    toolbar->actions().at(4)->setEnabled(false);

    const struct
    {
        const char *text;
        const char *toolTip;
        int stretch;
    } panels[] = {{"OffLine", "Current status of communication port", 0},
                  {"", "Arvex QX Status", 1},
                  {"ArvexQXPID", "Selected Arvex QX on network", 1},
                  {"", "Time", 0}};
    for (const auto &p : panels) {
        auto *panel = new QLabel(QString::fromLatin1(p.text), window.statusBar());
        panel->setToolTip(QString::fromLatin1(p.toolTip));
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        panel->setMinimumWidth(90);
        if (panel->text().isEmpty() && p.stretch == 0)
            panel->setText(QTime::currentTime().toString(QStringLiteral("HH:mm")));
        window.statusBar()->addPermanentWidget(panel, p.stretch);
    }

    window.setCentralWidget(new QMdiArea(&window));
    window.resize(733, 467);
    window.show();
    return app.exec();
}
