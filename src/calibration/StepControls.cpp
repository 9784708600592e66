/*
 * Builds the controls and Qt layouts of the calibration assistant's step pages and places them.
 * Plain helpers make labels, boxes, buttons and frames and append them to a page's single vertical
 * column. Grid places arbitrary cells, while Rows lays out the window's live rows (caption, value,
 * volts, Up/Down) in a fixed set of columns whose widths come from the `align` rows' captions.
 * LoadcellStep, InputCalibration and the diameter functions assemble whole steps from these
 * pieces. Hiding and showing happen later through SetShown, ShowSkipped and ShowDiameterMethod,
 * which only toggle visibility, enabled state or position of widgets built here.
 */
#include "StepControls.h"

#include "AssistantSteps.h"
#include "BlockControls.h"
#include "BlockParameters.h"
#include "BlockWindow.h"
#include "CalibrationAssistant.h"
#include "CalibrationTabStrip.h"
#include "ClassQXPID.h"
#include "HoldButton.h"
#include "TextBoxFunctions.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace StepControls {

namespace {

// The columns of a grid of rows.
enum RowColumn { Lead, RowCaption, Value, VoltsCaption, Volts, Up, Down, Gap, Extra, ColumnCount };

// A row's value box holds a value with its unit ("1000.00 in-lbs").
constexpr int ValueDigits = 12;
// Width of a volts box in digits; the loadcell's suggested-setting box uses the same width.
constexpr int VoltsDigits = 6;
// A row's caption once tagged: "(n) " in front, n below 1000.
const QString TagRoom = QStringLiteral("(000) ");

// Width for `digits` zeros in the widget's font, plus half a line height and 8 pixels for the
// box's frame and padding: with a '0' 7 px wide and a 16 px line, 12 digits give 84 + 8 + 8 = 100
// px.
int DigitsWidth(const QWidget *w, int digits)
{
    const QFontMetrics fm = w->fontMetrics();
    return digits * fm.horizontalAdvance(QLatin1Char('0')) + fm.height() / 2 + 8;
}

int TextWidth(const QWidget *w, const QString &text) { return w->fontMetrics().horizontalAdvance(text); }

// Null is accepted, since a row may have no box.
void SetWidth(QWidget *w, int digits)
{
    if (w)
        w->setFixedWidth(DigitsWidth(w, digits));
}

// Margins and spacing by the font, a little closer than the style's.
template <class L>
L *Tight(L *layout, const QWidget *w)
{
    // Everything scales with the line height: at 16 px, margins are 8, 5, 8, 5 and spacing is 5.
    const int h = w->fontMetrics().height();
    layout->setContentsMargins(h / 2, h / 3, h / 2, h / 3);
    layout->setSpacing(h / 3);
    return layout;
}

} // namespace

// `arg` fills the lowest-numbered marker, so a text should hold only %1.
QString StepText(int tab, const QString &text) { return text.arg(Assistant::StepNumber(tab)); }

QVBoxLayout *Column(QWidget *w)
{
    // A widget holds one layout, so later calls reuse it and keep appending to the same column.
    if (auto *column = qobject_cast<QVBoxLayout *>(w->layout()))
        return column;
    return Tight(new QVBoxLayout(w), w);
}

QHBoxLayout *SideBySide()
{
    auto *line = new QHBoxLayout;
    // The name is the only mark by which the window finds these lines to restack them.
    line->setObjectName(QLatin1String(SideBySideName));
    return line;
}

Columns TwoColumns(QWidget *w)
{
    QVBoxLayout *column = Column(w);
    QHBoxLayout *sides = SideBySide();
    // Twice the column spacing between the two sides.
    sides->setSpacing(2 * column->spacing());
    column->addLayout(sides);
    auto *left = new QVBoxLayout;
    auto *right = new QVBoxLayout;
    left->setSpacing(column->spacing());
    right->setSpacing(column->spacing());
    // The left side takes all spare width; the right keeps its size hint.
    sides->addLayout(left, 1);
    sides->addLayout(right, 0);
    left->setAlignment(Qt::AlignTop);
    right->setAlignment(Qt::AlignTop);
    return {left, right};
}

QLabel *Note(QBoxLayout *column, const QString &text, const QString &name)
{
    QLabel *note = Text(column, text, name);
    // Hidden from the start, so the page is laid out and sized for its content, not the note.
    note->hide();
    return note;
}

QLabel *Paragraph(const QString &text, const QString &name)
{
    auto *label = new QLabel(text);
    label->setObjectName(name);
    label->setWordWrap(true);
    // Vertically centred when it leads a grid line; Text overrides this to the top for
    // free-standing texts.
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return label;
}

QLabel *Text(QBoxLayout *column, const QString &text, const QString &name)
{
    QLabel *label = Paragraph(text, name);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    column->addWidget(label);
    return label;
}

QLabel *Caption(const QString &text, const QString &name)
{
    auto *label = new QLabel(text);
    label->setObjectName(name);
    return label;
}

QLineEdit *Entry(const QString &name, bool readOnly, int digits)
{
    auto *box = new QLineEdit;
    box->setObjectName(name);
    box->setReadOnly(readOnly);
    SetWidth(box, digits);
    return box;
}

QPushButton *Button(const QString &name, const QString &caption)
{
    auto *button = new QPushButton(caption);
    button->setObjectName(name);
    // Some room beside the caption: the style's least is a tight fit.
    button->setMinimumWidth(button->sizeHint().width() + button->fontMetrics().height());
    return button;
}

QLabel *EfficiencyHint(QLineEdit *box)
{
    box->setToolTip(QStringLiteral("The gearing efficiency as a fraction of 1: 0.95 for 95%."));
    return Caption(QStringLiteral("(a fraction, e.g. 0.95)"), QStringLiteral("LabelEfficiencyHint"));
}

QGroupBox *Frame(QBoxLayout *column, const QString &name, const QString &caption)
{
    auto *frame = new QGroupBox(caption);
    frame->setObjectName(name);
    column->addWidget(frame);
    return frame;
}

QHBoxLayout *Line(QBoxLayout *column, const QList<QWidget *> &widgets)
{
    auto *line = new QHBoxLayout;
    for (QWidget *w : widgets)
        line->addWidget(w);
    // The trailing stretch keeps the widgets at their natural widths on the left.
    line->addStretch(1);
    column->addLayout(line);
    return line;
}

// ---------------------------------------------------------------- grids

Grid::Grid(QBoxLayout *column) : m_grid(new QGridLayout)
{
    // Spacing matches the surrounding column, so the grid does not look tighter or looser than its
    // neighbours.
    m_grid->setSpacing(column->spacing());
    column->addLayout(m_grid);
}

// A grid in a frame becomes the frame's layout, with the font-based margins of Tight.
Grid::Grid(QWidget *frame) : m_grid(Tight(new QGridLayout(frame), frame)) {}

int Grid::Add(const QList<QWidget *> &cells)
{
    const int line = m_grid->rowCount() == 1 && m_grid->count() == 0 ? 0 : m_grid->rowCount();
    for (int c = 0; c < cells.size(); ++c)
        if (cells[c])
            m_grid->addWidget(cells[c], line, c);
    return line;
}

void Grid::Put(int line, int column, QWidget *cell, int span) { m_grid->addWidget(cell, line, column, 1, span); }

void Grid::LineUp(const QList<const Grid *> &grids)
{
    // Only column 0 is measured, across every grid; call after all lines are added, or later
    // captions are not counted.
    int width = 0;
    for (const Grid *g : grids)
        for (int line = 0; line < g->m_grid->rowCount(); ++line)
            if (const QLayoutItem *item = g->m_grid->itemAtPosition(line, 0))
                width = std::max(width, item->sizeHint().width());
    for (const Grid *g : grids)
        g->m_grid->setColumnMinimumWidth(0, width);
}

Rows::Rows(const CalibrationAssistant &window, QWidget *frame, const QList<int> &align)
    : m_window(window), m_grid(Tight(new QGridLayout(frame), frame))
{
    // The frame version owns a Tight grid as the frame's layout; the column version below nests
    // its grid in the column.
    Init(align);
}

Rows::Rows(const CalibrationAssistant &window, QBoxLayout *column, const QList<int> &align)
    : m_window(window), m_grid(new QGridLayout)
{
    m_grid->setSpacing(column->spacing());
    column->addLayout(m_grid);
    Init(align);
}

void Rows::Init(const QList<int> &align)
{
    // The empty Gap column soaks up spare width, keeping the controls left and the Extra column
    // right.
    m_grid->setColumnStretch(Gap, 1);
    // The captions and volts captions of the aligned rows, tagged, set their columns' widths.
    int caption = 0;
    int volts = 0;
    // Every grid built with the same `align` list gets the same minimum widths, so their columns
    // line up from frame to frame even when each holds one row.
    for (int row : align) {
        if (const QLabel *label = m_window.RowLabel(row))
            caption = std::max(caption, TextWidth(label, TagRoom + label->text()));
        if (const QLabel *label = m_window.VoltsLabel(row))
            volts = std::max(volts, TextWidth(label, label->text()));
    }
    m_grid->setColumnMinimumWidth(RowCaption, caption);
    m_grid->setColumnMinimumWidth(VoltsCaption, volts);
}

void Rows::AddLead(int line, QWidget *lead)
{
    if (!lead)
        return;
    m_grid->addWidget(lead, line, Lead);
    // Instructions take the width the rows leave; a caption only its own.
    const auto *label = qobject_cast<QLabel *>(lead);
    if (label && label->wordWrap()) {
        // A wrapping lead takes the spare width instead of the Gap, so the text wraps beside the
        // rows rather than squeezing them.
        m_grid->setColumnStretch(Lead, 1);
        m_grid->setColumnStretch(Gap, 0);
    }
}

void Rows::Add(int row, QWidget *extra, QWidget *lead)
{
    // Lines are counted here, not from the grid's row count, so every Add, AddLine and AddWide
    // takes the next line even when its cells are all null.
    const int line = m_lines++;
    AddLead(line, lead);
    if (QLabel *label = m_window.RowLabel(row)) {
        // Same room as the column: a later tag must not clip the caption.
        label->setMinimumWidth(TextWidth(label, TagRoom + label->text()));
        m_grid->addWidget(label, line, RowCaption);
    }
    if (QLineEdit *box = m_window.RowBox(row)) {
        SetWidth(box, ValueDigits);
        m_grid->addWidget(box, line, Value);
    }
    if (QLabel *label = m_window.VoltsLabel(row))
        m_grid->addWidget(label, line, VoltsCaption);
    if (QLineEdit *box = m_window.VoltsBox(row)) {
        SetWidth(box, VoltsDigits);
        m_grid->addWidget(box, line, Volts);
    }
    // Each button is as wide as its caption plus one line height and as tall as the row's value
    // box, and goes to Up or Down by comparing it with the row's Up button.
    for (QPushButton *b :
         {static_cast<QPushButton *>(m_window.UpButton(row)), static_cast<QPushButton *>(m_window.DownButton(row))}) {
        if (!b)
            continue;
        const QFontMetrics fm = b->fontMetrics();
        b->setFixedSize(fm.horizontalAdvance(b->text()) + fm.height(), m_window.RowBox(row)->sizeHint().height());
        m_grid->addWidget(b, line, b == m_window.UpButton(row) ? Up : Down);
    }
    if (extra)
        m_grid->addWidget(extra, line, Extra);
}

void Rows::AddLine(QWidget *caption, QWidget *box, const QList<QWidget *> &after, QWidget *lead)
{
    const int line = m_lines++;
    AddLead(line, lead);
    // Right-aligned so the caption ends against the box, as row captions stand next to their value
    // boxes.
    if (auto *label = qobject_cast<QLabel *>(caption))
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (caption)
        m_grid->addWidget(caption, line, RowCaption);
    // The box stands where the rows' value boxes stand, as wide; what follows it comes right after.
    if (auto *entry = qobject_cast<QLineEdit *>(box))
        SetWidth(entry, ValueDigits);
    auto *rest = new QHBoxLayout;
    if (box)
        rest->addWidget(box);
    for (QWidget *w : after)
        rest->addWidget(w);
    rest->addStretch(1);
    // The nested line spans the Value through Down columns (Gap - Value = 5), so `after` widgets
    // sit just right of the box but stop before the Gap.
    m_grid->addLayout(rest, line, Value, 1, Gap - Value);
}

// Spans from the caption column to the last column (8 columns), skipping only the Lead.
void Rows::AddWide(QWidget *cell) { m_grid->addWidget(cell, m_lines++, RowCaption, 1, ColumnCount - RowCaption); }

QList<QWidget *> RowCells(const CalibrationAssistant &window, int row)
{
    QLineEdit *box = window.RowBox(row);
    // Sized as in a Rows grid, so a row on its own line still looks like the others.
    SetWidth(box, ValueDigits);
    return {window.RowLabel(row), box};
}

QList<QWidget *> RowControls(const CalibrationAssistant &window, const QList<int> &rows)
{
    QList<QWidget *> controls;
    for (int row : rows)
        controls << window.RowLabel(row) << window.RowBox(row);
    return controls;
}

QList<QWidget *> UpDownButtons(const CalibrationAssistant &window, const QList<int> &rows)
{
    QList<QWidget *> buttons;
    for (int row : rows)
        buttons << window.UpButton(row) << window.DownButton(row);
    return buttons;
}

void RowList(const CalibrationAssistant &window, QBoxLayout *column, const QList<int> &rows)
{
    // The rows align only with each other, in a single grid.
    Rows r(window, column, rows);
    for (int row : rows)
        r.Add(row);
}

// ---------------------------------------------------------------- shared steps

Skippable LoadcellStep(CalibrationAssistant &w, int tab, const QString &zeroButton, const QString &fullLoadSource)
{
    // The design must hold a loadcell; it is dereferenced without a check.
    const Assistant::Loadcell &lc = *w.Design().loadcell;
    const QString n = QString::number(Assistant::StepNumber(tab));
    QVBoxLayout *c = Column(w.Page(tab));
    Skippable step;
    step.note = Note(
        c, QStringLiteral("NOTE: Skip this step! It appears that a loadcell is not being used in this application. "),
        QStringLiteral("labLoadcellSkipNote"));
    // The instructions become step content, so they hide with the frames when the step is skipped.
    step.content << Text(c, n + QStringLiteral(".1) Remove any loading on the loadcell sensors."),
                         QStringLiteral("labLoadcellRemoveLoad"))
                 << Text(c,
                         n
                             + QStringLiteral(".2) If a loadcell amplifier card is used, adjust it to its minimum "
                                              "unipolar output, typically 0.0 VDC."))
                 << Text(c, n + QStringLiteral(".3) Click the 0% Calibration Button."))
                 << Text(c,
                         n
                             + QStringLiteral(".4) Apply a known calibrating force* (hung weights) and enter it. "
                                              "With the full load force (")
                             + fullLoadSource
                             + QStringLiteral(") it gives the maximum status value and input voltage, the signal "
                                              "being calibrated to 90% of the input range."))
                 << Text(c,
                         n
                             + QStringLiteral(".5) The amplifier output must not exceed the maximum status value "
                                              "and input voltage."))
                 << Text(c, n + QStringLiteral(".6) When the input is so adjusted, click \"100% Calibration\"."));

    // The rows' frames span the page; their columns line up from frame to frame.
    const QList<int> rows = {lc.statusRow, lc.zeroRow, lc.fullRow};
    QGroupBox *status = Frame(c, QStringLiteral("fraLoadcellStatus"));
    // These Rows objects are temporaries; their grid layouts belong to the frames and remain after
    // the objects go.
    Rows(w, status, rows).Add(lc.statusRow);
    QGroupBox *zero = Frame(c, QStringLiteral("fraLoadcellZero"));
    Rows(w, zero, rows).Add(lc.zeroRow, Button(zeroButton, QStringLiteral("0% Calibration")));
    QGroupBox *fullFrame = Frame(c, QStringLiteral("fraLoadcellFull"));
    Rows full(w, fullFrame, rows);
    full.Add(lc.fullRow, Button(QStringLiteral("btn100LoadcellCal"), QStringLiteral("100% Calibration")));
    auto *setting = Caption(QStringLiteral("100% Calibration Setting Based on Present Input:"),
                            QStringLiteral("labLoadcellSetting"));
    // A leading stretch in its own widget pushes the caption and read-only box to the right end of
    // a full-width line.
    auto *settingLine = new QWidget;
    auto *settingLayout = new QHBoxLayout(settingLine);
    settingLayout->setContentsMargins(0, 0, 0, 0);
    settingLayout->addStretch(1);
    settingLayout->addWidget(setting);
    settingLayout->addWidget(Entry(lc.setting, true, VoltsDigits));
    full.AddWide(settingLine);

    QGroupBox *forcesFrame = Frame(c, QStringLiteral("fraLoadcellForces"));
    Grid forces(forcesFrame);
    const QString labels[4] = {QStringLiteral("Full Load Force:"), QStringLiteral("Calibrating Force:"),
                               QStringLiteral("Max Status Value:"), QStringLiteral("Maximum Input Voltage:")};
    const QString boxes[4] = {lc.fullLoad, lc.force, lc.maxStatus, lc.voltage};
    for (int k = 0; k < 4; ++k) {
        // Only the calibrating force is typed.
        forces.Put(k % 2, k < 2 ? 0 : 3, Caption(labels[k]));
        forces.Put(k % 2, k < 2 ? 1 : 4, Entry(boxes[k], k != 1));
    }
    // Columns 2 and 5 share spare width, keeping the right pair apart from the left; column 2 is
    // at least two spacings wide.
    forces.Layout()->setColumnStretch(2, 1);
    forces.Layout()->setColumnStretch(5, 1);
    forces.Layout()->setColumnMinimumWidth(2, 2 * forces.Layout()->horizontalSpacing());

    QLabel *forceNote = Caption(QStringLiteral("*Calibrating force: hung weights, not above the full load force."));
    QLabel *redNote = Caption(QStringLiteral("**Red indicates values are too high."));
    // In a SideBySide line, the two footnotes stack when the window is narrow.
    QHBoxLayout *notes = SideBySide();
    notes->addWidget(forceNote);
    notes->addStretch(1);
    notes->addWidget(redNote);
    c->addLayout(notes);
    // The footnotes and the four frames also hide when the step is skipped.
    step.content << forceNote << redNote << status << zero << fullFrame << forcesFrame;
    return step;
}

QList<QWidget *> InputCalibration(CalibrationAssistant &w, QBoxLayout *column, const InputFrames &f)
{
    const QList<int> rows = {f.presentRow, f.minimumRow, f.maximumRow};
    // An empty label name gives no caption, and the rows keep no room for one.
    QLabel *present = f.presentLabel.isEmpty() ? nullptr : Caption(QStringLiteral("Present Input:"), f.presentLabel);
    QGroupBox *presentFrame = Frame(column, f.present);
    Rows presentRows(w, presentFrame, rows);
    presentRows.Add(f.presentRow, nullptr, present);
    QGroupBox *minimumFrame = Frame(column, f.minimum, QStringLiteral("Input 0% (Minimum) Signal"));
    Rows minimum(w, minimumFrame, rows);
    // An empty button name leaves the row's Extra column empty.
    minimum.Add(f.minimumRow, f.minimumButton.isEmpty() ? nullptr : Button(f.minimumButton, QStringLiteral("0% Auto")));
    QGroupBox *maximumFrame = Frame(column, f.maximum, f.maximumTitle);
    Rows maximum(w, maximumFrame, rows);
    maximum.Add(f.maximumRow, f.maximumButton.isEmpty() ? nullptr : Button(f.maximumButton, f.maximumCaption));
    // The present input's caption stands before its row; the other rows keep its room (and the
    // spacing after it, which a grid leaves out after an empty column) free to line up.
    if (present)
        for (const Rows *r : {&minimum, &maximum})
            r->Layout()->setColumnMinimumWidth(0, present->sizeHint().width() + r->Layout()->horizontalSpacing());
    return {presentFrame, minimumFrame, maximumFrame};
}

namespace {
constexpr int MethodCount = 5;
// Shifts hidden diameter frames far to the left, out of the page's view.
constexpr int OffScreen = -20000;
} // namespace

QVector<QGroupBox *> DiameterFrames(QWidget *page, int tab, const QStringList &methods)
{
    QVector<QGroupBox *> frames;
    for (int i = 0; i < MethodCount; ++i) {
        // `methods.value` gives an empty name past the list's end, so a short list leaves the
        // caption without a method.
        auto *f = new QGroupBox(QStringLiteral("Step %1: Diameter Calibration Method: ").arg(Assistant::StepNumber(tab))
                                    + methods.value(i),
                                page);
        f->setObjectName(QStringLiteral("fraDiaCalMethod(%1)").arg(i));
        // The column is made now so DiameterMethodTexts and the steps can fill it.
        Column(f);
        // Out of view and disabled until ShowDiameterMethod picks it.
        f->move(Twips::Px(OffScreen), 0);
        f->setEnabled(false);
        frames << f;
    }
    return frames;
}

void DiameterMethodTexts(CalibrationAssistant &w, const QVector<QGroupBox *> &method, int tab,
                         const QList<int> &letoffRevolutionRows, const QList<int> &lineRevolutionRows)
{
    // Method 0 is None; methods 2 and 3 get their rows, and method 1 and 4 frames are not filled
    // here.
    Text(Column(method[0]),
         QStringLiteral("The Diameter Select parameter is set to NONE. Please review your settings "
                        "before proceeding."));
    const QString texts[3] = {QStringLiteral("%1.1) Enter the Material thickness in inches:"),
                              QStringLiteral("%1.2) Enter the encoder resolution in pulses per revolution."),
                              QStringLiteral("%1.3) Enter the length per revolution in inches:")};
    const QList<int> rows[2] = {letoffRevolutionRows, lineRevolutionRows};
    for (int m : {2, 3}) {
        const QList<int> &list = rows[m - 2];
        Rows grid(w, Column(method[m]), list);
        for (int k = 0; k < list.size(); ++k)
            grid.Add(list[k], nullptr, Caption(StepText(tab, texts[k])));
    }
}

// Only 0..4 name a frame: 3 gives 3, while 7 or -1 give -1.
int DiameterFrameOf(qint32 value) { return value >= 0 && value < MethodCount ? int(value) : -1; }

// A value that names no frame yields 0, the same as None.
int DiameterMethodResult(qint32 value) { return DiameterFrameOf(value) < 0 ? 0 : int(value); }

int ShowDiameterMethod(CalibrationAssistant &window, const QVector<QGroupBox *> &frames)
{
    // With no device, the value stays -1: no frame is shown and the result is 0.
    qint32 value = -1;
    CalibrationAssistant::Quietly([&] {
        if (const ClassQXPID *device = window.Device())
            value = device->ParamValue(BlockParameters::AppCalculators::DiameterSelect);
    });
    const int shown = DiameterFrameOf(value);
    for (int i = 0; i < frames.size(); ++i) {
        QGroupBox *frame = frames[i];
        // Within the page, below its caption.
        const QRect within = frame->parentWidget()->contentsRect();
        // Every frame fills the page's contents; only the chosen one sits at 0, the rest shift out
        // of view.
        frame->setGeometry(within.translated(i == shown ? 0 : Twips::Px(OffScreen), 0));
        frame->setEnabled(i == shown);
        if (i == shown)
            frame->raise();
    }
    return DiameterMethodResult(value);
}

void SetShown(const QList<QWidget *> &controls, bool shown)
{
    for (QWidget *w : controls)
        if (w)
            w->setVisible(shown);
}

void SkipMark(CalibrationAssistant &window, int tab)
{
    CalibrationTabStrip *tabs = window.TabStrip();
    // The selected tab keeps its icon; only other tabs get the mark.
    if (tabs && tabs->SelectedTab() != tab)
        tabs->SetTabIcon(tab, 2);
}

void ShowSkipped(CalibrationAssistant &window, int tab, const Skippable &step, bool skipped)
{
    // The note and content flip together; the mark is set only when skipping, and it is not
    // removed here when the step applies again.
    SetShown({step.note}, skipped);
    if (skipped)
        SkipMark(window, tab);
    SetShown(step.content, !skipped);
}

void FocusBox(QLineEdit *box, bool selectAll)
{
    if (!box)
        return;
    box->setFocus();
    // With `selectAll`, typing replaces the refused value.
    if (selectAll)
        TextBoxFunctions::SelectAllText(box);
}

} // namespace StepControls
