/*
 * Chooses the editor's layout and window size from a unit code and checks an entered text in one
 * of three modes, returning a Check whose outcome, message and values the editor acts on. Two-word
 * entries are split into 16-bit words by SplitTwoWords. Volts entries become one 16-bit count.
 * Normal entries go through the display-to-raw conversion and ask about links for a destination
 * pointer. Refusals carry the "between" message and, where one is known, the value that failed.
 */
#include "ModifyValueRules.h"
#include "AppError.h"
#include "GlobalValueText.h"
#include "Vb.h"

#include <cmath>
#include <limits>

namespace ModifyValueRules {

namespace {
QString Between(const QString &first, const QString &second)
{
    return QStringLiteral("Please enter a value between ") + first + QStringLiteral(" and ") + second;
}

Check Refuse(Check::Outcome outcome, const QString &message, qint32 value = 0, qint32 value2 = 0)
{
    Check c;
    c.outcome = outcome;
    c.message = message;
    c.value = value;
    c.value2 = value2;
    return c;
}

Check CheckTwoWords(double x, const Limits &l)
{
    const QString range = Between(l.shownMax, l.shownMin);
    Words w;
    if (!SplitTwoWords(x, w))
        return Refuse(Check::OutOfRange, range);
    // One 32-bit value against the combined limits, and each word within its
    // own, so that neither word's store can be refused afterwards.
    const qint64 value = w.high * 65536 + w.low;
    const qint64 min = qint64(l.min2) * 65536 + l.min;
    const qint64 max = qint64(l.max2) * 65536 + l.max;
    const bool wordsFit = w.low >= l.min && w.low <= l.max && w.high >= l.min2 && w.high <= l.max2;
    if (value < min || value > max || !wordsFit)
        return Refuse(Check::OutOfRange, range, qint32(w.low), qint32(w.high));
    Check c;
    c.outcome = Check::Accept;
    c.value = qint32(w.low);
    c.value2 = qint32(w.high);
    return c;
}

Check CheckVolts(const QString &entered, double x, const Limits &l)
{
    const QString range = Between(l.shownMin, l.shownMax);
    // Anything over 10 V is refused at once. The value reported is one past the maximum, or the
    // maximum itself when it is already qint32's largest, so the +1 cannot overflow.
    if (x > 10)
        return Refuse(Check::OutOfRange, range, l.max == std::numeric_limits<qint32>::max() ? l.max : l.max + 1);
    double count = 0;
    try {
        // The text is read as hundredths of a volt, divided by HundredthsPerCount and rounded
        // half-even; a conversion error is treated as out of range.
        count = Vb::RoundHalfEven(Global::DisplayToRaw(entered, 2) / HundredthsPerCount);
    } catch (const AppError &) {
        return Refuse(Check::OutOfRange, range);
    }
    // A count is one 16-bit register.
    if (count < -32768 || count > 32767)
        return Refuse(Check::OutOfRange, range);
    const qint32 value = qint32(count);
    if (value < l.min || value > l.max)
        return Refuse(Check::OutOfRange, range, value);
    Check c;
    c.outcome = Check::Accept;
    c.value = value;
    return c;
}

Check CheckNormal(const QString &entered, const Limits &l)
{
    const QString range = Between(l.minText, l.maxText);
    qint32 value = 0;
    try {
        value = Global::DisplayToRaw(entered, l.attributes);
    } catch (const AppError &e) {
        // Only a type mismatch reads as not numeric; every other conversion error is reported as
        // out of range.
        if (e.Number() == AppError::TypeMismatchNumber)
            return Refuse(Check::NotNumeric, NotNumericMessage());
        return Refuse(Check::OutOfRange, range);
    }
    // A pointer is range-checked before any link is given up for it.
    if (value < l.min || value > l.max)
        return Refuse(Check::OutOfRange, range, value);
    Check c;
    // A destination pointer within its limits asks about links before it is accepted.
    c.outcome = l.destinationPointer ? Check::AskLinks : Check::Accept;
    c.value = value;
    return c;
}
} // namespace

Editor EditorFor(int unitCode)
{
    // With no width given, the width is 0, and the List size then uses 2760.
    const auto e = [](Layout layout, const char *caption, int entries, int width = 0) {
        return Editor{layout, QString::fromLatin1(caption), entries, width};
    };
    switch (unitCode) {
    case 0:
        return e(Layout::Picker, "Select Parameter", 0);
    case 2:
    case 4:
    case 19:
        return e(Layout::TwoOption, "Select Value", 2);
    case 3:
    case 14:
    case 15:
        return e(Layout::TwoOption, "Select Mode", 2);
    case 17:
        return e(Layout::TwoOption, "Select Polarity", 2);
    case 27:
        return e(Layout::TwoOption, "Select Type", 2);
    case 10:
        return e(Layout::ThreeOption, "Select Parity", 3);
    case 18:
        return e(Layout::ThreeOption, "Choose ", 3);
    case 9:
        return e(Layout::BaudRate, "Select Baud Rate", 5);
    case 16:
        return e(Layout::FiveOption, "Choose ", 5);
    case 12:
        return e(Layout::List, "Select Gate Type", 23, 2760);
    case 13:
        return e(Layout::List, "Select Timer Type", 7, 4000);
    case 20:
        return e(Layout::List, "Choose ", 4, 2760);
    case 21:
        return e(Layout::List, "Select Type", 8, 4000);
    // Any unit code not listed, whether known or not, gets the numeric entry box.
    default:
        return e(Layout::Numeric, "Enter New Value", 0);
    }
}

QSize WindowSize(const Editor &editor)
{
    switch (editor.layout) {
    case Layout::Picker:
        return QSize(4485, 1800);
    case Layout::TwoOption:
        return QSize(2760, 2000);
    case Layout::ThreeOption:
        return QSize(3000, 2000);
    case Layout::BaudRate:
        return QSize(3000, 2400);
    case Layout::FiveOption:
        return QSize(3705, 2115);
    case Layout::List:
        // The list grows 240 twips per entry plus 1040: gate types (23 entries) give 6560.
        return QSize(editor.width == 0 ? 2760 : editor.width, 240 * editor.entries + 1040);
    case Layout::Numeric:
        return QSize(4080, 2460);
    }
    // This is reached only by a layout value outside the enumerators.
    return QSize();
}

bool SplitTwoWords(double x, Words &words)
{
    // The entry is scaled by 100 and split at 65536. For 655.36, v is 1.0, which gives high 1 and
    // low 0. For -0.01, v is just below 0, which gives high -1 and low 65535.
    const double v = x * 100 / 65536;
    // Far beyond the 32-bit range the words no longer mean anything.
    if (!std::isfinite(v) || std::fabs(v) > 1e9)
        return false;
    const double d = Vb::RoundHalfEven(v);
    // This takes the floor of v: when rounding went up past v, one is taken back.
    const double high = v < d ? d - 1 : d;
    qint64 low = qint64(Vb::RoundHalfEven((v - high) * 65536));
    qint64 h = qint64(high);
    // Rounding can reach the next word: carry it, the low word stays below 65536.
    if (low >= 65536) {
        low -= 65536;
        h += 1;
    }
    words.low = low;
    words.high = h;
    return true;
}

qint32 CountToVoltHundredths(qint32 count) { return qint32(Vb::RoundHalfEven(count * VoltsPerCount * 100)); }

QString CountToVoltsText(qint32 count) { return Global::FormatParamValue(CountToVoltHundredths(count), 2, 0); }

Check CheckEntry(Mode mode, const QString &entered, const Limits &limits)
{
    // A non-numeric text is refused before any mode is looked at.
    if (!Vb::IsNumeric(entered))
        return Refuse(Check::NotNumeric, NotNumericMessage());
    switch (mode) {
    case Mode::TwoWord:
        return CheckTwoWords(Vb::CDbl(entered), limits);
    case Mode::Volts:
        return CheckVolts(entered, Vb::CDbl(entered), limits);
    // Normal, and any mode value outside the enumerators, falls through to CheckNormal after the
    // switch.
    case Mode::Normal:
        break;
    }
    return CheckNormal(entered, limits);
}

QString NotNumericMessage() { return QStringLiteral("Must be a numeric value. Please Re-enter."); }

} // namespace ModifyValueRules
