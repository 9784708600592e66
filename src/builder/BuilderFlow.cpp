/*
 * Runs the builder wizard through the screen table without widgets. Load opens and empties the
 * listing, fills each screen's shown state (headings, options, check boxes, output rows,
 * calibration), resets the engine and adds the builder device; Unload undoes this once. The window
 * passes each answer to Next, Back or Finish, which store it with Take and then step with
 * NextScreen or PreviousScreen. Branch and action screens set m_passThrough, and the loops in Next
 * and Back keep stepping past them. A history stack of the screens left lets Back free I/O points,
 * delete listing rows and undo engine actions. Edits reach the builder device and are marked
 * pending, and Finish copies them onto the current device.
 */
#include "BuilderFlow.h"
#include "AppError.h"
#include "ClassArvexQXDevices.h"
#include "ClassQXPID.h"
#include "Devices.h"
#include "Global.h"
#include "GlobalBlockFrame.h"
#include "GlobalDevices.h"
#include "GlobalModifyParamValue.h"
#include "GlobalValueText.h"
#include "MessageHost.h"
#include "ModifyValueRules.h"
#include "ParameterSetHost.h"

#include <cmath>

using namespace ScreenVectors;
namespace P = BlockParameters;

namespace {

// The history starts with this many entries and HistoryPush grows it by the same amount whenever
// it is full.
constexpr int HistoryGrowth = 100;
// Option buttons that start selected.
constexpr int kSelectedAtStart[] = {3, 39, 63, 139};
// The letoff and winder speed screens carry the heading labels 59 and 63.
const QMap<int, int> kHeadingLabelScreen{{59, 123}, {63, 125}};
// Choosing the Run LED point also queues a link to LED 1's status, which Back takes off again.
constexpr int RunLedPoint = BuilderEngine::RunLedPoint;

// Refusals returned by Next; an empty string means the step was taken or simply ended without a
// message.
const QString kChooseOption = QStringLiteral("You must choose one of the available options.");
const QString kCalibrationOrder =
    QStringLiteral("100% calibration must be greater than 0% calibration. Please check your entries.");

// Indexes ScreenTable with no range check, so n must already be a valid screen number.
const ScreenRecord &Record(int n) { return ScreenTable[size_t(n)]; }
// Being online decides whether the permanent box is ticked and enabled and whether calibration can
// read live values.
bool Online() { return Global::ParameterHost().IsPortOpen(); }
bool IsOptionIndex(int i) { return i >= 0 && i < OptionButtons; }
bool IsBox(int i) { return i >= 0 && i < BuilderFlow::TextBoxes; }
// Branch and action screens are never left standing: stepping onto them moves on, and Back over
// them undoes their work and moves on too.
bool PassesAtOnce(const ScreenRecord &r) { return r[ScreenType] == BranchScreen || r[ScreenType] == ActionScreen; }
bool IsIOChoice(const ScreenRecord &r) { return r[ScreenType] == OptionScreen && r[ChoiceMode] == IOAssignment; }

// A relay or frequency/digital output's on and off thresholds, which the
// next screen's first two rows edit; false for another point.
bool ThresholdRows(int point, QPair<int, int> &rows)
{
    const IOBlock b = BuilderEngine::BlockOfPoint(point);
    // The instance number b.n picks the block's own on and off threshold parameters.
    if (b.kind == IOBlock::RelayOutput)
        rows = {P::RelayOutput::OnThreshold(b.n), P::RelayOutput::OffThreshold(b.n)};
    else if (b.kind == IOBlock::FreqDigOutput)
        rows = {P::FreqDigOutput::OnThreshold(b.n), P::FreqDigOutput::OffThreshold(b.n)};
    else
        return false;
    return true;
}

bool IsAnalogInput(int point) { return BuilderEngine::BlockOfPoint(point).kind == IOBlock::AnalogInput; }

// The calibration parameters of an input point (0% cal, 100% cal, bias, gain); false for another point.
bool InputParams(int point, std::array<int, 4> &params)
{
    const IOBlock b = BuilderEngine::BlockOfPoint(point);
    if (b.kind == IOBlock::AnalogInput) {
        namespace A = P::AnalogInput;
        params = {A::Calibration0(b.n), A::Calibration100(b.n), A::Bias(b.n), A::Gain(b.n)};
        return true;
    }
    if (b.kind == IOBlock::FrequencyInput) {
        namespace F = P::FrequencyInput;
        params = {F::Calibration0(b.n), F::Calibration100(b.n), F::Bias(b.n), F::Gain(b.n)};
        return true;
    }
    return false;
}

// Volts of a count text, two decimals with halves to even; empty when the
// text is not a number.
QString VoltsText(const QString &counts, bool fixedTwoDecimals)
{
    bool ok = false;
    const double v = counts.trimmed().toDouble(&ok);
    if (!ok)
        return QString();
    // The product is scaled to hundredths and rounded with nearbyint in the default mode, so 1.234
    // volts gives 123.4, then 123, then 1.23, and 0.125 gives 12.5, then 12, then 0.12.
    const double volts = std::nearbyint(v * ModifyValueRules::VoltsPerCount * 100.0) / 100.0;
    // The general format drops trailing zeros, so 1.50 shows as "1.5" there but as "1.50" in the
    // fixed format.
    return fixedTwoDecimals ? QString::number(volts, 'f', 2) : QString::number(volts, 'g', 10);
}

// May be null when no main device matches the current key; every caller checks for that.
ClassQXPID *CurrentDevice() { return Global::MainDevices().AvxQx().Item(Global::CurrentDeviceKey()); }

// The attributes a value is shown with: the current device's, else the builder's.
qint32 CurrentAttributes(int param)
{
    // An AppError from either device gives attributes 0 instead of reaching the caller.
    try {
        if (ClassQXPID *current = CurrentDevice())
            return current->ParamAttributes(param);
        if (ClassQXPID *builder = BuilderEngine::BuilderDevice())
            return builder->ParamAttributes(param);
    } catch (const AppError &) {
    }
    return 0;
}

} // namespace

// The flow is the engine's view, so the engine's option reads and heading and caption writes land
// in this object's state.
BuilderFlow::BuilderFlow() : m_engine(this) { m_history.resize(HistoryGrowth); }

// Unload guards itself, so this does nothing after Finish or Cancel has already unloaded.
BuilderFlow::~BuilderFlow() { Unload(); }

// ---------------------------------------------------------------- load and unload

bool BuilderFlow::Load()
{
    // Each Load starts a fresh walk: the first screen, an empty history, no timer.
    m_timerOn = false;
    m_currentScreen = 0;
    m_historyTop = 0;
    m_history.assign(HistoryGrowth, 0);

    const QString failed = QStringLiteral("Error in Loading builder");
    // The listing must open and then be emptied; if either fails the user sees one message, and
    // the listing is closed when it was opened.
    if (!m_listing.Open()) {
        Global::ShowMessage(failed, MessageStyle::OkOnly, QString());
        return false;
    }
    if (!m_listing.DeleteAllRecords()) {
        Global::ShowMessage(failed, MessageStyle::OkOnly, QString());
        m_listing.Close();
        return false;
    }

    // The screen table is set up before any record is read below.
    InitScreenVectors(-1);
    // What each screen shows before the flow changes it.
    for (int n = 0; n < ScreenCount; ++n) {
        const ScreenRecord &r = Record(n);
        // A record of type 0 holds no screen and gets no state.
        if (r[ScreenType] == 0)
            continue;
        m_headings[size_t(n)] = ScreenTexts.Heading[size_t(n)];
        switch (r[ScreenType]) {
        case CheckBoxScreen:
            // Every check box starts ticked.
            m_checkBoxes.insert(r[CheckBoxIndex], true);
            break;
        case OptionScreen:
            for (int j = 0; j < r[OptionCount]; ++j)
                if (const int i = r[FirstOption] + j; IsOptionIndex(i)) {
                    m_optionExists[size_t(i)] = true;
                    m_optionEnabled[size_t(i)] = true;
                    m_optionCaptions[size_t(i)] = ScreenTexts.OptionCaption[size_t(i)];
                }
            // Only I/O screens whose heading mode is the batching note get a note slot;
            // PrepareChoice fills it when the screen is shown.
            if (r[ChoiceMode] == IOAssignment && r[RowCount] == HeadingBatchingNote)
                m_notes.insert(n, QString());
            break;
        case OutputBiasGainScreen: {
            // PrepareOutput rewrites these thirteen row parameters in ScreenTable for each output,
            // so the loaded values are kept here to restore them every time.
            std::array<qint16, 13> rows{};
            for (int i = 0; i < 13; ++i)
                rows[size_t(i)] = r[RowParam + i];
            m_outputRows.insert(n, rows);
            // The mode row exists only when the screen has more than two rows.
            if (r[RowCount] > 2)
                m_outputModeShown.insert(n, true);
            m_calibration.insert(n, BuilderCalibrationShown());
            break;
        }
        case InputCalibrationScreen:
            m_calibration.insert(n, BuilderCalibrationShown());
            break;
        default:
            break;
        }
    }
    // Every row box and finish box starts shown, and every finish box ticked.
    m_rowShown.fill(true);
    m_finishShown.fill(true);
    m_finishTicked.fill(true);
    m_permanentEnabled = true;
    // SetOption only touches options marked as existing, so this must follow the loop that marks
    // them.
    for (int i : kSelectedAtStart)
        SetOption(i, true);

    // The engine writes its listing rows into the open listing from now on, and Reset gives it a
    // fresh state.
    m_engine.SetListing(&m_listing);
    m_engine.Reset();
    // An option whose next screen is -1 is not offered (all eleven entries, whatever the count).
    for (int n = 0; n < ScreenCount; ++n) {
        const ScreenRecord &r = Record(n);
        if (r[OptionCount] == 0)
            continue;
        for (int j = 0; j < RowEntries; ++j)
            if (r[OptionNext + j] == -1 && OptionExists(r[FirstOption] + j))
                m_optionEnabled[size_t(r[FirstOption] + j)] = false;
    }

    try {
        // The builder device becomes item 1 of the builder devices, which is where
        // BuilderEngine::BuilderDevice looks for it.
        Global::BuilderDevices().AvxQx().Add(QStringLiteral("BuilderDevice"), 1, QVariant(true));
    } catch (const AppError &) {
        Global::ShowMessage(failed, MessageStyle::OkOnly, QString());
        m_listing.Close();
        return false;
    }
    if (!BuilderEngine::BuilderDevice()) {
        m_listing.Close();
        return false;
    }
    // m_loaded is set only after every step has worked, so a failed Load lets Unload just close
    // the listing and leave the devices alone.
    m_loaded = true;
    ShowScreen(0);
    return true;
}

void BuilderFlow::Unload()
{
    // Unload runs only once; the destructor's later call returns here.
    if (m_unloaded)
        return;
    m_unloaded = true;
    m_timerOn = false;
    // A build that did not finish leaves no assignments behind in the listing.
    if (m_loaded && !m_finished)
        m_listing.DeleteAllRecords();
    m_listing.Close();
    if (!m_loaded)
        return;
    if (ClassQXPID *device = BuilderEngine::BuilderDevice()) {
        // The builder device is only removed when it can still be found as item 1.
        device->SetSoftwareModifiedFlag(false);
        Global::BuilderDevices().AvxQx().Remove(1);
    }
}

void BuilderFlow::Cancel()
{
    // A write value of 0 reports that nothing is to be written, and since m_finished stays false
    // Unload also empties the listing.
    m_result.wizWriteParams = 0;
    Unload();
}

// ---------------------------------------------------------------- answers and clicks

void BuilderFlow::Take(const BuilderAnswer &answer)
{
    // Stores the window's answer in the current screen's state; screen types not listed take
    // nothing.
    const int s = m_currentScreen;
    const ScreenRecord &r = Record(s);
    switch (r[ScreenType]) {
    case OptionScreen:
        // Among this screen's existing options only the one equal to answer.option ends up
        // checked; an option of -1 clears them all.
        for (int j = 0; j < r[OptionCount]; ++j)
            if (const int i = r[FirstOption] + j; OptionExists(i))
                m_optionChecked[size_t(i)] = i == answer.option;
        break;
    case CheckBoxScreen:
        // An answer without a check box value leaves the stored tick as it was.
        if (answer.checkBox && m_checkBoxes.contains(r[CheckBoxIndex]))
            m_checkBoxes[r[CheckBoxIndex]] = *answer.checkBox;
        break;
    case InputCalibrationScreen: {
        // operator[] creates a default entry when this screen has none yet.
        BuilderCalibrationShown &c = m_calibration[s];
        c.minCal = answer.calibration[0];
        c.maxCal = answer.calibration[1];
        c.bias = answer.calibration[2];
        c.gain = answer.calibration[3];
        break;
    }
    case EndScreen:
        m_finishTicked = answer.finish;
        break;
    default:
        break;
    }
}

BuilderAnswer BuilderFlow::Shown() const
{
    // The reverse of Take: the screen's first checked option, its check box, the finish ticks and
    // the calibration texts, with defaults for a screen without calibration state.
    BuilderAnswer answer;
    const int s = m_currentScreen;
    const ScreenRecord &r = Record(s);
    for (int j = 0; j < r[OptionCount] && answer.option < 0; ++j)
        if (OptionValue(r[FirstOption] + j))
            answer.option = r[FirstOption] + j;
    if (r[ScreenType] == CheckBoxScreen && m_checkBoxes.contains(r[CheckBoxIndex]))
        answer.checkBox = m_checkBoxes.value(r[CheckBoxIndex]);
    answer.finish = m_finishTicked;
    const BuilderCalibrationShown &c = Calibration(s);
    answer.calibration = {c.minCal, c.maxCal, c.bias, c.gain};
    return answer;
}

QString BuilderFlow::Next(const BuilderAnswer &answer)
{
    Take(answer);
    // A step onto a branch or action screen sets m_passThrough in PrepareScreen, so the loop keeps
    // stepping, performing each action, until a screen stops. The refusal returned comes from the
    // last step.
    QString refusal = NextScreen(m_currentScreen);
    while (m_passThrough) {
        m_passThrough = false;
        refusal = NextScreen(m_currentScreen);
    }
    return refusal;
}

void BuilderFlow::Back(const BuilderAnswer &answer)
{
    Take(answer);
    // PreviousScreen sets m_passThrough when it lands on a branch or action screen, so Back keeps
    // walking back over them, undoing each, until it reaches a shown screen.
    PreviousScreen(m_currentScreen);
    while (m_passThrough) {
        m_passThrough = false;
        PreviousScreen(m_currentScreen);
    }
}

const BuilderFlow::Result &BuilderFlow::Finish(const BuilderAnswer &answer)
{
    Take(answer);
    m_result.wizWriteParams = 1;
    // The copy has to come before Unload, which removes the builder device; m_finished is set
    // first so Unload keeps the listing.
    CopyBuilderToDevice();
    m_result.FormArgument = m_finishTicked[MakePermanentBox] ? 1 : 0;
    // Only one configuration is started, checked in this order: CTCW, then brake letoff, then
    // turret winder.
    if (m_finishTicked[CtcwBox])
        m_result.wizStartCTCWConfig = 1;
    else if (m_finishTicked[BrakeLetoffBox])
        m_result.wizStartBLOConfig = 1;
    else if (m_finishTicked[TurretWinderBox])
        m_result.wizStartTWConfig = 1;
    m_finished = true;
    Unload();
    return m_result;
}

// ---------------------------------------------------------------- history and options

void BuilderFlow::HistoryPush(int screen)
{
    // Entries at or above m_historyTop are stale and are overwritten as screens are pushed.
    if (m_historyTop >= int(m_history.size()))
        m_history.resize(m_history.size() + HistoryGrowth, 0);
    m_history[size_t(m_historyTop++)] = screen;
}

void BuilderFlow::HistoryPop()
{
    // A pop on an empty history does nothing.
    if (m_historyTop > 0)
        --m_historyTop;
}

bool BuilderFlow::OptionExists(int index) const { return IsOptionIndex(index) && m_optionExists[size_t(index)]; }
bool BuilderFlow::OptionValue(int index) const { return OptionExists(index) && m_optionChecked[size_t(index)]; }
bool BuilderFlow::OptionChecked(int index) const { return OptionValue(index); }
bool BuilderFlow::OptionEnabled(int index) const { return OptionExists(index) && m_optionEnabled[size_t(index)]; }
QString BuilderFlow::OptionCaption(int index) const
{
    // A caption is returned for any index in range, even for an option the table does not use.
    return IsOptionIndex(index) ? m_optionCaptions[size_t(index)] : QString();
}

void BuilderFlow::SetOption(int index, bool checked)
{
    if (OptionExists(index))
        m_optionChecked[size_t(index)] = checked;
}

// The option's tag read as a point number; for example a tag "5" gives 5, while an empty or
// non-numeric tag or an index out of range gives -1.
int BuilderFlow::OptionPoint(int index) const
{
    bool ok = false;
    const int point = IsOptionIndex(index) ? OptionTag[size_t(index)].toInt(&ok) : -1;
    return ok ? point : -1;
}

QString BuilderFlow::Heading(int screen) const
{
    return screen >= 0 && screen < ScreenCount ? m_headings[size_t(screen)] : QString();
}

QString BuilderFlow::RowText(int box) const { return IsBox(box) ? m_rowTexts[size_t(box)] : QString(); }
// Boxes outside the range count as shown.
bool BuilderFlow::RowBoxShown(int box) const { return !IsBox(box) || m_rowShown[size_t(box)]; }

const BuilderCalibrationShown &BuilderFlow::Calibration(int screen) const
{
    // Screens without calibration state all share this one default.
    static const BuilderCalibrationShown none;
    const auto it = m_calibration.constFind(screen);
    return it == m_calibration.constEnd() ? none : it.value();
}

void BuilderFlow::SetLabelHeader(int index, const QString &text)
{
    // Label 59 sets the heading of screen 123 and label 63 that of screen 125; any other index is
    // taken as the screen number itself.
    const int screen = kHeadingLabelScreen.value(index, index);
    if (screen >= 0 && screen < ScreenCount)
        m_headings[size_t(screen)] = text;
}

void BuilderFlow::SetScreenLabelHeader(int index, const QString &text)
{
    if (index >= 0 && index < ScreenCount)
        m_headings[size_t(index)] = text;
}

void BuilderFlow::SetOptionCaption(int index, const QString &text)
{
    if (IsOptionIndex(index))
        m_optionCaptions[size_t(index)] = text;
}

// ---------------------------------------------------------------- Next and Back

void BuilderFlow::ShowScreen(int n)
{
    m_currentScreen = n;
    const ScreenRecord &r = Record(n);
    // A Back field of -1 enables Back; Next and Finish are mutually exclusive, and Finish is
    // offered only when the next screen is LAST_SCREEN.
    m_backEnabled = r[ScreenVectors::BackEnabled] == -1;
    const bool last = r[ScreenVectors::NextScreen] == LAST_SCREEN;
    m_nextEnabled = !last;
    m_finishEnabled = last;
}

QString BuilderFlow::NextScreen(int s)
{
    if (s < 0 || s >= ScreenCount)
        return QString();
    // s is pushed before the step is known to work, and each refusal or stay pops it again, so the
    // history holds only screens actually left.
    HistoryPush(s);
    const ScreenRecord &r = Record(s);
    int n = s;
    switch (r[ScreenType]) {
    case InformationScreen:
    case ParameterRowsScreen:
    case OutputBiasGainScreen:
        n = r[ScreenVectors::NextScreen];
        break;
    case CheckBoxScreen:
        // On a check box screen with choice mode 1, the box sets the builder device's
        // write-entire-set flag, which CopyBuilderToDevice reads at the end.
        if (r[ChoiceMode] == 1)
            if (ClassQXPID *device = BuilderEngine::BuilderDevice())
                device->SetWriteEntireSetFlag(m_checkBoxes.value(r[CheckBoxIndex], false));
        n = r[ScreenVectors::NextScreen];
        // A check box screen that leads to itself is prepared again and stays.
        if (n == s) {
            PrepareScreen(s);
            return QString();
        }
        break;
    case OptionScreen: {
        QString refusal;
        if (!TakeChoice(s, n, refusal))
            return refusal;
        break;
    }
    case InputCalibrationScreen:
        // An order error pops s and keeps the user on the calibration screen with a refusal.
        if (!TakeCalibration(s)) {
            HistoryPop();
            return kCalibrationOrder;
        }
        // The refresh timer stops when a calibration screen is left, and PreviousScreen starts it
        // again on the way back.
        m_timerOn = false;
        n = r[ScreenVectors::NextScreen];
        break;
    case BranchScreen:
        n = m_engine.BranchNext(s);
        break;
    case ActionScreen:
        m_engine.PerformAction(s);
        n = r[ScreenVectors::NextScreen];
        break;
    default:
        // Nothing to take from this screen; it stays.
        HistoryPop();
        return QString();
    }
    // A next screen outside the table leaves the current screen shown.
    if (n < 0 || n >= ScreenCount)
        return QString();
    ShowScreen(n);
    PrepareScreen(n);
    return QString();
}

// The answer of choice screen s; false when the step ends on s.
bool BuilderFlow::TakeChoice(int s, int &n, QString &refusal)
{
    const ScreenRecord &r = Record(s);
    // k is the chosen option's 0-based place on the screen; with FirstOption 40 and option 42
    // chosen, k is 2.
    const int c = m_engine.ScreenChoiceMade(s);
    // A screen that has options must have one chosen, or the step is refused and s is popped.
    if (r[OptionCount] != 0 && c == -1) {
        refusal = kChooseOption;
        HistoryPop();
        return false;
    }
    const int k = c - r[FirstOption];
    switch (r[ChoiceMode]) {
    case NextByChoice:
        n = r[OptionNext + k];
        return true;
    case IOAssignment:
        n = r[OptionNext + k];
        TakeIOChoice(s, c, n);
        return true;
    case FeedbackMethod:
        // Wizard variable 0 takes the 1-based choice. The third option (k 2) clears variable 2 and
        // goes to the screen in the Connection field; any other option sets variable 2 to 1 and
        // goes to NextScreen.
        m_engine.SetWizardVars(0, qint16(k + 1));
        if (k == 2) {
            m_engine.SetWizardVars(2, 0);
            n = r[Connection];
        } else {
            m_engine.SetWizardVars(2, 1);
            n = r[ScreenVectors::NextScreen];
        }
        FixAnswer(s, k);
        return true;
    case SetsVariable:
        // The row parameter entry names which wizard variable is set and the row box entry gives
        // its value; for k 0, variable r[RowParam] gets r[RowBox].
        m_engine.SetWizardVars(r[RowParam + k], r[RowBox + k]);
        n = r[OptionNext + k];
        return true;
    default:
        // Any other choice mode ends the step on s with no refusal.
        return false;
    }
}

// An I/O choice: the point listed, reserved and connected; a relay or
// frequency/digital output also gives the next screen n its rows.
void BuilderFlow::TakeIOChoice(int s, int c, int n)
{
    const ScreenRecord &r = Record(s);
    const int p = OptionPoint(c);
    m_engine.SetCurrentIOPoint(qint16(p));
    // An option without a point sets the current point to -1 and does nothing more.
    if (p == -1)
        return;
    // Screens 3 and 115 take their listing text from wizard variable 0; every other screen uses
    // its ListingText field.
    const int text = (s == 3 || s == 115) ? 26 + m_engine.WizardVars(0) : r[ListingText];
    // The new row's id is kept per screen so that Back deletes exactly this row.
    if (text >= 0 && text < StringCount
        && m_engine.AddARecord(&m_listing, qint16(p), BuilderEngine::IOLongName(p), BuilderStrings[size_t(text)]))
        m_answerRow.insert(s, m_listing.LastRowId());
    // ReserveIO returns false for a point that is already reserved; the choice goes ahead either
    // way.
    m_engine.ReserveIO(p);
    // Points with a connection parameter get the record's Connection value; points without one
    // return 0 and are skipped.
    if (const int connection = BuilderEngine::ConnectionParam(p))
        m_engine.SetBuilderParam(connection, r[Connection]);
    // The next screen's first two row parameters become this output's on and off thresholds, so
    // that screen edits this output's values.
    if (QPair<int, int> rows; ThresholdRows(p, rows) && n >= 0 && n < ScreenCount) {
        ScreenTable[size_t(n)][RowParam] = qint16(rows.first);
        ScreenTable[size_t(n)][RowParam + 1] = qint16(rows.second);
    }
    if (p == RunLedPoint)
        m_engine.ProcessLinks(BuilderEngine::LinkRequestAdd, r[Connection], P::LedOutput::Status(1), -1, 0);
}

// An application choice fixes the answer of the screen its option names.
void BuilderFlow::FixAnswer(int s, int k)
{
    // The chosen option's next-screen entry names the screen whose answer is fixed. RowBox + k
    // gives the 1-based option to check there (2 checks its second option), and every option on
    // that screen is disabled.
    const ScreenRecord &r = Record(s);
    const int fixed = r[OptionNext + k];
    if (fixed < 0 || fixed >= ScreenCount)
        return;
    const ScreenRecord &t = Record(fixed);
    for (int j = 0; j < t[OptionCount]; ++j) {
        const int i = t[FirstOption] + j;
        SetOption(i, j + 1 == r[RowBox + k]);
        if (OptionExists(i))
            m_optionEnabled[size_t(i)] = false;
    }
}

// The calibration answer: 0% below 100%, then the four boxes stored.
bool BuilderFlow::TakeCalibration(int s)
{
    // A point that is not an input is accepted with nothing stored.
    std::array<int, 4> params{};
    const BuilderCalibrationShown &c = Calibration(s);
    if (!InputParams(c.point, params))
        return true;
    // The check compares the values the builder device already holds, before the four texts are
    // written; for example 0% 500 and 100% 500 is refused.
    if (m_engine.GetBuilderParam(params[0]) >= m_engine.GetBuilderParam(params[1]))
        return false;
    const QString texts[4] = {c.minCal, c.maxCal, c.bias, c.gain};
    // Each text goes through SetBuilderParam, so a text the device refuses leaves its old value.
    for (int i = 0; i < 4; ++i)
        m_engine.SetBuilderParam(params[size_t(i)], texts[i]);
    return true;
}

// Undoes in two parts: first what s itself holds (the points of its checked I/O options, or the
// work of a branch or action screen), then the answer of the screen on top of the history, which
// is shown and popped.
void BuilderFlow::PreviousScreen(int s)
{
    m_timerOn = false;
    if (s < 0 || s >= ScreenCount)
        return;
    const ScreenRecord &r = Record(s);
    if (IsIOChoice(r)) {
        for (int j = 0; j < r[OptionCount]; ++j) {
            const int i = r[FirstOption] + j;
            if (!OptionValue(i))
                continue;
            m_engine.ReleaseIOReserve(OptionPoint(i));
            m_optionEnabled[size_t(i)] = true;
            SetOption(i, false);
        }
    } else if (PassesAtOnce(r)) {
        m_engine.UndoAction(s);
    }
    // With an empty history Back stays on s.
    if (m_historyTop == 0)
        return;
    const int q = m_history[size_t(m_historyTop - 1)];
    const ScreenRecord &rq = Record(q);
    if (IsIOChoice(rq)) {
        // The answer of q is taken back: its connection is cleared, a Run LED link is undone, its
        // point is freed and its listing row deleted.
        const int c = m_engine.ScreenChoiceMade(q);
        const int p = c >= 0 ? OptionPoint(c) : -1;
        if (const int connection = BuilderEngine::ConnectionParam(p))
            m_engine.ClearBuilderParam(connection);
        if (p == RunLedPoint)
            m_engine.ProcessLinks(BuilderEngine::LinkRequestUndo, 0, 0, 0, 0);
        // The answer is taken back whole: its point is free again and its row gone.
        if (p != -1)
            m_engine.ReleaseIOReserve(p);
        if (m_answerRow.contains(q))
            m_listing.DeleteRow(m_answerRow.take(q));
    } else if (rq[ScreenType] == InputCalibrationScreen) {
        // Going back onto a calibration screen starts its refresh timer again.
        m_timerOn = true;
    }
    ShowScreen(q);
    HistoryPop();
    // When q is a branch or action screen, the loop in Back carries on past it.
    if (PassesAtOnce(rq))
        m_passThrough = true;
}

// ---------------------------------------------------------------- preparing screens

void BuilderFlow::PrepareScreen(int n)
{
    switch (Record(n)[ScreenType]) {
    case OptionScreen:
        PrepareChoice(n);
        break;
    case InputCalibrationScreen:
        PrepareCalibration(n);
        break;
    case ParameterRowsScreen:
        ShowRows(n);
        break;
    case EndScreen:
        PrepareFinish();
        break;
    case OutputBiasGainScreen:
        PrepareOutput(n);
        break;
    case BranchScreen:
    case ActionScreen:
        // Setting this makes the loop in Next or Back step on at once.
        m_passThrough = true;
        break;
    default:
        break;
    }
}

void BuilderFlow::PrepareChoice(int n)
{
    const ScreenRecord &r = Record(n);
    if (r[ChoiceMode] == IOAssignment) {
        // A reserved point is not offered again.
        for (int j = 0; j < r[OptionCount]; ++j) {
            const int i = r[FirstOption] + j;
            if (OptionTag[size_t(i)].isEmpty() || OptionPoint(i) == -1)
                continue;
            // Each option with a point is offered only while that point is free; options without a
            // point tag keep their state.
            m_optionEnabled[size_t(i)] = !m_engine.IOReserved(OptionPoint(i));
        }
        if (r[RowCount] == HeadingByApplication) {
            // Wizard variable 0 picks a row box entry, which gives the heading's string; for app 2
            // that is r[RowBox + 2].
            const int app = m_engine.WizardVars(0);
            if (app >= 0 && app < RowEntries) {
                const int text = r[RowBox + app];
                if (text >= 0 && text < StringCount)
                    m_headings[size_t(n)] = BuilderStrings[size_t(text)];
            }
        } else if (r[RowCount] == HeadingBatchingNote && m_notes.contains(n)) {
            // The note is string 0 while the screen's sixth option is offered, else string 1.
            m_notes[n] = BuilderStrings[OptionEnabled(r[FirstOption] + 5) ? 0 : 1];
        }
    }
    // A choice screen with action index 1 passes on without stopping.
    if (r[ActionIndex] == 1)
        m_passThrough = true;
}

QString BuilderFlow::FormatValue(int param) const
{
    const qint32 attributes = CurrentAttributes(param);
    // A two-word parameter is formatted together with its high word; any other is formatted alone.
    if (const int high = P::HighWordOf(param))
        return Global::FormatParamValue(m_engine.GetBuilderParam(param), attributes, m_engine.GetBuilderParam(high));
    return Global::MainDevices().AvxQx().QXFormat(m_engine.GetBuilderParam(param), attributes, 0);
}

void BuilderFlow::ShowRows(int n)
{
    const ScreenRecord &r = Record(n);
    // Fills each row box with its parameter's formatted builder value; rows whose box is out of
    // range are skipped.
    for (int i = 0; i < r[RowCount] && i < RowEntries; ++i)
        if (const int box = r[RowBox + i]; IsBox(box))
            m_rowTexts[size_t(box)] = FormatValue(r[RowParam + i]);
}

void BuilderFlow::PrepareFinish()
{
    // At most one configuration box is shown: application 7 shows CTCW, 8 shows brake letoff,
    // otherwise wizard variable 5 equal to 1 shows turret winder. Hidden boxes are unticked.
    const int app = m_engine.WizardVars(0);
    int shown = -1;
    if (app == 7)
        shown = CtcwBox;
    else if (app == 8)
        shown = BrakeLetoffBox;
    else if (m_engine.WizardVars(5) == 1)
        shown = TurretWinderBox;
    for (int box : {TurretWinderBox, BrakeLetoffBox, CtcwBox}) {
        m_finishShown[size_t(box)] = box == shown;
        if (box != shown)
            m_finishTicked[size_t(box)] = false;
    }
    // Making the change permanent is ticked and enabled only while online.
    m_finishTicked[MakePermanentBox] = Online();
    m_permanentEnabled = Online();
}

void BuilderFlow::PrepareOutput(int n)
{
    const int p = m_engine.CurrentIOPoint();
    const QString name = BuilderEngine::IOShortName(p);
    BuilderCalibrationShown &c = m_calibration[n];
    c.point = p;
    c.biasVerbage = QStringLiteral("What value do you wish ") + name + QStringLiteral(" to have when output is 0%?");
    c.gainVerbage = QStringLiteral("What value do you wish ") + name + QStringLiteral(" to have when output is 100%?");
    // The rows as loaded are analog output 1's gain, bias and mode; another
    // output's gain and bias take the first two.
    ScreenRecord &r = ScreenTable[size_t(n)];
    // The rows are restored from the loaded copy first, so an earlier output's rewrite does not
    // carry over.
    const std::array<qint16, 13> loaded = m_outputRows.value(n);
    for (int i = 0; i < 13; ++i)
        r[RowParam + i] = loaded[size_t(i)];
    const int rows = r[RowCount];
    const IOBlock output = BuilderEngine::BlockOfPoint(p);
    const bool mode = output.kind == IOBlock::AnalogOutput && output.n == 1;
    constexpr int secondOutputStep = P::AnalogOutput::Gain(2) - P::AnalogOutput::Gain(1);
    constexpr std::array<int, 2> freqDigRows{P::FreqDigOutput::Gain1, P::FreqDigOutput::Bias1};
    // Analog output 2 moves every row except the last by the step between the two outputs' gains.
    // Outputs other than analog output 1 take the frequency/digital gain and bias in their first
    // two rows. For example, with three rows, analog output 2 shifts rows 0 and 1 and leaves the
    // mode row hidden.
    if (output.kind == IOBlock::AnalogOutput && output.n == 2)
        for (int i = 0; i < rows - 1; ++i)
            r[RowParam + i] = qint16(loaded[size_t(i)] + secondOutputStep);
    else if (!mode)
        for (int i = 0; i < rows - 1 && i < int(freqDigRows.size()); ++i)
            r[RowParam + i] = qint16(freqDigRows[size_t(i)]);
    m_headings[size_t(n)] =
        (mode ? QStringLiteral("Set Bias, Gain and Mode for ") : QStringLiteral("Set Bias and Gain for ")) + name
        + QStringLiteral(":");
    if (m_outputModeShown.contains(n))
        m_outputModeShown[n] = mode;
    if (IsBox(r[RowBox + 2]))
        m_rowShown[size_t(r[RowBox + 2])] = mode;
    // Without a mode row the last row is neither formatted nor shown.
    for (int i = 0; i < (mode ? rows : rows - 1); ++i)
        if (const int box = r[RowBox + i]; IsBox(box))
            m_rowTexts[size_t(box)] = Global::MainDevices().AvxQx().QXFormat(m_engine.GetBuilderParam(r[RowParam + i]),
                                                                             CurrentAttributes(r[RowParam + i]), 0);
}

void BuilderFlow::PrepareCalibration(int n)
{
    const int p = m_engine.CurrentIOPoint();
    const QString name = BuilderEngine::IOShortName(p);
    BuilderCalibrationShown &c = m_calibration[n];
    c.point = p;
    m_headings[size_t(n)] = QStringLiteral("Calibrate signal input for ") + name + QStringLiteral(":");
    c.biasVerbage = QStringLiteral("What value do you wish ") + name + QStringLiteral(" to have when input is 0%?");
    c.gainVerbage = QStringLiteral("What value do you wish ") + name + QStringLiteral(" to have when input is 100%?");
    // Starts the refresh timer; RefreshCalibration only acts on the current screen, so this relies
    // on ShowScreen having made n current first.
    m_timerOn = true;
    std::array<int, 4> params{};
    if (!InputParams(p, params))
        return; // no input: the screen reads and writes nothing
    c.minCal = QString::number(m_engine.GetBuilderParam(params[0]));
    c.maxCal = QString::number(m_engine.GetBuilderParam(params[1]));
    const bool analog = IsAnalogInput(p);
    c.voltsShown = analog;
    if (analog) {
        c.minVolts = VoltsText(c.minCal, false);
        c.maxVolts = VoltsText(c.maxCal, false);
    }
    const bool online = Online();
    // Reading live values is enabled only online, and the live volts box only for an analog input.
    c.text2Caption = analog ? QStringLiteral("Calibration:") : QStringLiteral("Frequency:");
    c.presentEnabled = online;
    c.text1Enabled = online && analog;
    RefreshCalibration();
}

// ---------------------------------------------------------------- calibration and value boxes

void BuilderFlow::RefreshCalibration()
{
    // Refreshes the live reading and reloads the boxes from the builder device, but only while the
    // current screen is a calibration screen that has state.
    const int n = m_currentScreen;
    if (Record(n)[ScreenType] != InputCalibrationScreen || !m_calibration.contains(n))
        return;
    BuilderCalibrationShown &c = m_calibration[n];
    const int p = c.point;
    std::array<int, 4> params{};
    if (!InputParams(p, params))
        return;
    const int status = BuilderEngine::IOStatusParam(p);
    const ClassQXPID *current = CurrentDevice();
    // The live value is the point's status on the current device, or 0 when there is no current
    // device.
    c.text2 =
        Global::MainDevices().AvxQx().QXFormat(current ? current->ParamValue(status) : 0, CurrentAttributes(status), 0);
    const ClassQXPID *builder = BuilderEngine::BuilderDevice();
    const auto builderText = [&](int param) {
        return builder
            ? Global::BuilderDevices().AvxQx().QXFormat(builder->ParamValue(param), builder->ParamAttributes(param), 0)
            : QString();
    };
    const bool analog = IsAnalogInput(p);
    if (analog) {
        const QString volts = VoltsText(c.text2, false);
        if (!volts.isEmpty())
            c.text1 = volts;
    } else {
        c.text1.clear();
    }
    c.text1Shown = analog;
    c.minCal = builderText(params[0]);
    c.maxCal = builderText(params[1]);
    if (analog) {
        // A text that does not read as a number leaves the volts as they were.
        const QString minVolts = VoltsText(c.minCal, false);
        // The 100% volts use fixed two decimals and the 0% volts the general format.
        const QString maxVolts = VoltsText(c.maxCal, true);
        if (!minVolts.isEmpty())
            c.minVolts = minVolts;
        if (!maxVolts.isEmpty())
            c.maxVolts = maxVolts;
    }
    c.bias = builderText(params[2]);
    c.gain = builderText(params[3]);
}

void BuilderFlow::Capture(bool hundredPercent)
{
    const int n = m_currentScreen;
    // Takes the present status reading of the current device as the builder's 0% or 100%
    // calibration; nothing happens without an input point or a current device.
    const int p = Calibration(n).point;
    std::array<int, 4> params{};
    ClassQXPID *current = CurrentDevice();
    if (!InputParams(p, params) || !current)
        return;
    const int status = BuilderEngine::IOStatusParam(p);
    const QString text =
        Global::MainDevices().AvxQx().QXFormat(current->ParamValue(status), CurrentAttributes(status), 0);
    const int param = params[hundredPercent ? 1 : 0];
    m_engine.SetBuilderParam(param, text);
    // A refused value leaves the box on what the builder device holds.
    BuilderCalibrationShown &c = m_calibration[n];
    (hundredPercent ? c.maxCal : c.minCal) = QString::number(m_engine.GetBuilderParam(param));
}

// An accepted edit counts as the builder's, so Finish copies it online or offline.
void BuilderFlow::EditBuilderParam(const Editor &editor, int param, std::optional<int> mode, int param2)
{
    ClassQXPID *device = BuilderEngine::BuilderDevice();
    if (!device || !editor)
        return;
    // Values before and after the edit are compared, and only a changed value is marked pending; a
    // param2 of 0 means there is no second word.
    const qint32 before = device->ParamValue(param);
    const qint32 before2 = param2 ? device->ParamValue(param2) : 0;
    editor(param, mode, param2);
    if (device->ParamValue(param) != before)
        device->SetParamWriteFlag(param, WriteFlagPending);
    if (param2 && device->ParamValue(param2) != before2)
        device->SetParamWriteFlag(param2, WriteFlagPending);
}

void BuilderFlow::EditRowBox(int box, const Editor &editor)
{
    const ScreenRecord &r = Record(m_currentScreen);
    // The first row showing this box is edited, as two words with its high word when it has one,
    // and the box text is then refreshed.
    for (int i = 0; i < r[RowCount] && i < RowEntries; ++i) {
        if (r[RowBox + i] != box)
            continue;
        const int param = r[RowParam + i];
        if (const int high = P::HighWordOf(param))
            EditBuilderParam(editor, param, Global::ModifyTwoWord, high);
        else
            EditBuilderParam(editor, param);
        if (IsBox(box))
            m_rowTexts[size_t(box)] = FormatValue(param);
        return;
    }
}

void BuilderFlow::EditCalibrationBox(CalibrationBox box, const Editor &editor)
{
    std::array<int, 4> params{};
    if (!m_calibration.contains(m_currentScreen) || !InputParams(Calibration(m_currentScreen).point, params))
        return;
    switch (box) {
    case MinCalBox:
        EditBuilderParam(editor, params[0]);
        break;
    case MaxCalBox:
        EditBuilderParam(editor, params[1]);
        break;
    // The volts boxes edit the same calibration parameters as the count boxes, in volts mode.
    case MinVoltsBox:
        EditBuilderParam(editor, params[0], Global::ModifyVolts);
        break;
    case MaxVoltsBox:
        EditBuilderParam(editor, params[1], Global::ModifyVolts);
        break;
    case BiasBox:
        EditBuilderParam(editor, params[2]);
        break;
    case GainBox:
        EditBuilderParam(editor, params[3]);
        break;
    }
}

// ---------------------------------------------------------------- finish

void BuilderFlow::CopyBuilderToDevice()
{
    ClassQXPID *b = BuilderEngine::BuilderDevice();
    ClassQXPID *c = CurrentDevice();
    if (!b || !c)
        return;
    const ClassArvexQXDevices &devices = Global::MainDevices().AvxQx();
    const QVariant key = Global::CurrentDeviceKey();
    // Copies up to the lowest of LastParam and both devices' last software parameter; for example,
    // with 300 builder parameters and 250 current ones (LastParam above both) it stops at 249.
    const int last = std::min({P::LastParam, int(b->ParamCountSoftware()) - 1, int(c->ParamCountSoftware()) - 1});
    const bool whole = b->WriteEntireSetFlag();
    // With the whole set flagged, every editable parameter is copied and marked held on the
    // current device; otherwise only values pending on the builder device are copied. The
    // builder's flag is cleared, and the current device's is set once the copy is done.
    if (whole)
        b->SetWriteEntireSetFlag(false);
    for (int n = P::FirstBlockParam; n <= last; ++n) {
        if (!Global::IsParamEditable(devices, key, n))
            continue;
        if (whole)
            c->SetParamWriteFlag(n, WriteFlagHeld);
        else if (b->ParamWriteFlag(n) != WriteFlagPending)
            continue;
        c->SetParamValue(n, b->ParamValue(n));
    }
    c->SetWriteEntireSetFlag(true);
}
