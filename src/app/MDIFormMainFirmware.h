#pragma once
// The firmware entries of the Tools menu.

class MDIFormMain;

void ConnectFirmware(MDIFormMain &main);
// True, after telling the user, while the firmware loader uses the serial
// port: going online waits until it has ended.
bool FirmwareRefusesOnline();
// The same for the device search, which opens the same port.
bool FirmwareRefusesSearch();
// True while an update runs: the main window does not close now. The user is
// asked whether to stop it; stopped, the window closes once it has ended.
bool FirmwareHoldsClose(MDIFormMain &main);
