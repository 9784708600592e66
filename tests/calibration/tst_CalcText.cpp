// The assistants' number texts: what counts as a number, the roundings
// (halves to even, the display formats halves away from zero), the volts of
// a count, and the digits a capture takes from a shown value.

#include "CalcText.h"
#include "TestMain.h"

class TestCalcText : public QObject
{
    Q_OBJECT
private slots:
    // hash00 drops the zero before the point, fixed00 keeps it, and plain shows only the digits
    // needed.
    void formats_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("hash00");
        QTest::addColumn<QString>("fixed00");
        QTest::addColumn<QString>("plain");
        QTest::newRow("below one") << 0.5 << ".50"
                                   << "0.50"
                                   << "0.5";
        QTest::newRow("negative below one") << -0.4 << "-.40"
                                            << "-0.40"
                                            << "-0.4";
        QTest::newRow("whole") << 180.0 << "180.00"
                               << "180.00"
                               << "180";
        // 0.125 is an exact half at two decimals. The display formats round it away from zero to
        // .13, while Round below gives 0.12.
        QTest::newRow("half away") << 0.125 << ".13"
                                   << "0.13"
                                   << "0.125";
        QTest::newRow("zero") << 0.0 << ".00"
                              << "0.00"
                              << "0";
        QTest::newRow("fraction") << 129.15 << "129.15"
                                  << "129.15"
                                  << "129.15";
    }
    void formats()
    {
        QFETCH(double, value);
        QFETCH(QString, hash00);
        QFETCH(QString, fixed00);
        QFETCH(QString, plain);
        QCOMPARE(CalcText::Hash00(value), hash00);
        QCOMPARE(CalcText::Fixed00(value), fixed00);
        QCOMPARE(CalcText::Plain(value), plain);
    }

    void roundingAndConversions()
    {
        // Round sends halves to the even digit: 0.125 goes to 0.12 and 0.135 goes to 0.14.
        QCOMPARE(CalcText::Round(0.125, 2), 0.12);
        QCOMPARE(CalcText::Round(0.135, 2), 0.14);
        QCOMPARE(CalcText::Round(3.3333, 2), 3.33);
        // ToInt16 also rounds halves to even: 500.5 goes to 500 and 501.5 to 502. It gives no
        // value when the rounded result leaves the qint16 range, as with 32767.6 rounding to
        // 32768.
        QCOMPARE(CalcText::ToInt16(500.5), std::optional<qint16>(500));
        QCOMPARE(CalcText::ToInt16(501.5), std::optional<qint16>(502));
        QCOMPARE(CalcText::ToInt16(32767.4), std::optional<qint16>(32767));
        QVERIFY(!CalcText::ToInt16(32767.6));
        QVERIFY(!CalcText::ToInt16(-32768.6));
        QCOMPARE(CalcText::ToInt32(2.5), std::optional<qint32>(2));
        // 4092 counts read as 10 V, so 1023 counts, a quarter of that, read as 2.5 V.
        QCOMPARE(CalcText::Volts(4092), 10.0);
        QCOMPARE(CalcText::Volts(1023), 2.5);
        // Number trims surrounding spaces, but refuses empty text, a trailing unit or a second
        // decimal point.
        QCOMPARE(CalcText::Number(" 12.5 "), std::optional<double>(12.5));
        QVERIFY(!CalcText::Number(""));
        QVERIFY(!CalcText::Number("500 ft/min"));
        QVERIFY(!CalcText::Number("1.2.3"));
        // DigitsValue keeps only the digits, so it drops the point, a minus sign and a unit. Text
        // with no digits, or more digits than a qint32 holds, gives no value.
        QCOMPARE(CalcText::DigitsValue("12.34"), std::optional<qint32>(1234));
        QCOMPARE(CalcText::DigitsValue("-5"), std::optional<qint32>(5));
        QCOMPARE(CalcText::DigitsValue("48.00 in"), std::optional<qint32>(4800));
        QVERIFY(!CalcText::DigitsValue("n/a"));
        QVERIFY(!CalcText::DigitsValue("99999999999"));
    }
};

ARVEX_TEST_MAIN(TestCalcText)
#include "tst_CalcText.moc"
