#pragma once
// Building blocks of an assistant's step content: texts, frames, entry boxes
// and buttons placed in twips, showing and hiding controls by name, the skip
// mark on a tab, and the focus a step check asks for.

#include <QRect>
#include <QString>
#include <QStringList>
#include <QVector>
#include <QtGlobal>

class CalibrationAssistant;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace StepControls {

// A step's text, "%1" standing for the step's number: "%1.2) Stop the
// line." on the tab of "Step 4" reads "4.2) Stop the line.".
QString StepText(int tab, const QString &text);

// A word-wrapped text; `name` may be empty.
QLabel *Text(QWidget *parent, const QString &name, const QString &text, const QRect &twips);
QGroupBox *Frame(QWidget *parent, const QString &name, const QString &caption, const QRect &twips);
QLineEdit *Entry(QWidget *parent, const QString &name, const QRect &twips, bool readOnly = false);
QPushButton *Button(QWidget *parent, const QString &name, const QString &caption, const QRect &twips);

// Texts one under another in a column, each as many lines high as given.
class Column
{
public:
    Column(QWidget *parent, int left, int top, int width) : m_parent(parent), m_left(left), m_y(top), m_width(width) {}
    QLabel *Add(const QString &text, int lines = 1, const QString &name = QString());
    void Skip(int twips) { m_y += twips; }
    int Y() const { return m_y; }

private:
    QWidget *m_parent;
    int m_left;
    int m_y;
    int m_width;
};

// The loadcell input step `tab` of an assistant: instructions 1 to 6 (Label56, Label55, Label34, Label57, Label58,
// Label68), the footnotes Label18 and Label32, the no-loadcell note Label71, and the frames Frame5 (present status),
// FrameMinInput(1) (0% calibration with its button), FrameMaxInput(1) (100% calibration, suggested setting Label64 and
// its box, "100% Calibration") and Frame4 (the forces, max status and voltage boxes). The rows go into the frames by
// the assistant's design.
struct LoadcellBoxes
{
    QString fullLoad, force, maxStatus, voltage, setting, zeroButton;
    QString fullLoadSource; // where the full load force comes from, for 3.4
};
void LoadcellStep(QWidget *page, int tab, const LoadcellBoxes &names);

// An input's calibration frames one under another from `y`: the present
// input (with a "Present Input:" label), "Input 0% (Minimum) Signal" and
// "Input 100% (Maximum) Signal" with their Auto buttons (empty name: none).
struct InputFrames
{
    QString present, presentLabel, minimum, minimumButton, maximum, maximumButton;
    QString maximumTitle = QStringLiteral("Input 100% (Maximum) Signal");
    QString maximumCaption = QStringLiteral("100% Auto");
};
void InputCalibration(QWidget *parent, int y, const InputFrames &frames);
// The place of a row in such a frame (the first row of the frame).
constexpr int FullWidth = 9255; // a frame across the page
constexpr int FrameRowTop = 250;
constexpr int FrameRowX = 2700;
// Row k of such a frame.
constexpr int FrameRowY(int k) { return FrameRowTop + k * 345; }

// The diameter-method frames fraDiaCalMethod(0..4) of step `tab`, each as
// large as a step frame, out of view until a method is shown; captioned by
// the step and the method's name.
QVector<QGroupBox *> DiameterFrames(QWidget *page, int tab, const QStringList &methods);
// The texts of the None method and of the two revolutions methods of step `tab`.
void DiameterMethodTexts(const QVector<QGroupBox *> &method, int tab);
// The frame shown for Diameter Select `value` (-1 none) and the result that
// chooses the focus (0 for none).
int DiameterFrameOf(qint32 value);
int DiameterMethodResult(qint32 value);
// Shows the frame of the device's Diameter Select (192); returns the result.
int ShowDiameterMethod(CalibrationAssistant &window);

// Shows or hides each named control of the window (the controls' own flags).
void SetShown(const CalibrationAssistant &window, const QStringList &names, bool shown);
void SetEnabled(const CalibrationAssistant &window, const QStringList &names, bool enabled);
// True when the named control's own flag says shown.
bool Shown(const CalibrationAssistant &window, const QString &name);

// A step that does not apply: its tab gets the not-applicable picture,
// unless it is the selected tab.
void SkipMark(CalibrationAssistant &window, int tab);
// A step that may not apply: when skipped its note shows, its tab gets the
// skip mark and its content hides; otherwise the note hides and the content shows.
void ShowSkipped(CalibrationAssistant &window, int tab, const QString &note, const QStringList &content, bool skipped);

// Focus (and select all of) the named box after a refused check.
void FocusBox(const CalibrationAssistant &window, const QString &name, bool selectAll);

} // namespace StepControls
