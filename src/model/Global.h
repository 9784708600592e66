#pragma once
// Program-wide shared services: the one message routine, the program's
// folders and the guard that keeps errors from crossing the event loop.

#include "MessageHost.h" // the style names of ShowMessage

#include <QString>
#include <functional>

class MessageHost;

namespace Global {

// "ArvexQX Link": caption of most messages and the settings' application name.
QString ProgramTitle();
// "1.2.4"
QString ProgramVersion();

// The one message routine. Returns the code of the pressed button (1 OK ...
// 7 No). A null or empty caption shows the default caption. The pointer is
// normal over it (BusyPointer).
int ShowMessage(const QString &text, int style = MessageStyle::OkOnly, const QString &caption = QString());
// The title a message box shows for a caption: the program title stands in
// for a missing one, as the platform's own title would say nothing.
QString MessageTitle(const QString &caption);
// Who shows the messages; the previous host is returned. Without one, a
// message is written to standard error and answered with its default button.
MessageHost *SetMessageHost(MessageHost *host);
MessageHost *CurrentMessageHost();

// The program folder: $ARVEXQX_HOME when set, else the executable's folder.
QString ProgramFolder();
// Where the program writes its files: the program folder when writable,
// else the per-user data folder (created on demand).
QString WritableFolder();
// A file in the program folder, by name.
QString ProgramFile(const QString &name);
// A file the program writes, by name (see WritableFolder).
QString WritableFile(const QString &name);

// Runs the body; an error escaping it is shown through the message routine
// (the error's description, OK only, default caption) and false returned.
bool RunGuarded(const std::function<void()> &body);
// Shows the error in flight (OK only; a null caption is the default caption);
// call only from a catch block.
void ReportCurrentException(const QString &caption = QString());
// The description of the error in flight; call only from a catch block.
QString CurrentErrorText();

// Called at points of interest; does nothing.
void DebugHook();

} // namespace Global
