#pragma once
// Calibration of one input of the current device: its 0% and 100% readings,
// bias and gain, and (online) the present reading, which the Auto buttons
// take over as a calibration. Arguments 1 to 4 are the analog inputs, 5 and
// 6 the frequency inputs; each input has one window, found by its caption.

#include <QWidget>
#include <optional>

class ParamTextBox;
class QLabel;
class QMdiArea;
class QPushButton;
class QTimer;

class FormCalibrateFAInputs : public QWidget
{
    Q_OBJECT
public:
    explicit FormCalibrateFAInputs(int argument, QWidget *parent = nullptr);

    // The caption of the window for an argument ("Calibrate Analog Input 3").
    static QString Caption(int argument);
    // Find-or-open: an open window for the argument gets the focus; otherwise a
    // new one is shown, inside `area` when one is given.
    static FormCalibrateFAInputs *Open(int argument, QMdiArea *area);

    int Argument() const { return m_argument; }
    bool IsAnalog() const { return m_argument <= 4; }
    // The frequency input (1, 2) of arguments 5 and 6.
    int FrequencyInput() const { return m_argument - 4; }
    // The parameters of the input: 0% and 100% calibration, bias, gain, status.
    int MinCalParam() const;
    int MaxCalParam() const;
    int BiasParam() const;
    int GainParam() const;
    int StatusParam() const;

    QLabel *LabelHeader() const { return m_labelHeader; }
    QLabel *LabelPresentInput() const { return m_labelPresentInput; }
    QLabel *LabelText1() const { return m_labelText1; }
    QLabel *LabelText2() const { return m_labelText2; }
    QLabel *LabelMinInputVolts() const { return m_labelMinInputVolts; }
    QLabel *LabelMaxInputVolts() const { return m_labelMaxInputVolts; }
    QLabel *LabelBiasVerbage() const { return m_labelBiasVerbage; }
    QLabel *LabelGainVerbage() const { return m_labelGainVerbage; }
    ParamTextBox *TextMinInputCal() const { return m_textMinInputCal; }
    ParamTextBox *TextMaxInputCal() const { return m_textMaxInputCal; }
    ParamTextBox *TextMinInputVolts() const { return m_textMinInputVolts; }
    ParamTextBox *TextMaxInputVolts() const { return m_textMaxInputVolts; }
    ParamTextBox *TextInputBias() const { return m_textInputBias; }
    ParamTextBox *TextInputGain() const { return m_textInputGain; }
    QPushButton *btnMinInputCal() const { return m_btnMinInputCal; }
    QPushButton *btnMaxInputCal() const { return m_btnMaxInputCal; }
    QPushButton *btnClose() const { return m_btnClose; }
    QTimer *WizardCalibrationTimer() const { return m_timer; }

    void WizardCalibrationTimer_Timer();
    void btnMinInputCal_Click();
    void btnMaxInputCal_Click();

private:
    // The online-only controls follow the port at every tick and click.
    void SetOnlineControls(bool online);
    bool Online() const { return m_online.value_or(false); }
    void CheckOrder(int min, int max);
    // The present reading as the 0% (or 100%) calibration.
    void Capture(bool maximum);
    void Modify(int param, bool volts = false);

    int m_argument;
    std::optional<bool> m_online;
    // The reset message is open: later ticks neither show it again nor reset.
    bool m_resetAsked = false;

    QLabel *m_labelHeader = nullptr;
    QLabel *m_labelPresentInput = nullptr;
    QLabel *m_labelText1 = nullptr;
    QLabel *m_labelText2 = nullptr;
    QLabel *m_labelMinInputVolts = nullptr;
    QLabel *m_labelMaxInputVolts = nullptr;
    QLabel *m_labelBiasVerbage = nullptr;
    QLabel *m_labelGainVerbage = nullptr;
    ParamTextBox *m_textMinInputCal = nullptr;
    ParamTextBox *m_textMaxInputCal = nullptr;
    ParamTextBox *m_textMinInputVolts = nullptr;
    ParamTextBox *m_textMaxInputVolts = nullptr;
    ParamTextBox *m_textInputBias = nullptr;
    ParamTextBox *m_textInputGain = nullptr;
    QPushButton *m_btnMinInputCal = nullptr;
    QPushButton *m_btnMaxInputCal = nullptr;
    QPushButton *m_btnClose = nullptr;
    QTimer *m_timer = nullptr;
};
