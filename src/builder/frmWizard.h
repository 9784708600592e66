#pragma once
// "QX Builder": configures a controller from the answers to the table-driven
// screens. Every answer goes to the builder's own device; Finish copies it
// into the current device and hands back what the main window is to do next.
// Each screen is one page, built from the tables' visible texts; the option
// buttons, value boxes and labels are addressed by the tables' indexes.

#include "BuilderEngine.h"
#include "IOListingRecordset.h"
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

class frmWizard : public QDialog, public BuilderView
{
    Q_OBJECT
public:
    // What the window hands back when it closes.
    struct Result
    {
        quint8 wizWriteParams = 0; // 1 after Finish
        quint8 FormArgument = 0;   // 1: make the parameters permanent
        quint8 wizStartCTCWConfig = 0;
        quint8 wizStartBLOConfig = 0;
        quint8 wizStartTWConfig = 0;
    };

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
    Result Results() const { return m_result; }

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
    int CurrentScreen() const { return m_currentScreen; }
    BuilderEngine &Engine() { return m_engine; }
    QTimer &WizardCalibrationTimer() { return m_calibrationTimer; }
    int HistoryCount() const { return m_historyTop; }
    int HistoryCapacity() const { return int(m_history.size()); }

    // The navigation steps (the buttons repeat them while screens pass through).
    void NextScreen(int n);
    void PreviousScreen(int n);
    void ShowScreen(int n);
    void CopyBuilderToDevice();

    // BuilderView
    bool OptionValue(int index) const override;
    void SetLabelHeader(int index, const QString &text) override;
    void SetScreenLabelHeader(int index, const QString &text) override;
    void SetOptionCaption(int index, const QString &text) override;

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
    void MoveTo(int from, int to);
    void PrepareScreen(int n);
    void PrepareCalibration(int n);
    void PrepareOutput(int n);
    void PrepareFinish();
    void ShowRows(int n);
    bool TakeCalibration(int s);
    void HistoryPush(int screen);
    void HistoryPop();
    void SetOption(int index, bool checked);
    int OptionPoint(int index) const;
    void TextBox_Click(int index);
    void CalibrationBox_Click(QLineEdit *box);
    void AutoCapture(bool hundredPercent);
    void WizardCalibrationTimer_Timer();
    // The calibration parameters of an input point (0% cal, 100% cal, bias, gain); false for another point.
    static bool InputParams(int point, std::array<int, 4> &params);
    QString FormatValue(int param) const;
    qint32 CurrentAttributes(int param) const;

    QStackedWidget *m_stack = nullptr;
    std::array<QRadioButton *, ScreenVectors::OptionButtons> m_options{};
    std::array<QLineEdit *, 41> m_boxes{};
    QMap<int, QCheckBox *> m_checkBoxes;
    std::array<QLabel *, ScreenVectors::ScreenCount> m_headers{};
    QMap<int, QLabel *> m_notes, m_outputModeLabels;
    QMap<int, CalibrationControls> m_calibration;
    std::array<QCheckBox *, 4> m_finish{};
    std::array<QPushButton *, 5> m_nav{};
    QMap<int, int> m_calibrationPoint;              // screen -> point shown (the frame's Tag)
    QMap<int, qint64> m_answerRow;                  // I/O screen -> listing row its answer added
    QMap<int, std::array<qint16, 13>> m_outputRows; // output screens' rows as loaded

    BuilderEngine m_engine;
    IOListingRecordset m_listing;
    QTimer m_calibrationTimer;
    Result m_result;
    int m_currentScreen = 0;
    std::vector<int> m_history;
    int m_historyTop = 0;
    bool m_passThrough = false;
    bool m_loaded = false;
    bool m_unloaded = false;
    bool m_finished = false;
};
