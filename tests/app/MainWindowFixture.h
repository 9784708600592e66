#pragma once
// The main window under test: settings in memory, scripted file dialogs and
// start-up prompts, a recording help viewer, the program's busy pointer, the
// factory database in the program folder and the diagnostic log read back as
// bare lines.

#include "BusyPointerDisplay.h"
#include "ClassArvexQXDevices.h"
#include "EventLoopWait.h"
#include "ClassQXPID.h"
#include "Devices.h"
#include "FileDialogHost.h"
#include "Global.h"
#include "GlobalDevices.h"
#include "GlobalFactoryDatabase.h"
#include "GlobalOnline.h"
#include "GlobalOptions.h"
#include "GlobalParamState.h"
#include "GlobalSettings.h"
#include "HelpViewerHost.h"
#include "Log.h"
#include "MDIFormMain.h"
#include "ScriptedMessages.h"
#include "SettingsStore.h"
#include "StartupPrompts.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMap>
#include <QPixmap>
#include <QTest>
#include <functional>
#include <memory>

// The settings store in memory; every write and deletion is recorded in order.
class MemorySettings : public SettingsStore
{
public:
    QString Read(const QString &, const QString &section, const QString &key, const QString &defaultValue) override
    {
        reads.append(section + QLatin1Char('/') + key);
        const QString k = section + QLatin1Char('/') + key;
        if (sticky.contains(k))
            return sticky.value(k);
        return values.contains(k) ? values.value(k) : defaultValue;
    }
    bool Save(const QString &, const QString &section, const QString &key, const QString &value) override
    {
        writes.append(section + QLatin1Char('/') + key + QLatin1Char('=') + value);
        if (failWrites)
            return false;
        values.insert(section + QLatin1Char('/') + key, value);
        return true;
    }
    bool DeleteSection(const QString &, const QString &section) override
    {
        deleted.append(section);
        for (auto it = values.begin(); it != values.end();)
            it = it.key().startsWith(section + QLatin1Char('/')) ? values.erase(it) : std::next(it);
        return true;
    }

    QString Location(const QString &) const override { return location; }

    void Set(const QString &sectionKey, const QString &value) { values.insert(sectionKey, value); }
    QString Get(const QString &sectionKey) const { return values.value(sectionKey); }
    // The keys written to one section, in order.
    QStringList WritesTo(const QString &section) const
    {
        QStringList out;
        for (const QString &w : writes)
            if (w.startsWith(section + QLatin1Char('/')))
                out.append(w.mid(section.size() + 1));
        return out;
    }
    void Clear()
    {
        values.clear();
        sticky.clear();
        writes.clear();
        deleted.clear();
        reads.clear();
        failWrites = false;
        location.clear();
    }

    QMap<QString, QString> values;
    // Values that survive deletion (a store that cannot be cleared).
    QMap<QString, QString> sticky;
    QStringList writes;
    QStringList deleted;
    QStringList reads;
    bool failWrites = false;
    // The file a message names as the store; none by default.
    QString location;
};

// File dialogs answered from queues; a null answer is Cancel.
class ScriptedFileDialogs : public FileDialogHost
{
public:
    QString GetOpenFileName(QWidget *, const FileDialogOptions &options) override
    {
        opened.append(options);
        return openAnswers.isEmpty() ? QString() : openAnswers.takeFirst();
    }
    QString GetSaveFileName(QWidget *, const FileDialogOptions &options) override
    {
        saved.append(options);
        return saveAnswers.isEmpty() ? QString() : saveAnswers.takeFirst();
    }
    void Clear()
    {
        openAnswers.clear();
        saveAnswers.clear();
        opened.clear();
        saved.clear();
    }
    QStringList openAnswers;
    QStringList saveAnswers;
    QList<FileDialogOptions> opened;
    QList<FileDialogOptions> saved;
};

class ScriptedPrompts : public StartupPrompts
{
public:
    bool CtrlKey() override
    {
        ++ctrlQueries;
        return ctrl;
    }
    bool SelectCommModeOnline(QWidget *) override
    {
        ++modeDialogs;
        return online;
    }
    bool ctrl = false;
    bool online = false;
    int ctrlQueries = 0;
    int modeDialogs = 0;
};

class RecordingHelp : public HelpViewerHost
{
public:
    void ShowPage(QObject *, const QString &filePath) override { pages.append(filePath); }
    void CloseAll() override { ++closes; }
    QStringList pages;
    int closes = 0;
};

// Messages answered by a rule of the test's own; installed for its lifetime.
class AnsweringMessages : public MessageHost
{
public:
    explicit AnsweringMessages(std::function<int(const QString &)> rule) : m_rule(std::move(rule))
    {
        m_previous = Global::SetMessageHost(this);
    }
    ~AnsweringMessages() override { Global::SetMessageHost(m_previous); }
    int ShowMessage(const QString &text, int, const QString &) override
    {
        texts.append(text);
        return m_rule(text);
    }
    QStringList texts;

private:
    std::function<int(const QString &)> m_rule;
    MessageHost *m_previous = nullptr;
};

namespace MainFixture {

inline MemorySettings &Settings()
{
    static MemorySettings store;
    return store;
}

inline ScriptedFileDialogs &Dialogs()
{
    static ScriptedFileDialogs dialogs;
    return dialogs;
}

inline RecordingHelp &Help()
{
    static RecordingHelp help;
    return help;
}

inline ScriptedMessages &Messages() { return ScriptedMessages::Instance(); }

inline ClassArvexQXDevices &Collection() { return Global::MainDevices().AvxQx(); }

// Once per test program: the hosts, the busy pointer's display and the
// factory database.
inline void InstallOnce()
{
    BusyPointerDisplay::Install();
    Global::SetSettingsStore(&Settings());
    Global::SetFileDialogHost(&Dialogs());
    Global::SetHelpViewerHost(&Help());
    const QString built = qEnvironmentVariable("ARVEXQX_BIN_DIR") + QStringLiteral("/QXPIDpre.fil");
    const QString target = Global::FactoryDatabasePath(false);
    QFile::remove(target);
    QVERIFY2(QFile::copy(built, target), qPrintable(built));
    QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

inline void ClearDevices()
{
    while (Collection().Count() > 0) {
        Collection().Item(QVariant(qint32(1)))->SetSoftwareModifiedFlag(false);
        Collection().Remove(QVariant(qint32(1)));
    }
    Global::SetCurrentDeviceKey(QVariant(qint16(1)));
}

// Everything a start-up reads or sets back to a first run's state.
inline void Reset()
{
    Settings().Clear();
    Dialogs().Clear();
    Messages().Clear();
    Help() = RecordingHelp();
    Global::ClearOptionFlags();
    Global::ResetCommSettings();
    Global::SetCrcErrorLevel(15);
    Global::SetTimeoutErrorLevel(15);
    Global::SetCheckoutActive(Vb::False);
    ClearDevices();
}

// The text of every log line, without severity and time.
inline QStringList LogLines()
{
    QFile f(Global::AppLog().File());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList out;
    for (const QString &line : QString::fromLocal8Bit(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        out.append(line.section(QLatin1Char('\t'), -1));
    return out;
}

inline QStringList MessageTexts()
{
    QStringList texts;
    for (const RecordedMessage &m : Messages().Messages())
        texts.append(m.text);
    return texts;
}

// Saves the window's picture for the docs, only when ARVEXQX_SCREENSHOTS names a folder.
inline bool SaveScreenshot(QWidget *window, const QString &name)
{
    const QString folder = qEnvironmentVariable("ARVEXQX_SCREENSHOTS");
    return folder.isEmpty() || window->grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// The program's own settings file (in the test's home folder) in place of
// the settings in memory, for the fixture's lifetime; removed at its end.
class SettingsFile
{
public:
    SettingsFile()
    {
        Global::SetSettingsStore(nullptr);
        QDir().mkpath(QFileInfo(m_path).path());
    }
    ~SettingsFile()
    {
        QFile::remove(m_path);
        Global::SetSettingsStore(&Settings());
    }
    SettingsFile(const SettingsFile &) = delete;
    SettingsFile &operator=(const SettingsFile &) = delete;
    // Writes the whole file, as an editor would; false when it could not.
    bool Write(const QByteArray &bytes) const
    {
        QFile f(m_path);
        return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
    }
    QByteArray Bytes() const
    {
        QFile f(m_path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private:
    const QString m_path = IniSettingsStore::FileFor(Global::ProgramTitle());
};

// A main window with scripted prompts; Start runs the start-up.
struct Window
{
    ScriptedPrompts prompts;
    std::unique_ptr<MDIFormMain> w;

    Window()
    {
        w = std::make_unique<MDIFormMain>();
        w->SetPrompts(&prompts);
    }
    ~Window() { Close(); }

    bool Start(const QString &args = QString()) { return w->Startup(args); }
    // Closes the window (the shut-down runs, to its end or to its
    // cancellation); true when it closed.
    bool Close()
    {
        if (!w || w->IsUnloaded())
            return true;
        w->close();
        EventLoopWait([this] { return !w->Closing(); }, MDIFormMain::PortCloseWaitMs + 10000);
        return w->IsUnloaded();
    }
    MDIFormMain *operator->() const { return w.get(); }
    ClassQXPID *Device() const { return MDIFormMain::CurrentDevice(); }
};

} // namespace MainFixture
