#include "MDIFormMainBuilder.h"
#include "BusyPointer.h"
#include "RegisterMap.h"
#include "Global.h"
#include "GlobalCommandWork.h"
#include "GlobalDeviceCommands.h"
#include "MDIFormMain.h"
#include "MessageHost.h"
#include "frmWizard.h"
#include "FormCalibrateFAInputs.h"
#include "MDIFormFunctions.h"

#include <QAction>
#include <QPointer>
#include <memory>

namespace {

// Opens the assistant through its calibrator item.
void OpenAssistant(MDIFormMain &main, const char *item)
{
    if (QAction *action = main.MenuItem(QString::fromLatin1(item)))
        action->trigger();
}

// After the builder: its writes awaited, made permanent when asked, then at
// most one assistant. The builder's writes and command are device-command
// work from its Finish to their end.
class BuildLaunch
{
public:
    explicit BuildLaunch(MDIFormMain &main) : m_main(&main) {}

    void Start(const frmWizard::Result &result)
    {
        m_pointer.Take(Qt::WaitCursor);
        MDIFormMain &main = *m_main;
        main.SetwizWriteParams(result.wizWriteParams);
        main.SetwizStartCTCWConfig(result.wizStartCTCWConfig);
        main.SetwizStartBLOConfig(result.wizStartBLOConfig);
        main.SetwizStartTWConfig(result.wizStartTWConfig);
        if (main.wizWriteParams() != 1) {
            Global::ShowMessage(QStringLiteral("Wizard was cancelled by user."), MessageStyle::Exclamation, QString());
            Finish(true);
            return;
        }
        main.SetwizWriteParams(0);
        main.SetFormArgument(result.FormArgument);
        auto stopped = m_stopped;
        if (!Global::BeginCommandWork(QStringLiteral("Build Application"), [this, stopped] {
                *stopped = true;
                Global::StopCommandHandshake();
                Finish(false);
            })) {
            // Begun while the builder's questions were open: told, and nothing is written.
            Finish(false);
            return;
        }
        m_work = true;
        main.WaitForPendingWrites([this, stopped] {
            if (*stopped)
                return;
            if (m_main && m_main->FormArgument() == 1)
                MakePermanent();
            else
                Finish(true);
        });
    }

private:
    void MakePermanent()
    {
        auto stopped = m_stopped;
        Global::WriteCommandRegister(CMD_ENTRY_CODE, [this, stopped](quint8 entry) {
            if (*stopped)
                return;
            if (entry == Global::CommandDone) {
                // Its result is the handshake's to tell.
                Global::WriteCommandRegister(CMD_SAVE_PERMANENT, [this, stopped](quint8) {
                    if (!*stopped)
                        Finish(true);
                });
                return;
            }
            // The connection's end was told by the handshake; it was not sent either way.
            if (entry != Global::CommandConnectionEnded)
                Global::ShowMessage(QStringLiteral("Parameters were not permanently Saved"), MessageStyle::OkOnly,
                                    QString());
            Finish(false);
        });
    }

    // An ended build (refused, failed, stopped) asks for no assistant now or later.
    void Finish(bool openAssistant)
    {
        m_pointer.Release();
        if (m_work) {
            m_work = false;
            Global::EndCommandWork();
        }
        QPointer<MDIFormMain> main = m_main;
        delete this;
        if (!main)
            return;
        if (!openAssistant) {
            main->SetwizStartCTCWConfig(0);
            main->SetwizStartBLOConfig(0);
            main->SetwizStartTWConfig(0);
            return;
        }
        if (main->wizStartCTCWConfig() == 1) {
            main->SetwizStartCTCWConfig(0);
            OpenAssistant(*main, "mnuCTCWCalib");
        } else if (main->wizStartBLOConfig() == 1) {
            main->SetwizStartBLOConfig(0);
            OpenAssistant(*main, "mnuCalBLO");
        } else if (main->wizStartTWConfig() == 1) {
            main->SetwizStartTWConfig(0);
            OpenAssistant(*main, "mnuTurretWindCalib");
        }
    }

    QPointer<MDIFormMain> m_main;
    // Shared with the waits that outlive a stopped launch.
    std::shared_ptr<bool> m_stopped = std::make_shared<bool>(false);
    BusyPointer::Hold m_pointer;
    bool m_work = false;
};

void BuildApplication(MDIFormMain &main)
{
    // Its writes and the make-permanent command come after the builder's
    // questions: refused before any of them while a device command runs.
    if (main.Closing() || Global::RefuseDeviceCommand())
        return;
    frmWizard::Result result;
    {
        // Busy while the builder loads; the builder, a modal window, shows
        // the normal pointer.
        BusyPointer::Hold loading(Qt::WaitCursor);
        // A window of the main window's: the window manager keeps it above
        // the main window, and what it opens above it.
        frmWizard wizard(&main);
        wizard.setWindowModality(Qt::ApplicationModal);
        if (wizard.Load())
            wizard.exec();
        result = wizard.Results();
    }
    (new BuildLaunch(main))->Start(result);
}

} // namespace

void ConnectApplicationBuilder(MDIFormMain &main)
{
    MDIFormMain *m = &main;
    main.SetItemHandler(QStringLiteral("mnuFormWizard"), [m](int) { BuildApplication(*m); });
    // Tools > Calibrate Inputs: find-or-open, the argument handed only to a new window.
    main.SetItemHandler(QStringLiteral("mnuToolsCalInput"), [m](int n) {
        if (MDIFormFunctions::FindFormByCaption(FormCalibrateFAInputs::Caption(n)) == 0)
            m->SetFormArgument(quint8(n));
        FormCalibrateFAInputs::Open(n, m->MdiArea());
    });
}
