// Invariants of the factory database "QXPIDpre.fil" that the build makes from
// data/QXPIDpre.tsv: every window, rule and tool relies on these rows.

#include "BlockParameters.h"
#include "TestMain.h"

#include <QMap>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVector>
#include <functional>

namespace {

// The number of rows in the Settings table, which is also the value stored in record 15.
constexpr int Count = 547;
// The highest parameter number; pointers range from 0 up to it.
constexpr int LastParam = Count - 1;

// Single bits of the Attributes column; bits 0-1 hold the decimal count and bits 5-9 the unit
// code, read by Row below.
constexpr qint64 ReadOnly = 8, StopOnly = 16, Destination = 1024, Unsigned = 2048, Source = 4096;
// Bits with a meaning: decimals, read-only, stop-only, unit code, pointers, unsigned.
constexpr qint64 KnownBits = 0x3 | ReadOnly | StopOnly | (31 << 5) | Destination | Unsigned | Source;

// One Settings row, with fields in the same order as the SELECT in initTestCase, because the rows
// are built by aggregate initialisation in that order.
struct Row
{
    qint64 min = 0, max = 0, attributes = 0, preset = 0, value = 0;
    QString name, block;
    // The unit code is the five bits from bit 5; e.g. attributes 2210 = 2048 + (5 << 5) + 2 gives
    // unit 5, 2 decimals and the unsigned bit set.
    int Unit() const { return int((attributes >> 5) & 31); }
    int Decimals() const { return int(attributes & 3); }
    // True when any of the given bits is set, so passing Destination | Source asks whether the row
    // is a pointer of either kind.
    bool Is(qint64 bit) const { return (attributes & bit) != 0; }
};

// Twelve listed numbers plus the even numbers 140 to 178, giving 32 destination pointers.
QList<int> DestinationPointers()
{
    QList<int> list{19, 20, 21, 22, 23, 39, 40, 41, 42, 67, 68, 83};
    for (int p = 140; p <= 178; p += 2)
        list << p;
    return list;
}

// Sixteen listed numbers plus the odd numbers 139 to 177, so from 139 to 178 the source and
// destination pointers alternate.
QList<int> SourcePointers()
{
    QList<int> list{90, 91, 101, 102, 113, 114, 127, 128, 129, 130, 131, 133, 134, 135, 136, 137};
    for (int p = 139; p <= 177; p += 2)
        list << p;
    return list;
}

// Entries of each enumeration's option list (the vocabulary table).
int EnumerationEntries(int unit)
{
    // Returns the option count per unit code; a row with that unit must have max below it, e.g.
    // unit 12 has 23 entries so max may be 22, and unit 8 has 33 so max may be 32, as
    // fixedParameters expects for those rows.
    switch (unit) {
    case 2:
    case 3:
    case 4:
    case 14:
    case 15:
    case 17:
    case 19:
    case 27:
        return 2;
    case 10:
    case 18:
    case 26:
        return 3;
    case 20:
        return 4;
    case 9:
    case 16:
        return 5;
    case 13:
        return 7;
    case 21:
        return 8;
    case 12:
        return 23;
    case 8:
        return 33; // model names
    default:
        return 0; // numbers and pointers
    }
}

// Every Block value must match one of these strings exactly; the loops add the numbered instances,
// 1 to 4 for five kinds of block and 1 to 5 for digital inputs.
QSet<QString> AllowedBlocks()
{
    QSet<QString> blocks{"Accel/Decel 1", "Accel/Decel 2", "AC-Diameter Calc", "AC-Roll Speed Calc", "AC-Tension Calc",
                         "AC-CTCW", "Analog Output 1", "Analog Output 2", "Auxillary", "Brake Letoff", "Communications",
                         "Freq/Digital Output 1", "Freq/Digital Output 2", "Frequency Input 1", "Frequency Input 2",
                         "Internal Links", "LED-Fault", "LED-Run", "Length Calculator", "PID1", "PID2",
                         "Reference Select 1", "Reference Select 2", "Relay Output 1", "Relay Output 2", "Sum 1",
                         "Sum 2", "Turret Logic",
                         // parameters of no block window
                         "System", "Processing Order", "Reserved"};
    for (int n = 1; n <= 4; ++n)
        blocks << QStringLiteral("Analog Input %1").arg(n) << QStringLiteral("Logic Gate %1").arg(n)
               << QStringLiteral("Logic Switch %1").arg(n) << QStringLiteral("Threshold %1").arg(n)
               << QStringLiteral("Timer %1").arg(n);
    for (int n = 1; n <= 5; ++n)
        blocks << QStringLiteral("Digital Input %1").arg(n);
    return blocks;
}

} // namespace

class TestFactoryTable : public QObject
{
    Q_OBJECT

    QVector<Row> rows;
    // A named connection keeps this test's database apart from any default connection;
    // cleanupTestCase removes it by the same name.
    const QString connection = QStringLiteral("factory-table-test");

    // Looks the open connection up by name on each call instead of keeping a handle in a member.
    QSqlDatabase Db() const { return QSqlDatabase::database(connection); }
    const Row &At(int n) const { return rows.at(n); }
    // Builds the label used in failure messages; value() gives an empty row for a number outside
    // the table, so the label can still be made.
    QByteArray Where(int n) const
    {
        return QStringLiteral("parameter %1 (%2)").arg(n).arg(rows.value(n).name).toUtf8();
    }

private slots:
    // Reads the built file from the directory named by the environment variable, opens it
    // read-only and loads every row in rowid order, so a row's index in rows is its parameter
    // number.
    void initTestCase()
    {
        const QString file = qEnvironmentVariable("ARVEXQX_BIN_DIR") + QStringLiteral("/QXPIDpre.fil");
        QVERIFY2(QFile::exists(file), qPrintable(file + QStringLiteral(" was not built")));
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(file);
        // Opening read-only means no test can alter the built file.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
        QVERIFY2(db.open(), qPrintable(db.lastError().text()));

        QSqlQuery q(db);
        QVERIFY2(q.exec(QStringLiteral("SELECT Min, Max, Attributes, Preset, Value, Name, Block "
                                       "FROM Settings ORDER BY rowid")),
                 qPrintable(q.lastError().text()));
        while (q.next())
            rows.append(Row{q.value(0).toLongLong(), q.value(1).toLongLong(), q.value(2).toLongLong(),
                            q.value(3).toLongLong(), q.value(4).toLongLong(), q.value(5).toString(),
                            q.value(6).toString()});
    }

    // The connection is closed before its name is removed.
    void cleanupTestCase()
    {
        QSqlDatabase::database(connection).close();
        QSqlDatabase::removeDatabase(connection);
    }

    // The columns must exist by name, the row count must be 547, and the count stored in the table
    // must agree with it.
    void settingsTableShape()
    {
        const QSqlRecord fields = Db().record(QStringLiteral("Settings"));
        const QStringList expected{"Min", "Max", "Attributes", "Preset", "Value", "Name", "Block"};
        for (const QString &f : expected)
            QVERIFY2(fields.indexOf(f) >= 0, qPrintable(f));
        QCOMPARE(rows.size(), Count);
        // The count the program reads is record 15's value.
        QCOMPARE(At(15).value, qint64(Count));
    }

    // The listing table ships with exactly these three columns in this order and no rows.
    void ioListingIsEmptyWithItsFieldsInOrder()
    {
        const QSqlRecord fields = Db().record(QStringLiteral("IOListing"));
        QCOMPARE(fields.count(), 3);
        QCOMPARE(fields.fieldName(0), QStringLiteral("IONumber"));
        QCOMPARE(fields.fieldName(1), QStringLiteral("InputOutput"));
        QCOMPARE(fields.fieldName(2), QStringLiteral("Assignment"));
        QSqlQuery q(Db());
        QVERIFY(q.exec(QStringLiteral("SELECT COUNT(*) FROM IOListing")) && q.next());
        QCOMPARE(q.value(0).toInt(), 0);
    }

    // Rules that hold for every row.
    void everyRowIsConsistent()
    {
        const QSet<QString> blocks = AllowedBlocks();
        for (int n = 0; n < rows.size(); ++n) {
            const Row &r = At(n);
            // The current value starts equal to the preset.
            QVERIFY2(r.value == r.preset, Where(n));
            // The factory value lies within the row's own limits, inclusive.
            QVERIFY2(r.min <= r.value && r.value <= r.max, Where(n));
            // No bit outside the known ones may be set.
            QVERIFY2((r.attributes & ~KnownBits) == 0, Where(n));
            // 27 is the highest unit code that EnumerationEntries knows.
            QVERIFY2(r.Unit() <= 27, Where(n));
            // Every limit fits the one 16-bit register the controller holds.
            if (r.Is(Unsigned))
                QVERIFY2(r.min >= 0 && r.max <= 65535, Where(n));
            else
                QVERIFY2(r.min >= -32768 && r.max <= 32767, Where(n));
            // A name must not be blank and may be at most 50 characters.
            QVERIFY2(!r.name.trimmed().isEmpty() && r.name.size() <= 50, Where(n));
            // The message appends the offending block name to the row's label.
            QVERIFY2(blocks.contains(r.block), Where(n) + " block " + r.block.toUtf8());
            // Every row named Reserved must be read-only.
            if (r.name == QLatin1String("Reserved"))
                QVERIFY2(r.Is(ReadOnly), Where(n));
        }
    }

    // Names must be unique, except that Reserved may repeat.
    void namesAreUnique()
    {
        QSet<QString> seen;
        for (int n = 0; n < rows.size(); ++n) {
            if (At(n).name == QLatin1String("Reserved"))
                continue;
            QVERIFY2(!seen.contains(At(n).name), Where(n));
            seen.insert(At(n).name);
        }
    }

    // One case per pointer, carrying the single pointer bit it must have.
    void pointers_data()
    {
        QTest::addColumn<int>("param");
        QTest::addColumn<qint64>("bit");
        for (int p : DestinationPointers())
            QTest::addRow("destination %d", p) << p << Destination;
        for (int p : SourcePointers())
            QTest::addRow("source %d", p) << p << Source;
    }
    void pointers()
    {
        QFETCH(int, param);
        QFETCH(qint64, bit);
        const Row &r = At(param);
        // Both pointer bits are masked together, so a row carrying both bits, or the wrong one,
        // fails.
        QCOMPARE(r.attributes & (Destination | Source), bit);
        QCOMPARE(r.Unit(), 0); // the parameter picker
        QCOMPARE(r.Decimals(), 0);
        QVERIFY(!r.Is(ReadOnly));
        // Any parameter number from 0 to the last is a valid link target.
        QCOMPARE(r.min, qint64(0));
        QCOMPARE(r.max, qint64(LastParam));
        QCOMPARE(r.value, qint64(0)); // unlinked
    }

    // The parameter picker (unit code 0) belongs to pointers alone.
    void onlyPointersPickParameters()
    {
        QSet<int> pointers;
        for (int p : DestinationPointers() + SourcePointers())
            pointers.insert(p);
        for (int n = 0; n < rows.size(); ++n) {
            QCOMPARE(At(n).Is(Destination | Source), pointers.contains(n));
            QCOMPARE(At(n).Unit() == 0, pointers.contains(n));
        }
    }

    // Rows the program depends on individually, each with its exact unit, limits, read-only flag
    // and factory value.
    void fixedParameters_data()
    {
        QTest::addColumn<int>("param");
        QTest::addColumn<int>("unit");
        QTest::addColumn<qint64>("min");
        QTest::addColumn<qint64>("max");
        QTest::addColumn<bool>("readOnly");
        QTest::addColumn<qint64>("value");
        QTest::newRow("trash") << 0 << 5 << qint64(-32768) << qint64(32767) << false << qint64(0);
        QTest::newRow("address test") << 1 << 5 << qint64(0) << qint64(65535) << true << qint64(0x5555);
        QTest::newRow("model") << 3 << 8 << qint64(0) << qint64(32) << true << qint64(2);
        QTest::newRow("command entry") << 9 << 5 << qint64(0) << qint64(65535) << false << qint64(0);
        // The count row is read-only, and its factory value is the row count checked in
        // settingsTableShape.
        QTest::newRow("count") << 15 << 5 << qint64(1) << qint64(32767) << true << qint64(Count);
        QTest::newRow("run mode") << 132 << 2 << qint64(0) << qint64(1) << true << qint64(0);
        QTest::newRow("port c baud") << 186 << 9 << qint64(0) << qint64(4) << false << qint64(4);
        QTest::newRow("addressing mode") << 189 << 5 << qint64(0) << qint64(1) << false << qint64(0);
        QTest::newRow("network address") << 458 << 5 << qint64(1) << qint64(255) << false << qint64(1);
        QTest::newRow("not permanent") << 491 << 2 << qint64(0) << qint64(1) << true << qint64(0);
        // The four gate-function rows share unit 12, whose 23 options allow a max of 22.
        for (int g = 378; g <= 381; ++g)
            QTest::addRow("gate function %d", g) << g << 12 << qint64(0) << qint64(22) << false << qint64(0);
        QTest::newRow("freq in 1 mode") << 81 << 15 << qint64(0) << qint64(1) << false << qint64(0);
        QTest::newRow("freq in 2 mode") << 489 << 15 << qint64(0) << qint64(1) << false << qint64(0);
        QTest::newRow("f/d out 1 mode") << 111 << 3 << qint64(0) << qint64(1) << false << qint64(0);
        QTest::newRow("diameter select") << 192 << 16 << qint64(0) << qint64(4) << false << qint64(0);
        QTest::newRow("max diameter") << 194 << 11 << qint64(1) << qint64(32767) << false << qint64(4800);
    }
    void fixedParameters()
    {
        QFETCH(int, param);
        QFETCH(int, unit);
        QFETCH(qint64, min);
        QFETCH(qint64, max);
        QFETCH(bool, readOnly);
        QFETCH(qint64, value);
        const Row &r = At(param);
        QCOMPARE(r.Unit(), unit);
        QCOMPARE(r.min, min);
        QCOMPARE(r.max, max);
        QCOMPARE(r.Is(ReadOnly), readOnly);
        QCOMPARE(r.value, value);
    }

    // An enumeration never offers a value outside its option list.
    void enumerationsStayInsideTheirTables()
    {
        for (int n = 0; n < rows.size(); ++n) {
            const Row &r = At(n);
            // Units with no option list, numbers and pointers, are skipped.
            const int entries = EnumerationEntries(r.Unit());
            if (entries == 0)
                continue;
            // An option number has no decimals.
            QVERIFY2(r.Decimals() == 0, Where(n));
            // The max must be below the option count, e.g. unit 20 has 4 options so max may be at
            // most 3.
            QVERIFY2(r.min >= 0 && r.max < entries, Where(n));
        }
    }

    // A 32-bit value is a low word (unsigned) and the high word after it.
    void twoRegisterValues_data()
    {
        QTest::addColumn<int>("low");
        QTest::addColumn<int>("unit");
        QTest::newRow("freq in 2 count") << 84 << 5;
        QTest::newRow("max length") << 345 << 11; // the two-word editor lays out inches only
        QTest::newRow("length") << 349 << 11;
    }
    void twoRegisterValues()
    {
        QFETCH(int, low);
        QFETCH(int, unit);
        // The low word covers the full unsigned range 0..65535 and carries the value's unit.
        QVERIFY(At(low).Is(Unsigned));
        QCOMPARE(At(low).min, qint64(0));
        QCOMPARE(At(low).max, qint64(65535));
        QCOMPARE(At(low).Unit(), unit);
        // The high word is signed and must share the low word's read-only flag.
        QVERIFY(!At(low + 1).Is(Unsigned));
        QCOMPARE(At(low + 1).Is(ReadOnly), At(low).Is(ReadOnly));
    }

    // Rows 394 to 439 are the 46 processing-order slots; each takes a code from 0 to 46, and no
    // nonzero code may appear twice.
    void processingOrderHoldsEachBlockOnce()
    {
        QSet<qint64> codes;
        for (int n = 394; n <= 439; ++n) {
            const Row &r = At(n);
            QCOMPARE(r.Unit(), 5);
            QCOMPARE(r.min, qint64(0));
            QCOMPARE(r.max, qint64(46));
            QVERIFY2(!r.Is(ReadOnly), Where(n));
            QVERIFY2(r.block == QLatin1String("Processing Order"), Where(n));
            // Zero is not counted as a code, so the final count of 46 distinct codes in 46 slots
            // also means that no slot is zero.
            if (r.value != 0) {
                QVERIFY2(!codes.contains(r.value), Where(n));
                codes.insert(r.value);
            }
        }
        QCOMPARE(codes.size(), 46); // the factory order runs every block
    }

    // The calibration windows reset an input whose 0% is not below its 100%.
    void calibrationPointsAreOrdered_data()
    {
        QTest::addColumn<int>("zero");
        QTest::addColumn<int>("full");
        for (int n = 1; n <= 4; ++n)
            QTest::addRow("analog %d", n) << 42 + n << 46 + n;
        for (int m = 1; m <= 2; ++m)
            QTest::addRow("frequency %d", m) << 68 + m << 70 + m;
    }
    void calibrationPointsAreOrdered()
    {
        QFETCH(int, zero);
        QFETCH(int, full);
        // The 0% preset must be strictly below the 100% preset.
        QVERIFY(At(zero).preset < At(full).preset);
        // Both points must carry identical attributes, so units and decimals match.
        QCOMPARE(At(zero).attributes, At(full).attributes);
    }

    // Sample rows, including ones at the edges of blocks, with the block name each must carry.
    void blockOfParameter_data()
    {
        QTest::addColumn<int>("param");
        QTest::addColumn<QString>("block");
        QTest::newRow("digital input 5 status") << 38 << "Digital Input 5";
        QTest::newRow("analog output mode") << 100 << "Analog Output 1";
        QTest::newRow("f/d 1 bias") << 126 << "Freq/Digital Output 1";
        QTest::newRow("run led status") << 132 << "LED-Run";
        QTest::newRow("link 20 source") << 177 << "Internal Links";
        QTest::newRow("aux 7") << 185 << "Auxillary";
        QTest::newRow("line speed") << 190 << "AC-Roll Speed Calc";
        QTest::newRow("diameter") << 202 << "AC-Diameter Calc";
        QTest::newRow("tension demand") << 206 << "AC-Tension Calc";
        QTest::newRow("ramp 2 status") << 264 << "Accel/Decel 2";
        QTest::newRow("timer 4 status") << 344 << "Timer 4";
        QTest::newRow("pid 2 integral mode") << 546 << "PID2";
        QTest::newRow("zero speed threshold") << 530 << "AC-Diameter Calc";
        QTest::newRow("dia torque trim") << 536 << "AC-CTCW";
        QTest::newRow("brake mode") << 535 << "Brake Letoff";
        QTest::newRow("roll 2 run") << 466 << "Turret Logic";
        QTest::newRow("port a baud") << 460 << "Communications";
    }
    void blockOfParameter()
    {
        QFETCH(int, param);
        QFETCH(QString, block);
        QCOMPARE(At(param).block, block);
    }

    // The program's table of parameter numbers names what the factory table
    // names: the first and last instance of each block and the irregular ones.
    void numbersNameTheFactoryRows_data()
    {
        namespace P = BlockParameters;
        QTest::addColumn<int>("param");
        QTest::addColumn<QString>("name");
        // The expected name doubles as the case tag.
        const auto row = [](int param, const char *name) { QTest::newRow(name) << param << QString::fromLatin1(name); };
        row(P::System::BootloaderVersion(0), "Bootloader Version (Major)");
        row(P::System::BootloaderVersion(2), "Bootloader Version (Revision)");
        row(P::System::ComBVersion(0), "Com B Version 1");
        row(P::System::ComBVersion(3), "Com B Version 4");
        row(P::DigitalInput::Destination(1), "Dig In 1 Destination");
        row(P::DigitalInput::Status(5), "Dig In 5 Status");
        row(P::AnalogInput::Destination(1), "Analog In 1 Destination");
        row(P::AnalogInput::Filtering(4), "Analog In 4 Filtering");
        row(P::AnalogInput::Status(4), "Analog In 4 Status");
        row(P::FrequencyInput::Filtering(2), "Freq In 2 Filtering");
        row(P::FrequencyInput::Mode(2), "Freq In 2 Mode");
        row(P::FrequencyInput::OutOfRange(1), "Freq In 1 Out of Range");
        row(P::FrequencyInput::RevDestination, "Freq In 2 Rev Destination");
        row(P::FrequencyInput::PulsesPerRev, "Freq In 2 Pulses/Rev");
        row(P::RelayOutput::Status(2), "Relay Out 2 Status");
        row(P::AnalogOutput::Mode, "Analog Out Mode");
        row(P::AnalogOutput::Source(1), "Analog Out 1 Source");
        row(P::AnalogOutput::Status(2), "Analog Out 2 Status");
        row(P::FreqDigOutput::Mode(1), "F/D Out 1 Mode");
        row(P::FreqDigOutput::Status(2), "F/D Out 2 Status");
        row(P::FreqDigOutput::Gain1, "F/D Out 1 Gain");
        row(P::FreqDigOutput::Bias1, "F/D Out 1 Bias");
        // LED sources are counted from 0, so source index 0 is "Source A" and index 4 is "Source
        // E".
        row(P::LedOutput::Source(1, 0), "Run LED Source A");
        row(P::LedOutput::Status(1), "Run LED Status");
        row(P::LedOutput::Source(2, 4), "Fault LED Source E");
        row(P::LedOutput::Status(2), "Fault LED Status");
        row(P::InternalLink::Source(1), "Link 1 Source");
        row(P::InternalLink::Destination(20), "Link 20 Destination");
        row(P::Aux::Register(1), "Aux 1");
        // Uses the block's count as the last index, so the name "Aux 7" holds only while
        // Aux::Count is 7.
        row(P::Aux::Register(P::Aux::Count), "Aux 7");
        row(P::Communications::PortCStopBits, "Port C Stop Bits");
        row(P::Communications::PortAStatus, "Port A Status");
        row(P::Communications::ComAVersion(3), "Com A Version 4");
        row(P::AppCalculators::LineSpeed, "Line Speed");
        row(P::AppCalculators::TensionSetpoint, "Tension Setpoint");
        row(P::AppCalculators::TensionDemand, "Tension Demand");
        row(P::AppCalculators::DiameterMaxRatio, "Diameter/Max Ratio");
        row(P::AppCalculators::ZeroSpeedThreshold, "Zero Speed Threshold");
        row(P::Ctcw::InertiaComp, "Inertia Comp");
        row(P::Ctcw::LineSpeedStatus, "Line Speed Status");
        row(P::Ctcw::DiaTorqueTrim, "Dia. Torque Trim");
        row(P::ReferenceSelect::Msb(2), "Ref Sel 2 Select (MSB)");
        row(P::ReferenceSelect::Reference(2, 3), "Ref Sel 2 Reference 3");
        row(P::ReferenceSelect::Output(2), "Ref Sel 2 Output");
        row(P::Summing::Invert(1, 3), "Sum 1 Invert D");
        row(P::Summing::Output(2), "Sum 2 Output");
        row(P::Ramp::Input(2), "Ramp 2 Input");
        row(P::Ramp::RampingStatus(1), "Ramp 1 Ramping Status");
        row(P::LogicSwitch::Coil(1), "Switch 1 Coil");
        row(P::LogicSwitch::Output(4), "Switch 4 Output");
        row(P::Threshold::OnValue(1), "Threshold 1 On Value");
        row(P::Threshold::Output(4), "Threshold 4 Output");
        row(P::TimerBlock::ValueA(1), "Timer 1 Value A");
        row(P::TimerBlock::ElapsedTime(4), "Timer 4 Elapsed Time");
        row(P::TimerBlock::TimerStatus(4), "Timer 4 Status");
        row(P::LengthCalculator::MaxLengthLsw, "Max Length (LSW)");
        row(P::LengthCalculator::LengthRatio, "Length Ratio");
        row(P::PID::Enable(1), "PID 1 Enable");
        row(P::PID::AtLimit(1), "PID 1 At Limit");
        row(P::PID::Enable(2), "PID 2 Enable");
        row(P::PID::AtLimit(2), "PID 2 At Limit");
        row(P::PID::IntegratorHold(2), "PID 2 Integrator Hold");
        row(P::PID::IntegralMode(1), "PID 1 Integral Mode");
        row(P::TurretLogic::TensionEnable(1), "Roll 1 Tension Enable");
        row(P::TurretLogic::PIDReset, "Turret PID Reset");
        row(P::TurretLogic::Run(1), "Roll 1 Run");
        row(P::TurretLogic::DiameterReset, "Diameter Reset");
        row(P::LogicGate::Mode(1), "Gate 1 Mode");
        row(P::LogicGate::Output(4), "Gate 4 Output");
        row(P::ProcessOrder::FirstSlot, "Process Order Block 1");
        row(P::ProcessOrder::LastSlot, "Process Order Block 46");
        row(P::BrakeLetoff::Stall, "Brake Stall");
        row(P::BrakeLetoff::StopDelayTime, "Brake Stop Delay Time");
        row(P::BrakeLetoff::RampReset, "Brake Ramp Reset");
        row(P::BrakeLetoff::Mode, "Brake Mode");
        row(P::AppCalculators::DiameterSelect, "Diameter Select");
        // The first block parameter and the last parameter must land on these names.
        row(P::FirstBlockParam, "Dig In 1 Destination");
        row(P::LastParam, "PID 2 Integral Mode");
    }
    void numbersNameTheFactoryRows()
    {
        QFETCH(int, param);
        QFETCH(QString, name);
        QCOMPARE(At(param).name, name);
    }

    // Every name of the table, each instance: a row of its own that is no
    // reserved row, so no parameter has two names.
    void everyNameHasARowOfItsOwn()
    {
        namespace P = BlockParameters;
        QMap<int, QString> named;
        const auto add = [&](int param, const QString &what) {
            // The range check comes first; on failure QVERIFY2 returns from the lambda, so At is
            // never reached with a number outside rows.
            QVERIFY2(param >= 0 && param < rows.size(), qPrintable(what));
            // The message names both members that reached the same row.
            QVERIFY2(!named.contains(param),
                     qPrintable(what + " and " + named.value(param) + " share " + Where(param)));
            QVERIFY2(At(param).name != QLatin1String("Reserved"), qPrintable(what + " names " + Where(param)));
            named.insert(param, what);
        };
        // Calls f for instances 1 to count and labels each number with the member name and
        // instance.
        const auto each = [&](int count, const char *what, const std::function<int(int)> &f) {
            for (int n = 1; n <= count; ++n)
                add(f(n), QStringLiteral("%1(%2)").arg(QLatin1String(what)).arg(n));
        };
        const auto one = [&](int param, const char *what) { add(param, QLatin1String(what)); };
        // Version parts are counted from 0: three bootloader parts and four parts for each
        // communications version.
        for (int k = 0; k < 3; ++k)
            add(P::System::BootloaderVersion(k), QStringLiteral("BootloaderVersion(%1)").arg(k));
        for (int k = 0; k < 4; ++k)
            add(P::System::ComBVersion(k), QStringLiteral("ComBVersion(%1)").arg(k));
        for (int k = 0; k < 4; ++k)
            add(P::Communications::ComAVersion(k), QStringLiteral("ComAVersion(%1)").arg(k));
        {
            namespace D = P::DigitalInput;
            each(D::Count, "DigitalInput::Destination", D::Destination);
            each(D::Count, "DigitalInput::OpenValue", D::OpenValue);
            each(D::Count, "DigitalInput::ClosedValue", D::ClosedValue);
            each(D::Count, "DigitalInput::Status", D::Status);
        }
        {
            namespace A = P::AnalogInput;
            // The initializer list holds functions of one type, so the same each call runs over
            // every per-instance member.
            for (const auto &f :
                 {A::Destination, A::Calibration0, A::Calibration100, A::Bias, A::Gain, A::Filtering, A::Status})
                each(A::Count, "AnalogInput", f);
        }
        {
            namespace F = P::FrequencyInput;
            for (const auto &f : {F::Destination, F::Calibration0, F::Calibration100, F::Bias, F::Gain, F::Filtering,
                                  F::Status, F::Mode, F::OutOfRange})
                each(F::Count, "FrequencyInput", f);
            // The counter rows exist once, not per input.
            for (int p : {F::RevDestination, F::CountLsw, F::CountMsw, F::CountEnable, F::CountReset, F::CountDirection,
                          F::PulsesPerRev})
                one(p, "FrequencyInput counter");
        }
        for (const auto &f : {P::RelayOutput::Source, P::RelayOutput::AbsoluteValue, P::RelayOutput::OnThreshold,
                              P::RelayOutput::OffThreshold, P::RelayOutput::Status})
            each(P::RelayOutput::Count, "RelayOutput", f);
        one(P::AnalogOutput::Mode, "AnalogOutput::Mode");
        for (const auto &f : {P::AnalogOutput::Source, P::AnalogOutput::Gain, P::AnalogOutput::Bias,
                              P::AnalogOutput::AbsoluteValue, P::AnalogOutput::Status})
            each(P::AnalogOutput::Count, "AnalogOutput", f);
        {
            namespace F = P::FreqDigOutput;
            for (const auto &f :
                 {F::Mode, F::Source, F::AbsoluteValue, F::OnThreshold, F::OffThreshold, F::Invert, F::Status})
                each(F::Count, "FreqDigOutput", f);
            one(F::Gain1, "FreqDigOutput::Gain1");
            one(F::Bias1, "FreqDigOutput::Bias1");
        }
        // Each LED has SourceCount sources, numbered from 0, and one status row.
        for (int led = 1; led <= P::LedOutput::Count; ++led) {
            for (int k = 0; k < P::LedOutput::SourceCount; ++k)
                add(P::LedOutput::Source(led, k), QStringLiteral("LedOutput::Source(%1, %2)").arg(led).arg(k));
            add(P::LedOutput::Status(led), QStringLiteral("LedOutput::Status(%1)").arg(led));
        }
        each(P::InternalLink::Count, "InternalLink::Source", P::InternalLink::Source);
        each(P::InternalLink::Count, "InternalLink::Destination", P::InternalLink::Destination);
        each(P::Aux::Count, "Aux::Register", P::Aux::Register);
        for (int p : {P::Communications::PortCBaudRate, P::Communications::PortCParity,
                      P::Communications::PortCStopBits, P::Communications::PortAStatus})
            one(p, "Communications");
        {
            namespace A = P::AppCalculators;
            for (int p : {A::LineSpeed,         A::LineSpeedSum,      A::DiameterSelect,      A::CoreDiameter,
                          A::MaxDiameter,       A::MaterialThickness, A::Revolutions,         A::LengthPerRev,
                          A::ExternalDiaRatio,  A::RollSpeed,         A::RollSpeedSum,        A::CoreDiaRatio,
                          A::Diameter,          A::TensionSetpoint,   A::TaperDiameter,       A::TaperPercentage,
                          A::TensionDemand,     A::ExternalRollSpeed, A::DiameterMemoryReset, A::DiameterMaxRatio,
                          A::ZeroSpeedThreshold})
                one(p, "AppCalculators");
        }
        {
            namespace C = P::Ctcw;
            for (int p :
                 {C::InertiaComp, C::FrictionComp, C::PulseThreshold, C::PulseTorqueLevel, C::PulseTorqueTime,
                  C::DiameterTorque, C::InertiaTorque, C::FrictionTorque, C::StaticFrictionTorque, C::PulseTorque,
                  C::TotalTorque, C::TorqueSum, C::InertiaMode, C::Sensitivity, C::LineSpeedStatus, C::DiaTorqueTrim})
                one(p, "Ctcw");
        }
        // Each reference selector has an MSB, an LSB, four references numbered from 0 and an
        // output.
        for (int n = 1; n <= P::ReferenceSelect::Count; ++n) {
            add(P::ReferenceSelect::Msb(n), QStringLiteral("ReferenceSelect::Msb(%1)").arg(n));
            add(P::ReferenceSelect::Lsb(n), QStringLiteral("ReferenceSelect::Lsb(%1)").arg(n));
            for (int k = 0; k < 4; ++k)
                add(P::ReferenceSelect::Reference(n, k),
                    QStringLiteral("ReferenceSelect::Reference(%1, %2)").arg(n).arg(k));
            add(P::ReferenceSelect::Output(n), QStringLiteral("ReferenceSelect::Output(%1)").arg(n));
        }
        // Each term of a sum has three rows, ratio, input and invert; the sum then has one output.
        for (int n = 1; n <= P::Summing::Count; ++n) {
            for (int t = 0; t < P::Summing::TermCount; ++t)
                for (const auto &f : {P::Summing::Ratio, P::Summing::Input, P::Summing::Invert})
                    add(f(n, t), QStringLiteral("Summing(%1, %2)").arg(n).arg(t));
            add(P::Summing::Output(n), QStringLiteral("Summing::Output(%1)").arg(n));
        }
        for (const auto &f : {P::Ramp::Input, P::Ramp::Output, P::Ramp::Reset, P::Ramp::Hold, P::Ramp::Bypass,
                              P::Ramp::AccelTime, P::Ramp::DecelTime, P::Ramp::Threshold, P::Ramp::RampingStatus})
            each(P::Ramp::Count, "Ramp", f);
        for (const auto &f :
             {P::LogicSwitch::Coil, P::LogicSwitch::OnValue, P::LogicSwitch::OffValue, P::LogicSwitch::Output})
            each(P::LogicSwitch::Count, "LogicSwitch", f);
        for (const auto &f :
             {P::Threshold::OnValue, P::Threshold::OffValue, P::Threshold::OnThreshold, P::Threshold::OffThreshold,
              P::Threshold::AbsoluteValue, P::Threshold::Input, P::Threshold::Output})
            each(P::Threshold::Count, "Threshold", f);
        for (const auto &f : {P::TimerBlock::ValueA, P::TimerBlock::ValueB, P::TimerBlock::Mode,
                              P::TimerBlock::DelayTime1, P::TimerBlock::DelayTime2, P::TimerBlock::Input,
                              P::TimerBlock::Output, P::TimerBlock::ElapsedTime, P::TimerBlock::TimerStatus})
            each(P::TimerBlock::Count, "TimerBlock", f);
        {
            namespace L = P::LengthCalculator;
            for (int p : {L::MaxLengthLsw, L::MaxLengthMsw, L::LengthPerRev, L::Revolutions, L::LengthLsw, L::LengthMsw,
                          L::LengthRatio})
                one(p, "LengthCalculator");
        }
        {
            namespace D = P::PID;
            for (const auto &f : {D::Enable,
                                  D::PropGain,
                                  D::IntegralTime,
                                  D::DerivGain,
                                  D::IntegralClamp,
                                  D::Polarity,
                                  D::Deadband,
                                  D::Setpoint,
                                  D::Feedback,
                                  D::Error,
                                  D::Reset,
                                  D::Scale,
                                  D::MinScale,
                                  D::Trim,
                                  D::ProportionalStatus,
                                  D::IntegralStatus,
                                  D::DerivativeStatus,
                                  D::Output,
                                  D::AtLimit,
                                  D::IntegratorHold,
                                  D::IntegralMode})
                each(D::Count, "PID", f);
        }
        {
            namespace T = P::TurretLogic;
            // The turret block's per-roll members are taken for exactly two rolls.
            for (const auto &f : {T::TensionEnable, T::HoldSpeed, T::DelayedTensionEnable, T::Run, T::SpeedMatch})
                each(2, "TurretLogic", f);
            one(T::PIDReset, "TurretLogic::PIDReset");
            one(T::DiameterReset, "TurretLogic::DiameterReset");
        }
        for (const auto &f : {P::LogicGate::Mode, P::LogicGate::InputA, P::LogicGate::InputB, P::LogicGate::Output})
            each(P::LogicGate::Count, "LogicGate", f);
        // One row per processing-order slot, numbered from 1.
        each(P::ProcessOrder::SlotCount, "ProcessOrder::Slot", P::ProcessOrder::Slot);
        {
            namespace B = P::BrakeLetoff;
            for (int p :
                 {B::Stall, B::Run, B::Auto, B::EmergencyStop, B::RunDelayMode, B::RunDelayTime, B::StopDelayMode,
                  B::StopDelayTime, B::RampReset, B::RampBypass, B::TorqueSelect, B::InertiaEnable, B::Mode})
                one(p, "BrakeLetoff");
        }
    }

    // The table's whole-row rules against the factory names: the blocks'
    // parameters start after the system's and end the set, a low word's high
    // word is its "(MSW)" row, each LED source is one, and a link's two
    // pointers lead back to it.
    void rulesOverRowsFollowTheFactoryNames()
    {
        namespace P = BlockParameters;
        // The last parameter number must agree with the table's row count minus one.
        QCOMPARE(P::LastParam, LastParam);
        // The system rows end at the row just before the first block parameter.
        QCOMPARE(At(P::FirstBlockParam - 1).block, QStringLiteral("System"));
        QVERIFY(At(P::FirstBlockParam).block != QLatin1String("System"));
        for (int n = 0; n < rows.size(); ++n) {
            const QString &name = At(n).name;
            // chopped(6) drops " (LSW)", so "Max Length (LSW)" must have its high word at a row
            // named "Max Length (MSW)"; any other row must give 0.
            if (name.endsWith(QLatin1String(" (LSW)")))
                QCOMPARE(At(P::HighWordOf(n)).name, name.chopped(6) + QStringLiteral(" (MSW)"));
            else
                QVERIFY2(P::HighWordOf(n) == 0, Where(n));
            for (int led : {1, 2}) {
                const QString prefix =
                    led == 1 ? QStringLiteral("Run LED Source ") : QStringLiteral("Fault LED Source ");
                // IsSource must be true for exactly the rows whose names carry that LED's source
                // prefix.
                QVERIFY2(P::LedOutput::IsSource(led, n) == name.startsWith(prefix), Where(n));
            }
        }
        // Both pointers of link k must map back to k.
        for (int k = 1; k <= P::InternalLink::Count; ++k) {
            QCOMPARE(P::InternalLink::Of(P::InternalLink::Source(k)), k);
            QCOMPARE(P::InternalLink::Of(P::InternalLink::Destination(k)), k);
        }
    }

    // Values the builder, the assistants and the checkout store through the
    // parameter set's limit check must be accepted.
    void valuesTheProgramWrites_data()
    {
        QTest::addColumn<int>("param");
        QTest::addColumn<qint64>("value");
        const QList<QPair<int, qint64>> writes{
            {352, 1},      {359, 500},   {192, 1},     {192, 4},     {111, 0},    {112, 0},     {179, 14},
            {179, 0x4000}, {179, 10000}, {180, 10000}, {181, 5000},  {365, 1000}, {357, 1},     {470, 0},
            {482, 0},      {483, 1000},  {88, 0},      {271, 0},     {274, 2},    {273, 10000}, {378, 6},
            {379, 19},     {536, 6173},  {536, 10000}, {103, 20000}, {104, 6667}, {125, 20000}, {55, 11000},
            {75, 11000},   {51, 10000},  {56, 0},      {73, 10000},  {76, 0},     {81, 1},      {489, 1},
            {24, 1},       {29, 0},      {27, 1},      {89, 512},    {47, 4092},  {71, 6366},   {63, 4092},
            {79, 4000},    {34, 1},      {9, 101},     {9, 105}};
        for (const auto &w : writes)
            QTest::addRow("P%d := %lld", w.first, w.second) << w.first << w.second;
    }
    void valuesTheProgramWrites()
    {
        QFETCH(int, param);
        QFETCH(qint64, value);
        // The value must lie within the row's limits, both ends included.
        QVERIFY(At(param).min <= value && value <= At(param).max);
    }
};

ARVEX_TEST_MAIN(TestFactoryTable)
#include "tst_FactoryTable.moc"
