#pragma once
// The program's start-up, shared by the executable and the tests that start it.

#include <QString>
#include <QStringList>

class MDIFormMain;

namespace AppMain {
// What the process needs before anything is written: a write beyond the
// file-size limit fails as an error instead of ending the program.
void PrepareProcess();
// Starts the diagnostic log for a new run in the program's folder; with
// keepEarlierLines (a start-up run again) it goes on after the lines there.
void StartLog(bool keepEarlierLines = false);
// The arguments after the program name as one text; an argument holding a
// blank is quoted so that it stays one piece when the text is split again.
QString ArgumentText(const QStringList &arguments);
// The arguments after the program name; one whose bytes the system's
// encoding cannot spell goes to `unreadable` instead (decoded as well as it goes).
QStringList DecodedArguments(int argc, char **argv, QStringList *unreadable);
// The message for such a name.
QString UnreadableNameText(const QString &name);
// The usage text of /HELP and --help, naming the executable.
QString UsageText();
// From here on SIGTERM, SIGHUP and SIGINT (each unless the process was
// started with it ignored) no longer end the process at once: each takes
// File > Exit's path, the main window's close with its questions. Caught
// now, a signal is taken once TakeExitSignals has been called (the start-up
// has ended) and no modal window is open, whose questions the exit's would
// stand on; one that comes while the shut-down runs or asks starts nothing.
void CatchExitSignals(MDIFormMain &window);
// The start-up has ended: a signal caught meanwhile is taken now.
void TakeExitSignals();
// The signals' actions as they were before CatchExitSignals; a signal not
// yet taken is dropped.
void ReleaseExitSignals();
// Runs the program until its main window closes; returns the exit code.
int Run(int argc, char **argv);
}
