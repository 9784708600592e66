// The I/O connection listing: the first row of each point 0..20 in point
// order, whatever the table's order; a database or table that is missing
// gives a message and an empty list; the window never shrinks below its size.

#include "../model/ModelFixture.h"
#include "BlockWindow.h"
#include "FormIOConnections.h"
#include "MDIFormFunctions.h"
#include "ScriptedMessages.h"
#include "TestMain.h"

#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>

namespace {

// Each test writes a listing database with ModelFixture at the path the form itself reports,
// builds a FormIOConnections, then reads back its tree and the messages it raised. MakeListing
// deletes any earlier file first, so no case sees rows from another. Listed flattens the tree into
// "connection|function" strings in display order, so one comparison checks both content and order.
// The main window is registered once, before any form is built, and ScriptedMessages is cleared
// before every test, so message counts belong to that test alone.
QString ListingPath() { return FormIOConnections::ListingPath(); }

// With withTable false the file gets only an unrelated table, which is the "no table" case. Each
// row needs at least three strings: the point number, read with toInt so a non-number becomes 0,
// then the connection text, then the function text.
void MakeListing(const QList<QStringList> &rows, bool withTable = true)
{
    QFile::remove(ListingPath());
    ModelFixture::WithDatabase(ListingPath(), [&](QSqlDatabase &db) {
        if (!withTable) {
            ModelFixture::Exec(db, QStringLiteral("CREATE TABLE Other (x INTEGER)"));
            return;
        }
        // The column order here must match the positional three-value INSERT below.
        ModelFixture::Exec(
            db, QStringLiteral("CREATE TABLE IOListing (IONumber INTEGER, InputOutput TEXT, Assignment TEXT)"));
        for (const QStringList &r : rows) {
            QSqlQuery q(db);
            q.prepare(QStringLiteral("INSERT INTO IOListing VALUES (?, ?, ?)"));
            q.addBindValue(r[0].toInt());
            q.addBindValue(r[1]);
            q.addBindValue(r[2]);
            // A failed insert ends only this lambda, skipping the remaining rows, and marks the
            // running test failed.
            QVERIFY(q.exec());
        }
    });
}

QStringList Listed(const FormIOConnections &form)
{
    QStringList out;
    QTreeWidget *list = form.ListView1();
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out.append(list->topLevelItem(i)->text(0) + QLatin1Char('|') + list->topLevelItem(i)->text(1));
    return out;
}

} // namespace

class TestIOConnections : public QObject
{
    Q_OBJECT
    std::unique_ptr<QWidget> mainWindow;

private slots:
    void initTestCase()
    {
        mainWindow = std::make_unique<QWidget>();
        MDIFormFunctions::RegisterForm(mainWindow.get());
    }
    void cleanupTestCase() { mainWindow.reset(); }
    void init() { ScriptedMessages::Instance().Clear(); }

    void listing_data()
    {
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::addColumn<QStringList>("listed");
        // Expected results: of two rows for point 6 only the first (Line Speed) is listed; points
        // 21 and -1 are dropped and 20 is kept; shuffled rows come back in the order 0, 1, 12, 14.
        QTest::newRow("empty table") << QList<QStringList>{} << QStringList{};
        QTest::newRow("two rows for one point") << QList<QStringList>{{"6", "Analog Input 1, Terminal 5", "Line Speed"},
                                                                      {"6", "Analog Input 1, Terminal 5", "Diameter"}}
                                                << QStringList{"Analog Input 1, Terminal 5|Line Speed"};
        QTest::newRow("points outside 0..20")
            << QList<QStringList>{{"21", "Nowhere", "X"}, {"-1", "Nowhere", "Y"}, {"20", "Automatic", "Auto"}}
            << QStringList{"Automatic|Auto"};
        QTest::newRow("shuffled rows") << QList<QStringList>{{"14", "Relay Output 1, Terminals 30-31", "Run"},
                                                             {"1", "Digital Input 1, Terminal 13", "Start"},
                                                             {"0", "None", "Unused"},
                                                             {"12", "Analog Output 1, Terminals 26-27", "Drive Speed"}}
                                       << QStringList{"None|Unused", "Digital Input 1, Terminal 13|Start",
                                                      "Analog Output 1, Terminals 26-27|Drive Speed",
                                                      "Relay Output 1, Terminals 30-31|Run"};
    }
    void listing()
    {
        QFETCH(QList<QStringList>, rows);
        QFETCH(QStringList, listed);
        MakeListing(rows);
        FormIOConnections form;
        QCOMPARE(form.windowTitle(), QStringLiteral("Input-Output Connections"));
        QCOMPARE(form.ListView1()->headerItem()->text(0), QStringLiteral("Input/Output Connection"));
        QCOMPARE(form.ListView1()->headerItem()->text(1), QStringLiteral("Function"));
        // The first column's width is given in twips and converted with Twips::Px.
        QCOMPARE(form.ListView1()->header()->sectionSize(0), Twips::Px(4000));
        QCOMPARE(Listed(form), listed);
        QVERIFY(ScriptedMessages::Instance().Messages().isEmpty());
        // Print stays disabled even when rows are listed.
        QVERIFY(!form.CommandPrint()->isEnabled());
    }

    void missingTableOrDatabase_data()
    {
        QTest::addColumn<bool>("database");
        QTest::newRow("no table") << true;
        QTest::newRow("no database") << false;
    }
    void missingTableOrDatabase()
    {
        QFETCH(bool, database);
        // true leaves a file without the IOListing table; false leaves no file at all.
        if (database)
            MakeListing({}, false);
        else
            QFile::remove(ListingPath());
        FormIOConnections form;
        QVERIFY(Listed(form).isEmpty());
        // Exactly one message, and it must name the path with native separators.
        QCOMPARE(ScriptedMessages::Instance().Messages().size(), 1);
        const QString text = ScriptedMessages::Instance().Messages().first().text;
        QVERIFY2(text.contains(QDir::toNativeSeparators(ListingPath())), qPrintable(text));
        // Reading never makes the database.
        QCOMPARE(QFileInfo::exists(ListingPath()), database);
    }

    void resizeSnapsAndButtonsFollow()
    {
        MakeListing({});
        FormIOConnections form;
        form.show();
        form.resize(100, 50);
        // 100x50 is below the minimum, so the size snaps up to Twips::Px(7000, 2000).
        QCOMPARE(form.size(), Twips::Px(QSize(7000, 2000)));
        form.resize(900, 500);
        // Close sits 1440 twips in from the right edge and Print 2880 twips in, both 480 twips up
        // from the bottom; the list fills the width less 240 twips and the height less 1000 twips.
        QCOMPARE(form.CommandClose()->pos(), QPoint(900 - Twips::Px(1440), 500 - Twips::Px(480)));
        QCOMPARE(form.CommandPrint()->pos(), QPoint(900 - Twips::Px(2880), 500 - Twips::Px(480)));
        QCOMPARE(form.ListView1()->size(), QSize(900 - Twips::Px(240), 500 - Twips::Px(1000)));
    }

    void enterCloses()
    {
        MakeListing({});
        // The form is made on the heap and watched with a QPointer, which becomes null only once
        // the form is destroyed, so Return must close the form and delete it.
        auto *form = new FormIOConnections;
        QPointer<FormIOConnections> alive(form);
        form->show();
        QTest::keyClick(form, Qt::Key_Return);
        QTRY_VERIFY(!alive);
    }
};

ARVEX_TEST_MAIN(TestIOConnections)
#include "tst_IOConnections.moc"
