#include "MDIFormMainFirmware.h"
#include "FirmwareProgress.h"
#include "FirmwareUpdate.h"
#include "FormCommunications.h"
#include "FormFirmware.h"
#include "Global.h"
#include "GlobalOptions.h"
#include "MDIFormMain.h"
#include "MessageHost.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>

namespace {

// How long the online machine may take to close the port after going offline.
constexpr int PortCloseWaitMs = 30000;

// The program's firmware update: one loader, made with the main window.
FirmwareUpdate *OwnedUpdate(const QObject *main)
{
    return main ? main->findChild<FirmwareUpdate *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

// The firmware loader opens the same serial port: the program goes offline
// first and nothing starts while the port stays open. The menu entry returns
// when the update has ended, so the wait for the port is one of its own.
bool PortFreed(MDIFormMain &main)
{
    if (!main.IsPortOpen())
        return true;
    if (main.ToggleComStatus() != 0)
        return false; // the user stayed online
    QDeadlineTimer deadline(PortCloseWaitMs);
    while (main.IsPortOpen() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    return !main.IsPortOpen();
}

// The update runs on the program's loader; no firmware window is made for
// it. An open one shows the loader's progress and counts meanwhile.
void RunMacro(MDIFormMain &main, bool factory)
{
    if (!PortFreed(main))
        return;
    FirmwareUpdate *update = OwnedUpdate(&main);
    Global::RunGuarded([&] {
        if (factory)
            update->PIDFirmLoadMacro();
        else
            update->CustomFirmLoadMacro(&main);
    });
}

} // namespace

bool FirmwareRefusesOnline()
{
    const FirmwareUpdate *update = OwnedUpdate(MDIFormMain::Instance());
    if (!update)
        return false;
    const FirmwareLoader &loader = update->Loader();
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
    auto *update = new FirmwareUpdate(&main);
    // Its progress window and busy pointer, whether the firmware window is open or not.
    FirmwareProgress::Of(update->Loader());
    MDIFormMain *m = &main;
    main.SetItemHandler(QStringLiteral("mnuLoadNewFirmware"), [m, update](int) {
        if (PortFreed(*m))
            FormFirmware::Open(m->MdiArea(), *update);
    });
    main.SetItemHandler(QStringLiteral("mnuLoadPIDFirm"), [m](int) { RunMacro(*m, true); });
    main.SetItemHandler(QStringLiteral("mnuLoadCustFirm"), [m](int) { RunMacro(*m, false); });
}
