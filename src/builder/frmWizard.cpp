/*
 * Builds one page per screen record from ScreenTexts, keeps pointers to the option buttons, value
 * boxes, check boxes and calibration controls by their table indexes, and leaves every decision to
 * the BuilderFlow m_flow. Each step reads the current screen's controls into a BuilderAnswer with
 * ReadAnswer, hands it to the flow, then calls ShowFlow, which sets every built control from the
 * flow's state. Pages exist only after Load has built them, and Unload runs at most once, guarded
 * by m_unloaded. Value boxes are read-only: a click or Return opens the parameter editor through
 * eventFilter. A 500 ms timer refreshes calibration readings while the flow asks for it.
 */
#include "frmWizard.h"
#include "ClassArvexQXDevices.h"
#include "ClassMyHtmlHelp.h"
#include "Devices.h"
#include "Global.h"
#include "GlobalDevices.h"
#include "GlobalHelp.h"
#include "GlobalModifyParamValue.h"
#include "HelpKey.h"
#include "MessageHost.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QVBoxLayout>

using namespace ScreenVectors;

namespace {

// The same topic serves the F1 key installed in the constructor and the Help button in
// CmdNav_Click.
const char *const HelpTopic = "html\\Build Application.htm";

// Indexes ScreenTable without a check, so n must lie in 0..ScreenCount-1 (0..250).
const ScreenRecord &Record(int n) { return ScreenTable[size_t(n)]; }

// Sets a control's text only when it changes, so an unchanged box keeps its cursor.
template <class W>
void SetText(W *w, const QString &text)
{
    // A null widget is skipped, so callers can pass controls that a screen never built.
    if (w && w->text() != text)
        w->setText(text);
}

void SetShown(QWidget *w, bool shown)
{
    // isHidden() equal to shown means the widget is in the wrong state, for example hidden while
    // it should be shown; only then is setVisible called.
    if (w && w->isHidden() == shown)
        w->setVisible(shown);
}

void SetEnabled(QWidget *w, bool enabled)
{
    if (w)
        w->setEnabled(enabled);
}

// The parameter editor on the builder device.
void OpenEditor(int param, std::optional<int> mode, int param2)
{
    // Passed as the editor callback to the flow's EditRowBox and EditCalibrationBox; it always
    // edits on the builder device's AvxQx.
    Global::ModifyParamValue(Global::BuilderDevices().AvxQx(), 1, param, mode, param2);
}

} // namespace

frmWizard::frmWizard(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("QX Builder"));
    setObjectName(QStringLiteral("frmWizard"));
    // Ticks every 500 ms, but only while ShowFlow finds the flow's CalibrationTimerOn true.
    m_calibrationTimer.setInterval(500);
    connect(&m_calibrationTimer, &QTimer::timeout, this, [this] { WizardCalibrationTimer_Timer(); });

    auto *layout = new QVBoxLayout(this);
    m_stack = new QStackedWidget(this);
    layout->addWidget(m_stack, 1);
    auto *buttons = new QHBoxLayout;
    // The index order is relied on elsewhere: CmdNav_Click switches on 0 Help, 1 Cancel, 2 Back, 3
    // Next, 4 Finish, and ShowFlow enables m_nav[2..4].
    const char *captions[5] = {"Help", "Cancel", "< &Back", "&Next >", "&Finish"};
    for (int i = 0; i < 5; ++i) {
        m_nav[size_t(i)] = new QPushButton(QString::fromLatin1(captions[i]), this);
        m_nav[size_t(i)]->setObjectName(QStringLiteral("CmdNav(%1)").arg(i));
        // With auto-default off, Return does not press a navigation button; Return on a value box
        // goes to eventFilter instead.
        m_nav[size_t(i)]->setAutoDefault(false);
        connect(m_nav[size_t(i)], &QPushButton::clicked, this, [this, i] { CmdNav_Click(i); });
        buttons->addWidget(m_nav[size_t(i)]);
        // The stretch after Cancel keeps Help and Cancel on the left and Back, Next and Finish on
        // the right.
        if (i == 1)
            buttons->addStretch(1);
    }
    layout->addLayout(buttons);
    HelpKey::Install(this, QString::fromLatin1(HelpTopic));
    // 8355 x 5860 twips.
    resize(557, 391);
}

// Safe after Finish or a cancel, because Unload returns at once when m_unloaded is already set.
frmWizard::~frmWizard() { Unload(); }

// ---------------------------------------------------------------- controls

QRadioButton *frmWizard::Option1(int index) const
{
    // nullptr both for an index out of range and for one that no built screen filled in.
    return index >= 0 && index < OptionButtons ? m_options[size_t(index)] : nullptr;
}
QLineEdit *frmWizard::TextBox(int index) const
{
    return index >= 0 && index < int(m_boxes.size()) ? m_boxes[size_t(index)] : nullptr;
}
// QMap::value gives nullptr for a key that no check-box screen inserted.
QCheckBox *frmWizard::CheckBox(int index) const { return m_checkBoxes.value(index); }
QPushButton *frmWizard::CmdNav(int index) const { return index >= 0 && index < 5 ? m_nav[size_t(index)] : nullptr; }
QLabel *frmWizard::LabelHeader(int screen) const
{
    return screen >= 0 && screen < ScreenCount ? m_headers[size_t(screen)] : nullptr;
}
QLabel *frmWizard::labNote(int screen) const { return m_notes.value(screen); }
QLabel *frmWizard::LabelOutputMode(int screen) const { return m_outputModeLabels.value(screen); }
const frmWizard::CalibrationControls *frmWizard::Calibration(int screen) const
{
    const auto it = m_calibration.constFind(screen);
    return it == m_calibration.constEnd() ? nullptr : &it.value();
}

// Checks or clears one option; a group allows no clearing while exclusive.
void frmWizard::SetOption(int index, bool checked)
{
    // An exclusive group refuses to uncheck its checked button, so exclusivity is lifted for the
    // change; this lets the flow clear every option of a screen.
    QRadioButton *b = Option1(index);
    if (!b)
        return;
    QButtonGroup *group = b->group();
    if (group)
        group->setExclusive(false);
    b->setChecked(checked);
    if (group)
        group->setExclusive(true);
}

// ---------------------------------------------------------------- pages

void frmWizard::BuildPages()
{
    // Page index equals screen number, which lets ShowFlow find a screen's page with
    // m_stack->widget(current).
    for (int n = 0; n < ScreenCount; ++n)
        m_stack->addWidget(BuildPage(n));
}

QWidget *frmWizard::BuildPage(int n)
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("fraStep(%1)").arg(n));
    const ScreenRecord &r = Record(n);
    // ScreenType 0 marks an unused record; an empty page still goes in so later pages keep their
    // indexes.
    if (r[ScreenType] == 0)
        return page;
    const VisibleTexts &t = ScreenTexts;
    auto *v = new QVBoxLayout(page);
    auto *heading = new QLabel(t.Heading[size_t(n)], page);
    heading->setObjectName(QStringLiteral("LabelHeader(%1)").arg(n));
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    heading->setWordWrap(true);
    // Only screens that are used get a header, and the other entries stay nullptr, which SetText
    // skips in ShowFlow.
    m_headers[size_t(n)] = heading;
    v->addWidget(heading);
    if (!t.FrameCaption[size_t(n)].isEmpty())
        v->addWidget(new QLabel(t.FrameCaption[size_t(n)], page));
    for (const QString &line : t.Text.value(n)) {
        if (line.isEmpty())
            continue;
        auto *l = new QLabel(line, page);
        l->setWordWrap(true);
        v->addWidget(l);
    }

    switch (r[ScreenType]) {
    case CheckBoxScreen: {
        // Keyed by the record's CheckBoxIndex rather than by screen number, so ReadAnswer and
        // ShowFlow reach it through that column; it starts ticked until ShowFlow sets it.
        auto *box = new QCheckBox(t.CheckBoxCaption.value(r[CheckBoxIndex]), page);
        box->setObjectName(QStringLiteral("CheckBox(%1)").arg(r[CheckBoxIndex]));
        box->setChecked(true);
        m_checkBoxes.insert(r[CheckBoxIndex], box);
        v->addWidget(box);
        break;
    }
    case OptionScreen: {
        auto *group = new QButtonGroup(page);
        // Buttons run from FirstOption to FirstOption + OptionCount - 1; for example FirstOption
        // 40 with count 3 gives Option1(40), (41) and (42). One group per page keeps the choice
        // exclusive within a screen only.
        for (int j = 0; j < r[OptionCount]; ++j) {
            const int i = r[FirstOption] + j;
            auto *b = new QRadioButton(t.OptionCaption[size_t(i)], page);
            b->setObjectName(QStringLiteral("Option1(%1)").arg(i));
            group->addButton(b);
            m_options[size_t(i)] = b;
            v->addWidget(b);
        }
        // Only I/O assignment screens with heading code HeadingBatchingNote (-5) get a note label;
        // ShowFlow fills it from the flow's Note.
        if (r[ChoiceMode] == IOAssignment && r[RowCount] == HeadingBatchingNote) {
            auto *note = new QLabel(page);
            note->setObjectName(QStringLiteral("labNote(%1)").arg(n));
            note->setWordWrap(true);
            m_notes.insert(n, note);
            v->addWidget(note);
        }
        break;
    }
    case ParameterRowsScreen:
    case OutputBiasGainScreen: {
        auto *grid = new QGridLayout;
        const bool output = r[ScreenType] == OutputBiasGainScreen;
        const char *outputLabels[3] = {"Gain:", "Bias:", "Mode:"};
        // Row i uses the box number from column RowBox + i; for example row 0 reads column 17.
        // Output screens take fixed Gain/Bias/Mode captions, so their RowCount must not exceed 3.
        for (int i = 0; i < r[RowCount]; ++i) {
            const int box = r[RowBox + i];
            auto *label =
                new QLabel(output ? QString::fromLatin1(outputLabels[i]) : t.RowLabel[size_t(n)][size_t(i)], page);
            auto *edit = new QLineEdit(page);
            edit->setObjectName(QStringLiteral("TextBox(%1)").arg(box));
            edit->setReadOnly(true);
            edit->installEventFilter(this);
            m_boxes[size_t(box)] = edit;
            grid->addWidget(label, i, 0);
            grid->addWidget(edit, i, 1);
            // The third row's caption is the Mode label, kept so ShowFlow can hide it with
            // OutputModeShown.
            if (output && i == 2)
                m_outputModeLabels.insert(n, label);
        }
        // Output screens get only the two wording labels; their TextMinInputCal stays null, which
        // is how ShowCalibration and ReadAnswer tell them from input screens.
        if (output) {
            CalibrationControls &c = m_calibration[n];
            c.LabelBiasVerbage = new QLabel(page);
            c.LabelGainVerbage = new QLabel(page);
            // The wording rows go directly below the last value row, at rows RowCount and RowCount
            // + 1.
            grid->addWidget(c.LabelGainVerbage, r[RowCount], 0, 1, 2);
            grid->addWidget(c.LabelBiasVerbage, r[RowCount] + 1, 0, 1, 2);
        }
        v->addLayout(grid);
        break;
    }
    case InputCalibrationScreen: {
        auto *grid = new QGridLayout;
        BuildCalibration(n, page, grid);
        v->addLayout(grid);
        break;
    }
    case EndScreen: {
        const char *names[4] = {"chkStartTWmenu", "chkStartBLOmenu", "chkStartCTCWmenu", "chkMakeParamsPermanent"};
        for (int i = 0; i < 4; ++i) {
            m_finish[size_t(i)] = new QCheckBox(t.FinishCaption[size_t(i)], page);
            m_finish[size_t(i)]->setObjectName(QString::fromLatin1(names[i]));
            m_finish[size_t(i)]->setChecked(true);
            v->addWidget(m_finish[size_t(i)]);
        }
        break;
    }
    default:
        break;
    }
    v->addStretch(1);
    return page;
}

void frmWizard::BuildCalibration(int n, QWidget *page, QGridLayout *grid)
{
    const int row = 0;
    // The minimum and maximum frames sit side by side over columns 0-1 and 2-3, with the
    // present-input, bias and gain rows below them at offsets from row.
    CalibrationControls &c = m_calibration[n];
    const auto box = [&](QLineEdit *&edit, const char *name) {
        edit = new QLineEdit(page);
        edit->setObjectName(QString::fromLatin1(name));
        edit->setReadOnly(true);
        edit->installEventFilter(this);
    };
    auto *minFrame = new QGroupBox(QStringLiteral("Input 0% (Minimum) Signal"), page);
    auto *maxFrame = new QGroupBox(QStringLiteral("Input 100% (Maximum) Signal"), page);
    box(c.TextMinInputCal, "TextMinInputCal");
    box(c.TextMinInputVolts, "TextMinInputVolts");
    box(c.TextMaxInputCal, "TextMaxInputCal");
    box(c.TextMaxInputVolts, "TextMaxInputVolts");
    box(c.TextInputBias, "TextInputBias");
    box(c.TextInputGain, "TextInputGain");
    box(c.Text1, "Text1");
    box(c.Text2, "Text2");
    c.btnMinInputCal = new QPushButton(QStringLiteral("0% Auto"), page);
    c.btnMaxInputCal = new QPushButton(QStringLiteral("100% Auto"), page);
    // Each Auto button captures the present input as the 0% or 100% point through Capture.
    connect(c.btnMinInputCal, &QPushButton::clicked, this, [this] { Capture(false); });
    connect(c.btnMaxInputCal, &QPushButton::clicked, this, [this] { Capture(true); });
    c.LabelMinInputVolts = new QLabel(QStringLiteral("Volts:"), page);
    c.LabelMaxInputVolts = new QLabel(QStringLiteral("Volts:"), page);
    const auto fill = [&](QGroupBox *frame, QLineEdit *cal, QLabel *voltsLabel, QLineEdit *volts, QPushButton *auto_) {
        auto *g = new QGridLayout(frame);
        g->addWidget(new QLabel(QStringLiteral("Calibration:"), frame), 0, 0);
        g->addWidget(cal, 0, 1);
        g->addWidget(voltsLabel, 1, 0);
        g->addWidget(volts, 1, 1);
        g->addWidget(auto_, 2, 0, 1, 2);
    };
    fill(minFrame, c.TextMinInputCal, c.LabelMinInputVolts, c.TextMinInputVolts, c.btnMinInputCal);
    fill(maxFrame, c.TextMaxInputCal, c.LabelMaxInputVolts, c.TextMaxInputVolts, c.btnMaxInputCal);
    grid->addWidget(minFrame, row, 0, 1, 2);
    grid->addWidget(maxFrame, row, 2, 1, 2);
    c.LabelPresentInput = new QLabel(QStringLiteral("Present Input:"), page);
    c.LabelText2 = new QLabel(QStringLiteral("Calibration:"), page);
    c.LabelText1 = new QLabel(QStringLiteral("Voltage:"), page);
    grid->addWidget(c.LabelPresentInput, row + 1, 0);
    grid->addWidget(c.LabelText2, row + 2, 0);
    grid->addWidget(c.Text2, row + 2, 1);
    grid->addWidget(c.LabelText1, row + 2, 2);
    grid->addWidget(c.Text1, row + 2, 3);
    c.LabelBiasVerbage = new QLabel(page);
    c.LabelGainVerbage = new QLabel(page);
    grid->addWidget(c.LabelBiasVerbage, row + 3, 0, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("Bias:"), page), row + 4, 0);
    grid->addWidget(c.TextInputBias, row + 4, 1);
    grid->addWidget(c.LabelGainVerbage, row + 5, 0, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("Gain:"), page), row + 6, 0);
    grid->addWidget(c.TextInputGain, row + 6, 1);
}

// ---------------------------------------------------------------- load and unload

bool frmWizard::Load()
{
    // Stopped first so that no tick refreshes calibration while the flow reloads.
    m_calibrationTimer.stop();
    // On failure no pages are built; per the header, the caller then closes the window as a
    // cancel.
    if (!m_flow.Load())
        return false;
    BuildPages();
    m_stack->setCurrentIndex(0);
    ShowFlow();
    return true;
}

void frmWizard::Unload()
{
    // Reached from reject, Finish, closeEvent and the destructor; the flag keeps m_flow.Unload to
    // a single call.
    if (m_unloaded)
        return;
    m_unloaded = true;
    m_calibrationTimer.stop();
    m_flow.Unload();
}

void frmWizard::closeEvent(QCloseEvent *event)
{
    // The close box cancels as Escape does, asking first (reject).
    QDialog::closeEvent(event);
    // QDialog::closeEvent calls reject. If the user answered No, the dialog stays visible, the
    // event ends up ignored, and nothing is unloaded.
    if (event->isAccepted())
        Unload();
}

// True once the screen is no longer 0 or any history entry exists.
bool frmWizard::Answered() const { return CurrentScreen() != 0 || HistoryCount() > 0; }

// Cancel, Escape and the close box: once a screen was answered, the answers
// are only thrown away when the user says so.
void frmWizard::reject()
{
    // The question is asked only before unloading and after an answer; for example, Cancel on
    // screen 0 with empty history closes without asking.
    if (!m_unloaded && Answered()
        && Global::ShowMessage(QStringLiteral("Cancel the QX Builder? The answers given so far will be lost."),
                               MessageStyle::YesNo + MessageStyle::Question, QString())
            != MessageStyle::Yes)
        return;
    m_flow.Cancel();
    Unload();
    QDialog::reject();
}

// ---------------------------------------------------------------- navigation

void frmWizard::CmdNav_Click(int index)
{
    Global::RunGuarded([&] {
        switch (index) {
        case 0:
            Global::Help().HHDisplayTopicURL(this, QString::fromLatin1(HelpTopic));
            break;
        case 1:
            reject();
            break;
        case 2:
            // Back and Next both hand over the answer the controls show, so the flow can keep what
            // this screen was set to.
            m_flow.Back(ReadAnswer());
            ShowFlow();
            break;
        case 3: {
            const QString refusal = m_flow.Next(ReadAnswer());
            ShowFlow();
            // The flow's refusal text is shown after ShowFlow, over the screen the flow left
            // current.
            if (!refusal.isEmpty())
                Global::ShowMessage(refusal, MessageStyle::OkOnly, QString());
            break;
        }
        case 4:
            Finish();
            break;
        default:
            break;
        }
    });
}

void frmWizard::NextScreen(int n)
{
    // Take records the shown answer before the step; ShowScreen below moves without reading any
    // answer.
    m_flow.Take(ReadAnswer());
    const QString refusal = m_flow.NextScreen(n);
    ShowFlow();
    if (!refusal.isEmpty())
        Global::ShowMessage(refusal, MessageStyle::OkOnly, QString());
}

void frmWizard::PreviousScreen(int n)
{
    m_flow.Take(ReadAnswer());
    m_flow.PreviousScreen(n);
    ShowFlow();
}

void frmWizard::ShowScreen(int n)
{
    m_flow.ShowScreen(n);
    ShowFlow();
}

void frmWizard::Finish()
{
    // The answer is read while the controls still exist, and the flow finishes before Unload calls
    // m_flow.Unload.
    const BuilderAnswer answer = ReadAnswer();
    hide();
    m_flow.Finish(answer);
    Unload();
    accept();
}

BuilderAnswer frmWizard::ReadAnswer() const
{
    BuilderAnswer answer;
    const int n = CurrentScreen();
    const ScreenRecord &r = Record(n);
    // The first checked button in the screen's range becomes the option; with none checked, option
    // keeps BuilderAnswer's default.
    for (int j = 0; j < r[OptionCount]; ++j)
        if (const QRadioButton *b = Option1(r[FirstOption] + j); b && b->isChecked()) {
            answer.option = r[FirstOption] + j;
            break;
        }
    if (r[ScreenType] == CheckBoxScreen)
        if (const QCheckBox *box = CheckBox(r[CheckBoxIndex]))
            answer.checkBox = box->isChecked();
    // All four finish flags are read on every screen; a box that was never built counts as
    // unticked.
    for (size_t i = 0; i < m_finish.size(); ++i)
        answer.finish[i] = m_finish[i] && m_finish[i]->isChecked();
    // Only input-calibration screens have TextMinInputCal, so output screens add no calibration
    // texts.
    if (const CalibrationControls *c = Calibration(n); c && c->TextMinInputCal)
        answer.calibration = {c->TextMinInputCal->text(), c->TextMaxInputCal->text(), c->TextInputBias->text(),
                              c->TextInputGain->text()};
    return answer;
}

// ---------------------------------------------------------------- showing the flow

void frmWizard::ShowFlow()
{
    const BuilderFlow &f = m_flow;
    const int current = f.CurrentScreen();
    // Only the screen shown is enabled.
    for (int n = 0; n < m_stack->count(); ++n)
        m_stack->widget(n)->setEnabled(n == current);
    // widget(current) is null when no page has that index, and the page shown is then left
    // unchanged.
    if (QWidget *page = m_stack->widget(current))
        m_stack->setCurrentWidget(page);
    m_nav[2]->setEnabled(f.BackEnabled());
    m_nav[3]->setEnabled(f.NextEnabled());
    m_nav[4]->setEnabled(f.FinishEnabled());

    // Every built button is set, not only those of the current screen, since the flow can change
    // captions, checks and enabling on any screen.
    for (int i = 0; i < OptionButtons; ++i)
        if (QRadioButton *b = m_options[size_t(i)]) {
            SetText(b, f.OptionCaption(i));
            // SetOption runs only on a real difference, so the group's exclusivity is not toggled
            // needlessly.
            if (b->isChecked() != f.OptionChecked(i))
                SetOption(i, f.OptionChecked(i));
            b->setEnabled(f.OptionEnabled(i));
        }
    for (int n = 0; n < ScreenCount; ++n)
        SetText(m_headers[size_t(n)], f.Heading(n));
    for (auto it = m_notes.cbegin(); it != m_notes.cend(); ++it)
        SetText(it.value(), f.Note(it.key()));
    for (auto it = m_checkBoxes.cbegin(); it != m_checkBoxes.cend(); ++it)
        it.value()->setChecked(f.CheckBoxTicked(it.key()));
    for (int i = 0; i < int(m_boxes.size()); ++i) {
        SetText(m_boxes[size_t(i)], f.RowText(i));
        SetShown(m_boxes[size_t(i)], f.RowBoxShown(i));
    }
    for (auto it = m_outputModeLabels.cbegin(); it != m_outputModeLabels.cend(); ++it)
        SetShown(it.value(), f.OutputModeShown(it.key()));
    for (auto it = m_calibration.cbegin(); it != m_calibration.cend(); ++it)
        ShowCalibration(it.key());

    // The FinishBox values index m_finish, so they must match the order of the four check boxes
    // built on the end screen.
    const BuilderFlow::FinishBox boxes[] = {BuilderFlow::TurretWinderBox, BuilderFlow::BrakeLetoffBox,
                                            BuilderFlow::CtcwBox, BuilderFlow::MakePermanentBox};
    for (BuilderFlow::FinishBox box : boxes)
        if (QCheckBox *check = m_finish[size_t(box)]) {
            SetShown(check, f.FinishBoxShown(box));
            check->setChecked(f.FinishBoxTicked(box));
        }
    // Null when no end screen was built; SetEnabled then does nothing.
    SetEnabled(chkMakeParamsPermanent(), f.MakePermanentEnabled());

    // Starting only an inactive timer keeps repeated ShowFlow calls from restarting its 500 ms
    // period.
    if (!f.CalibrationTimerOn())
        m_calibrationTimer.stop();
    else if (!m_calibrationTimer.isActive())
        m_calibrationTimer.start();
}

void frmWizard::ShowCalibration(int n)
{
    const CalibrationControls *c = Calibration(n);
    if (!c)
        return;
    const BuilderCalibrationShown &s = m_flow.Calibration(n);
    SetText(c->LabelBiasVerbage, s.biasVerbage);
    SetText(c->LabelGainVerbage, s.gainVerbage);
    if (!c->TextMinInputCal)
        return; // an output screen
    SetText(c->TextMinInputCal, s.minCal);
    SetText(c->TextMaxInputCal, s.maxCal);
    SetText(c->TextMinInputVolts, s.minVolts);
    SetText(c->TextMaxInputVolts, s.maxVolts);
    SetText(c->TextInputBias, s.bias);
    SetText(c->TextInputGain, s.gain);
    SetText(c->Text1, s.text1);
    SetText(c->Text2, s.text2);
    SetText(c->LabelText2, s.text2Caption);
    // The volt boxes and their captions are shown or hidden together.
    for (QWidget *w : {static_cast<QWidget *>(c->TextMinInputVolts), static_cast<QWidget *>(c->TextMaxInputVolts),
                       static_cast<QWidget *>(c->LabelMinInputVolts), static_cast<QWidget *>(c->LabelMaxInputVolts)})
        SetShown(w, s.voltsShown);
    SetShown(c->Text1, s.text1Shown);
    SetShown(c->LabelText1, s.text1Shown);
    // Present input, the calibration reading and both Auto buttons are enabled or disabled as one
    // group.
    for (QWidget *w : {static_cast<QWidget *>(c->LabelPresentInput), static_cast<QWidget *>(c->Text2),
                       static_cast<QWidget *>(c->LabelText2), static_cast<QWidget *>(c->btnMinInputCal),
                       static_cast<QWidget *>(c->btnMaxInputCal)})
        SetEnabled(w, s.presentEnabled);
    SetEnabled(c->Text1, s.text1Enabled);
    SetEnabled(c->LabelText1, s.text1Enabled);
}

void frmWizard::Capture(bool hundredPercent)
{
    // Only the current screen's calibration controls are set again, not the whole flow.
    m_flow.Capture(hundredPercent);
    ShowCalibration(CurrentScreen());
}

void frmWizard::WizardCalibrationTimer_Timer()
{
    m_flow.RefreshCalibration();
    ShowCalibration(CurrentScreen());
}

// ---------------------------------------------------------------- value boxes

bool frmWizard::eventFilter(QObject *watched, QEvent *event)
{
    // A mouse release, or Return pressed in a box, counts as a click on a read-only value box.
    const bool click = event->type() == QEvent::MouseButtonRelease
        || (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Return);
    if (click) {
        if (auto *edit = qobject_cast<QLineEdit *>(watched)) {
            // Row boxes are matched first: the flow edits the row, and its new text is set at
            // once.
            for (int i = 0; i < int(m_boxes.size()); ++i)
                if (m_boxes[size_t(i)] == edit) {
                    Global::RunGuarded([&] {
                        m_flow.EditRowBox(i, OpenEditor);
                        SetText(edit, m_flow.RowText(i));
                    });
                    return true;
                }
            // Every other line edit is treated as a calibration box, and CalibrationBox_Click
            // ignores those it does not match.
            Global::RunGuarded([&] { CalibrationBox_Click(edit); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmWizard::CalibrationBox_Click(QLineEdit *box)
{
    const CalibrationControls *c = Calibration(CurrentScreen());
    if (!c)
        return;
    // Text1 and Text2 are left out, so clicking them opens no editor.
    const QList<QPair<QLineEdit *, BuilderFlow::CalibrationBox>> boxes{
        {c->TextMinInputCal, BuilderFlow::MinCalBox},     {c->TextMaxInputCal, BuilderFlow::MaxCalBox},
        {c->TextMinInputVolts, BuilderFlow::MinVoltsBox}, {c->TextMaxInputVolts, BuilderFlow::MaxVoltsBox},
        {c->TextInputBias, BuilderFlow::BiasBox},         {c->TextInputGain, BuilderFlow::GainBox}};
    for (const auto &[edit, which] : boxes)
        if (edit && edit == box) {
            m_flow.EditCalibrationBox(which, OpenEditor);
            return;
        }
}
