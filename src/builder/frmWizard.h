#pragma once
// "QX Builder": the window of the builder's screen flow (BuilderFlow). Each
// screen is one page, built from the tables' visible texts; the option
// buttons, value boxes and labels are addressed by the tables' indexes. The
// window reads its controls into answers, hands them to the flow, shows what
// the flow says each screen shows, and runs the calibration timer.

#include "BuilderFlow.h"
#include "ScreenVectors.h"

#include <QDialog>
#include <QMap>
#include <QTimer>
#include <array>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedWidget;

class frmWizard : public QDialog
{
    Q_OBJECT
public:
    // What the window hands back when it closes.
    using Result = BuilderFlow::Result;

    // The calibration controls of an input-calibration screen.
    struct CalibrationControls
    {
        QLineEdit *TextMinInputCal = nullptr, *TextMaxInputCal = nullptr;
        QLineEdit *TextMinInputVolts = nullptr, *TextMaxInputVolts = nullptr;
        QLineEdit *TextInputBias = nullptr, *TextInputGain = nullptr;
        QLineEdit *Text1 = nullptr, *Text2 = nullptr;
        QLabel *LabelText1 = nullptr, *LabelText2 = nullptr, *LabelPresentInput = nullptr;
        QLabel *LabelMinInputVolts = nullptr, *LabelMaxInputVolts = nullptr;
        QLabel *LabelBiasVerbage = nullptr, *LabelGainVerbage = nullptr;
        QPushButton *btnMinInputCal = nullptr, *btnMaxInputCal = nullptr;
    };

    explicit frmWizard(QWidget *parent = nullptr);
    ~frmWizard() override;

    // Sets the builder up: listing emptied, tables filled, builder device
    // added, screen 0 shown. False (after saying why) when it cannot start;
    // the window is then to be closed as a cancel.
    bool Load();
    Result Results() const { return m_flow.Results(); }

    // Controls by the tables' indexes; nullptr for an index no screen uses.
    QRadioButton *Option1(int index) const;
    QLineEdit *TextBox(int index) const;
    QCheckBox *CheckBox(int index) const;
    QPushButton *CmdNav(int index) const;
    QLabel *LabelHeader(int screen) const;
    QLabel *labNote(int screen) const;
    QLabel *LabelOutputMode(int screen) const;
    const CalibrationControls *Calibration(int screen) const;
    QCheckBox *chkStartTWmenu() const { return m_finish[0]; }
    QCheckBox *chkStartBLOmenu() const { return m_finish[1]; }
    QCheckBox *chkStartCTCWmenu() const { return m_finish[2]; }
    QCheckBox *chkMakeParamsPermanent() const { return m_finish[3]; }
    int CurrentScreen() const { return m_flow.CurrentScreen(); }
    BuilderFlow &Flow() { return m_flow; }
    BuilderEngine &Engine() { return m_flow.Engine(); }
    QTimer &WizardCalibrationTimer() { return m_calibrationTimer; }
    int HistoryCount() const { return m_flow.HistoryCount(); }
    int HistoryCapacity() const { return m_flow.HistoryCapacity(); }

    // Single steps of the flow on the answer the controls show (the buttons
    // repeat them while screens pass through).
    void NextScreen(int n);
    void PreviousScreen(int n);
    void ShowScreen(int n);

public slots:
    // Cancel: asks first once a screen was answered; closes as a cancel.
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void BuildPages();
    QWidget *BuildPage(int n);
    void BuildCalibration(int n, QWidget *page, class QGridLayout *grid);
    void CmdNav_Click(int index);
    void Finish();
    void Unload();
    // True once the user has gone past the first screen.
    bool Answered() const;
    // The answer the current screen's controls show.
    BuilderAnswer ReadAnswer() const;
    // Every control as the flow says; the calibration controls of one screen.
    void ShowFlow();
    void ShowCalibration(int n);
    void SetOption(int index, bool checked);
    void CalibrationBox_Click(QLineEdit *box);
    void Capture(bool hundredPercent);
    void WizardCalibrationTimer_Timer();

    QStackedWidget *m_stack = nullptr;
    std::array<QRadioButton *, ScreenVectors::OptionButtons> m_options{};
    std::array<QLineEdit *, BuilderFlow::TextBoxes> m_boxes{};
    QMap<int, QCheckBox *> m_checkBoxes;
    std::array<QLabel *, ScreenVectors::ScreenCount> m_headers{};
    QMap<int, QLabel *> m_notes, m_outputModeLabels;
    QMap<int, CalibrationControls> m_calibration;
    std::array<QCheckBox *, 4> m_finish{};
    std::array<QPushButton *, 5> m_nav{};

    BuilderFlow m_flow;
    QTimer m_calibrationTimer;
    bool m_unloaded = false;
};
