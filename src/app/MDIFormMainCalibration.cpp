/*
 * Hands the calibration assistants a set of commands that reach the main window through a guarded
 * pointer, and gives the three calibrator menu items handlers that open their assistant in the
 * main window's MDI area. Each command checks the pointer first and does nothing, or answers as a
 * failure, once the window has been destroyed.
 */
#include "MDIFormMainCalibration.h"
#include "CalibrationAssistant.h"
#include "ClassMyHtmlHelp.h"
#include "FormCalibrateBLO.h"
#include "FormCalibrateCTCW.h"
#include "FormCalibrateTurretWind.h"
#include "MDIFormMain.h"

#include <QPointer>

void ConnectCalibrationAssistants(MDIFormMain &main)
{
    // The commands may outlive this main window (tests make several): they
    // do nothing once it has gone.
    QPointer<MDIFormMain> m(&main);
    CalibrationAssistant::MainCommands commands;
    // With the window gone, 0 is returned instead of the toggle's result.
    commands.toggleComStatus = [m] { return m ? m->ToggleComStatus() : 0; };
    commands.makeParamsPerm = [m](bool skipMessage, std::function<void(bool)> done) {
        // done is still called, with false, so the assistant hears back even without a window.
        if (!m) {
            done(false);
            return;
        }
        // Only a refusal reports false; any other result, such as Declined or Failed, reports true
        // to the assistant.
        m->MakeParamsPerm(skipMessage, [done](MDIFormMain::PermanentResult result) {
            done(result != MDIFormMain::PermanentResult::Refused);
        });
    };
    commands.showHelpTopic = [m](QWidget *owner, const QString &topic) {
        if (m)
            m->hHelp().HHDisplayTopicURL(owner, topic);
    };
    CalibrationAssistant::SetMainCommands(commands);

    // QX Calibrators: one window each, brought to the front when open.
    MDIFormMain *w = &main;
    main.SetItemHandler(QStringLiteral("mnuCalBLO"),
                        [w](int) { CalibrationAssistant::Show<FormCalibrateBLO>(w->MdiArea()); });
    main.SetItemHandler(QStringLiteral("mnuCTCWCalib"),
                        [w](int) { CalibrationAssistant::Show<FormCalibrateCTCW>(w->MdiArea()); });
    main.SetItemHandler(QStringLiteral("mnuTurretWindCalib"),
                        [w](int) { CalibrationAssistant::Show<FormCalibrateTurretWind>(w->MdiArea()); });
}
