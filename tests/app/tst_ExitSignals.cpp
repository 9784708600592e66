// A kill (SIGTERM), a hang-up (SIGHUP) and Ctrl+C (SIGINT) end the program
// as File > Exit does: the program itself, at rest, ends normally with its
// settings written; during a device command's handshake and during a
// firmware update the signal asks File > Exit's question (No keeps the work
// and the program, and a second signal while it asks starts nothing; Yes
// ends both). A signal while a modal window is open is taken when it has
// closed, and one during the start-up when the start-up has ended.

#include "AppMain.h"
#include "GlobalCommandWork.h"
#include "MainFirmwareFixture.h"
#include "TestMain.h"

#include <QDialog>
#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <csignal>
#include <sys/types.h>

using namespace MainFirmwareFixture;

namespace {

// Long enough that only a hang fails a test, however loaded the machine is.
constexpr int ProgramWaitMs = 120000;
// The turns of the event loop a modal window would give a signal meanwhile.
constexpr int ModalTurnsMs = 300;

const QString kCommandQuestion = QStringLiteral("The device command \"");

// The window's exit signals caught, and let go at the end of the test.
struct CaughtSignals
{
    explicit CaughtSignals(MDIFormMain &window, bool started = true)
    {
        AppMain::CatchExitSignals(window);
        if (started)
            AppMain::TakeExitSignals();
    }
    ~CaughtSignals() { AppMain::ReleaseExitSignals(); }
};

// A signal while a question is open: a modal window stands for its box, and
// the event loop turns as under the box.
void SignalWhileAsking()
{
    QDialog box;
    box.setWindowModality(Qt::ApplicationModal);
    box.show();
    std::raise(SIGTERM);
    QTest::qWait(ModalTurnsMs);
}

// The start-up mode dialog that the signal comes under.
class SignalDuringModeDialog : public StartupPrompts
{
public:
    bool CtrlKey() override { return false; }
    bool SelectCommModeOnline(QWidget *) override
    {
        SignalWhileAsking();
        return false;
    }
};

QString LastLogLine(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QStringList lines = QString::fromLocal8Bit(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    return lines.isEmpty() ? QString() : lines.last().section(QLatin1Char('\t'), -1);
}

} // namespace

class TestExitSignals : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { InstallOnce(); }
    void init() { QVERIFY(ResetWithFactoryFile()); }

    // The program itself, at rest with a file opened from the command line
    // (no start-up dialog): the signal ends it normally, settings written.
    void atRestTheProgramEndsWithItsShutDown_data()
    {
        QTest::addColumn<int>("signal");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGHUP") << int(SIGHUP);
        QTest::newRow("SIGINT") << int(SIGINT);
    }
    void atRestTheProgramEndsWithItsShutDown()
    {
        QFETCH(int, signal);
        QTemporaryDir root;
        QVERIFY(root.isValid());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        const auto folder = [&](const char *var, const QString &sub) {
            const QString path = root.filePath(sub);
            QDir().mkpath(path);
            env.insert(QString::fromLatin1(var), path);
            return path;
        };
        const QString program = folder("ARVEXQX_HOME", QStringLiteral("program"));
        folder("HOME", QStringLiteral("home"));
        folder("XDG_DATA_HOME", QStringLiteral("home/.local/share"));
        const QString config = folder("XDG_CONFIG_HOME", QStringLiteral("home/.config"));
        folder("XDG_CACHE_HOME", QStringLiteral("home/.cache"));
        QFile::setPermissions(folder("XDG_RUNTIME_DIR", QStringLiteral("runtime")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        const QString bin = qEnvironmentVariable("ARVEXQX_BIN_DIR");
        QVERIFY(QFile::copy(bin + QStringLiteral("/QXPIDpre.fil"), program + QStringLiteral("/QXPIDpre.fil")));
        const QString file = root.filePath(QStringLiteral("at rest.aqx"));
        QVERIFY(ClassQXPID().SaveSettingsToFile(file));

        QProcess run;
        run.setProcessEnvironment(env);
        run.setProcessChannelMode(QProcess::ForwardedChannels);
        run.start(bin + QStringLiteral("/ArvexQXComm"), {file});
        QVERIFY(run.waitForStarted(ProgramWaitMs));
        // Its start-up's last step logged: it runs.
        const QString log = program + QStringLiteral("/Log.txt");
        QVERIFY(QTest::qWaitFor([&] { return LastLogLine(log) == QLatin1String("Processing Order Declared"); },
                                ProgramWaitMs));
        QVERIFY(run.state() == QProcess::Running);
        QCOMPARE(::kill(pid_t(run.processId()), signal), 0);
        QVERIFY(run.waitForFinished(ProgramWaitMs));
        QCOMPARE(run.exitStatus(), QProcess::NormalExit);
        QCOMPARE(run.exitCode(), 0);
        const QString ini = config + QStringLiteral("/ArvexQX Link/ArvexQX Link.ini");
        QVERIFY2(QFileInfo::exists(ini), qPrintable(ini));
        QSettings written(ini, QSettings::IniFormat);
        QCOMPARE(written.value(QStringLiteral("Options/CommPort")).toString(), QStringLiteral("1"));
    }

    // During a device command's handshake the signal asks as File > Exit
    // does. No: the command tells its true outcome and the program stays;
    // a second signal while it asks starts nothing. Yes: the program ends.
    void duringADeviceCommandAsks_data()
    {
        QTest::addColumn<bool>("stop");
        QTest::newRow("No") << false;
        QTest::newRow("Yes") << true;
    }
    void duringADeviceCommandAsks()
    {
        QFETCH(bool, stop);
        auto sim = StartController();
        Window win;
        QVERIFY(StartOnline(win));
        win->show();
        CaughtSignals caught(*win.w);
        sim->SetParam(1, NOT_PERMANENT_PARAM, 1);
        QTRY_COMPARE_WITH_TIMEOUT(win.Device()->ParamValue(NOT_PERMANENT_PARAM), 1, 10000);
        AnsweringMessages answers([stop](const QString &text) {
            if (!text.startsWith(kCommandQuestion))
                return int(MessageStyle::Yes);
            if (!stop)
                SignalWhileAsking();
            return int(stop ? MessageStyle::Yes : MessageStyle::No);
        });
        win->TriggerItem(QStringLiteral("mnuToolsSaveDrive"));
        // Once the controller has taken the entry code, while the program waits for its confirmation.
        QVERIFY(EventLoopWait([&] { return WritesTo(*sim, COMMAND_ENTRY_PARAM).contains(quint16(CMD_ENTRY_CODE)); },
                              ProgramWaitMs));
        std::raise(SIGTERM);
        QVERIFY(WaitCommandEnded(ProgramWaitMs));
        QVERIFY2(answers.texts.size() >= 2, qPrintable(answers.texts.join(QLatin1Char('|'))));
        QVERIFY2(answers.texts.at(1).startsWith(kCommandQuestion + QStringLiteral("Make Parameters Permanent\"")),
                 qPrintable(answers.texts.at(1)));
        if (stop) {
            QVERIFY(EventLoopWait([&] { return win->IsUnloaded(); }, ProgramWaitMs));
            QCOMPARE(answers.texts.size(), 2);
            QVERIFY(!win->IsPortOpen());
            return;
        }
        QCOMPARE(answers.texts,
                 QStringList({answers.texts.at(0), answers.texts.at(1),
                              QStringLiteral("Parameters were successfully saved.")}));
        QCOMPARE(sim->Param(1, NOT_PERMANENT_PARAM), quint16(0));
        QTest::qWait(ModalTurnsMs);
        QVERIFY(!win->IsUnloaded() && !win->Closing());
        QVERIFY(win->isVisible() && win->IsPortOpen());
    }

    // During a firmware update the signal asks as File > Exit does. No: the
    // update runs to its end and the program stays; a second signal while
    // it asks starts nothing. Yes: it stops as by Cancel, then the program
    // ends. Taken when "Verified" is closed, Yes lets the update start the
    // new program first, so the controller is not left in its boot loader.
    void duringAFirmwareUpdateAsks_data()
    {
        QTest::addColumn<bool>("stop");
        QTest::addColumn<bool>("verified");
        QTest::newRow("No") << false << false;
        QTest::newRow("Yes") << true << false;
        QTest::newRow("Yes, taken when Verified is closed") << true << true;
    }
    void duringAFirmwareUpdateAsks()
    {
        QFETCH(bool, stop);
        QFETCH(bool, verified);
        auto sim = StartController();
        Window win;
        QVERIFY(win.Start(QStringLiteral("/FIRMWARE")));
        win->show();
        CaughtSignals caught(*win.w);
        FirmwareLoader &loader = LoaderOf(win);
        loader.mbMaster().SetmbGotFrameDuration(4);
        if (!verified)
            AtPageTwo(*sim, win.w.get(), [] { std::raise(SIGTERM); });
        AnsweringMessages answers([stop, verified](const QString &text) {
            if (verified && text == QStringLiteral("Verified"))
                std::raise(SIGTERM);
            if (text != kStopQuestion)
                return int(MessageStyle::Yes);
            if (!stop)
                SignalWhileAsking();
            return int(stop ? MessageStyle::Yes : MessageStyle::No);
        });
        win->TriggerItem(QStringLiteral("mnuLoadPIDFirm"));
        QVERIFY(WaitFree(loader));
        if (verified) {
            QCOMPARE(answers.texts.mid(1),
                     (QStringList{QStringLiteral("Verified"), kStopVerifiedQuestion, kStartedAfterStop}));
            QCOMPARE(loader.FirmwareUpdateStatus(), qint32(FirmwareLoader::FW_OK));
            // Both restarts reached the controller, which runs its new program.
            const QList<quint16> restart{quint16(CMD_ENTRY_CODE), quint16(CMD_RESET)};
            QCOMPARE(CommandsSent(*sim), restart + restart);
            QVERIFY(!sim->InBootLoader(1));
            QVERIFY(EventLoopWait([&] { return win->IsUnloaded(); }, ProgramWaitMs));
            return;
        }
        QCOMPARE(answers.texts.size(), 3);
        QVERIFY(IsUpdateQuestion(answers.texts.at(0)));
        QCOMPARE(answers.texts.at(1), kStopQuestion);
        if (stop) {
            QVERIFY2(answers.texts.at(2).startsWith(QStringLiteral("The firmware update was cancelled.")),
                     qPrintable(answers.texts.at(2)));
            QCOMPARE(loader.FirmwareUpdateStatus(), qint32(FirmwareLoader::FW_CANCELLED));
            QVERIFY(EventLoopWait([&] { return win->IsUnloaded(); }, ProgramWaitMs));
            return;
        }
        QCOMPARE(answers.texts.at(2), QStringLiteral("Verified"));
        QCOMPARE(loader.FirmwareUpdateStatus(), qint32(FirmwareLoader::FW_OK));
        QTest::qWait(ModalTurnsMs);
        QVERIFY(!win->IsUnloaded() && !win->Closing() && win->isVisible());
    }

    // File > Exit cannot be chosen under a modal window: the signal's exit
    // comes when the window has closed, not on top of it.
    void underAModalWindowWaitsForIt()
    {
        Window win;
        QVERIFY(win.Start());
        win->show();
        CaughtSignals caught(*win.w);
        QDialog dialog(win.w.get());
        dialog.setWindowModality(Qt::ApplicationModal);
        dialog.show();
        QCOMPARE(QApplication::activeModalWidget(), &dialog);
        std::raise(SIGTERM);
        QTest::qWait(ModalTurnsMs);
        QVERIFY(!win->Closing() && !win->IsUnloaded());
        dialog.close();
        QVERIFY(EventLoopWait([&] { return win->IsUnloaded(); }, ProgramWaitMs));
    }

    // A signal under the start-up mode dialog is taken once the start-up has ended.
    void duringTheStartUpWaitsForItsEnd()
    {
        Window win;
        SignalDuringModeDialog prompts;
        win->SetPrompts(&prompts);
        CaughtSignals caught(*win.w, false);
        QVERIFY(win.Start());
        QVERIFY(!win->Closing() && !win->IsUnloaded());
        AppMain::TakeExitSignals();
        QVERIFY(EventLoopWait([&] { return win->IsUnloaded(); }, ProgramWaitMs));
    }
};

ARVEX_TEST_MAIN(TestExitSignals)
#include "tst_ExitSignals.moc"
