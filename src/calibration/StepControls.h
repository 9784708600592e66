#pragma once
// Building blocks of an assistant's step content: texts, frames, entry boxes
// and buttons placed in twips, showing and hiding controls by name, the skip
// mark on a tab, and the focus a step check asks for.

#include <QRect>
#include <QString>
#include <QStringList>

class CalibrationAssistant;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace StepControls {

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

// Shows or hides each named control of the window (the controls' own flags).
void SetShown(const CalibrationAssistant &window, const QStringList &names, bool shown);
void SetEnabled(const CalibrationAssistant &window, const QStringList &names, bool enabled);
// True when the named control's own flag says shown.
bool Shown(const CalibrationAssistant &window, const QString &name);

// A step that does not apply: its tab gets the not-applicable picture,
// unless it is the selected tab.
void SkipMark(CalibrationAssistant &window, int tab);

// Focus (and select all of) the named box after a refused check.
void FocusBox(const CalibrationAssistant &window, const QString &name, bool selectAll);

} // namespace StepControls
