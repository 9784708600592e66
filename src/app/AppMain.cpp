#include "AppMain.h"
#include "ArvexApplication.h"
#include "Global.h"
#include "HelpViewer.h"
#include "HelpViewerHost.h"
#include "Log.h"
#include "MDIFormMain.h"
#include "MessageBoxHost.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace AppMain {

void PrepareProcess() { std::signal(SIGXFSZ, SIG_IGN); }

QString UsageText()
{
    QString program = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    if (program.isEmpty())
        program = QStringLiteral("ArvexQXComm");
    return QStringLiteral("Usage: \r\n\r\n%1 [filename.aqx] [/options] where options are:\r\n"
                          " /HELP\t  Display this help window\r\n"
                          " /ONLINE\t  Bypass the startup communication mode window and go online")
        .arg(program);
}

QStringList DecodedArguments(int argc, char **argv, QStringList *unreadable)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i) {
        const QString decoded = QFile::decodeName(argv[i]);
        // A name the system's encoding cannot spell would be looked for under another name.
        if (QFile::encodeName(decoded) != QByteArray(argv[i])) {
            if (unreadable)
                unreadable->append(decoded);
            continue;
        }
        arguments.append(decoded);
    }
    return arguments;
}

QString UnreadableNameText(const QString &name)
{
    return QStringLiteral("The name \"%1\" given on the command line is not valid text in this system's character "
                          "encoding (UTF-8), so the file cannot be opened by that name. Rename it and open it again.")
        .arg(name);
}

void StartLog(bool keepEarlierLines)
{
    Log &log = Global::AppLog();
    log.SetFile(Global::WritableFile(QStringLiteral("Log.txt")));
    log.SetSeverityLevel(Log::Lowest);
    if (!keepEarlierLines)
        log.Reset();
    log.SetActive(true);
}

QString ArgumentText(const QStringList &arguments)
{
    QStringList pieces;
    for (const QString &arg : arguments) {
        const bool quote = arg.contains(QLatin1Char(' ')) && !arg.startsWith(QLatin1Char('"'));
        pieces.append(quote ? QLatin1Char('"') + arg + QLatin1Char('"') : arg);
    }
    return pieces.join(QLatin1Char(' '));
}

int Run(int argc, char **argv)
{
    // The usual Unix request for help is answered on the terminal, without a window.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            QCoreApplication plain(argc, argv);
            std::fputs(
                qPrintable(UsageText().replace(QStringLiteral("\r\n"), QStringLiteral("\n")) + QLatin1Char('\n')),
                stdout);
            return 0;
        }
    }
    ArvexApplication app(argc, argv);
    // The program ends when the main window's shut-down has run, whatever else is open.
    app.setQuitOnLastWindowClosed(false);
    MessageBoxHost messages;
    Global::SetMessageHost(&messages);
    HelpViewer help;
    Global::SetHelpViewerHost(&help);

    // What the toolkit left of the arguments, after the program name.
    QStringList unreadable;
    const QStringList arguments = DecodedArguments(argc, argv, &unreadable);
    for (const QString &name : std::as_const(unreadable))
        Global::ShowMessage(UnreadableNameText(name), MessageStyle::OkOnly + MessageStyle::Exclamation,
                            Global::ProgramTitle());

    int code = 0;
    {
        MDIFormMain window;
        QObject::connect(&window, &MDIFormMain::Unloaded, &app, &QCoreApplication::quit, Qt::QueuedConnection);
        bool running = false;
        Global::RunGuarded([&] { running = window.Startup(ArgumentText(arguments)); });
        if (running)
            code = app.exec();
        if (!window.IsUnloaded())
            window.close();
        // A shut-down that waits (for the port) ends in the event loop, by its bound at the latest.
        if (window.Closing())
            app.exec();
    }
    help.CloseAll();
    Global::SetHelpViewerHost(nullptr);
    Global::SetMessageHost(nullptr);
    return code;
}

} // namespace AppMain
