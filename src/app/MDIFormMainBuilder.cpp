#include "MDIFormMainBuilder.h"
#include "RegisterMap.h"
#include "Global.h"
#include "GlobalDeviceCommands.h"
#include "MDIFormMain.h"
#include "MessageHost.h"
#include "frmWizard.h"
#include "FormCalibrateFAInputs.h"
#include "MDIFormFunctions.h"

#include <QAction>
#include <QApplication>

namespace {

// Opens the assistant through its calibrator item.
void OpenAssistant(MDIFormMain &main, const char *item)
{
    if (QAction *action = main.MenuItem(QString::fromLatin1(item)))
        action->trigger();
}

void BuildApplication(MDIFormMain &main)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    frmWizard::Result result;
    {
        // A window of the main window's: the window manager keeps it above
        // the main window, and what it opens above it.
        frmWizard wizard(&main);
        wizard.setWindowModality(Qt::ApplicationModal);
        if (wizard.Load())
            wizard.exec();
        result = wizard.Results();
    }
    QApplication::restoreOverrideCursor();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    main.SetwizWriteParams(result.wizWriteParams);
    main.SetwizStartCTCWConfig(result.wizStartCTCWConfig);
    main.SetwizStartBLOConfig(result.wizStartBLOConfig);
    main.SetwizStartTWConfig(result.wizStartTWConfig);
    if (main.wizWriteParams() == 1) {
        main.SetwizWriteParams(0);
        main.SetFormArgument(result.FormArgument);
        main.WaitForPendingWrites();
        if (main.FormArgument() == 1) {
            if (Global::WriteCommandRegister(CMD_ENTRY_CODE) != 0) {
                Global::ShowMessage(QStringLiteral("Parameters were not permanently Saved"), MessageStyle::OkOnly,
                                    QString());
                // An ended build asks for no assistant now or later.
                main.SetwizStartCTCWConfig(0);
                main.SetwizStartBLOConfig(0);
                main.SetwizStartTWConfig(0);
                QApplication::restoreOverrideCursor();
                return;
            }
            Global::WriteCommandRegister(CMD_SAVE_PERMANENT);
        }
    } else {
        Global::ShowMessage(QStringLiteral("Wizard was cancelled by user."), MessageStyle::Exclamation, QString());
    }
    QApplication::restoreOverrideCursor();
    if (main.wizStartCTCWConfig() == 1) {
        main.SetwizStartCTCWConfig(0);
        OpenAssistant(main, "mnuCTCWCalib");
    } else if (main.wizStartBLOConfig() == 1) {
        main.SetwizStartBLOConfig(0);
        OpenAssistant(main, "mnuCalBLO");
    } else if (main.wizStartTWConfig() == 1) {
        main.SetwizStartTWConfig(0);
        OpenAssistant(main, "mnuTurretWindCalib");
    }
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
