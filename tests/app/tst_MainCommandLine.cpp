// The command line: switches in any case, files loaded into the current
// device, the usage and echo messages.

#include "AppMain.h"
#include "MainWindowFixture.h"
#include "TestMain.h"

#include <QAction>
#include <QDir>
#include <QTemporaryDir>
#include <QFileInfo>

using namespace MainFixture;

namespace {

// The usage names the executable that runs, here the test's own.
QString usageText()
{
    // Builds the expected usage text with CRLF line breaks; %1 takes only the file-name part of
    // the running executable's path, so the expected text matches whichever binary runs the test.
    return QStringLiteral("Usage: \r\n\r\n%1 [filename.aqx] [/options] where options are:\r\n"
                          " /HELP\t  Display this help window\r\n"
                          " /ONLINE\t  Bypass the startup communication mode window and go online")
        .arg(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
}

} // namespace

// Starts the main window through the Window fixture with a command-line string, then checks the
// global option flags, the menus they show, the recorded messages and the device that files load
// into. files is one temporary folder shared by every test in the class.
class TestMainCommandLine : public QObject
{
    Q_OBJECT
    QTemporaryDir files;

    // A parameter file whose notes name it.
    QString MakeFile(const QString &name)
    {
        // Every file goes into the shared folder. Notes depend only on the name, so a name reused
        // by another row rewrites the same content.
        const QString path = files.path() + QLatin1Char('/') + name;
        // A fresh set carries only these notes, so the notes read back after a load show which
        // file was loaded.
        ClassQXPID set;
        set.SetNotes(QStringLiteral("notes of ") + name);
        set.SaveSettingsToFile(path);
        return path;
    }

private slots:
    void initTestCase()
    {
        // A QVERIFY failure in initTestCase stops the whole test case, so no test runs without the
        // temporary folder.
        InstallOnce();
        QVERIFY(files.isValid());
    }
    // Qt Test calls init before each test function and each data row, so every row starts from
    // Reset's state.
    void init() { Reset(); }

    // A name in another encoding than the system's is named as such, not looked for under a wrong name.
    void namesNotInTheSystemsEncoding()
    {
        // argv holds a program name, the same file name in two byte encodings, and a switch.
        // argv[0] is the program and does not appear in the decoded list.
        QByteArray program("ArvexQXComm"), latin1("caf\xe9.aqx"), utf8("caf\xc3\xa9.aqx"), option("/ONLINE");
        char *argv[] = {program.data(), latin1.data(), utf8.data(), option.data()};
        QStringList unreadable;
        // The readable arguments come back as the result and the others go to unreadable. The
        // expected list holds the file name once, so one of the two encodings is dropped rather
        // than kept under another spelling.
        QCOMPARE(AppMain::DecodedArguments(4, argv, &unreadable),
                 QStringList({QStringLiteral("caf\u00e9.aqx"), "/ONLINE"}));
        // Exactly one argument is reported, and UnreadableNameText builds the message shown for
        // it.
        QCOMPARE(unreadable.size(), 1);
        QVERIFY(
            AppMain::UnreadableNameText(unreadable.constFirst()).contains("not valid text in this system's character"));
    }

    void switches_data()
    {
        // args is the command line, flags names the options expected afterwards (file meaning an
        // argument was taken as a file name), and modeDialogs is how many mode dialogs the fixture
        // counted.
        QTest::addColumn<QString>("args");
        QTest::addColumn<QStringList>("flags");
        QTest::addColumn<int>("modeDialogs");
        // With no file on the line the mode dialog appears once. Blanks alone count as no
        // arguments.
        QTest::newRow("nothing") << "" << QStringList() << 1;
        QTest::newRow("blanks only") << "   " << QStringList() << 1;
        // Switches match in any letter case, and none of them suppresses the mode dialog.
        QTest::newRow("any case") << "/debug /Checkout /FIRMWARE /clearReg"
                                  << QStringList({"debug", "checkout", "firmware", "clearreg"}) << 1;
        // A repeated switch sets its flag once and raises no error.
        QTest::newRow("twice is once") << "/DEBUG /DEBUG" << QStringList({"debug"}) << 1;
        // Only a whole argument matches a switch, so /DEBUGX is taken as a file name, and a file
        // name on the line means no mode dialog.
        QTest::newRow("whole argument only") << "/DEBUGX" << QStringList({"file"}) << 0;
        QTest::newRow("unknown switch is a file") << "/BOGUS" << QStringList({"file"}) << 0;
    }
    void switches()
    {
        QFETCH(QString, args);
        QFETCH(QStringList, flags);
        QFETCH(int, modeDialogs);
        Window win;
        // Start must succeed even when an argument names a file that does not exist.
        QVERIFY(win.Start(args));
        // Debug and checkout are checked both as global flags and through their menu items'
        // visibility, so both must follow the same switch.
        QCOMPARE(Global::DebugOption(), flags.contains("debug"));
        QCOMPARE(win->MenuItem("mnuDebug")->isVisible(), flags.contains("debug"));
        QCOMPARE(Global::CheckoutOption(), flags.contains("checkout"));
        QCOMPARE(win->MenuItem("mnuCheckout")->isVisible(), flags.contains("checkout"));
        QCOMPARE(Global::FirmwareOption(), flags.contains("firmware"));
        QCOMPARE(Global::ClearRegOption(), flags.contains("clearreg"));
        QCOMPARE(Global::FileOnCommandLine(), flags.contains("file"));
        // No row passes /online or /cmdline, the pair that turns StartOptions 0 and 1 on in
        // directCallSetsFlagsOnly.
        QVERIFY(!Global::StartOptions(0));
        QVERIFY(!Global::StartOptions(1));
        QCOMPARE(win.prompts.modeDialogs, modeDialogs);
        if (flags.contains("file")) {
            // The missing file is reported by the reader; the program starts offline all the same.
            QCOMPARE(Messages().Count(), 1);
            QVERIFY(Messages().Last().text.startsWith("Could not find file"));
            // When the file is not found, the current device keeps the default name Unnamed.
            QCOMPARE(win.Device()->FileName(), QStringLiteral("Unnamed"));
        } else {
            // Switches alone produce no message.
            QCOMPARE(Messages().Count(), 0);
        }
    }

    void usage_data()
    {
        QTest::addColumn<QString>("option");
        // Four spellings of the help request, including a bare question mark, must all give the
        // same usage text.
        QTest::newRow("/HELP") << "/HELP";
        QTest::newRow("/help") << "/help";
        QTest::newRow("?") << "?";
        QTest::newRow("/?") << "/?";
    }
    void usage()
    {
        QFETCH(QString, option);
        // Help comes before a real file to show that the file is still loaded after the usage
        // message.
        const QString file = MakeFile(QStringLiteral("usage.aqx"));
        Window win;
        QVERIFY(win.Start(option + QLatin1Char(' ') + file));
        // The usage is the only message: there is no file error and no echo.
        QCOMPARE(MessageTexts(), QStringList({usageText()}));
        QCOMPARE(Messages().Last().style, 64);
        QCOMPARE(Messages().Last().caption, QStringLiteral("ArvexQX Link"));
        // The file is still loaded.
        QCOMPARE(win.Device()->Notes(), QStringLiteral("notes of usage.aqx"));
        // A file on the line skips the mode dialog even when help is asked for.
        QCOMPARE(win.prompts.modeDialogs, 0);
    }

    // A quoted name with blanks stays one piece; the echo lists every piece as typed.
    void quotedFileAndEcho()
    {
        // The name contains a blank, so the quotes are needed to keep it as one argument.
        const QString file = MakeFile(QStringLiteral("my file.aqx"));
        const QString quoted = QLatin1Char('"') + file + QLatin1Char('"');
        Window win;
        // The run of blanks before /cmdline produces no empty arguments, and /cmdline asks for the
        // echo.
        QVERIFY(win.Start(quoted + QStringLiteral("   /cmdline")));
        // The device stores the path without quotes, while the echo below keeps them as typed.
        QCOMPARE(win.Device()->FileName(), file);
        QCOMPARE(win.Device()->Notes(), QStringLiteral("notes of my file.aqx"));
        // A load leaves the device unmodified, so the caption has no asterisk.
        QVERIFY(!win.Device()->SoftwareModifiedFlag());
        QCOMPARE(win->windowTitle(), QStringLiteral("ArvexQX Link - [my file.aqx]"));
        // The echo is a header followed by each argument on its own CRLF-ended line.
        QCOMPARE(MessageTexts(),
                 QStringList({"Command Line Options Selected: \r\n\r\n" + quoted + "\r\n/cmdline\r\n"}));
        QCOMPARE(Messages().Last().style, 64);
        // Started offline, no recent-file entry for a plain load.
        QCOMPARE(win.prompts.modeDialogs, 0);
        QCOMPARE(win->StatusPanel("ComStatus")->text(), QStringLiteral("OffLine"));
        QVERIFY(win->MRUFiles().isEmpty());
    }

    void twoFilesTheLastStays()
    {
        const QString a = MakeFile(QStringLiteral("a.aqx"));
        const QString b = MakeFile(QStringLiteral("b.aqx"));
        Window win;
        // Both files load into the same current device in turn, so the second replaces the first
        // and no device is added.
        QVERIFY(win.Start(a + QLatin1Char(' ') + b));
        QCOMPARE(win.Device()->FileName(), b);
        QCOMPARE(win.Device()->Notes(), QStringLiteral("notes of b.aqx"));
        QCOMPARE(Collection().Count(), 1);
    }

    // Called on its own, the command line's errors go to the caller.
    void directCallSetsFlagsOnly()
    {
        // Start is not called, so a device is added by hand to give ProcessCommandLine a current
        // device.
        Window win;
        QVERIFY(Global::AddNewDevice());
        win->ProcessCommandLine(QStringLiteral("/online /cmdline"));
        QVERIFY(Global::StartOptions(0));
        QVERIFY(Global::StartOptions(1));
        QCOMPARE(MessageTexts(), QStringList({"Command Line Options Selected: \r\n\r\n/online\r\n/cmdline\r\n"}));
        // The call only sets flags and shows the echo. Going online is left to the caller, so no
        // port is open.
        QVERIFY(!win->IsPortOpen());
    }
};

// ARVEX_TEST_MAIN supplies main for this class. The moc include provides the Q_OBJECT code for a
// class declared in a .cpp file.
ARVEX_TEST_MAIN(TestMainCommandLine)
#include "tst_MainCommandLine.moc"
