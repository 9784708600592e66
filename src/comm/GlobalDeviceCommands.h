#pragma once
// Device commands: make the parameters permanent, load the permanent
// parameters, reset and re-initialise. A command is an ordinary write of the
// command parameter of the current device; the online state machine writes it
// and its scan brings the device's answer back in the status parameter. The
// handshake waits for both, dispatching events all the while.

#include "RegisterMap.h"

#include <functional>

namespace Global {

// Results of WriteCommandRegister.
enum CommandResult : quint8 {
    CommandDone = 0,
    CommandEntryError = 1, // the device answered with the command-entry error
    CommandTimeout = 2,
};

// Writes the code into the command parameter of the current device, waits
// up to 4 s (3 to 4 s of real time, counted in whole seconds) for the write
// and up to as long again for the status the code asks for: ready after the
// entry code, done after a command. Failures are shown. Only a status the
// device reports after the write counts.
quint8 WriteCommandRegister(qint16 code);

// A reset without the status handshake: the entry code, a wait until it is
// written, then the reset command.
void SendResetCommand();

// True while a handshake waits.
bool CommandHandshakeRunning();
// Told true when a handshake starts and false when it has ended (the
// device-command items follow it).
void SetCommandHandshakeObserver(std::function<void(bool)> observer);

} // namespace Global
