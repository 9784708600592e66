#pragma once
// The program's file dialogs. Windows ask through this interface; the
// application shows real dialogs, tests install a scripted host.

#include <QString>
#include <QStringList>

class QWidget;

struct FileDialogOptions
{
    QString title;
    // "Description|pattern|Description|pattern", as the program has always written filters.
    QString filter;
    // 1-based entry of the filter shown first.
    int filterIndex = 1;
    // Appended to a typed name without extension (no dot).
    QString defaultExt;
    // The name (or path) shown at first.
    QString fileName;
    // The folder shown at first when fileName names none; empty: the user's documents folder.
    QString folder;
    bool fileMustExist = false;
    // Save dialogs: ask before replacing an existing file, and before creating a new one.
    bool overwritePrompt = false;
    bool createPrompt = false;
};

class FileDialogHost
{
public:
    virtual ~FileDialogHost() = default;
    // The chosen path; a null text when the dialog was cancelled.
    virtual QString GetOpenFileName(QWidget *owner, const FileDialogOptions &options);
    virtual QString GetSaveFileName(QWidget *owner, const FileDialogOptions &options);
    // Several existing files, in the order the dialog lists them; empty when cancelled.
    virtual QStringList GetOpenFileNames(QWidget *owner, const FileDialogOptions &options);

    // The filter in the dialog's own form ("Description (*.x);;..."); every
    // pattern also matches its lower- and upper-case spelling.
    static QString QtFilter(const QString &filter, QString *selected = nullptr, int filterIndex = 1);
    // The folder a dialog opens in: the one the options name, else the
    // user's documents folder (else home), never the working folder.
    static QString StartFolder(const FileDialogOptions &options);
};

namespace Global {
// The host the windows use; never null (real dialogs unless replaced).
FileDialogHost &FileDialogs();
// Replaces the host (tests); nullptr goes back to the real dialogs. Returns the previous one.
FileDialogHost *SetFileDialogHost(FileDialogHost *host);
} // namespace Global
