#pragma once
// Device-command work, one piece at a time: a command from the user's Yes to
// its outcome (its handshakes, the builder's wait for its writes, the
// checkout's memory test), and a reset or re-initialise from the moment it
// waits in the command parameter until the online machine's restart wait has
// passed. An entry that would start another is refused, and the user told,
// before any question; it is never queued behind.

#include <QString>
#include <functional>

class ClassQXPID;

namespace Global {

// Takes the device commands for one piece of work, named as the user knows
// it. `stop` ends it at once without a word (the program is closing); it
// must end the work. False, nothing taken and the user told what runs,
// while other work holds them.
bool BeginCommandWork(const QString &name, std::function<void()> stop);
void EndCommandWork();
bool CommandWorkRunning();
QString CommandWorkName();
// Ends the running work as a close does: quietly, through its `stop`.
void StopCommandWork();
// For a close that would end the running work (`closing`: "the program",
// "the window"): asks whether to stop waiting for it and, on Yes, stops it.
// True when nothing runs any more; false when the user keeps it.
bool AskToStopCommandWork(const QString &closing);
// The same question for the program's end, which asks everything before
// anything ends: a Yes is kept with the running work and not asked again,
// and the work goes on until StopCommandWork. True when nothing runs or the
// user says to stop.
bool AgreeToStopCommandWork(const QString &closing);
// The end was cancelled: the next close asks again.
void ForgetCommandWorkStop();
// True while the running work goes on only until the decided end stops it.
bool CommandWorkStopAgreed();
// True while work runs that the program's end has not been told to stop: it
// owns the line until its outcome.
bool CommandWorkGoesOn();

// True while a reset or re-initialise waits in the command parameter of a
// device for the online machine, is on the line, or is in its restart wait.
bool RestartQueued();
// A value of the command parameter that restarts the controller (a reset
// or re-initialise).
bool IsRestartCommand(qint32 value);
// True while such a command waits in the device's command parameter.
bool RestartWaitsIn(const ClassQXPID &device);

// Either of the two above.
bool DeviceCommandBusy();
// True, with a message naming what runs, while a device command may not start.
bool RefuseDeviceCommand();

// Told whenever work begins or ends (the device-command items follow it).
void SetCommandWorkObserver(std::function<void()> observer);

} // namespace Global
