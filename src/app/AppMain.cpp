#include "AppMain.h"
#include "AppError.h"
#include "ArvexApplication.h"
#include "Global.h"
#include "Log.h"
#include "MessageBoxHost.h"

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

    if (!Global::RunGuarded([] {
            StartLog();
            Global::AppLog().Output(QStringLiteral("Program started"), 9);
        }))
        return 1;

    QMainWindow window;
    window.setWindowTitle(Global::ProgramTitle());
    window.resize(800, 600);
    messages.SetOwner(&window);
    window.show();

    const int code = app.exec();
    Global::RunGuarded([] { Global::AppLog().Output(QStringLiteral("Program ended"), 9); });
    Global::SetMessageHost(nullptr);
    return code;
}

} // namespace AppMain
