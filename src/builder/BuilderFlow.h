#pragma once
// The builder's screen flow without widgets: the screen history, Next and
// Back on every screen type and choice mode, the I/O listing rows and
// reservations, the builder parameters an answer sets, the row parameters it
// patches on the next screen, and Finish's copy into the current device.
// It takes the user's answers as plain values (BuilderAnswer) and keeps what
// every screen is to show (option states, headings, row values, the
// calibration and finish boxes); the window shows that and decides nothing.

#include "BuilderEngine.h"
#include "IOListingRecordset.h"
#include "ScreenVectors.h"

#include <QMap>
#include <QString>
#include <array>
#include <functional>
#include <optional>
#include <vector>

// What the user answered on the screen shown, as the window reads its controls.
struct BuilderAnswer
{
    int option = -1;                    // Option1 index selected among the screen's options; -1 none
    std::optional<bool> checkBox;       // the screen's CheckBox, when it has one
    std::array<bool, 4> finish{};       // finish screen: turret winder, brake letoff, CTCW, make permanent
    std::array<QString, 4> calibration; // calibration screen: 0% cal, 100% cal, bias and gain boxes
};

// What a calibration or output screen shows besides its heading.
struct BuilderCalibrationShown
{
    int point = -1; // the input or output the screen works on
    QString biasVerbage, gainVerbage;
    QString minCal, maxCal, minVolts, maxVolts, bias, gain;
    QString text1, text2; // present voltage and value
    QString text2Caption = QStringLiteral("Calibration:");
    bool voltsShown = true;     // the volts boxes and their labels
    bool text1Shown = true;     // the present voltage and its label
    bool presentEnabled = true; // present value row and the Auto buttons
    bool text1Enabled = true;
};

class BuilderFlow : public BuilderView
{
public:
    // What the builder hands the main window when it closes.
    struct Result
    {
        quint8 wizWriteParams = 0; // 1 after Finish
        quint8 FormArgument = 0;   // 1: make the parameters permanent
        quint8 wizStartCTCWConfig = 0;
        quint8 wizStartBLOConfig = 0;
        quint8 wizStartTWConfig = 0;
    };

    enum FinishBox { TurretWinderBox, BrakeLetoffBox, CtcwBox, MakePermanentBox, FinishBoxCount };
    // Which calibration box a click edits.
    enum CalibrationBox { MinCalBox, MaxCalBox, MinVoltsBox, MaxVoltsBox, BiasBox, GainBox };
    // Opens the parameter editor on a builder parameter (mode and second
    // parameter as Global::ModifyParamValue takes them).
    using Editor = std::function<void(int param, std::optional<int> mode, int param2)>;

    static constexpr int TextBoxes = 41;

    BuilderFlow();
    ~BuilderFlow() override;
    BuilderFlow(const BuilderFlow &) = delete;
    BuilderFlow &operator=(const BuilderFlow &) = delete;

    // Listing emptied, tables filled, builder device added, screen 0 current.
    // False, after saying why, when the builder cannot start.
    bool Load();
    // Ends the run: an unfinished build leaves no listing rows; the builder
    // device goes. Safe to call more than once and after a failed Load.
    void Unload();
    // Cancel: nothing for the main window to write.
    void Cancel();
    const Result &Results() const { return m_result; }

    // The answer on the screen shown becomes the flow's.
    void Take(const BuilderAnswer &answer);
    // The screen shown as an answer left unchanged would read it.
    BuilderAnswer Shown() const;
    // One click on Next or Back: the step, repeated over the screens passed
    // at once. A refusal's message comes back; empty when the step went on.
    QString Next(const BuilderAnswer &answer);
    void Back(const BuilderAnswer &answer);
    // Finish: the builder device copied into the current device; what the
    // main window is to do next.
    const Result &Finish(const BuilderAnswer &answer);

    // Single steps on screen s (the buttons repeat them while PassThrough()).
    QString NextScreen(int s);
    void PreviousScreen(int s);
    void ShowScreen(int n);
    void CopyBuilderToDevice();

    // The calibration screen shown: the 500 ms refresh, and an Auto capture
    // of the present input as its 0% or 100% calibration.
    void RefreshCalibration();
    void Capture(bool hundredPercent);
    // A click on a value box of the screen shown opens the editor on its
    // parameter; an accepted change counts as the builder's.
    void EditRowBox(int box, const Editor &editor);
    void EditCalibrationBox(CalibrationBox box, const Editor &editor);

    // What to show.
    int CurrentScreen() const { return m_currentScreen; }
    bool BackEnabled() const { return m_backEnabled; }
    bool NextEnabled() const { return m_nextEnabled; }
    bool FinishEnabled() const { return m_finishEnabled; }
    bool PassThrough() const { return m_passThrough; }
    bool CalibrationTimerOn() const { return m_timerOn; }
    bool OptionChecked(int index) const;
    bool OptionEnabled(int index) const;
    QString OptionCaption(int index) const;
    QString Heading(int screen) const;
    QString Note(int screen) const { return m_notes.value(screen); }
    bool CheckBoxTicked(int index) const { return m_checkBoxes.value(index); }
    QString RowText(int box) const;
    bool RowBoxShown(int box) const;
    bool OutputModeShown(int screen) const { return m_outputModeShown.value(screen, true); }
    const BuilderCalibrationShown &Calibration(int screen) const;
    bool FinishBoxShown(FinishBox box) const { return m_finishShown[size_t(box)]; }
    bool FinishBoxTicked(FinishBox box) const { return m_finishTicked[size_t(box)]; }
    bool MakePermanentEnabled() const { return m_permanentEnabled; }
    int HistoryCount() const { return m_historyTop; }
    int HistoryCapacity() const { return int(m_history.size()); }
    BuilderEngine &Engine() { return m_engine; }
    const BuilderEngine &Engine() const { return m_engine; }

    // BuilderView: the engine reads options and changes texts through the flow.
    bool OptionValue(int index) const override;
    void SetLabelHeader(int index, const QString &text) override;
    void SetScreenLabelHeader(int index, const QString &text) override;
    void SetOptionCaption(int index, const QString &text) override;

private:
    void HistoryPush(int screen);
    void HistoryPop();
    void SetOption(int index, bool checked);
    int OptionPoint(int index) const;
    bool OptionExists(int index) const;
    bool TakeChoice(int s, int &n, QString &refusal);
    void TakeIOChoice(int s, int c, int n);
    void FixAnswer(int s, int k);
    bool TakeCalibration(int s);
    void PrepareScreen(int n);
    void PrepareChoice(int n);
    void PrepareCalibration(int n);
    void PrepareOutput(int n);
    void PrepareFinish();
    void ShowRows(int n);
    void EditBuilderParam(const Editor &editor, int param, std::optional<int> mode = std::nullopt, int param2 = 0);
    QString FormatValue(int param) const;

    BuilderEngine m_engine;
    IOListingRecordset m_listing;
    Result m_result;
    int m_currentScreen = 0;
    std::vector<int> m_history;
    int m_historyTop = 0;
    bool m_passThrough = false;
    bool m_timerOn = false;
    bool m_backEnabled = false, m_nextEnabled = true, m_finishEnabled = false;
    bool m_loaded = false, m_unloaded = false, m_finished = false;

    std::array<bool, ScreenVectors::OptionButtons> m_optionExists{}, m_optionChecked{}, m_optionEnabled{};
    std::array<QString, ScreenVectors::OptionButtons> m_optionCaptions;
    std::array<QString, ScreenVectors::ScreenCount> m_headings;
    QMap<int, QString> m_notes;
    QMap<int, bool> m_checkBoxes;
    std::array<QString, TextBoxes> m_rowTexts;
    std::array<bool, TextBoxes> m_rowShown{};
    QMap<int, bool> m_outputModeShown;
    QMap<int, BuilderCalibrationShown> m_calibration; // calibration and output screens
    std::array<bool, FinishBoxCount> m_finishShown{}, m_finishTicked{};
    bool m_permanentEnabled = true;
    QMap<int, qint64> m_answerRow;                  // I/O screen -> listing row its answer added
    QMap<int, std::array<qint16, 13>> m_outputRows; // output screens' rows as loaded
};
