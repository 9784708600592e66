#pragma once
// Building blocks of an assistant's step content, laid out by Qt layouts so
// that every text takes the room its font needs (the window then grows to its
// tallest step): columns of word-wrapped texts, lines of captions and boxes,
// frames, live rows in aligned columns, the loadcell and input calibration
// frames, the diameter-method frames; showing and hiding the controls a step
// holds, the skip mark on a tab, and the focus a step check asks for.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QtGlobal>

class CalibrationAssistant;
class QBoxLayout;
class QGridLayout;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLayout;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace StepControls {

// A step's text, "%1" standing for the step's number: "%1.2) Stop the
// line." on the tab of "Step 4" reads "4.2) Stop the line.".
QString StepText(int tab, const QString &text);

// ---- content
// The column of a page or frame: its layout, top to bottom (made on first use).
QVBoxLayout *Column(QWidget *w);
// A line of things side by side that stand one below the other where the
// window is too narrow for them side by side (the assistant's window turns
// every such line, found by its name, SideBySideName).
inline constexpr const char *SideBySideName = "SideBySide";
QHBoxLayout *SideBySide();
// Two columns side by side in `w`: instructions to the left, frames and rows
// to the right, which keep the width they need; the right one below the
// left where the window is too narrow for both.
struct Columns
{
    QVBoxLayout *left;
    QVBoxLayout *right;
};
Columns TwoColumns(QWidget *w);
// A word-wrapped text at the end of `column`; `name` may be empty.
QLabel *Text(QBoxLayout *column, const QString &text, const QString &name = QString());
// The note of a step that may not apply, hidden until the screen timer
// finds the step does not apply (so the window is sized for the step's content).
QLabel *Note(QBoxLayout *column, const QString &text, const QString &name);
// A word-wrapped text not yet in a layout (the lead of a line).
QLabel *Paragraph(const QString &text, const QString &name = QString());
// A text on one line, beside a box (not yet in a layout).
QLabel *Caption(const QString &text, const QString &name = QString());
// An entry box about `digits` digits wide.
QLineEdit *Entry(const QString &name, bool readOnly = false, int digits = 9);
QPushButton *Button(const QString &name, const QString &caption);
// The gearing efficiency is a fraction: a hint beside its box says so
// (LabelEfficiencyHint), and the box's tool tip.
QLabel *EfficiencyHint(QLineEdit *box);
// A frame at the end of `column`.
QGroupBox *Frame(QBoxLayout *column, const QString &name, const QString &caption = QString());
// Widgets left to right at the end of `column`; the rest of the line stays empty.
QHBoxLayout *Line(QBoxLayout *column, const QList<QWidget *> &widgets);

// Lines whose cells stand in columns: a caption, its box, its unit, ...
class Grid
{
public:
    explicit Grid(QBoxLayout *column);
    explicit Grid(QWidget *frame);
    // Grids whose first columns (the captions) are as wide as the widest of them.
    static void LineUp(const QList<const Grid *> &grids);
    // A line of cells from column 0 on; a null cell stays empty. Returns its index.
    int Add(const QList<QWidget *> &cells);
    // A cell across `span` columns of line `line`.
    void Put(int line, int column, QWidget *cell, int span = 1);
    QGridLayout *Layout() const { return m_grid; }

private:
    QGridLayout *m_grid;
};

// Live rows, one per line: [lead] caption, value box, volts caption and box,
// Up/Down, then on the right what else the line holds. Grids made with the
// same `align` rows line their columns up with each other.
class Rows
{
public:
    Rows(const CalibrationAssistant &window, QWidget *frame, const QList<int> &align = {});
    Rows(const CalibrationAssistant &window, QBoxLayout *column, const QList<int> &align = {});
    // Row `row`'s controls; `lead` (word-wrapped) before them, `extra` after.
    void Add(int row, QWidget *extra = nullptr, QWidget *lead = nullptr);
    // A caption and a box in the rows' columns, `after` beside the box, `lead` before them.
    void AddLine(QWidget *caption, QWidget *box, const QList<QWidget *> &after = {}, QWidget *lead = nullptr);
    // Cells across the whole line.
    void AddWide(QWidget *cell);
    QGridLayout *Layout() const { return m_grid; }

private:
    void Init(const QList<int> &align);
    void AddLead(int line, QWidget *lead);
    const CalibrationAssistant &m_window;
    QGridLayout *m_grid;
    int m_lines = 0;
};

// A row's caption and value box, the box as wide as in a grid of rows, to
// stand in a line of their own.
QList<QWidget *> RowCells(const CalibrationAssistant &window, int row);

// Rows' captions and value boxes, and their Up and Down buttons (where they have them).
QList<QWidget *> RowControls(const CalibrationAssistant &window, const QList<int> &rows);
QList<QWidget *> UpDownButtons(const CalibrationAssistant &window, const QList<int> &rows);

// Rows one per line at the end of `column`, their columns lined up.
void RowList(const CalibrationAssistant &window, QBoxLayout *column, const QList<int> &rows);

// What a step that may not apply shows: its note when it does not apply,
// its content when it does.
struct Skippable
{
    QLabel *note = nullptr;
    QList<QWidget *> content;
};

// The loadcell input step `tab` of an assistant: the no-loadcell note
// (labLoadcellSkipNote), instructions 1 (labLoadcellRemoveLoad) to 6, the frames fraLoadcellStatus
// (present status), fraLoadcellZero (0% calibration with its button),
// fraLoadcellFull (100% calibration, the suggested setting
// labLoadcellSetting and its box, "100% Calibration") and fraLoadcellForces
// (the forces, max status and voltage boxes, named by the design's loadcell)
// with the loadcell rows of the design in their frames, and the two
// footnotes. `zeroButton` names the 0% button, `fullLoadSource` says in
// instruction 4 where the full load force comes from. Returns the note and
// the rest as the step's content.
Skippable LoadcellStep(CalibrationAssistant &window, int tab, const QString &zeroButton, const QString &fullLoadSource);

// An input's calibration frames one under another at the end of `column`:
// the present input (with a "Present Input:" label), "Input 0% (Minimum)
// Signal" and "Input 100% (Maximum) Signal" with their rows and Auto buttons
// (empty name: none). Returns the three frames, top to bottom.
struct InputFrames
{
    QString present, presentLabel, minimum, minimumButton, maximum, maximumButton;
    int presentRow = -1, minimumRow = -1, maximumRow = -1;
    QString maximumTitle = QStringLiteral("Input 100% (Maximum) Signal");
    QString maximumCaption = QStringLiteral("100% Auto");
};
QList<QWidget *> InputCalibration(CalibrationAssistant &window, QBoxLayout *column, const InputFrames &frames);

// The diameter-method frames fraDiaCalMethod(0..4) of step `tab`, each
// filling the page below its caption, out of view until a method is shown;
// captioned by the step and the method's name. Each has a column of its own.
QVector<QGroupBox *> DiameterFrames(QWidget *page, int tab, const QStringList &methods);
// The texts of the None method, and of the two revolutions methods of step
// `tab` beside their rows (material thickness, pulses and length per revolution).
void DiameterMethodTexts(CalibrationAssistant &window, const QVector<QGroupBox *> &method, int tab,
                         const QList<int> &letoffRevolutionRows, const QList<int> &lineRevolutionRows);
// The frame shown for Diameter Select `value` (-1 none) and the result that
// chooses the focus (0 for none).
int DiameterFrameOf(qint32 value);
int DiameterMethodResult(qint32 value);
// Shows the frame, of those DiameterFrames made, of the device's Diameter
// Select (192); returns the result.
int ShowDiameterMethod(CalibrationAssistant &window, const QVector<QGroupBox *> &frames);

// Shows or hides each control (the controls' own flags); null ones are left out.
void SetShown(const QList<QWidget *> &controls, bool shown);

// A step that does not apply: its tab gets the not-applicable picture,
// unless it is the selected tab.
void SkipMark(CalibrationAssistant &window, int tab);
// A step that may not apply: when skipped its note shows, its tab gets the
// skip mark and its content hides; otherwise the note hides and the content shows.
void ShowSkipped(CalibrationAssistant &window, int tab, const Skippable &step, bool skipped);

// Focus (and select all of) a box after a refused check.
void FocusBox(QLineEdit *box, bool selectAll);

} // namespace StepControls
