// Block names by code: the names, the errors, and rebuilding the table.

#include "AppError.h"
#include "ParameterDefines.h"
#include "TestMain.h"

// Checks ParameterDefines::BlockNames after initTestCase has built the table. Codes 0 to 46 give
// the same name whether asked by number or by a numeric text tag. Indexes outside that range raise
// SubscriptNumber, and empty or non-numeric tags raise TypeMismatchNumber. rebuildReplaces calls
// InitBlockNames twice more; 46 must still be the last code, and 47 must still raise.
class TestParameterDefines : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { ParameterDefines::InitBlockNames(); }

    void names_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("name");
        QTest::newRow("0") << 0 << "Zero";
        QTest::newRow("1") << 1 << "Application Calculators";
        QTest::newRow("19") << 19 << "Timer 4";
        QTest::newRow("20") << 20 << "Internal Link 1";
        QTest::newRow("29") << 29 << "Internal Link 10";
        QTest::newRow("39") << 39 << "Internal Link 20";
        QTest::newRow("40") << 40 << "Turret Logic";
        QTest::newRow("45") << 45 << "PID 2 Block";
        QTest::newRow("46") << 46 << "Brake Letoff Logic";
    }
    void names()
    {
        QFETCH(int, code);
        QFETCH(QString, name);
        QCOMPARE(ParameterDefines::BlockNames(code), name);
        // A label's tag gives the same entry as the number.
        QCOMPARE(ParameterDefines::BlockNames(QString::number(code)), name);
    }

    void errors_data()
    {
        QTest::addColumn<QString>("index");
        QTest::addColumn<long>("error");
        // -1 and 47 fall just outside codes 0 to 46; the empty and text tags have no number at
        // all.
        QTest::newRow("-1") << "-1" << long(AppError::SubscriptNumber);
        QTest::newRow("47") << "47" << long(AppError::SubscriptNumber);
        QTest::newRow("empty tag") << "" << long(AppError::TypeMismatchNumber);
        QTest::newRow("text tag") << "abc" << long(AppError::TypeMismatchNumber);
    }
    void errors()
    {
        QFETCH(QString, index);
        QFETCH(long, error);
        try {
            ParameterDefines::BlockNames(index);
            QFAIL("no error");
        } catch (const AppError &e) {
            QCOMPARE(e.Number(), error);
        }
        // Only range errors are checked again through the integer overload, since the other tags
        // have no number to convert.
        if (error == AppError::SubscriptNumber)
            QVERIFY_THROWS_EXCEPTION(AppError, ParameterDefines::BlockNames(index.toInt()));
    }

    void rebuildReplaces()
    {
        ParameterDefines::InitBlockNames();
        // A second build must replace the table rather than add to it, so 47 still raises.
        ParameterDefines::InitBlockNames();
        QCOMPARE(ParameterDefines::BlockNames(46), QStringLiteral("Brake Letoff Logic"));
        QVERIFY_THROWS_EXCEPTION(AppError, ParameterDefines::BlockNames(47));
    }
};

ARVEX_TEST_MAIN(TestParameterDefines)
#include "tst_ParameterDefines.moc"
