#pragma once
// The program's start-up, shared by the executable and the tests that start it.

#include <QString>
#include <QStringList>

namespace AppMain {
// Starts the diagnostic log for a new run in the program's folder.
void StartLog();
// The arguments after the program name as one text; an argument holding a
// blank is quoted so that it stays one piece when the text is split again.
QString ArgumentText(const QStringList &arguments);
// Runs the program until its main window closes; returns the exit code.
int Run(int argc, char **argv);
}
