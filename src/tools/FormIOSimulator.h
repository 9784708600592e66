#pragma once
// The I/O simulator: stands in for the controller's terminals while offline.
// It writes the status parameters of the digital, analog and frequency
// inputs and shows the output statuses the emulation computes, always on the
// device that is current at that moment. One window; online its inputs are
// disabled and it only shows.

#include <QWidget>
#include <array>

class ClassQXPID;
class QButtonGroup;
class QComboBox;
class QLabel;
class QMdiArea;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QTimer;

class FormIOSimulator : public QWidget
{
    Q_OBJECT
public:
    explicit FormIOSimulator(QWidget *parent = nullptr);
    ~FormIOSimulator() override;

    // Shows the one window (created on first use) in the area and focuses it.
    static FormIOSimulator *ShowSimulator(QMdiArea *area);
    // The open window, if any.
    static FormIOSimulator *Loaded();

    QComboBox *ComboDigitalInput() const { return m_comboDigital; }
    QRadioButton *OptionDigitalInputState(int k) const { return m_optionState[size_t(k)]; }
    QComboBox *ComboAnalogInput() const { return m_comboAnalog; }
    QScrollBar *HScrollAnalogInputStatus() const { return m_scrollAnalog; }
    QLabel *LabelAnalogInputStatus() const { return m_labelAnalog; }
    QScrollBar *HScrollFreqInputStatus(int m) const { return m_scrollFreq[size_t(m - 1)]; }
    QLabel *LabelFreqStatus(int m) const { return m_labelFreq[size_t(m - 1)]; }
    QLabel *LabelAnalogOutput(int i) const { return m_labelAnalogOut[size_t(i)]; }
    QLabel *LabelFreqDigOutput(int i) const { return m_labelFreqDigOut[size_t(i)]; }
    QLabel *LabelRelayOutput(int i) const { return m_labelRelayOut[size_t(i)]; }
    QTimer *TimerUpdateScreen() const { return m_timer; }

    // One refresh: the outputs, the inputs' enabled state, the selected analog input.
    void TimerUpdateScreen_Timer();
    void CommandHelp_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static ClassQXPID *Device();
    static bool Online();
    void ShowDigitalInput();
    void ShowAnalogInput();
    void SetFreqRange(int m);
    void ShowFreqLabel(int m);
    void AnalogMoved(int position);
    void FreqMoved(int m, int position);
    void DigitalChosen(int k);
    void Write(int parameter, qint32 value);

    QComboBox *m_comboDigital = nullptr;
    std::array<QRadioButton *, 2> m_optionState{};
    QButtonGroup *m_stateGroup = nullptr;
    QComboBox *m_comboAnalog = nullptr;
    QScrollBar *m_scrollAnalog = nullptr;
    QLabel *m_labelAnalog = nullptr;
    std::array<QScrollBar *, 2> m_scrollFreq{};
    std::array<QLabel *, 2> m_labelFreq{};
    std::array<QLabel *, 2> m_labelAnalogOut{};
    std::array<QLabel *, 2> m_labelFreqDigOut{};
    std::array<QLabel *, 2> m_labelRelayOut{};
    QPushButton *m_commandClose = nullptr;
    QPushButton *m_commandHelp = nullptr;
    QTimer *m_timer = nullptr;
    // Set while the controls are brought to the parameters: nothing is written then.
    bool m_showing = false;
};
