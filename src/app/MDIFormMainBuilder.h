#pragma once
// The main window's Build Application item: the builder, then what it asked for.

class MDIFormMain;

// Gives "Build Application" its handler.
void ConnectApplicationBuilder(MDIFormMain &main);
