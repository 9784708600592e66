// Watch windows as the user reaches them (Tools > Watch Window): items from
// drops, the dialog and files, damaged files (lines too long among them) and
// what is no watch file, a UTF-8 file with its byte-order mark (and one
// whose bytes are not UTF-8), a damaged file never written over by default,
// saves refused over what may not be replaced, the refresh per item's own
// device, editing, the pop-up menu, the watch-file commands, the modified
// mark of the caption and the close question, also at the program's exit.

#include "../blocks/BlockFixture.h"
#include "FormGraph.h"
#include "FormViewParameters.h"
#include "FormWatch.h"
#include "FormWatchAdd.h"
#include "GlobalBlockFrame.h"
#include "PathFunctions.h"
#include "TestMain.h"
#include "TextFit.h"
#include "Twips.h"
#include "ViewsFixture.h"
#include "WatchFile.h"
#include "WholeFile.h"

#include <QDir>
#include <QHeaderView>
#include <QScopeGuard>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace MainFixture;
using namespace ViewsFixture;

class TestFormWatch : public QObject
{
    Q_OBJECT

    std::unique_ptr<Window> win;
    QTemporaryDir files;

    FormWatch *NewWatch()
    {
        win->w->TriggerItem(QStringLiteral("mnuToolsWatchNew"));
        return Active<FormWatch>(*win);
    }
    static QStringList Column(FormWatch *w, int column)
    {
        QStringList out;
        for (int i = 0; i < w->ListView1()->topLevelItemCount(); ++i)
            out.append(w->ListView1()->topLevelItem(i)->text(column));
        return out;
    }
    static void Select(FormWatch *w, int position)
    {
        w->ListView1()->clearSelection();
        if (position > 0)
            w->ListView1()->topLevelItem(position - 1)->setSelected(true);
    }
    static void WriteBytes(const QString &path, const QByteArray &bytes)
    {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    static QByteArray ReadBytes(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QString DeviceName() const { return win->Device()->Name(); }
    // A child window's frame in the area.
    static QWidget *FrameOf(QWidget *w) { return w->parentWidget(); }
    // Tools > Watch Window > Open of a file, with no message left from before.
    FormWatch *OpenFromMenu(const QString &path)
    {
        Dialogs().openAnswers = {path};
        Messages().Clear();
        win->w->TriggerItem(QStringLiteral("mnuToolsWatchOpen"));
        return Active<FormWatch>(*win);
    }

private slots:
    void initTestCase()
    {
        InstallOnce();
        InstallHelpPages({QStringLiteral("html/Watch Windows.htm")});
        QVERIFY(files.isValid());
    }
    void init()
    {
        Reset();
        WriteFactory();
        BlockFixture::DefaultColours();
        win = std::make_unique<Window>();
        QVERIFY(win->Start());
    }
    void cleanup()
    {
        Messages().Clear();
        // Whatever is left closes without a question.
        for (int i = 0; i < 8; ++i)
            Messages().Answer(MessageStyle::No);
        win.reset();
    }

    // New gives Watch 1, 2, 3 and after closing them Watch 4; a new window
    // is empty and its Edit and Remove are greyed; the save items follow it.
    void newWindows()
    {
        QVERIFY(win->w->MenuItem(QStringLiteral("mnuToolsWatchNew"))->isEnabled());
        QStringList captions;
        QList<FormWatch *> windows;
        for (int i = 0; i < 3; ++i) {
            windows.append(NewWatch());
            QVERIFY(windows.last());
            captions.append(windows.last()->windowTitle());
        }
        QCOMPARE(captions, (QStringList{"Watch 1", "Watch 2", "Watch 3"}));
        win->w->mnuTools_Click();
        QVERIFY(win->w->MenuItem(QStringLiteral("mnuToolsWatchSave(0)"))->isEnabled());
        QVERIFY(win->w->MenuItem(QStringLiteral("mnuToolsWatchSave(1)"))->isEnabled());

        FormWatch *w = windows.last();
        QCOMPARE(w->ListView1()->columnCount(), 5);
        QCOMPARE(w->ListView1()->headerItem()->text(3), QStringLiteral("Value"));
        QTest::keyClick(w->ListView1(), Qt::Key_Delete);
        w->ShowPopupMenu(QPoint(5, 5));
        QVERIFY(!w->PopupAction(0x6000)->isEnabled());
        QVERIFY(w->PopupAction(0x6001)->isEnabled());
        QVERIFY(!w->PopupAction(0x6002)->isEnabled());
        w->PopupMenu()->hide();
        QVERIFY(!w->Modified());

        for (FormWatch *f : windows)
            f->parentWidget()->close();
        QTRY_VERIFY(win->w->MdiArea()->subWindowList().size() <= 1);
        win->w->mnuTools_Click();
        QVERIFY(!win->w->MenuItem(QStringLiteral("mnuToolsWatchSave(0)"))->isEnabled());
        QCOMPARE(NewWatch()->windowTitle(), QStringLiteral("Watch 4"));
    }

    // Drops go after the selected item; items of two devices each show their
    // own device; a rename loses the device and naming it back restores it.
    void dropsAndRefresh()
    {
        FormWatch *w = NewWatch();
        ClassQXPID *first = win->Device();
        first->SetParamUpdate(P1000, 100);
        QVERIFY(w->ListView1_DragDrop(Drag(P1000).get()));
        QVERIFY(w->ListView1_DragDrop(Drag(P100_00).get()));
        Select(w, 1);
        QVERIFY(w->ListView1_DragDrop(Drag(P1000).get()));
        QCOMPARE(Column(w, 0), (QStringList{"30", "30", "31"}));
        QCOMPARE(FormWatch::ItemKey(w->ListView1()->topLevelItem(1)), QStringLiteral("Key3"));
        QVERIFY(w->ListView1()->topLevelItem(1)->isSelected());
        QCOMPARE(w->ListView1()->topLevelItem(0)->text(FormWatch::ColDescription), QStringLiteral("P30"));
        QCOMPARE(w->ListView1()->topLevelItem(0)->text(FormWatch::ColDeviceType), QStringLiteral("Arvex QX"));
        QVERIFY(w->Modified());
        QVERIFY(Column(w, FormWatch::ColValue).join(QString()).isEmpty());
        QMimeData text;
        text.setText(QStringLiteral("30"));
        QVERIFY(!w->ListView1_DragDrop(&text));

        ClassQXPID *second = Collection().Add(QStringLiteral("Second"), 2);
        second->SetParamUpdate(P1000, 200);
        Global::SetCurrentDeviceKey(second->Key());
        Select(w, 3);
        QVERIFY(w->ListView1_DragDrop(Drag(PReadOnly).get()));
        QVERIFY(w->ListView1_DragDrop(Drag(P1000).get()));
        // Another type and a number beyond the device: not found, never a failure.
        w->AddWatch(QStringLiteral("Other QX"), QString(), qint16(P1000), DeviceName(), QStringLiteral("x"));
        w->AddWatch(QStringLiteral("Arvex QX"), QString(), qint16(9999), DeviceName(), QStringLiteral("y"));
        Messages().Clear();
        w->TimerUpdateWatch_Timer();
        QCOMPARE(Messages().Count(), 0);
        QCOMPARE(Column(w, FormWatch::ColValue),
                 (QStringList{"100", "100", Collection().QXFormat(0, 2), "0", "200", FormWatch::NotFoundText(),
                              FormWatch::NotFoundText()}));
        QTreeWidgetItem *readOnly = w->ListView1()->topLevelItem(3);
        QCOMPARE(readOnly->text(FormWatch::ColDeviceName), QStringLiteral("Second"));
        QCOMPARE(readOnly->foreground(2).color(), Global::StateColour(ParamStateReadOnly));
        QCOMPARE(readOnly->toolTip(0),
                 Global::GetParamStateText(Collection(), second->Key(), PReadOnly, ParamStateReadOnly));
        QCOMPARE(w->ListView1()->topLevelItem(0)->foreground(0).color(), Global::StateColour(ParamStateReadWrite));

        // Edit follows the state in the item's own device, whichever device is current.
        Global::SetCurrentDeviceKey(first->Key());
        Select(w, 4);
        w->ShowPopupMenu(QPoint(5, 5));
        QVERIFY(!w->PopupAction(0x6000)->isEnabled());
        QVERIFY(w->PopupAction(0x6002)->isEnabled());
        Select(w, 5);
        w->ShowPopupMenu(QPoint(5, 5));
        QVERIFY(w->PopupAction(0x6000)->isEnabled());
        w->PopupMenu()->hide();

        second->SetName(QStringLiteral("Renamed"));
        w->TimerUpdateWatch_Timer();
        QCOMPARE(readOnly->text(FormWatch::ColValue), FormWatch::NotFoundText());
        QCOMPARE(readOnly->foreground(2).color(), Global::StateColour(ParamStateReadOnly));
        w->ShowPopupMenu(QPoint(5, 5));
        QVERIFY(!w->PopupAction(0x6000)->isEnabled());
        w->PopupMenu()->hide();
        second->SetName(QStringLiteral("Second"));
        w->TimerUpdateWatch_Timer();
        QCOMPARE(readOnly->text(FormWatch::ColValue), QStringLiteral("0"));

        // Delete removes the selected item; the pop-up's Remove too.
        Select(w, 1);
        QTest::keyClick(w->ListView1(), Qt::Key_Delete);
        QCOMPARE(w->ListView1()->topLevelItemCount(), 6);
        Select(w, 1);
        w->PopupCommand(0x6002);
        QCOMPARE(w->ListView1()->topLevelItemCount(), 5);
        QCOMPARE(Column(w, 0).first(), QStringLiteral("31"));

        // Without a selection an addition goes last.
        Select(w, 0);
        QVERIFY(w->ListView1_DragDrop(Drag(PZero).get()));
        QCOMPARE(Column(w, 0).last(), QStringLiteral("32"));
    }

    void editFromAnItem()
    {
        FormWatch *w = NewWatch();
        QVERIFY(w->ListView1_DragDrop(Drag(P1000).get()));
        w->AddWatch(QStringLiteral("Arvex QX"), QString(), qint16(P1000), QStringLiteral("Nobody"),
                    QStringLiteral("n"));
        w->TimerUpdateWatch_Timer();
        BlockFixture::EditorScript editor(
            [](FormModifyValue &form) { BlockFixture::Enter(form, QStringLiteral("7")); });
        Select(w, 1);
        QTest::keyClick(w->ListView1(), Qt::Key_Return);
        QCOMPARE(editor.opened, 1);
        QCOMPARE(win->Device()->ParamValue(P1000), 7);
        Select(w, 2); // "Device not found!"
        w->ListView1_DblClick();
        QCOMPARE(editor.opened, 1);
        // A read-only item opens nothing.
        QVERIFY(w->ListView1_DragDrop(Drag(PReadOnly).get()));
        w->ListView1_DblClick();
        QCOMPARE(editor.opened, 1);
        w->ShowHelp();
        QCOMPARE(Help().pages.size(), 1);
        QVERIFY(Help().pages.last().endsWith(QStringLiteral("Watch Windows.htm")));
    }

    // Three items give four lines; reading them back gives the same items,
    // unmodified; Save of an opened window rewrites it without a dialog.
    void fileRoundTrip()
    {
        FormWatch *w = NewWatch();
        QVERIFY(w->ListView1_DragDrop(Drag(P1000).get()));
        QVERIFY(w->ListView1_DragDrop(Drag(P100_00).get()));
        w->AddWatch(QStringLiteral("Arvex QX"), QString(), qint16(5), QStringLiteral("Nobody"),
                    QStringLiteral("Edited, here"));
        const QString path = files.filePath(QStringLiteral("three.wat"));
        Dialogs().saveAnswers = {path};
        win->w->TriggerItem(QStringLiteral("mnuToolsWatchSave(0)"));
        QCOMPARE(Dialogs().saved.size(), 1);
        const FileDialogOptions &options = Dialogs().saved.first();
        QCOMPARE(options.title, QStringLiteral("Save Watch Window"));
        QCOMPARE(options.fileName, QStringLiteral("Watch 1"));
        QCOMPARE(options.filter, QStringLiteral("All Files (*.*)|*.*|Watch Window Files (*.wat)|*.wat"));
        QCOMPARE(options.filterIndex, 2);
        QCOMPARE(options.defaultExt, QStringLiteral("wat"));
        QVERIFY(options.overwritePrompt);
        QCOMPARE(w->windowTitle(), QStringLiteral("three.wat"));
        QCOMPARE(w->FileName(), path);
        QVERIFY(!w->Modified());
        const QByteArray name = DeviceName().toLatin1();
        QCOMPARE(ReadBytes(path),
                 QByteArray("3\r\n\"30\",\"" + name + "\",\"P30\",\"Arvex QX\"\r\n\"31\",\"" + name
                            + "\",\"P31\",\"Arvex QX\"\r\n\"5\",\"Nobody\",\"Edited, here\",\"Arvex QX\"\r\n"));

        Dialogs().openAnswers = {path};
        win->w->TriggerItem(QStringLiteral("mnuToolsWatchOpen"));
        QCOMPARE(Dialogs().opened.last().title, QStringLiteral("Open Watch Window"));
        QVERIFY(Dialogs().opened.last().fileMustExist);
        FormWatch *opened = Active<FormWatch>(*win);
        QVERIFY(opened && opened != w);
        QCOMPARE(opened->windowTitle(), QStringLiteral("three.wat"));
        QCOMPARE(Column(opened, 0), Column(w, 0));
        QCOMPARE(Column(opened, 2), Column(w, 2));
        QCOMPARE(Column(opened, 1), Column(w, 1));
        QVERIFY(!opened->Modified());
        QCOMPARE(FormWatch::ItemKey(opened->ListView1()->topLevelItem(0)), QStringLiteral("Key1"));
        opened->TimerUpdateWatch_Timer();
        QCOMPARE(opened->ListView1()->topLevelItem(2)->text(FormWatch::ColValue), FormWatch::NotFoundText());

        opened->DeleteWatch(3);
        win->w->TriggerItem(QStringLiteral("mnuToolsWatchSave(0)"));
        QCOMPARE(Dialogs().saved.size(), 1);
        QCOMPARE(ReadBytes(path).count("\r\n"), 3);
        // Save As proposes the caption without a trailing "*".
        opened->setWindowTitle(QStringLiteral("three.wat*"));
        win->w->TriggerItem(QStringLiteral("mnuToolsWatchSave(1)"));
        QCOMPARE(Dialogs().saved.last().fileName, QStringLiteral("three.wat"));
        QCOMPARE(opened->windowTitle(), QStringLiteral("three.wat*")); // cancelled: unchanged

        // An empty list is the single line 0.
        FormWatch *empty = NewWatch();
        empty->SetFileName(files.filePath(QStringLiteral("empty.wat")));
        empty->SaveWatch();
        QCOMPARE(ReadBytes(empty->FileName()), QByteArray("0\r\n"));
    }

    void badFiles_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("kept");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("reason");
        const QByteArray item30 = "\"30\",\"DEV\",\"B\",\"Arvex QX\"\r\n";
        const QByteArray item31 = "\"31\",\"DEV\",\"B\",\"Arvex QX\"\r\n";
        const auto items = [](const QByteArray &count, const QByteArray &lines) { return count + "\r\n" + lines; };
        QTest::newRow("fewer items than the count") << items("3", item30 + item31) << 2 << 4 << "ends after 2 of the 3";
        QTest::newRow("more items than the count") << items("1", item30 + item31 + item31) << 1 << 3 << "more items";
        QTest::newRow("item cut short") << items("2", item30 + "\"31\",\"DEV\"\r\n") << 1 << 3 << "after 2 of its 4";
        QTest::newRow("cut inside the last quoted field")
            << items("2", item30 + "\"31\",\"DEV\",\"Tension\",\"Arv") << 1 << 3 << "\"Arv\" has no closing quote";
        QTest::newRow("count with an open quote") << QByteArray("\"2") << 0 << 1 << "\"2\" has no closing quote";
        QTest::newRow("bad number after one")
            << items("2", item30 + "\"abc\",\"A\",\"B\",\"Arvex QX\"\r\n") << 1 << 3 << "\"abc\" is not a number";
        QTest::newRow("blank line between items") << items("2", item30 + "\r\n" + item31) << 1 << 3 << "not a number";
        QTest::newRow("count not a number") << QByteArray("x\r\n") << 0 << 1 << "count \"x\"";
        QTest::newRow("count negative") << items("-3", item30) << 0 << 1 << "count \"-3\"";
        QTest::newRow("count a fraction") << items("2.7", item30 + item31 + item31) << 0 << 1 << "count \"2.7\"";
        QTest::newRow("count beyond 16 bits") << items("32768", item30) << 0 << 1 << "count \"32768\"";
        QTest::newRow("empty file") << QByteArray("") << 0 << 1 << "empty";
        // A number its own device lacks: beyond the last, negative, beyond 16 bits.
        for (const char *param : {"547", "600", "32767", "-1", "-32768", "70000"})
            QTest::newRow(qPrintable(QStringLiteral("parameter %1").arg(param)))
                << items("2", item30 + "\"" + param + "\",\"DEV\",\"B\",\"Arvex QX\"\r\n") << 1 << 3
                << QStringLiteral("%1 is not a parameter of the device").arg(param);
        // Of a device not here, any number the format holds is kept.
        QTest::newRow("unknown device, negative")
            << items("1", "\"-1\",\"Nobody\",\"B\",\"Arvex QX\"\r\n") << 0 << 2 << "-1 is not a parameter number";
        QTest::newRow("missing") << QByteArray() << 0 << 0 << "File not found";
        // A line no watch file needs is refused at that line, its field quoted
        // only by its start; a quoted field is not followed into such a line.
        const QByteArray huge(1 << 20, '7');
        QTest::newRow("a megabyte count") << items(huge, item30) << 0 << 1 << "longer than the 4096 characters";
        QTest::newRow("a megabyte description")
            << items("2", item30 + "\"31\",\"DEV\",\"" + huge + "\",\"Arvex QX\"\r\n") << 1 << 3
            << "(it begins \"\"31\",";
        QTest::newRow("an open quote before a long line")
            << items("2", item30 + "\"31\",\"DEV\",\"B\r\n" + huge + "\",\"Arvex QX\"\r\n") << 1 << 4 << "longer than";
        QTest::newRow("a long line after the items") << items("1", item30 + huge) << 1 << 3 << "longer than";
        // After a UTF-8 byte-order mark, bytes that are not UTF-8 are damage at their line.
        QTest::newRow("not UTF-8 after the mark") << "\xEF\xBB\xBF"
                + items("2",
                        item30
                            + "\"31\",\"DEV\",\"Gr\xF6\xDF"
                              "e\",\"Arvex QX\"\r\n")
                                                  << 1 << 3 << "this line holds bytes that are not UTF-8";
        QTest::newRow("count not UTF-8 after the mark")
            << "\xEF\xBB\xBF" + items("1\xC3", item30) << 0 << 1 << "not UTF-8";
        QTest::newRow("a long number") << items("1",
                                                "\"" + QByteArray(4000, '1') + "x\",\"DEV\",\"B\",\"Arvex QX\"\r\n")
                                       << 0 << 2 << "\"1111111111111111111111111111111111111111...\" is not";
    }
    // A failed read names the file and the line (when it has one), shows the
    // error and keeps the items read before the damage, in order: the window
    // is then modified (its caption says so) and asks before closing; with
    // none read it stays empty and unmodified.
    void badFiles()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, kept);
        QFETCH(int, line);
        QFETCH(QString, reason);
        const QString path = files.filePath(QStringLiteral("bad.wat"));
        QFile::remove(path);
        if (line > 0)
            WriteBytes(path, bytes.replace("DEV", DeviceName().toLatin1()));
        FormWatch *w = OpenFromMenu(path);
        QVERIFY(w);
        QCOMPARE(Messages().Count(), 1);
        QCOMPARE(Messages().Last().style, 0);
        const QString text = Messages().Last().text;
        QVERIFY2(text.contains(PathFunctions::Unbreakable(path)) && text.contains(reason), qPrintable(text));
        // Short enough that the box shows the whole message.
        QVERIFY2(text.size() < PathFunctions::Unbreakable(path).size() + 200, qPrintable(text));
        if (line > 0)
            QVERIFY2(text.contains(QStringLiteral("line %1:").arg(line)), qPrintable(text));
        QCOMPARE(Column(w, 0), (QStringList{"30", "31"}).mid(0, kept));
        QCOMPARE(w->FileName(), QString());
        QCOMPARE(w->Modified(), kept > 0);
        QCOMPARE(w->windowTitle(), kept > 0 ? QStringLiteral("bad.wat*") : QStringLiteral("bad.wat"));
        Messages().Clear();
        Messages().Answer(MessageStyle::No);
        w->parentWidget()->close();
        QCOMPARE(Messages().Count(), kept > 0 ? 1 : 0);

        // Into a window that holds items: they stay, the read ones after them.
        FormWatch *held = NewWatch();
        QVERIFY(held->ListView1_DragDrop(Drag(P1000).get()));
        held->SetFileName(path);
        held->OpenWatch();
        QCOMPARE(held->ListView1()->topLevelItemCount(), 1 + kept);
        QVERIFY(held->Modified());
    }

    // A window filled from a damaged file keeps no file name: Save, Save As
    // and the close question's default answer ask where to save, and the
    // damaged file stays byte for byte, the item after the damage with it.
    void damagedFileIsKept()
    {
        const QString path = files.filePath(QStringLiteral("damaged.wat"));
        const QByteArray name = DeviceName().toLatin1();
        const QByteArray damaged = "4\r\n\"30\",\"" + name + "\",\"A\",\"Arvex QX\"\r\n\"31\",\"" + name
            + "\",\"B\",\"Arvex QX\"\r\n\"x32\",\"" + name + "\",\"C\",\"Arvex QX\"\r\n\"33\",\"" + name
            + "\",\"D\",\"Arvex QX\"\r\n";
        WriteBytes(path, damaged);
        FormWatch *w = OpenFromMenu(path);
        QPointer<FormWatch> guard(w);
        QVERIFY(w);
        QCOMPARE(Messages().Count(), 1);
        QVERIFY2(Messages().Last().text.contains(QStringLiteral("line 4:"))
                     && Messages().Last().text.endsWith(QStringLiteral("\r\nSave asks for a new file name.")),
                 qPrintable(Messages().Last().text));
        QCOMPARE(Column(w, FormWatch::ColTag), (QStringList{"30", "31"}));
        QVERIFY(w->Modified());
        QCOMPARE(w->FileName(), QString());
        QCOMPARE(w->windowTitle(), QStringLiteral("damaged.wat*"));

        Dialogs().Clear();
        win->w->TriggerItem(QStringLiteral("mnuToolsWatchSave(0)"));
        QCOMPARE(Dialogs().saved.size(), 1);
        QCOMPARE(Dialogs().saved.last().fileName, QStringLiteral("damaged.wat"));
        QCOMPARE(ReadBytes(path), damaged);

        // Closing with the default answers: Yes, then the dialog's Cancel.
        Messages().Clear();
        w->parentWidget()->close();
        QCOMPARE(Messages().Count(), 1);
        QCOMPARE(Dialogs().saved.size(), 2);
        QVERIFY(guard);
        QCOMPARE(ReadBytes(path), damaged);

        // Saved elsewhere, it is that file's window; the damaged one stays.
        const QString elsewhere = files.filePath(QStringLiteral("rescued.wat"));
        Dialogs().saveAnswers = {elsewhere};
        win->w->TriggerItem(QStringLiteral("mnuToolsWatchSave(1)"));
        QCOMPARE(w->FileName(), elsewhere);
        QCOMPARE(WatchFile::Read(elsewhere).size(), 2);
        QVERIFY(!w->Modified());
        QCOMPARE(ReadBytes(path), damaged);
    }

    // A save over what may not be replaced says why and leaves it as it was;
    // the window keeps its changes. A Save As refused (also where even root
    // may not write) leaves the window's caption and file as they were, so
    // its next Save goes to its own file again.
    void saveRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<bool>("saveAs");
        QTest::newRow("read-only file") << "read-only"
                                        << "the Read Only attribute is set" << false;
        QTest::newRow("link to a read-only file") << "read-only link"
                                                  << "the Read Only attribute is set (it links to" << false;
        QTest::newRow("pipe") << "pipe"
                              << "it is a device, pipe or socket, not a file" << false;
        QTest::newRow("its permission bits cannot be kept")
            << "bits"
            << "its permission bits could not be kept: Operation not permitted" << false;
        QTest::newRow("Save As over a read-only file") << "read-only"
                                                       << "the Read Only attribute is set" << true;
        QTest::newRow("Save As into a missing folder") << "missing folder"
                                                       << "does not exist" << true;
        QTest::newRow("Save As under a file") << "under a file"
                                              << "Not a directory" << true;
    }
    void saveRefused()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QFETCH(bool, saveAs);
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("file.wat"));
        QString path = folder.filePath(QStringLiteral("kept.wat"));
        if (kind == QLatin1String("missing folder"))
            path = folder.filePath(QStringLiteral("missing/kept.wat"));
        else if (kind == QLatin1String("under a file"))
            path = file + QStringLiteral("/kept.wat");
        const QByteArray old = "0\r\n";
        const auto noFault = qScopeGuard([] { WholeFile::SetCopyFault({}); });
        if (kind == QLatin1String("under a file")) {
            WriteBytes(file, old);
        } else if (kind == QLatin1String("pipe")) {
            QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0644), 0);
        } else if (kind == QLatin1String("bits")) {
            // Bits the new file, made private, lacks.
            WriteBytes(path, old);
            QCOMPARE(chmod(QFile::encodeName(path).constData(), 0644), 0);
            WholeFile::SetCopyFault([](WholeFile::Kept what) { return what == WholeFile::Kept::Mode ? EPERM : 0; });
        } else if (kind.startsWith(QLatin1String("read-only"))) {
            const QString written = kind == QLatin1String("read-only") ? path : file;
            WriteBytes(written, old);
            QCOMPARE(chmod(QFile::encodeName(written).constData(), 0444), 0);
            if (written != path)
                QVERIFY(QFile::link(written, path));
        }
        FormWatch *w = NewWatch();
        QVERIFY(w->ListView1_DragDrop(Drag(P1000).get()));
        // Save As starts from a window saved to a file of its own, changed since.
        const QString own = files.filePath(QStringLiteral("own.wat"));
        if (saveAs) {
            Dialogs().Clear();
            Dialogs().saveAnswers = {own};
            win->w->TriggerItem(QStringLiteral("mnuToolsWatchSave(1)"));
            QCOMPARE(w->FileName(), own);
            QVERIFY(w->ListView1_DragDrop(Drag(P100_00).get()));
            QCOMPARE(w->windowTitle(), QStringLiteral("own.wat*"));
            Dialogs().saveAnswers = {path};
        } else {
            w->SetFileName(path);
        }
        Messages().Clear();
        win->w->TriggerItem(saveAs ? QStringLiteral("mnuToolsWatchSave(1)") : QStringLiteral("mnuToolsWatchSave(0)"));
        QCOMPARE(Messages().Count(), 1);
        const QString text = Messages().Last().text;
        QVERIFY2(
            text.startsWith(QStringLiteral("Could not write the watch file %1: ").arg(PathFunctions::Unbreakable(path)))
                && text.contains(reason),
            qPrintable(text));
        QVERIFY(w->Modified());
        if (kind == QLatin1String("pipe")) {
            QVERIFY(!QFileInfo(path).isFile());
        } else if (kind == QLatin1String("missing folder") || kind == QLatin1String("under a file")) {
            QVERIFY(!QFileInfo::exists(path));
        } else {
            QCOMPARE(ReadBytes(path), old);
            QCOMPARE(QFileInfo(path).isSymLink(), kind == QLatin1String("read-only link"));
        }
        const QStringList listing =
            QDir(folder.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        QCOMPARE(listing.size(),
                 kind == QLatin1String("read-only link")       ? 2
                     : kind == QLatin1String("missing folder") ? 0
                                                               : 1);
        if (!saveAs)
            return;
        // The window is still its own file's, changed; Save writes there without asking.
        QCOMPARE(w->windowTitle(), QStringLiteral("own.wat*"));
        QCOMPARE(w->FileName(), own);
        Dialogs().Clear();
        Messages().Clear();
        win->w->TriggerItem(QStringLiteral("mnuToolsWatchSave(0)"));
        QCOMPARE(Dialogs().saved.size(), 0);
        QCOMPARE(Messages().Count(), 0);
        QCOMPARE(WatchFile::Read(own).size(), 2);
        QVERIFY(!w->Modified());
        QCOMPARE(w->windowTitle(), QStringLiteral("own.wat"));
    }

    // The most items a file holds open whole, in order, the last selected;
    // the first and last parameter of the device are parameters.
    void largestFile()
    {
        QList<WatchItemRecord> records;
        for (int i = 0; i < WatchFile::MaxItems; ++i)
            records.append({qint16(i % 547), DeviceName(), QStringLiteral("D%1").arg(i), QStringLiteral("Arvex QX")});
        const QString path = files.filePath(QStringLiteral("largest.wat"));
        WatchFile::Write(path, records);
        FormWatch *w = OpenFromMenu(path);
        QVERIFY(w);
        QCOMPARE(Messages().Count(), 0);
        QTreeWidget *list = w->ListView1();
        QCOMPARE(list->topLevelItemCount(), WatchFile::MaxItems);
        QVERIFY(!w->Modified());
        QTreeWidgetItem *last = list->topLevelItem(WatchFile::MaxItems - 1);
        QCOMPARE(last->text(FormWatch::ColTag), QString::number((WatchFile::MaxItems - 1) % 547));
        QCOMPARE(last->text(FormWatch::ColDescription), QStringLiteral("D32766"));
        QCOMPARE(FormWatch::ItemKey(last), QStringLiteral("Key32767"));
        QCOMPARE(list->topLevelItem(547)->text(FormWatch::ColTag), QStringLiteral("0"));
        QCOMPARE(list->selectedItems(), QList<QTreeWidgetItem *>{last});
    }

    // A line of the longest length is read and written; one character more
    // is refused by the save, the old file kept.
    void longestLine()
    {
        FormWatch *w = NewWatch();
        const QString path = files.filePath(QStringLiteral("longest.wat"));
        w->SetFileName(path);
        const QString frame = QStringLiteral("\"30\",\"%1\",\"\",\"Arvex QX\"").arg(DeviceName());
        const QString longest(WatchFile::MaxLineBytes - frame.size(), QLatin1Char('d'));
        w->AddWatch(QStringLiteral("Arvex QX"), QString(), qint16(30), DeviceName(), longest);
        Messages().Clear();
        w->SaveWatch();
        QCOMPARE(Messages().Count(), 0);
        QVERIFY(!w->Modified());
        QCOMPARE(WatchFile::Read(path).value(0).description, longest);

        const QByteArray old = ReadBytes(path);
        w->AddWatch(QStringLiteral("Arvex QX"), QString(), qint16(31), DeviceName(), longest + QLatin1Char('e'));
        w->SaveWatch();
        QCOMPARE(Messages().Count(), 1);
        const QString text = Messages().Last().text;
        QVERIFY2(text.startsWith(QStringLiteral("Watch item 31 (dddd")) && text.contains(QStringLiteral("not saved"))
                     && text.size() < 300,
                 qPrintable(text));
        QCOMPARE(ReadBytes(path), old);
        QVERIFY(w->Modified());
    }

    // A UTF-8 file from a text editor, with its byte-order mark, opens as UTF-8.
    void byteOrderMark()
    {
        const QString path = files.filePath(QStringLiteral("utf8.wat"));
        WriteBytes(path,
                   "\xEF\xBB\xBF"
                   "1\r\n\"30\",\""
                       + DeviceName().toUtf8()
                       + "\",\"Gr\xC3\xB6\xC3\x9F"
                         "e\",\"Arvex QX\"\r\n");
        FormWatch *w = OpenFromMenu(path);
        QVERIFY(w);
        QCOMPARE(Messages().Count(), 0);
        QCOMPARE(Column(w, FormWatch::ColTag), QStringList{QStringLiteral("30")});
        QCOMPARE(Column(w, FormWatch::ColDescription), QStringList{QStringLiteral("Gr\u00f6\u00dfe")});
        QVERIFY(!w->Modified());
    }

    // Only a regular file of a watch file's size is read: a pipe, a device
    // and a folder are refused at once, a file too large without reading it.
    void notAWatchFile_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("pipe") << "pipe"
                              << "device, pipe or socket";
        QTest::newRow("endless device") << "/dev/zero"
                                        << "device, pipe or socket";
        QTest::newRow("folder") << "folder"
                                << "is a folder";
        QTest::newRow("too large") << "large"
                                   << "too large";
        QTest::newRow("link loop") << "loop"
                                   << "is a symbolic link that never reaches a file (a link loop)";
    }
    void notAWatchFile()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QString path = kind;
        if (kind == QLatin1String("pipe")) {
            path = files.filePath(QStringLiteral("pipe.wat"));
            QFile::remove(path);
            QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (kind == QLatin1String("folder")) {
            path = files.filePath(QStringLiteral("folder.wat"));
            QVERIFY(QDir().mkpath(path));
        } else if (kind == QLatin1String("large")) {
            path = files.filePath(QStringLiteral("large.wat"));
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("1\r\n");
            QVERIFY(f.resize(qint64(64) << 20)); // sparse: no disk taken
        } else if (kind == QLatin1String("loop")) {
            path = files.filePath(QStringLiteral("loop.wat"));
            QFile::remove(path);
            QVERIFY(QFile::link(path, path));
        }
        // A program stuck opening the pipe would be waiting for a writer:
        // a writer that finds a reader lets it go and tells.
        std::atomic<bool> done{false}, readerWaited{false};
        std::thread writer;
        if (kind == QLatin1String("pipe"))
            writer = std::thread([&, name = QFile::encodeName(path)] {
                while (!done) {
                    const int fd = ::open(name.constData(), O_WRONLY | O_NONBLOCK);
                    if (fd >= 0) {
                        readerWaited = true;
                        ::close(fd);
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                }
            });
        FormWatch *w = OpenFromMenu(path);
        done = true;
        if (writer.joinable())
            writer.join();
        QVERIFY(!readerWaited);
        QVERIFY(w);
        QCOMPARE(Messages().Count(), 1);
        QVERIFY2(Messages().Last().text.contains(path) && Messages().Last().text.contains(reason),
                 qPrintable(Messages().Last().text));
        QCOMPARE(w->ListView1()->topLevelItemCount(), 0);
        QVERIFY(!w->Modified());
    }

    // Unsaved changes show as a "*" at the end of the caption, which a save
    // takes away; the close question names the window without it.
    void modifiedCaption()
    {
        FormWatch *w = NewWatch();
        QCOMPARE(w->windowTitle(), QStringLiteral("Watch 1"));
        QVERIFY(w->ListView1_DragDrop(Drag(P1000).get()));
        QCOMPARE(w->windowTitle(), QStringLiteral("Watch 1*"));
        QCOMPARE(w->parentWidget()->windowTitle(), QStringLiteral("Watch 1*"));
        w->TimerUpdateWatch_Timer();
        QCOMPARE(TextFit::Problems(w->parentWidget()), QStringList());
        QVERIFY(SaveScreenshot(w->parentWidget(), QStringLiteral("FormWatch")));
        Messages().Answer(MessageStyle::Cancel);
        w->parentWidget()->close();
        QCOMPARE(Messages().Last().text, QStringLiteral("Watch 1 has been modified.\r\n\r\nSave Changes?"));

        const QString path = files.filePath(QStringLiteral("caption.wat"));
        Dialogs().saveAnswers = {path};
        win->w->TriggerItem(QStringLiteral("mnuToolsWatchSave(0)"));
        QCOMPARE(Dialogs().saved.last().fileName, QStringLiteral("Watch 1"));
        QCOMPARE(w->windowTitle(), QStringLiteral("caption.wat"));
        w->DeleteWatch(1);
        QCOMPARE(w->windowTitle(), QStringLiteral("caption.wat*"));
        win->w->TriggerItem(QStringLiteral("mnuToolsWatchSave(0)"));
        QCOMPARE(w->windowTitle(), QStringLiteral("caption.wat"));

        // A save that fails keeps the mark.
        w->AddWatch(QStringLiteral("Arvex QX"), QString(), qint16(31), DeviceName(), QStringLiteral("12\" roll"));
        Messages().Clear();
        w->SaveWatch();
        QCOMPARE(Messages().Count(), 1);
        QCOMPARE(w->windowTitle(), QStringLiteral("caption.wat*"));
    }

    // A double quote cannot be stored: refused with the item named, the old file kept.
    void quoteRefused()
    {
        FormWatch *w = NewWatch();
        const QString path = files.filePath(QStringLiteral("quote.wat"));
        w->SetFileName(path);
        QVERIFY(w->ListView1_DragDrop(Drag(P1000).get()));
        w->SaveWatch();
        const QByteArray old = ReadBytes(path);
        w->AddWatch(QStringLiteral("Arvex QX"), QString(), qint16(31), DeviceName(), QStringLiteral("12\" roll"));
        Messages().Clear();
        w->SaveWatch();
        QCOMPARE(Messages().Count(), 1);
        QVERIFY2(Messages().Last().text.contains(QStringLiteral("12\" roll")), qPrintable(Messages().Last().text));
        QCOMPARE(ReadBytes(path), old);
        QVERIFY(w->Modified());
    }

    void closeQuestion()
    {
        FormWatch *w = NewWatch();
        QPointer<FormWatch> guard(w);
        QVERIFY(w->ListView1_DragDrop(Drag(P1000).get()));
        Messages().Clear();
        Messages().Answer(MessageStyle::Cancel);
        w->parentWidget()->close();
        QVERIFY(guard);
        QCOMPARE(Messages().Last().text, QStringLiteral("Watch 1 has been modified.\r\n\r\nSave Changes?"));
        QCOMPARE(Messages().Last().style, 35);
        QCOMPARE(Messages().Last().caption, QStringLiteral("Save Watch Window Changes"));

        // Yes, then the file dialog cancelled: still open, its menu still works.
        Messages().Answer(MessageStyle::Yes);
        w->parentWidget()->close();
        QVERIFY(guard);
        QCOMPARE(Dialogs().saved.size(), 1);
        w->ShowPopupMenu(QPoint(2, 2));
        QVERIFY(w->PopupMenu());
        w->PopupMenu()->hide();

        // Yes with a file chosen: saved, then closed.
        const QString path = files.filePath(QStringLiteral("closing.wat"));
        Dialogs().saveAnswers = {path};
        Messages().Answer(MessageStyle::Yes);
        w->parentWidget()->close();
        QTRY_VERIFY(!guard);
        QCOMPARE(WatchFile::Read(path).size(), 1);

        // No: closes without saving.
        FormWatch *other = NewWatch();
        QPointer<FormWatch> otherGuard(other);
        QVERIFY(other->ListView1_DragDrop(Drag(P1000).get()));
        other->SetFileName(files.filePath(QStringLiteral("never.wat")));
        Messages().Answer(MessageStyle::No);
        other->parentWidget()->close();
        QTRY_VERIFY(!otherGuard);
        QVERIFY(!QFile::exists(files.filePath(QStringLiteral("never.wat"))));

        // A modified window that is not active saves itself, not the active one.
        FormWatch *back = NewWatch();
        QPointer<FormWatch> backGuard(back);
        QVERIFY(back->ListView1_DragDrop(Drag(P100_00).get()));
        back->SetFileName(files.filePath(QStringLiteral("back.wat")));
        FormWatch *front = NewWatch();
        QVERIFY(front->ListView1_DragDrop(Drag(P1000).get()));
        QCOMPARE(Active<FormWatch>(*win), front);
        Messages().Answer(MessageStyle::Yes);
        back->parentWidget()->close();
        QTRY_VERIFY(!backGuard);
        QCOMPARE(WatchFile::Read(files.filePath(QStringLiteral("back.wat"))).first().param, qint16(P100_00));
        QVERIFY(front->Modified());
    }

    // The program's exit (the toolbar's Exit, File > Exit, the main window's
    // close box) asks a changed watch window's question before anything else
    // ends: Yes saves (Save As where it has no file, cancelled or refused
    // keeping the program and the window without a file), No drops it,
    // Cancel keeps the program running.
    // The exit asks every question before any window closes: kept by Cancel
    // at any of them (the watch question, its Save As, the set's question),
    // the watch window and the Graph and List All Parameters opened after
    // it are all still open, the watch window as it was.
    void exitAsksTheWatchQuestion_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("hasFile");
        QTest::addColumn<QString>("saveAs"); // the Save As answer: "" cancels it
        QTest::addColumn<int>("setAnswer");  // 0: the set is not changed
        QTest::addColumn<bool>("ends");
        for (const char *way : {"toolbar Exit", "File > Exit", "close box"}) {
            QTest::addRow("%s, Yes", way) << way << int(MessageStyle::Yes) << true << "" << 0 << true;
            QTest::addRow("%s, No", way) << way << int(MessageStyle::No) << true << "" << 0 << true;
            QTest::addRow("%s, Cancel", way) << way << int(MessageStyle::Cancel) << true << "" << 0 << false;
        }
        QTest::newRow("Yes, Save As chosen") << "close box" << int(MessageStyle::Yes) << false << "chosen" << 0 << true;
        QTest::newRow("Yes, Save As cancelled") << "close box" << int(MessageStyle::Yes) << false << "" << 0 << false;
        QTest::newRow("Yes, Save As refused")
            << "close box" << int(MessageStyle::Yes) << false << "refused" << 0 << false;
        QTest::newRow("No, the set's question Cancel")
            << "File > Exit" << int(MessageStyle::No) << true << "" << int(MessageStyle::Cancel) << false;
        QTest::newRow("Yes, the set's question Cancel")
            << "File > Exit" << int(MessageStyle::Yes) << true << "" << int(MessageStyle::Cancel) << false;
        QTest::newRow("No, the set's question No")
            << "close box" << int(MessageStyle::No) << true << "" << int(MessageStyle::No) << true;
    }
    void exitAsksTheWatchQuestion()
    {
        QFETCH(QString, way);
        QFETCH(int, answer);
        QFETCH(bool, hasFile);
        QFETCH(QString, saveAs);
        QFETCH(int, setAnswer);
        QFETCH(bool, ends);
        const QString path = files.filePath(QStringLiteral("at-exit.wat"));
        QFile::remove(path);
        FormWatch *w = NewWatch();
        QPointer<FormWatch> guard(w);
        QVERIFY(w->ListView1_DragDrop(Drag(P1000).get()));
        QVERIFY(w->windowTitle().endsWith(QLatin1Char('*')));
        if (hasFile)
            w->SetFileName(path);
        if (saveAs == QLatin1String("chosen"))
            Dialogs().saveAnswers = {path};
        else if (saveAs == QLatin1String("refused"))
            Dialogs().saveAnswers = {files.filePath(QStringLiteral("missing/at-exit.wat"))};
        // Opened after the watch window, so a close in Window > Close All's
        // order would reach them first.
        win->w->TriggerItem(QStringLiteral("mnuGraph"));
        win->w->TriggerItem(QStringLiteral("mnuListParameters(0)"));
        QPointer<FormGraph> graph = FormGraph::Loaded();
        QPointer<FormViewParameters> list = FormViewParameters::Loaded();
        QVERIFY(graph && list);
        if (setAnswer != 0)
            win->Device()->SetSoftwareModifiedFlag(true);
        Messages().Clear();
        Messages().Answer(answer);
        if (setAnswer != 0)
            Messages().Answer(setAnswer);

        MDIFormMain *main = win->w.get();
        if (way == QLatin1String("toolbar Exit"))
            main->MDIToolbar_ButtonClick(QStringLiteral("Exit"));
        else if (way == QLatin1String("File > Exit"))
            main->TriggerItem(QStringLiteral("mnuFileExit"));
        else
            main->close();
        QVERIFY(EventLoopWait([main] { return !main->Closing(); }, MDIFormMain::PortCloseWaitMs + 10000));

        QVERIFY(Messages().Count() >= 1);
        QCOMPARE(Messages().Messages().first().caption, QStringLiteral("Save Watch Window Changes"));
        QCOMPARE(Messages().Messages().first().text, QStringLiteral("Watch 1 has been modified.\r\n\r\nSave Changes?"));
        if (setAnswer != 0) {
            QCOMPARE(Messages().Count(), 2);
            QVERIFY(Messages().Last().text.contains(QStringLiteral("has been modified.\r\n\r\nSave changes?")));
        }
        QCOMPARE(main->IsUnloaded(), ends);
        const bool saved = answer == MessageStyle::Yes && (hasFile || saveAs == QLatin1String("chosen"));
        QCOMPARE(QFile::exists(path), saved);
        if (saved)
            QCOMPARE(WatchFile::Read(path).size(), 1);
        if (!ends) {
            // Kept as it was (changed unless its Yes saved it), the other
            // windows open, and the program runs on.
            QVERIFY(guard);
            QCOMPARE(guard->Modified(), !saved);
            QCOMPARE(guard->FileName(), hasFile ? path : QString());
            QCOMPARE(guard->windowTitle(), saved ? QStringLiteral("Watch 1") : QStringLiteral("Watch 1*"));
            QVERIFY(graph && list);
            QVERIFY(!FrameOf(graph)->isHidden() && !FrameOf(list)->isHidden());
            int shown = 0;
            for (const QMdiSubWindow *sub : win->w->MdiArea()->subWindowList())
                shown += !sub->isHidden();
            QCOMPARE(shown, 3);
            QVERIFY(main->isEnabled());
            QVERIFY(!main->Closing());
            // Its next close asks again.
            Messages().Clear();
            Messages().Answer(MessageStyle::Cancel);
            FrameOf(guard)->close();
            QCOMPARE(Messages().Count(), int(guard->Modified()));
            QVERIFY(guard);
        }
    }

    void addDialog()
    {
        FormWatch *w = NewWatch();
        w->ShowPopupMenu(QPoint(2, 2));
        w->PopupMenu()->hide();
        w->PopupCommand(0x6001);
        FormWatchAdd *dialog = w->AddDialog();
        QVERIFY(dialog && dialog->isVisible());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Add to Watch Window"));
        QCOMPARE(dialog->ParentFrm(), w);
        dialog->TextTag()->setText(QStringLiteral("5"));
        QCOMPARE(dialog->TextDescription()->text(), QStringLiteral("P5"));
        dialog->TextTag()->setText(QStringLiteral("999"));
        QVERIFY(dialog->TextDescription()->text().isEmpty());
        dialog->TextTag()->setText(QStringLiteral("-1"));
        QVERIFY(dialog->TextDescription()->text().isEmpty());
        Messages().Clear();
        dialog->CommandAdd()->click();
        QCOMPARE(Messages().Count(), 1);
        QCOMPARE(Messages().Last().text, QStringLiteral("Please enter a numeric value\r\nbetween 0 and 546."));
        QCOMPARE(Messages().Last().style, 48);
        QCOMPARE(Messages().Last().caption, Global::ProgramTitle());
        QCOMPARE(w->ListView1()->topLevelItemCount(), 0);

        dialog->TextTag()->setText(QStringLiteral("30"));
        dialog->TextDescription()->setText(QStringLiteral("Line speed"));
        dialog->CommandAdd()->click();
        dialog->TextTag()->setText(QStringLiteral("31"));
        dialog->CommandAdd()->click();
        QVERIFY(dialog->isVisible());
        QCOMPARE(Column(w, 2), (QStringList{"Line speed", "P31"}));
        QCOMPARE(Column(w, 1), (QStringList{DeviceName(), DeviceName()}));
        dialog->CommandClose()->click();
        QVERIFY(!dialog->isVisible());

        // Opened again, and after each Add by Enter, the tag box's text is
        // selected: what is typed next replaces it.
        w->PopupCommand(0x6001);
        QVERIFY(dialog->isVisible());
        QCOMPARE(dialog->TextTag()->selectedText(), QStringLiteral("31"));
        QVERIFY(SaveScreenshot(dialog, QStringLiteral("FormWatchAdd")));
        QTest::keyClicks(dialog->TextTag(), QStringLiteral("63"));
        QTest::keyClick(dialog->TextTag(), Qt::Key_Return);
        QTest::keyClicks(dialog->TextTag(), QStringLiteral("190"));
        QCOMPARE(dialog->TextTag()->text(), QStringLiteral("190"));
        QTest::keyClick(dialog->TextTag(), Qt::Key_Return);
        QCOMPARE(Column(w, 0), (QStringList{"30", "31", "63", "190"}));
        QCOMPARE(dialog->TextTag()->selectedText(), QStringLiteral("190"));
        QTest::keyClick(dialog, Qt::Key_Escape);
        QVERIFY(!dialog->isVisible());
    }

    // A new window, opened from its menu item, shows every column whole with
    // its caption, in the program's font and in a larger one.
    void newWindowShowsEveryColumn_data()
    {
        QTest::addColumn<double>("scale");
        QTest::newRow("program font") << 1.0;
        QTest::newRow("larger font") << 1.6;
    }
    void newWindowShowsEveryColumn()
    {
        QFETCH(double, scale);
        const QFont font = QApplication::font();
        const auto restore = qScopeGuard([&] { QApplication::setFont(font); });
        QFont larger = font;
        larger.setPointSizeF(font.pointSizeF() * scale);
        QApplication::setFont(larger);
        FormWatch *w = NewWatch();
        QVERIFY(w && QTest::qWaitForWindowExposed(w));
        const QHeaderView *header = w->ListView1()->header();
        QVERIFY2(header->length() <= w->ListView1()->viewport()->width(),
                 qPrintable(QStringLiteral("columns %1 wide in %2")
                                .arg(header->length())
                                .arg(w->ListView1()->viewport()->width())));
        for (int c = FormWatch::ColTag; c <= FormWatch::ColDeviceType; ++c)
            QVERIFY2(header->sectionSize(c) >= header->sectionSizeHint(c), qPrintable(QString::number(c)));
        QVERIFY(header->sectionSize(FormWatch::ColDeviceType) >= 1500 / Twips::PerPixel);
        QCOMPARE(TextFit::Problems(w->parentWidget()), QStringList());
        if (scale == 1.0)
            QVERIFY(SaveScreenshot(w->parentWidget(), QStringLiteral("FormWatchNew")));
    }
};

ARVEX_TEST_MAIN(TestFormWatch)
#include "tst_FormWatch.moc"
