#pragma once
// The factory checkout: the main window's part in it.

class MDIFormMain;

// Installs what the checkout windows need of the main window.
void ConnectCheckout(MDIFormMain &main);
