#pragma once
// The program's start-up, shared by the executable and the tests that start it.

class QMainWindow;

namespace AppMain {
// Starts the diagnostic log for a new run in the program's folder.
void StartLog();
// Runs the program until its main window closes; returns the exit code.
int Run(int argc, char **argv);
}
