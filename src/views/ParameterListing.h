#pragma once
// The printed parameter listing: a title block, the options line, the
// device's notes, a rule, then one line per parameter (or per row of the
// parameter list window when that window is active), with page numbers and a
// closing total. Positions are in inches from the top-left corner of the
// printable area of letter paper. The drawing goes through a canvas, so a
// printer, a PDF file or a test takes it alike.

#include <QFont>
#include <QSizeF>
#include <QString>
#include <functional>
#include <memory>

class FormViewParameters;
class QPrinter;
class QWidget;

// Where the listing is drawn.
class ListingCanvas
{
public:
    virtual ~ListingCanvas() = default;
    // Width and height of the printable area, in inches.
    virtual QSizeF PrintableSize() const = 0;
    virtual void BeginDocument() = 0;
    virtual void NewPage() = 0;
    virtual void EndDocument() = 0;
    // A text whose top-left corner stands at x, y.
    virtual void Text(double x, double y, const QString &text, const QFont &font) = 0;
    virtual void Line(double x1, double y1, double x2, double y2) = 0;
    virtual double TextWidth(const QString &text, const QFont &font) const = 0;
    virtual double LineHeight(const QFont &font) const = 0;
    // False when the device failed (the printer refused a page).
    virtual bool Ok() const { return true; }
};

// The printer dialog: copies, no page or selection range. Tests script it.
class PrintDialogHost
{
public:
    virtual ~PrintDialogHost() = default;
    // False on Cancel; otherwise the printer is set up and `copies` holds the count.
    virtual bool Run(QWidget *owner, QPrinter &printer, int *copies);
};

namespace ParameterListing {

PrintDialogHost &PrintDialogs();
// Replaces the host (tests); nullptr goes back to the real dialog. Returns the previous one.
PrintDialogHost *SetPrintDialogHost(PrintDialogHost *host);
// Where a printing goes instead of the chosen printer (tests); nullptr for the printer.
void SetCanvasFactory(std::function<std::shared_ptr<ListingCanvas>(QPrinter &)> factory);

// The print command: the dialog, then one document per copy. `list` is the
// parameter list window when it is the active child window, else nullptr.
// Printed to a PDF file, the listing replaces the old file only once whole.
void mnuFilePrint_Click(QWidget *owner, FormViewParameters *list);
// One document of the listing on the canvas. Throws AppError on a failure.
void PrintParameterListing(ListingCanvas &canvas, FormViewParameters *list);

} // namespace ParameterListing
