#pragma once
// An assistant declared as data: its steps, the control that takes the focus
// on each, the controls that work only online, its live rows and where their
// parameters come from, the application's function list and check, the volts
// boxes, the capture buttons, the loadcell calculation and the calibration
// entries. The window (CalibrationAssistant) builds and runs all of it; an
// assistant adds its own step content and hooks.
//
// Controls are found by name (their objectName), the names the assistant's
// texts use: "txtCal(3)", "btnCal(4)", "txtFullLoadForce", "btnMakeParamsPerm".
// Places are in twips (15 to a pixel); a control without one waits out of
// sight until the assistant lays it out with its step (StepControls).

#include "AssistantSteps.h"

#include "MessageHost.h"

#include <QHash>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVector>
#include <initializer_list>
#include <optional>

class ClassQXPID;

namespace Assistant {

// The picture on a step's tab.
enum StepIcon { IconUntouched = 0, IconDone = 1, IconNotApplicable = 2, IconCurrent = 3, IconAttention = 4 };

// Where a control stands: inside a named frame of the window when `frame` is
// given, else on the page of step `tab` (from 1); `at` in twips within it.
// Tab 0 without a frame parks the control out of sight (it exists and works).
struct Place
{
    int tab = 0;
    QString frame;
    QRect at;
};

// The control that receives the focus when a step is shown. The conditions
// read the control's own visible and enabled flags, not its page's.
struct FocusRule
{
    QString control; // empty: the focus stays where it is
    bool ifVisible = false;
    bool ifEnabled = false;
    QString otherwise; // when a condition does not hold (empty: the focus stays)

    static FocusRule None() { return {}; }
    static FocusRule To(const QString &control) { return {control, false, false, {}}; }
    static FocusRule IfVisible(const QString &control) { return {control, true, false, {}}; }
    static FocusRule IfVisibleEnabled(const QString &control) { return {control, true, true, {}}; }
    static FocusRule IfEnabledElse(const QString &control, const QString &otherwise)
    {
        return {control, false, true, otherwise};
    }
};

// The parameter a row shows, found at opening from the device's connections.
struct RowSource
{
    enum Kind {
        Fixed,      // parameter `value`
        Input,      // property `value` (1..6) of the input found for function entry `entry`
        OutputGain, // gain of the output found for `entry`: 125 on Freq/Digital Output 1, else connection + 2
        Offset,     // connection found for `entry` plus `value`, whatever the input's kind
    };
    Kind kind = Fixed;
    int value = 0;
    int entry = -1;

    static RowSource Param(int n) { return {Fixed, n, -1}; }
    static RowSource InputOf(int entry, int property) { return {Input, property, entry}; }
    static RowSource GainOf(int entry) { return {OutputGain, 0, entry}; }
    static RowSource OffsetOf(int entry, int offset) { return {Offset, offset, entry}; }
};

// Input properties: 1 0% calibration, 2 100% calibration, 3 bias, 4 gain,
// 5 filtering, 6 status (the present raw reading).
enum InputProperty { Cal0 = 1, Cal100 = 2, Bias = 3, Gain = 4, Filter = 5, Status = 6 };

// One live row: caption label, value box, optional volts box and Up/Down pair.
struct RowDesign
{
    QString caption; // as designed, before the "(n) " the tagging puts in front
    RowSource source;
    bool volts = false;
    QString voltsCaption; // empty: "Volts:"
    bool upDown = false;
    bool hideWhenLinked = false; // Up/Down hidden while a link drives the parameter
    bool exists = true;          // an index without controls
    Place place;                 // the value box; the label stands to its left
    int labelWidth = 2400;
};

// What the opening does when the device fails the application check.
enum class CheckFailure {
    Untagged, // message; rows stay untagged and without parameters
    Zero,     // message; every row is tagged 0 and has no parameter
    Warn,     // warning; the search and the rows go on as usual
};

// The check that the device holds the application: parameter `param` must
// hold `value`.
struct AppCheck
{
    int param = 0;
    int value = 0;
    CheckFailure failure = CheckFailure::Untagged;
    QString message;
    int style = MessageStyle::OkOnly;
    QString caption; // null: the default caption
};

// Volts boxes of input rows, refreshed after the rows. With an entry, the
// boxes show only while that function's input is analog.
struct VoltsGroup
{
    QVector<int> rows;
    int entry = -1;           // -1: always shown
    bool twoDecimals = false; // "###0.00"; otherwise the shortest text
    bool withCaption = false; // labVolts shown and hidden with the box; the box emptied when hidden
};

// A button that carries a figure shown in the window into a row's parameter.
struct Capture
{
    enum Source {
        FromRow,    // the value box of row `row`
        FromBox,    // the box named `box`
        FromStatus, // the present status (property 6) of the input found for function entry `entry`
    };
    QString button;  // "btnCal(4)"
    QString caption; // "0% Auto"
    int target = 0;  // the row written
    Source source = FromRow;
    int row = -1;
    QString box;
    int entry = -1;
    bool set = false; // a "Set" button: it says so when its row has no parameter
    Place place;
};

// The loadcell calculation of an assistant.
struct Loadcell
{
    enum Empty {
        EitherForce,      // max status and voltage emptied when either force is not a number
        CalibratingForce, // ... when the calibrating force is not a number
        Never,
    };
    int zeroRow = 0, statusRow = 1, fullRow = 2;
    QString fullLoad, force, maxStatus, voltage, setting; // box names
    QString fullLoadFrom;                                 // the box whose text becomes the full load force
    Empty empty = Empty::Never;
    bool computeOnChange = true; // a change of the full load or calibrating force computes
    QString button = QStringLiteral("btn100LoadcellCal");
    QString swapButton; // turret: swaps the dancer's bias (row 6) and gain (row 7)
};

// One step: the captions of its tab and of its frame without the "Step k: "
// that its place puts in front, and the control that takes the focus when
// it is shown.
struct StepDesign
{
    int tab = 0; // its name (TurretStep::Tab, ...), checked against its place
    QString caption;
    QString frame; // empty: the tab's caption
    FocusRule focus;
};

// Which of the device's calibration entry arrays the assistant keeps.
enum class Entries { Turret, Ctcw, Brake };

struct AssistantDesign
{
    QString name;                     // the window class, the window's objectName
    QString caption;                  // "Calibrate CTCW"
    QString tabStrip;                 // the tab strip's name
    QString prompt;                   // first line of the online prompt, ending in a blank
    QVector<StepDesign> steps;        // tab 1 first
    int diameterTab = 0;              // the tab whose showing asks ShowDiameterMethod (0: none)
    QVector<FocusRule> diameterFocus; // by method 0..4
    QStringList online;               // controls enabled only online
    Entries entries = Entries::Turret;
    QStringList entryBoxes; // the box of each entry index

    QString labelArray = QStringLiteral("labCal"); // row controls' names: labelArray(i), boxArray(i)
    QString boxArray = QStringLiteral("txtCal");
    QVector<RowDesign> rows;
    QVector<int> functions; // the application's function parameters, by entry
    AppCheck check;
    QVector<VoltsGroup> volts;
    QVector<Capture> captures;
    std::optional<Loadcell> loadcell;
    // Controls the machinery makes (captures, loadcell boxes, the finish
    // button) placed by name; unplaced ones are parked.
    QHash<QString, Place> places;
    QString finishedText;
    QString helpTopic;     // the window's own page, for F1
    QString overviewTopic; // brake letoff: the "Operational Overview" topic

    int StepCount() const { return int(steps.size()); }
    // "Step k: " and the step's caption; the introduction's as it is.
    QString TabCaption(int tab) const;
    QString FrameCaption(int tab) const;
    QStringList TabCaptions() const;
    // A control name of an array: Name("txtCal", 3) is "txtCal(3)".
    static QString Name(const QString &array, int index);
};

// The steps of a table, which must list them in the order of their names.
QVector<StepDesign> Steps(std::initializer_list<StepDesign> steps);

// The calibration entry `index` of a device, by the assistant's array.
QString Entry(const ClassQXPID &device, Entries entries, int index);
void SetEntry(ClassQXPID &device, Entries entries, int index, const QString &text);

// A control of a control array by name, "array(index)".
inline QString N(const char *array, int index) { return AssistantDesign::Name(QString::fromLatin1(array), index); }

} // namespace Assistant
