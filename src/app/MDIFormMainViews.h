#pragma once
// The Tools items of the chart and the watch windows, with the watch-file
// commands (New, Open, Save, Save As) and the chart's pop-up menu.

class FormWatch;
class MDIFormMain;

// Gives the Graph, Watch Window and chart pop-up items their handlers.
void ConnectViewWindows(MDIFormMain &main);

// Save (0) or Save As (1) of a watch window: the dialog when it has no file
// or for Save As (Cancel changes nothing), then the window's own save.
void SaveWatchWindow(MDIFormMain &main, FormWatch &window, int index);
