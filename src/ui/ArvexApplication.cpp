#include "ArvexApplication.h"
#include "Global.h"

ArvexApplication::ArvexApplication(int &argc, char **argv)
    : QApplication(argc, argv)
{
    setApplicationName(Global::ProgramTitle());
    setApplicationVersion(Global::ProgramVersion());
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
