#include "frmWizard.h"
#include "AppError.h"
#include "ClassArvexQXDevices.h"
#include "ClassMyHtmlHelp.h"
#include "ClassQXPID.h"
#include "Devices.h"
#include "Global.h"
#include "GlobalBlockFrame.h"
#include "GlobalDevices.h"
#include "GlobalHelp.h"
#include "GlobalModifyParamValue.h"
#include "GlobalValueText.h"
#include "ModifyValueRules.h"
#include "ParameterSetHost.h"

#include <QApplication>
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
#include <cmath>

using namespace ScreenVectors;

namespace {

constexpr int HistoryGrowth = 100;
// The letoff and winder speed screens carry the heading labels 59 and 63.
const QMap<int, int> kHeadingLabelScreen{{59, 123}, {63, 125}};

const ScreenRecord &Record(int n) { return ScreenTable[size_t(n)]; }
bool Online() { return Global::ParameterHost().IsPortOpen(); }

// Two-register values whose low word is the named parameter.
bool IsTwoTagParam(int tag) { return tag == 84 || tag == 345 || tag == 349; }

// Volts of a count text, two decimals with halves to even; empty when the
// text is not a number.
QString VoltsText(const QString &counts, bool fixedTwoDecimals)
{
    bool ok = false;
    const double v = counts.trimmed().toDouble(&ok);
    if (!ok)
        return QString();
    const double volts = std::nearbyint(v * ModifyValueRules::VoltsPerCount * 100.0) / 100.0;
    return fixedTwoDecimals ? QString::number(volts, 'f', 2) : QString::number(volts, 'g', 10);
}

ClassQXPID *CurrentDevice() { return Global::MainDevices().AvxQx().Item(Global::CurrentDeviceKey()); }

} // namespace

frmWizard::frmWizard(QWidget *parent) : QDialog(parent), m_engine(this)
{
    setWindowTitle(QStringLiteral("QX Builder"));
    setObjectName(QStringLiteral("frmWizard"));
    m_history.resize(HistoryGrowth);
    m_calibrationTimer.setInterval(500);
    connect(&m_calibrationTimer, &QTimer::timeout, this, [this] { WizardCalibrationTimer_Timer(); });

    auto *layout = new QVBoxLayout(this);
    m_stack = new QStackedWidget(this);
    layout->addWidget(m_stack, 1);
    auto *buttons = new QHBoxLayout;
    const char *captions[5] = {"Help", "Cancel", "< &Back", "&Next >", "&Finish"};
    for (int i = 0; i < 5; ++i) {
        m_nav[size_t(i)] = new QPushButton(QString::fromLatin1(captions[i]), this);
        m_nav[size_t(i)]->setObjectName(QStringLiteral("CmdNav(%1)").arg(i));
        m_nav[size_t(i)]->setAutoDefault(false);
        connect(m_nav[size_t(i)], &QPushButton::clicked, this, [this, i] { CmdNav_Click(i); });
        buttons->addWidget(m_nav[size_t(i)]);
        if (i == 1)
            buttons->addStretch(1);
    }
    layout->addLayout(buttons);
    // 8355 x 5860 twips.
    resize(557, 391);
}

frmWizard::~frmWizard() { Unload(); }

// ---------------------------------------------------------------- controls

QRadioButton *frmWizard::Option1(int index) const
{
    return index >= 0 && index < OptionButtons ? m_options[size_t(index)] : nullptr;
}
QLineEdit *frmWizard::TextBox(int index) const
{
    return index >= 0 && index < int(m_boxes.size()) ? m_boxes[size_t(index)] : nullptr;
}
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

bool frmWizard::OptionValue(int index) const
{
    const QRadioButton *b = Option1(index);
    return b && b->isChecked();
}

void frmWizard::SetLabelHeader(int index, const QString &text)
{
    if (QLabel *l = LabelHeader(kHeadingLabelScreen.value(index, index)))
        l->setText(text);
}

void frmWizard::SetScreenLabelHeader(int index, const QString &text)
{
    if (QLabel *l = LabelHeader(index))
        l->setText(text);
}

void frmWizard::SetOptionCaption(int index, const QString &text)
{
    if (QRadioButton *b = Option1(index))
        b->setText(text);
}

// Checks or clears one option; a group allows no clearing while exclusive.
void frmWizard::SetOption(int index, bool checked)
{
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

int frmWizard::OptionPoint(int index) const
{
    bool ok = false;
    const int point = OptionTag[size_t(index)].toInt(&ok);
    return ok ? point : -1;
}

// ---------------------------------------------------------------- pages

void frmWizard::BuildPages()
{
    for (int n = 0; n < ScreenCount; ++n)
        m_stack->addWidget(BuildPage(n));
}

QWidget *frmWizard::BuildPage(int n)
{
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("fraStep(%1)").arg(n));
    const ScreenRecord &r = Record(n);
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
        auto *box = new QCheckBox(t.CheckBoxCaption.value(r[CheckBoxIndex]), page);
        box->setObjectName(QStringLiteral("CheckBox(%1)").arg(r[CheckBoxIndex]));
        box->setChecked(true);
        m_checkBoxes.insert(r[CheckBoxIndex], box);
        v->addWidget(box);
        break;
    }
    case OptionScreen: {
        auto *group = new QButtonGroup(page);
        for (int j = 0; j < r[OptionCount]; ++j) {
            const int i = r[FirstOption] + j;
            auto *b = new QRadioButton(t.OptionCaption[size_t(i)], page);
            b->setObjectName(QStringLiteral("Option1(%1)").arg(i));
            group->addButton(b);
            m_options[size_t(i)] = b;
            v->addWidget(b);
        }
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
            if (output && i == 2)
                m_outputModeLabels.insert(n, label);
        }
        if (output) {
            CalibrationControls &c = m_calibration[n];
            c.LabelBiasVerbage = new QLabel(page);
            c.LabelGainVerbage = new QLabel(page);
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
    connect(c.btnMinInputCal, &QPushButton::clicked, this, [this] { AutoCapture(false); });
    connect(c.btnMaxInputCal, &QPushButton::clicked, this, [this] { AutoCapture(true); });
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
    m_calibrationTimer.stop();
    m_currentScreen = 0;
    m_historyTop = 0;
    m_history.assign(HistoryGrowth, 0);

    if (!m_listing.Open()) {
        Global::ShowMessage(QStringLiteral("Error in Loading builder"), MessageStyle::OkOnly, QString());
        return false;
    }
    if (!m_listing.DeleteAllRecords()) {
        Global::ShowMessage(QStringLiteral("Error in Loading builder"), MessageStyle::OkOnly, QString());
        m_listing.Close();
        return false;
    }

    InitScreenVectors(-1);
    for (int n = 0; n < ScreenCount; ++n) {
        if (Record(n)[ScreenType] != OutputBiasGainScreen)
            continue;
        std::array<qint16, 13> rows{};
        for (int i = 0; i < 13; ++i)
            rows[size_t(i)] = Record(n)[RowParam + i];
        m_outputRows.insert(n, rows);
    }
    BuildPages();
    for (int i : {3, 39, 63, 139})
        SetOption(i, true);

    m_engine.SetListing(&m_listing);
    m_engine.Reset();
    for (int n = 0; n < ScreenCount; ++n) {
        const ScreenRecord &r = Record(n);
        if (r[OptionCount] == 0)
            continue;
        for (int j = 0; j < RowEntries; ++j)
            if (r[OptionNext + j] == -1)
                if (QRadioButton *b = Option1(r[FirstOption] + j))
                    b->setEnabled(false);
    }

    try {
        Global::BuilderDevices().AvxQx().Add(QStringLiteral("BuilderDevice"), 1, QVariant(true));
    } catch (const AppError &e) {
        Global::ShowMessage(QStringLiteral("Error in Loading builder"), MessageStyle::OkOnly, QString());
        m_listing.Close();
        return false;
    }
    if (!BuilderEngine::BuilderDevice()) {
        m_listing.Close();
        return false;
    }
    // A new parameter set empties the listing too; the builder's run starts here.
    m_loaded = true;
    m_stack->setCurrentIndex(0);
    ShowScreen(0);
    QApplication::restoreOverrideCursor();
    return true;
}

void frmWizard::Unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    m_calibrationTimer.stop();
    // A build that did not finish leaves no assignments behind in the listing.
    if (m_loaded && !m_finished)
        m_listing.DeleteAllRecords();
    m_listing.Close();
    if (!m_loaded)
        return;
    if (ClassQXPID *device = BuilderEngine::BuilderDevice()) {
        device->SetSoftwareModifiedFlag(false);
        Global::BuilderDevices().AvxQx().Remove(1);
    }
}

void frmWizard::closeEvent(QCloseEvent *event)
{
    Unload();
    QDialog::closeEvent(event);
}

// ---------------------------------------------------------------- navigation

void frmWizard::CmdNav_Click(int index)
{
    Global::RunGuarded([&] {
        switch (index) {
        case 0:
            Global::Help().HHDisplayTopicURL(this, QStringLiteral("html\\Build Application.htm"));
            break;
        case 1:
            m_result.wizWriteParams = 0;
            Unload();
            reject();
            break;
        case 2:
            PreviousScreen(m_currentScreen);
            while (m_passThrough) {
                m_passThrough = false;
                PreviousScreen(m_currentScreen);
            }
            break;
        case 3:
            NextScreen(m_currentScreen);
            while (m_passThrough) {
                m_passThrough = false;
                NextScreen(m_currentScreen);
            }
            break;
        case 4:
            Finish();
            break;
        default:
            break;
        }
    });
}

void frmWizard::HistoryPush(int screen)
{
    if (m_historyTop >= int(m_history.size()))
        m_history.resize(m_history.size() + HistoryGrowth, 0);
    m_history[size_t(m_historyTop++)] = screen;
}

void frmWizard::HistoryPop()
{
    if (m_historyTop > 0)
        --m_historyTop;
}

void frmWizard::ShowScreen(int n)
{
    m_currentScreen = n;
    const ScreenRecord &r = Record(n);
    m_nav[2]->setEnabled(r[BackEnabled] == -1);
    const bool last = r[ScreenVectors::NextScreen] == LAST_SCREEN;
    m_nav[3]->setEnabled(!last);
    m_nav[4]->setEnabled(last);
}

void frmWizard::MoveTo(int from, int to)
{
    if (QWidget *old = m_stack->widget(from))
        old->setEnabled(false);
    if (QWidget *page = m_stack->widget(to)) {
        page->setEnabled(true);
        m_stack->setCurrentWidget(page);
    }
    ShowScreen(to);
}

void frmWizard::NextScreen(int s)
{
    if (s < 0 || s >= ScreenCount)
        return;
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
        if (r[ChoiceMode] == 1)
            if (ClassQXPID *device = BuilderEngine::BuilderDevice())
                device->SetWriteEntireSetFlag(CheckBox(r[CheckBoxIndex]) && CheckBox(r[CheckBoxIndex])->isChecked());
        n = r[ScreenVectors::NextScreen];
        if (n == s) {
            PrepareScreen(s);
            return;
        }
        break;
    case OptionScreen: {
        const int c = m_engine.ScreenChoiceMade(s);
        if (r[OptionCount] != 0 && c == -1) {
            Global::ShowMessage(QStringLiteral("You must choose one of the available options."), MessageStyle::OkOnly,
                                QString());
            HistoryPop();
            return;
        }
        const int k = c - r[FirstOption];
        switch (r[ChoiceMode]) {
        case NextByChoice:
            n = r[OptionNext + k];
            break;
        case IOAssignment: {
            n = r[OptionNext + k];
            const int p = OptionPoint(c);
            m_engine.SetCurrentIOPoint(qint16(p));
            if (p == -1)
                break;
            const int text = (s == 3 || s == 115) ? 26 + m_engine.WizardVars(0) : r[ListingText];
            if (text >= 0 && text < StringCount
                && m_engine.AddARecord(&m_listing, qint16(p), BuilderEngine::IOLongName(p),
                                       BuilderStrings[size_t(text)]))
                m_answerRow.insert(s, m_listing.LastRowId());
            m_engine.ReserveIO(p);
            if (const int connection = BuilderEngine::ConnectionParam(p))
                m_engine.SetBuilderParam(connection, r[Connection]);
            static const QMap<int, QPair<int, int>> thresholds{
                {14, {94, 96}}, {15, {95, 97}}, {16, {117, 119}}, {17, {118, 120}}};
            if (thresholds.contains(p) && n >= 0 && n < ScreenCount) {
                ScreenTable[size_t(n)][RowParam] = qint16(thresholds[p].first);
                ScreenTable[size_t(n)][RowParam + 1] = qint16(thresholds[p].second);
            }
            if (p == 18)
                m_engine.ProcessLinks(BuilderEngine::LinkRequestAdd, r[Connection], 132, -1, 0);
            break;
        }
        case FeedbackMethod: {
            m_engine.SetWizardVars(0, qint16(k + 1));
            if (k == 2) {
                m_engine.SetWizardVars(2, 0);
                n = r[Connection];
            } else {
                m_engine.SetWizardVars(2, 1);
                n = r[ScreenVectors::NextScreen];
            }
            const int fixed = r[OptionNext + k];
            const ScreenRecord &t = Record(fixed);
            for (int j = 0; j < t[OptionCount]; ++j) {
                SetOption(t[FirstOption] + j, j + 1 == r[RowBox + k]);
                if (QRadioButton *b = Option1(t[FirstOption] + j))
                    b->setEnabled(false);
            }
            break;
        }
        case SetsVariable:
            m_engine.SetWizardVars(r[RowParam + k], r[RowBox + k]);
            n = r[OptionNext + k];
            break;
        default:
            return;
        }
        break;
    }
    case InputCalibrationScreen:
        if (!TakeCalibration(s)) {
            HistoryPop();
            return;
        }
        m_calibrationTimer.stop();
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
        return;
    }
    if (n < 0 || n >= ScreenCount)
        return;
    MoveTo(s, n);
    PrepareScreen(n);
}

void frmWizard::PreviousScreen(int s)
{
    m_calibrationTimer.stop();
    const ScreenRecord &r = Record(s);
    if (r[ScreenType] == OptionScreen && r[ChoiceMode] == IOAssignment) {
        for (int j = 0; j < r[OptionCount]; ++j) {
            const int i = r[FirstOption] + j;
            if (!OptionValue(i))
                continue;
            m_engine.ReleaseIOReserve(OptionPoint(i));
            Option1(i)->setEnabled(true);
            SetOption(i, false);
        }
    } else if (r[ScreenType] == BranchScreen || r[ScreenType] == ActionScreen) {
        m_engine.UndoAction(s);
    }
    if (m_historyTop == 0)
        return;
    const int q = m_history[size_t(m_historyTop - 1)];
    const ScreenRecord &rq = Record(q);
    if (rq[ScreenType] == OptionScreen && rq[ChoiceMode] == IOAssignment) {
        const int c = m_engine.ScreenChoiceMade(q);
        const int p = c >= 0 ? OptionPoint(c) : -1;
        if (const int connection = BuilderEngine::ConnectionParam(p))
            m_engine.ClearBuilderParam(connection);
        if (p == 18)
            m_engine.ProcessLinks(BuilderEngine::LinkRequestUndo, 0, 0, 0, 0);
        // The answer is taken back whole: its point is free again and its row gone.
        if (p != -1)
            m_engine.ReleaseIOReserve(p);
        if (m_answerRow.contains(q))
            m_listing.DeleteRow(m_answerRow.take(q));
    } else if (rq[ScreenType] == InputCalibrationScreen) {
        m_calibrationTimer.start();
    }
    MoveTo(s, q);
    HistoryPop();
    if (rq[ScreenType] == BranchScreen || rq[ScreenType] == ActionScreen)
        m_passThrough = true;
}

// ---------------------------------------------------------------- preparing screens

void frmWizard::PrepareScreen(int n)
{
    const ScreenRecord &r = Record(n);
    switch (r[ScreenType]) {
    case OptionScreen:
        if (r[ChoiceMode] == IOAssignment) {
            for (int j = 0; j < r[OptionCount]; ++j) {
                const int i = r[FirstOption] + j;
                if (OptionTag[size_t(i)].isEmpty() || OptionPoint(i) == -1)
                    continue;
                Option1(i)->setEnabled(!m_engine.IOReserved(OptionPoint(i)));
            }
            if (r[RowCount] == HeadingByApplication) {
                const int app = m_engine.WizardVars(0);
                if (app >= 0 && app < RowEntries) {
                    const int text = r[RowBox + app];
                    if (text >= 0 && text < StringCount)
                        LabelHeader(n)->setText(BuilderStrings[size_t(text)]);
                }
            } else if (r[RowCount] == HeadingBatchingNote && labNote(n)) {
                const QRadioButton *sixth = Option1(r[FirstOption] + 5);
                labNote(n)->setText(BuilderStrings[sixth && sixth->isEnabled() ? 0 : 1]);
            }
        }
        if (r[ActionIndex] == 1)
            m_passThrough = true;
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
        m_passThrough = true;
        break;
    default:
        break;
    }
}

qint32 frmWizard::CurrentAttributes(int param) const
{
    try {
        if (ClassQXPID *current = CurrentDevice())
            return current->ParamAttributes(param);
        if (ClassQXPID *builder = BuilderEngine::BuilderDevice())
            return builder->ParamAttributes(param);
    } catch (const AppError &) {
    }
    return 0;
}

QString frmWizard::FormatValue(int param) const
{
    const qint32 attributes = CurrentAttributes(param);
    if (IsTwoTagParam(param))
        return Global::FormatParamValue(m_engine.GetBuilderParam(param), attributes,
                                        m_engine.GetBuilderParam(param + 1));
    return Global::MainDevices().AvxQx().QXFormat(m_engine.GetBuilderParam(param), attributes, 0);
}

void frmWizard::ShowRows(int n)
{
    const ScreenRecord &r = Record(n);
    for (int i = 0; i < r[RowCount] && i < RowEntries; ++i)
        if (QLineEdit *box = TextBox(r[RowBox + i]))
            box->setText(FormatValue(r[RowParam + i]));
}

void frmWizard::PrepareFinish()
{
    const int app = m_engine.WizardVars(0);
    QCheckBox *shown = nullptr;
    if (app == 7)
        shown = chkStartCTCWmenu();
    else if (app == 8)
        shown = chkStartBLOmenu();
    else if (m_engine.WizardVars(5) == 1)
        shown = chkStartTWmenu();
    for (QCheckBox *box : {chkStartTWmenu(), chkStartBLOmenu(), chkStartCTCWmenu()}) {
        box->setVisible(box == shown);
        if (box != shown)
            box->setChecked(false);
    }
    chkMakeParamsPermanent()->setChecked(Online());
    chkMakeParamsPermanent()->setEnabled(Online());
}

void frmWizard::PrepareOutput(int n)
{
    const int p = m_engine.CurrentIOPoint();
    const QString name = BuilderEngine::IOShortName(p);
    m_calibrationPoint[n] = p;
    ScreenRecord &r = ScreenTable[size_t(n)];
    CalibrationControls &c = m_calibration[n];
    c.LabelBiasVerbage->setText(QStringLiteral("What value do you wish ") + name
                                + QStringLiteral(" to have when output is 0%?"));
    c.LabelGainVerbage->setText(QStringLiteral("What value do you wish ") + name
                                + QStringLiteral(" to have when output is 100%?"));
    const std::array<qint16, 13> loaded = m_outputRows.value(n);
    for (int i = 0; i < 13; ++i)
        r[RowParam + i] = loaded[size_t(i)];
    const int rows = r[RowCount];
    if (p == 13)
        for (int i = 0; i < rows - 1; ++i)
            r[RowParam + i] = qint16(loaded[size_t(i)] + 1);
    else if (p != 12)
        for (int i = 0; i < rows - 1; ++i)
            r[RowParam + i] = qint16(125 + i);
    const bool mode = p == 12;
    LabelHeader(n)->setText(
        (mode ? QStringLiteral("Set Bias, Gain and Mode for ") : QStringLiteral("Set Bias and Gain for ")) + name
        + QStringLiteral(":"));
    if (QLabel *l = LabelOutputMode(n))
        l->setVisible(mode);
    if (QLineEdit *box = TextBox(r[RowBox + 2]))
        box->setVisible(mode);
    for (int i = 0; i < (mode ? rows : rows - 1); ++i)
        if (QLineEdit *box = TextBox(r[RowBox + i]))
            box->setText(Global::MainDevices().AvxQx().QXFormat(m_engine.GetBuilderParam(r[RowParam + i]),
                                                                CurrentAttributes(r[RowParam + i]), 0));
}

bool frmWizard::InputParams(int point, std::array<int, 4> &params)
{
    const int s = BuilderEngine::IOStatusParam(point);
    if (point >= 6 && point <= 9) {
        params = {s - 20, s - 16, s - 12, s - 8};
        return true;
    }
    if (point == 10 || point == 11) {
        params = {s - 10, s - 8, s - 6, s - 4};
        return true;
    }
    return false;
}

void frmWizard::PrepareCalibration(int n)
{
    const int p = m_engine.CurrentIOPoint();
    const QString name = BuilderEngine::IOShortName(p);
    m_calibrationPoint[n] = p;
    CalibrationControls &c = m_calibration[n];
    LabelHeader(n)->setText(QStringLiteral("Calibrate signal input for ") + name + QStringLiteral(":"));
    c.LabelBiasVerbage->setText(QStringLiteral("What value do you wish ") + name
                                + QStringLiteral(" to have when input is 0%?"));
    c.LabelGainVerbage->setText(QStringLiteral("What value do you wish ") + name
                                + QStringLiteral(" to have when input is 100%?"));
    m_calibrationTimer.start();
    std::array<int, 4> params{};
    if (!InputParams(p, params))
        return; // no input: the screen reads and writes nothing
    c.TextMinInputCal->setText(QString::number(m_engine.GetBuilderParam(params[0])));
    c.TextMaxInputCal->setText(QString::number(m_engine.GetBuilderParam(params[1])));
    const bool analog = p >= 6 && p <= 9;
    for (QWidget *w : std::initializer_list<QWidget *>{c.TextMinInputVolts, c.TextMaxInputVolts, c.LabelMinInputVolts,
                                                       c.LabelMaxInputVolts})
        w->setVisible(analog);
    if (analog) {
        c.TextMinInputVolts->setText(VoltsText(c.TextMinInputCal->text(), false));
        c.TextMaxInputVolts->setText(VoltsText(c.TextMaxInputCal->text(), false));
    }
    const bool online = Online();
    c.LabelText2->setText(analog ? QStringLiteral("Calibration:") : QStringLiteral("Frequency:"));
    c.LabelPresentInput->setEnabled(online);
    c.Text1->setEnabled(online && analog);
    c.LabelText1->setEnabled(online && analog);
    c.Text2->setEnabled(online);
    c.LabelText2->setEnabled(online);
    c.btnMinInputCal->setEnabled(online);
    c.btnMaxInputCal->setEnabled(online);
    WizardCalibrationTimer_Timer();
}

// ---------------------------------------------------------------- calibration

bool frmWizard::TakeCalibration(int s)
{
    std::array<int, 4> params{};
    if (!InputParams(m_calibrationPoint.value(s, -1), params))
        return true;
    if (m_engine.GetBuilderParam(params[0]) >= m_engine.GetBuilderParam(params[1])) {
        Global::ShowMessage(
            QStringLiteral("100% calibration must be greater than 0% calibration. Please check your entries."),
            MessageStyle::OkOnly, QString());
        return false;
    }
    const CalibrationControls &c = m_calibration[s];
    const QLineEdit *boxes[4] = {c.TextMinInputCal, c.TextMaxInputCal, c.TextInputBias, c.TextInputGain};
    for (int i = 0; i < 4; ++i)
        m_engine.SetBuilderParam(params[size_t(i)], boxes[i]->text());
    return true;
}

void frmWizard::AutoCapture(bool hundredPercent)
{
    const int n = m_currentScreen;
    const int p = m_calibrationPoint.value(n, -1);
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
    QLineEdit *box = hundredPercent ? m_calibration[n].TextMaxInputCal : m_calibration[n].TextMinInputCal;
    box->setText(QString::number(m_engine.GetBuilderParam(param)));
}

void frmWizard::WizardCalibrationTimer_Timer()
{
    const int n = m_currentScreen;
    if (Record(n)[ScreenType] != InputCalibrationScreen)
        return;
    const int p = m_calibrationPoint.value(n, -1);
    std::array<int, 4> params{};
    if (!InputParams(p, params))
        return;
    CalibrationControls &c = m_calibration[n];
    const ClassArvexQXDevices &devices = Global::MainDevices().AvxQx();
    const int status = BuilderEngine::IOStatusParam(p);
    ClassQXPID *current = CurrentDevice();
    c.Text2->setText(devices.QXFormat(current ? current->ParamValue(status) : 0, CurrentAttributes(status), 0));
    const ClassQXPID *builder = BuilderEngine::BuilderDevice();
    const auto builderText = [&](int param) {
        return builder
            ? Global::BuilderDevices().AvxQx().QXFormat(builder->ParamValue(param), builder->ParamAttributes(param), 0)
            : QString();
    };
    const bool analog = p >= 6 && p <= 9;
    if (analog) {
        const QString volts = VoltsText(c.Text2->text(), false);
        if (!volts.isEmpty())
            c.Text1->setText(volts);
        c.Text1->setVisible(true);
        c.LabelText1->setVisible(true);
    } else {
        c.Text1->clear();
        c.Text1->setVisible(false);
        c.LabelText1->setVisible(false);
    }
    c.TextMinInputCal->setText(builderText(params[0]));
    c.TextMaxInputCal->setText(builderText(params[1]));
    if (analog) {
        // A text that does not read as a number leaves the volts as they were.
        const QString minVolts = VoltsText(c.TextMinInputCal->text(), false);
        const QString maxVolts = VoltsText(c.TextMaxInputCal->text(), true);
        if (!minVolts.isEmpty())
            c.TextMinInputVolts->setText(minVolts);
        if (!maxVolts.isEmpty())
            c.TextMaxInputVolts->setText(maxVolts);
    }
    c.TextInputBias->setText(builderText(params[2]));
    c.TextInputGain->setText(builderText(params[3]));
}

// ---------------------------------------------------------------- value boxes

bool frmWizard::eventFilter(QObject *watched, QEvent *event)
{
    const bool click = event->type() == QEvent::MouseButtonRelease
        || (event->type() == QEvent::KeyPress && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Return);
    if (click) {
        if (auto *edit = qobject_cast<QLineEdit *>(watched)) {
            for (int i = 0; i < int(m_boxes.size()); ++i)
                if (m_boxes[size_t(i)] == edit) {
                    Global::RunGuarded([&] { TextBox_Click(i); });
                    return true;
                }
            Global::RunGuarded([&] { CalibrationBox_Click(edit); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// An accepted edit counts as the builder's, so Finish copies it online or offline.
static void EditBuilderParam(int param, std::optional<int> mode = std::nullopt, int param2 = 0)
{
    ClassQXPID *device = BuilderEngine::BuilderDevice();
    if (!device)
        return;
    const qint32 before = device->ParamValue(param);
    const qint32 before2 = param2 ? device->ParamValue(param2) : 0;
    Global::ModifyParamValue(Global::BuilderDevices().AvxQx(), 1, param, mode, param2);
    if (device->ParamValue(param) != before)
        device->SetParamWriteFlag(param, WriteFlagPending);
    if (param2 && device->ParamValue(param2) != before2)
        device->SetParamWriteFlag(param2, WriteFlagPending);
}

void frmWizard::TextBox_Click(int index)
{
    const int n = m_currentScreen;
    const ScreenRecord &r = Record(n);
    for (int i = 0; i < r[RowCount] && i < RowEntries; ++i) {
        if (r[RowBox + i] != index)
            continue;
        const int param = r[RowParam + i];
        if (IsTwoTagParam(param))
            EditBuilderParam(param, Global::ModifyTwoWord, param + 1);
        else
            EditBuilderParam(param);
        TextBox(index)->setText(FormatValue(param));
        return;
    }
}

void frmWizard::CalibrationBox_Click(QLineEdit *box)
{
    const int n = m_currentScreen;
    std::array<int, 4> params{};
    if (!m_calibration.contains(n) || !InputParams(m_calibrationPoint.value(n, -1), params))
        return;
    const CalibrationControls &c = m_calibration[n];
    if (box == c.TextMinInputCal)
        EditBuilderParam(params[0]);
    else if (box == c.TextMaxInputCal)
        EditBuilderParam(params[1]);
    else if (box == c.TextMinInputVolts)
        EditBuilderParam(params[0], Global::ModifyVolts);
    else if (box == c.TextMaxInputVolts)
        EditBuilderParam(params[1], Global::ModifyVolts);
    else if (box == c.TextInputBias)
        EditBuilderParam(params[2]);
    else if (box == c.TextInputGain)
        EditBuilderParam(params[3]);
}

// ---------------------------------------------------------------- finish

void frmWizard::CopyBuilderToDevice()
{
    ClassQXPID *b = BuilderEngine::BuilderDevice();
    ClassQXPID *c = CurrentDevice();
    if (!b || !c)
        return;
    const ClassArvexQXDevices &devices = Global::MainDevices().AvxQx();
    const QVariant key = Global::CurrentDeviceKey();
    const int last = std::min({546, int(b->ParamCountSoftware()) - 1, int(c->ParamCountSoftware()) - 1});
    const bool whole = b->WriteEntireSetFlag();
    if (whole)
        b->SetWriteEntireSetFlag(false);
    for (int n = 19; n <= last; ++n) {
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

void frmWizard::Finish()
{
    m_result.wizWriteParams = 1;
    hide();
    CopyBuilderToDevice();
    m_result.FormArgument = chkMakeParamsPermanent()->isChecked() ? 1 : 0;
    if (chkStartCTCWmenu()->isChecked())
        m_result.wizStartCTCWConfig = 1;
    else if (chkStartBLOmenu()->isChecked())
        m_result.wizStartBLOConfig = 1;
    else if (chkStartTWmenu()->isChecked())
        m_result.wizStartTWConfig = 1;
    m_finished = true;
    Unload();
    accept();
}
