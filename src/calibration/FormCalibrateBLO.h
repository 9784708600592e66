#pragma once
// "Calibrate Brake Letoff": thirteen steps that commission an unwinder held
// back by an air brake: the brake figures, the E/P transducer with its forced
// output, the loadcell, line speed and diameter inputs, and the torque
// adjustments of the stall, run, E-stop, manual and auto modes.

#include "BrakeLetoffCalc.h"
#include "CalibrationAssistant.h"
#include "StepControls.h"

#include <memory>

class BoxRecalc;
class QGroupBox;
class QLineEdit;

class FormCalibrateBLO : public CalibrationAssistant
{
    Q_OBJECT
public:
    explicit FormCalibrateBLO(QWidget *parent = nullptr, ClassArvexQXDevices *devices = nullptr);
    ~FormCalibrateBLO() override;

    static Assistant::AssistantDesign BrakeDesign();

    // 0 "Set QX Output to 10V", 1 "Reset QX Output".
    void btnSetQXOut_Click(int index);
    bool OutputForced() const { return m_output.Forced(); }
    // The surface speed taken at the last accepted Next from the line speed
    // step; kept for the program's run, not saved.
    static double LineSurfaceSpeed();

protected:
    bool ValidateStep(int tab) override;
    int ShowDiameterMethod() override;
    void OnShowStep(int tab) override;
    void LastOpeningStep() override;
    void Tick() override;
    void BeforeRow(int row) override;
    void BeforeClose() override;
    // A forced output is set back in the device before its save question,
    // and reaches the controller only once the end is decided.
    bool AskAtEnd() override;
    void TakeBackAtEnd() override;
    QList<Restore> Restores() const override;
    void BeforeMakePermanent(std::function<void(bool goOn)> then) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildSteps();
    void BuildDiameterMethods();
    void LoadcellTest();

    std::unique_ptr<BoxRecalc> m_recalc;
    QVector<QGroupBox *> m_diameterFrames; // by method, 0..4
    BrakeLetoffCalc::ForcedOutput m_output;
    StepControls::Skippable m_loadcell;
    QLineEdit *m_surfaceSpeed = nullptr; // measured with the hand tachometer
    QLineEdit *m_coreDiameter = nullptr; // the letoff's
    QLineEdit *m_encoderPpr = nullptr;
    QLineEdit *m_letoffFull = nullptr; // the 100% calibration the two give
};
