#pragma once
// The block windows, one row each: how to make the window, where the main
// window's menus reach it, and the factory table's block names its
// parameters carry. A block with instances gets one window per instance,
// found by its caption; a second request brings the open window to the
// front. Each kind's caption and instance count come from its window's
// declaration.

#include <QString>
#include <QVector>
#include <functional>

class BlockWindow;
class QMdiArea;
class QWidget;
struct BlockDesign;

namespace BlockWindows {

// The windows other code opens by name. A window only its menu item opens
// needs none: its row says Unnamed.
enum Kind {
    Unnamed = -1,
    PidLoop,          // "PID Loop " n, n = 1, 2
    SetpointSum,      // "Setpoint Sum " n, n = 1, 2 (menu "Summing n")
    AccelDecel,       // "Accel/Decel " n, n = 1, 2
    Aux,              // "Auxillary Parameters", one window
    System,           // "System", one window
    AnalogOutput,     // "Analog Output " n, n = 1, 2
    RelayOutput,      // "Relay Output " n, n = 1, 2
    LedOutput,        // "Run LED", "Fault LED"
    FreqDigOutput1,   // "Frequency/Digital Output 1", one window
    FreqDigOutput2,   // "Frequency/Digital Output 2", one window
    InternalLinks,    // "Internal Links", one window
    Threshold,        // "Threshold " n, n = 1 to 4
    Timer,            // "Timer " n, n = 1 to 4
    LogicSwitch,      // "Logic Switch " n, n = 1 to 4
    AnalogInput,      // "Analog Input " n, n = 1 to 4
    DigitalInput,     // "Digital Input " n, n = 1 to 5
    FreqInput1,       // "Frequency Input 1", one window
    FreqInput2,       // "Frequency Input 2", one window
    AppCalcs,         // "Application Calculators", one window with four tabs
    LengthCalculator, // "Length Calculator", one window
    RefSel,           // "Reference Select " n, n = 1, 2
    LogicGate,        // "Logic Gate " n, n = 1 to 4
    TurretLogic,      // "Turret Logic ", one window
    BrakeLetoff,      // "Brake Letoff", one window
};

// Where a window is reached in the main window's menus. A block with
// instances has a submenu (`group`) whose first item (`all`) opens every
// instance; rows may share a group, whose first item then shows each of
// their windows. Without a group the item sits in `parent` itself.
struct MenuPlace
{
    const char *item = nullptr;    // nullptr: no menu item; with instances item(n) opens instance n
    const char *caption = nullptr; // with instances "%1" is n; nullptr: the window's caption
    const char *parent = nullptr;  // the menu the item, or its group, sits in (alphabetically)
    const char *group = nullptr;
    const char *groupCaption = nullptr;
    const char *all = nullptr;
    const char *allCaption = nullptr;
};

// A block name as the factory table gives it to the block's parameters; a
// link's Open Source/Destination opens the window that shows it.
struct BlockName
{
    QString name;
    int instance = 0; // 0: a single window
    int tab = 0;      // > 0: the tab of the window that shows the block
};

struct Row
{
    Kind kind = Unnamed;
    BlockDesign (*design)() = nullptr;
    BlockWindow *(*create)(int instance) = nullptr;
    MenuPlace menu;
    QVector<BlockName> blocks;

    // The item that opens an instance (single windows ignore it).
    QString MenuItem(int instance = 0) const;
    // The item's caption for an instance.
    QString MenuCaption(int instance = 0) const;
};

// Every block window, one row each: a new window adds its row in BlockWindows.cpp.
const QVector<Row> &Rows();
const Row &RowOf(Kind kind);

// The caption of a kind's window for an instance (single windows ignore it).
QString Caption(Kind kind, int instance = 0);
QString Caption(const Row &row, int instance = 0);
// How many instances the kind has (1 for single windows).
int InstanceCount(Kind kind);
int InstanceCount(const Row &row);
bool Single(const Row &row);

// Find-or-open: an open window with the instance's caption gets the focus;
// otherwise a new window for the instance is made and shown, inside `area`
// when one is given. Returns the window.
BlockWindow *Open(Kind kind, int instance, QMdiArea *area);
BlockWindow *Open(const Row &row, int instance, QMdiArea *area);
// A new window for the instance, made without looking for an open one.
BlockWindow *OpenApart(Kind kind, int instance, QMdiArea *area);
// Every instance in ascending order ("Both").
void OpenAll(Kind kind, QMdiArea *area);
// A single window: shown (made when needed) and, unless told not to, given the focus.
BlockWindow *Show(Kind kind, QMdiArea *area, bool focus = true);
BlockWindow *Show(const Row &row, QMdiArea *area, bool focus = true);

// Brings a window (inside its sub-window, if any) to the front with the focus.
void Focus(QWidget *window);

// The calibration window of an input (1 to 4 the analog inputs, 5 and 6 the
// frequency inputs) lives above this library: the main window installs its
// opener. Without one a request does nothing.
void SetCalibrateInputHandler(std::function<void(int argument)> handler);

} // namespace BlockWindows
