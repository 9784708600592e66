// Values as texts and back: formats, units, decimals, tables of names, and the
// winder or letoff wording.

#include "AppError.h"
#include "ClassArvexQXDevices.h"
#include "ClassQXPID.h"
#include "Devices.h"
#include "GlobalDevices.h"
#include "GlobalValueText.h"
#include "ModelFixture.h"
#include "TestMain.h"

using namespace ModelFixture;

namespace {
// Shifts a unit code to bit 5 and up; the tests OR decimal counts 1 to 3 into the low bits.
constexpr int Unit(int code) { return code << 5; }
}

class TestVocabulary : public QObject
{
    Q_OBJECT
private slots:
    void init() { ScriptedMessages::Instance().Clear(); }

    void qxFormat_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("attributes");
        QTest::addColumn<int>("high");
        QTest::addColumn<QString>("text");

        // With a high word of 0, the value is scaled by its decimals and followed by the unit's
        // suffix; for example, 1234 with one decimal gives "123.4 %".
        QTest::newRow("percent, whole") << 5 << Unit(1) << 0 << "5 %";
        QTest::newRow("percent, 1 decimal") << 1234 << (Unit(1) | 1) << 0 << "123.4 %";
        QTest::newRow("seconds, negative") << -5 << (Unit(7) | 1) << 0 << "-0.5 Sec";
        QTest::newRow("hertz") << 600 << (Unit(6) | 1) << 0 << "60.0 Hz";
        QTest::newRow("inches") << 600 << (Unit(11) | 2) << 0 << "6.00 in";
        QTest::newRow("in-lbs") << 15 << Unit(22) << 0 << "15 in-lbs";
        QTest::newRow("lbs") << 15 << Unit(23) << 0 << "15 lbs";
        QTest::newRow("HP") << 15 << (Unit(24) | 3) << 0 << "0.015 HP";
        QTest::newRow("RPM") << 1750 << Unit(25) << 0 << "1750 RPM";
        // Units 0, 5, 28 and 31 have no suffix and format as plain numbers.
        QTest::newRow("plain, 3 decimals") << 7 << 3 << 0 << "0.007";
        QTest::newRow("unit 5, zero") << 0 << (Unit(5) | 2) << 0 << "0.00";
        QTest::newRow("unit 28 is plain") << 42 << Unit(28) << 0 << "42";
        QTest::newRow("unit 31 is plain") << -15 << (Unit(31) | 1) << 0 << "-1.5";
        // Units 2, 8, 9, 12, 13 and 21 look the value up in a table; an index outside the table,
        // negative included, gives empty text.
        QTest::newRow("True") << 1 << Unit(2) << 0 << "True";
        QTest::newRow("False") << 0 << (Unit(2) | 8 | 16) << 0 << "False";
        QTest::newRow("baud 38400") << 4 << Unit(9) << 0 << "38400";
        QTest::newRow("baud, empty cell") << 5 << Unit(9) << 0 << "";
        QTest::newRow("gate, last") << 22 << Unit(12) << 0 << "Negative Edge Latch";
        QTest::newRow("gate, beyond the table") << 23 << Unit(12) << 0 << "";
        QTest::newRow("gate, negative") << -1 << Unit(12) << 0 << "";
        QTest::newRow("enumeration, far beyond") << 2000000000 << Unit(21) << 0 << "";
        // Extra low bits do not change a table lookup, so 2 still names "One Shot".
        QTest::newRow("stop-only and decimals keep unit 13") << 2 << (Unit(13) | 16 | 1) << 0 << "One Shot";
        QTest::newRow("model ArvexQX") << 2 << Unit(8) << 0 << "ArvexQX";
        QTest::newRow("model BootLoader") << 0 << Unit(8) << 0 << "BootLoader";
        // The model table answers "Undefined" at 32, beyond it and below 0, instead of empty text.
        QTest::newRow("model 32") << 32 << Unit(8) << 0 << "Undefined";
        QTest::newRow("model beyond the table") << 33 << Unit(8) << 0 << "Undefined";
        QTest::newRow("model negative") << -1 << Unit(8) << 0 << "Undefined";
        // A nonzero high word combines as high × 65536 plus the low word read as 0 to 65535. High
        // 1 with low 0 gives 65536, shown as "655.36" with two decimals; high 2 with low 100 gives
        // 131172.
        QTest::newRow("two registers, 2 decimals") << 0 << (Unit(5) | 2) << 1 << "655.36";
        QTest::newRow("two registers, 1 decimal") << 0 << (Unit(5) | 1) << 1 << "6553.6";
        QTest::newRow("two registers, whole") << 100 << Unit(5) << 2 << "131172";
        QTest::newRow("two registers, full low word") << 65535 << (Unit(5) | 2) << 1 << "1310.71";
        // Combined values carry no unit suffix, and units 1 and 2 give empty text.
        QTest::newRow("two registers, inches, no suffix") << 0 << (Unit(11) | 2) << 1 << "655.36";
        QTest::newRow("two registers, 3 decimals") << 1 << (Unit(5) | 3) << 3 << "196.609";
        QTest::newRow("two registers, percent") << 0 << Unit(1) << 1 << "";
        QTest::newRow("two registers, enumeration") << 1 << Unit(2) << 1 << "";
    }
    void qxFormat()
    {
        QFETCH(int, value);
        QFETCH(int, attributes);
        QFETCH(int, high);
        QFETCH(QString, text);
        ClassArvexQXDevices devices;
        QCOMPARE(devices.QXFormat(value, attributes, high), text);
    }

    void getUnits()
    {
        ClassArvexQXDevices devices;
        const QHash<int, QString> suffixes = {{1, "%"},       {6, "Hz"},   {7, "Sec"}, {11, "in"},
                                              {22, "in-lbs"}, {23, "lbs"}, {24, "HP"}, {25, "RPM"}};
        // Only the eight listed codes have a suffix, and the low bits ORed in do not change it.
        for (int code = 0; code < 32; ++code)
            QCOMPARE(devices.GetUnits(Unit(code) | 8 | 3), suffixes.value(code));
    }

    void formatParamValue_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("attributes");
        QTest::addColumn<int>("high");
        QTest::addColumn<QString>("text");
        // FormatParamValue uses only the decimal bits of the attribute and adds no unit suffix, as
        // the last row shows.
        QTest::newRow("whole") << 123 << 0 << 0 << "123";
        QTest::newRow("0.007") << 7 << 3 << 0 << "0.007";
        QTest::newRow("0.00") << 0 << 2 << 0 << "0.00";
        QTest::newRow("negative hundredths") << -1234 << 2 << 0 << "-12.34";
        QTest::newRow("negative below one") << -5 << 3 << 0 << "-0.005";
        // The full int range formats without overflow.
        QTest::newRow("smallest") << int(-2147483647 - 1) << 0 << 0 << "-2147483648";
        QTest::newRow("largest, 3 decimals") << 2147483647 << 3 << 0 << "2147483.647";
        // 1 × 65536 + 5 is 65541, shown as "6554.1"; a high word of -1 with a low word of 0 gives
        // -65536.
        QTest::newRow("high word, tenths") << 5 << 1 << 1 << "6554.1";
        QTest::newRow("negative high word") << 0 << 2 << -1 << "-655.36";
        QTest::newRow("other bits ignored") << 15 << (Unit(7) | 8 | 1) << 0 << "1.5";
    }
    void formatParamValue()
    {
        QFETCH(int, value);
        QFETCH(int, attributes);
        QFETCH(int, high);
        QFETCH(QString, text);
        QCOMPARE(Global::FormatParamValue(value, attributes, high), text);
    }

    void displayToRaw_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("attributes");
        QTest::addColumn<int>("raw");
        QTest::addColumn<long>("error");

        // The text is scaled by 10 to the power of the decimals and rounded half away from zero.
        QTest::newRow("5 with 2 decimals") << "5" << 2 << 500 << 0L;
        QTest::newRow("12.3 with 2 decimals") << "12.3" << 2 << 1230 << 0L;
        QTest::newRow("-0.5 with 1 decimal") << "-0.5" << 1 << -5 << 0L;
        QTest::newRow("2.5 rounds away from zero") << "2.5" << 0 << 3 << 0L;
        QTest::newRow("-2.5 rounds away from zero") << "-2.5" << 0 << -3 << 0L;
        // These halves round up, to 13, 2 and 101.
        QTest::newRow("1.25 with 1 decimal") << "1.25" << 1 << 13 << 0L;
        QTest::newRow("0.15 with 1 decimal") << "0.15" << 1 << 2 << 0L;
        QTest::newRow("1.005 with 2 decimals") << "1.005" << 2 << 101 << 0L;
        // -0.004 with two decimals scales to -0.4, which rounds to 0.
        QTest::newRow("tiny negative") << "-0.004" << 2 << 0 << 0L;
        QTest::newRow("blanks") << " 7 " << 0 << 7 << 0L;
        QTest::newRow("exponent") << "1e3" << 1 << 10000 << 0L;
        // Unit and other bits are ignored; only the decimal count scales the value.
        QTest::newRow("unit bits ignored") << "60" << (Unit(6) | 16 | 1) << 600 << 0L;
        QTest::newRow("largest") << "2147483.647" << 3 << 2147483647 << 0L;
        // Empty text, letters and a comma give a type mismatch; a result beyond the int range
        // gives an overflow.
        QTest::newRow("empty") << "" << 2 << 0 << long(AppError::TypeMismatchNumber);
        QTest::newRow("letters") << "abc" << 0 << 0 << long(AppError::TypeMismatchNumber);
        QTest::newRow("comma") << "1,5" << 1 << 0 << long(AppError::TypeMismatchNumber);
        QTest::newRow("too large") << "2147483.648" << 3 << 0 << long(AppError::OverflowNumber);
    }
    void displayToRaw()
    {
        QFETCH(QString, text);
        QFETCH(int, attributes);
        QFETCH(int, raw);
        QFETCH(long, error);
        qint32 result = 0;
        QCOMPARE(ErrorOf([&] { result = Global::DisplayToRaw(text, attributes); }), error);
        if (error == 0)
            QCOMPARE(result, raw);
    }

    // A value shown and typed back comes back unchanged.
    void displayRoundTrip_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("decimals");
        for (int d = 0; d <= 3; ++d)
            for (int v : {0, 1, -1, 9, -10, 12345, -99999, 2147483647, -2147483647})
                QTest::addRow("%d, %d decimals", v, d) << v << d;
    }
    void displayRoundTrip()
    {
        QFETCH(int, value);
        QFETCH(int, decimals);
        // Each value listed, including the int maximum and minus that maximum, comes back
        // unchanged through format and parse at 0 to 3 decimals.
        QCOMPARE(Global::DisplayToRaw(Global::FormatParamValue(value, decimals, 0), decimals), value);
    }

    void textHelpers()
    {
        // FormatByDecimals rounds 1.25 up to 1.3, pads "5" to "5.000", and leaves text that is not
        // a number as it is.
        QCOMPARE(Global::FormatByDecimals(QStringLiteral("1.25"), 1), QStringLiteral("1.3"));
        QCOMPARE(Global::FormatByDecimals(QStringLiteral("5"), 3), QStringLiteral("5.000"));
        QCOMPARE(Global::FormatByDecimals(QStringLiteral("abc"), 2), QStringLiteral("abc"));
        // The point is removed and the digits are returned as a number; empty text gives an empty
        // string variant.
        QCOMPARE(Global::RemoveDecimalPoint(QStringLiteral("12.34")), QVariant(1234));
        QCOMPARE(Global::RemoveDecimalPoint(QStringLiteral("7")), QVariant(7));
        QCOMPARE(Global::RemoveDecimalPoint(QString()), QVariant(QStringLiteral("")));
        // Only the first point is kept, while KeepDigits drops the sign and the point alike.
        QCOMPARE(Global::KeepDigitsAndPoint(QStringLiteral("a1.2.3")), QStringLiteral("1.23"));
        QCOMPARE(Global::KeepDigits(QStringLiteral("-12.5")), QStringLiteral("125"));
        // A nonzero value such as -1 becomes 1.
        QCOMPARE(int(Global::BoolToByte(-1)), 1);
        QCOMPARE(int(Global::BoolToByte(0)), 0);
        QCOMPARE(Global::NonNegative(QVariant(12.5)), QVariant(12.5));
        // A negative value becomes a qint16 0; a non-negative value keeps its type and value.
        QCOMPARE(Global::NonNegative(QVariant(-3)), QVariant(qint16(0)));
    }

    void tableEntries_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("text"); // null: error 9
        // A null expected text means the read must fail with the subscript error. An empty
        // expected text, as at Units 21 entry 22, is a real empty entry.
        QTest::newRow("model 1") << "AQXModels" << 1 << "Custom";
        QTest::newRow("model 4") << "AQXModels" << 4 << "ArvexQX";
        QTest::newRow("model 32") << "AQXModels" << 32 << "Undefined";
        QTest::newRow("model 33") << "AQXModels" << 33 << QString();
        QTest::newRow("model -1") << "AQXModels" << -1 << QString();
        QTest::newRow("mode 1") << "QXModes" << 1 << "Run";
        QTest::newRow("mode 2") << "QXModes" << 2 << QString();
        QTest::newRow("state 6") << "ParameterState" << 6 << "EMPTY";
        QTest::newRow("state 7") << "ParameterState" << 7 << QString();
        QTest::newRow("drive 1") << "DriveType" << 1 << "Non-regenerative";
        QTest::newRow("drive 2") << "DriveType" << 2 << QString();
        QTest::newRow("day 7") << "DayOfWeek" << 7 << "Saturday";
        QTest::newRow("day 8") << "DayOfWeek" << 8 << QString();
        QTest::newRow("units 21,3") << "Units21" << 3 << "Inital Run";
        QTest::newRow("units 21,22") << "Units21" << 22 << "";
        QTest::newRow("units 21,23") << "Units21" << 23 << QString();
        QTest::newRow("units 28,0") << "Units28" << 0 << QString();
        // UnitsUbound answers 27 for 1 and 22 for 2, and fails for 3.
        QTest::newRow("ubound 1") << "UnitsUbound" << 1 << "27";
        QTest::newRow("ubound 2") << "UnitsUbound" << 2 << "22";
        QTest::newRow("ubound 3") << "UnitsUbound" << 3 << QString();
    }
    void tableEntries()
    {
        QFETCH(QString, table);
        QFETCH(int, index);
        QFETCH(QString, text);
        ClassArvexQXDevices devices;
        const QHash<QString, std::function<QString()>> read = {
            {"AQXModels", [&] { return devices.AQXModels(index); }},
            {"QXModes", [&] { return devices.QXModes(index); }},
            {"ParameterState", [&] { return devices.ParameterState(index); }},
            {"DriveType", [&] { return devices.DriveType(index); }},
            {"DayOfWeek", [&] { return devices.DayOfWeek(index); }},
            {"Units21", [&] { return devices.Units(21, index); }},
            {"Units28", [&] { return devices.Units(28, index); }},
            {"UnitsUbound", [&] { return QString::number(devices.UnitsUbound(index)); }},
        };
        QString result;
        // ErrorOf's result is compared with 0 for a read expected to succeed.
        const long error = ErrorOf([&] { result = read.value(table)(); });
        if (text.isNull()) {
            QCOMPARE(error, long(AppError::SubscriptNumber));
        } else {
            QCOMPARE(error, 0L);
            QCOMPARE(result, text);
        }
    }

    void windLetoffText()
    {
        ClassArvexQXDevices devices;
        // The winder text is the default. Passing 0 switches entry 4 of unit 16 to the letoff text
        // and -1 switches it back, and QXFormat shows the same text.
        QCOMPARE(devices.Units(16, 4), QStringLiteral("Line/Winder"));
        devices.ChgWindLetoffText(0);
        QCOMPARE(devices.Units(16, 4), QStringLiteral("Line/Letoff"));
        QCOMPARE(devices.QXFormat(4, Unit(16)), QStringLiteral("Line/Letoff"));
        devices.ChgWindLetoffText(-1);
        QCOMPARE(devices.QXFormat(4, Unit(16)), QStringLiteral("Line/Winder"));
        // Another collection keeps its own table.
        devices.ChgWindLetoffText(0);
        // A new collection still reads "Line/Winder", so the change stays with the collection that
        // made it.
        ClassArvexQXDevices other;
        QCOMPARE(other.Units(16, 4), QStringLiteral("Line/Winder"));
    }

    void invalidValueError_data()
    {
        QTest::addColumn<bool>("minimal");
        QTest::addColumn<int>("model");
        QTest::addColumn<QString>("firstLine");
        QTest::newRow("minimal") << true << 2 << "The valid Gain range is:";
        QTest::newRow("for the model") << false << 2 << "The valid Gain range for model ArvexQX is:";
        QTest::newRow("unknown model") << false << 40 << "The valid Gain range for model Undefined is:";
    }
    void invalidValueError()
    {
        QFETCH(bool, minimal);
        QFETCH(int, model);
        QFETCH(QString, firstLine);
        // The factory, plus a device added and made current, lets the message name the current
        // device's model.
        WriteFactory(20);
        ClassArvexQXDevices &devices = Global::MainDevices().AvxQx();
        ClassQXPID *device = devices.Add(QStringLiteral("Arvex QX 1"), 1);
        Global::SetCurrentDeviceKey(device->Key());
        // Model 2 is named "ArvexQX", while model 40 lies beyond the table and reads "Undefined".
        device->SetParamUpdate(MODEL_PARAM, model);

        // The range -1000 to 1000 is shown through the attribute's unit and one decimal, as
        // "-100.0 %" and "100.0 %".
        devices.InvalidValueError(QStringLiteral("Gain"), -1000, 1000, Unit(1) | 1, minimal);
        // Exactly one message is recorded, since init cleared them.
        QCOMPARE(ScriptedMessages::Instance().Count(), 1);
        QCOMPARE(ScriptedMessages::Instance().Last().text,
                 firstLine + QStringLiteral("\n  Min: -100.0 %\n  Max: 100.0 %"));
        QCOMPARE(ScriptedMessages::Instance().Last().style, 48);
        QCOMPARE(ScriptedMessages::Instance().Last().caption, QStringLiteral("ArvexQX Link Tutorane"));
        // The device is removed and the current key is set to 1 after the test.
        devices.Remove(device->Key());
        Global::SetCurrentDeviceKey(qint16(1));
    }
};

ARVEX_TEST_MAIN(TestVocabulary)
#include "tst_Vocabulary.moc"
