#pragma once
// Opening the block windows: a block with instances gets one window per
// instance, found by its caption; a second request brings the open window to
// the front. The main window's Function Blocks items call these. Each kind's
// caption and instance count come from its window's declaration.

#include <QString>
#include <functional>

class BlockWindow;
class QMdiArea;
class QWidget;

namespace BlockWindows {

// A new window adds its kind here and its row to the table in BlockWindows.cpp.
enum Kind {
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

// The caption of a kind's window for an instance (single windows ignore it).
QString Caption(Kind kind, int instance = 0);
// How many instances the kind has (1 for single windows).
int InstanceCount(Kind kind);

// Find-or-open: an open window with the instance's caption gets the focus;
// otherwise a new window for the instance is made and shown, inside `area`
// when one is given. Returns the window.
BlockWindow *Open(Kind kind, int instance, QMdiArea *area);
// A new window for the instance, made without looking for an open one.
BlockWindow *OpenApart(Kind kind, int instance, QMdiArea *area);
// Every instance in ascending order ("Both").
void OpenAll(Kind kind, QMdiArea *area);
// A single window: shown (made when needed) and, unless told not to, given the focus.
BlockWindow *Show(Kind kind, QMdiArea *area, bool focus = true);

// Brings a window (inside its sub-window, if any) to the front with the focus.
void Focus(QWidget *window);

// The calibration window of an input (1 to 4 the analog inputs, 5 and 6 the
// frequency inputs) lives above this library: the main window installs its
// opener. Without one a request does nothing.
void SetCalibrateInputHandler(std::function<void(int argument)> handler);

} // namespace BlockWindows
