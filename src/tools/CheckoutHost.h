#pragma once
// What the checkout windows need of the main window: the switch between
// online and offline, loading a parameter file into the current device (the
// whole set is then written while online), ending the program and whether it
// is ending. The main window installs its own; without one nothing happens.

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
};

namespace Global {
CheckoutHost &Checkout();
// Installs a host (nullptr: none); returns the one installed before.
CheckoutHost *SetCheckoutHost(CheckoutHost *host);
} // namespace Global
