/*
 * Turns the choices made on a series of screens into parameter values on the builder device. Each
 * screen's action, taken from ActionTable, writes parameters, queues internal links and block
 * codes in m_state through ProcessLinks, reserves I/O points or adds rows to the I/O listing; an
 * Apply request then lets AssembleOrder write the links and the whole processing order. Before
 * each action a snapshot of the link pairs, slots and link state is kept, so UndoAction on the
 * same screen can put them back. BranchNext picks the next screen from BranchTable tests. Reset
 * clears the queues, reservations, variables and snapshots for a new build.
 */
#include "BuilderEngine.h"
#include "AppError.h"
#include "ClassArvexQXDevices.h"
#include "ClassQXPID.h"
#include "Devices.h"
#include "Global.h"
#include "GlobalDevices.h"
#include "IOListingRecordset.h"
#include "MessageHost.h"
#include "ScreenVectors.h"

#include <limits>

using namespace ScreenVectors;
namespace P = BlockParameters;

namespace {

// The first point of each kind of block; the points of a kind follow each other.
struct PointRange
{
    IOBlock::Kind kind;
    int first;
    int count;
};
// Point numbers follow IOLongName: a point p in a range is block n = p - first + 1, so point 7 is
// analog input 2.
constexpr PointRange kPointRanges[] = {
    {IOBlock::DigitalInput, 1, P::DigitalInput::Count},      {IOBlock::AnalogInput, 6, P::AnalogInput::Count},
    {IOBlock::FrequencyInput, 10, P::FrequencyInput::Count}, {IOBlock::AnalogOutput, 12, P::AnalogOutput::Count},
    {IOBlock::RelayOutput, 14, P::RelayOutput::Count},       {IOBlock::FreqDigOutput, 16, P::FreqDigOutput::Count},
    {IOBlock::RunLed, BuilderEngine::RunLedPoint, 1},        {IOBlock::FaultLed, BuilderEngine::FaultLedPoint, 1},
};

// The parameters of the block behind a point: the one it connects through
// (an input's destination, an output's source), its status, and the rest.
// The LEDs are listed by their parameters alone; the analog outputs' shared
// mode belongs to neither output.
struct PointParams
{
    // An input's destination or an output's source; 0 for the LEDs.
    int connection = 0;
    int status = 0;
    std::vector<int> others;
};

// Lists by block kind and number n; a kind not handled gives zero connection and status and no
// others.
PointParams ParamsOf(const IOBlock &b)
{
    const int n = b.n;
    switch (b.kind) {
    case IOBlock::DigitalInput: {
        namespace D = P::DigitalInput;
        return {D::Destination(n), D::Status(n), {D::OpenValue(n), D::ClosedValue(n)}};
    }
    case IOBlock::AnalogInput: {
        namespace A = P::AnalogInput;
        return {A::Destination(n),
                A::Status(n),
                {A::Calibration0(n), A::Calibration100(n), A::Bias(n), A::Gain(n), A::Filtering(n)}};
    }
    case IOBlock::FrequencyInput: {
        namespace F = P::FrequencyInput;
        PointParams params{F::Destination(n),
                           F::Status(n),
                           {F::Calibration0(n), F::Calibration100(n), F::Bias(n), F::Gain(n), F::Filtering(n),
                            F::Mode(n), F::OutOfRange(n)}};
        // Only frequency input 2 carries the counter parameters.
        if (n == 2)
            params.others.insert(params.others.end(),
                                 {F::RevDestination, F::CountLsw, F::CountMsw, F::CountEnable, F::CountReset,
                                  F::CountDirection, F::PulsesPerRev});
        return params;
    }
    case IOBlock::AnalogOutput: {
        namespace A = P::AnalogOutput;
        return {A::Source(n), A::Status(n), {A::Gain(n), A::Bias(n), A::AbsoluteValue(n)}};
    }
    case IOBlock::RelayOutput: {
        namespace R = P::RelayOutput;
        return {R::Source(n), R::Status(n), {R::AbsoluteValue(n), R::OnThreshold(n), R::OffThreshold(n)}};
    }
    case IOBlock::FreqDigOutput: {
        namespace F = P::FreqDigOutput;
        PointParams params{F::Source(n),
                           F::Status(n),
                           {F::Mode(n), F::AbsoluteValue(n), F::OnThreshold(n), F::OffThreshold(n), F::Invert(n)}};
        // Only output 1 carries Gain1 and Bias1.
        if (n == 1)
            params.others.insert(params.others.end(), {F::Gain1, F::Bias1});
        return params;
    }
    case IOBlock::RunLed:
    case IOBlock::FaultLed: {
        // LED 1 is the run LED and 2 the fault LED in the LedOutput parameters.
        const int led = b.kind == IOBlock::RunLed ? 1 : 2;
        PointParams params;
        for (int k = 0; k < P::LedOutput::SourceCount; ++k)
            params.others.push_back(P::LedOutput::Source(led, k));
        params.others.push_back(P::LedOutput::Status(led));
        return params;
    }
    default:
        return {};
    }
}

// The digits of a value's text, negative when the text starts with a minus:
// "12.50 %" gives 1250, "-5.00" gives -500. False for no digits or no fit.
bool WholeNumberOf(const QVariant &value, qint32 &result)
{
    const QString text = value.toString().trimmed();
    QString digits;
    // Every non-digit is dropped, the decimal point too, so the result follows the digits shown:
    // "12.5" gives 125 and "1,000" gives 1000.
    for (const QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits.append(c);
    if (digits.isEmpty())
        return false;
    bool ok = false;
    // Digits beyond qint64 make toLongLong fail; those beyond qint32 are caught below.
    qint64 v = digits.toLongLong(&ok);
    if (!ok)
        return false;
    // Only a minus at the very start counts: "5-" stays 5. The text was trimmed first, so leading
    // spaces do not hide it.
    if (text.startsWith(QLatin1Char('-')))
        v = -v;
    if (v < std::numeric_limits<qint32>::min() || v > std::numeric_limits<qint32>::max())
        return false;
    result = qint32(v);
    return true;
}

bool IsLinkGroup(const LinkGroup &g) { return g.IsLink != 0; }
// A group with both Param and SetValue zero ends a record's groups.
bool EndsGroups(const LinkGroup &g) { return g.Param == 0 && g.SetValue == 0; }

} // namespace

// The parameter-to-point table is built once here and again at every Reset.
BuilderEngine::BuilderEngine(BuilderView *view) : m_view(view) { InitIO_NUM4TAGArray(); }

void BuilderEngine::Reset()
{
    InitIO_NUM4TAGArray();
    // The reset request empties both queues and the used flags of links and block codes; device
    // parameters are left as they are.
    ProcessLinks(LinkRequestReset, 0, 0, 0, 0);
    m_state.CurrentIOPoint = 0;
    m_wizardVars.fill(0);
    m_ioReserved.fill(false);
    m_actionSnapshots.clear();
    // Lets the next build's listing failure be reported again.
    m_listingErrorShown = false;
}

// ---------------------------------------------------------------- builder device

ClassQXPID *BuilderEngine::BuilderDevice() { return Global::BuilderDevices().AvxQx().Item(1); }

// Returns -1 without a device, for a value with no digits, out of the parameter's limits, or on
// AppError; otherwise the value the device holds after the write.
qint32 BuilderEngine::SetBuilderParam(int param, const QVariant &value)
{
    ClassQXPID *device = BuilderDevice();
    qint32 v = 0;
    if (!device || !WholeNumberOf(value, v))
        return -1;
    try {
        const bool refused = v < device->ParamMin(param) || v > device->ParamMax(param);
        device->SetParamValue(param, v); // a refusal shows the model's own message
        if (refused)
            return -1;
        // Only an accepted value is marked for writing.
        device->SetParamWriteFlag(param, WriteFlagPending);
        return device->ParamValue(param);
    } catch (const AppError &) {
        return -1;
    }
}

bool BuilderEngine::ClearBuilderParam(int param)
{
    ClassQXPID *device = BuilderDevice();
    if (!device)
        return false;
    try {
        // As in SetBuilderParam, a refused 0 still goes to SetParamValue; the call then returns
        // false.
        if (0 < device->ParamMin(param) || 0 > device->ParamMax(param)) {
            device->SetParamValue(param, 0);
            return false;
        }
        // Clearing puts back the write flag the parameter had, so the clear leaves it marked as
        // before.
        const qint32 flag = device->ParamWriteFlag(param);
        device->SetParamValue(param, 0);
        device->SetParamWriteFlag(param, flag);
        return true;
    } catch (const AppError &) {
        return false;
    }
}

qint32 BuilderEngine::GetBuilderParam(int param) const
{
    const ClassQXPID *device = BuilderDevice();
    // No device reads as 0, the same as a parameter holding 0.
    return device ? device->ParamValue(param) : 0;
}

qint16 BuilderEngine::WizardVars(int index) const
{
    // An index outside the array reads 0; SetWizardVars ignores it.
    return index >= 0 && index < WizardVarCount ? m_wizardVars[size_t(index)] : 0;
}

void BuilderEngine::SetWizardVars(int index, qint16 value)
{
    if (index >= 0 && index < WizardVarCount)
        m_wizardVars[size_t(index)] = value;
}

// ---------------------------------------------------------------- I/O points

QString BuilderEngine::IOLongName(int point)
{
    static const char *const names[IOPoints] = {"Trash",
                                                "Digital Input 1, Terminal 13",
                                                "Digital Input 2, Terminal 14",
                                                "Digital Input 3, Terminal 16",
                                                "Digital Input 4, Terminal 17",
                                                "Digital Input 5, Terminal 19",
                                                "Analog Input 1, Terminal 4",
                                                "Analog Input 2, Terminal 6",
                                                "Analog Input 3, Terminal 8",
                                                "Analog Input 4, Terminal 10",
                                                "Frequency Input 1, Terminal 1",
                                                "Frequency Input 2, Terminal 2",
                                                "Analog Output 1, Terminal 26",
                                                "Analog Output 2, Terminal 28",
                                                "Relay Output 1, Terminal 30-32",
                                                "Relay Output 2, Terminal 33-35",
                                                "Freq/Digital Output 1, Terminal 38",
                                                "Freq/Digital Output 2, Terminal 43",
                                                "Run LED",
                                                "Fault LED",
                                                "Automatic"};
    // A point outside 0..IOPoints-1 gives an empty string.
    return point >= 0 && point < IOPoints ? QString::fromLatin1(names[point]) : QString();
}

QString BuilderEngine::IOShortName(int point)
{
    static const char *const names[18] = {"NA",
                                          "Digital Input 1",
                                          "Digital Input 2",
                                          "Digital Input 3",
                                          "Digital Input 4",
                                          "Digital Input 5",
                                          "Analog Input 1",
                                          "Analog Input 2",
                                          "Analog Input 3",
                                          "Analog Input 4",
                                          "Frequency Input 1",
                                          "Frequency Input 2",
                                          "Analog Output 1",
                                          "Analog Output 2",
                                          "Relay Output 1",
                                          "Relay Output 2",
                                          "Freq/Digital Output 1",
                                          "Freq/Digital Output 2"};
    // The short names stop at Freq/Digital Output 2: the LEDs and later points get an empty
    // string.
    return point >= 0 && point < 18 ? QString::fromLatin1(names[point]) : QString();
}

// Scans the ranges in table order; a point in none of them gives a default IOBlock.
IOBlock BuilderEngine::BlockOfPoint(int point)
{
    for (const PointRange &r : kPointRanges)
        if (point >= r.first && point < r.first + r.count)
            return {r.kind, point - r.first + 1};
    return {};
}

// Both lookups give 0 for an LED or a point with no block, and cut the parameter to 16 bits.
qint16 BuilderEngine::IOStatusParam(int point) { return qint16(ParamsOf(BlockOfPoint(point)).status); }

qint16 BuilderEngine::ConnectionParam(int point) { return qint16(ParamsOf(BlockOfPoint(point)).connection); }

// Builds the reverse map, parameter to point: each parameter of a point's block, connection and
// status included, holds that point's number. Zeros, such as an LED's missing connection, and
// parameters past the table are skipped, so an unmapped parameter reads 0.
void BuilderEngine::InitIO_NUM4TAGArray()
{
    m_ioNum4Tag.fill(0);
    for (int point = 0; point < IOPoints; ++point) {
        const PointParams params = ParamsOf(BlockOfPoint(point));
        std::vector<int> all = params.others;
        all.insert(all.end(), {params.connection, params.status});
        // A parameter listed under two points keeps the later point.
        for (const int param : all)
            if (param > 0 && param < IO_NUM4TAGSize)
                m_ioNum4Tag[size_t(param)] = qint16(point);
    }
}

qint16 BuilderEngine::IO_NUM4TAG(int param) const
{
    return param >= 0 && param < IO_NUM4TAGSize ? m_ioNum4Tag[size_t(param)] : 0;
}

bool BuilderEngine::IOReserved(int io) const { return ValidPoint(io) && m_ioReserved[size_t(io)]; }

// The first reservation wins: reserving a reserved or invalid point returns false and changes
// nothing.
bool BuilderEngine::ReserveIO(int io)
{
    if (!ValidPoint(io) || m_ioReserved[size_t(io)])
        return false;
    m_ioReserved[size_t(io)] = true;
    return true;
}

void BuilderEngine::ReleaseIOReserve(int io)
{
    if (ValidPoint(io))
        m_ioReserved[size_t(io)] = false;
}

// Looks through the screen's options, from FirstOption for OptionCount of them, and returns the
// index of the first one set; -1 for no choice, a bad screen or no view. It is an option index,
// not a position within the screen: OptionValue and OptionTag take it as is.
qint16 BuilderEngine::ScreenChoiceMade(int scr) const
{
    if (scr < 0 || scr >= ScreenCount || !m_view)
        return -1;
    const ScreenRecord &r = ScreenTable[size_t(scr)];
    for (int i = r[FirstOption]; i < r[FirstOption] + r[OptionCount]; ++i)
        if (m_view->OptionValue(i))
            return qint16(i);
    return -1;
}

// A null recordset fails quietly; a failed AddNew shows one message per build, until Reset clears
// m_listingErrorShown.
bool BuilderEngine::AddARecord(IOListingRecordset *r, qint16 IONumber, const QString &InputOutput,
                               const QString &Assignment)
{
    if (!r)
        return false;
    if (r->AddNew(IONumber, InputOutput, Assignment))
        return true;
    // The build goes on without its listing; say so once, not at every row.
    if (!m_listingErrorShown) {
        m_listingErrorShown = true;
        Global::ShowMessage(QStringLiteral("The Input/Output listing could not be recorded:\n") + r->LastError(),
                            MessageStyle::Exclamation, QString());
    }
    return false;
}

void BuilderEngine::ListRow(int point, int text)
{
    // Text 0 means no row; text is an index into BuilderStrings, and the row names the point by
    // its long name.
    if (text > 0 && text < StringCount)
        AddARecord(m_listing, qint16(point), IOLongName(point), BuilderStrings[size_t(text)]);
}

// Request 1 sets the letoff texts and 2 the winder texts; ChgWindLetoffText gets -1 for the winder
// and 0 for the letoff, and any other request does nothing.
void BuilderEngine::ProcessStringList(qint16 StrNum)
{
    if (StrNum != 1 && StrNum != 2)
        return;
    const bool winder = StrNum == 2;
    if (m_view) {
        if (winder)
            m_view->SetLabelHeader(63, QStringLiteral("Choose the Winder Speed Input:"));
        else
            m_view->SetLabelHeader(59, QStringLiteral("Choose the Letoff Speed Input:"));
        m_view->SetOptionCaption(199,
                                 winder ? QStringLiteral("Line Speed Divided by Winder Speed")
                                        : QStringLiteral("Line Speed Divided by Letoff Speed"));
    }
    Global::MainDevices().AvxQx().ChgWindLetoffText(winder ? -1 : 0);
}

// ---------------------------------------------------------------- link engine

void BuilderEngine::WriteFixedLink(int k, qint16 source, qint16 destination)
{
    if (k < 1 || k > P::InternalLink::Count)
        return; // no such internal link: nothing outside the link pairs is written
    SetBuilderParam(P::InternalLink::Source(k), source);
    SetBuilderParam(P::InternalLink::Destination(k), destination);
    // Marking k used keeps AssembleOrder from putting a queued link on it.
    m_state.LinkUsed[size_t(k)] = true;
}

// Dispatches one request on the link state; it returns 0 for every mode.
qint16 BuilderEngine::ProcessLinks(quint8 Mode, qint16 Value, qint16 Destination, qint16 Record, qint16 Row)
{
    BuilderLinkState &s = m_state;
    switch (Mode) {
    case LinkRequestAdd:
        if (s.PendingCount >= s.PendingLinks.size())
            break; // a full queue drops both kinds of request
        // Record -1 queues a link pair, source Value and destination Destination, for
        // AssembleOrder; a table row instead writes its fixed link at once, and a row with link
        // number 0 writes nothing.
        if (Record == -1) {
            s.PendingLinks[s.PendingCount] = {Value, Destination};
            ++s.PendingCount;
        } else if (Record >= 0 && Record < LinkCount && Row >= 0 && Row < LinkGroupCount) {
            const LinkGroup &g = LinkTable[size_t(Record)].Groups[size_t(Row)];
            if (g.LinkNumber != 0)
                WriteFixedLink(g.LinkNumber, g.Param, g.SetValue);
        }
        break;
    case LinkRequestApply:
        if (Record >= 0 && Record < LinkCount)
            AssembleOrder(Record);
        break;
    case LinkRequestReset:
        s.PendingCount = 0;
        s.AppendedCount = 0;
        s.LinkUsed.fill(false);
        s.BlockCodeUsed.fill(false);
        break;
    case LinkRequestUndo:
        if (s.PendingCount == 0)
            break;
        --s.PendingCount;
        // The pair of the queue position, whichever link the assembly gave it.
        ClearBuilderParam(P::InternalLink::Source(s.PendingCount + 1));
        ClearBuilderParam(P::InternalLink::Destination(s.PendingCount + 1));
        break;
    case LinkRequestAppend:
        // Codes past the queue's size are dropped.
        if (s.AppendedCount < qint16(s.AppendedCodes.size()))
            s.AppendedCodes[size_t(s.AppendedCount++)] = Value;
        break;
    default:
        break;
    }
    return 0;
}

// Fills the processing order from slot 1 in four passes through place: the record's own list, one
// code per queued link, the queued block codes, then every unused code from 1 to 45. BlockCodeUsed
// is never cleared here, only by Reset, so codes marked by an earlier assembly are left out of the
// final fill.
void BuilderEngine::AssembleOrder(int record)
{
    BuilderLinkState &s = m_state;
    const LinkRecord &r = LinkTable[size_t(record)];
    int placed = 0;
    // A block runs once a pass: a code the list, a queued link and a queued
    // code all name keeps its first place, so no other block is pushed out.
    std::array<bool, P::ProcessOrder::SlotCount + 1> inOrder{};
    // Codes outside 1..SlotCount skip the duplicate check. The slot is read back and whatever it
    // holds after the write is marked used for the fill; placed advances whether or not the write
    // was accepted.
    const auto place = [&](qint16 code) {
        if (placed >= P::ProcessOrder::SlotCount)
            return; // nothing goes past the last slot
        if (code >= 1 && code < qint16(inOrder.size())) {
            if (inOrder[size_t(code)])
                return;
            inOrder[size_t(code)] = true;
        }
        const int slot = P::ProcessOrder::Slot(placed + 1);
        SetBuilderParam(slot, code);
        ++placed;
        const qint32 held = GetBuilderParam(slot);
        if (held >= 1 && held < qint32(s.BlockCodeUsed.size()))
            s.BlockCodeUsed[size_t(held)] = true;
    };

    // The record's own groups.
    for (const LinkGroup &g : r.Groups) {
        if (EndsGroups(g))
            break;
        // A link group writes its fixed link and nothing else: it gets no listing row here.
        if (IsLinkGroup(g)) {
            WriteFixedLink(g.LinkNumber, g.Param, g.SetValue);
            continue;
        }
        SetBuilderParam(g.Param, g.SetValue);
        if (g.ListingText != 0) {
            // The LED sources' listing rows come with the finished record.
            if (P::LedOutput::IsSource(1, g.Param))
                ListRow(RunLedPoint, g.ListingText);
            else if (P::LedOutput::IsSource(2, g.Param))
                ListRow(FaultLedPoint, g.ListingText);
        }
    }

    // Its processing-order list.
    if (r.HasOrder != 0)
        for (int i = 0; i < P::ProcessOrder::SlotCount && r.Order[size_t(i)] != 0; ++i)
            place(r.Order[size_t(i)]);

    // The queued links, each on the next free internal link.
    int cursor = 1;
    // With links 1 and 2 used by fixed groups, two queued pairs go on links 3 and 4 and place
    // codes 22 and 23; a queued link's block code is 19 plus its link number. The cursor, not
    // LinkUsed, keeps two queued pairs off the same link in one pass.
    for (int q = 0; q < s.PendingCount; ++q) {
        while (cursor <= P::InternalLink::Count && s.LinkUsed[size_t(cursor)])
            ++cursor;
        if (cursor > P::InternalLink::Count)
            break; // no link left: the rest are neither written nor placed
        const BuilderLinkState::PendingLink &link = s.PendingLinks[size_t(q)];
        SetBuilderParam(P::InternalLink::Source(cursor), link.Source);
        SetBuilderParam(P::InternalLink::Destination(cursor), link.Destination);
        place(qint16(19 + cursor));
        ++cursor;
    }

    // The queued block codes.
    for (int i = 0; i < s.AppendedCount; ++i)
        place(s.AppendedCodes[size_t(i)]);

    // Every block not yet placed; 46 comes only from a list or a queued code.
    for (int code = 1; code <= 45 && placed < P::ProcessOrder::SlotCount; ++code)
        if (!s.BlockCodeUsed[size_t(code)])
            place(qint16(code));

    // The whole order belongs to the build, the slots the fill did not reach
    // included: Finish copies all of them, so no block of the current device's
    // old order is left to run twice.
    if (ClassQXPID *device = BuilderDevice())
        for (int slot = P::ProcessOrder::FirstSlot; slot <= P::ProcessOrder::LastSlot; ++slot)
            device->SetParamWriteFlag(slot, WriteFlagPending);
}

// Applies a record's rows as requests rather than assembling: a link group with number 0 is queued
// as a pair, a numbered one goes through an Add request and is written at once unless the queue is
// full, and any other group writes its parameter. Its order list only joins the queued codes, to
// be placed by a later Apply.
void BuilderEngine::ApplyVectorRecord(int rec)
{
    if (rec < 0 || rec >= LinkCount)
        return;
    const LinkRecord &r = LinkTable[size_t(rec)];
    for (int row = 0; row < LinkGroupCount; ++row) {
        const LinkGroup &g = r.Groups[size_t(row)];
        if (EndsGroups(g))
            break;
        if (IsLinkGroup(g) && g.LinkNumber == 0)
            ProcessLinks(LinkRequestAdd, g.Param, g.SetValue, -1, 0);
        else if (IsLinkGroup(g))
            ProcessLinks(LinkRequestAdd, 0, 0, qint16(rec), qint16(row));
        else
            SetBuilderParam(g.Param, g.SetValue);
        // A parameter without an I/O point gets no row.
        if (g.ListingText != 0 && g.Param >= 0 && g.Param < IO_NUM4TAGSize)
            ListRow(IO_NUM4TAG(g.Param), g.ListingText);
    }
    if (r.HasOrder != 0)
        for (int i = 0; i < P::ProcessOrder::SlotCount && r.Order[size_t(i)] != 0; ++i)
            ProcessLinks(LinkRequestAppend, r.Order[size_t(i)], 0, 0, 0);
}

// The record's own groups and list come first, then everything queued so far.
void BuilderEngine::ApplyLinkRecord(int rec) { ProcessLinks(LinkRequestApply, 0, 0, qint16(rec), 0); }

// ---------------------------------------------------------------- action and branch screens

void BuilderEngine::PerformAction(int screen)
{
    // Runs the screen's action from ActionTable. The snapshot is pushed first, even for an action
    // that writes nothing, so each performed action has one for UndoAction to pop.
    if (screen < 0 || screen >= ScreenCount)
        return;
    const ScreenRecord &sr = ScreenTable[size_t(screen)];
    const int rec = sr[ActionIndex];
    if (rec < 0 || rec >= ActionCount)
        return;
    ActionRecord &a = ActionTable[size_t(rec)];
    m_actionSnapshots.push_back(SnapshotLinks(screen));
    // The block of the point chosen last.
    const IOBlock io = BlockOfPoint(m_state.CurrentIOPoint);
    const bool analogInput = io.kind == IOBlock::AnalogInput;
    const bool frequencyInput = io.kind == IOBlock::FrequencyInput;
    switch (a.ActionCode) {
    case 1:
        SetBuilderParam(a.ArgA, a.ArgB);
        break;
    case 2:
        ProcessLinks(LinkRequestAdd, a.ArgA, a.ArgB, -1, 0);
        break;
    case 3:
        ApplyVectorRecord(a.ArgA);
        break;
    case 4:
        if (sr[ListingText] != 0)
            ListRow(a.ArgA, sr[ListingText]);
        // The point is reserved even when it gets no listing row.
        ReserveIO(a.ArgA);
        break;
    case 5:
        ApplyLinkRecord(a.ArgA);
        break;
    case 6:
        SetWizardVars(a.ArgA, a.ArgB);
        break;
    case 7: {
        const qint16 chosen = ScreenChoiceMade(sr[Connection]);
        if (chosen < 0)
            break;
        bool ok = false;
        // The chosen option's tag is read as a digital input number: tag 3 writes ArgB to
        // ClosedValue(3).
        const int t = OptionTag[size_t(chosen)].toInt(&ok);
        if (!ok)
            break;
        // The chosen digital input's closed value, kept in the record until the tables are filled again.
        a.ArgA = qint16(P::DigitalInput::ClosedValue(t));
        SetBuilderParam(a.ArgA, a.ArgB);
        break;
    }
    case 8:
        ProcessLinks(LinkRequestAppend, a.ArgA, 0, 0, 0);
        break;
    // Scaling, sonic and gain work on the input chosen last; another point has
    // no such parameters, and nothing is written for it.
    case 9:
        if (analogInput) {
            SetBuilderParam(P::AnalogInput::Bias(io.n), 10000);
            SetBuilderParam(P::AnalogInput::Gain(io.n), 0);
        } else if (frequencyInput) {
            SetBuilderParam(P::FrequencyInput::Bias(io.n), 10000);
            SetBuilderParam(P::FrequencyInput::Gain(io.n), 0);
        }
        break;
    case 10:
        if (frequencyInput) {
            SetBuilderParam(P::FrequencyInput::Mode(io.n), 1);
            SetBuilderParam(P::FrequencyInput::Gain(io.n), 0);
            SetBuilderParam(P::FrequencyInput::Bias(io.n), 10000);
        }
        break;
    case 11:
    case 12:
        if (io.kind == IOBlock::RelayOutput) {
            // Action 11 sets thresholds 3 and 2, action 12 sets 2 and 1, on the relay chosen last
            // only.
            SetBuilderParam(P::RelayOutput::OnThreshold(io.n), a.ActionCode == 11 ? 3 : 2);
            SetBuilderParam(P::RelayOutput::OffThreshold(io.n), a.ActionCode == 11 ? 2 : 1);
        }
        break;
    case 13:
        ProcessStringList(a.ArgA);
        break;
    case 14:
        if (analogInput)
            SetBuilderParam(P::AnalogInput::Gain(io.n), a.ArgA);
        else if (frequencyInput)
            SetBuilderParam(P::FrequencyInput::Gain(io.n), a.ArgA);
        break;
    case 15:
        if (m_view && a.ArgA >= 0 && a.ArgA < StringCount)
            m_view->SetScreenLabelHeader(a.ArgB, BuilderStrings[size_t(a.ArgA)]);
        break;
    default:
        break;
    }
}

// Maps a snapshot index to its parameter: with at least three links, index 5 gives k = 3 and,
// being odd, Destination(3); the first index past the link pairs gives slot 1.
int BuilderEngine::SnapshotParam(size_t i)
{
    // Each link's source and destination, then the slots.
    const int links = 2 * P::InternalLink::Count;
    const int k = int(i) / 2 + 1;
    if (int(i) < links)
        return i % 2 ? P::InternalLink::Destination(k) : P::InternalLink::Source(k);
    return P::ProcessOrder::Slot(int(i) - links + 1);
}

BuilderEngine::LinkSnapshot BuilderEngine::SnapshotLinks(int screen) const
{
    LinkSnapshot snapshot;
    snapshot.screen = screen;
    snapshot.state = m_state;
    // Without a device only the link state is kept; values and flags stay as the snapshot's
    // defaults.
    if (const ClassQXPID *device = BuilderDevice())
        for (size_t i = 0; i < snapshot.values.size(); ++i) {
            snapshot.values[i] = device->ParamValue(SnapshotParam(i));
            snapshot.flags[i] = device->ParamWriteFlag(SnapshotParam(i));
        }
    return snapshot;
}

void BuilderEngine::RestoreLinks(const LinkSnapshot &snapshot)
{
    // The point chosen last is the screens' business, not the action's.
    const qint16 point = m_state.CurrentIOPoint;
    m_state = snapshot.state;
    m_state.CurrentIOPoint = point;
    ClassQXPID *device = BuilderDevice();
    if (!device)
        return;
    for (size_t i = 0; i < snapshot.values.size(); ++i) {
        const int param = SnapshotParam(i);
        try {
            // Only changed values are written back; every write flag is put back.
            if (device->ParamValue(param) != snapshot.values[i])
                device->SetParamValue(param, snapshot.values[i]);
            device->SetParamWriteFlag(param, snapshot.flags[i]);
        } catch (const AppError &) {
            // The value was the device's own a moment ago; it keeps the newer one.
        }
    }
}

// Only the newest snapshot is used, and only when it is this screen's: undoing in the reverse
// order of the actions restores each. Parameters written outside the link pairs and slots,
// reserved points and listing rows are not undone; action 6 gets its variable set back to 0.
void BuilderEngine::UndoAction(int screen)
{
    if (screen < 0 || screen >= ScreenCount)
        return;
    if (!m_actionSnapshots.empty() && m_actionSnapshots.back().screen == screen) {
        RestoreLinks(m_actionSnapshots.back());
        m_actionSnapshots.pop_back();
    }
    const int rec = ScreenTable[size_t(screen)][ActionIndex];
    if (rec < 0 || rec >= ActionCount)
        return;
    const ActionRecord &a = ActionTable[size_t(rec)];
    if (a.ActionCode == 6)
        SetWizardVars(a.ArgA, 0);
}

// Tests one BranchTable record by its Kind; an unknown kind or a bad record is false.
bool BuilderEngine::BranchTest(int record) const
{
    if (record < 0 || record >= BranchCount)
        return false;
    const BranchRecord &b = BranchTable[size_t(record)];
    switch (b.Kind) {
    case 1:
    case 7:
        return GetBuilderParam(b.Operand) == b.CompareValue;
    case 2: {
        if (b.TestScreen < 0 || b.TestScreen >= ScreenCount || !m_view)
            return false;
        // Kind 2 holds when the first option of the test screen is set.
        return m_view->OptionValue(ScreenTable[size_t(b.TestScreen)][FirstOption]);
    }
    case 3:
        // Kind 3 also holds while point 11, Frequency Input 2 in IOLongName, is not reserved.
        return GetBuilderParam(b.Operand) == b.CompareValue || !IOReserved(11);
    case 4:
        return WizardVars(b.Operand) == b.CompareValue;
    case 5:
        // Holds unless points 12, 13 and 16, both analog outputs and Freq/Digital Output 1, are
        // all reserved.
        return !(IOReserved(12) && IOReserved(13) && IOReserved(16));
    case 6:
        return WizardVars(4) == 1 && WizardVars(0) == 2;
    default:
        return false;
    }
}

// A bad screen or branch record keeps the current screen.
qint16 BuilderEngine::BranchNext(int screen) const
{
    if (screen < 0 || screen >= ScreenCount)
        return qint16(screen);
    const int record = ScreenTable[size_t(screen)][BranchIndex];
    if (record < 0 || record >= BranchCount)
        return qint16(screen);
    const BranchRecord &b = BranchTable[size_t(record)];
    return BranchTest(record) ? b.NextIfTrue : b.NextIfFalse;
}
