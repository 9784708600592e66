#include "MDIFormMainFirmware.h"
#include "FormCommunications.h"
#include "FormFirmware.h"
#include "Global.h"
#include "GlobalOptions.h"
#include "MDIFormMain.h"
#include "MessageHost.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QPointer>

namespace {

// The firmware window opens the same serial port: the program goes offline
// first and nothing starts while the port stays open.
bool PortFreed(MDIFormMain &main)
{
    if (!main.IsPortOpen())
        return true;
    if (main.ToggleComStatus() != 0)
        return false; // the user stayed online
    QDeadlineTimer deadline(30000);
    while (main.IsPortOpen() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return !main.IsPortOpen();
}

void RunMacro(MDIFormMain &main, bool factory)
{
    if (!PortFreed(main))
        return;
    // The window exists once: an open one runs the macro, else one is loaded
    // hidden for the macro and unloaded after it unless the user opened it meanwhile.
    const bool loaded = FormFirmware::Loaded() != nullptr;
    QPointer<FormFirmware> form = FormFirmware::Load(main.MdiArea());
    if (factory)
        form->PIDFirmLoadMacro();
    else
        form->CustomFirmLoadMacro();
    if (!loaded && form && !form->isVisible())
        form->Unload();
}

} // namespace

bool FirmwareRefusesOnline()
{
    FormFirmware *form = FormFirmware::Loaded();
    if (!form)
        return false;
    const FirmwareLoader &loader = form->Loader();
    if (!loader.Updating() && loader.State() == FirmwareLoader::EE_IDLE)
        return false;
    Global::ShowMessage(loader.Updating() ? QStringLiteral("The serial port %1 is in use by the firmware update. Go "
                                                           "online when the update has ended.")
                                                .arg(Global::CommPort())
                                          : QStringLiteral("The serial port %1 is in use by the firmware window. Go "
                                                           "online when its command has ended.")
                                                .arg(Global::CommPort()),
                        MessageStyle::Exclamation, Global::ProgramTitle());
    return true;
}

void ConnectFirmware(MDIFormMain &main)
{
    FormFirmware::communicationsDialog = [](QWidget *owner) { FormCommunications::ShowModal(owner); };
    MDIFormMain *m = &main;
    main.SetItemHandler(QStringLiteral("mnuLoadNewFirmware"), [m](int) {
        if (PortFreed(*m))
            FormFirmware::Open(m->MdiArea());
    });
    main.SetItemHandler(QStringLiteral("mnuLoadPIDFirm"), [m](int) { RunMacro(*m, true); });
    main.SetItemHandler(QStringLiteral("mnuLoadCustFirm"), [m](int) { RunMacro(*m, false); });
}
