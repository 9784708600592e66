// The File menu: new, open, save and the recent files of the current
// device's parameter set, the save question and the caption.

#include "AppError.h"
#include "ClassArvexQXDevices.h"
#include "ClassQXPID.h"
#include "Devices.h"
#include "FileDialogHost.h"
#include "Global.h"
#include "GlobalDevices.h"
#include "GlobalFactoryDatabase.h"
#include "GlobalOnline.h"
#include "GlobalSettings.h"
#include "MDIFormMain.h"
#include "MessageHost.h"
#include "ParameterNumbers.h"
#include "PathFunctions.h"
#include "Vb.h"

#include <QAction>
#include <QFileInfo>
#include <exception>

namespace {

// The file name a set carries until it is saved under a name of its own: mnuFileNew sets it,
// SaveDevice opens the dialog when it sees it, and FolderOfFile gives no starting folder for it.
const QString kUnnamed = QStringLiteral("Unnamed");
// The number of recent files kept, shown as menu items mnuFileMRUItem(1) to (5), and stored under
// setting keys numbered 1 to 5.
constexpr int MRUSize = 5;

// The path as compared: absolute, with links followed to what they name
// (for a file not yet there, its folder's).
QString Resolved(const QString &path)
{
    const QFileInfo info(path);
    // canonicalFilePath is empty for a file that does not exist, so a save target not yet written
    // falls through to its folder.
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical;
    // When the folder exists, links are followed for it: a new file "x.aqx" in a linked folder
    // resolves to the real folder plus "/x.aqx". When the folder is missing too, the plain
    // absolute path is used.
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return folder.isEmpty() ? info.absoluteFilePath() : folder + QLatin1Char('/') + info.fileName();
}

// The folder of a set's file, where a file dialog starts; empty while unnamed.
QString FolderOfFile(const QString &file)
{
    const QFileInfo info(file);
    // A relative name also gives an empty folder, so the dialog picks its own starting place.
    return file != kUnnamed && info.isAbsolute() ? info.absolutePath() : QString();
}

} // namespace

// The filter is pairs of description and pattern joined by '|': "All Files (*.*)|*.*|Arvex QX
// Parameter Files (*.AQX)|*.AQX". Index 2 is the second pair, the AQX one.
QString MDIFormMain::ParameterFileFilter()
{
    const QString ext = QStringLiteral("AQX");
    return QStringLiteral("All Files (*.*)|*.*|") + QStringLiteral("Arvex QX Parameter Files") + QStringLiteral(" (*.")
        + ext + QStringLiteral(")|*.") + ext;
}

// ---------------------------------------------------------------- caption and save question

void MDIFormMain::UpdateCaption()
{
    // With no devices the caption is left unchanged.
    if (Global::MainDevices().AvxQx().Count() < 1)
        return;
    const ClassQXPID *device = CurrentDevice();
    if (!device)
        return;
    // A modified set shows a star, e.g. "<title> - [a.aqx*]"; a saved one shows "<title> -
    // [a.aqx]".
    setWindowTitle(Global::ProgramTitle() + QStringLiteral(" - [") + PathFunctions::FileNameOf(device->FileName())
                   + (device->SoftwareModifiedFlag() ? QStringLiteral("*]") : QStringLiteral("]")));
}

int MDIFormMain::PromptToSaveChanges(bool showCancel)
{
    ClassQXPID *device = CurrentDevice();
    // Returns 0, meaning go on, when there is no current device.
    return device ? PromptToSaveChanges(*device, showCancel) : 0;
}

int MDIFormMain::PromptToSaveChanges(ClassQXPID &set, bool showCancel)
{
    // 0 means go on and -1 means stop. m_lastSaveAnswer is cleared first, so it stays 0 when no
    // question is asked.
    m_lastSaveAnswer = 0;
    // While checkout is active, no question is asked and the caller goes on. The flag is cleared,
    // so the next call asks as usual.
    if (Global::CheckoutActive()) {
        Global::SetCheckoutActive(Vb::False);
        return 0;
    }
    const QString text = PathFunctions::FileNameOf(set.FileName()) + QStringLiteral(" from device ") + set.Name()
        + QStringLiteral(" has been modified.\r\n\r\nSave changes?");
    const int buttons = showCancel ? MessageStyle::YesNoCancel : MessageStyle::YesNo;
    m_lastSaveAnswer = Global::ShowMessage(text, buttons + MessageStyle::Question, QStringLiteral("QX Link"));
    switch (m_lastSaveAnswer) {
    case MessageStyle::Yes:
        // Index 0 saves under the set's own name; the dialog opens only when the set is unnamed or
        // its name is refused.
        SaveDevice(set, 0);
        // Changes still marked: the save did not happen, so the caller stops.
        return set.SoftwareModifiedFlag() ? -1 : 0;
    case MessageStyle::No:
        // No clears the mark, so later checks do not ask again for the same edits. The values in
        // memory are kept.
        set.SetSoftwareModifiedFlag(false);
        return 0;
    // Cancel, or any other answer, stops the caller.
    default:
        return -1;
    }
}

// ---------------------------------------------------------------- New, Open, recent files

void MDIFormMain::mnuFileNew_Click()
{
    ClassQXPID *device = CurrentDevice();
    if (!device)
        return;
    // An unmodified set is replaced without a question.
    if (device->SoftwareModifiedFlag() && PromptToSaveChanges(true) == -1)
        return;
    // The set goes back to factory values without notes or mark. The Unnamed name makes the next
    // Save ask for a name.
    device->InitializeParamFromFactory();
    device->SetNotes(QString());
    device->SetSoftwareModifiedFlag(false);
    device->SetFileName(kUnnamed);
    UpdateCaption();
}

bool MDIFormMain::AskOpenWhileOnline()
{
    // Offline the open goes ahead unasked; online it goes ahead only on Yes.
    if (!IsPortOpen())
        return true;
    return Global::ShowMessage(QStringLiteral("Opening a file when online will load\r\n"
                                              "the QX with the new settings.\r\n\r\nContinue?"),
                               MessageStyle::YesNo + MessageStyle::Exclamation, Global::ProgramTitle())
        == MessageStyle::Yes;
}

void MDIFormMain::mnuFileOpen_Click()
{
    ClassQXPID *device = CurrentDevice();
    if (!device)
        return;
    if (device->SoftwareModifiedFlag() && PromptToSaveChanges(true) == -1)
        return;
    if (!AskOpenWhileOnline())
        return;
    FileDialogOptions options;
    options.title = QStringLiteral("Open AQX File");
    options.filter = ParameterFileFilter();
    options.filterIndex = 2;
    options.defaultExt = QStringLiteral("AQX");
    // The shared dialog shows whatever it last held.
    options.fileName = m_lastDialogFile;
    // The dialog starts in the current file's folder; for an unnamed set the folder is empty.
    options.folder = FolderOfFile(device->FileName());
    const QString path = Global::FileDialogs().GetOpenFileName(this, options);
    // A null result ends the command with nothing loaded.
    if (path.isNull())
        return;
    m_lastDialogFile = path;
    LoadAndAssignSettingsFromFile(path);
    // The current device is read again after the load. The file joins the recent list only when
    // the set now carries this path and has no mark.
    device = CurrentDevice();
    if (device && device->FileName() == path && !device->SoftwareModifiedFlag())
        AddToMRUList(device->FileName(), PathFunctions::FileNameOf(device->FileName()));
}

// index is 1-based, matching the item names: 1 opens m_MRUFiles[0], the newest entry. Any value
// outside 1..size is ignored.
void MDIFormMain::mnuFileMRUItem_Click(int index)
{
    ClassQXPID *device = CurrentDevice();
    if (!device || index < 1 || index > m_MRUFiles.size())
        return;
    if (device->SoftwareModifiedFlag() && PromptToSaveChanges(true) == -1)
        return;
    if (!AskOpenWhileOnline())
        return;
    // The list keeps its order.
    LoadAndAssignSettingsFromFile(m_MRUFiles.at(index - 1));
}

void MDIFormMain::LoadAndAssignSettingsFromFile(const QString &fileName)
{
    ClassQXPID *device = CurrentDevice();
    if (!device)
        return;
    // The set starts from the factory values, so what the file does not hold
    // has its factory value; a file that cannot be read leaves the set as it was.
    const bool loaded = LoadParameterFile(*device, fileName, true);
    // Only a load that succeeded while the port is open marks the set to be sent.
    // ShowNetworkSelection runs in either case.
    if (loaded && IsPortOpen()) {
        // The scan leaves the loaded values alone until the whole set is written.
        // A failed load sends nothing: the set still holds what the controller
        // reported and the scan goes on reading it.
        device->SetAllWriteFlags(WriteFlagHeld);
        device->SetWriteEntireSetFlag(true);
        device->SetWriteFlag(true);
    }
    ShowNetworkSelection();
}

bool MDIFormMain::LoadParameterFile(ClassQXPID &set, const QString &fileName, bool fromFactory)
{
    return set.LoadSettingsFromFile(fileName, fromFactory);
}

// ---------------------------------------------------------------- Save, Save As

bool MDIFormMain::IsFactoryDatabase(const QString &path)
{
    // The target is refused if it names either of the two factory files. Paths are resolved and
    // compared without case, so "C:/Dir/File.db" and "c:/dir/file.DB" match.
    const QString target = Resolved(path);
    for (const QString &factory :
         {Global::FactoryDatabasePath(false), Global::WritableFile(Global::FactoryDatabaseName())})
        if (target.compare(Resolved(factory), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// index 0 is Save and 1 is Save As, from the item names mnuFileSave(0) and mnuFileSave(1).
void MDIFormMain::mnuFileSave_Click(int index)
{
    if (ClassQXPID *device = CurrentDevice())
        SaveDevice(*device, index);
}

void MDIFormMain::SaveDevice(ClassQXPID &set, int index)
{
    // The dialog opens for an unnamed set or for Save As; otherwise the set's own name is used.
    bool ask = set.FileName() == kUnnamed || index == 1;
    QString target;
    // The loop repeats until the target is not a factory file. Each refusal renames the set
    // Unnamed and forces the dialog.
    for (;;) {
        if (ask) {
            FileDialogOptions options;
            options.title = QStringLiteral("Save QX Link File");
            options.filter = ParameterFileFilter();
            options.filterIndex = 2;
            options.defaultExt = QStringLiteral("AQX");
            options.fileName = PathFunctions::FileNameOf(set.FileName());
            options.folder = FolderOfFile(set.FileName());
            options.overwritePrompt = true;
            options.createPrompt = true;
            target = Global::FileDialogs().GetSaveFileName(this, options);
            // A cancelled dialog returns with nothing saved and no message. The mark stays, so
            // PromptToSaveChanges reports -1.
            if (target.isNull())
                return;
            m_lastDialogFile = target;
        } else {
            target = set.FileName();
        }
        if (!IsFactoryDatabase(target))
            break;
        Global::ShowMessage(QStringLiteral("Cannot overwrite default file. Choose another name."),
                            MessageStyle::OkOnly + MessageStyle::Exclamation, QString());
        set.SetFileName(kUnnamed);
        ask = true;
    }
    QString why;
    bool saved = false;
    try {
        saved = SaveParameterFile(set, target);
    } catch (...) {
        // Any exception from the save is caught. Its text, if CurrentErrorText has one, goes into
        // the message below.
        why = Global::CurrentErrorText();
    }
    if (saved) {
        // The recent list takes the set's name as it stands after the save.
        AddToMRUList(set.FileName(), PathFunctions::FileNameOf(set.FileName()));
        return;
    }
    // The set keeps its name and its mark; the user learns why.
    QString text = QStringLiteral("Changes were not saved");
    if (!why.isEmpty())
        text += QStringLiteral("\r\n\r\n") + why;
    Global::ShowMessage(text, MessageStyle::OkOnly + MessageStyle::Exclamation, Global::ProgramTitle());
}

bool MDIFormMain::SaveParameterFile(ClassQXPID &set, const QString &fileName)
{
    return set.SaveSettingsToFile(fileName);
}

// ---------------------------------------------------------------- recent files

void MDIFormMain::LoadMRUList()
{
    m_MRUFiles.clear();
    m_MRUTitles.clear();
    // Empty slots are skipped, so gaps close up: names stored in slots 1 and 3 become entries 1
    // and 2. Files and titles are appended together, so the same index fits both lists.
    for (int n = 1; n <= MRUSize; ++n) {
        const QString name = Global::ReadSetting(SettingKeys::RecentFileName.Numbered(n));
        if (name.isEmpty())
            continue;
        m_MRUTitles.append(Global::ReadSetting(SettingKeys::RecentFileTitle.Numbered(n)));
        m_MRUFiles.append(name);
    }
    ShowMRUList();
}

void MDIFormMain::ShowMRUList()
{
    // At most MRUSize items are shown, whatever the list holds.
    const int count = int(qMin<qsizetype>(m_MRUFiles.size(), MRUSize));
    for (int n = 1; n <= MRUSize; ++n) {
        QAction *item = MenuItem(QStringLiteral("mnuFileMRUItem(%1)").arg(n));
        if (n <= count)
            item->setText(QStringLiteral("&%1 %2").arg(n).arg(m_MRUTitles.at(n - 1)));
        item->setVisible(n <= count);
    }
    SetItemVisible(QStringLiteral("mnuFileMRUSeparator"), count > 0);
}

void MDIFormMain::AddToMRUList(const QString &fileName, const QString &title)
{
    // A file already listed, matched without case, is removed so it moves to the top. For example,
    // [a, b, c] with b added becomes [b, a, c].
    for (int i = 0; i < m_MRUFiles.size(); ++i) {
        if (m_MRUFiles.at(i).toLower() == fileName.toLower()) {
            m_MRUFiles.removeAt(i);
            m_MRUTitles.removeAt(i);
            break;
        }
    }
    m_MRUFiles.prepend(fileName);
    m_MRUTitles.prepend(title);
    // The oldest entries beyond MRUSize are dropped from both lists.
    while (m_MRUFiles.size() > MRUSize) {
        m_MRUFiles.removeLast();
        m_MRUTitles.removeLast();
    }
    // All five slots are written, and unused ones are cleared, so LoadMRUList does not bring back
    // dropped names.
    for (int n = 1; n <= MRUSize; ++n) {
        const bool used = n <= m_MRUFiles.size();
        Global::SaveSetting(SettingKeys::RecentFileName.Numbered(n), used ? m_MRUFiles.at(n - 1) : QString());
        Global::SaveSetting(SettingKeys::RecentFileTitle.Numbered(n), used ? m_MRUTitles.at(n - 1) : QString());
    }
    ShowMRUList();
}
