#pragma once
// What a parameter set needs of the main window: whether the serial port is
// open, a fresh caption, and the save question for a set with unsaved
// changes. The application installs its own; without one the program counts
// as offline and nothing is shown.

class ClassQXPID;

class ParameterSetHost
{
public:
    virtual ~ParameterSetHost() = default;

    // True while the main serial port is open (the program is online).
    virtual bool IsPortOpen() const { return false; }
    // True once going offline has been answered, until the port has closed
    // (or the connection stays): work waiting to go on over the line ends
    // as it would with the connection.
    virtual bool GoingOffline() const { return false; }
    // The main window's caption follows the current device's file and modified state.
    virtual void UpdateCaption() {}
    // Asks whether to save the modified set `set` (Yes/No, plus Cancel when
    // showCancel). 0 = go on, -1 = stop.
    virtual int PromptToSaveChanges(ClassQXPID &set, bool showCancel)
    {
        (void)set;
        (void)showCancel;
        return 0;
    }
};

namespace Global {
// The host every parameter set talks to; never null (a default offline host
// stands in). The previous host is returned; nullptr restores the default.
ParameterSetHost *SetParameterSetHost(ParameterSetHost *host);
ParameterSetHost &ParameterHost();
}
