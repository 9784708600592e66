#include "MDIFormMainFirmware.h"
#include "FirmwareProgress.h"
#include "FirmwareUpdate.h"
#include "FormCommunications.h"
#include "FormFirmware.h"
#include "Global.h"
#include "GlobalOptions.h"
#include "MDIFormMain.h"
#include "MessageHost.h"
#include "PathFunctions.h"

namespace {

// The program's firmware update: one loader, made with the main window.
FirmwareUpdate *OwnedUpdate(const QObject *main)
{
    return main ? main->findChild<FirmwareUpdate *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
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
    FirmwareUpdate *update = OwnedUpdate(MDIFormMain::Instance());
    if (!update || !update->Loader().Busy())
        return false;
    const QString port = PathFunctions::Unbreakable(Global::CommPort());
    Global::ShowMessage(update->Loader().UpdateRunning()
                            ? QStringLiteral("The serial port %1 is in use by the firmware update. %2 when the "
                                             "update has ended.")
                                  .arg(port, action)
                            : QStringLiteral("The serial port %1 is in use by the firmware window. %2 when its "
                                             "command has ended.")
                                  .arg(port, action),
                        MessageStyle::Exclamation, Global::ProgramTitle());
    return true;
}

} // namespace

bool FirmwareRefusesOnline() { return FirmwareRefuses(QStringLiteral("Go online")); }

bool FirmwareRefusesSearch() { return FirmwareRefuses(QStringLiteral("Search for devices")); }

bool FirmwareRefusesAutoConfigure() { return FirmwareRefuses(QStringLiteral("Run Auto Configure")); }

bool FirmwareRefusesLineChange() { return FirmwareRefuses(QStringLiteral("Change the communication settings")); }

bool FirmwareHoldsClose(MDIFormMain &main)
{
    FirmwareUpdate *update = OwnedUpdate(&main);
    if (!update || !update->Loader().Busy())
        return false;
    // Stopped already, or asked about by the firmware window (whoever
    // started the work): not asked again.
    if (update->Loader().StopRequested() || FormFirmware::Loaded())
        return false;
    return !update->AskWhetherToStop();
}

void StopFirmwareForClose(MDIFormMain &main, std::function<void()> then)
{
    FirmwareUpdate *update = OwnedUpdate(&main);
    if (!update || !update->Loader().Busy()) {
        then();
        return;
    }
    // The work tells how it ended (its messages while the main window stands); the end goes on after that.
    QObject::connect(&update->Loader(), &FirmwareLoader::WorkEnded, &main, std::move(then),
                     Qt::ConnectionType(Qt::QueuedConnection | Qt::SingleShotConnection));
    if (!update->Loader().StopRequested())
        update->Loader().Cancel();
}

bool FirmwareHoldsSessionEnd(MDIFormMain &main, const std::function<bool()> &mayAsk)
{
    FirmwareUpdate *update = OwnedUpdate(&main);
    if (!update || !update->Loader().Busy())
        return false;
    if (mayAsk())
        return !update->AskToStop();
    update->Loader().Cancel();
    return false;
}

void ConnectFirmware(MDIFormMain &main)
{
    FormFirmware::communicationsDialog = [](QWidget *owner) { FormCommunications::ShowModal(owner); };
    auto *update = new FirmwareUpdate(&main);
    // Its progress window and busy pointer, whether the firmware window is open or not.
    FirmwareProgress::Of(update->Loader());
    MDIFormMain *m = &main;
    // An update names the program's line in its question and takes it only
    // after Yes: the program goes offline, and the update waits (by a timer)
    // until the port has closed.
    update->SetLine({[m] { return m->IsPortOpen(); },
                     [m](std::function<void(bool)> released) {
                         m->ToggleComStatus([released = std::move(released)](int kept) { released(kept == 0); });
                     }});
    main.SetItemHandler(QStringLiteral("mnuLoadNewFirmware"), [m, update](int) {
        // The window's commands open the same port: it opens once the program has let go of it.
        update->FreeLine([m, update](FirmwareUpdate::LineOutcome outcome) {
            // The program's close ended the connection meanwhile: nothing opens in a closing window.
            if (m->Closing())
                return;
            if (outcome == FirmwareUpdate::LineOutcome::Free)
                FormFirmware::Open(m->MdiArea(), *update);
            else if (outcome == FirmwareUpdate::LineOutcome::StillHeld)
                Global::ShowMessage(QStringLiteral("The serial port %1 was not closed within %2 s.")
                                        .arg(PathFunctions::Unbreakable(Global::CommPort()))
                                        .arg(FirmwareUpdate::LineFreeWaitMs / 1000),
                                    MessageStyle::Exclamation, Global::ProgramTitle());
        });
    });
    main.SetItemHandler(QStringLiteral("mnuLoadPIDFirm"), [m](int) { RunMacro(*m, true); });
    main.SetItemHandler(QStringLiteral("mnuLoadCustFirm"), [m](int) { RunMacro(*m, false); });
}
