#include "AppMain.h"
#include "ArvexApplication.h"
#include "Global.h"
#include "HelpViewer.h"
#include "HelpViewerHost.h"
#include "Log.h"
#include "MDIFormMain.h"
#include "MessageBoxHost.h"

namespace AppMain {

void StartLog()
{
    Log &log = Global::AppLog();
    log.SetFile(Global::WritableFile(QStringLiteral("Log.txt")));
    log.SetSeverityLevel(1);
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
    ArvexApplication app(argc, argv);
    // The program ends when the main window's shut-down has run, whatever else is open.
    app.setQuitOnLastWindowClosed(false);
    MessageBoxHost messages;
    Global::SetMessageHost(&messages);
    HelpViewer help;
    Global::SetHelpViewerHost(&help);

    // What the toolkit left of the arguments, after the program name.
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));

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
    }
    help.CloseAll();
    Global::SetHelpViewerHost(nullptr);
    Global::SetMessageHost(nullptr);
    return code;
}

} // namespace AppMain
