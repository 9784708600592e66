#pragma once
// The application builder's content: the screen, branch, action and link
// tables, the builder's texts, the I/O point of each option button and the
// screens' visible texts. The tables are kept as readable text (data/builder)
// and built into the program as resources; InitScreenVectors refills the
// public copies below, so every opening of the builder starts from the same
// content whatever an earlier run changed in place.

#include <QMap>
#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <array>

namespace ScreenVectors {

constexpr int ScreenCount = 251;   // screens 0..250
constexpr int ScreenFields = 57;   // columns 0..56 of a screen record
constexpr int BranchCount = 51;    // records 0..50
constexpr int ActionCount = 61;    // records 0..60
constexpr int LinkCount = 21;      // records 0..20
constexpr int LinkGroupCount = 23; // groups 0..22 of a link record
constexpr int LinkOrderCount = 47; // order entries 0..46
constexpr int StringCount = 101;   // texts 0..100
constexpr int OptionButtons = 289; // Option1 0..288
constexpr int RowEntries = 11;     // OptionNext, RowBox: 0..10
constexpr int LAST_SCREEN = 10000; // NextScreen of the end screen

// Columns of a screen record.
enum ScreenColumn : int {
    ScreenType = 0,
    NextScreen = 1,
    OptionCount = 2,
    FirstOption = 3,
    ChoiceMode = 4,
    OptionNext = 5, // entries 0..10: columns 5..15
    RowCount = 16,  // heading code on I/O assignment screens
    RowBox = 17,    // entries 0..10: columns 17..27
    RowParam = 28,  // entries 0..12: columns 28..40
    CheckBoxIndex = 41,
    Connection = 52,
    BranchIndex = 53,
    ActionIndex = 54, // 1 on option screens that pass through
    ListingText = 55,
    BackEnabled = 56,
};

// Values of ScreenType.
enum ScreenKind : qint16 {
    InformationScreen = 1,
    CheckBoxScreen = 2,
    OptionScreen = 3,
    InputCalibrationScreen = 4,
    ParameterRowsScreen = 5,
    EmptyScreen = 6,
    EndScreen = 7,
    OutputBiasGainScreen = 9,
    BranchScreen = 20,
    ActionScreen = 30,
};

// Values of ChoiceMode on option screens.
enum ChoiceModeValue : qint16 {
    NextByChoice = 1,
    IOAssignment = 2,
    FeedbackMethod = 4,
    SetsVariable = 5,
};

// Heading codes (RowCount of I/O assignment screens).
constexpr qint16 HeadingByApplication = -6;
constexpr qint16 HeadingBatchingNote = -5;

using ScreenRecord = std::array<qint16, ScreenFields>;

struct BranchRecord
{
    qint16 Kind = 0;
    qint16 TestScreen = 0;
    qint16 Operand = 0;
    qint16 CompareValue = 0;
    qint16 NextIfTrue = 0;
    qint16 NextIfFalse = 0;
};

struct ActionRecord
{
    qint16 ActionCode = 0;
    qint16 ArgA = 0;
    qint16 ArgB = 0;
};

struct LinkGroup
{
    qint16 Param = 0;
    qint16 SetValue = 0;
    qint16 IsLink = 0;     // -1: an internal link from Param to SetValue
    qint16 LinkNumber = 0; // 1..20, or 0 for any free link
    qint16 ListingText = 0;
};

struct LinkRecord
{
    qint16 HasOrder = 0; // -1 when Order holds a processing-order list
    std::array<LinkGroup, LinkGroupCount> Groups{};
    std::array<qint16, LinkOrderCount> Order{};
};

// The screens' visible texts; the builder window builds its pages from them.
struct VisibleTexts
{
    std::array<QString, ScreenCount> Heading;
    std::array<QString, ScreenCount> FrameCaption;
    std::array<std::array<QString, RowEntries>, ScreenCount> RowLabel;
    std::array<QString, OptionButtons> OptionCaption;
    QMap<int, QStringList> Text;          // fixed lines of a screen, by screen
    QMap<int, QString> CheckBoxCaption;   // by CheckBox index
    std::array<QString, 4> FinishCaption; // turret winder, brake letoff, CTCW, make permanent
};

extern std::array<ScreenRecord, ScreenCount> ScreenTable;
extern std::array<BranchRecord, BranchCount> BranchTable;
extern std::array<ActionRecord, ActionCount> ActionTable;
extern std::array<LinkRecord, LinkCount> LinkTable;
extern std::array<QString, StringCount> BuilderStrings;
// The I/O point of each option button as decimal text; empty for a button
// that stands for no point.
extern std::array<QString, OptionButtons> OptionTag;
extern VisibleTexts ScreenTexts;

// Fills every table and text above. KeepBackFlags 0 then enables Back on
// every screen; any other value keeps the tables' own Back flags.
void InitScreenVectors(qint16 KeepBackFlags);

// Problems found while reading the built-in tables; empty when they are sound.
QStringList TableProblems();

} // namespace ScreenVectors
