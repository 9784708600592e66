/*
 * Holds one controller's parameter set: parallel arrays of minimum, maximum, attributes, preset,
 * value, name, block, source and write flag per parameter, filled from the factory Settings table
 * when the set is built. User edits go through SetParamValue, which checks the range, marks a
 * pending write while the port is open and sets the modified flag. Values read from the controller
 * go through SetParamUpdate and SetParamUpdates, which leave any parameter with a write flag
 * alone. Both paths hand the old value to ApplyParamDependencies. A 100 ms timer calls the
 * emulation tick shared by all sets.
 */
#include "ClassQXPID.h"
#include "GlobalRoutines.h"
#include "AppError.h"
#include "BlockParameters.h"
#include "ClassArvexQXDevices.h"
#include "DatabaseFields.h"
#include "GlobalFactoryDatabase.h"
#include "Global.h"
#include "ParameterSetHost.h"
#include "PathFunctions.h"
#include "ScopedConnection.h"
#include "SqliteQuery.h"
#include "Vb.h"

#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <utility>

namespace {

using DatabaseFields::Number;
using DatabaseFields::Text;

// The numbers of a factory table that cannot be used: missing, or not a readable table.
constexpr long FileNotFoundNumber = 53;
constexpr long DamagedDatabaseNumber = 3343;

struct FactoryRecord
{
    QVariant min, max, attributes, preset, value, name, block;
};

// On failure, the reason is written to error and false is returned.
bool OpenExisting(const QString &path, QSqlDatabase &db, QString &error)
{
    // SQLite would create a missing file; a missing factory database is an error.
    if (!QFileInfo(path).isFile()) {
        error = QStringLiteral("it is missing");
        return false;
    }
    if (!db.open()) {
        error = db.lastError().text();
        return false;
    }
    return true;
}

// What the user can do about a factory table that cannot be used.
QString FactoryAdvice()
{
    return QStringLiteral("Restore this file from the program's installation (install the program again).");
}

// The factory table named, with what is wrong with it and what to do. The
// path stands on a line of its own, and a message box does not break it.
QString FactoryProblem(const QString &path, const QString &problem)
{
    return QStringLiteral("The factory table\r\n%1\r\ncannot be used: %2. %3")
        .arg(PathFunctions::Unbreakable(path), problem, FactoryAdvice());
}

// A factory table that gives no parameter set: the set cannot be made.
AppError FactoryUnusable(const QString &path, const QString &problem)
{
    // An existing file that cannot be opened or read gets number 3343; a path with no file gets
    // 53.
    const long number = QFileInfo(path).isFile() ? DamagedDatabaseNumber : FileNotFoundNumber;
    return AppError(number, FactoryProblem(path, problem));
}

} // namespace

// The order is needed. LoadFactoryTables sets the parameter count and the factory arrays that
// InitializeParamFromFactory copies. Either call may throw an AppError out of the constructor, so
// no set exists without factory data. The modified flag is cleared only after the set is filled.
ClassQXPID::ClassQXPID(QObject *parent) : QObject(parent)
{
    LoadFactoryTables();
    InitializeParamFromFactory();
    m_name = QStringLiteral("ArvexQXPID");
    m_enabled = true;
    m_deviceType = QStringLiteral("ArvexQXPID");
    SetParamCountHardware(m_paramCountSoftware);
    m_fileName = QStringLiteral("Unnamed");
    SetSoftwareModifiedFlag(false);
    m_testAddressMode = false;
    m_paramCountMode = false;

    // The timer runs from construction on, whether or not a tick is installed.
    m_EmulateQXTimer.setInterval(100);
    connect(&m_EmulateQXTimer, &QTimer::timeout, this, &ClassQXPID::m_EmulateQXTimer_Timer);
    m_EmulateQXTimer.start();
}

// Releasing a set asks nothing: the collection asks the save question before
// it lets a modified set go.
ClassQXPID::~ClassQXPID() = default;

namespace {
ClassQXPID::EmulationTick &InstalledEmulationTick()
{
    // One tick serves the whole program and is shared by every set; until one is installed it is
    // empty and a timeout does nothing.
    static ClassQXPID::EmulationTick tick;
    return tick;
}
} // namespace

// Replacing the tick also affects sets already running, since each looks it up on every timeout.
void ClassQXPID::SetEmulationTick(EmulationTick tick) { InstalledEmulationTick() = std::move(tick); }

void ClassQXPID::m_EmulateQXTimer_Timer()
{
    if (const EmulationTick &tick = InstalledEmulationTick())
        tick(*this, m_EmulateQXTimer.interval());
}

// ---------------------------------------------------------------- factory

void ClassQXPID::LoadFactoryTables()
{
    // Damage after the count leaves what was read, and the set is made from
    // it; the message says which table and what to do.
    const auto report = [](const QString &path, const QString &problem) {
        Global::ShowMessage(FactoryProblem(path, problem), MessageStyle::OkOnly, QString());
    };

    // "Settings": record k describes parameter k; record 15's Value is the count.
    const QString path = Global::FactoryDatabasePath(false);
    // The records are read in their own scope, so the Settings connection object is released
    // before the listing database is opened.
    QList<FactoryRecord> records;
    {
        ScopedConnection connection(path, true);
        QSqlDatabase db = connection.Database();
        QString error;
        if (!OpenExisting(db.databaseName(), db, error))
            throw FactoryUnusable(path, error);
        // Every new set reads these: through the C library, without Qt SQL's copies.
        SqliteQuery q(db);
        // Ordering by rowid keeps record k on parameter k; without it SQLite promises no row
        // order.
        if (!q.Exec("SELECT Min, Max, Attributes, Preset, Value, Name, Block FROM Settings ORDER BY rowid"))
            throw FactoryUnusable(path, q.LastError().text());
        while (q.Next())
            records.append({q.Value(0), q.Value(1), q.Value(2), q.Value(3), q.Value(4), q.Value(5), q.Value(6)});
    }

    // Without the count there is no parameter set to make.
    if (records.size() <= PARAM_COUNT_PARAM)
        throw FactoryUnusable(path,
                              QStringLiteral("its table \"Settings\" holds %1 records, too few for the "
                                             "parameter count in record %2")
                                  .arg(records.size())
                                  .arg(PARAM_COUNT_PARAM));
    // A count that cannot be converted, or is zero or negative, is rethrown as an unusable table
    // with the conversion's description; zero or below gets there through the SubscriptOutOfRange
    // thrown just below.
    qint16 count = 0;
    try {
        count = Vb::CInt(Number(records[PARAM_COUNT_PARAM].value));
        if (count <= 0)
            throw AppError::SubscriptOutOfRange();
    } catch (const AppError &e) {
        throw FactoryUnusable(path,
                              QStringLiteral("the parameter count in record %1 of its table \"Settings\" is "
                                             "not a count of parameters (%2)")
                                  .arg(PARAM_COUNT_PARAM)
                                  .arg(e.Description()));
    }

    // The arrays are sized to the count before reading, so parameters that are not read stay 0 or
    // empty. With a count of 300 and 250 records, parameters 250 to 299 keep 0 and the set is
    // still made.
    m_paramCountSoftware = count;
    m_factoryMin.fill(0, count);
    m_factoryMax.fill(0, count);
    m_factoryAttributes.fill(0, count);
    m_factoryPreset.fill(0, count);
    m_factoryValue.fill(0, count);
    m_factoryWriteFlag.fill(0, count);
    m_factoryName.fill(QString(), count);
    m_factoryBlock.fill(QString(), count);

    for (int k = 0; k < count; ++k) {
        if (k >= records.size()) {
            report(path,
                   QStringLiteral("its table \"Settings\" holds %1 records for %2 parameters; "
                                  "parameters %1 and above were not read")
                       .arg(records.size())
                       .arg(count));
            return;
        }
        const FactoryRecord &r = records[k];
        // A record that fails conversion ends the read at parameter k; fields assigned before the
        // failing one keep their values.
        try {
            m_factoryMin[k] = Vb::CLng(Number(r.min));
            m_factoryMax[k] = Vb::CLng(Number(r.max));
            m_factoryAttributes[k] = Vb::CLng(Number(r.attributes));
            m_factoryPreset[k] = Vb::CLng(Number(r.preset));
            m_factoryValue[k] = Vb::CLng(Number(r.value));
        } catch (const AppError &e) {
            report(path,
                   QStringLiteral("record %1 of its table \"Settings\" is damaged (%2); parameters %1 "
                                  "and above were not read")
                       .arg(k)
                       .arg(e.Description()));
            return;
        }
        m_factoryName[k] = Text(r.name);
        m_factoryBlock[k] = Text(r.block);
    }

    // Every new set starts a new I/O listing.
    const QString listingPath = Global::FactoryDatabasePath(true);
    ScopedConnection connection(listingPath, false);
    QSqlDatabase db = connection.Database();
    QString error;
    if (!OpenExisting(db.databaseName(), db, error)) {
        report(listingPath, error);
        return;
    }
    if (!db.tables().contains(QStringLiteral("IOListing"))) {
        report(listingPath, QStringLiteral("no such table: IOListing"));
        return;
    }
    // An empty listing stays as it is: deleting nothing would still write and
    // sync the database's journal on every new set.
    QSqlQuery any(db);
    // Returns only when the query runs and finds no row; a failing query falls through to the
    // delete.
    if (any.exec(QStringLiteral("SELECT 1 FROM IOListing LIMIT 1")) && !any.next() && !any.lastError().isValid())
        return;
    // The probe query releases its results before every record is deleted.
    any.finish();
    Global::DeleteAllRecords(db, QStringLiteral("IOListing"));
}

// Throws when the factory arrays were never filled, since every working array is copied from them.
// The factory arrays stay untouched, so RestoreFactory can still read them later.
void ClassQXPID::InitializeParamFromFactory()
{
    if (m_factoryMin.isEmpty())
        throw AppError::SubscriptOutOfRange(ErrorSource());
    m_paramMin = m_factoryMin;
    m_paramMax = m_factoryMax;
    m_paramAttributes = m_factoryAttributes;
    m_paramPreset = m_factoryPreset;
    m_paramValue = m_factoryValue;
    m_paramName = m_factoryName;
    m_paramWriteFlag = m_factoryWriteFlag;
    // The pending-write count is recomputed from the copied flags so that it matches the new set.
    m_pendingWrites = int(std::count(m_paramWriteFlag.cbegin(), m_paramWriteFlag.cend(), qint32(WriteFlagPending)));
    m_paramBlock = m_factoryBlock;
    m_paramSource.fill(0, m_factoryMin.size());

    // Dependencies run once for every parameter in position order, each with 0 as its previous
    // value.
    for (int n = 0; n < m_paramValue.size(); ++n)
        ApplyParamDependencies(n, 0);

    for (QString &s : m_ctcwCalData)
        s.clear();
    for (QString &s : m_brakeCalData)
        s.clear();
    for (QString &s : m_turretCalData)
        s.clear();
}

// Only the limits and attributes come back; the value, name and flags stay as they are.
void ClassQXPID::RestoreFactory(int tag)
{
    CheckIndex(tag);
    m_paramMin[tag] = m_factoryMin[tag];
    m_paramMax[tag] = m_factoryMax[tag];
    m_paramAttributes[tag] = m_factoryAttributes[tag];
}

// ---------------------------------------------------------------- values

void ClassQXPID::StoreParamValue(int n, qint32 v) { m_paramValue[n] = n == 0 ? 0 : v; }

// Bounds are inclusive: with a minimum of 0 and a maximum of 10, 10 is stored, while 11 only shows
// a message, with no error and nothing changed. Parameter 0 is always stored as 0 by
// StoreParamValue.
void ClassQXPID::SetParamValue(int index, qint32 value)
{
    CheckIndex(index);
    if (value < m_paramMin[index] || value > m_paramMax[index]) {
        Global::ShowMessage(QStringLiteral("Invalid property value Parameter: %1").arg(index), MessageStyle::OkOnly,
                            QString());
        return;
    }
    const qint32 previous = m_paramValue[index];
    StoreParamValue(index, value);
    // With the port open, the value waits as a pending write and the set-wide write flag is
    // raised; with the port closed, the parameter's flag is cleared so scans update it again.
    if (Global::ParameterHost().IsPortOpen()) {
        StoreWriteFlag(index, WriteFlagPending);
        m_writeFlag = true;
    } else {
        StoreWriteFlag(index, WriteFlagNone);
    }
    ApplyParamDependencies(index, previous);
    // The fixed parameters and the addressing mode are the controller's, not the user's file.
    if (index >= BlockParameters::FirstBlockParam && index != ADDR_MODE_PARAM)
        SetSoftwareModifiedFlag(true);
}

void ClassQXPID::SetParamUpdate(int index, qint32 value)
{
    CheckIndex(index);
    // Read without detaching: most values of a scan are unchanged.
    if (std::as_const(m_paramWriteFlag)[index] != WriteFlagNone)
        return;
    const qint32 previous = std::as_const(m_paramValue)[index];
    // An unchanged value returns here, so dependency rules run only on real changes; device
    // updates do no range check and leave the modified flag alone.
    if (previous == value)
        return;
    StoreParamValue(index, value);
    ApplyParamDependencies(index, previous);
}

void ClassQXPID::SetParamUpdates(int first, const QList<quint16> &registers)
{
    const int count = int(registers.size());
    if (count == 0)
        return;
    // Both ends of the run are checked before anything is stored, so an out-of-range run throws
    // with the set unchanged.
    CheckIndex(first);
    CheckIndex(first + count - 1);
    const quint16 *words = registers.constData();
    for (int i = 0; i < count; ++i) {
        const int n = first + i;
        // Read without detaching, and afresh each time: the rules a change
        // runs may reshape or flag later parameters of the run.
        if (std::as_const(m_paramWriteFlag)[n] != WriteFlagNone)
            continue;
        // Registers are read as signed 16-bit values: 0xFFFF is -1, and it becomes 65535 when the
        // parameter carries AttrUnsigned16.
        qint32 v = qint16(words[i]);
        if (v < 0 && (std::as_const(m_paramAttributes)[n] & AttrUnsigned16))
            v += 65536;
        const qint32 previous = std::as_const(m_paramValue)[n];
        if (previous == v)
            continue;
        StoreParamValue(n, v);
        ApplyParamDependencies(n, previous);
    }
}

// ---------------------------------------------------------------- properties

void ClassQXPID::RaiseIndexOutOfRange() const { throw AppError::SubscriptOutOfRange(ErrorSource()); }

// The error source reads as the program title, a dot and the set's name.
QString ClassQXPID::ErrorSource() const { return Global::ProgramTitle() + QLatin1Char('.') + m_name; }

template <typename Array>
static auto &CalEntry(Array &a, int index)
{
    // An index outside the array throws SubscriptOutOfRange before any read or write.
    if (index < 0 || size_t(index) >= a.size())
        throw AppError::SubscriptOutOfRange();
    return a[size_t(index)];
}

QString ClassQXPID::CTCWCalData(int index) const { return CalEntry(m_ctcwCalData, index); }
void ClassQXPID::SetCTCWCalData(int index, const QString &text) { CalEntry(m_ctcwCalData, index) = text; }
QString ClassQXPID::BrakeCalData(int index) const { return CalEntry(m_brakeCalData, index); }
void ClassQXPID::SetBrakeCalData(int index, const QString &text) { CalEntry(m_brakeCalData, index) = text; }
QString ClassQXPID::TurretCalData(int index) const { return CalEntry(m_turretCalData, index); }
void ClassQXPID::SetTurretCalData(int index, const QString &text) { CalEntry(m_turretCalData, index) = text; }

void ClassQXPID::SetNotes(const QString &notes)
{
    m_notes = notes;
    SetSoftwareModifiedFlag(true);
}

void ClassQXPID::SetName(const QString &name)
{
    m_name = name;
    SetSoftwareModifiedFlag(true);
}

void ClassQXPID::SetEnabled(bool on)
{
    m_enabled = on;
    SetSoftwareModifiedFlag(true);
}

void ClassQXPID::SetSoftwareModifiedFlag(bool on)
{
    m_softwareModified = on;
    // Every call refreshes the window caption through the parameter host, even when the flag does
    // not change.
    Global::ParameterHost().UpdateCaption();
}

void ClassQXPID::SetNetworkAddress(quint8 address)
{
    // Address 0 throws; any other address is stored and marks the set modified.
    if (address == 0)
        throw AppError::InvalidPropertyValue(ErrorSource());
    m_networkAddress = address;
    SetSoftwareModifiedFlag(true);
}

qint32 ClassQXPID::ParamMin(int index) const
{
    CheckIndex(index);
    return m_paramMin[index];
}

qint32 ClassQXPID::ParamMax(int index) const
{
    CheckIndex(index);
    return m_paramMax[index];
}

qint32 ClassQXPID::ParamAttributes(int index) const
{
    CheckIndex(index);
    return m_paramAttributes[index];
}

qint32 ClassQXPID::ParamPreset(int index) const
{
    CheckIndex(index);
    return m_paramPreset[index];
}

QString ClassQXPID::ParamBlock(int index) const
{
    CheckIndex(index);
    return m_paramBlock[index];
}

qint32 ClassQXPID::ParamSource(int index) const
{
    CheckIndex(index);
    return m_paramSource[index];
}

QString ClassQXPID::ParamName(int index) const
{
    CheckIndex(index);
    return m_paramName[index];
}

void ClassQXPID::SetParamWriteFlag(int index, qint32 value)
{
    // The flag must lie between WriteFlagNone and WriteFlagPending; it is checked before the
    // index.
    if (value < WriteFlagNone || value > WriteFlagPending)
        throw AppError::InvalidPropertyValue(ErrorSource());
    CheckIndex(index);
    StoreWriteFlag(index, value);
}

void ClassQXPID::SetKey(const QString &strNew)
{
    // The key can be set only once; a second call throws even with the same text.
    if (m_keySet)
        throw AppError::SetOnce(ErrorSource());
    m_key = strNew;
    m_keySet = true;
}

// True when any bit of the mask is among the parameter's attribute bits.
bool ClassQXPID::IsType(qint32 typeMask, int tag) const { return (typeMask & ParamAttributes(tag)) != 0; }

bool ClassQXPID::IsUnits(int u, int t) const { return u == UnitCodeOf(ParamAttributes(t)); }

bool ClassQXPID::IsValidModel() const
{
    // A model counts as valid when its text differs from that of code 0, so any code that reads
    // the same as code 0 is not valid.
    return ClassArvexQXDevices::ModelText(ParamValue(MODEL_PARAM)) != ClassArvexQXDevices::ModelText(0);
}
