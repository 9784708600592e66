// The device commands of the Tools menu against the simulated controller:
// the questions, the handshake of the command and status parameters with
// its results and messages, and the items while a handshake runs.

#include "OnlineFixture.h"
#include "GlobalDeviceCommands.h"
#include "TestMain.h"

using namespace OnlineFixture;

namespace {

const QString kCrLf = QStringLiteral("\r\n");
// The expected question texts break their lines with CR LF pairs, so a lone LF anywhere would make
// every whole-string comparison of a question fail.
const QString kSaveQuestion = QStringLiteral("You are about to save the current parameters to permanent memory.")
    + kCrLf + kCrLf + QStringLiteral("Are You Sure?");
// This is the question expected before the load command. Both load tests expect it as their first
// message.
const QString kLoadQuestion = QStringLiteral("You are about to load permanent parameters into memory.") + kCrLf
    + QStringLiteral("All settings changed since last save will be lost.") + kCrLf + kCrLf
    + QStringLiteral("Are You Sure?");
// This message is expected when the controller refuses a write to the command parameter (the
// CommandRefused rows).
const QString kEntryError = QStringLiteral("Command entry error. Please try again");
// This message is expected when the controller never confirms the entry code (the CommandIgnored
// row).
const QString kTimeout = QStringLiteral("Command entry timeout error. Please try again");

} // namespace

// Each test row gets the fixture state cleared and a controller of its own from init, and cleanup
// destroys that controller.
class TestDeviceCommands : public QObject
{
    Q_OBJECT
    std::unique_ptr<SimulatedController> sim;

    // Makes the controller answer the write of `code` to the command parameter with a fault.
    void FaultOn(quint16 code, SimulatedController::CommandFault fault)
    {
        // Only byte 3 of the register address is compared. The value is read big-endian from bytes
        // 7 and 8, so a value of 0x1234 arrives as 0x12, 0x34 and gives (0x12 << 8) | 0x34. The
        // connection has the controller as its sender, so it ends with the controller.
        connect(sim.get(), &SimulatedController::RequestTaken, this, [this, code, fault](const QByteArray &f) {
            // A single-register write to the command parameter: address, 16, 0, 9, 0, 1, 2, value.
            if (f.size() == 11 && quint8(f.at(1)) == 16 && quint8(f.at(3)) == COMMAND_ENTRY_PARAM
                && ((quint8(f.at(7)) << 8) | quint8(f.at(8))) == code)
                sim->QueueCommandFault(fault);
        });
    }

private slots:
    // InstallOnce runs a single time, before the first test function.
    void initTestCase() { InstallOnce(); }

    void init()
    {
        // Reset runs before StartController, so no state from an earlier row reaches the new
        // controller.
        Reset();
        sim = StartController();
    }

    // Destroying the controller here ends it before the next init starts another, and it drops the
    // connections made by FaultOn.
    void cleanup() { sim.reset(); }

    // Any answer but Yes writes nothing.
    void declining_data()
    {
        // `item` is the menu action's object name, and `caption` is the caption its question box
        // must carry.
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("caption");
        QTest::newRow("make permanent") << "mnuToolsSaveDrive"
                                        << "Make Parameters Permanent";
        QTest::newRow("load permanent") << "mnuToolsLoadDrive"
                                        << "Load Previously Saved Parameters";
        QTest::newRow("reset") << "mnuToolsResetDrive"
                               << "Reset Arvex QX";
        QTest::newRow("re-initialise") << "mnuToolsReInitDrive"
                                       << "Reinitialize Arvex QX";
    }

    void declining()
    {
        QFETCH(QString, item);
        QFETCH(QString, caption);
        Window win;
        QVERIFY(StartOnline(win));
        // The answer is queued before the trigger, so the question that follows takes No.
        Messages().Answer(MessageStyle::No);
        win->MenuItem(item)->trigger();
        // A count of exactly one shows that declining brings no result message after the question.
        QCOMPARE(Messages().Count(), 1);
        QCOMPARE(Messages().Last().caption, caption);
        QCOMPARE(Messages().Last().style, MessageStyle::YesNo + MessageStyle::Exclamation);
        QCOMPARE(win.Device()->ParamWriteFlag(COMMAND_ENTRY_PARAM), qint32(WriteFlagNone));
        // This gives the scan time to reach the controller, so a write that had been queued would
        // show up in WritesTo.
        QVERIFY(WaitForRequests(*sim, 2));
        QCOMPARE(WritesTo(*sim, COMMAND_ENTRY_PARAM), QList<quint16>());
    }

    void makePermanent_data()
    {
        // A faultCode of 0 means no fault is armed. Otherwise it names the command value whose
        // write gets the fault.
        QTest::addColumn<int>("faultCode");
        QTest::addColumn<int>("fault");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QList<quint16>>("written");
        // The entry code always comes first. When the entry step fails, the second value is never
        // written, as in the rows that use entryOnly.
        const QList<quint16> both{quint16(CMD_ENTRY_CODE), quint16(CMD_SAVE_PERMANENT)};
        const QList<quint16> entryOnly{quint16(CMD_ENTRY_CODE)};
        QTest::newRow("saved") << 0 << 0 << true << QStringList({kSaveQuestion, "Parameters were successfully saved."})
                               << both;
        QTest::newRow("entry code refused")
            << int(CMD_ENTRY_CODE) << int(SimulatedController::CommandRefused) << false
            << QStringList({kSaveQuestion, kEntryError, "Enable Error: Parameters were not permanently saved!"})
            << entryOnly;
        QTest::newRow("save refused") << int(CMD_SAVE_PERMANENT) << int(SimulatedController::CommandRefused) << false
                                      << QStringList({kSaveQuestion, kEntryError,
                                                      "Save Error: Parameters were not permanently saved!"})
                                      << both;
        QTest::newRow("entry code never confirmed")
            << int(CMD_ENTRY_CODE) << int(SimulatedController::CommandIgnored) << false
            << QStringList({kSaveQuestion, kTimeout, "Enable Error: Parameters were not permanently saved!"})
            << entryOnly;
    }

    void makePermanent()
    {
        QFETCH(int, faultCode);
        QFETCH(int, fault);
        QFETCH(bool, result);
        QFETCH(QStringList, messages);
        QFETCH(QList<quint16>, written);
        Window win;
        QVERIFY(StartOnline(win));
        // The cast truncates faultCode to 16 bits. The command values it carries fit in that
        // range.
        if (faultCode)
            FaultOn(quint16(faultCode), SimulatedController::CommandFault(fault));
        sim->SetParam(1, NOT_PERMANENT_PARAM, 1);

        Messages().Answer(MessageStyle::Yes);
        QList<MDIFormMain::PermanentResult> ended;
        // The callback collects every result, so the comparison below also catches a second call.
        win->MakeParamsPerm(false, [&](MDIFormMain::PermanentResult r) { ended.append(r); });
        // The long bound leaves room for the timeout row, which ends only after the handshake
        // gives up waiting.
        QVERIFY(EventLoopWait([&] { return !ended.isEmpty(); }, 30000));
        QCOMPARE(ended,
                 QList<MDIFormMain::PermanentResult>(
                     {result ? MDIFormMain::PermanentResult::Saved : MDIFormMain::PermanentResult::Failed}));
        QVERIFY(!Global::CommandWorkRunning());
        QCOMPARE(MessageTexts(), messages);
        QCOMPARE(Messages().Messages().at(0).caption, QStringLiteral("Make Parameters Permanent"));
        // Index 0 is the question, whose caption is checked above. For example, in the "saved"
        // row, message 1 starts with "Parameters were" and must be OkOnly plus Information; every
        // error message must be OkOnly plus Exclamation.
        for (int i = 1; i < messages.size(); ++i) {
            const bool success = messages.at(i).startsWith("Parameters were");
            QCOMPARE(Messages().Messages().at(i).style,
                     MessageStyle::OkOnly + (success ? MessageStyle::Information : MessageStyle::Exclamation));
            QCOMPARE(Messages().Messages().at(i).caption, Global::ProgramTitle());
        }
        QCOMPARE(WritesTo(*sim, COMMAND_ENTRY_PARAM), written);
        QCOMPARE(sim->Param(1, NOT_PERMANENT_PARAM), quint16(result ? 0 : 1));
        QVERIFY(win->cursor().shape() != Qt::WaitCursor);
    }

    // The load command brings the permanent values back through the scan.
    void loadPermanent()
    {
        Window win;
        QVERIFY(StartOnline(win));
        ClassQXPID *device = win.Device();
        // Parameter 100 is moved one step away from its value and the test waits until the
        // controller holds it, so the load has a difference to undo.
        const qint32 saved = device->ParamValue(100);
        device->SetParamValue(100, saved + 1);
        QTRY_COMPARE_WITH_TIMEOUT(sim->Param(1, 100), quint16(saved + 1), 10000);

        Messages().Answer(MessageStyle::Yes);
        win->MenuItem("mnuToolsLoadDrive")->trigger();
        QVERIFY(WaitCommandEnded());
        // The load shows only its question, with no result message after it.
        QCOMPARE(MessageTexts(), QStringList({kLoadQuestion}));
        QCOMPARE(WritesTo(*sim, COMMAND_ENTRY_PARAM),
                 QList<quint16>({quint16(CMD_ENTRY_CODE), quint16(CMD_LOAD_PERMANENT)}));
        // The restored value reaches the program only through a later scan, hence the wait.
        QTRY_COMPARE_WITH_TIMEOUT(device->ParamValue(100), saved, 10000);
    }

    // A refused entry code shows the handshake's message only, and the load is never sent.
    void loadPermanentRefused()
    {
        Window win;
        QVERIFY(StartOnline(win));
        // Queued directly, without FaultOn, the fault meets the first command write, which is the
        // entry code. The single write checked below shows this.
        sim->QueueCommandFault(SimulatedController::CommandRefused);
        Messages().Answer(MessageStyle::Yes);
        win->MenuItem("mnuToolsLoadDrive")->trigger();
        QVERIFY(WaitCommandEnded());
        QCOMPARE(MessageTexts(), QStringList({kLoadQuestion, kEntryError}));
        QCOMPARE(WritesTo(*sim, COMMAND_ENTRY_PARAM), QList<quint16>({quint16(CMD_ENTRY_CODE)}));
    }
};

ARVEX_TEST_MAIN(TestDeviceCommands)
#include "tst_DeviceCommands.moc"
