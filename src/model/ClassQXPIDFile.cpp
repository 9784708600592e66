// The parameter file (.AQX): an SQLite database with the tables "Settings",
// "Properties", "CtcwData", "BrakeData" and "TurretData", every field text,
// records read by position. Names of tables and fields are the program's own
// constants; every value goes in as a bound value.

#include "ClassQXPID.h"
#include "AppError.h"
#include "DatabaseFields.h"
#include "FolderPath.h"
#include "Global.h"
#include "ParameterSetHost.h"
#include "ScopedConnection.h"
#include "SqliteQuery.h"
#include "Vb.h"
#include "WholeFile.h"
#include "PathFunctions.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>

#include <memory>
#include <optional>
#include <unistd.h>

// What a parameter file holds, read completely before any of it is taken.
struct ClassQXPID::FileContents
{
    struct Record
    {
        qint32 min = 0, max = 0, attributes = 0, preset = 0, value = 0;
        QString name;
    };
    QVector<Record> records;

    std::optional<QString> deviceType;
    std::optional<bool> enabled;
    // "Notes" replaces the notes, "Notes2" to "Notes5" append to them.
    bool notesReplaced = false;
    QString notes;
    std::optional<quint8> networkAddress;

    // Entries 0 .. size-1 of each calibration array.
    QStringList ctcw, brake, turret;
};

namespace {

const QString SettingsTable = QStringLiteral("Settings");
const QString PropertiesTable = QStringLiteral("Properties");

struct CalibrationTable
{
    const char *name;
    int fields;
};
constexpr CalibrationTable CtcwTable{"CtcwData", 9};
constexpr CalibrationTable BrakeTable{"BrakeData", 8};
constexpr CalibrationTable TurretTable{"TurretData", 11};

constexpr int NotesPartLength = 255;

// Failures of the file system and of the database while saving.
constexpr long FileAccessErrorNumber = 75;

// Load failures: the file is not one of ours, or its content cannot be taken.
struct NotParameterFile
{
    QString detail;
};
struct UnreadableContent
{
    QString detail;
};
// Another program holds the file: locked, or left half-changed with its journal.
struct FileInUse
{
    QString detail;
};

// SQLite's result codes for a database another connection holds.
constexpr int SqliteBusy = 5;
constexpr int SqliteLocked = 6;

bool HeldByAnother(const QSqlError &e)
{
    const int code = e.nativeErrorCode().toInt() & 0xff;
    return code == SqliteBusy || code == SqliteLocked;
}

// The database's own words, without the driver's framing.
QString ErrorText(const QSqlError &e) { return e.databaseText().isEmpty() ? e.text() : e.databaseText(); }

// A failure to open or check the database, by its true cause.
[[noreturn]] void OpenFailure(const QString &path, const QSqlError &e)
{
    if (HeldByAnother(e))
        throw FileInUse{QStringLiteral("Another program is using it (%1).").arg(ErrorText(e))};
    const QFileInfo journal(path + QStringLiteral("-journal"));
    if (journal.exists() && journal.size() > 0)
        throw FileInUse{QStringLiteral("A change to it was left unfinished (the journal \"%1\" lies beside it); "
                                       "it is undone when the file is next opened for writing by a database program.")
                            .arg(PathFunctions::Unbreakable(journal.fileName()))};
    throw NotParameterFile{ErrorText(e)};
}

QString Quoted(const QString &name) { return QLatin1Char('"') + name + QLatin1Char('"'); }

bool HasTable(const QStringList &tables, const QString &name)
{
    for (const QString &t : tables)
        if (t.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The first record of a one-record table, with every field.
void FirstRecord(SqliteQuery &q, const QString &table)
{
    const QByteArray sql =
        (QStringLiteral("SELECT * FROM ") + Quoted(table) + QStringLiteral(" ORDER BY rowid LIMIT 1")).toUtf8();
    if (!q.Exec(sql.constData()))
        throw NotParameterFile{ErrorText(q.LastError())};
    if (!q.Next())
        throw UnreadableContent{QStringLiteral("The table %1 holds no record.").arg(Quoted(table))};
}

// "True"/"False" or a number (not 0 is true), as the file may hold either.
bool BooleanOf(const QString &text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    if (!Vb::IsNumeric(t))
        throw AppError::TypeMismatch();
    return Vb::CDbl(t) != 0;
}

// A network address from a file: only 1..255 is an address.
std::optional<quint8> AddressOf(const QString &text)
{
    if (!Vb::IsNumeric(text))
        return std::nullopt;
    const double rounded = Vb::RoundHalfEven(Vb::CDbl(text));
    if (rounded < 1 || rounded > 255)
        return std::nullopt;
    return quint8(rounded);
}

// Notes, Notes2 .. Notes4 take up to 255 characters each, Notes5 the rest.
// A cut never falls inside a character made of two UTF-16 units.
QStringList SplitNotes(const QString &notes)
{
    QStringList parts;
    QString rest = notes;
    for (int i = 0; i < 4; ++i) {
        qsizetype cut = qMin<qsizetype>(NotesPartLength, rest.size());
        if (cut < rest.size() && cut > 0 && rest.at(cut - 1).isHighSurrogate())
            --cut;
        parts.append(rest.left(cut));
        rest = rest.mid(cut);
    }
    parts.append(rest);
    return parts;
}

[[noreturn]] void SaveFailure(const QString &path, const QString &detail)
{
    throw AppError(FileAccessErrorNumber,
                   QStringLiteral("Could not save the parameter file \"%1\": %2")
                       .arg(PathFunctions::Unbreakable(QDir::toNativeSeparators(path)), detail));
}

void CreateTable(SqliteQuery &q, const QString &table, const QStringList &fields, const QString &path)
{
    QStringList columns;
    for (const QString &f : fields)
        columns.append(Quoted(f) + QStringLiteral(" TEXT"));
    const QByteArray sql = (QStringLiteral("CREATE TABLE ") + Quoted(table) + QStringLiteral(" (")
                            + columns.join(QStringLiteral(", ")) + QLatin1Char(')'))
                               .toUtf8();
    if (!q.Exec(sql.constData()))
        SaveFailure(path, ErrorText(q.LastError()));
}

// Every value is stored as text; an empty text stays the empty text, never Null.
void InsertRecord(SqliteQuery &q, const QStringList &values, const QString &path)
{
    for (int i = 0; i < values.size(); ++i)
        q.Bind(i + 1, values[i]);
    if (!q.Exec())
        SaveFailure(path, ErrorText(q.LastError()));
}

void PrepareInsert(SqliteQuery &q, const QString &table, qsizetype fields, const QString &path)
{
    QStringList marks;
    for (qsizetype i = 0; i < fields; ++i)
        marks.append(QStringLiteral("?"));
    const QByteArray sql = (QStringLiteral("INSERT INTO ") + Quoted(table) + QStringLiteral(" VALUES (")
                            + marks.join(QStringLiteral(", ")) + QLatin1Char(')'))
                               .toUtf8();
    if (!q.Prepare(sql.constData()))
        SaveFailure(path, ErrorText(q.LastError()));
}

QStringList CalibrationFields(const CalibrationTable &table)
{
    QStringList fields;
    for (int k = 0; k < table.fields; ++k)
        fields.append(QStringLiteral("Field%1").arg(k));
    return fields;
}

// Most a settling of the old file waits, in all, for other programs' locks
// on it: a change under way, or readers of an earlier state of its log.
constexpr int SettleBusyMs = 2000;

// The first bytes of a rollback journal whose change is under way (zeroed
// or cut off once the change is done).
const QByteArray JournalMagic("\xd9\xd5\x05\xf9\x20\xa1\x63\xd7", 8);

// Why a save waits no longer for another program that has the file open.
QString HeldOpen(const QString &path)
{
    return QStringLiteral("another program has it open and is using it now. Close the other program that has \"%1\" "
                          "open and save again.")
        .arg(PathFunctions::Unbreakable(QFileInfo(path).fileName()));
}

// Brings what a database program left beside the old file into it, as the
// database library does when it opens the file (the journal of a change that
// stopped half way is rolled back, a write-ahead log is checkpointed), and
// takes the file's own write lock, held until `hold` is dropped after the
// file is replaced: another program's change under way is waited for and its
// commit finds its journal where it left it; one begun later waits for the
// lock and then fails, as its file has been replaced, and leaves no journal
// beside the new file. A file in WAL mode is changed back to a rollback
// journal for that: its log is its programs' own until the last of them has
// closed it, so one that still has it open refuses the save. False with the
// reason when that cannot be done completely within the bound.
bool SettleOldFile(const QString &path, std::shared_ptr<void> *hold, QString *why)
{
    const QDeadlineTimer deadline(SettleBusyMs);
    const auto besideIt = [&](const char *suffix) { return QFileInfo::exists(path + QLatin1String(suffix)); };
    const auto failed = [&](const QSqlError &e) {
        *why = HeldByAnother(e)
            ? HeldOpen(path)
            : QStringLiteral("it could not be settled and locked before it is replaced: %1").arg(ErrorText(e));
        return false;
    };
    // A file the library cannot open or lock at all (another kind of file,
    // one this user may not read, a file system whose locks fail) is
    // replaced as cp replaces it, when nothing of a database program lies
    // beside it.
    const auto unopened = [&](const QSqlError &e) {
        if (HeldByAnother(e))
            return failed(e);
        if (!besideIt("-journal") && !besideIt("-wal"))
            return true;
        *why =
            QStringLiteral("what a database program left beside it could not be settled into it: %1").arg(ErrorText(e));
        return false;
    };
    auto settling = std::make_shared<ScopedConnection>(path, false, SettleBusyMs);
    QSqlDatabase db = settling->Database();
    if (!db.open())
        return unopened(db.lastError());
    SqliteQuery q(db);
    // Each wait gets what is left of the bound.
    const auto boundedWait = [&] {
        const QByteArray ms = QByteArray::number(qMax<qint64>(0, deadline.remainingTime()));
        return q.Exec(("PRAGMA busy_timeout = " + ms).constData());
    };
    // The write lock; taking it plays a hot journal back.
    if (!q.Exec("BEGIN IMMEDIATE"))
        return unopened(q.LastError());
    if (!q.Exec("PRAGMA journal_mode") || !q.Next())
        return failed(q.LastError());
    if (q.Value(0).toString().compare(QLatin1String("wal"), Qt::CaseInsensitive) == 0) {
        if (!q.Exec("COMMIT") || !boundedWait() || !q.Exec("PRAGMA wal_checkpoint(TRUNCATE)") || !q.Next())
            return failed(q.LastError());
        if (q.Value(0).toInt() != 0) {
            *why = HeldOpen(path); // another program reads an earlier state of the log
            return false;
        }
        // Possible only while no other program has it open; the log goes with it.
        if (!q.Exec("PRAGMA journal_mode = DELETE") || !q.Next())
            return failed(q.LastError());
        if (q.Value(0).toString().compare(QLatin1String("delete"), Qt::CaseInsensitive) != 0) {
            *why = HeldOpen(path);
            return false;
        }
        if (!boundedWait() || !q.Exec("BEGIN IMMEDIATE"))
            return failed(q.LastError());
    }
    // Locks do not reach other computers that share the folder: a change
    // under way there shows by its live journal, a program there that has
    // the file open in WAL mode by its log.
    QFile journal(path + QStringLiteral("-journal"));
    if ((journal.open(QIODevice::ReadOnly) && journal.read(JournalMagic.size()) == JournalMagic) || besideIt("-wal")) {
        *why = HeldOpen(path);
        return false;
    }
    // Closing the connection ends its transaction, which changed nothing.
    *hold = settling;
    return true;
}

// SQLite takes a path of at most this many bytes (a path through a folder's
// handle is always shorter).
constexpr qsizetype SqliteMaxPathBytes = 512;

// The path's length, when it is the reason the database library cannot open it.
std::optional<QString> PathTooLong(const QString &path)
{
    const qsizetype bytes = QFile::encodeName(path).size();
    if (FolderPath::IsThroughHandle(path) || bytes < SqliteMaxPathBytes)
        return std::nullopt;
    return QStringLiteral("its path is %1 bytes long, longer than the %2 bytes the database library takes")
        .arg(bytes)
        .arg(SqliteMaxPathBytes - 1);
}

// The path through which the database library reads or settles the file:
// through its folder's handle, so the folder may lie at any depth, and of the
// file a link names, so that its journals are found beside it.
QString ThroughFolder(const QString &file, const FolderPath &folder)
{
    return folder.Fd() >= 0 ? folder.Of(QFileInfo(file).fileName()) : file;
}

// The read-only attribute, judged by the permission bits (not by whether
// this user could write the file): no one may write it.
bool ReadOnlyAttribute(const QFileInfo &info)
{
    constexpr QFileDevice::Permissions anyWrite =
        QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
    return !(info.permissions() & anyWrite);
}

} // namespace

// ---------------------------------------------------------------- saving

bool ClassQXPID::SaveSettingsToFile(const QString &dbFileName)
{
    // The new file is made complete beside the old one and then put in its
    // place in one step, so a failure at any point leaves the old file whole.
    // A target the open refuses (read-only, no regular file) is not replaced.
    // Journals another program left beside the old file are settled into it
    // first, so that no moment of the save leaves a damaged or older file
    // there, and its write lock is held until it is replaced, so that no
    // other program's change is lost unseen.
    QString error;
    const bool saved = WholeFile::Replace(dbFileName,
                                          [&](const QString &tempPath, QString *) {
                                              WriteParameterFile(tempPath, dbFileName);
                                              return true;
                                          },
                                          &error, {WholeFile::DatabaseJournals, SettleOldFile});
    if (!saved)
        SaveFailure(dbFileName, error);

    m_fileName = dbFileName;
    SetSoftwareModifiedFlag(false);
    return true;
}

// Builds the database at `path`; failures name the file as the user knows it.
void ClassQXPID::WriteParameterFile(const QString &path, const QString &shownName) const
{
    if (const auto tooLong = PathTooLong(path))
        SaveFailure(shownName, *tooLong);
    ScopedConnection connection(path, false);
    QSqlDatabase db = connection.Database();
    if (!db.open())
        SaveFailure(shownName, ErrorText(db.lastError()));
    {
        if (!db.transaction())
            SaveFailure(shownName, ErrorText(db.lastError()));

        const QStringList settingsFields = {
            QStringLiteral("Tag"),    QStringLiteral("Min"),   QStringLiteral("Max"), QStringLiteral("Attributes"),
            QStringLiteral("Preset"), QStringLiteral("Value"), QStringLiteral("Name")};
        // Through the C library on Qt's connection, inside its transaction.
        SqliteQuery q(db);
        CreateTable(q, SettingsTable, settingsFields, shownName);
        PrepareInsert(q, SettingsTable, settingsFields.size(), shownName);
        for (int k = 0; k < m_paramCountSoftware; ++k) {
            const qint32 numbers[] = {
                k, m_paramMin[k], m_paramMax[k], m_paramAttributes[k], m_paramPreset[k], m_paramValue[k]};
            for (int f = 0; f < 6; ++f)
                q.BindDecimal(f + 1, numbers[f]);
            q.Bind(7, m_paramName[k]);
            if (!q.Exec())
                SaveFailure(shownName, ErrorText(q.LastError()));
        }

        const QStringList propertiesFields = {
            QStringLiteral("Name"),          QStringLiteral("DeviceType"), QStringLiteral("Enabled"),
            QStringLiteral("Notes"),         QStringLiteral("Notes2"),     QStringLiteral("Notes3"),
            QStringLiteral("Notes4"),        QStringLiteral("Notes5"),     QStringLiteral("ParamCountHardware"),
            QStringLiteral("NetworkAddress")};
        CreateTable(q, PropertiesTable, propertiesFields, shownName);
        PrepareInsert(q, PropertiesTable, propertiesFields.size(), shownName);
        QStringList properties = {m_name, m_deviceType, QString::fromLatin1(m_enabled ? "True" : "False")};
        properties += SplitNotes(m_notes);
        properties.append(QString::number(m_paramCountHardware));
        properties.append(QString::number(m_networkAddress));
        InsertRecord(q, properties, shownName);

        const auto writeCalibration = [&](const CalibrationTable &table, const auto &texts) {
            const QString name = QString::fromLatin1(table.name);
            CreateTable(q, name, CalibrationFields(table), shownName);
            PrepareInsert(q, name, table.fields, shownName);
            InsertRecord(q, QStringList(texts.begin(), texts.end()), shownName);
        };
        writeCalibration(CtcwTable, m_ctcwCalData);
        writeCalibration(BrakeTable, m_brakeCalData);
        writeCalibration(TurretTable, m_turretCalData);
    }
    if (!db.commit())
        SaveFailure(shownName, ErrorText(db.lastError()));
}

// ---------------------------------------------------------------- loading

bool ClassQXPID::LoadSettingsFromFile(const QString &dbFileName, bool fromFactory)
{
    const QFileInfo info(dbFileName);
    const QString shown = PathFunctions::Unbreakable(QDir::toNativeSeparators(dbFileName));
    const auto refuse = [&](const QString &text, int style = MessageStyle::OkOnly) {
        Global::ShowMessage(text, style, style == MessageStyle::OkOnly ? QString() : Global::ProgramTitle());
        return false;
    };
    // Opening must never create the file.
    if (!info.exists())
        return refuse(QStringLiteral("Could not find file '%1'.").arg(shown));
    if (info.isDir())
        return refuse(QStringLiteral("\"%1\" is a folder, not a parameter file.").arg(shown));
    if (!info.isFile())
        return refuse(
            QStringLiteral("\"%1\" is not a parameter file: it is a device, pipe or socket, not a file.").arg(shown));
    // Judged by the permission bits as well, as the read-only attribute is.
    constexpr QFileDevice::Permissions anyRead =
        QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    if (!(info.permissions() & anyRead) || ::access(QFile::encodeName(dbFileName).constData(), R_OK) != 0)
        return refuse(QStringLiteral("Cannot open file \"%1\": permission to read it is denied.").arg(shown));
    if (ReadOnlyAttribute(info))
        return refuse(QStringLiteral("Cannot open file because the Read Only attribute is set."),
                      MessageStyle::Exclamation);

    FileContents contents;
    const QString real = info.canonicalFilePath().isEmpty() ? dbFileName : info.canonicalFilePath();
    const FolderPath folder(QFile::encodeName(QFileInfo(real).absolutePath()));
    try {
        ReadParameterFile(ThroughFolder(real, folder), contents);
    } catch (const FileInUse &e) {
        return refuse(QStringLiteral("\"%1\" cannot be read now.\n%2").arg(shown, e.detail));
    } catch (const NotParameterFile &e) {
        return refuse(QStringLiteral("\"%1\" is not a parameter file.\n%2").arg(shown, e.detail));
    } catch (const UnreadableContent &e) {
        return refuse(QStringLiteral("Could not read the parameter file \"%1\".\n%2").arg(shown, e.detail));
    }
    TakeFileContents(contents, fromFactory);
    m_fileName = dbFileName;
    SetSoftwareModifiedFlag(false);
    return true;
}

void ClassQXPID::ReadParameterFile(const QString &path, FileContents &contents) const
{
    if (const auto tooLong = PathTooLong(path))
        throw UnreadableContent{*tooLong};
    ScopedConnection connection(path, true);
    QSqlDatabase db = connection.Database();
    if (!db.open())
        OpenFailure(path, db.lastError());

    {
        // Garbage, another program's file and a cut-off database fail here.
        SqliteQuery check(db);
        if (!check.Exec("PRAGMA quick_check"))
            OpenFailure(path, check.LastError());
        if (!check.Next() || check.Value(0).toString() != QLatin1String("ok"))
            throw NotParameterFile{QStringLiteral("The database is damaged.")};
        // A file cut short at its end can still pass the check: its size must be its pages.
        qint64 pageSize = 0, pageCount = 0;
        if (check.Exec("PRAGMA page_size") && check.Next())
            pageSize = check.Value(0).toLongLong();
        if (check.Exec("PRAGMA page_count") && check.Next())
            pageCount = check.Value(0).toLongLong();
        const qint64 size = QFileInfo(path).size();
        if (pageSize <= 0 || size != pageSize * pageCount)
            throw UnreadableContent{QStringLiteral("The file is %1 bytes long where its database needs %2: it was cut "
                                                   "short or added to.")
                                        .arg(size)
                                        .arg(pageSize * pageCount)};
    }
    const QStringList tables = SqliteQuery::Tables(db);
    if (!HasTable(tables, SettingsTable))
        throw NotParameterFile{QStringLiteral("It has no table \"Settings\".")};

    {
        // Records beyond the set's own parameters are not read.
        SqliteQuery q(db);
        if (!q.Prepare("SELECT * FROM \"Settings\" ORDER BY rowid LIMIT ?"))
            throw UnreadableContent{ErrorText(q.LastError())};
        q.Bind(1, int(m_paramCountSoftware));
        if (!q.Exec())
            throw NotParameterFile{ErrorText(q.LastError())};
        const QStringList numberFields = {QStringLiteral("Min"), QStringLiteral("Max"), QStringLiteral("Attributes"),
                                          QStringLiteral("Preset"), QStringLiteral("Value")};
        QList<int> columns;
        for (const QString &f : numberFields + QStringList{QStringLiteral("Name")}) {
            const int c = q.IndexOf(f);
            if (c < 0)
                throw NotParameterFile{QStringLiteral("Its table \"Settings\" has no field \"%1\".").arg(f)};
            columns.append(c);
        }
        contents.records.reserve(m_paramCountSoftware);
        while (q.Next()) {
            const int k = int(contents.records.size());
            FileContents::Record r;
            qint32 *numbers[] = {&r.min, &r.max, &r.attributes, &r.preset, &r.value};
            for (int f = 0; f < 5; ++f) {
                // Plain integers, as the program writes them, are read as they are stored.
                if (DatabaseFields::PlainInteger(q.Utf8(columns[f]), *numbers[f]))
                    continue;
                try {
                    *numbers[f] = Vb::CLng(DatabaseFields::Number(q.Value(columns[f])));
                } catch (const AppError &e) {
                    throw UnreadableContent{
                        QStringLiteral("Parameter %1, field \"%2\": %3").arg(k).arg(numberFields[f], e.Description())};
                }
            }
            r.name = q.IsText(columns[5]) ? q.Text(columns[5]) : DatabaseFields::Text(q.Value(columns[5]));
            contents.records.append(r);
        }
        if (q.LastError().isValid())
            throw UnreadableContent{ErrorText(q.LastError())};
        if (contents.records.isEmpty())
            throw UnreadableContent{QStringLiteral("The table \"Settings\" holds no record.")};
    }

    if (HasTable(tables, PropertiesTable)) {
        SqliteQuery q(db);
        FirstRecord(q, PropertiesTable);
        // By name, in the table's own field order; other fields are passed over.
        for (int i = 0; i < q.Columns(); ++i) {
            const QString field = q.ColumnName(i);
            const QString text = DatabaseFields::Text(q.Value(i));
            const auto is = [&](const char *name) {
                return field.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
            };
            if (is("DeviceType")) {
                contents.deviceType = text;
            } else if (is("Enabled")) {
                try {
                    contents.enabled = BooleanOf(text);
                } catch (const AppError &e) {
                    throw UnreadableContent{QStringLiteral("Field \"Enabled\": %1").arg(e.Description())};
                }
            } else if (is("Notes")) {
                contents.notesReplaced = true;
                contents.notes = text;
            } else if (is("Notes2") || is("Notes3") || is("Notes4") || is("Notes5")) {
                contents.notes += text;
            } else if (is("NetworkAddress")) {
                // 0 or a value beyond 255 is no address: the set keeps its own.
                if (const auto address = AddressOf(text))
                    contents.networkAddress = address;
            }
        }
    }

    const auto readCalibration = [&](const CalibrationTable &table, QStringList &texts) {
        const QString name = QString::fromLatin1(table.name);
        if (!HasTable(tables, name))
            return;
        SqliteQuery q(db);
        FirstRecord(q, name);
        if (q.Columns() > table.fields)
            throw UnreadableContent{QStringLiteral("%1: the table %2 has %3 fields, the program keeps %4.")
                                        .arg(AppError::SubscriptOutOfRange().Description(), Quoted(name))
                                        .arg(q.Columns())
                                        .arg(table.fields)};
        for (int k = 0; k < q.Columns(); ++k) {
            const int c = q.IndexOf(QStringLiteral("Field%1").arg(k));
            if (c < 0)
                throw UnreadableContent{
                    QStringLiteral("The table %1 has no field \"Field%2\".").arg(Quoted(name)).arg(k)};
            texts.append(DatabaseFields::Text(q.Value(c)));
        }
    };
    readCalibration(CtcwTable, contents.ctcw);
    readCalibration(BrakeTable, contents.brake);
    readCalibration(TurretTable, contents.turret);
}

void ClassQXPID::TakeFileContents(const FileContents &contents, bool fromFactory)
{
    const bool online = Global::ParameterHost().IsPortOpen();
    // While online, the model, the addressing mode and the read-only
    // parameters are the controller's own and stay as it reported them.
    const auto controllersOwn = [&](int i) {
        return online && (i == MODEL_PARAM || i == ADDR_MODE_PARAM || (m_paramAttributes[i] & AttrReadOnly));
    };

    if (fromFactory) {
        const QVector<qint32> reported = m_paramValue;
        InitializeParamFromFactory();
        for (int i = 0; i < m_paramValue.size() && i < reported.size(); ++i)
            if (controllersOwn(i))
                m_paramValue[i] = reported[i];
    }

    for (int i = 0; i < contents.records.size() && i < m_paramValue.size(); ++i) {
        if (controllersOwn(i))
            continue;
        const FileContents::Record &r = contents.records[i];
        m_paramMin[i] = r.min;
        m_paramMax[i] = r.max;
        m_paramAttributes[i] = r.attributes;
        m_paramPreset[i] = r.preset;
        m_paramValue[i] = r.value;
        m_paramName[i] = r.name;
    }

    // A pointer may always reach every parameter the factory lets it reach.
    for (int i = 0; i < m_paramValue.size(); ++i)
        if ((m_paramAttributes[i] & (AttrDestinationPointer | AttrSourcePointer)) && m_paramMax[i] < m_factoryMax[i])
            m_paramMax[i] = m_factoryMax[i];
    // The link book is rebuilt from the loaded pointers alone.
    m_paramSource.fill(0);
    for (int i = 0; i < m_paramValue.size(); ++i)
        ApplyParamDependencies(i, 0);

    if (contents.deviceType)
        m_deviceType = *contents.deviceType;
    if (contents.enabled)
        m_enabled = *contents.enabled;
    m_notes = contents.notesReplaced ? contents.notes : m_notes + contents.notes;
    if (contents.networkAddress)
        m_networkAddress = *contents.networkAddress;

    for (int k = 0; k < contents.ctcw.size(); ++k)
        m_ctcwCalData[size_t(k)] = contents.ctcw[k];
    for (int k = 0; k < contents.brake.size(); ++k)
        m_brakeCalData[size_t(k)] = contents.brake[k];
    for (int k = 0; k < contents.turret.size(); ++k)
        m_turretCalData[size_t(k)] = contents.turret[k];
}
