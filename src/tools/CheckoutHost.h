#pragma once
// What the checkout windows need of the main window: the switch between
// online and offline, loading a parameter file into the current device (the
// whole set is then written while online), ending the program and whether it
// is ending, and the restart a re-initialise starts. The main window installs
// its own; without one nothing happens.

#include <QString>

class CheckoutHost
{
public:
    virtual ~CheckoutHost() = default;
    // 0 when the switch is under way; -1 when the connection stays online.
    virtual int ToggleComStatus() { return 0; }
    virtual void LoadAndAssignSettingsFromFile(const QString &fileName) { (void)fileName; }
    // The main window unloads, which runs the program's shut-down.
    virtual void ExitProgram() {}
    // True while the program's shut-down runs (its windows close for it).
    virtual bool ProgramEnding() const { return false; }
    // The busy pointer until the restart queued in the current device's
    // command parameter has ended, held by the online machine as for the
    // Tools menu's re-initialise.
    virtual void HoldPointerForRestart() {}
    // True while a reset or re-initialise is under way on the open port:
    // queued, on the line, in its restart wait or awaiting its reconnect.
    virtual bool RestartUnderWay() const { return false; }
};

namespace Global {
CheckoutHost &Checkout();
// Installs a host (nullptr: none); returns the one installed before.
CheckoutHost *SetCheckoutHost(CheckoutHost *host);
} // namespace Global
