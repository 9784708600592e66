#pragma once
// Device commands: make the parameters permanent, load the permanent
// parameters, reset and re-initialise. A command is an ordinary write of the
// command parameter of the current device; the online state machine writes it
// and its scan brings the device's answer back in the status parameter. The
// handshake waits for both by a clock of the event loop, never in a loop of
// its own: it returns at once and tells its outcome later.

#include "RegisterMap.h"

#include <QString>
#include <functional>

namespace Global {

// Results of WriteCommandRegister.
enum CommandResult : quint8 {
    CommandDone = 0,
    CommandEntryError = 1, // the device answered with the command-entry error
    CommandTimeout = 2,
    // The connection ended (gone offline, the line lost) before the device
    // confirmed: the command's outcome is not known.
    CommandConnectionEnded = 3,
    // The wait was stopped for the program's close: nothing is told.
    CommandStopped = 4,
};

// Each of the handshake's two waits (the write, then the status) lasts at
// most this long, counted on a clock of the event loop (WaitClock).
constexpr int CommandWaitMs = 4000;
constexpr int CommandPollMs = 20;

// Writes the code into the command parameter of the current device and waits
// up to CommandWaitMs for the write and up to as long again for the status
// the code asks for: ready after the entry code, done after a command. Only a
// status the device reports after the write counts. Returns at once; `done`
// gets the result once, after the failures (entry error, time-out, the
// connection ended) have been shown. Callers hold the device commands
// (BeginCommandWork) while it runs; a second handshake while one waits is
// ended at once as stopped.
void WriteCommandRegister(qint16 code, std::function<void(quint8)> done);

// True while a handshake waits.
bool CommandHandshakeRunning();
// Ends the waiting handshake as stopped, at once and without a word; a command
// not yet on the line is withdrawn, so it never goes out unasked.
void StopCommandHandshake();

// What is told when the connection ends before the device confirmed `code`.
QString ConnectionEndedText(qint16 code);

// A reset without the status handshake: the entry code, a wait until it is
// written (at most CommandWaitMs, ended by the connection's end), then the
// reset command. Returns at once.
void SendResetCommand();

} // namespace Global
