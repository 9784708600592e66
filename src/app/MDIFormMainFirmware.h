#pragma once
// The firmware entries of the Tools menu, and what the rest of the program
// may not do while the firmware loader works.

#include <functional>

class MDIFormMain;

void ConnectFirmware(MDIFormMain &main);
// True, after telling the user, while the firmware loader uses the serial
// port: going online waits until it has ended.
bool FirmwareRefusesOnline();
// The same for the device search and Auto Configure, which open the same port.
bool FirmwareRefusesSearch();
bool FirmwareRefusesAutoConfigure();
// The same for a change of the line settings (PC Communications).
bool FirmwareRefusesLineChange();
// The program's end while work runs on the firmware loader (an update from
// the user's Yes on, a command, or a command sequence): the user is asked
// whether to stop it, unless its stop was asked for already (Cancel, or the
// firmware window's question in this end). True when the work goes on and
// the program with it; nothing is stopped yet.
bool FirmwareHoldsClose(MDIFormMain &main);
// The end is decided: work on the loader is stopped as Cancel stops it, and
// `then` runs once it has ended (the loader's own bounds hold the wait), at
// once when nothing runs there.
void StopFirmwareForClose(MDIFormMain &main, std::function<void()> then);
// The desktop session is ending: while the loader works the user is asked
// (when `mayAsk()`, which is asked only then, allows it) whether to stop it;
// true when the session end should be cancelled because the work goes on.
// Stopped, or not asked, it stops as Cancel stops it.
bool FirmwareHoldsSessionEnd(MDIFormMain &main, const std::function<bool()> &mayAsk);
