// The parameter list window as the user reaches it (Tools > List ...): the
// three views, the refresh in place, sorting, the comparison with a file.

#include "../blocks/BlockFixture.h"
#include "FormViewParameters.h"
#include "GlobalBlockFrame.h"
#include "TestMain.h"
#include "ViewsFixture.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

using namespace MainFixture;
using namespace ViewsFixture;

// Qt Test case for the parameter list window, reached through the main window's menu items; each
// test gets a new started Window from init, and cleanup drops it so no window or device outlives a
// test.
class TestFormViewParameters : public QObject
{
    Q_OBJECT

    std::unique_ptr<Window> win;
    // Folder for the .aqx files that SaveFile and refusedCompareFiles write; it lasts for the
    // whole test case, so a name can already be taken by an earlier test, which is why the writers
    // remove the path before writing.
    QTemporaryDir files;

    // The index is the view the menu item opens (1 opened the Changed view, 0 was used for All);
    // the result is whatever FormViewParameters::Loaded() reports, so callers check it for null or
    // compare it with the window they already hold.
    FormViewParameters *Open(int index)
    {
        (*win)->TriggerItem(QStringLiteral("mnuListParameters(%1)").arg(index));
        return FormViewParameters::Loaded();
    }
    // Collects one column's text from the top-level rows in their displayed order, so the sorting
    // tests can compare the whole order at once.
    static QStringList Column(FormViewParameters *f, int column)
    {
        QStringList out;
        for (int i = 0; i < f->ListView1()->topLevelItemCount(); ++i)
            out.append(f->ListView1()->topLevelItem(i)->text(column));
        return out;
    }
    // Matches on column 0 after trimming, because the tag text is padded to three characters ("
    // 30", "  5"); returns the first match, or nullptr when the parameter is not listed, which the
    // tests use to assert that a row is absent.
    static QTreeWidgetItem *Row(FormViewParameters *f, int param)
    {
        for (int i = 0; i < f->ListView1()->topLevelItemCount(); ++i)
            if (f->ListView1()->topLevelItem(i)->text(0).trimmed().toInt() == param)
                return f->ListView1()->topLevelItem(i);
        return nullptr;
    }
    // A parameter file of the current device's values, then `edit` run on its database.
    QString SaveFile(const QString &name, const std::function<void(QSqlDatabase &)> &edit = {})
    {
        const QString path = files.filePath(name);
        QFile::remove(path);
        // The device's file name and modified flag are read before the save and put back after it,
        // so making a comparison file leaves the device naming the file it had and flagged as
        // before; on a failed save the empty string is returned before `edit` runs.
        const QString keep = win->Device()->FileName();
        const bool modified = win->Device()->SoftwareModifiedFlag();
        if (!win->Device()->SaveSettingsToFile(path))
            return QString();
        win->Device()->SetFileName(keep);
        win->Device()->SetSoftwareModifiedFlag(modified);
        if (edit)
            ModelFixture::WithDatabase(path, edit);
        return path;
    }
    // Counts the records in a saved file's Settings table; compare uses it to check one record per
    // software parameter, and one more after a record is added.
    static int SettingsRows(const QString &path)
    {
        int n = 0;
        ModelFixture::WithDatabase(path, [&](QSqlDatabase &db) {
            QSqlQuery q(db);
            q.exec(QStringLiteral("SELECT COUNT(*) FROM Settings"));
            q.next();
            n = q.value(0).toInt();
        });
        return n;
    }

private slots:
    void initTestCase()
    {
        InstallOnce();
        // Copies the help page that ShowHelp opens in viewsFromTheMenus.
        InstallHelpPages({QStringLiteral("html/List All Parameters.htm")});
        QVERIFY(files.isValid());
    }
    void init()
    {
        Reset();
        // The factory table is written before the Window starts, so the started device has the
        // limits and attributes set in WriteFactory (read-only on PReadOnly, STOP-only on
        // PStopOnly).
        WriteFactory();
        BlockFixture::DefaultColours();
        // The comparison is static and survives closing the window (compare shows a reopened
        // window still holding it), so each test begins with no file loaded.
        FormViewParameters::ResetCompare();
        win = std::make_unique<Window>();
        QVERIFY(win->Start());
    }
    void cleanup() { win.reset(); }

    // Opened with Changed on an unchanged device: empty, "Total: 0"; the menu
    // later only brings the window forward.
    void viewsFromTheMenus()
    {
        QVERIFY((*win)->MenuItem(QStringLiteral("mnuListParameters(1)"))->isEnabled());
        FormViewParameters *f = Open(1);
        QVERIFY(f);
        QCOMPARE(f->windowTitle(), QStringLiteral("View Parameters"));
        // The main window keeps the index of the menu item that opened the form.
        QCOMPARE((*win)->FormArgument(), quint8(1));
        QCOMPARE(f->ListView1()->topLevelItemCount(), 0);
        QCOMPARE(f->LabelTotal()->text(), QStringLiteral("Total: 0"));
        QVERIFY(f->OptionView(1)->isChecked());
        QVERIFY(f->CheckHideLinkedDestinations()->isEnabled());
        QVERIFY(!f->CommandFile()->isEnabled());
        // The File column is shown only in the comparison view; compare checks that it appears
        // once that view is chosen.
        QVERIFY(f->ListView1()->isColumnHidden(FormViewParameters::ColFile));
        QCOMPARE(Open(0), f);
        QVERIFY(f->OptionView(1)->isChecked());

        // Choosing All lists every software parameter, so the row count and "Total:" equal
        // ParamCountSoftware; tags are padded to width three ("  0", " 10"), and three-digit tags
        // like 100 and 257 have no padding.
        f->OptionView(0)->click();
        const int count = win->Device()->ParamCountSoftware();
        QCOMPARE(f->ListView1()->topLevelItemCount(), count);
        QCOMPARE(f->LabelTotal()->text(), QStringLiteral("Total: %1").arg(count));
        QCOMPARE(Column(f, 0).mid(0, 1), QStringList{QStringLiteral("  0")});
        QCOMPARE(Column(f, 0).at(10), QStringLiteral(" 10"));
        QCOMPARE(Column(f, 0).at(100), QStringLiteral("100"));
        QCOMPARE(Row(f, PReadOnly)->text(FormViewParameters::ColType), QStringLiteral("RO"));
        QCOMPARE(Row(f, PStopOnly)->text(FormViewParameters::ColType), QStringLiteral("ICR"));
        QCOMPARE(Row(f, P1000)->text(FormViewParameters::ColType), QString());
        QCOMPARE(Row(f, P1000)->text(FormViewParameters::ColDescription), QStringLiteral("P30"));
        QCOMPARE(Row(f, P1000)->toolTip(0), QStringLiteral("P30"));
        QCOMPARE(Row(f, 257)->text(0), QStringLiteral("257"));
        QCOMPARE(FormViewParameters::ItemKey(Row(f, 7)), QStringLiteral("Key7"));
        f->ShowHelp();
        QVERIFY(Help().pages.last().endsWith(QStringLiteral("List All Parameters.htm")));
    }

    // Changed: read-only parameters never; Hide Linked rebuilds at once.
    void changedView()
    {
        ClassQXPID *device = win->Device();
        device->SetParamValue(P1000, 5);
        // PReadOnly gets a new value too, yet stays out of the Changed view because of its
        // read-only attribute.
        device->SetParamUpdate(PReadOnly, 9);
        device->SetParamValue(P100_00, 250);
        // An internal link drives P100_00.
        device->SetParamValue(140, P100_00);
        // Precondition: P100_00 must have a link source, or Hide Linked would have nothing to
        // remove.
        QVERIFY(device->ParamSource(P100_00) != 0);
        FormViewParameters *f = Open(1);
        QVERIFY(Row(f, P1000));
        QVERIFY(!Row(f, PReadOnly));
        QVERIFY(Row(f, P100_00));
        f->CheckHideLinkedDestinations()->click();
        QVERIFY(!Row(f, P100_00));
        QVERIFY(Row(f, P1000));
        // F5 rebuilds the view: a parameter changed since shows up.
        device->SetParamValue(PBig, 77);
        // RefreshList only updates the rows already shown, so the newly changed PBig stays out
        // until F5 rebuilds the list.
        f->RefreshList();
        QVERIFY(!Row(f, PBig));
        QTest::keyClick(f, Qt::Key_F5);
        QVERIFY(Row(f, PBig));
    }

    // The refresh writes only what changed, never adds or removes rows; a
    // stop-only parameter follows STOP and RUN.
    void refreshInPlace()
    {
        FormViewParameters *f = Open(0);
        // A first refresh settles every row, so the spy below counts only what the next refreshes
        // rewrite; an unchanged device gives no dataChanged at all.
        f->RefreshList();
        QSignalSpy changes(f->ListView1()->model(), &QAbstractItemModel::dataChanged);
        f->RefreshList();
        QCOMPARE(changes.count(), 0);

        win->Device()->SetParamUpdate(P1000, 321);
        // A timer tick does the same refresh and leaves the timer running.
        f->TimerUpdate_Timer();
        QVERIFY(f->TimerUpdate()->isActive());
        QCOMPARE(Row(f, P1000)->text(FormViewParameters::ColValue), QStringLiteral("321"));
        QVERIFY(changes.count() >= 1);
        // Each change signal names P1000's row, the only value that changed.
        for (const QList<QVariant> &args : std::as_const(changes))
            QCOMPARE(args.at(0).toModelIndex().row(), f->ListView1()->indexOfTopLevelItem(Row(f, P1000)));

        QTreeWidgetItem *icr = Row(f, PStopOnly);
        // While stopped, the STOP-only row shows the read/write state colour; with RUN_MODE_PARAM
        // set to 1 the refresh gives columns 0 and 5 the read-only colour and tool tip, and the
        // row count stays the same.
        QCOMPARE(icr->foreground(5).color(), Global::StateColour(ParamStateIcrReadWrite));
        win->Device()->SetParamUpdate(RUN_MODE_PARAM, 1);
        f->RefreshList();
        QCOMPARE(icr->foreground(0).color(), Global::StateColour(ParamStateIcrReadOnly));
        QCOMPARE(icr->foreground(5).color(), Global::StateColour(ParamStateIcrReadOnly));
        QCOMPARE(icr->toolTip(0),
                 Global::GetParamStateText(Collection(), Global::CurrentDeviceKey(), PStopOnly, ParamStateIcrReadOnly));
        QCOMPARE(f->ListView1()->topLevelItemCount(), win->Device()->ParamCountSoftware());
    }

    void sorting()
    {
        win->Device()->SetParamValue(P1000, 10);
        win->Device()->SetParamValue(PBig, 9);
        FormViewParameters *f = Open(1);
        // Only the two changed parameters are listed; ListView1_ColumnClick takes a column number
        // starting at 1, so 4 sorts column index 3 (Value) and 1 sorts the tag column.
        QCOMPARE(Column(f, 0), (QStringList{" 30", " 33"}));
        f->ListView1_ColumnClick(4); // Value, as text: "10" before "9"
        // Values sort as text, so "10" comes before "9" ascending, and a second click on the same
        // column reverses the order.
        QCOMPARE(Column(f, 3), (QStringList{"10", "9"}));
        f->ListView1_ColumnClick(4);
        QCOMPARE(Column(f, 3), (QStringList{"9", "10"}));
        f->ListView1_ColumnClick(1);
        QCOMPARE(Column(f, 0), (QStringList{" 30", " 33"}));
        f->ListView1_ColumnClick(1);
        QCOMPARE(Column(f, 0), (QStringList{" 33", " 30"}));
        // A rebuild keeps the order.
        win->Device()->SetParamValue(5, 1);
        f->OptionView(1)->click();
        // The tag column was left descending, so after the rebuild the newly changed parameter 5
        // goes last.
        QCOMPARE(Column(f, 0), (QStringList{" 33", " 30", "  5"}));
        // The Tag column sorts numerically in the All view.
        f->OptionView(0)->click();
        // Clicking the tag column again turns it ascending; numeric order puts "100" at index 100.
        f->ListView1_ColumnClick(1);
        QCOMPARE(Column(f, 0).mid(0, 3), (QStringList{"  0", "  1", "  2"}));
        QCOMPARE(Column(f, 0).at(100), QStringLiteral("100"));
    }

    void compare()
    {
        ClassQXPID *device = win->Device();
        const int count = device->ParamCountSoftware();
        FormViewParameters *f = Open(0);
        // Before any file: the rows stay, File... enabled.
        f->OptionView(2)->click();
        QCOMPARE(f->ListView1()->topLevelItemCount(), count);
        QVERIFY(f->CommandFile()->isEnabled());
        QVERIFY(!f->ListView1()->isColumnHidden(FormViewParameters::ColFile));

        // The file is saved with 40 and the device then set to 41, so P1000 is the one difference
        // the comparison should show.
        device->SetParamValue(P1000, 40);
        const QString same = SaveFile(QStringLiteral("same.aqx"));
        QCOMPARE(SettingsRows(same), count);
        device->SetParamValue(P1000, 41);
        // The queued answer is the file the open dialog returns when File... is clicked.
        Dialogs().openAnswers = {same};
        Messages().Clear();
        f->CommandFile()->click();
        QVERIFY2(Messages().Count() == 0, qPrintable(MessageTexts().join(QLatin1Char('|'))));
        QCOMPARE(Dialogs().opened.last().title, QStringLiteral("Open QX File For Comparison"));
        QCOMPARE(Dialogs().opened.last().filter,
                 QStringLiteral("All Files (*.*)|*.*|Arvex QX Parameter Files (*.AQX)|*.AQX"));
        QVERIFY(FormViewParameters::CompareFileLoaded());
        QCOMPARE(f->OptionView(2)->toolTip(), QStringLiteral("Compare Read/Write parameters to file: ") + same);
        QVERIFY(!Column(f, FormViewParameters::ColFile).contains(QStringLiteral("Undefined")));
        QVERIFY(!Row(f, PReadOnly));
        QVERIFY(!Row(f, 256) && !Row(f, 262) && Row(f, 263));
        QCOMPARE(Row(f, P1000)->text(FormViewParameters::ColFile), QStringLiteral("40"));
        f->CheckShowOnlyDifferences()->click();
        QCOMPARE(Column(f, 0), QStringList{QStringLiteral(" 30")});

        // One record more: the three-line message, the extra record ignored.
        const QString more = SaveFile(QStringLiteral("more.aqx"), [](QSqlDatabase &db) {
            // A copy of the first record is added and given the tag COUNT(*) - 1, that is `count`,
            // one past the last parameter the device has.
            ModelFixture::Exec(db, QStringLiteral("INSERT INTO Settings SELECT * FROM Settings WHERE rowid = 1"));
            ModelFixture::Exec(db,
                               QStringLiteral("UPDATE Settings SET Tag = (SELECT COUNT(*) - 1 FROM Settings) "
                                              "WHERE rowid = (SELECT MAX(rowid) FROM Settings)"));
        });
        QCOMPARE(SettingsRows(more), count + 1);
        Dialogs().openAnswers = {more};
        f->CommandFile()->click();
        QCOMPARE(Messages().Count(), 1);
        QCOMPARE(Messages().Last().text,
                 QStringLiteral("The file you have selected was created by a LATER version\r\n"
                                "of the Arvex QX software than this version. Thus, parameters\r\n"
                                "%1 and higher will not be compared.")
                     .arg(count));
        QCOMPARE(Messages().Last().style, 64);
        QCOMPARE(f->OptionView(2)->toolTip(), QStringLiteral("Compare Read/Write parameters to file: ") + more);
        QCOMPARE(FormViewParameters::CompareValues().size(), count);
        // This file was saved while P1000 was 41, so nothing differs and Show Only Differences
        // leaves the list empty.
        QVERIFY(Column(f, 0).isEmpty()); // the same values, only differences shown

        // Fewer records: the last parameters are undefined, listed even with Show Only Differences.
        const QString fewer = SaveFile(QStringLiteral("fewer.aqx"), [&](QSqlDatabase &db) {
            // Deleting tags count-3 and above leaves the last three parameters without a record;
            // they are the only rows listed, each marked "Undefined".
            ModelFixture::Exec(db,
                               QStringLiteral("DELETE FROM Settings WHERE CAST(Tag AS INTEGER) >= %1").arg(count - 3));
        });
        Dialogs().openAnswers = {fewer};
        Messages().Clear();
        f->CommandFile()->click();
        QVERIFY2(Messages().Count() == 0, qPrintable(MessageTexts().join(QLatin1Char(0x7c))));
        QCOMPARE(Column(f, FormViewParameters::ColFile), QStringList(3, QStringLiteral("Undefined")));

        // Reopened: the last comparison at once, the tool tip as designed.
        f->CommandClose()->click();
        QTRY_VERIFY(!FormViewParameters::Loaded());
        f = Open(0);
        // After reopening, the tool tip is the generic text without a file name, while the
        // comparison itself is still held: the three "Undefined" rows return once the view is
        // chosen.
        QCOMPARE(f->OptionView(2)->toolTip(), QStringLiteral("Compare Read/Write parameters to a file"));
        f->OptionView(2)->click();
        QCOMPARE(Column(f, FormViewParameters::ColFile).count(QStringLiteral("Undefined")), 3);
        QVERIFY(Row(f, P1000));
    }

    // The mended faults: a failed read keeps the previous comparison and says so.
    void refusedCompareFiles_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("foreign database") << "foreign";
        QTest::newRow("tag out of order") << "order";
        QTest::newRow("not a database") << "garbage";
        QTest::newRow("missing") << "missing";
    }
    void refusedCompareFiles()
    {
        QFETCH(QString, kind);
        win->Device()->SetParamValue(P1000, 40);
        const QString good = SaveFile(QStringLiteral("good.aqx"));
        FormViewParameters *f = Open(0);
        f->OptionView(2)->click();
        Dialogs().openAnswers = {good};
        f->CommandFile()->click();
        // The loaded comparison and its File column are taken as the reference each refused read
        // must leave untouched.
        const QVector<CompareRecord> before = FormViewParameters::CompareValues();
        const QStringList rows = Column(f, FormViewParameters::ColFile);

        // The path is removed first, so the "missing" case has no file and the other cases start
        // from nothing.
        QString bad = files.filePath(QStringLiteral("bad.aqx"));
        QFile::remove(bad);
        if (kind == QLatin1String("foreign")) {
            ModelFixture::WithDatabase(bad, [](QSqlDatabase &db) {
                ModelFixture::Exec(db, QStringLiteral("CREATE TABLE Orders (Id INTEGER)"));
            });
        } else if (kind == QLatin1String("order")) {
            win->Device()->SetParamValue(P1000, 50);
            bad = SaveFile(QStringLiteral("bad.aqx"), [](QSqlDatabase &db) {
                // Tags 5 and 6 are swapped through the spare tag 1000, so the records are out of
                // tag order while every tag is still present.
                ModelFixture::Exec(db, QStringLiteral("UPDATE Settings SET Tag = 1000 WHERE Tag = 5"));
                ModelFixture::Exec(db, QStringLiteral("UPDATE Settings SET Tag = 5 WHERE Tag = 6"));
                ModelFixture::Exec(db, QStringLiteral("UPDATE Settings SET Tag = 6 WHERE Tag = 1000"));
            });
        } else if (kind == QLatin1String("garbage")) {
            QFile file(bad);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(4000, 'x'));
        }
        Dialogs().openAnswers = {bad};
        Messages().Clear();
        // For a missing file the read is called directly and must report failure.
        if (kind == QLatin1String("missing"))
            QVERIFY(!f->ReadCompareFile(bad));
        else
            f->CommandFile()->click();
        QCOMPARE(Messages().Count(), 1);
        QVERIFY2(Messages().Last().text.contains(QDir::toNativeSeparators(bad)), qPrintable(Messages().Last().text));
        QVERIFY(Messages().Last().text.contains(QStringLiteral("not changed")));
        QCOMPARE(FormViewParameters::CompareValues().size(), before.size());
        // The values read from the good file remain, P1000 still 40, along with its rows and its
        // tool tip.
        QCOMPARE(FormViewParameters::CompareValues().at(P1000).Value, 40);
        QCOMPARE(Column(f, FormViewParameters::ColFile), rows);
        QCOMPARE(f->OptionView(2)->toolTip(), QStringLiteral("Compare Read/Write parameters to file: ") + good);
        // Reading a missing file must not create it.
        QVERIFY(!QFile::exists(bad) || kind != QLatin1String("missing"));
    }

    void editFromARow()
    {
        FormViewParameters *f = Open(0);
        // The script answers each value editor the double click opens with "12".
        BlockFixture::EditorScript editor(
            [](FormModifyValue &form) { BlockFixture::Enter(form, QStringLiteral("12")); });
        // With no row clicked, a double click opens no editor.
        f->ListView1_DblClick(); // no row clicked yet
        QCOMPARE(editor.opened, 0);
        f->ListView1_ItemClick(Row(f, P1000));
        f->ListView1_DblClick();
        QCOMPARE(editor.opened, 1);
        QCOMPARE(win->Device()->ParamValue(P1000), 12);
        // A rebuild forgets the clicked row.
        f->OptionView(0)->click();
        f->ListView1_DblClick();
        QCOMPARE(editor.opened, 1);
    }

    void noCurrentDevice()
    {
        FormViewParameters *f = Open(0);
        // A key that names no device: both the refresh and the rebuild list nothing and show no
        // message.
        Global::SetCurrentDeviceKey(QStringLiteral("none"));
        Messages().Clear();
        f->RefreshList();
        f->OptionView(1)->click();
        QCOMPARE(f->ListView1()->topLevelItemCount(), 0);
        QCOMPARE(Messages().Count(), 0);
    }
};

ARVEX_TEST_MAIN(TestFormViewParameters)
#include "tst_FormViewParameters.moc"
