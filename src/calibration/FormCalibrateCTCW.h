#pragma once
// "Calibrate CTCW": fourteen steps that commission a center winder in torque
// mode: the motor and gearbox figures, the loadcell, line speed and diameter
// inputs, the scaling of the torque reference with "Set Gain", and the
// tuning steps, which the screen timer skips by the device's wiring.

#include "CalibrationAssistant.h"
#include "StepControls.h"

#include <memory>

class BoxRecalc;
class QLabel;
class QGroupBox;
class QLineEdit;

class FormCalibrateCTCW : public CalibrationAssistant
{
    Q_OBJECT
public:
    explicit FormCalibrateCTCW(QWidget *parent = nullptr, ClassArvexQXDevices *devices = nullptr);
    ~FormCalibrateCTCW() override;

    static Assistant::AssistantDesign CtcwDesign();

    // "Set" of the system information: the diameter torque trim.
    void Command1_Click();
    // "Set Gain" of the winder drive's step: the winder output gain.
    void btnOutputGain_Click();

protected:
    bool ValidateStep(int tab) override;
    int ShowDiameterMethod() override;
    void Tick() override;
    void BeforeRow(int row) override;
    void AfterRow(int row) override;

private:
    void BuildSteps();
    void BuildSystemInfo();
    void BuildDiameterMethods();
    // The state of parameter n; 4 (linked) when it cannot be read, so that
    // a test that cannot be made counts as met.
    int StateOf(int param, int unknown);
    void OutputGainWork();
    void LoadcellItems(bool inUse);
    // Writes `value` into row `row`'s parameter and shows what the device holds.
    void SetRow(int row, qint32 value);

    std::unique_ptr<BoxRecalc> m_recalc;
    QVector<QGroupBox *> m_diameterFrames; // by method, 0..4
    // The winder drive's step: the voltage of the maximum torque, that torque, the gain they give.
    QLineEdit *m_outputVoltage = nullptr;
    QLineEdit *m_maxTorque = nullptr;
    QLineEdit *m_outputGain = nullptr;
    StepControls::Skippable m_loadcell;
    // What shows only with a loadcell: the loadcell step's content, and the later steps' loadcell lines.
    QList<QWidget *> m_loadcellOnly;
    QLabel *m_noLoadcell = nullptr;
    // The initial torque step's word on the tension setpoint, by where it comes from.
    QLabel *m_setpointExternal = nullptr;
    QLabel *m_setpointInternal = nullptr;
    StepControls::Skippable m_correction, m_parking, m_jog;
    // The external diameter signal's two instructions, which name its input.
    QLabel *m_diameterInstruction[2] = {};
};
