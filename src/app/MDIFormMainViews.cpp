/*
 * Runs the Tools, File > Print and chart pop-up menu items of the main window that deal with the
 * watch, graph and parameter-list windows. ConnectViewWindows registers each item's handler with
 * the main window, and also hands the list, graph and watch forms callbacks back into this file.
 * Watch windows get their titles from a counter kept as a property on the main window. Every save,
 * whether from the Save menu item or from a closing watch window, goes through SaveWatchWindow.
 */
#include "MDIFormMainViews.h"
#include "FileDialogHost.h"
#include "FormGraph.h"
#include "FormViewParameters.h"
#include "FormWatch.h"
#include "Global.h"
#include "MDIFormFunctions.h"
#include "MDIFormMain.h"
#include "ParameterListing.h"
#include "PathFunctions.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>

namespace {

// The running count of watch windows, kept on the main window for its lifetime.
const char *const kWatchCount = "WatchWindowCount";

FileDialogOptions WatchDialog(const QString &title)
{
    FileDialogOptions options;
    options.title = title;
    // The filter holds two description|pattern pairs separated by '|': all files first, then the
    // .wat watch files.
    options.filter = QStringLiteral("All Files (*.*)|*.*|Watch Window Files") + QStringLiteral(" (*.wat")
        + QStringLiteral(")|*.wat");
    options.filterIndex = 2;
    options.defaultExt = QStringLiteral("wat");
    return options;
}

FormWatch *NewWatchWindow(MDIFormMain &main, const QString &caption)
{
    auto *form = new FormWatch;
    form->setWindowTitle(caption);
    QMdiSubWindow *sub = MDIFormFunctions::AddChild(main.MdiArea(), form);
    sub->show();
    main.MdiArea()->setActiveSubWindow(sub);
    return form;
}

void WatchNew(MDIFormMain &main)
{
    // The property is unset at first, so toInt() gives 0 and the first window is "Watch 1". The
    // count only ever grows, so a closed window's number is not reused.
    const int count = main.property(kWatchCount).toInt() + 1;
    main.setProperty(kWatchCount, count);
    NewWatchWindow(main, QStringLiteral("Watch %1").arg(count));
}

void WatchOpen(MDIFormMain &main)
{
    FileDialogOptions options = WatchDialog(QStringLiteral("Open Watch Window"));
    options.fileMustExist = true;
    const QString path = Global::FileDialogs().GetOpenFileName(&main, options);
    // A null path ends the command before any window is made.
    if (path.isNull())
        return;
    // The window is created and titled with the file's name before the file is read into it.
    FormWatch *form = NewWatchWindow(main, PathFunctions::FileNameOf(path));
    form->SetFileName(path);
    form->OpenWatch();
}

FormWatch *ActiveWatch(MDIFormMain &main)
{
    QMdiSubWindow *active = main.MdiArea()->activeSubWindow();
    // Gives nullptr when there is no active child window or the active one is not a watch window.
    return active ? qobject_cast<FormWatch *>(active->widget()) : nullptr;
}

} // namespace

void SaveWatchWindow(MDIFormMain &main, FormWatch &window, int index)
{
    // Index 1 (Save As), or a window with no file yet, goes through the dialog. Any other index
    // saves straight to the window's current file.
    if (window.FileName().isEmpty() || index == 1) {
        FileDialogOptions options = WatchDialog(QStringLiteral("Save Watch Window"));
        QString caption = window.windowTitle();
        // A trailing '*' is dropped, so a window titled "Watch 3*" suggests the file name "Watch
        // 3".
        if (caption.endsWith(QLatin1Char('*')))
            caption.chop(1);
        options.fileName = caption;
        options.overwritePrompt = true;
        options.createPrompt = true;
        const QString path = Global::FileDialogs().GetSaveFileName(&main, options);
        if (path.isNull())
            return;
        // A refused save leaves the window its old name and file.
        if (window.SaveWatchAs(path))
            window.setWindowTitle(PathFunctions::FileNameOf(path));
        return;
    }
    window.SaveWatch();
}

// File > Print: the list window's rows when it is the active child window, else every parameter.
void mnuFilePrint_Click(MDIFormMain &main)
{
    QMdiSubWindow *active = main.MdiArea()->activeSubWindow();
    auto *list = active ? qobject_cast<FormViewParameters *>(active->widget()) : nullptr;
    // Only the window titled exactly "View Parameters" prints its rows. Any other list window
    // passes nullptr, so every parameter is printed.
    if (list && list->windowTitle() != QLatin1String("View Parameters"))
        list = nullptr;
    ParameterListing::mnuFilePrint_Click(&main, list);
}

void ConnectViewWindows(MDIFormMain &main)
{
    MDIFormMain *m = &main;
    main.SetItemHandler(QStringLiteral("mnuListParameters"), [m](int index) {
        // The index is stored as the form's argument only before the window's first load. Show
        // still receives it every time.
        if (!FormViewParameters::Loaded())
            m->SetFormArgument(quint8(index));
        FormViewParameters::Show(m->MdiArea(), index);
    });
    main.SetItemHandler(QStringLiteral("mnuFilePrint"), [m](int) { mnuFilePrint_Click(*m); });
    // The list window's own print command takes the same path as the menu item.
    FormViewParameters::SetPrintCommand([m] { mnuFilePrint_Click(*m); });
    main.SetItemHandler(QStringLiteral("mnuGraph"), [m](int) { FormGraph::Show(m->MdiArea()); });
    // Remove and Hide do nothing while no graph window is loaded.
    main.SetItemHandler(QStringLiteral("mnuChartPopUpRemove"), [](int) {
        if (FormGraph *graph = FormGraph::Loaded())
            graph->mnuChartPopUpRemove_Click();
    });
    main.SetItemHandler(QStringLiteral("mnuChartPopUpHide"), [](int) {
        if (FormGraph *graph = FormGraph::Loaded())
            graph->mnuChartPopUpHide_Click();
    });
    FormGraph::SetPopUpMenu([m](const QPoint &pos, bool hidden) {
        // The Hide item's check mark is set from the chart's state before the menu opens.
        m->SetItemChecked(QStringLiteral("mnuChartPopUpHide"), hidden);
        if (QMenu *menu = m->Menu(QStringLiteral("mnuChartPopUp")))
            menu->popup(pos);
    });

    main.SetItemHandler(QStringLiteral("mnuToolsWatchNew"), [m](int) { WatchNew(*m); });
    main.SetItemHandler(QStringLiteral("mnuToolsWatchOpen"), [m](int) { WatchOpen(*m); });
    main.SetItemHandler(QStringLiteral("mnuToolsWatchSave"), [m](int index) {
        // Save does nothing when the active child is not a watch window.
        if (FormWatch *window = ActiveWatch(*m))
            SaveWatchWindow(*m, *window, index);
    });
    // A closing window is saved itself, whichever window is active.
    const QPointer<MDIFormMain> owner(m);
    FormWatch::SetSaveCommand([owner](FormWatch &window, int index) {
        if (owner)
            SaveWatchWindow(*owner, window, index);
    });
}
