#pragma once
// The application builder's work on its own device, without widgets: the
// builder device's parameter operations, the link and processing-order
// engine, the I/O reservation and listing, the wizard variables, and what
// the branch and action screens of the tables do. The builder window owns
// one and shows its effects through a BuilderView.

#include "BlockParameters.h"

#include <QString>
#include <QVariant>
#include <QtGlobal>
#include <array>
#include <vector>

class ClassQXPID;
class IOListingRecordset;

// What the engine needs of the builder window. Without a window no option
// is selected and texts go nowhere.
class BuilderView
{
public:
    virtual ~BuilderView() = default;
    // Whether option button `index` (Option1) is selected.
    virtual bool OptionValue(int index) const
    {
        (void)index;
        return false;
    }
    // LabelHeader `index` shows a new heading.
    virtual void SetLabelHeader(int index, const QString &text) { (void)index, (void)text; }
    // ScreenLabelHeader `index` shows a new heading.
    virtual void SetScreenLabelHeader(int index, const QString &text) { (void)index, (void)text; }
    // Option button `index` shows a new caption.
    virtual void SetOptionCaption(int index, const QString &text) { (void)index, (void)text; }
};

// The link engine's state while the builder is open.
struct BuilderLinkState
{
    struct PendingLink
    {
        qint16 Source = 0;
        qint16 Destination = 0;
    };

    qint16 CurrentIOPoint = 0; // point of the last I/O choice, -1 for none
    // Internal links 1..20 given by a record.
    std::array<bool, BlockParameters::InternalLink::Count + 1> LinkUsed{};
    std::array<PendingLink, BlockParameters::InternalLink::Count> PendingLinks{};
    quint8 PendingCount = 0;
    std::array<qint16, BlockParameters::ProcessOrder::SlotCount + 1> AppendedCodes{};
    qint16 AppendedCount = 0;
    // Block codes 1..46 placed by the assembly.
    std::array<bool, BlockParameters::ProcessOrder::SlotCount + 1> BlockCodeUsed{};
};

// The kind of block behind an I/O point, and its instance (1-based).
struct IOBlock
{
    enum Kind {
        None,
        DigitalInput,
        AnalogInput,
        FrequencyInput,
        AnalogOutput,
        RelayOutput,
        FreqDigOutput,
        RunLed,
        FaultLed
    };
    Kind kind = None;
    int n = 0;
};

class BuilderEngine
{
public:
    // Requests of ProcessLinks.
    enum LinkRequest : quint8 {
        LinkRequestAdd = 0,
        LinkRequestApply = 1,
        LinkRequestReset = 2,
        LinkRequestUndo = 3,
        LinkRequestAppend = 4,
    };

    static constexpr int WizardVarCount = 6;
    // Points 0..20: 0 none, 1..17 the inputs and outputs in the order of
    // IOLongName, then the Run and Fault LEDs and 20 for automatic.
    static constexpr int IOPoints = 21;
    static constexpr int RunLedPoint = 18;
    static constexpr int FaultLedPoint = 19;
    static constexpr int IO_NUM4TAGSize = 141; // parameters 0..140

    explicit BuilderEngine(BuilderView *view = nullptr);

    void SetView(BuilderView *view) { m_view = view; }
    // The open listing that the rows go to; nullptr records nothing.
    void SetListing(IOListingRecordset *recordset) { m_listing = recordset; }
    IOListingRecordset *Listing() const { return m_listing; }

    // The state of a fresh builder: the parameter-to-point table built, the
    // link engine cleared, wizard variables 0, every point free.
    void Reset();

    // The builder's own device: item 1 of Global::BuilderDevices.
    static ClassQXPID *BuilderDevice();
    // Stores the value (a number, or a text read by its digits with a leading
    // minus) and marks it as set by the builder (write flag 2). Returns the
    // value the device then holds, or -1 when nothing was stored: a text
    // without digits, a bad number, or a value the device refuses (its write
    // flag then stays as it was).
    qint32 SetBuilderParam(int param, const QVariant &value);
    // Stores 0 keeping the write flag; false when that fails.
    bool ClearBuilderParam(int param);
    qint32 GetBuilderParam(int param) const;

    qint16 WizardVars(int index) const;
    void SetWizardVars(int index, qint16 value);
    qint16 CurrentIOPoint() const { return m_state.CurrentIOPoint; }
    void SetCurrentIOPoint(qint16 point) { m_state.CurrentIOPoint = point; }

    // I/O reservation and listing.
    bool IOReserved(int io) const;
    // False when the point is already reserved, else reserves it.
    bool ReserveIO(int io);
    void ReleaseIOReserve(int io);
    // Option1 index of the first selected option of screen scr; -1 for none.
    qint16 ScreenChoiceMade(int scr) const;
    // One listing row {IONumber, InputOutput, Assignment}. A database error
    // is shown once per run; false then.
    bool AddARecord(IOListingRecordset *r, qint16 IONumber, const QString &InputOutput, const QString &Assignment);
    // The wording of a letoff (1) or winder (2) application.
    void ProcessStringList(qint16 StrNum);
    void InitIO_NUM4TAGArray();
    // The point of parameter 0..140; 0 outside.
    qint16 IO_NUM4TAG(int param) const;

    // The block behind a point; None for 0, 20 and points outside.
    static IOBlock BlockOfPoint(int point);
    static QString IOLongName(int point);
    static QString IOShortName(int point);
    static qint16 IOStatusParam(int point);
    // The connection parameter of a point; 0 for points without one.
    static qint16 ConnectionParam(int point);

    // The link and processing-order engine.
    qint16 ProcessLinks(quint8 Mode, qint16 Value, qint16 Destination, qint16 Record, qint16 Row);
    // A link record as a group of settings (action code 3).
    void ApplyVectorRecord(int rec);
    // A link record finished with the whole processing order (action code 5).
    void ApplyLinkRecord(int rec);
    const BuilderLinkState &LinkState() const { return m_state; }

    // The action record of action screen `screen`.
    void PerformAction(int screen);
    // Back over action screen `screen`: a wizard variable set there goes back
    // to 0, and the link engine (queued links and codes, internal links and
    // the processing order) is as it was before the screen was passed, so a
    // second pass replaces the first instead of adding to it.
    void UndoAction(int screen);
    // The screen that branch screen `screen` leads to.
    qint16 BranchNext(int screen) const;
    bool BranchTest(int record) const;

private:
    // The link engine as an action screen found it.
    struct LinkSnapshot
    {
        int screen = -1;
        BuilderLinkState state;
        std::array<qint32, 2 * BlockParameters::InternalLink::Count + BlockParameters::ProcessOrder::SlotCount>
            values{}, flags{};
    };
    // Entry i of a snapshot: internal-link pointers P139-P178, then slots P394-P439.
    static int SnapshotParam(size_t i);
    LinkSnapshot SnapshotLinks(int screen) const;
    void RestoreLinks(const LinkSnapshot &snapshot);

    // Writes internal link k (1..20) and marks it given.
    void WriteFixedLink(int k, qint16 source, qint16 destination);
    void AssembleOrder(int record);
    // A listing row for point `point` with builder text `text`.
    void ListRow(int point, int text);
    bool ValidPoint(int io) const { return io >= 0 && io < IOPoints; }

    BuilderView *m_view = nullptr;
    IOListingRecordset *m_listing = nullptr;
    BuilderLinkState m_state;
    // One per action screen passed, the latest last; Back takes them off.
    std::vector<LinkSnapshot> m_actionSnapshots;
    std::array<qint16, WizardVarCount> m_wizardVars{};
    std::array<bool, IOPoints> m_ioReserved{};
    std::array<qint16, IO_NUM4TAGSize> m_ioNum4Tag{};
    bool m_listingErrorShown = false;
};
