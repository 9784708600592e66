// The main window's start-up in its order, the ladder that guards it, the
// settings it reads and the shut-down that writes them back.

#include "AppMain.h"
#include "FormCommunications.h"
#include "FormSelectCommMode.h"
#include "MainWindowFixture.h"
#include "Measurable.h"
#include "ModbusMaster.h"
#include "PathFunctions.h"
#include "SerialPortObject.h"
#include "SingleInstance.h"
#include "TestMain.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QLockFile>
#include <QPushButton>
#include <QRadioButton>
#include <QSysInfo>
#include <QToolBar>

using namespace MainFixture;

namespace {

// Runs the main window's start-up against settings, message answers and prompts that the fixture
// controls, and checks the log, the values applied, the questions asked and what shut-down writes.
// When a step fails, a question ending in kContinue comes up: Yes retries the step, and No leads
// to kResetQuestion. Yes to that clears Startup, Colors and Options and runs the start-up again;
// No ends it. Answers are queued with Messages().Answer before Window::Start, in the order the
// questions will come. kStartupLog is the full log of a start-up without errors, in order, and the
// helpers below build the exact error texts.
const QStringList kStartupLog = {
    "HTML Help File Setup Complete",
    "QX Device Setup Complete",
    "Modbus Master Setup Complete",
    "CommandLine examined",
    "Loading registry values...",
    "Loaded Window Settings",
    "Loaded Color Settings",
    "Loaded TipNumber",
    "Loaded CommPort",
    "Loaded BaudRate",
    "Loaded Parity",
    "Loaded StopBits",
    "Loaded CRCErrorLevel",
    "Loaded TimeoutErrorLevel",
    "Loaded FrameTimeout",
    "Loaded Timeout",
    "Loading Registry Values Complete",
    "Setting up Comms...",
    "Setting CommPort",
    "Setting Comm values",
    "Setting SlaveAddress",
    "Comm Setup Complete",
    ".AQX Association Complete",
    "Online/Offline options Processed",
    "Getting Started Tips Processed",
    "Checkout Form Option Processed",
    "Processing Order Declared",
};

// Ends every ladder question that offers a retry; conversionErrors uses it to tell those questions
// from plain notices, which it answers Ok.
const QString kContinue = QStringLiteral("\r\n\r\nContinue?");
// Asked after No to a retry question; Yes clears the stored sections and runs the start-up again.
const QString kResetQuestion = QStringLiteral("Would you like to reset all Arvex QX registry settings and retry?");
const QString kSettingAdvice = QStringLiteral(" Correct the setting and answer Yes to try again, or answer No and then "
                                              "Yes to clear the stored settings and start with their defaults.");

// The ladder's text for one stored setting that cannot be used, in the store
// that names no file.
QString SettingError(const QString &named, const QString &description)
{
    // Example: "Top=abc in section [Startup]" with "Type mismatch" gives "Error.  The stored
    // setting Top=abc in section [Startup] cannot be used: Type mismatch." followed by the advice.
    return QStringLiteral("Error.  The stored setting %1 cannot be used: %2.").arg(named, description) + kSettingAdvice;
}

// The ladder's text for stored settings ("setting X=1 in section [S]", or
// "settings ...") that cannot be used, in the settings file of the home folder.
QString StoredSettingError(const QString &named, const QString &description)
{
    // A name that starts with "settings" covers several keys checked together, such as baud rate,
    // parity and stop bits; the text then adds " together" and says "settings" instead of
    // "setting".
    const bool several = named.startsWith(QLatin1String("settings"));
    // The multi-argument arg fills %1 to %5 by number and not by position in the text, so the path
    // passed last still lands in %5 before %4; the path goes through Unbreakable, and
    // conversionErrors reverses that with Breakable when it compares the log.
    return QStringLiteral("Error.  The stored %1 cannot be used%2: %3.\r\nThe stored settings are in\r\n%5\r\nCorrect "
                          "the %4 there and answer Yes to try again, or answer No and then Yes to clear the stored "
                          "settings and start with their defaults.")
        .arg(named, several ? QStringLiteral(" together") : QString(), description,
             several ? QStringLiteral("settings") : QStringLiteral("setting"),
             PathFunctions::Unbreakable(QStringLiteral("~/.config/ArvexQX Link/ArvexQX Link.ini")));
}

// What the user does while the ladder's first question is open, and what follows.
struct Correction
{
    // Written over the stored text in the file; null: nothing.
    QString text;
    // Then Yes; else No, and No at the reset question.
    bool yes = false;
    // The messages after the first, before the reset question of a start-up that ends.
    QStringList later;
    // Once the start-up went on: the port's device and settings, and the
    // key's text in the file after a normal end. Empty: the start-up ends.
    QString port;
    // Example, "port put right, then Yes": text "5", yes true, port "/dev/ttyS4 38400,N,8,2", kept
    // "5".
    QString kept;
};

} // namespace

// Registers Correction so that a QTest data column can hold it.
Q_DECLARE_METATYPE(Correction)

class TestMainStartup : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { InstallOnce(); }
    // Reset runs before every case; each case below begins with no queued answers of its own and
    // sets only the settings it names.
    void init() { Reset(); }

    void firstStartUsesTheDefaults()
    {
        Window win;
        QVERIFY(win.Start());
        // Every step of an error-free start is logged exactly once, in kStartupLog's order.
        QCOMPARE(LogLines(), kStartupLog);
        QCOMPARE(Messages().Count(), 0);
        // The scripted prompts saw one mode dialog and one Ctrl query.
        QCOMPARE(win.prompts.modeDialogs, 1);
        QCOMPARE(win.prompts.ctrlQueries, 1);

        // 150/100 twips from the left/top, 11000 by 7000, normal.
        VERIFY_MEASURABLE(win.w.get());
        // These values match 15 twips per pixel, rounded: 150→10, 100→6.67→7, 11000→733.3→733 and
        // 7000→466.7→467.
        QCOMPARE(win->pos(), QPoint(10, 7));
        QCOMPARE(win->size(), QSize(733, 467));
        QVERIFY(!win->isMaximized());
        // The default state colours for indices 0 to 5; shut-down writes the same numbers under
        // Colors below.
        const QList<qint32> colours = {0, 65280, 255, 8355711, 16711680, 16776960};
        for (int i = 0; i < 6; ++i)
            QCOMPARE(Global::StateColors(i), colours[i]);
        QVERIFY(win->ItemChecked("mnuOptionsShowToolbar"));
        QVERIFY(win->ItemChecked("mnuOptionsShowText"));
        QVERIFY(win->ItemChecked("mnuOptionsShowTipsonStartup"));
        QVERIFY(win->MDIToolbar()->isVisible());
        QCOMPARE(win->ToolbarButton(3)->text(), QStringLiteral("File Open"));
        // Checked, yet the very first start shows no tips.
        QVERIFY(!win->TipsAtStartup());

        QCOMPARE(win->MSComm1()->CommPort(), QStringLiteral("1"));
        QCOMPARE(win->MSComm1()->Settings(), QStringLiteral("38400,N,8,2"));
        QCOMPARE(int(Global::CrcErrorLevel()), 15);
        QCOMPARE(int(Global::TimeoutErrorLevel()), 15);
        // 220 and 60 are the default Timeout and FrameTimeout, and the limits cases fall back to
        // the same values.
        QCOMPARE(int(win->mbMaster()->mbTimeoutDuration()), 220);
        QCOMPARE(int(win->mbMaster()->mbGotFrameDuration()), 60);
        QCOMPARE(Global::SlaveAddress(), 1);
        QCOMPARE(Global::TipNumber(), qint16(1));
        QVERIFY(win->MRUFiles().isEmpty());
        // With no recent files, the separator above their place stays hidden.
        QVERIFY(!win->MenuItem("mnuFileMRUSeparator")->isVisible());

        // The start-up creates one device in the collection, and shut-down leaves the collection
        // empty.
        QCOMPARE(Collection().Count(), 1);
        QCOMPARE(win.Device()->Name(), QStringLiteral("Arvex QX 1"));
        QCOMPARE(win->windowTitle(), QStringLiteral("ArvexQX Link - [Unnamed]"));
        QCOMPARE(win->StatusPanel("ComStatus")->text(), QStringLiteral("OffLine"));
        QVERIFY(win->TimerEmulateQX()->isActive());

        QVERIFY(win.Close());
        // Shut-down closes the help once; with /debug it does not (see debugKeepsTheHelpOpen).
        QCOMPARE(Help().closes, 1);
        QCOMPARE(Collection().Count(), 0);
        // Shut-down writes every option in this order; Show Tips is True because its menu item is
        // checked.
        QCOMPARE(Settings().WritesTo("Options"),
                 QStringList({"CommPort=1", "BaudRate=38400", "Parity=N", "StopBits=2", "CrcErrorLevel=15",
                              "TimeoutErrorLevel=15", "Timeout=220", "FrameTimeout=60", "Show Tips at Startup=True",
                              "TipNumber=1", "ToolbarVisible=True", "ToolbarShowText=True"}));
        QCOMPARE(Settings().WritesTo("Colors"),
                 QStringList({"ReadWrite=0", "ICR-RW=65280", "ICR-RO=255", "ReadOnly=8355711",
                              "LinkedDestination=16711680", "NotDefined=16776960"}));
        QCOMPARE(Settings().WritesTo("Startup"),
                 QStringList({"Top=100", "Left=150", "Height=7000", "Width=11000", "WindowState=0"}));
        // Options, then colours, then the toolbar's options, then the placement.
        QVERIFY(Settings().writes.indexOf("Colors/ReadWrite=0") > Settings().writes.indexOf("Options/TipNumber=1"));
        QVERIFY(Settings().writes.indexOf("Options/ToolbarVisible=True")
                > Settings().writes.indexOf("Colors/NotDefined=16776960"));
        QVERIFY(Settings().writes.indexOf("Startup/Top=100")
                > Settings().writes.indexOf("Options/ToolbarShowText=True"));

        // After a normal exit the tips come.
        Window next;
        QVERIFY(next.Start());
        QVERIFY(next->TipsAtStartup());
    }

    // Start-up, the communications dialog's Defaults and shut-down share one
    // table: Defaults after a start from other values gives what a first start reads.
    void dialogDefaultsAreTheFirstStartValues()
    {
        // Every timing and framing key gets a non-default value, so Defaults has something to
        // undo.
        for (const auto &[key, value] : {std::pair{"Options/BaudRate", "9600"},
                                         {"Options/Parity", "E"},
                                         {"Options/StopBits", "1"},
                                         {"Options/CrcErrorLevel", "20"},
                                         {"Options/TimeoutErrorLevel", "30"},
                                         {"Options/Timeout", "400"},
                                         {"Options/FrameTimeout", "80"}})
            Settings().Set(key, value);
        Window win;
        QVERIFY(win.Start());
        // No key sets the data bits, and they stay 8 in the port's settings string.
        QCOMPARE(win->MSComm1()->Settings(), QStringLiteral("9600,E,8,1"));
        win->TriggerItem("mnuSoftware");
        FormCommunications *form = FormCommunications::Current();
        QVERIFY(form && form->isVisible());
        // Defaults fills the dialog from the table, and OK applies it to the port, the error
        // levels and the Modbus timings at once.
        form->CommandDefaults_Click();
        form->CommandOK_Click();
        QCOMPARE(win->MSComm1()->Settings(), QStringLiteral("38400,N,8,2"));
        QCOMPARE(int(Global::CrcErrorLevel()), 15);
        QCOMPARE(int(Global::TimeoutErrorLevel()), 15);
        QCOMPARE(int(win->mbMaster()->mbTimeoutDuration()), 220);
        QCOMPARE(int(win->mbMaster()->mbGotFrameDuration()), 60);
        QVERIFY(win.Close());
        // Only the first eight Options keys are compared: the dialog's values, not the stored
        // 9600/E/1, reach the file.
        QCOMPARE(Settings().WritesTo("Options").mid(0, 8),
                 QStringList({"CommPort=1", "BaudRate=38400", "Parity=N", "StopBits=2", "CrcErrorLevel=15",
                              "TimeoutErrorLevel=15", "Timeout=220", "FrameTimeout=60"}));
    }

    void storedSettingsAreApplied()
    {
        // Every section the start-up reads gets non-default text, so each applied value can be
        // traced to its key.
        MemorySettings &s = Settings();
        s.Set("Startup/Top", "1500");
        s.Set("Startup/Left", "3000");
        s.Set("Startup/Width", "9000");
        s.Set("Startup/Height", "6000");
        s.Set("Startup/WindowState", "2");
        s.Set("Colors/ReadOnly", "123");
        s.Set("Options/ToolbarVisible", "False");
        s.Set("Options/ToolbarShowText", "True");
        // Lower-case "false" is read as false, and shut-down writes it back as "False".
        s.Set("Options/Show Tips at Startup", "false");
        s.Set("Options/TipNumber", "7");
        s.Set("Options/CommPort", "3");
        s.Set("Options/BaudRate", "19200");
        s.Set("Options/Parity", "E");
        s.Set("Options/StopBits", "1");
        s.Set("Options/CrcErrorLevel", "20");
        s.Set("Options/TimeoutErrorLevel", "30");
        s.Set("Options/SlaveAddress", "12");
        s.Set("Options/BaudRate", "19200");
        Window win;
        QVERIFY(win.Start());
        QVERIFY(win->isMaximized());
        // Only ReadOnly, index 3, was stored, so index 0 keeps its default 0.
        QCOMPARE(Global::StateColors(3), 123);
        QCOMPARE(Global::StateColors(0), 0);
        // The toolbar is hidden; Show Text is greyed and keeps its mark.
        QVERIFY(!win->MDIToolbar()->isVisible());
        QVERIFY(win->ItemChecked("mnuOptionsShowText"));
        QVERIFY(!win->MenuItem("mnuOptionsShowText")->isEnabled());
        QVERIFY(!win->ItemChecked("mnuOptionsShowTipsonStartup"));
        QCOMPARE(Global::TipNumber(), qint16(7));
        // The stored port number minus one gives the device: 3 → /dev/ttyS2, as 4 → /dev/ttyS3 in
        // commPortSetting.
        QCOMPARE(win->MSComm1()->DeviceName(), QStringLiteral("/dev/ttyS2"));
        QCOMPARE(win->MSComm1()->Settings(), QStringLiteral("19200,E,8,1"));
        QCOMPARE(int(Global::CrcErrorLevel()), 20);
        QCOMPARE(int(Global::TimeoutErrorLevel()), 30);
        QCOMPARE(Global::SlaveAddress(), 12);

        // Maximised: only the window state goes to "Startup"; the address is never written.
        QVERIFY(win.Close());
        // While the window is maximised, Top, Left, Width and Height are not written, so the
        // stored 1500 is still there.
        QCOMPARE(Settings().WritesTo("Startup"), QStringList({"WindowState=2"}));
        QCOMPARE(s.Get("Startup/Top"), QStringLiteral("1500"));
        QVERIFY(!Settings().writes.join('|').contains("SlaveAddress"));
        QVERIFY(Settings().writes.contains("Options/ToolbarVisible=False"));
        QVERIFY(Settings().writes.contains("Options/Show Tips at Startup=False"));
    }

    void limits_data()
    {
        // Each row stores one key and gives the expected CRC level, timeout level, timeout and
        // frame time. Out-of-range text is replaced without a message: CRC 0 and 2 become 50 while
        // 3 is kept, timeout level 1 becomes 50, Timeout 5 and 9 become 220 while 10 is kept,
        // FrameTimeout 0 becomes 60 while 1 is kept, and empty text counts as not stored.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("crc");
        QTest::addColumn<int>("timeoutLevel");
        QTest::addColumn<int>("timeout");
        QTest::addColumn<int>("frame");
        QTest::newRow("crc 2 becomes 50, not 15") << "CrcErrorLevel"
                                                  << "2" << 50 << 15 << 220 << 60;
        QTest::newRow("crc 0") << "CrcErrorLevel"
                               << "0" << 50 << 15 << 220 << 60;
        QTest::newRow("crc 3 kept") << "CrcErrorLevel"
                                    << "3" << 3 << 15 << 220 << 60;
        QTest::newRow("timeout level 1") << "TimeoutErrorLevel"
                                         << "1" << 15 << 50 << 220 << 60;
        QTest::newRow("timeout 9") << "Timeout"
                                   << "9" << 15 << 15 << 220 << 60;
        QTest::newRow("timeout 10 kept") << "Timeout"
                                         << "10" << 15 << 15 << 10 << 60;
        QTest::newRow("timeout 5") << "Timeout"
                                   << "5" << 15 << 15 << 220 << 60;
        QTest::newRow("frame 0") << "FrameTimeout"
                                 << "0" << 15 << 15 << 220 << 60;
        QTest::newRow("frame 1 kept") << "FrameTimeout"
                                      << "1" << 15 << 15 << 220 << 1;
        QTest::newRow("empty text is the default") << "Timeout"
                                                   << "" << 15 << 15 << 220 << 60;
    }
    void limits()
    {
        QFETCH(QString, key);
        QFETCH(QString, stored);
        Settings().Set("Options/" + key, stored);
        Window win;
        QVERIFY(win.Start());
        // These replacements are silent, unlike the conversion errors below, which ask.
        QCOMPARE(Messages().Count(), 0);
        QTEST(int(Global::CrcErrorLevel()), "crc");
        QTEST(int(Global::TimeoutErrorLevel()), "timeoutLevel");
        QTEST(int(win->mbMaster()->mbTimeoutDuration()), "timeout");
        QTEST(int(win->mbMaster()->mbGotFrameDuration()), "frame");
        // CommTimings(0) must equal the same expected timeout, so the global table agrees with the
        // Modbus master.
        QTEST(int(Global::CommTimings(0)), "timeout");
    }

    // A stored text that cannot be used reaches the ladder, which names the
    // setting, its text, its section and file, and what the user can do. A
    // text put right while the question is open is used at Yes, and kept; a
    // start-up that ends writes nothing into the file.
    void conversionErrors_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("named");
        QTest::addColumn<QString>("description");
        // A default Correction has null text: No at once, then No to the reset question, so the
        // start-up ends and the file is left unchanged.
        QTest::addColumn<Correction>("correction");
        QTest::newRow("top not a number") << "Startup/Top"
                                          << "abc"
                                          << "setting Top=abc in section [Startup]"
                                          << "Type mismatch" << Correction();
        QTest::newRow("placement far outside any screen") << "Startup/Left"
                                                          << "1e12"
                                                          << "setting Left=1e12 in section [Startup]"
                                                          << "Invalid property value" << Correction();
        // Sixty 'w' characters are quoted as their first 40 followed by "...".
        QTest::newRow("a long text is quoted by its start")
            << "Startup/Width" << QString(60, QLatin1Char('w'))
            << "setting Width=" + QString(40, QLatin1Char('w')) + "... in section [Startup]"
            << "Type mismatch" << Correction();
        QTest::newRow("window state 5") << "Startup/WindowState"
                                        << "5"
                                        << "setting WindowState=5 in section [Startup]"
                                        << "Invalid property value" << Correction();
        QTest::newRow("colour too large") << "Colors/ICR-RW"
                                          << "99999999999"
                                          << "setting ICR-RW=99999999999 in section [Colors]"
                                          << "Overflow" << Correction();
        QTest::newRow("level 256") << "Options/CrcErrorLevel"
                                   << "256"
                                   << "setting CrcErrorLevel=256 in section [Options]"
                                   << "Overflow" << Correction();
        // 40000 is above 32767, the largest signed 16-bit value.
        QTest::newRow("timeout beyond 16 bits") << "Options/Timeout"
                                                << "40000"
                                                << "setting Timeout=40000 in section [Options]"
                                                << "Overflow" << Correction();
        QTest::newRow("toolbar not a Boolean") << "Options/ToolbarVisible"
                                               << "maybe"
                                               << "setting ToolbarVisible=maybe in section [Options]"
                                               << "Type mismatch" << Correction();
        QTest::newRow("port 17") << "Options/CommPort"
                                 << "17"
                                 << "setting CommPort=17 in section [Options]"
                                 << "Invalid port number" << Correction();
        // Baud rate, parity and stop bits are checked as a group, so the text names all three, the
        // other two at their defaults 38400 and 2.
        QTest::newRow("parity X, with the settings it goes with")
            << "Options/Parity"
            << "X"
            << "settings BaudRate=38400, Parity=X and StopBits=2 in section [Options]"
            << "Invalid property value" << Correction();
        QTest::newRow("slave address") << "Options/SlaveAddress"
                                       << "one"
                                       << "setting SlaveAddress=one in section [Options]"
                                       << "Type mismatch" << Correction();
        // %1 takes the baud-rate text; the rows below use it for the first question and, where
        // another bad value is typed, for the retry.
        const QString baudRate = QStringLiteral("settings BaudRate=%1, Parity=N and StopBits=2 in section [Options]");
        // The user writes 38400 over the bad text and answers Yes; the retry opens /dev/ttyS0 and
        // 38400 stays in the file.
        QTest::newRow("baud rate put right, then Yes")
            << "Options/BaudRate"
            << "12345x" << baudRate.arg("12345x") << "Invalid property value"
            << Correction{"38400", true, {}, "/dev/ttyS0 38400,N,8,2", "38400"};
        QTest::newRow("port put right, then Yes")
            << "Options/CommPort"
            << "17"
            << "setting CommPort=17 in section [Options]"
            << "Invalid port number" << Correction{"5", true, {}, "/dev/ttyS4 38400,N,8,2", "5"};
        // COM3 passes the retry, but the port read then replaces it with 1 and shows the notice
        // from commPortSetting, answered Ok, so the file keeps 1.
        QTest::newRow("port put right to a name: replaced by 1 as at the first read")
            << "Options/CommPort"
            << "17"
            << "setting CommPort=17 in section [Options]"
            << "Invalid port number"
            << Correction{
                   "COM3",
                   true,
                   {"Error reading CommPort value from registry.  CommPort has been reset to default value of 1."},
                   "/dev/ttyS0 38400,N,8,2",
                   "1"};
        // The retry reads "fast" and asks again, naming it; that question and the reset question
        // both get No, and the start-up ends.
        QTest::newRow("baud rate changed to another bad text: the retry names it")
            << "Options/BaudRate"
            << "12345x" << baudRate.arg("12345x") << "Invalid property value"
            << Correction{"fast",
                          true,
                          {StoredSettingError(baudRate.arg("fast"), "Invalid property value") + kContinue},
                          {},
                          {}};
        // The text is corrected, but No and No end the start-up, so the file keeps the corrected
        // line and nothing else.
        QTest::newRow("baud rate put right, then No and No")
            << "Options/BaudRate"
            << "12345x" << baudRate.arg("12345x") << "Invalid property value" << Correction{"38400", false, {}, {}, {}};
    }

    void conversionErrors()
    {
        QFETCH(QString, key);
        QFETCH(QString, stored);
        QFETCH(QString, named);
        QFETCH(QString, description);
        QFETCH(Correction, correction);
        // The settings file in the home folder, named from "~".
        const SettingsFile ini;
        // Example: key Options/Timeout with 40000 gives the line "Timeout=40000\n", written under
        // "[Options]" after the comment line.
        const QByteArray line = (key.section('/', 1) + '=' + stored + '\n').toUtf8();
        QByteArray file = "; kept by hand\n[" + key.section('/', 0, 0).toUtf8() + "]\n" + line;
        // The hand-kept comment line matters because ended cases compare the whole file at the
        // end.
        QVERIFY(ini.Write(file));
        // A non-empty expected port marks the rows whose start-up goes on.
        const bool started = !correction.port.isEmpty();
        // Retry questions, which end in kContinue, are answered No; plain notices are answered Ok.
        const auto answer = [](const QString &text) {
            return int(text.endsWith(kContinue) ? MessageStyle::No : MessageStyle::Ok);
        };
        if (correction.text.isNull()) {
            Messages().Answer(MessageStyle::No);
        } else {
            // The callback runs while the first question is open, so the file already holds the
            // new line when Yes makes the step read it again.
            Messages().Answer(correction.yes ? MessageStyle::Yes : MessageStyle::No, [&] {
                // Replaces only the key's line, so the section header and the comment stay as they
                // were.
                file.replace(line, (key.section('/', 1) + '=' + correction.text + '\n').toUtf8());
                QVERIFY(ini.Write(file));
            });
        }
        for (const QString &text : std::as_const(correction.later))
            Messages().Answer(answer(text));
        // The expected texts are the first error, whatever follows it, and the reset question only
        // when the start-up ends.
        QStringList texts = QStringList({StoredSettingError(named, description) + kContinue}) + correction.later;
        if (!started)
            texts.append(kResetQuestion);
        // No and No to anything more: a question asked again ends the start-up.
        Messages().Answer(MessageStyle::No);
        Messages().Answer(MessageStyle::No);
        {
            // The window goes out of scope before the file is read back below.
            Window win;
            QCOMPARE(win.Start(), started);
            QCOMPARE(MessageTexts(), texts);
            // The first question carries style code 52 and the program title as its caption.
            QCOMPARE(Messages().Messages().at(0).style, 52);
            QCOMPARE(Messages().Messages().at(0).caption, QStringLiteral("ArvexQX Link"));
            // The log keeps each error on one line, the path as it is; the
            // error that ends the start-up is its last line.
            QStringList errors;
            // Turns each retry text into its log form: kContinue removed, the path made breakable
            // again and each line break replaced by a space.
            for (const QString &text : std::as_const(texts))
                if (text.endsWith(kContinue))
                    errors.append(PathFunctions::Breakable(text.chopped(kContinue.size()))
                                      .replace(QStringLiteral("\r\n"), QStringLiteral(" ")));
            const QStringList log = LogLines();
            QStringList logged;
            // Only lines that start with "Error.  " are errors; all other lines are start-up
            // steps.
            for (const QString &entry : log)
                if (entry.startsWith(QLatin1String("Error.  ")))
                    logged.append(entry);
            QCOMPARE(logged, errors);
            // If the start-up went on, the port shows the corrected device and settings; if it
            // ended, the last log line is the last error.
            if (started)
                QCOMPARE(win->MSComm1()->DeviceName() + ' ' + win->MSComm1()->Settings(), correction.port);
            else
                QCOMPARE(log.last(), errors.last());
            QVERIFY(win.Close());
        }
        // Gone on: the file keeps what the program used. Ended: the file is
        // as the user left it, byte for byte.
        if (started)
            QCOMPARE(Global::Settings().Read(Global::ProgramTitle(), key.section('/', 0, 0), key.section('/', 1)),
                     correction.kept);
        else
            QCOMPARE(ini.Bytes(), file);
    }

    // Yes retries the step (failing again); No and No end the program, and a
    // start-up that never read the settings writes none of them back.
    void ladderRetryThenQuit()
    {
        Settings().Set("Startup/Top", "abc");
        // Yes to the first question, No to the same question asked again, then No to the reset
        // question.
        for (int answer : {MessageStyle::Yes, MessageStyle::No, MessageStyle::No})
            Messages().Answer(answer);
        Window win;
        QVERIFY(!win.Start());
        const QString error = SettingError("Top=abc in section [Startup]", "Type mismatch");
        QCOMPARE(MessageTexts(), QStringList({error + kContinue, error + kContinue, kResetQuestion}));
        // The error is logged once for each try.
        QCOMPARE(LogLines().count(error), 2);
        QVERIFY(!win->StartupCompleted());
        QVERIFY(win.Close());
        // The start-up never completed, so shut-down writes nothing and the bad text stays stored.
        QVERIFY(Settings().writes.isEmpty());
        QCOMPARE(Settings().Get("Startup/Top"), QStringLiteral("abc"));
        // No device remains after the failed start.
        QCOMPARE(Collection().Count(), 0);
    }

    // A retry that succeeds goes on from the failed step.
    void ladderRetrySucceeds()
    {
        Settings().Set("Startup/Top", "abc");
        // The setting is put right before the answer Yes.
        AnsweringMessages mending([](const QString &) {
            Settings().Set("Startup/Top", "1500");
            return int(MessageStyle::Yes);
        });
        Window win;
        QVERIFY(win.Start());
        const QString error = SettingError("Top=abc in section [Startup]", "Type mismatch");
        QCOMPARE(mending.texts, QStringList({error + kContinue}));
        // 1500 twips from the top is 100 pixels, at the same 15 twips per pixel as the defaults.
        QCOMPARE(win->pos().y(), 100);
        QStringList expected = kStartupLog;
        // The only difference from an error-free log is the error line, logged where the failed
        // step stood.
        expected.insert(expected.indexOf("Loaded Window Settings"), error);
        QCOMPARE(LogLines(), expected);
    }

    // No, then Yes: the three sections are cleared and the start-up runs
    // again with every default; the recent files stay, and so does the log
    // of the first run, with the error that made the user start again.
    void ladderResetStartsAgain()
    {
        Settings().Set("Startup/Top", "abc");
        Settings().Set("Options/Timeout", "500");
        // MRUList is not one of the three cleared sections.
        Settings().Set("MRUList/Name1", "/data/a.aqx");
        Settings().Set("MRUList/Title1", "a.aqx");
        Messages().Answer(MessageStyle::No);
        Messages().Answer(MessageStyle::Yes);
        Window win;
        QVERIFY(win.Start());
        const QString error = SettingError("Top=abc in section [Startup]", "Type mismatch");
        QCOMPARE(MessageTexts(), QStringList({error + kContinue, kResetQuestion}));
        // Exactly these three sections are deleted, in this order.
        QCOMPARE(Settings().deleted, QStringList({"Startup", "Colors", "Options"}));
        // Defaults are back: 10 pixels from the left, and a timeout of 220 instead of the stored
        // 500.
        QCOMPARE(win->pos(), QPoint(10, 7));
        QCOMPARE(int(win->mbMaster()->mbTimeoutDuration()), 220);
        QCOMPARE(win->MRUFiles(), QStringList({"/data/a.aqx"}));
        // The restarted run keeps the device it had.
        QCOMPARE(Collection().Count(), 1);
        // The first run logs up to "Loading registry values..." and then its error; the second run
        // logs all of kStartupLog, with the deletion line after "CommandLine examined".
        QStringList expected = kStartupLog.mid(0, kStartupLog.indexOf("Loading registry values...") + 1);
        expected.append(error);
        QStringList restarted = kStartupLog;
        restarted.insert(restarted.indexOf("CommandLine examined") + 1, "QX Registry Settings Deleted");
        expected += restarted;
        QCOMPARE(LogLines(), expected);
        // The restarted run has completed: the end writes the settings.
        QVERIFY(win.Close());
        QCOMPARE(Settings().WritesTo("Startup"),
                 QStringList({"Top=100", "Left=150", "Height=7000", "Width=11000", "WindowState=0"}));
    }

    // The restarted run is not guarded: its first error ends the program,
    // says so, and is the log's last line, after the first run's. Ended
    // before its start-up completed, the program writes no setting.
    void restartedRunEndsOnError_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("named");
        QTest::addColumn<QString>("description");
        QTest::newRow("tip number, before all settings are read") << "Options/TipNumber"
                                                                  << "x"
                                                                  << "TipNumber=x in section [Options]"
                                                                  << "Type mismatch";
        QTest::newRow("port, once they are read") << "Options/CommPort"
                                                  << "17"
                                                  << "CommPort=17 in section [Options]"
                                                  << "Invalid port number";
    }
    void restartedRunEndsOnError()
    {
        QFETCH(QString, key);
        QFETCH(QString, stored);
        QFETCH(QString, named);
        QFETCH(QString, description);
        // The text is kept in sticky, and the restarted run then fails on the same key.
        Settings().sticky.insert(key, stored);
        Messages().Answer(MessageStyle::No);
        Messages().Answer(MessageStyle::Yes);
        Window win;
        QVERIFY(!win.Start());
        const QString first = SettingError(named, description);
        // The final message has no advice and no question, and it ends with "The program ends.".
        const QString last = QStringLiteral("The stored setting %1 cannot be used: %2.").arg(named, description);
        QCOMPARE(MessageTexts(),
                 QStringList({first + kContinue, kResetQuestion, last + QStringLiteral("\r\n\r\nThe program ends.")}));
        // Its style code is 16, unlike the 52 of the retry questions.
        QCOMPARE(Messages().Last().style, 16);
        const QStringList log = LogLines();
        // Help setup is logged twice, once for each run.
        QCOMPARE(log.count("HTML Help File Setup Complete"), 2);
        // The first run's error comes before the deletion that starts the second run.
        QVERIFY(log.indexOf(first) >= 0 && log.indexOf(first) < log.indexOf("QX Registry Settings Deleted"));
        QCOMPARE(log.last(), QStringLiteral("Error.  ") + last);
        QVERIFY(win.Close());
        QVERIFY(Settings().writes.isEmpty());
    }

    // Without a first device the program cannot go on: the ladder asks once
    // for each try, naming the factory table and what to do, with no other
    // message before it.
    void factoryTableProblems_data()
    {
        QTest::addColumn<QByteArray>("content"); // empty: no file
        QTest::addColumn<QString>("problem");
        QTest::newRow("missing") << QByteArray() << "it is missing";
        QTest::newRow("damaged") << QByteArray(4096, 'x') << "file is not a database";
    }
    void factoryTableProblems()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, problem);
        // The factory file is moved aside for the case and put back before the results are
        // checked.
        const QString factory = Global::FactoryDatabasePath(false);
        QVERIFY(QFile::rename(factory, factory + ".away"));
        // Empty content leaves no file at all; otherwise 4096 bytes of 'x' are written at the
        // table's path.
        if (!content.isEmpty()) {
            QFile damaged(factory);
            QVERIFY(damaged.open(QIODevice::WriteOnly));
            damaged.write(content);
        }
        for (int answer : {MessageStyle::Yes, MessageStyle::No, MessageStyle::No})
            Messages().Answer(answer);
        bool started = true;
        {
            Window win;
            started = win.Start();
            QVERIFY(win.Close());
        }
        // Removes the damaged file, if there is one, and then restores the original.
        QFile::remove(factory);
        QVERIFY(QFile::rename(factory + ".away", factory));
        QVERIFY(!started);
        const QStringList texts = MessageTexts();
        QCOMPARE(texts.size(), 3);
        // Only the start and the end of the text are compared; the text between them is not
        // checked.
        const QString start = QStringLiteral("Error.  The factory table\r\n%1\r\ncannot be used: %2")
                                  .arg(PathFunctions::Unbreakable(factory), problem);
        const QString end = QStringLiteral(". Restore this file from the program's installation (install the program "
                                           "again).")
            + kContinue;
        QVERIFY2(texts[0].startsWith(start) && texts[0].endsWith(end), qPrintable(texts[0]));
        // Yes tried the step again, with the same question.
        QCOMPARE(texts[1], texts[0]);
        QCOMPARE(texts[2], kResetQuestion);
        // Without the factory table no device is created.
        QCOMPARE(Collection().Count(), 0);
    }

    void commPortSetting_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("device");
        QTest::addColumn<bool>("replaced");
        // Port n maps to /dev/ttyS(n-1), so 4 → ttyS3. A device path is used as it is. Text that
        // is not a number is replaced by 1, which is ttyS0, with a notice. 2.5 rounds half to even
        // to 2, hence ttyS1.
        QTest::newRow("number") << "4"
                                << "/dev/ttyS3" << false;
        QTest::newRow("device path") << "/dev/ttyUSB7"
                                     << "/dev/ttyUSB7" << false;
        QTest::newRow("not a number") << "COM3"
                                      << "/dev/ttyS0" << true;
        QTest::newRow("number rounded half to even") << "2.5"
                                                     << "/dev/ttyS1" << false;
    }
    void commPortSetting()
    {
        QFETCH(QString, stored);
        QFETCH(QString, device);
        QFETCH(bool, replaced);
        Settings().Set("Options/CommPort", stored);
        Window win;
        QVERIFY(win.Start());
        QCOMPARE(win->MSComm1()->DeviceName(), device);
        if (replaced) {
            QCOMPARE(MessageTexts(),
                     QStringList({"Error reading CommPort value from registry.  "
                                  "CommPort has been reset to default value of 1."}));
            // This notice has style code 48, the same as the second-instance message.
            QCOMPARE(Messages().Last().style, 48);
            QCOMPARE(Global::CommPort(), QStringLiteral("1"));
        } else {
            QCOMPARE(Messages().Count(), 0);
            QCOMPARE(Global::CommPort(), stored);
        }
        QVERIFY(win.Close());
        // Shut-down writes back the replacement 1, or else the stored text unchanged, even "2.5".
        QCOMPARE(Settings().Get("Options/CommPort"), replaced ? QStringLiteral("1") : stored);
    }

    void ctrlQuestion_data()
    {
        QTest::addColumn<QString>("args");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("cleared");
        QTest::newRow("No keeps the settings") << "" << int(MessageStyle::No) << false;
        QTest::newRow("Yes clears them") << "" << int(MessageStyle::Yes) << true;
        // With both /clearreg and Yes, the deletion still happens, and is logged, only once.
        QTest::newRow("/CLEARREG and Yes clear once") << "/clearreg" << int(MessageStyle::Yes) << true;
    }
    void ctrlQuestion()
    {
        QFETCH(QString, args);
        QFETCH(int, answer);
        QFETCH(bool, cleared);
        Settings().Set("Startup/Left", "900");
        Settings().Set("MRUList/Name1", "/data/a.aqx");
        Settings().Set("MRUList/Title1", "a.aqx");
        Messages().Answer(answer);
        Window win;
        // Behaves as if Ctrl were held at start, which raises the clear question.
        win.prompts.ctrl = true;
        QVERIFY(win.Start(args));
        QCOMPARE(MessageTexts(), QStringList({"Clear all QX Link Registry Settings?"}));
        QCOMPARE(Messages().Last().style, 36);
        QCOMPARE(Messages().Last().caption, QStringLiteral("QX Link"));
        // Left 900 twips is 60 pixels; once cleared, the default 150 gives 10.
        QCOMPARE(win->pos().x(), cleared ? 10 : 60);
        QCOMPARE(Settings().deleted, cleared ? QStringList({"Startup", "Colors", "Options"}) : QStringList());
        QCOMPARE(LogLines().count("QX Registry Settings Deleted"), cleared ? 1 : 0);
        // The recent files survive either answer.
        QCOMPARE(win->MRUFiles().size(), 1);
    }

    void clearRegWithoutCtrl()
    {
        Settings().Set("Options/Timeout", "500");
        Window win;
        // /CLEARREG alone clears without asking: the timeout drops back from 500 to 220.
        QVERIFY(win.Start("/CLEARREG"));
        QCOMPARE(Messages().Count(), 0);
        QCOMPARE(int(win->mbMaster()->mbTimeoutDuration()), 220);
    }

    // A second program only says so and ends; it neither starts a new log
    // nor writes the settings.
    void secondInstance()
    {
        // Holding the lock here makes this process count as the program already running.
        QLockFile other(SingleInstance::LockPath());
        QVERIFY(other.tryLock(0));
        // The line written here must stay the only log line, so the refused start neither restarts
        // nor extends the log.
        QFile log(Global::AppLog().File());
        QVERIFY(log.open(QIODevice::WriteOnly));
        log.write("first program's line\r\n");
        log.close();
        Window win;
        QVERIFY(!win.Start());
        QCOMPARE(MessageTexts(), QStringList({"QX Link is already running!"}));
        QCOMPARE(Messages().Last().style, 48);
        QCOMPARE(Messages().Last().caption, QStringLiteral("ArvexQX Link"));
        QCOMPARE(LogLines(), QStringList({"first program's line"}));
        // The start is refused before any mode dialog is raised.
        QCOMPARE(win.prompts.modeDialogs, 0);
        QVERIFY(win.Close());
        QVERIFY(Settings().writes.isEmpty());
        other.unlock();
    }

    // A lock left by a program that has ended is taken over.
    void staleLockIsTakenOver()
    {
        QFile lock(SingleInstance::LockPath());
        QVERIFY(lock.open(QIODevice::WriteOnly));
        // QLockFile's layout, naming process 999999 on this host; Start succeeds, so this lock
        // counts as stale.
        lock.write("999999\nArvexQXComm\n" + QSysInfo::machineHostName().toUtf8() + "\n");
        lock.close();
        Window win;
        QVERIFY(win.Start());
        QCOMPARE(Messages().Count(), 0);
        // While it runs, another start is refused.
        Window second;
        // The running window now holds the lock.
        QVERIFY(!second.Start());
        QCOMPARE(MessageTexts(), QStringList({"QX Link is already running!"}));
        QVERIFY(second.Close());
        QVERIFY(win.Close());
        // Once it has ended, a new start goes ahead.
        Window third;
        QVERIFY(third.Start());
    }

    void placementWrittenAtExit_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<QStringList>("written");
        // Unmoved, the stored 1505 is written back exactly instead of being recomputed from the
        // 100-pixel position.
        QTest::newRow("normal, unmoved") << 0
                                         << QStringList({"Top=1505", "Left=150", "Height=7000", "Width=11000",
                                                         "WindowState=0"});
        // Moved to (40, 20) and sized 900 by 500 pixels; times 15 these give Left 600, Top 300,
        // Width 13500 and Height 7500.
        QTest::newRow("moved") << 3
                               << QStringList({"Top=300", "Left=600", "Height=7500", "Width=13500", "WindowState=0"});
        QTest::newRow("maximised") << 2 << QStringList({"WindowState=2"});
        // Minimised, nothing is written to Startup.
        QTest::newRow("minimised") << 1 << QStringList();
    }
    void placementWrittenAtExit()
    {
        QFETCH(int, state);
        QFETCH(QStringList, written);
        Settings().Set("Startup/Top", "1505");
        Window win;
        QVERIFY(win.Start());
        if (state == 1) {
            win->showMinimized();
        } else if (state == 2) {
            win->showMaximized();
        } else if (state == 3) {
            // No smaller than the window may be made (its first start's size).
            win->move(40, 20);
            win->resize(900, 500);
        }
        QVERIFY(win.Close());
        QCOMPARE(Settings().WritesTo("Startup"), written);
    }

    void settingsThatCannotBeWrittenAreSkipped()
    {
        Window win;
        QVERIFY(win.Start());
        // Every write fails from here on; shut-down still tries them all, shows no message and
        // empties the collection.
        Settings().failWrites = true;
        QVERIFY(win.Close());
        QCOMPARE(Messages().Count(), 0);
        // At least 23 attempts: 12 Options, 6 Colors and 5 Startup keys, as in the first start.
        QVERIFY(Settings().writes.size() >= 23);
        QCOMPARE(Collection().Count(), 0);
    }

    void debugKeepsTheHelpOpen()
    {
        Window win;
        QVERIFY(win.Start("/debug"));
        QVERIFY(Global::DebugOption());
        QVERIFY(win->MenuItem("mnuDebug")->isVisible());
        QVERIFY(win.Close());
        // With /debug, shut-down leaves the help open.
        QCOMPARE(Help().closes, 0);
    }

    void startupOptions_data()
    {
        QTest::addColumn<QString>("args");
        QTest::addColumn<QStringList>("visible");
        QTest::addColumn<QStringList>("hidden");
        QTest::newRow("none") << "" << QStringList()
                              << QStringList({"mnuDebug", "mnuCheckout", "mnuLinkPopUp", "mnuLoadNewFirmware",
                                              "mnuClearFirmware"});
        // Options match regardless of case, as /CHECKOUT, /Firmware and /debug show.
        QTest::newRow("checkout") << "/CHECKOUT" << QStringList({"mnuCheckout"}) << QStringList({"mnuDebug"});
        QTest::newRow("firmware") << "/Firmware"
                                  << QStringList({"mnuLoadNewFirmware", "mnuClearFirmware", "mnuFirmMacros"})
                                  << QStringList({"mnuCheckout"});
    }
    void startupOptions()
    {
        QFETCH(QString, args);
        QFETCH(QStringList, visible);
        QFETCH(QStringList, hidden);
        Window win;
        QVERIFY(win.Start(args));
        for (const QString &name : visible)
            QVERIFY2(win->MenuItem(name)->isVisible(), qPrintable(name));
        for (const QString &name : hidden)
            QVERIFY2(!win->MenuItem(name)->isVisible(), qPrintable(name));
        // Offline, the firmware clearing is disabled even when shown.
        QVERIFY(!win->MenuItem("mnuClearFirmware")->isEnabled());
    }

    // The real start-up mode dialog: Online preselected, the choice read after OK.
    void modeDialog_data()
    {
        QTest::addColumn<bool>("chooseOffline");
        QTest::newRow("Online") << false;
        QTest::newRow("Offline") << true;
    }
    void modeDialog()
    {
        QFETCH(bool, chooseOffline);
        // A real main window used only as the dialog's owner; no start-up runs.
        MDIFormMain owner;
        bool preselected = false;
        QString caption;
        QWidget *parent = nullptr;
        // Queued before the modal dialog opens, so it runs inside the dialog's event loop, records
        // its state, picks a mode and presses OK.
        QTimer::singleShot(0, [&] {
            auto *form = qobject_cast<FormSelectCommMode *>(QApplication::activeModalWidget());
            QVERIFY(form);
            preselected = form->OptionSerialCommMode(0)->isChecked();
            caption = form->windowTitle();
            parent = form->parentWidget();
            if (chooseOffline)
                form->OptionSerialCommMode(1)->click();
            form->CommandOK()->click();
        });
        StartupPrompts prompts;
        // The result is true for Online.
        QCOMPARE(prompts.SelectCommModeOnline(&owner), !chooseOffline);
        QVERIFY(preselected);
        QCOMPARE(caption, QStringLiteral("Select Mode"));
        QCOMPARE(parent, &owner);
    }

    void argumentText()
    {
        // An empty list gives a null string.
        QCOMPARE(AppMain::ArgumentText({}), QString());
        // Arguments are joined with spaces: one that holds a space is quoted, one already in
        // quotes stays as it is, and an option stays bare.
        QCOMPARE(AppMain::ArgumentText({"/online", "my file.aqx", "\"q d.aqx\""}),
                 QStringLiteral("/online \"my file.aqx\" \"q d.aqx\""));
    }
};

ARVEX_TEST_MAIN(TestMainStartup)
#include "tst_MainStartup.moc"
