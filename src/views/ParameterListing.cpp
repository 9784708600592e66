/*
 * Prints the current device's parameter listing. The print command asks the dialog host for a
 * printer and copy count, then picks a canvas: a test factory, an in-memory PDF writer, or the
 * printer itself. It runs PrintParameterListing once per copy. Page tracks the vertical position
 * in inches, the page count and margins derived from the printable area. PrinterCanvas turns those
 * inches into device pixels through a QPainter. Rows come from the parameter list window when one
 * is given, else straight from the device.
 */
#include "ParameterListing.h"
#include "AppError.h"
#include "BusyPointer.h"
#include "ClassArvexQXDevices.h"
#include "ClassQXPID.h"
#include "Devices.h"
#include "FormViewParameters.h"
#include "Global.h"
#include "GlobalDevices.h"
#include "LineWrap.h"
#include "MessageHost.h"
#include "ParameterNumbers.h"
#include "PathFunctions.h"
#include "WholeFile.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDate>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QRadioButton>
#include <QTime>
#include <QTreeWidget>
#include <memory>

namespace {

PrintDialogHost *&HostSlot()
{
    // The replacing host; null selects the built-in dialog.
    static PrintDialogHost *host = nullptr;
    return host;
}

std::function<std::shared_ptr<ListingCanvas>(QPrinter &)> &FactorySlot()
{
    // Empty means no factory, so printing goes to the printer or PDF chosen in the dialog.
    static std::function<std::shared_ptr<ListingCanvas>(QPrinter &)> factory;
    return factory;
}

// The listing on a printer, or on a PDF writer, in inches.
class PrinterCanvas : public ListingCanvas
{
public:
    // A printer ends each copy as a job of its own; a file keeps every copy,
    // each from a new page, and ends with Finish.
    PrinterCanvas(QPagedPaintDevice &device, bool jobPerCopy) : m_device(device), m_jobPerCopy(jobPerCopy) {}
    // Ends a painter still active, so a file canvas ends its document even when printing threw.
    ~PrinterCanvas() override { Finish(); }

    QSizeF PrintableSize() const override { return m_device.pageLayout().paintRect(QPageLayout::Inch).size(); }
    void BeginDocument() override
    {
        // On a file canvas EndDocument leaves the painter active, so each later copy starts on a
        // new page of the same document. A printer's painter was ended, so the next copy begins a
        // new job.
        if (m_painter.isActive()) {
            NewPage();
            return;
        }
        // The AppError reaches mnuFilePrint_Click, which shows it and prints no further copies.
        if (!m_painter.begin(&m_device))
            throw AppError(482, QStringLiteral("Printer error: the printer could not be started."));
        // Read once the painter is active and used for drawing. The measuring calls read the DPI
        // anew, so they need no begun document.
        m_dpi = Dpi();
    }
    void NewPage() override
    {
        if (!m_device.newPage())
            throw AppError(482, QStringLiteral("Printer error: the printer took no further page."));
    }
    void EndDocument() override
    {
        if (m_jobPerCopy)
            Finish();
    }
    void Text(double x, double y, const QString &text, const QFont &font) override
    {
        m_painter.setFont(font);
        m_painter.setPen(Qt::black);
        const QFontMetricsF metrics(font, &m_device);
        // y is the top of the text, but drawText takes the baseline, so the ascent is added in
        // device units. At 600 DPI, y = 1.5 inches becomes 900 pixels plus the ascent.
        m_painter.drawText(QPointF(x * m_dpi, y * m_dpi + metrics.ascent()), text);
    }
    void Line(double x1, double y1, double x2, double y2) override
    {
        // A pen of width 0 draws a cosmetic line one device pixel wide at any resolution.
        m_painter.setPen(QPen(Qt::black, 0));
        m_painter.drawLine(QPointF(x1 * m_dpi, y1 * m_dpi), QPointF(x2 * m_dpi, y2 * m_dpi));
    }
    double TextWidth(const QString &text, const QFont &font) const override
    {
        // Device-pixel metrics divided by the DPI give inches.
        return QFontMetricsF(font, &m_device).horizontalAdvance(text) / Dpi();
    }
    double LineHeight(const QFont &font) const override { return QFontMetricsF(font, &m_device).height() / Dpi(); }
    void Finish()
    {
        if (m_painter.isActive())
            m_painter.end();
    }

private:
    // The vertical DPI serves both axes.
    double Dpi() const { return m_device.logicalDpiY(); }
    QPagedPaintDevice &m_device;
    const bool m_jobPerCopy;
    QPainter m_painter;
    // Stays 72 until BeginDocument reads the device.
    double m_dpi = 72;
};

QFont ListingFont(int points, bool bold = false, bool underline = false)
{
    QFont font(QStringLiteral("Courier New"), points);
    // Where Courier New is missing the system's monospace face stands in.
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setBold(bold);
    font.setUnderline(underline);
    return font;
}

// The printing position and page state of one document.
class Page
{
public:
    explicit Page(ListingCanvas &canvas) : m_canvas(canvas)
    {
        const QSizeF area = canvas.PrintableSize();
        // Mirrors the unprintable margins of 8.5 by 11 inch letter paper. With a printable area of
        // 8.0 by 10.5 inches, L and T are 0.26, R is 7.74 and B is 9.74. R keeps half an inch and
        // B a full inch inside the mirrored margins.
        L = (8.5 - area.width()) / 2 + 0.01;
        T = (11 - area.height()) / 2 + 0.01;
        R = 8.5 - L - 0.5;
        B = 11 - T - 1;
        y = T;
    }
    // A text at x on the current line; with a line end the position moves down one line.
    void Print(double x, const QString &text, const QFont &font, bool lineEnd)
    {
        m_canvas.Text(x, y, text, font);
        // Without a line end, several calls share one line at different x.
        if (lineEnd)
            y += m_canvas.LineHeight(font);
    }
    void PageNumber()
    {
        ++pages;
        const QFont font = ListingFont(10);
        const QString text = QStringLiteral("Page %1").arg(pages);
        // The number is right-aligned to R and takes a line of its own.
        Print(R - m_canvas.TextWidth(text, font), text, font, true);
    }
    void NewPage()
    {
        m_canvas.NewPage();
        y = T;
        // Every new page starts with its number at the top.
        PageNumber();
    }
    double Column(int c) const
    {
        // Offsets from L in inches for tag, name, preset, value, file and type; c must be 0 to 5.
        static const double offsets[] = {0, 0.5, 4.25, 5.25, 6.25, 7.25};
        return L + offsets[c];
    }

    double L = 0, T = 0, R = 0, B = 0, y = 0;
    int pages = 0;

private:
    ListingCanvas &m_canvas;
};

QString OptionsLine(const FormViewParameters *list)
{
    if (!list)
        return QStringLiteral("Print Options: All Parameters");
    // View 0 is all parameters, 1 those changed from default, any other a file comparison; no
    // window counts as all.
    switch (list->SelectedView()) {
    case 0:
        return QStringLiteral("Print Options: All Parameters");
    case 1:
        return QStringLiteral("Print Options: Parameters Changed From Default")
            + (list->CheckHideLinkedDestinations()->isChecked()
                   ? QStringLiteral(", Linked Destination Parameters Hidden")
                   : QString());
    default:
        return QStringLiteral("Print Options: File Comparision")
            + (list->CheckShowOnlyDifferences()->isChecked() ? QStringLiteral(", Show Only Differences") : QString());
    }
}

void Headers(ListingCanvas &, Page &page, bool fileColumn)
{
    const QFont font = ListingFont(10, false, true);
    page.Print(page.Column(0), QStringLiteral("Tag"), font, false);
    page.Print(page.Column(1), QStringLiteral("Parameter Name"), font, false);
    page.Print(page.Column(2), QStringLiteral("Preset"), font, false);
    page.Print(page.Column(3), QStringLiteral("Value"), font, false);
    // The File column prints only in the comparison view; the Type header ends the line.
    if (fileColumn)
        page.Print(page.Column(4), QStringLiteral("File"), font, false);
    page.Print(page.Column(5), QStringLiteral("Type"), font, true);
}

} // namespace

bool PrintDialogHost::Run(QWidget *owner, QPrinter &printer, int *copies)
{
    QPrintDialog dialog(&printer, owner);
    // Without range options, every print is the whole listing.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    *copies = qMax(1, printer.copyCount());
    // Each copy is a document of its own.
    printer.setCopyCount(1);
    return true;
}

namespace ParameterListing {

PrintDialogHost &PrintDialogs()
{
    static PrintDialogHost real;
    // Falls back to the built-in dialog whenever no host is set.
    return HostSlot() ? *HostSlot() : real;
}

PrintDialogHost *SetPrintDialogHost(PrintDialogHost *host)
{
    // The previous host is returned so a test can put it back.
    PrintDialogHost *previous = HostSlot();
    HostSlot() = host;
    return previous;
}

void SetCanvasFactory(std::function<std::shared_ptr<ListingCanvas>(QPrinter &)> factory)
{
    FactorySlot() = std::move(factory);
}

void mnuFilePrint_Click(QWidget *owner, FormViewParameters *list)
{
    QPrinter printer(QPrinter::HighResolution);
    // Letter paper is fixed because Page computes its margins from 8.5 by 11 inches.
    printer.setPageSize(QPageSize(QPageSize::Letter));
    int copies = 1;
    if (!PrintDialogs().Run(owner, printer, &copies))
        return;
    // A PDF file is made in memory and replaces the old file only once it is
    // whole: a full disk or a size limit leaves the old one as it was.
    const QString pdfFile = printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : QString();
    QBuffer pdf;
    std::unique_ptr<QPdfWriter> writer;
    std::shared_ptr<PrinterCanvas> fileCanvas;
    std::shared_ptr<ListingCanvas> canvas;
    if (FactorySlot()) {
        canvas = FactorySlot()(printer);
    } else if (!pdfFile.isEmpty()) {
        pdf.open(QIODevice::WriteOnly);
        writer = std::make_unique<QPdfWriter>(&pdf);
        writer->setPageLayout(printer.pageLayout());
        writer->setResolution(printer.resolution());
        writer->setTitle(printer.docName());
        writer->setCreator(printer.creator());
        // Kept so that, after all copies, the painter is ended and the buffer written. With no job
        // per copy, every copy joins one PDF.
        canvas = fileCanvas = std::make_shared<PrinterCanvas>(*writer, false);
    } else {
        // A native printer ends a job per copy; any other output keeps one painter across copies.
        canvas = std::make_shared<PrinterCanvas>(printer, printer.outputFormat() == QPrinter::NativeFormat);
    }
    // Each copy builds a fresh Page, so page numbers restart at 1, and the date and time are read
    // anew.
    for (int copy = 1; copy <= copies; ++copy) {
        try {
            // The wait cursor is held for one copy and released before any message.
            const BusyPointer::Hold busy(Qt::WaitCursor);
            PrintParameterListing(*canvas, list);
        } catch (const AppError &e) {
            // A failed print says so; no further copies.
            Global::ShowMessage(e.Description(), MessageStyle::OkOnly);
            // Returning here skips the file write, so an existing PDF stays as it was; the canvas
            // destructor ends the painter.
            return;
        }
    }
    if (!fileCanvas)
        return;
    // The painter must end before the buffer holds a finished PDF.
    fileCanvas->Finish();
    QString error;
    // A failed write reports the path and WholeFile's error text.
    if (!WholeFile::Write(pdfFile, pdf.data(), &error))
        Global::ShowMessage(QStringLiteral("The listing could not be printed to %1: %2")
                                .arg(PathFunctions::Unbreakable(pdfFile), error),
                            MessageStyle::OkOnly + MessageStyle::Exclamation, QString());
}

void PrintParameterListing(ListingCanvas &canvas, FormViewParameters *list)
{
    const ClassQXPID *device = Global::MainDevices().AvxQx().Item(Global::CurrentDeviceKey());
    // The print command catches this and shows its description.
    if (!device)
        throw AppError(91, QStringLiteral("Object variable or With block variable not set"));
    const ClassArvexQXDevices &devices = Global::MainDevices().AvxQx();
    const bool fileColumn = list && list->SelectedView() == 2;

    Page page(canvas);
    canvas.BeginDocument();
    const QFont regular = ListingFont(10);
    // The page number takes the first line, then y goes back to T, so the title starts on the same
    // line at the left.
    page.PageNumber();

    const QFont title = ListingFont(12, true);
    page.y = page.T;
    page.Print(page.L, QStringLiteral("Arvex QX Parameters"), title, true);
    page.Print(page.L, QStringLiteral("ArvexQX Link Version: ") + Global::ProgramVersion(), title, true);
    const QLocale locale = QLocale::system();
    page.Print(page.L, locale.toString(QDate::currentDate(), QLocale::ShortFormat), title, true);
    page.Print(page.L, locale.toString(QTime::currentTime(), QLocale::LongFormat), title, true);

    page.Print(page.L, OptionsLine(list), regular, true);
    page.Print(page.L, QStringLiteral("Notes:"), ListingFont(10, false, true), true);
    // Every character of the notes is printed; long notes go on over the page end.
    const QStringList paragraphs = device->Notes().split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    for (const QString &paragraph : paragraphs) {
        for (const QString &line : LineWrap::SplitLines(paragraph, 77)) {
            page.Print(page.L, line, regular, true);
            // The line is printed even past B and only then does a page begin; the inch below B
            // leaves room for it.
            if (page.y > page.B)
                page.NewPage();
        }
    }
    // A rule at the current height separates the notes from the column headers.
    canvas.Line(page.L, page.y, page.R, page.y);
    Headers(canvas, page, fileColumn);

    int rows = 0;
    // Counts rows for the total. A row that ends past B starts a new page, which repeats the
    // headers.
    const auto afterRow = [&] {
        ++rows;
        if (page.y > page.B) {
            page.NewPage();
            Headers(canvas, page, fileColumn);
        }
    };
    if (list) {
        const QTreeWidget *view = list->ListView1();
        for (int i = 0; i < view->topLevelItemCount(); ++i) {
            const QTreeWidgetItem *item = view->topLevelItem(i);
            page.Print(page.Column(0), item->text(0), regular, false);
            // The list window's texts are printed as that window shows them.
            for (int c : {1, 2, 3})
                page.Print(page.Column(c), item->text(c), regular, false);
            if (fileColumn)
                page.Print(page.Column(4), item->text(4), regular, false);
            page.Print(page.Column(5), item->text(5), regular, true);
            afterRow();
        }
    } else {
        for (int n = 0; n < device->ParamCountSoftware(); ++n) {
            const qint32 attributes = device->ParamAttributes(n);
            page.Print(page.Column(0), QString::number(n), regular, false);
            page.Print(page.Column(1), device->ParamName(n), regular, false);
            page.Print(page.Column(2), devices.QXFormat(device->ParamPreset(n), attributes, 0), regular, false);
            page.Print(page.Column(3), devices.QXFormat(device->ParamValue(n), attributes, 0), regular, false);
            // Read-only takes precedence over stop-only; a parameter with neither gets an empty
            // type.
            const QString type = device->IsType(AttrReadOnly, n) ? QStringLiteral("RO")
                : device->IsType(AttrStopOnly, n)                ? QStringLiteral("ICR")
                                                                 : QString();
            page.Print(page.Column(5), type, regular, true);
            afterRow();
        }
    }
    page.Print(page.L, QString(), regular, true);
    // The total starts at x 0, left of the listing's margin L.
    page.Print(0, QStringLiteral("Total: %1").arg(rows), regular, true);
    canvas.EndDocument();
    // PrinterCanvas keeps the default Ok, so only another canvas can fail here.
    if (!canvas.Ok())
        throw AppError(482, QStringLiteral("Printer error."));
}

} // namespace ParameterListing
