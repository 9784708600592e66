#pragma once
// Helpers for the dialog tests: a main window stand-in that records what the
// dialogs ask of it, a recording help viewer and a scripted colour dialog.

#include "ClassMyHtmlHelp.h"
#include "ColorDialogHost.h"
#include "DialogHost.h"
#include "Global.h"
#include "HelpViewerHost.h"
#include "SerialPortObject.h"
#include "GlobalOnline.h"
#include "GlobalOptions.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QWidget>
#include <QTest>

class RecordingDialogHost : public DialogHost
{
public:
    RecordingDialogHost()
    {
        m_previous = Global::SetDialogHost(this);
        help.SetCHMFile(Global::ProgramFile(QStringLiteral("qx link.chm")));
        main.setWindowTitle(QStringLiteral("ArvexQX Link"));
    }
    ~RecordingDialogHost() override { Global::SetDialogHost(m_previous); }

    QWidget *MainWindow() const override { return const_cast<QWidget *>(&main); }
    SerialPortObject *MainPort() const override { return withPort ? const_cast<SerialPortObject *>(&port) : nullptr; }
    void UpdateModbusMasterTimings() override
    {
        timingUpdates.append({Global::CommTimings(0), Global::CommTimings(1)});
    }
    void ShowCheckoutMenu() override { ++checkoutShown; }
    ClassMyHtmlHelp &Help() override { return help; }

    QWidget main;
    SerialPortObject port;
    bool withPort = true;
    ClassMyHtmlHelp help;
    QList<QPair<qint16, qint16>> timingUpdates; // the timings each update found
    int checkoutShown = 0;

private:
    DialogHost *m_previous = nullptr;
};

// Records the help pages shown; the pages the build ships are copied into the
// test's program folder.
class RecordingHelpViewer : public HelpViewerHost
{
public:
    RecordingHelpViewer()
    {
        const QString shipped = qEnvironmentVariable("ARVEXQX_BIN_DIR") + QStringLiteral("/help");
        const QString target = ClassMyHtmlHelp::HelpFolder();
        QDir().mkpath(target + QStringLiteral("/html"));
        const QStringList pages = QDir(shipped + QStringLiteral("/html")).entryList(QDir::Files);
        for (const QString &page : pages)
            QFile::copy(shipped + QStringLiteral("/html/") + page, target + QStringLiteral("/html/") + page);
        m_previous = Global::SetHelpViewerHost(this);
    }
    ~RecordingHelpViewer() override { Global::SetHelpViewerHost(m_previous); }

    void ShowPage(QObject *owner, const QString &filePath) override
    {
        pages.append(QDir(ClassMyHtmlHelp::HelpFolder()).relativeFilePath(filePath));
        owners.append(owner);
    }
    void CloseAll() override {}

    QStringList pages;
    QList<QObject *> owners;

private:
    HelpViewerHost *m_previous = nullptr;
};

// Answers the colour dialog from a queue: a colour, or -1 for Cancel.
class ScriptedColorDialog : public ColorDialogHost
{
public:
    ScriptedColorDialog() { m_previous = Global::SetColorDialogHost(this); }
    ~ScriptedColorDialog() override { Global::SetColorDialogHost(m_previous); }

    bool ChooseColor(QWidget *, qint32 initial, qint32 &chosen) override
    {
        initials.append(initial);
        const qint32 answer = answers.isEmpty() ? -1 : answers.takeFirst();
        if (answer < 0)
            return false;
        chosen = answer;
        return true;
    }

    QList<qint32> answers;
    QList<qint32> initials;

private:
    ColorDialogHost *m_previous = nullptr;
};

namespace DialogFixture {

// Shows the window and makes it the active one, so that focus moves as a
// user's would.
inline bool ShowActive(QWidget *window)
{
    window->show();
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

// The stored defaults of the setting variables.
inline void ResetSettings()
{
    Global::SetCommPort(QStringLiteral("1"));
    Global::SetBaudRate(QStringLiteral("38400"));
    Global::SetParity(QStringLiteral("N"));
    Global::SetStopBits(QStringLiteral("2"));
    Global::SetCrcErrorLevel(15);
    Global::SetTimeoutErrorLevel(15);
    Global::SetCommTimings(0, 220);
    Global::SetCommTimings(1, 60);
    Global::SetTipNumber(1);
}

} // namespace DialogFixture
