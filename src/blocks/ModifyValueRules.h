#pragma once
// What the parameter editor decides, without its window: which editor a unit
// code gets, the window's size, and whether an entry is accepted. The editor
// window uses these; tests call them directly.

#include <QSize>
#include <QString>
#include <QtGlobal>

namespace ModifyValueRules {

enum class Layout { Picker, TwoOption, ThreeOption, BaudRate, FiveOption, List, Numeric };

struct Editor
{
    Layout layout = Layout::Numeric;
    QString caption; // before the parameter number
    int entries = 0; // options shown; 0 for the picker and the numeric entry
    int width = 0;   // width of a list layout, twips (0: 2760)
};

// The editor of a unit code in one-parameter mode.
Editor EditorFor(int unitCode);
// The window's outer size (frame and caption included), twips.
QSize WindowSize(const Editor &editor);

// Two-word entries are hundredths: the low and high words of x * 100.
struct Words
{
    qint64 low = 0;
    qint64 high = 0;
};
// False when the number is far beyond any two-word value.
bool SplitTwoWords(double x, Words &words);

// An analog input reads 10 V at InputFullScale counts, an output at OutputFullScale.
constexpr int InputFullScale = 4092;
constexpr int OutputFullScale = 4095;
// Volts mode: one count is 0.002443793 V (0.2443793 hundredths), so
// InputFullScale counts read 10.00.
constexpr double VoltsPerCount = 0.002443793;
constexpr double HundredthsPerCount = 0.2443793;
// The count in hundredths of a volt, rounded half to even.
qint32 CountToVoltHundredths(qint32 count);
QString CountToVoltsText(qint32 count);

enum class Mode { Normal, TwoWord, Volts };

// The limits the entry is checked against, and the texts the messages name.
struct Limits
{
    qint32 min = 0, max = 0, attributes = 0; // the parameter (the low word in two-word mode)
    qint32 min2 = 0, max2 = 0;               // the high word's parameter
    bool destinationPointer = false;
    QString shownMax, shownMin; // the maximum and minimum boxes as shown
    QString minText, maxText;   // the limits as display texts
};

struct Check
{
    enum Outcome {
        Accept,
        NotNumeric,
        OutOfRange,
        // A destination pointer within its limits: the links decide.
        AskLinks,
    };
    Outcome outcome = NotNumeric;
    qint32 value = 0;  // the raw value; the low word; the count
    qint32 value2 = 0; // the high word
    QString message;   // for NotNumeric and OutOfRange
};

// The OK button's verdict on the entry.
Check CheckEntry(Mode mode, const QString &entered, const Limits &limits);

QString NotNumericMessage();

} // namespace ModifyValueRules
