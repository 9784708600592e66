#pragma once
// The firmware entries of the Tools menu.

class MDIFormMain;

void ConnectFirmware(MDIFormMain &main);
// True, after telling the user, while the firmware loader uses the serial
// port: going online waits until it has ended.
bool FirmwareRefusesOnline();
