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
    FirmwareUpdate *update = OwnedUpdate(&main);
    Global::RunGuarded([&] {
        if (factory)
            update->PIDFirmLoadMacro();
        else
            update->CustomFirmLoadMacro(&main);
    });
}

// The firmware loader's hold on the serial port, told with when `action`
// may follow; false (nothing told) while it holds none.
bool FirmwareRefuses(const QString &action)
{
    const FirmwareUpdate *update = OwnedUpdate(MDIFormMain::Instance());
    if (!update || !update->Loader().Busy())
        return false;
    Global::ShowMessage(update->Loader().UpdateRunning()
                            ? QStringLiteral("The serial port %1 is in use by the firmware update. %2 when the "
                                             "update has ended.")
                                  .arg(Global::CommPort(), action)
                            : QStringLiteral("The serial port %1 is in use by the firmware window. %2 when its "
                                             "command has ended.")
                                  .arg(Global::CommPort(), action),
                        MessageStyle::Exclamation, Global::ProgramTitle());
    return true;
}

} // namespace

bool FirmwareRefusesOnline() { return FirmwareRefuses(QStringLiteral("Go online")); }

bool FirmwareRefusesSearch() { return FirmwareRefuses(QStringLiteral("Search for devices")); }

bool FirmwareHoldsClose(MDIFormMain &main)
{
    FirmwareUpdate *update = OwnedUpdate(&main);
    if (!update || !update->Loader().Updating())
        return false;
    if (!update->AskToStop())
        return true;
    // Ended while the question was open: the window closes now.
    if (!update->Loader().Updating())
        return false;
    // Stopped, the update tells how it ended; the window closes after that.
    QObject::connect(
        &update->Loader(), &FirmwareLoader::UpdateEnded, &main, [m = &main] { m->close(); },
        Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    return true;
}

void ConnectFirmware(MDIFormMain &main)
{
    FormFirmware::communicationsDialog = [](QWidget *owner) { FormCommunications::ShowModal(owner); };
    auto *update = new FirmwareUpdate(&main);
    // Its progress window and busy pointer, whether the firmware window is open or not.
    FirmwareProgress::Of(update->Loader());
    MDIFormMain *m = &main;
    // An update names the program's line in its question and takes it only after Yes.
    update->SetLine({[m] { return m->IsPortOpen(); }, [m] { return PortFreed(*m); }});
    main.SetItemHandler(QStringLiteral("mnuLoadNewFirmware"), [m, update](int) {
        if (PortFreed(*m))
            FormFirmware::Open(m->MdiArea(), *update);
    });
    main.SetItemHandler(QStringLiteral("mnuLoadPIDFirm"), [m](int) { RunMacro(*m, true); });
    main.SetItemHandler(QStringLiteral("mnuLoadCustFirm"), [m](int) { RunMacro(*m, false); });
}
