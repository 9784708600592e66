// The printed parameter listing (File > Print, and the list window's Print),
// drawn on a recording canvas: every text with its place in inches, its font
// and its page; and on Qt's PDF printer, read back with pdftotext, with a
// failed print to a PDF file leaving the old file as it was.

#include "FormViewParameters.h"
#include "ParameterListing.h"
#include "TestMain.h"
#include "ViewsFixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <csignal>
#include <sys/resource.h>

using namespace MainFixture;
using namespace ViewsFixture;

namespace {

struct Drawn
{
    int document = 0;
    int page = 0;
    double x = 0, y = 0;
    QString text;
    QFont font;
};

// Courier-like metrics: a character is 0.6 of the point size wide, a line 1.2 of it high.
class RecordingCanvas : public ListingCanvas
{
public:
    // The printable area is 8 by 10.5 inches, so on an 8.5 by 11 inch sheet allParameters expects
    // the left and top margins to be (8.5 - 8) / 2 + 0.01 = 0.26 inch.
    QSizeF PrintableSize() const override { return QSizeF(8.0, 10.5); }
    void BeginDocument() override
    {
        // A failAtDocument of n throws at the start of the n-th copy, before the counter moves, so
        // documents ends at n - 1. With 0 it never matches, because documents + 1 is at least 1.
        if (failAtDocument == documents + 1)
            throw AppError(482, QStringLiteral("Printer error."));
        ++documents;
        page = 1;
    }
    void NewPage() override
    {
        // A failAtPage of n throws on the break into page n, so page stays n - 1 and EndDocument
        // is never reached for that copy. With 0 it never matches.
        if (failAtPage == page + 1)
            throw AppError(482, QStringLiteral("Printer error."));
        ++page;
    }
    void EndDocument() override { ++ended; }
    void Text(double x, double y, const QString &text, const QFont &font) override
    {
        // Each text is tagged with the copy and page that are current when it is drawn, which is
        // how the tests tell copies and pages apart.
        texts.append({documents, page, x, y, text, font});
    }
    // Only horizontal rules are recorded: the second y is ignored and the line is stored at y1.
    void Line(double x1, double y1, double x2, double) override { lines.append(QLineF(x1, y1, x2, y1)); }
    double TextWidth(const QString &text, const QFont &font) const override
    {
        // For example, "Page 1" in 10 pt is 6 × 10 × 0.6 / 72 = 0.05 inch wide, which is the width
        // allParameters adds to its x to reach the right margin.
        return text.size() * font.pointSizeF() * 0.6 / 72;
    }
    // At 10 pt a line is 10 × 1.2 / 72 ≈ 0.1667 inch, the slack allowed below the bottom limit in
    // allParameters.
    double LineHeight(const QFont &font) const override { return font.pointSizeF() * 1.2 / 72; }

    // The texts of a document, in order; empty texts left out.
    QStringList Texts(int document = 1) const
    {
        QStringList out;
        for (const Drawn &d : texts)
            if (d.document == document && !d.text.isEmpty())
                out.append(d.text);
        return out;
    }
    // Returns a pointer into texts, which only holds until texts grows again. from lets a search
    // start past an earlier hit, for example past the first text of page 2.
    const Drawn *Find(const QString &text, int document = 1, int from = 0) const
    {
        for (int i = from; i < texts.size(); ++i)
            if (texts[i].document == document && texts[i].text == text)
                return &texts[i];
        return nullptr;
    }

    QList<Drawn> texts;
    QList<QLineF> lines;
    int documents = 0, page = 0, ended = 0;
    // A value of zero turns the failure off; PrepareCanvas sets both fields before each print.
    int failAtDocument = 0, failAtPage = 0;
};

// Answers the print dialog without showing a window. It counts how often it is asked, can send the
// printer to a PDF file, and reports the chosen copies and whether the user accepted.
class ScriptedPrintDialog : public PrintDialogHost
{
public:
    bool Run(QWidget *, QPrinter &printer, int *copies) override
    {
        ++shown;
        // An empty pdf leaves the printer untouched; that is enough when the recording canvas is
        // used, because its factory ignores the printer.
        if (pdf.size()) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
        }
        *copies = this->copies;
        return accept;
    }
    int shown = 0;
    int copies = 1;
    bool accept = true;
    QString pdf;
};

} // namespace

class TestParameterListing : public QObject
{
    Q_OBJECT

    std::unique_ptr<Window> win;
    // Registered by address once in initTestCase. init resets it by assignment, so the registered
    // address stays valid for every test.
    ScriptedPrintDialog dialog;
    // Shared so that the factory lambda hands out the very canvas the test then inspects.
    std::shared_ptr<RecordingCanvas> canvas;
    QTemporaryDir files;

    void PrepareCanvas(int failAtDocument = 0, int failAtPage = 0)
    {
        // A new canvas for each print, so document, page and ended counts always start at zero.
        canvas = std::make_shared<RecordingCanvas>();
        canvas->failAtDocument = failAtDocument;
        canvas->failAtPage = failAtPage;
        // The factory captures this and returns the current canvas whatever printer it is given,
        // so no real printer output is produced.
        ParameterListing::SetCanvasFactory([this](QPrinter &) { return canvas; });
    }
    void Print(int failAtDocument = 0, int failAtPage = 0)
    {
        PrepareCanvas(failAtDocument, failAtPage);
        (*win)->TriggerItem(QStringLiteral("mnuFilePrint"));
    }
    FormViewParameters *OpenList(int index)
    {
        (*win)->TriggerItem(QStringLiteral("mnuListParameters(%1)").arg(index));
        return FormViewParameters::Loaded();
    }
    // The texts of one printed line (same document, page and vertical place).
    QStringList LineOf(const Drawn *first) const
    {
        QStringList out;
        for (const Drawn &d : canvas->texts)
            if (d.document == first->document && d.page == first->page && qFuzzyCompare(d.y, first->y)
                && !d.text.isEmpty())
                out.append(d.text);
        return out;
    }

private slots:
    void initTestCase()
    {
        InstallOnce();
        // Registered once for the whole run and unregistered in cleanupTestCase.
        ParameterListing::SetPrintDialogHost(&dialog);
        QVERIFY(files.isValid());
    }
    void cleanupTestCase() { ParameterListing::SetPrintDialogHost(nullptr); }
    void init()
    {
        // Each test starts from a reset state with a fresh dialog answer and a newly started
        // window; cleanup destroys the window again.
        Reset();
        WriteFactory();
        FormViewParameters::ResetCompare();
        dialog = ScriptedPrintDialog();
        win = std::make_unique<Window>();
        QVERIFY(win->Start());
    }
    void cleanup() { win.reset(); }

    // Another window active: every parameter, the title block, the margins,
    // fonts, pages and the total.
    void allParameters()
    {
        QVERIFY((*win)->MenuItem(QStringLiteral("mnuFilePrint"))->isEnabled());
        OpenList(1);
        (*win)->TriggerItem(QStringLiteral("mnuToolsWatchNew")); // the list window is no longer active
        win->Device()->SetNotes(QString());
        Print();
        QCOMPARE(dialog.shown, 1);
        QCOMPARE(canvas->documents, 1);
        QCOMPARE(canvas->ended, 1);
        // Worked through: L = 0.25 + 0.01 = 0.26, T = 0.26, and R = 8.5 - 0.26 - 0.5 = 7.74.
        const double L = (8.5 - 8.0) / 2 + 0.01, T = (11 - 10.5) / 2 + 0.01, R = 8.5 - L - 0.5;
        const Drawn *page1 = canvas->Find(QStringLiteral("Page 1"));
        QVERIFY(page1);
        QCOMPARE(page1->y, T);
        // The page number is right-aligned: its x plus its 0.05 inch width must land on R = 7.74,
        // so x is 7.69.
        QVERIFY(qFuzzyCompare(page1->x + 6 * 10 * 0.6 / 72, R));
        const Drawn *title = canvas->Find(QStringLiteral("Arvex QX Parameters"));
        QVERIFY(title);
        QCOMPARE(title->x, L);
        QCOMPARE(title->y, T);
        QVERIFY(title->font.bold());
        QCOMPARE(title->font.pointSize(), 12);
        QCOMPARE(title->font.family(), QStringLiteral("Courier New"));
        QVERIFY(canvas->Find(QStringLiteral("ArvexQX Link Version: ") + Global::ProgramVersion()));
        QVERIFY(canvas->Find(QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat)));
        const Drawn *options = canvas->Find(QStringLiteral("Print Options: All Parameters"));
        QVERIFY(options);
        QVERIFY(!options->font.bold());
        QCOMPARE(options->font.pointSize(), 10);
        const Drawn *notes = canvas->Find(QStringLiteral("Notes:"));
        QVERIFY(notes && notes->font.underline());
        // Exactly one rule is drawn, and it runs from the left margin to R.
        QCOMPARE(canvas->lines.size(), 1);
        QCOMPARE(canvas->lines.first().x1(), L);
        QCOMPARE(canvas->lines.first().x2(), R);

        const Drawn *header = canvas->Find(QStringLiteral("Parameter Name"));
        QVERIFY(header && header->font.underline());
        QCOMPARE(header->x, L + 0.5);
        QCOMPARE(LineOf(header), (QStringList{"Tag", "Parameter Name", "Preset", "Value", "Type"}));
        const int count = win->Device()->ParamCountSoftware();
        const Drawn *row = canvas->Find(QStringLiteral("P34"));
        QVERIFY(row);
        QCOMPARE(LineOf(row), (QStringList{"34", "P34", "0", "0", "RO"}));
        const Drawn *type = canvas->Find(QStringLiteral("RO"));
        // The type column starts at 0.26 + 7.25 = 7.51 inches.
        QCOMPARE(type->x, L + 7.25);
        QCOMPARE(LineOf(canvas->Find(QStringLiteral("P35"))), (QStringList{"35", "P35", "0", "0", "ICR"}));
        const Drawn *total = canvas->Find(QStringLiteral("Total: %1").arg(count));
        QVERIFY(total);
        QCOMPARE(total->x, 0.0);
        QVERIFY(canvas->Find(QStringLiteral("%1").arg(count - 1)));

        // A page break: page 2 starts at T with its number and the headers.
        const Drawn *page2 = canvas->Find(QStringLiteral("Page 2"));
        QVERIFY(page2);
        QCOMPARE(page2->page, 2);
        QCOMPARE(page2->y, T);
        // B = 11 - 0.26 - 1 = 9.74. No text may start more than one 10 pt line below it, that is
        // past about 9.907 inches.
        const double B = 11 - T - 1;
        for (const Drawn &d : canvas->texts)
            QVERIFY2(d.y <= B + 10 * 1.2 / 72 + 1e-9, qPrintable(d.text));
        int headers = 0;
        // The column header is repeated on every page, so its count must equal the last page
        // number.
        for (const Drawn &d : canvas->texts)
            headers += d.text == QLatin1String("Parameter Name") ? 1 : 0;
        QCOMPARE(headers, canvas->page);
        // The search starts at the index of "Page 2" (pointer difference into texts), so the title
        // block must not appear again after the first page.
        QVERIFY(!canvas->Find(QStringLiteral("Arvex QX Parameters"), 1, int(page2 - canvas->texts.constData())));
    }

    void listModes_data()
    {
        QTest::addColumn<int>("view");
        QTest::addColumn<bool>("tick");
        QTest::addColumn<QString>("options");
        // view picks the list's option button (0, 1 or 2); tick clicks that mode's check box,
        // which is a different one for view 1 and view 2.
        QTest::newRow("all") << 0 << false << "Print Options: All Parameters";
        QTest::newRow("changed") << 1 << false << "Print Options: Parameters Changed From Default";
        QTest::newRow("changed, hidden")
            << 1 << true << "Print Options: Parameters Changed From Default, Linked Destination Parameters Hidden";
        QTest::newRow("compare") << 2 << false << "Print Options: File Comparision";
        QTest::newRow("compare, differences") << 2 << true << "Print Options: File Comparision, Show Only Differences";
    }
    // The list window active: its rows in its order, the File column only
    // when comparing, the options line exactly.
    void listModes()
    {
        QFETCH(int, view);
        QFETCH(bool, tick);
        QFETCH(QString, options);
        win->Device()->SetParamValue(P1000, 10);
        win->Device()->SetParamValue(PBig, 9);
        // The file is shared by all rows, so any copy from an earlier row is removed first. After
        // saving, PBig is changed, so the device and the file disagree on it.
        const QString path = files.filePath(QStringLiteral("compare.aqx"));
        QFile::remove(path);
        QVERIFY(win->Device()->SaveSettingsToFile(path));
        win->Device()->SetParamValue(PBig, 8);
        FormViewParameters *f = OpenList(view == 1 ? 1 : 0);
        if (view == 2) {
            f->OptionView(2)->click();
            // Queues the answer for the open-file dialog that the File button raises.
            Dialogs().openAnswers = {path};
            f->CommandFile()->click();
        } else {
            f->OptionView(view)->click();
        }
        if (tick)
            (view == 1 ? f->CheckHideLinkedDestinations() : f->CheckShowOnlyDifferences())->click();
        // Two clicks on column 4 sort by Value descending, so the test checks that printing
        // follows the list's order rather than its own.
        f->ListView1_ColumnClick(4);
        f->ListView1_ColumnClick(4); // Value, descending
        PrepareCanvas();
        f->CommandPrint()->click(); // the Print button runs the print command
        QCOMPARE(dialog.shown, 1);
        QVERIFY(canvas->Find(options));
        const Drawn *header = canvas->Find(QStringLiteral("Tag"));
        QVERIFY(header);
        QCOMPARE(LineOf(header).contains(QStringLiteral("File")), view == 2);
        QCOMPARE(canvas->Find(QStringLiteral("Total: %1").arg(f->ListView1()->topLevelItemCount())) != nullptr, true);
        // Rows in the list's order, the tag as the list shows it.
        QStringList printed;
        for (const Drawn &d : canvas->texts)
            if (qFuzzyCompare(d.x, header->x) && (d.page > 1 || d.y > header->y) && d.text.size() == 3
                && d.text != QLatin1String("Tag"))
                printed.append(d.text);
        QStringList shown;
        for (int i = 0; i < f->ListView1()->topLevelItemCount(); ++i)
            shown.append(f->ListView1()->topLevelItem(i)->text(0));
        QCOMPARE(printed, shown);
        if (view == 2) {
            const Drawn *row = canvas->Find(QStringLiteral(" 33"));
            QVERIFY(row);
            // In compare mode the row shows the device value 8 and the file value 9 for the
            // parameter that was changed after saving.
            QCOMPARE(LineOf(row), (QStringList{" 33", "P33", "0", "8", "9"}));
        }
    }

    // Two copies are two documents, each from "Page 1"; Cancel prints nothing.
    void copiesAndCancel()
    {
        dialog.copies = 2;
        Print();
        QCOMPARE(canvas->documents, 2);
        QCOMPARE(canvas->ended, 2);
        QVERIFY(canvas->Find(QStringLiteral("Page 1"), 1));
        QVERIFY(canvas->Find(QStringLiteral("Page 1"), 2));
        // Both copies must draw the same texts in the same order.
        QCOMPARE(canvas->Texts(1), canvas->Texts(2));

        dialog.copies = 1;
        dialog.accept = false;
        Print();
        // With Cancel the fresh canvas is never used: no document is begun and no message is
        // shown.
        QCOMPARE(canvas->documents, 0);
        QCOMPARE(Messages().Count(), 0);
    }

    void emptyList()
    {
        FormViewParameters *f = OpenList(1);
        // On a freshly reset device the changed-from-default list is empty, yet the header, the
        // options line and "Total: 0" are still printed.
        QCOMPARE(f->ListView1()->topLevelItemCount(), 0);
        Print();
        QVERIFY(canvas->Find(QStringLiteral("Total: 0")));
        QVERIFY(canvas->Find(QStringLiteral("Parameter Name")));
        QVERIFY(canvas->Find(QStringLiteral("Print Options: Parameters Changed From Default")));
    }

    // Notes: every character printed, lines of at most 77 characters, line
    // breaks kept, and notes that pass the page end go on on page 2.
    void notes()
    {
        QString words;
        // About 200 characters of words named after the running length, for example "word0 word6",
        // with the trailing space then trimmed.
        while (words.size() < 200)
            words += QStringLiteral("word%1 ").arg(words.size());
        words = words.trimmed();
        const QString longWord = QString(100, QLatin1Char('x'));
        // Mixes a CRLF and a LF break. The 100-character word has no spaces, so it must be cut
        // into 77 and 23 characters.
        const QString notes = words + QStringLiteral("\r\n") + longWord + QStringLiteral("\nlast line");
        win->Device()->SetNotes(notes);
        Print();
        const Drawn *label = canvas->Find(QStringLiteral("Notes:"));
        const Drawn *header = canvas->Find(QStringLiteral("Parameter Name"));
        QStringList lines;
        // The notes lines are taken as the page 1 texts between the "Notes:" label and the column
        // header.
        for (const Drawn &d : canvas->texts)
            if (d.y > label->y && d.y < header->y && d.page == 1)
                lines.append(d.text);
        for (const QString &line : lines)
            QVERIFY2(line.size() <= 77, qPrintable(line));
        // At least three wrapped lines for the 200 characters, two for the long word and one for
        // "last line".
        QVERIFY(lines.size() >= 6);
        QString joined = lines.join(QString());
        QString expected = notes;
        expected.remove(QLatin1Char(' ')).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
        // Spaces and breaks are removed on both sides, so wrapping may move spaces, but every
        // other character must appear in order.
        QCOMPARE(joined.remove(QLatin1Char(' ')), expected);
        QVERIFY(lines.contains(QStringLiteral("last line")));
        QVERIFY(lines.contains(longWord.left(77)));
        QVERIFY(lines.contains(longWord.mid(77)));

        QStringList many;
        // 80 lines of about 0.1667 inch each come to over 13 inches, more than a page, so the
        // notes must carry on onto page 2.
        for (int i = 0; i < 80; ++i)
            many.append(QStringLiteral("note line %1").arg(i));
        win->Device()->SetNotes(many.join(QStringLiteral("\r\n")));
        Print();
        const Drawn *last = canvas->Find(QStringLiteral("note line 79"));
        QVERIFY(last);
        QCOMPARE(last->page, 2);
        // On page 2 the page number comes above the continued notes.
        QVERIFY(canvas->Find(QStringLiteral("Page 2"))->y < last->y);
    }

    // A printer error says so, restores the pointer and prints no further copy.
    void printerError()
    {
        dialog.copies = 3;
        Messages().Clear();
        // Three copies with the second one failing: only the first is begun, one message is shown
        // and the wait cursor is gone.
        Print(2);
        QCOMPARE(canvas->documents, 1);
        QCOMPARE(Messages().Count(), 1);
        QCOMPARE(Messages().Last().text, QStringLiteral("Printer error."));
        QCOMPARE(Messages().Last().style, 0);
        QVERIFY(!QApplication::overrideCursor());
        Messages().Clear();
        dialog.copies = 1;
        // A failure at the first page break also gives one message, and EndDocument is never
        // called.
        Print(0, 2);
        QCOMPARE(Messages().Count(), 1);
        QCOMPARE(canvas->ended, 0);
    }

    // A print to a PDF file that fails says why and leaves what was there:
    // the old file byte for byte, or no file at all; nothing half-written
    // is left beside it. With room again the new listing replaces it whole.
    // A read-only file is refused before anything is written.
    void failedPdfKeepsTheOldFile_data()
    {
        QTest::addColumn<bool>("oldFile");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("cause");
        QTest::addColumn<bool>("readOnly");
        QTest::newRow("old file, no room") << true << QString() << "File too large" << false;
        QTest::newRow("no old file, no room") << false << QString() << "File too large" << false;
        QTest::newRow("no such folder") << false << "missing"
                                        << "\" does not exist" << false;
        QTest::newRow("read-only old file") << true << QString() << "the Read Only attribute is set" << true;
    }
    void failedPdfKeepsTheOldFile()
    {
        QFETCH(bool, oldFile);
        QFETCH(QString, folder);
        QFETCH(QString, cause);
        QFETCH(bool, readOnly);
        // With the factory cleared, the listing is drawn on the printer itself, which the dialog
        // has pointed at the PDF file.
        ParameterListing::SetCanvasFactory({});
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString where = folder.isEmpty() ? dir.path() : dir.filePath(folder);
        dialog.pdf = where + QStringLiteral("/listing.pdf");
        // The old content is a little over 6000 bytes, so it fits under the 16384-byte limit set
        // below.
        const QByteArray old = "%PDF-1.4 the listing printed last week\n" + QByteArray(6000, 'x') + "\n%%EOF\n";
        if (oldFile) {
            QFile f(dialog.pdf);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(old);
            f.close();
            if (readOnly)
                QVERIFY(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        }

        // The disk is full as far as this process is concerned beyond 16 KiB.
        rlimit saved{};
        getrlimit(RLIMIT_FSIZE, &saved);
        // SIGXFSZ is ignored, so a write past the size limit fails with EFBIG ("File too large")
        // instead of killing the process.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        small.rlim_cur = 16384;
        // The limit is set only for the no-room rows; the missing folder and the read-only file
        // fail for their own reasons.
        if (folder.isEmpty() && !readOnly)
            QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        Messages().Clear();
        (*win)->TriggerItem(QStringLiteral("mnuFilePrint"));
        // The limit and the handler are put back before any check, so a failing check or a later
        // write is not caught by them.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);

        QCOMPARE(Messages().Count(), 1);
        const QString text = Messages().Last().text;
        QVERIFY2(text.contains(dialog.pdf) && text.contains(cause), qPrintable(text));
        QVERIFY(!QApplication::overrideCursor());
        QFile f(dialog.pdf);
        if (oldFile) {
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), old);
            f.close();
        } else {
            QVERIFY(!f.exists());
        }
        // Nothing else may be left in the folder: no partial or temporary file, and for the
        // missing-folder row the folder must not have been created.
        const QStringList left = QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        QCOMPARE(left, oldFile ? QStringList{QStringLiteral("listing.pdf")} : QStringList{});

        // Only the no-room rows go on. Without the limit the print must succeed, and the file must
        // pass 16384 bytes, which shows the limited print really did run into the limit.
        if (!folder.isEmpty() || readOnly)
            return;
        Messages().Clear();
        (*win)->TriggerItem(QStringLiteral("mnuFilePrint"));
        QCOMPARE(Messages().Count(), 0);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray printed = f.readAll();
        QVERIFY(printed.size() > 16384);
        QVERIFY(printed.startsWith("%PDF-"));
        QVERIFY(printed.trimmed().endsWith("%%EOF"));
    }

    // On Qt's PDF printer, read back with pdftotext.
    void pdf()
    {
        const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
        // Skipped rather than failed when the tool is not installed.
        if (tool.isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed; scripts/deps.sh installs it");
        ParameterListing::SetCanvasFactory({});
        dialog.pdf = files.filePath(QStringLiteral("listing.pdf"));
        win->Device()->SetNotes(QStringLiteral("Roll change at 40 m/min"));
        (*win)->TriggerItem(QStringLiteral("mnuFilePrint"));
        QProcess run;
        // -layout keeps the columns on their lines, and "-" sends the text to standard output.
        run.start(tool, {QStringLiteral("-layout"), dialog.pdf, QStringLiteral("-")});
        QVERIFY(run.waitForFinished(60000));
        const QString text = QString::fromUtf8(run.readAllStandardOutput());
        // "Page 2" among the expected texts means the full listing must run past one page.
        for (const char *expected : {"Arvex QX Parameters", "Print Options: All Parameters", "Roll change at 40 m/min",
                                     "Parameter Name", "Page 1", "Page 2", "P546"})
            QVERIFY2(text.contains(QLatin1String(expected)), expected);
        QVERIFY(text.contains(QStringLiteral("Total: %1").arg(win->Device()->ParamCountSoftware())));
    }
};

ARVEX_TEST_MAIN(TestParameterListing)
#include "tst_ParameterListing.moc"
