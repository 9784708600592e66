#pragma once
// The Function Blocks items of the main window that open block windows.

class MDIFormMain;

// Gives the items of the block windows that exist their handlers.
void ConnectBlockWindows(MDIFormMain &main);
