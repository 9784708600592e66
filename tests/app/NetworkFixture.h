#pragma once
// What the network window tests share: the built factory database and help
// pages in the test's program folder, the program's busy pointer, the main
// collection emptied and filled, a help viewer that records the pages asked
// for, the main window's links pointed at a simulated controller.

#include "BusyPointerDisplay.h"
#include "ClassArvexQXDevices.h"
#include "ClassMyHtmlHelp.h"
#include "ClassQXPID.h"
#include "Devices.h"
#include "Global.h"
#include "GlobalDevices.h"
#include "GlobalFactoryDatabase.h"
#include "GlobalHelp.h"
#include "HelpViewerHost.h"
#include "NetworkWindows.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QTest>

namespace NetworkFixture {

inline ClassArvexQXDevices &Collection() { return Global::MainDevices().AvxQx(); }

inline void InstallProgramFiles()
{
    BusyPointerDisplay::Install();
    const QString bin = qEnvironmentVariable("ARVEXQX_BIN_DIR");
    const QString factory = Global::FactoryDatabasePath(false);
    QFile::remove(factory);
    QVERIFY2(QFile::copy(bin + QStringLiteral("/QXPIDpre.fil"), factory), qPrintable(bin));
    QFile::setPermissions(factory, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QString help = ClassMyHtmlHelp::HelpFolder();
    QDirIterator it(bin + QStringLiteral("/help"), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString from = it.next();
        const QString to = help + from.mid(bin.size() + int(qstrlen("/help")));
        QDir().mkpath(QFileInfo(to).path());
        QFile::copy(from, to);
    }
    // As the start-up sets it.
    Global::Help().SetCHMFile(Global::ProgramFile(QStringLiteral("qx link.chm")));
}

inline void EmptyDevices()
{
    while (Collection().Count() > 0) {
        Collection().Item(1)->SetSoftwareModifiedFlag(false);
        Collection().Remove(1);
    }
}

// A device "Arvex QX <address>", not marked modified.
inline ClassQXPID *AddDevice(quint8 address)
{
    ClassQXPID *d = Collection().Add(QStringLiteral("Arvex QX %1").arg(address), address);
    d->SetSoftwareModifiedFlag(false);
    return d;
}

class RecordingHelp : public HelpViewerHost
{
public:
    RecordingHelp() { Global::SetHelpViewerHost(this); }
    ~RecordingHelp() override { Global::SetHelpViewerHost(nullptr); }
    void ShowPage(QObject *owner, const QString &filePath) override
    {
        owners << owner;
        pages << QFileInfo(filePath).fileName();
    }
    void CloseAll() override {}
    QList<QObject *> owners;
    QStringList pages;
};

struct CommErrorSeen
{
    QString key, state, exception;
};

// The main port stands for the simulated controller's line.
inline void LinkMainPort(const QString &device, QList<CommErrorSeen> *errors = nullptr)
{
    NetworkWindows::MainWindowLinks links;
    links.CommPort = [device] { return device; };
    links.Settings = [] { return QStringLiteral("38400,N,8,2"); };
    if (errors)
        links.DisplayCommError = [errors](const QVariant &i, const QString &s, const QString &e) {
            errors->append({i.toString(), s, e});
        };
    NetworkWindows::SetMainWindowLinks(links);
}

} // namespace NetworkFixture
