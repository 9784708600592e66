#include "AppMain.h"
#include "AppError.h"
#include "ArvexApplication.h"
#include "FileAssociation.h"
#include "Global.h"
#include "HelpViewer.h"
#include "Log.h"
#include "MDIFormFunctions.h"
#include "MessageBoxHost.h"
#include "ParameterDefines.h"

#include <QMainWindow>

namespace AppMain {

void StartLog()
{
    Log &log = Global::AppLog();
    log.SetFile(Global::WritableFile(QStringLiteral("Log.txt")));
    log.SetSeverityLevel(1);
    log.Reset();
    log.SetActive(true);
}

int Run(int argc, char **argv)
{
    ArvexApplication app(argc, argv);
    MessageBoxHost messages;
    Global::SetMessageHost(&messages);
    HelpViewer help;
    Global::SetHelpViewerHost(&help);

    if (!Global::RunGuarded([] {
            StartLog();
            Global::AppLog().Output(QStringLiteral("Program started"), 9);
        }))
        return 1;

    QMainWindow window;
    MDIFormFunctions::RegisterForm(&window);
    window.setWindowTitle(Global::ProgramTitle());
    window.resize(800, 600);
    messages.SetOwner(&window);
    window.show();

    Global::RunGuarded([] {
        FileAssociation::RegisterFileType(QStringLiteral("AQX"), Global::ProgramTitle(),
                                          QStringLiteral("Arvex QX Parameter Files"),
                                          QCoreApplication::applicationFilePath());
        ParameterDefines::InitBlockNames();
    });

    const int code = app.exec();
    Global::RunGuarded([] { Global::AppLog().Output(QStringLiteral("Program ended"), 9); });
    help.CloseAll();
    Global::SetHelpViewerHost(nullptr);
    Global::SetMessageHost(nullptr);
    return code;
}

} // namespace AppMain
