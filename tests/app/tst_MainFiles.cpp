// The File menu on the current device: New, Open, Save, Save As, the save
// question, the caption and the recent files.

#include "MainWindowFixture.h"
#include "PathFunctions.h"
#include "TestMain.h"

#include <QDir>
#include <QTemporaryDir>

using namespace MainFixture;

namespace {

// Both the open and the save dialogs must receive exactly this pipe-separated filter text,
// together with filterIndex 2.
const QString kFilter = QStringLiteral("All Files (*.*)|*.*|Arvex QX Parameter Files (*.AQX)|*.AQX");

// Builds the save question for the device named Arvex QX 1. exitWithChanges spells out the second
// device's question in full.
QString Question(const QString &file)
{
    return file + QStringLiteral(" from device Arvex QX 1 has been modified.\r\n\r\nSave changes?");
}

} // namespace

// Drives the File menu and toolbar through the Window fixture. Answers queued on Messages() and
// Dialogs() are handed in order to the questions and file dialogs the program shows. Each test
// then checks the device, the caption, the files on disk and the MRUList group in Settings().
// files is one temporary folder shared by all tests, and init empties it.
class TestMainFiles : public QObject
{
    Q_OBJECT
    QTemporaryDir files;

    // Every test file is placed in the shared temporary folder by name.
    QString PathOf(const QString &name) const { return files.path() + QLatin1Char('/') + name; }

    // A parameter file whose notes name it.
    QString MakeFile(const QString &name)
    {
        const QString path = PathOf(name);
        // Only the notes are set, so they identify the file once it is loaded.
        ClassQXPID set;
        set.SetNotes(QStringLiteral("notes of ") + name);
        set.SaveSettingsToFile(path);
        return path;
    }

    // Every test that needs unsaved changes goes through here, so a notes change that does not set
    // the modified flag is caught at this point.
    static void Modify(ClassQXPID *device, const QString &notes = QStringLiteral("edited"))
    {
        device->SetNotes(notes);
        QVERIFY(device->SoftwareModifiedFlag());
    }

    // Reads a file into a fresh set and returns its notes.
    static QString NotesIn(const QString &path)
    {
        // Loading into a separate set reads what is on disk, apart from the window's device. A
        // file that fails to load yields a marker that no expected notes match.
        ClassQXPID set;
        if (!set.LoadSettingsFromFile(path))
            return QStringLiteral("<unreadable>");
        return set.Notes();
    }

private slots:
    void initTestCase()
    {
        InstallOnce();
        QVERIFY(files.isValid());
    }
    void init()
    {
        Reset();
        // Files from earlier tests are deleted so open, save and recent-list checks see only this
        // test's files. The folder itself stays.
        for (const QString &name : QDir(files.path()).entryList(QDir::Files))
            QFile::remove(PathOf(name));
    }

    void captionFollowsTheModifiedMark()
    {
        Window win;
        QVERIFY(win.Start());
        // The caption shows the current device's file name in brackets, with an asterisk while it
        // has unsaved changes. Clearing the flag directly updates the caption too.
        QCOMPARE(win->windowTitle(), QStringLiteral("ArvexQX Link - [Unnamed]"));
        Modify(win.Device());
        QCOMPARE(win->windowTitle(), QStringLiteral("ArvexQX Link - [Unnamed*]"));
        win.Device()->SetSoftwareModifiedFlag(false);
        QCOMPARE(win->windowTitle(), QStringLiteral("ArvexQX Link - [Unnamed]"));
    }

    void newFile_data()
    {
        // answers go to the save question. saveAs is the name for the save dialog, and an empty
        // value queues no name so the dialog is cancelled. replaced says whether New went ahead.
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<QString>("saveAs");
        QTest::addColumn<bool>("replaced");
        QTest::newRow("Cancel: nothing changes") << QList<int>{MessageStyle::Cancel} << QString() << false;
        QTest::newRow("No: the factory set") << QList<int>{MessageStyle::No} << QString() << true;
        // Yes with a cancelled save dialog stops New just as Cancel does.
        QTest::newRow("Yes, save cancelled: nothing changes") << QList<int>{MessageStyle::Yes} << QString() << false;
        // Yes with a name writes the changes first and then resets the device.
        QTest::newRow("Yes, saved: then the factory set") << QList<int>{MessageStyle::Yes} << "kept.aqx" << true;
    }
    void newFile()
    {
        QFETCH(QList<int>, answers);
        QFETCH(QString, saveAs);
        QFETCH(bool, replaced);
        Window win;
        QVERIFY(win.Start());
        ClassQXPID *device = win.Device();
        Modify(device);
        for (int a : answers)
            Messages().Answer(a);
        if (!saveAs.isEmpty())
            Dialogs().saveAnswers.append(PathOf(saveAs));
        // New asks the save question once, with style 35 and caption QX Link, the same values
        // exitWithChanges expects.
        win->TriggerItem("mnuFileNew");
        QCOMPARE(MessageTexts(), QStringList({Question("Unnamed")}));
        QCOMPARE(Messages().Last().style, 35);
        QCOMPARE(Messages().Last().caption, QStringLiteral("QX Link"));
        if (replaced) {
            // The set New installs has empty notes, the name Unnamed and no modified mark.
            QCOMPARE(device->Notes(), QString());
            QCOMPARE(device->FileName(), QStringLiteral("Unnamed"));
            QVERIFY(!device->SoftwareModifiedFlag());
            QCOMPARE(win->windowTitle(), QStringLiteral("ArvexQX Link - [Unnamed]"));
        } else {
            QCOMPARE(device->Notes(), QStringLiteral("edited"));
            QVERIFY(device->SoftwareModifiedFlag());
            QCOMPARE(win->windowTitle(), QStringLiteral("ArvexQX Link - [Unnamed*]"));
        }
        // The saved file holds the edited notes, so the save happened before the reset.
        if (!saveAs.isEmpty())
            QCOMPARE(NotesIn(PathOf(saveAs)), QStringLiteral("edited"));
    }

    void newWithoutChangesAsksNothing()
    {
        Window win;
        QVERIFY(win.Start());
        win->TriggerItem("mnuFileNew");
        // With no unsaved changes, New asks nothing.
        QCOMPARE(Messages().Count(), 0);
    }

    // Save of an unnamed set always asks for the name; then it is a file like any other.
    void saveUnnamedThenInPlace()
    {
        Window win;
        QVERIFY(win.Start());
        ClassQXPID *device = win.Device();
        Modify(device, QStringLiteral("first"));
        const QString path = PathOf("saved.aqx");
        Dialogs().saveAnswers.append(path);
        win->TriggerItem("mnuFileSave(0)");
        // The fixture records the options of each save dialog. For an unnamed set the offered file
        // name is Unnamed.
        QCOMPARE(Dialogs().saved.size(), 1);
        const FileDialogOptions &o = Dialogs().saved.first();
        QCOMPARE(o.title, QStringLiteral("Save QX Link File"));
        QCOMPARE(o.filter, kFilter);
        QCOMPARE(o.filterIndex, 2);
        QCOMPARE(o.defaultExt, QStringLiteral("AQX"));
        QCOMPARE(o.fileName, QStringLiteral("Unnamed"));
        QVERIFY(o.overwritePrompt);
        QVERIFY(o.createPrompt);
        QCOMPARE(device->FileName(), path);
        QVERIFY(!device->SoftwareModifiedFlag());
        QCOMPARE(win->windowTitle(), QStringLiteral("ArvexQX Link - [saved.aqx]"));
        QCOMPARE(NotesIn(path), QStringLiteral("first"));
        // A successful save puts the file at the top of the recent list, both in the window and in
        // the settings, with the full path as name and only the file name as title.
        QCOMPARE(win->MRUFiles(), QStringList({path}));
        QCOMPARE(Settings().Get("MRUList/Name1"), path);
        QCOMPARE(Settings().Get("MRUList/Title1"), QStringLiteral("saved.aqx"));
        // One entry still causes ten writes to the MRUList group, not just the two keys of the new
        // entry.
        QCOMPARE(Settings().WritesTo("MRUList").size(), 10);

        // Saved again: no dialog, the same file rewritten.
        Modify(device, QStringLiteral("second"));
        // A named set saves in place: the toolbar button shows no dialog, so the dialog count
        // stays at one.
        win->MDIToolbar_ButtonClick("File Save");
        QCOMPARE(Dialogs().saved.size(), 1);
        QCOMPARE(NotesIn(path), QStringLiteral("second"));
        QVERIFY(!device->SoftwareModifiedFlag());

        // Save As always asks, offering the file's name.
        Dialogs().saveAnswers.append(PathOf("other.aqx"));
        // mnuFileSave(1) is Save As. It always shows the dialog, offering the current file name
        // without its folder, and the new file goes above the old one in the recent list.
        win->TriggerItem("mnuFileSave(1)");
        QCOMPARE(Dialogs().saved.size(), 2);
        QCOMPARE(Dialogs().saved.last().fileName, QStringLiteral("saved.aqx"));
        QCOMPARE(device->FileName(), PathOf("other.aqx"));
        QCOMPARE(win->MRUFiles(), QStringList({PathOf("other.aqx"), path}));
    }

    // The factory database is never a save target, whatever the case of its name.
    void factoryDatabaseRefused()
    {
        Window win;
        QVERIFY(win.Start());
        ClassQXPID *device = win.Device();
        Modify(device);
        // The first dialog answer points at the factory database in the program folder.
        const QString factory = Global::ProgramFolder() + QStringLiteral("/qxpidPRE.FIL");
        // The database's bytes are read before the attempt so the end of the test can show they
        // are unchanged. An unreadable file gives an empty array.
        const QByteArray before = [&] {
            QFile f(Global::FactoryDatabasePath(false));
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        // The first name is refused with a warning and the dialog is shown again, still offering
        // Unnamed, so the set goes to the second name.
        Dialogs().saveAnswers = {factory, PathOf("elsewhere.aqx")};
        win->TriggerItem("mnuFileSave(1)");
        QCOMPARE(MessageTexts(), QStringList({"Cannot overwrite default file. Choose another name."}));
        QCOMPARE(Messages().Last().style, 48);
        // This warning is recorded with no caption at all, unlike the other messages here.
        QVERIFY(Messages().Last().captionIsNull);
        QCOMPARE(Dialogs().saved.size(), 2);
        QCOMPARE(Dialogs().saved.last().fileName, QStringLiteral("Unnamed"));
        QCOMPARE(device->FileName(), PathOf("elsewhere.aqx"));
        QFile f(Global::FactoryDatabasePath(false));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
    }

    // A save that fails says why; the set keeps its name and its mark.
    void failedSaveTellsWhy()
    {
        Window win;
        QVERIFY(win.Start());
        ClassQXPID *device = win.Device();
        Modify(device);
        // The folder in this path does not exist, so the write fails.
        Dialogs().saveAnswers.append(PathOf("no such folder/x.aqx"));
        win->TriggerItem("mnuFileSave(0)");
        QCOMPARE(Messages().Count(), 1);
        const RecordedMessage m = Messages().Last();
        // The failure text starts with a fixed phrase and names the file. QVERIFY2 prints the
        // actual text if it does not match.
        QVERIFY2(m.text.startsWith("Changes were not saved\r\n\r\nCould not save the parameter file"),
                 qPrintable(m.text));
        QVERIFY(m.text.contains("x.aqx"));
        QCOMPARE(m.style, 48);
        QCOMPARE(m.caption, QStringLiteral("ArvexQX Link"));
        // After the failed save the device keeps the name Unnamed and its modified flag, and
        // nothing enters the recent list.
        QCOMPARE(device->FileName(), QStringLiteral("Unnamed"));
        QVERIFY(device->SoftwareModifiedFlag());
        QVERIFY(win->MRUFiles().isEmpty());

        // The save question then reports that nothing was saved.
        Messages().Clear();
        Messages().Answer(MessageStyle::Yes);
        Dialogs().saveAnswers.append(PathOf("no such folder/x.aqx"));
        // Yes followed by a failed save makes PromptToSaveChanges return -1, and the changes stay
        // marked.
        QCOMPARE(win->PromptToSaveChanges(true), -1);
        QVERIFY(device->SoftwareModifiedFlag());
    }

    void openFile()
    {
        const QString path = MakeFile("opened.aqx");
        Window win;
        QVERIFY(win.Start());
        // The open dialog gets this path. The notes, file name, caption and recent entry all
        // follow from the load.
        Dialogs().openAnswers.append(path);
        win->TriggerItem("mnuFileOpen");
        QCOMPARE(Dialogs().opened.size(), 1);
        const FileDialogOptions &o = Dialogs().opened.first();
        QCOMPARE(o.title, QStringLiteral("Open AQX File"));
        QCOMPARE(o.filter, kFilter);
        QCOMPARE(o.filterIndex, 2);
        QCOMPARE(win.Device()->Notes(), QStringLiteral("notes of opened.aqx"));
        QCOMPARE(win.Device()->FileName(), path);
        QCOMPARE(win->windowTitle(), QStringLiteral("ArvexQX Link - [opened.aqx]"));
        QCOMPARE(win->MRUFiles(), QStringList({path}));
        // A recent item's label is an ampersand accelerator, its number and the file name. The
        // separator shows once the list has an entry.
        QCOMPARE(win->MenuItem("mnuFileMRUItem(1)")->text(), QStringLiteral("&1 opened.aqx"));
        QVERIFY(win->MenuItem("mnuFileMRUSeparator")->isVisible());

        // The next dialog shows what the last one held.
        win->MDIToolbar_ButtonClick("File Open");
        // The next open dialog is offered the last loaded path. No answer is queued, so it is
        // cancelled and no message follows.
        QCOMPARE(Dialogs().opened.last().fileName, path);
        QCOMPARE(Messages().Count(), 0);
    }

    void openAfterChanges_data()
    {
        // answer goes to the save question shown before the open dialog. dialog says whether the
        // dialog should appear afterwards.
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("dialog");
        // Cancel stops before the dialog and keeps the edited notes. No drops them and loads the
        // file.
        QTest::newRow("Cancel stops") << int(MessageStyle::Cancel) << false;
        QTest::newRow("No discards and opens") << int(MessageStyle::No) << true;
    }
    void openAfterChanges()
    {
        QFETCH(int, answer);
        QFETCH(bool, dialog);
        const QString path = MakeFile("next.aqx");
        Window win;
        QVERIFY(win.Start());
        Modify(win.Device());
        Messages().Answer(answer);
        Dialogs().openAnswers.append(path);
        win->TriggerItem("mnuFileOpen");
        QCOMPARE(MessageTexts(), QStringList({Question("Unnamed")}));
        QCOMPARE(Dialogs().opened.size(), dialog ? 1 : 0);
        QCOMPARE(win.Device()->Notes(), dialog ? QStringLiteral("notes of next.aqx") : QStringLiteral("edited"));
    }

    // A file that cannot be read leaves the set and the list as they were.
    void openUnreadableFile()
    {
        const QString bad = PathOf("bad.aqx");
        // Plain text that the loader must reject.
        QFile f(bad);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("this is not a parameter file");
        f.close();
        const QString good = MakeFile("good.aqx");
        Window win;
        QVERIFY(win.Start());
        // The good file opens first, then the bad one. The second open must report the error and
        // leave everything the first one set up.
        Dialogs().openAnswers = {good, bad};
        win->TriggerItem("mnuFileOpen");
        win->TriggerItem("mnuFileOpen");
        QCOMPARE(Messages().Count(), 1);
        // Only the bad file produces a message.
        QVERIFY(Messages().Last().text.contains("is not a parameter file"));
        QCOMPARE(win.Device()->FileName(), good);
        QCOMPARE(win.Device()->Notes(), QStringLiteral("notes of good.aqx"));
        QCOMPARE(win->windowTitle(), QStringLiteral("ArvexQX Link - [good.aqx]"));
        QCOMPARE(win->MRUFiles(), QStringList({good}));
    }

    void recentFileList()
    {
        QStringList paths;
        // Six files are opened into a list that holds five entries.
        for (int i = 1; i <= 6; ++i)
            paths.append(MakeFile(QStringLiteral("f%1.aqx").arg(i)));
        Window win;
        QVERIFY(win.Start());
        for (const QString &p : paths) {
            Dialogs().openAnswers.append(p);
            win->TriggerItem("mnuFileOpen");
        }
        // The sixth pushes out the first, in the menu and in the store.
        QCOMPARE(win->MRUFiles(), QStringList({paths[5], paths[4], paths[3], paths[2], paths[1]}));
        // Titles are kept alongside the names, newest first.
        QCOMPARE(win->MRUTitles(), QStringList({"f6.aqx", "f5.aqx", "f4.aqx", "f3.aqx", "f2.aqx"}));
        // In the store the oldest surviving entry, f2, is in slot 5 and the newest, f6, is in slot
        // 1.
        QCOMPARE(Settings().Get("MRUList/Name5"), paths[1]);
        QCOMPARE(Settings().Get("MRUList/Title1"), QStringLiteral("f6.aqx"));
        // Menu item n shows file 7 minus n, so item 1 is f6 and item 5 is f2.
        for (int n = 1; n <= 5; ++n)
            QCOMPARE(win->MenuItem(QStringLiteral("mnuFileMRUItem(%1)").arg(n))->text(),
                     QStringLiteral("&%1 f%2.aqx").arg(n).arg(7 - n));

        // An entry opened again, its name in another case, moves to the top.
        const QString upper = PathFunctions::FolderOf(paths[2]) + QStringLiteral("F3.AQX");
        // The file is renamed on disk so the upper-case path exists and loads. The list matches it
        // to the old f3 entry despite the case and moves it to the top in its new spelling.
        QFile::rename(paths[2], upper);
        Dialogs().openAnswers.append(upper);
        win->TriggerItem("mnuFileOpen");
        // f2 survives because the reopened entry gave up its own slot instead of pushing out the
        // oldest entry.
        QCOMPARE(win->MRUFiles(), QStringList({upper, paths[5], paths[4], paths[3], paths[1]}));

        // A recent-file item loads without moving.
        win->TriggerItem("mnuFileMRUItem(4)");
        // After the move, item 4 is f4, so that file loads, and the upper-case F3 entry stays
        // first.
        QCOMPARE(win.Device()->FileName(), paths[3]);
        QCOMPARE(win.Device()->Notes(), QStringLiteral("notes of f4.aqx"));
        QCOMPARE(win->MRUFiles().first(), upper);
    }

    void recentFileAfterChanges()
    {
        const QString path = MakeFile("r.aqx");
        // The list is seeded in settings before the window starts, so it is read at start-up.
        Settings().Set("MRUList/Name1", path);
        Settings().Set("MRUList/Title1", "r.aqx");
        Window win;
        QVERIFY(win.Start());
        Modify(win.Device());
        // Cancel to the save question keeps the edited notes and loads nothing.
        Messages().Answer(MessageStyle::Cancel);
        win->TriggerItem("mnuFileMRUItem(1)");
        QCOMPARE(win.Device()->Notes(), QStringLiteral("edited"));
        // No discards the edits, and the same item then loads.
        Messages().Answer(MessageStyle::No);
        win->TriggerItem("mnuFileMRUItem(1)");
        QCOMPARE(win.Device()->Notes(), QStringLiteral("notes of r.aqx"));
    }

    // Entries with an empty name are skipped and the list closes up.
    void storedListWithAGap()
    {
        // Slots 1 and 3 are filled and slot 2 is left empty. The menu shows a.aqx and c.aqx as
        // items 1 and 2 and hides item 3.
        Settings().Set("MRUList/Name1", "/data/a.aqx");
        Settings().Set("MRUList/Title1", "a.aqx");
        Settings().Set("MRUList/Name3", "/data/c.aqx");
        Settings().Set("MRUList/Title3", "c.aqx");
        Window win;
        QVERIFY(win.Start());
        QCOMPARE(win->MenuItem("mnuFileMRUItem(1)")->text(), QStringLiteral("&1 a.aqx"));
        QCOMPARE(win->MenuItem("mnuFileMRUItem(2)")->text(), QStringLiteral("&2 c.aqx"));
        QVERIFY(win->MenuItem("mnuFileMRUItem(2)")->isVisible());
        QVERIFY(!win->MenuItem("mnuFileMRUItem(3)")->isVisible());
        QVERIFY(win->MenuItem("mnuFileMRUSeparator")->isVisible());
    }

    // A settings file as earlier versions wrote it (quoting, escapes, UTF-8):
    // its list loads, and a new entry moves the old ones down in the same form.
    void recentFilesOfAnEarlierSettingsFile()
    {
        // Raw settings bytes: one name with escaped quotes and backslashes, one wholly quoted
        // because of its comma, one with a percent sign, one with UTF-8 text, and quoted titles,
        // one beginning with a blank.
        const QByteArray earlier = "[MRUList]\n"
                                   "Name1=/home/ann/Jobs 2024/plain.aqx\n"
                                   "Name2=/home/ann/Jobs 2024/#\\\"quoted\\\" \\\\ back.aqx\n"
                                   "Name3=\"/home/ann/Jobs 2024/Line 2, roll.aqx\"\n"
                                   "Name4=/home/ann/Jobs 2024/50% speed.aqx\n"
                                   "Name5=/home/ann/Jobs 2024/Wickler \xc3\xbc\xc3\xa9.aqx\n"
                                   "Title1=plain.aqx\n"
                                   "Title2=\" back.aqx\"\n"
                                   "Title3=\"Line 2, roll.aqx\"\n"
                                   "Title4=50% speed.aqx\n"
                                   "Title5=Wickler \xc3\xbc\xc3\xa9.aqx\n";
        const QString folder = QStringLiteral("/home/ann/Jobs 2024/");
        // The names and titles these lines must read back as once quotes and escapes are removed.
        const QStringList names = {folder + "plain.aqx", folder + "#\"quoted\" \\ back.aqx",
                                   folder + "Line 2, roll.aqx", folder + "50% speed.aqx",
                                   folder + QString::fromUtf8("Wickler \xc3\xbc\xc3\xa9.aqx")};
        const QStringList titles = {"plain.aqx", " back.aqx", "Line 2, roll.aqx", "50% speed.aqx",
                                    QString::fromUtf8("Wickler \xc3\xbc\xc3\xa9.aqx")};

        // Write puts the bytes in place before the window starts, and Bytes reads back what is
        // there after the window is gone.
        const SettingsFile ini;
        QVERIFY(ini.Write(earlier));
        const QString added = MakeFile("new.aqx");
        {
            // The window lives in its own block so it is destroyed before the bytes are read
            // below.
            Window win;
            QVERIFY(win.Start());
            QCOMPARE(win->MRUFiles(), names);
            QCOMPARE(win->MRUTitles(), titles);
            QCOMPARE(win->MenuItem("mnuFileMRUItem(3)")->text(), QStringLiteral("&3 Line 2, roll.aqx"));
            Dialogs().openAnswers.append(added);
            win->TriggerItem("mnuFileOpen");
            // The new file goes first and the old five move down one, so the fifth old entry falls
            // off.
            QCOMPARE(win->MRUFiles(), QStringList({added}) + names.mid(0, 4));
        }
        const QByteArray written = ini.Bytes();
        // Each moved entry must be written one slot lower in the same quoting and escaping it was
        // read with.
        for (const char *line :
             {"Name2=/home/ann/Jobs 2024/plain.aqx\n", "Name3=/home/ann/Jobs 2024/#\\\"quoted\\\" \\\\ back.aqx\n",
              "Name4=\"/home/ann/Jobs 2024/Line 2, roll.aqx\"\n", "Name5=/home/ann/Jobs 2024/50% speed.aqx\n",
              "Title3=\" back.aqx\"\n", "Title4=\"Line 2, roll.aqx\"\n"})
            QVERIFY2(written.contains(line), line);
    }

    void checkoutSkipsTheQuestion()
    {
        Window win;
        QVERIFY(win.Start());
        Modify(win.Device());
        Global::SetCheckoutActive(Vb::True);
        // With checkout active the question is skipped: the call returns 0, shows nothing and
        // turns checkout off.
        QCOMPARE(win->PromptToSaveChanges(true), 0);
        QCOMPARE(Messages().Count(), 0);
        QVERIFY(!Global::CheckoutActive());
    }

    // Every save question comes before anything is lost, with Cancel; Cancel
    // (or a cancelled save dialog) keeps the program running with the changes.
    void exitWithChanges_data()
    {
        // answers go to the two devices' save questions in order. closes says whether the window
        // should close.
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<bool>("closes");
        QTest::newRow("Cancel keeps running") << QList<int>{MessageStyle::Cancel} << false;
        QTest::newRow("Yes, save dialog cancelled") << QList<int>{MessageStyle::Yes} << false;
        QTest::newRow("first No, second Cancel") << QList<int>{MessageStyle::No, MessageStyle::Cancel} << false;
        QTest::newRow("No to both") << QList<int>{MessageStyle::No, MessageStyle::No} << true;
    }
    void exitWithChanges()
    {
        QFETCH(QList<int>, answers);
        QFETCH(bool, closes);
        Window win;
        QVERIFY(win.Start());
        // A second device is added so there are two modified sets to ask about.
        QVERIFY(Global::AddNewDevice());
        ClassQXPID *first = Collection().Item(QVariant(qint16(1)));
        ClassQXPID *second = Collection().Item(QVariant(qint16(2)));
        Modify(first, QStringLiteral("one"));
        Modify(second, QStringLiteral("two"));
        for (int a : answers)
            Messages().Answer(a);
        // Close asks about each modified device in turn and stops at the first Cancel, or at a
        // cancelled save dialog after Yes.
        QCOMPARE(win.Close(), closes);
        // One question per answer given, device 1 before device 2. mid cuts the list to that
        // count, so the row with one Cancel expects only the first question.
        const QStringList expected =
            QStringList({Question("Unnamed"), "Unnamed from device Arvex QX 2 has been modified.\r\n\r\nSave changes?"})
                .mid(0, answers.size());
        QCOMPARE(MessageTexts(), expected);
        for (const RecordedMessage &m : Messages().Messages())
            QCOMPARE(m.style, 35);
        if (closes) {
            // A completed close removes every device from the collection.
            QCOMPARE(Collection().Count(), 0);
            return;
        }
        // Both devices, their changes and their marks are still there.
        QVERIFY(win->isVisible());
        QCOMPARE(Collection().Count(), 2);
        QCOMPARE(first->Notes(), QStringLiteral("one"));
        QVERIFY(first->SoftwareModifiedFlag());
        QVERIFY(second->SoftwareModifiedFlag());
        // A cancelled close writes no settings at all, the recent list included.
        QVERIFY(Settings().writes.isEmpty());
        QCOMPARE(win->windowTitle(), QStringLiteral("ArvexQX Link - [Unnamed*]"));
        // The marks are cleared so nothing is left modified when the window is destroyed.
        first->SetSoftwareModifiedFlag(false);
        second->SetSoftwareModifiedFlag(false);
    }

    void exitSavesWhenAsked()
    {
        Window win;
        QVERIFY(win.Start());
        Modify(win.Device(), QStringLiteral("kept at exit"));
        Messages().Answer(MessageStyle::Yes);
        Dialogs().saveAnswers.append(PathOf("exit.aqx"));
        // Yes with a name saves the device and then closes. The saved file becomes the first
        // recent entry in the settings.
        QVERIFY(win.Close());
        QCOMPARE(Messages().Count(), 1);
        QCOMPARE(NotesIn(PathOf("exit.aqx")), QStringLiteral("kept at exit"));
        QCOMPARE(Settings().Get("MRUList/Name1"), PathOf("exit.aqx"));
    }
};

// ARVEX_TEST_MAIN supplies main for this class. The moc include provides the Q_OBJECT code for a
// class declared in a .cpp file.
ARVEX_TEST_MAIN(TestMainFiles)
#include "tst_MainFiles.moc"
