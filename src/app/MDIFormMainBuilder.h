#pragma once
// The main window's Build Application item (the builder, then what it asked for)
// and the Calibrate Inputs items.

class MDIFormMain;

// Gives "Build Application" and "Calibrate Inputs" their handlers.
void ConnectApplicationBuilder(MDIFormMain &main);
