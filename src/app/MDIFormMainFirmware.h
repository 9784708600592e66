#pragma once
// The firmware entries of the Tools menu.

class MDIFormMain;

void ConnectFirmware(MDIFormMain &main);
