/*
 * Implements the real file dialogs behind the FileDialogHost interface, and the process-wide
 * switch between hosts. Each dialog method builds a local QFileDialog, has prepare set its title,
 * converted filter, default suffix, start folder and file name, and runs it modally.
 * Global::FileDialogs returns the host in g_host, or else a function-local real instance. Tests
 * replace the host with SetFileDialogHost and go back to the real dialogs by passing nullptr.
 */
#include "FileDialogHost.h"
#include "Global.h"
#include "MessageHost.h"
#include "PathFunctions.h"

#include <QFileDialog>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

namespace {

FileDialogHost *g_host = nullptr;

// Splits on ';', trims each pattern and adds it as written, in lower case and in upper case, each
// spelling once. For example, "*.txt; *.Log" gives "*.txt *.TXT *.Log *.log *.LOG", and empty
// pieces are skipped.
QString patternsFor(const QString &pattern)
{
    QStringList out;
    for (const QString &p : pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString t = p.trimmed();
        for (const QString &form : {t, t.toLower(), t.toUpper()})
            if (!out.contains(form))
                out.append(form);
    }
    return out.join(QLatin1Char(' '));
}

void prepare(QFileDialog &dialog, const FileDialogOptions &options)
{
    dialog.setWindowTitle(options.title);
    QString selected;
    dialog.setNameFilters(FileDialogHost::QtFilter(options.filter, &selected, options.filterIndex)
                              .split(QStringLiteral(";;"), Qt::SkipEmptyParts));
    // An index that matched no entry leaves selected empty, and the dialog keeps its first filter.
    if (!selected.isEmpty())
        dialog.selectNameFilter(selected);
    dialog.setDefaultSuffix(options.defaultExt);
    dialog.setDirectory(FileDialogHost::StartFolder(options));
    if (!options.fileName.isEmpty())
        dialog.selectFile(options.fileName);
}

} // namespace

// The fileName's folder wins only when the name is absolute and that folder exists; a bare or
// relative name falls through to folder. That folder must be an existing directory, otherwise
// documents and then home are used.
QString FileDialogHost::StartFolder(const FileDialogOptions &options)
{
    const QFileInfo named(options.fileName);
    if (!options.fileName.isEmpty() && named.isAbsolute() && named.dir().exists())
        return named.absolutePath();
    if (!options.folder.isEmpty() && QFileInfo(options.folder).isDir())
        return options.folder;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

// Reads the text as description/pattern pairs; a trailing part without a pattern is ignored. For
// example, "Text files (*.txt)|*.txt|All|*.*" gives "Text files (*.txt *.TXT);;All (*.*)". The
// count is checked after each append, so filterIndex is 1-based, and 0 or a number past the end
// selects nothing.
QString FileDialogHost::QtFilter(const QString &filter, QString *selected, int filterIndex)
{
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList entries;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        const QString description = parts[i];
        const QString pattern = patternsFor(parts[i + 1]);
        // The description already names its pattern; the dialog reads the part in brackets.
        const QString entry = description.contains(QLatin1Char('('))
            ? description.left(description.indexOf(QLatin1Char('('))).trimmed() + QStringLiteral(" (") + pattern
                + QLatin1Char(')')
            : description + QStringLiteral(" (") + pattern + QLatin1Char(')');
        entries.append(entry);
        if (selected && entries.size() == filterIndex)
            *selected = entry;
    }
    return entries.join(QStringLiteral(";;"));
}

QString FileDialogHost::GetOpenFileName(QWidget *owner, const FileDialogOptions &options)
{
    QFileDialog dialog(owner);
    prepare(dialog, options);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(options.fileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    // Cancelling, or accepting with nothing selected, returns a null QString.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().constFirst();
}

QStringList FileDialogHost::GetOpenFileNames(QWidget *owner, const FileDialogOptions &options)
{
    QFileDialog dialog(owner);
    prepare(dialog, options);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    if (dialog.exec() != QDialog::Accepted)
        return {};
    return dialog.selectedFiles();
}

QString FileDialogHost::GetSaveFileName(QWidget *owner, const FileDialogOptions &options)
{
    FileDialogOptions current = options;
    for (;;) {
        QFileDialog dialog(owner);
        prepare(dialog, current);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        if (!current.overwritePrompt)
            dialog.setOption(QFileDialog::DontConfirmOverwrite);
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return QString();
        const QString path = dialog.selectedFiles().constFirst();
        // The create question is asked only for a path that does not exist yet; overwriting is
        // left to the dialog's own prompt.
        if (!current.createPrompt || QFileInfo::exists(path))
            return path;
        const int answer =
            Global::ShowMessage(PathFunctions::Unbreakable(path)
                                    + QStringLiteral("\r\nThis file does not exist.\r\n\r\nDo you want to create it?"),
                                MessageStyle::YesNo + MessageStyle::Exclamation, options.title);
        if (answer == MessageStyle::Yes)
            return path;
        // Answering No reopens the dialog with the rejected path as its name, so the user picks
        // again from there. Only Cancel ends the loop without a path.
        current.fileName = path;
    }
}

namespace Global {

FileDialogHost &FileDialogs()
{
    // The real host is built on the first call and serves whenever g_host is null.
    static FileDialogHost real;
    return g_host ? *g_host : real;
}

FileDialogHost *SetFileDialogHost(FileDialogHost *host)
{
    FileDialogHost *old = g_host;
    g_host = host;
    return old;
}

} // namespace Global
