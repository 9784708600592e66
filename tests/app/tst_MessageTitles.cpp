// Messages as the program's own message box shows them, from a normally
// started main window: a message given no caption carries the program title
// (the chart's export, the builder's cancel), a caption given is kept,
// every box is wide enough for its caption, and a path a message names stays
// on one line of the box and is copied (Ctrl+C) as the path itself.

#include "FormGraph.h"
#include "MainWindowFixture.h"
#include "Measurable.h"
#include "MessageBoxHost.h"
#include "PathFunctions.h"
#include "TestMain.h"
#include "WindowFit.h"

#include <QAbstractButton>
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QTimer>
#include <QToolBar>
#include <QtMath>

using namespace MainFixture;

namespace {

// What a BoxWatch noted of one message box before answering it. The tests read an empty unsettled
// as "measured" and then require width to be at least captionNeeds.
struct Shown
{
    QString title;
    QString text;
    int width = 0;
    // The width the box's caption needs, as WindowFit::CaptionWidth reports it for that box.
    int captionNeeds = 0;
    QString unsettled; // why its width could not be measured
};

// Answers every message box that comes up (with its Escape button) after
// noting what it showed; closes any other modal window as Cancel.
class BoxWatch
{
public:
    // Answers boxes by polling rather than from the code that shows them. A modal box blocks its
    // caller in a nested event loop, and that loop still delivers this timer's ticks, so the box
    // is seen and answered while the caller waits.
    BoxWatch()
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // With no modal window open, the tick does nothing and polling goes on.
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            if (auto *box = qobject_cast<QMessageBox *>(modal)) {
                // Waited on before the width is read, so the width is the settled one; the
                // returned text says why it could not settle.
                const QString unsettled = Measurable::Wait(box);
                boxes.append({box->windowTitle(), box->text(), box->width(), WindowFit::CaptionWidth(box), unsettled});
                // A box without an escape button is answered with its first button instead.
                if (QAbstractButton *escape = box->escapeButton())
                    escape->click();
                else
                    box->buttons().constFirst()->click();
            } else {
                modal->close();
            }
        });
        // A box waits at most about one 20 ms tick before it is noted and answered.
        m_timer.start(20);
    }
    // In the order the boxes came up; the tests read the first one, or require exactly one.
    QList<Shown> boxes;

private:
    // Owned by the watch, so polling, and with it the answering of boxes, ends when the watch goes
    // out of scope.
    QTimer m_timer;
};

// One line of a box's text as the box lays it out.
struct ShownLine
{
    QString text;    // as shown, the marks included
    qreal right = 0; // where it ends in its label
};

// The label that shows the box's text.
const QLabel *TextLabel(const QMessageBox *box)
{
    // The last QLabel whose text equals the box's text wins, so other labels in the box are never
    // picked. The result is null when none matches, and the callers verify that.
    const QLabel *label = nullptr;
    for (const QLabel *l : box->findChildren<QLabel *>())
        label = l->text() == box->text() ? l : label;
    return label;
}

// The lines of each paragraph of the label's text; none when it has no document.
QList<QList<ShownLine>> LaidOut(const QLabel *label)
{
    // One list per QTextBlock (paragraph). Each line's text is cut from the block with
    // textStart/textLength. Its right edge is the block's x, plus the line's x, plus its natural
    // width: a block at x 0 with a line at x 4 that is 300 px wide ends at 304, which callers
    // compare with the label's width.
    QList<QList<ShownLine>> paragraphs;
    // A label holding no QTextDocument child yields an empty list, which callers then fail on
    // through their isEmpty checks.
    const auto *document = label->findChild<QTextDocument *>();
    if (!document)
        return paragraphs;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        // The block's own offset is added, so an indented or margined block is measured where it
        // really ends.
        const qreal x = document->documentLayout()->blockBoundingRect(block).x();
        QList<ShownLine> lines;
        for (int i = 0; i < block.layout()->lineCount(); ++i) {
            const QTextLine line = block.layout()->lineAt(i);
            lines.append(
                {block.text().mid(line.textStart(), line.textLength()), x + line.x() + line.naturalTextWidth()});
        }
        paragraphs.append(lines);
    }
    return paragraphs;
}

} // namespace

// For the whole run, boxes from Global::ShowMessage are shown through the installed
// MessageBoxHost; the host that was there before is put back at the end.
class TestMessageTitles : public QObject
{
    Q_OBJECT

    MessageBoxHost host;
    // Kept so that cleanupTestCase can restore it.
    MessageHost *previous = nullptr;
    // Holds the files the File > Open rows make; their paths are built in the data function from
    // this folder.
    QTemporaryDir files;

private slots:
    void initTestCase()
    {
        InstallOnce();
        // Installed once for all tests; each test still starts from Reset() in init.
        previous = Global::SetMessageHost(&host);
    }
    void cleanupTestCase() { Global::SetMessageHost(previous); }
    void init() { Reset(); }

    // Each row names the menu item to trigger and the start of the text its box must show.
    void fromTheMenus_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("text");
        QTest::newRow("chart export") << "mnuGraph"
                                      << "Data was exported to ";
        QTest::newRow("builder cancelled") << "mnuFormWizard"
                                           << "Wizard was cancelled by user.";
    }
    void fromTheMenus()
    {
        QFETCH(QString, item);
        QFETCH(QString, text);
        BoxWatch watch; // outlives the window: its shut-down may ask too
        Window win;
        QVERIFY(win.Start());
        win->show();
        // If this item loaded a chart form, its Export button is pressed next to produce the
        // export message.
        win->MenuItem(item)->trigger();
        if (FormGraph *graph = FormGraph::Loaded())
            graph->ToolbarButton(QStringLiteral("Export"))->trigger();
        // The box may come up after trigger() returns, so the check retries for up to
        // Measurable::WaitMs.
        QTRY_VERIFY_WITH_TIMEOUT(!watch.boxes.isEmpty(), Measurable::WaitMs);
        // Only the first box is checked; later ones, such as those from shut-down, are just
        // answered.
        const Shown &box = watch.boxes.constFirst();
        QVERIFY2(box.text.startsWith(text), qPrintable(box.text));
        QCOMPARE(box.title, Global::ProgramTitle());
        QVERIFY2(box.unsettled.isEmpty(), qPrintable(box.unsettled));
        QVERIFY(box.width >= box.captionNeeds);
        // The chart form is closed so that a later row does not start with it still open.
        if (FormGraph *graph = FormGraph::Loaded())
            graph->close();
    }

    // A null caption and an empty one must both give the program title; a caption that is given is
    // kept as it is.
    void captions_data()
    {
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("title");
        QTest::newRow("none") << QString() << Global::ProgramTitle();
        QTest::newRow("empty") << QStringLiteral("") << Global::ProgramTitle();
        QTest::newRow("its own") << QStringLiteral("Clearing Arvex QX Firmware")
                                 << QStringLiteral("Clearing Arvex QX Firmware");
    }
    void captions()
    {
        QFETCH(QString, caption);
        QFETCH(QString, title);
        BoxWatch watch;
        // Blocks until BoxWatch presses the escape button. For an OK-only box the call must then
        // return Ok.
        QCOMPARE(Global::ShowMessage(QStringLiteral("A"), MessageStyle::OkOnly, caption), int(MessageStyle::Ok));
        // Exactly one box per call.
        QCOMPARE(watch.boxes.size(), 1);
        QCOMPARE(watch.boxes[0].title, title);
        // A one-letter text would make a box too narrow for the caption.
        QVERIFY2(watch.boxes[0].unsettled.isEmpty(), qPrintable(watch.boxes[0].unsettled));
        QVERIFY(watch.boxes[0].width >= watch.boxes[0].captionNeeds);
    }

    // A path named in a message stays on one line of the box, wherever the
    // box wraps its text: not broken at a blank, a hyphen or a slash. The
    // message is given at each of a run of places further along the text.
    void pathStaysOnOneLine_data()
    {
        // Each text has one %1 where the path goes.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("path");
        QTest::newRow("the update's question, a port with blanks")
            << QStringLiteral("You are about to update the controller's firmware. The program will go offline: the "
                              "update uses the serial port %1.")
            << QStringLiteral("~/a long folder/with blanks in it/port");
        QTest::newRow("a lost line, an adapter by id")
            << QStringLiteral("The line to the controller was lost; the command has ended.\r\nSerial port %1: the "
                              "line has gone (adapter unplugged or far end closed)")
            << QStringLiteral("/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
        QTest::newRow("a file, blanks after hyphens")
            << QStringLiteral("The data could not be exported to %1: the Read Only attribute is set")
            << QStringLiteral("/home/a-user/my data - copy/Data Log - 2.csv");
        QTest::newRow("a path nearly as wide as the box's widest line")
            << QStringLiteral("Could not save the parameter file \"%1\": the disk is full")
            << QStringLiteral("/home/operator/Line 4 - Winder settings/2024-06 start-up - north hall/QX-Winder 4 - "
                              "final copy.aqx");
    }
    // shownPath is how the unbreakable path looks inside the box. Each pass puts the message after
    // 0 to 23 copies of "word " (words = 3 gives "word word word "), which moves the path against
    // the box's wrap points.
    void pathStaysOnOneLine()
    {
        QFETCH(QString, text);
        QFETCH(QString, path);
        const QString shownPath = PathFunctions::ShownWhole(PathFunctions::Unbreakable(path));
        int wrapped = 0;
        for (int words = 0; words < 24; ++words) {
            const QString message =
                QStringLiteral("word ").repeated(words) + text.arg(PathFunctions::Unbreakable(path));
            QStringList lines;
            // Queued before ShowMessage blocks, it runs inside the box's modal loop. A failed
            // QVERIFY there only leaves the lambda, so lines stays empty and the check after
            // ShowMessage fails.
            QTimer::singleShot(0, [&] {
                auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
                QVERIFY(box);
                QVERIFY(QTest::qWaitForWindowExposed(box));
                const QLabel *label = TextLabel(box);
                QVERIFY(label);
                for (const QList<ShownLine> &paragraph : LaidOut(label))
                    for (const ShownLine &line : paragraph)
                        lines.append(line.text);
                // Pressing the escape button ends the modal loop and lets ShowMessage return.
                box->escapeButton()->click();
            });
            Global::ShowMessage(message, MessageStyle::OkOnly, QString());
            QVERIFY(!lines.isEmpty());
            // A pass counts as wrapped when the box shows more lines than the text has of its own.
            // The lost-line text holds one line break, so 3 or more shown lines count.
            wrapped += lines.size() > text.count(QLatin1Char('\n')) + 1 ? 1 : 0;
            // True when a single shown line holds the whole path.
            const auto whole = [&](const QString &line) { return line.contains(shownPath); };
            QVERIFY2(std::any_of(lines.cbegin(), lines.cend(), whole),
                     qPrintable(PathFunctions::Breakable(lines.join(QStringLiteral(" | ")))));
        }
        // The box did wrap the text, at many places.
        QVERIFY(wrapped > 12);
    }

    // A path longer than the box's widest line, at the screen's size: every
    // line of the box within its label, the box with its frame on the screen,
    // and the path broken only after a "/" (inside a name only where the name
    // alone is wider than a line). A File > Open refusal shows its message
    // from the main window, the file made missing, a folder, unreadable or
    // no database.
    void longPathReadsWhole_data()
    {
        // Paths fill %1, %2 in order. longName is the one part allowed to break away from a slash.
        // A non-empty opened selects how the file is set up for File > Open.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("paths");
        QTest::addColumn<QString>("longName");
        QTest::addColumn<QString>("opened"); // empty: the text is shown as given
        const QString folder = QStringLiteral("/home/operator/Line 4 - Winder settings/2024-06 start-up - north "
                                              "hall/backups - keep until the end of the warranty/not made yet - new "
                                              "folder");
        QTest::newRow("a save refused, its folder missing")
            << QStringLiteral("Could not save the parameter file \"%1\": the folder \"%2\" does not exist")
            << QStringList{folder + QStringLiteral("/QX-Winder 4 - final.aqx"), folder} << QString() << QString();
        QTest::newRow("a typed port that does not exist")
            << QStringLiteral("The serial port \"%1\" does not exist.")
            << QStringList{QStringLiteral("/home/operator/test bench - simulator ports/ArvexQX simulator - "
                                          "controller 1 - line A/pseudo-terminal links - made by the "
                                          "simulator/ttyQX-bench-line-A")}
            << QString() << QString();
        QTest::newRow("a lost line") << QStringLiteral(
            "The line to the controller was lost; the command has ended.\r\nSerial port %1: the "
            "line has gone (adapter unplugged or far end closed)")
                                     << QStringList{QStringLiteral(
                                            "/dev/serial/by-path/pci-0000:00:14.0-usb-0:2.4.1:1.0-port0 - test "
                                            "bench/adapters - RS-485 to USB - line A - FTDI FT232R USB UART "
                                            "A50285BI/port0")}
                                     << QString() << QString();
        const QString name = QStringLiteral("Line 4 - winder settings - north hall - start-up June 2024 - keep until "
                                            "the end of the warranty - copy made by the operator on the night "
                                            "shift - final.aqx");
        QTest::newRow("a name wider than a line")
            << QStringLiteral("Could not save the parameter file \"%1\": the folder \"%2\" does not exist")
            << QStringList{QStringLiteral("/home/op/") + name, QStringLiteral("/home/op")} << name << QString();
        const QString joined = QStringLiteral("QX-Winder_north-hall_line-4_start-up_2024-06_").repeated(5);
        QTest::newRow("a name wider than a line, no blank in it")
            << QStringLiteral("The buffer was not saved to %1: No such file or directory")
            << QStringList{QStringLiteral("/home/op/") + joined + QStringLiteral(".hex")}
            << joined + QStringLiteral(".hex") << QString();
        // Built under the temporary folder; all four File > Open rows share this one path.
        const QString kept = files.path()
            + QStringLiteral("/Line 4 - Winder settings/Version_1.2-final/2024-06 start-up - north hall/backups - "
                             "keep until the end of the warranty/QX-Winder 4 - final copy.aqx");
        QTest::newRow("File > Open, a missing file")
            << QStringLiteral("Could not find file '%1'.") << QStringList{kept} << QString() << "missing";
        QTest::newRow("File > Open, a folder") << QStringLiteral("\"%1\" is a folder, not a parameter file.")
                                               << QStringList{kept} << QString() << "folder";
        QTest::newRow("File > Open, an unreadable file")
            << QStringLiteral("Cannot open file \"%1\": permission to read it is denied.") << QStringList{kept}
            << QString() << "unreadable";
        QTest::newRow("File > Open, a damaged file")
            << QStringLiteral("\"%1\" is not a parameter file.\nfile is not a database") << QStringList{kept}
            << QString() << "damaged";
    }
    void longPathReadsWhole()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, paths);
        QFETCH(QString, longName);
        QFETCH(QString, opened);
        // Each arg() fills the lowest %n left, so the first path goes to %1 and the second to %2.
        QString message = text;
        for (const QString &path : paths)
            message = message.arg(PathFunctions::Unbreakable(path));
        // Only File > Open rows start a main window; the other rows show the message directly.
        std::unique_ptr<Window> win;
        if (!opened.isEmpty()) {
            // Whatever an earlier row left at the shared path, file or folder, is removed, so each
            // row makes its own case from nothing.
            const QString file = paths.constFirst();
            QFile::remove(file);
            QDir(file).removeRecursively();
            // Only the parent folders are made, which leaves the file itself missing for the
            // "missing" row.
            QVERIFY(QDir().mkpath(QFileInfo(file).path()));
            if (opened == QLatin1String("folder")) {
                QVERIFY(QDir().mkdir(file));
            } else if (opened != QLatin1String("missing")) {
                // Readable and unreadable rows both get 4096 bytes of 'x'. The damaged row's
                // expected text says the file is not a database.
                QFile f(file);
                QVERIFY(f.open(QIODevice::WriteOnly));
                f.write(QByteArray(4096, 'x'));
                f.close();
                // No read bit at all, so that even root is refused.
                if (opened == QLatin1String("unreadable"))
                    QVERIFY(f.setPermissions(QFileDevice::WriteOwner));
            }
            win = std::make_unique<Window>();
            QVERIFY(win->Start());
            (*win)->show();
            // File > Open below is given this file through the fixture's Dialogs().openAnswers.
            Dialogs().openAnswers = {file};
        }
        // Everything is measured inside the box's loop, because the box is gone by the time
        // ShowMessage or the menu item returns.
        QList<QList<ShownLine>> blocks; // the lines of each paragraph
        QRect frame;
        QRect screen;
        QRect label;
        QRect inside;
        QSizeF document;
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            VERIFY_MEASURABLE(box);
            const QLabel *shown = TextLabel(box);
            QVERIFY(shown);
            const auto *doc = shown->findChild<QTextDocument *>();
            QVERIFY(doc);
            blocks = LaidOut(shown);
            // The frame as the window manager adds it (its size guessed where
            // there is none to see).
            frame = box->geometry().marginsAdded(WindowFit::FrameMargins(box));
            // The available area leaves out what the desktop itself takes from the screen.
            screen = box->screen()->availableGeometry();
            // The label's rectangle in the box's coordinates, to compare with the box's inner
            // rect.
            label = QRect(shown->mapTo(box, QPoint(0, 0)), shown->size());
            inside = box->rect();
            // The height the whole text needs; it is compared with the label's height so that no
            // line is cut off.
            document = doc->size();
            box->escapeButton()->click();
        });
        // The File > Open refusal raises the box here; other rows show the message with the
        // program title.
        if (win)
            (*win)->TriggerItem(QStringLiteral("mnuFileOpen"));
        else
            Global::ShowMessage(message, MessageStyle::Exclamation, Global::ProgramTitle());
        // Empty when the queued lambda failed before laying out the text.
        QVERIFY(!blocks.isEmpty());
        // Failure text: the label width, the frame's place and size, the screen size, then each
        // line with its right edge rounded up.
        const auto report = [&] {
            QStringList shown;
            for (const QList<ShownLine> &lines : std::as_const(blocks))
                for (const ShownLine &line : lines)
                    shown.append(
                        QStringLiteral("%1 px: %2").arg(qCeil(line.right)).arg(PathFunctions::Breakable(line.text)));
            return QStringLiteral("label %1 px wide, box %2 on %3:\n%4")
                .arg(label.width())
                .arg(QStringLiteral("%1,%2 %3x%4").arg(frame.x()).arg(frame.y()).arg(frame.width()).arg(frame.height()))
                .arg(QStringLiteral("%1x%2").arg(screen.width()).arg(screen.height()))
                .arg(shown.join(QLatin1Char('\n')));
        };
        QVERIFY2(screen.contains(frame), qPrintable(report()));
        QVERIFY2(inside.contains(label), qPrintable(report()));
        QVERIFY2(document.height() <= label.height(), qPrintable(report()));
        QString plainText;
        // Each paragraph is rebuilt as a copy would read it, and each line's end offset is noted
        // as a break. The last offset is the paragraph's end, not a break: lines "ab/" and "cd"
        // give "ab/cd" and breaks [3, 5], which become [3].
        for (const QList<ShownLine> &lines : std::as_const(blocks)) {
            QString paragraph; // as a copy of it reads
            QList<int> breaks;
            for (const ShownLine &line : lines) {
                QVERIFY2(line.right <= label.width(), qPrintable(report()));
                paragraph += PathFunctions::Breakable(line.text);
                breaks.append(int(paragraph.size()));
            }
            breaks.removeLast();
            for (const QString &path : std::as_const(paths))
                for (qsizetype at = paragraph.indexOf(path); at >= 0; at = paragraph.indexOf(path, at + 1)) {
                    // Searched from the path's start, so the name found is the one within this
                    // occurrence.
                    const qsizetype name = longName.isEmpty() ? -1 : paragraph.indexOf(longName, at);
                    for (int b : std::as_const(breaks)) {
                        const bool inside = b > at && b < at + path.size();
                        const bool inName = name >= 0 && b > name && b < name + longName.size();
                        QVERIFY2(!inside || inName || paragraph.at(b - 1) == QLatin1Char('/'), qPrintable(report()));
                    }
                }
            plainText += paragraph;
        }
        // Nothing lost or added on the way.
        QCOMPARE(plainText, PathFunctions::Breakable(message).remove(QLatin1Char('\r')).remove(QLatin1Char('\n')));
    }

    // The box's text selected and copied as a user does (Ctrl+C in it).
    void copiedPathIsThePath_data()
    {
        // The box shows the path unbreakable, yet the copy must hold the path exactly as given.
        QTest::addColumn<QString>("path");
        QTest::newRow("on one line") << QStringLiteral(
            "/dev/serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
        QTest::newRow("broken after its slashes")
            << QStringLiteral("/home/operator/test bench - simulator ports/ArvexQX simulator - controller 1 - line "
                              "A/pseudo-terminal links - made by the simulator/ttyQX-bench-line-A");
    }
    void copiedPathIsThePath()
    {
        QFETCH(QString, path);
        const QString text = QStringLiteral("The serial port %1 is in use.");
        QString copied;
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            QLabel *label = nullptr;
            // Picked as in TextLabel, but non-const, since the selection is set on it.
            for (QLabel *l : box->findChildren<QLabel *>())
                label = l->text() == box->text() ? l : label;
            QVERIFY(label);
            // Without mouse selection the label's text could not be selected and copied as a user
            // would.
            QVERIFY(label->textInteractionFlags() & Qt::TextSelectableByMouse);
            // The whole text is selected, and the label gets focus so that Ctrl+C reaches it.
            label->setSelection(0, int(label->text().size()));
            label->setFocus();
            QTest::keyClick(label, Qt::Key_C, Qt::ControlModifier);
            // Read before the box closes, straight after the key press.
            copied = QGuiApplication::clipboard()->text();
            box->escapeButton()->click();
        });
        Global::ShowMessage(text.arg(PathFunctions::Unbreakable(path)), MessageStyle::OkOnly, QString());
        QCOMPARE(copied, text.arg(path));
    }
};

ARVEX_TEST_MAIN_ON_SCREEN(TestMessageTitles, 1280, 800)
#include "tst_MessageTitles.moc"
