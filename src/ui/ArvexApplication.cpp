#include "ArvexApplication.h"
#include "BusyPointerDisplay.h"
#include "Global.h"
#include "WindowFit.h"

ArvexApplication::ArvexApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    setApplicationName(Global::ProgramTitle());
    setApplicationVersion(Global::ProgramVersion());
    // Every window, the child windows included, shows the program's icon.
    setWindowIcon(WindowFit::ProgramIcon());
    BusyPointerDisplay::Install();
}

bool ArvexApplication::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        try {
            Global::ReportCurrentException();
        } catch (...) {
            // A failing message host must not take the program down either.
        }
        return false;
    }
}
