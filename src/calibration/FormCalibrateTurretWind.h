#pragma once
// "Calibrate Turret Winder": eleven steps that commission a turret winder,
// its tension feedback from a loadcell or a dancer (fixed at opening by
// parameter 176), with the system figures of the first two steps, the checks
// before Next and the winder target speed of step 6.

#include "CalibrationAssistant.h"
#include "StepControls.h"

#include <memory>

class BoxRecalc;
class QGroupBox;
class QLabel;
class QLineEdit;

class FormCalibrateTurretWind : public CalibrationAssistant
{
    Q_OBJECT
public:
    explicit FormCalibrateTurretWind(QWidget *parent = nullptr, ClassArvexQXDevices *devices = nullptr);
    ~FormCalibrateTurretWind() override;

    static Assistant::AssistantDesign TurretDesign();

    bool LoadcellUsed() const { return m_loadcellUsed; }
    // The surface speed taken at the last Next from the line speed step;
    // kept for the program's run, not saved.
    static double LineSurfaceSpeed();

protected:
    bool ValidateStep(int tab) override;
    void LastOpeningStep() override;
    void Tick() override;
    void BeforeRow(int row) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildSteps();
    void VariantSwitch();
    void LoadingSignalRule();

    std::unique_ptr<BoxRecalc> m_recalc;
    bool m_loadcellUsed = false;
    // The four steps that apply to one variant only, and what each shows.
    struct VariantStep
    {
        int tab;
        StepControls::Skippable shown;
    };
    QVector<VariantStep> m_variantSteps;
    // The winder figures' captions, units and hint, greyed with their boxes in the dancer variant.
    QList<QWidget *> m_figureTexts;
    QLabel *m_loadingInstruction = nullptr; // its text follows the loading signal
    QGroupBox *m_loadingFrame = nullptr;
};
