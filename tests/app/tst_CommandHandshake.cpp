// The command handshake's failures against the simulated controller: a
// status left from before never passes for the answer, the device-command
// items are locked while a handshake waits, and a reset or re-initialise
// whose entry code is not confirmed is never sent.

#include "OnlineFixture.h"
#include "GlobalDeviceCommands.h"
#include "TestMain.h"

#include <QApplication>

using namespace OnlineFixture;

namespace {
// Joins the two lines of each unlock error message.
const QString kCrLf = QStringLiteral("\r\n");
// The four device-command menu items, which must all be disabled while a handshake waits for the
// controller.
const char *const kCommandItems[] = {"mnuToolsReInitDrive", "mnuToolsResetDrive", "mnuToolsLoadDrive",
                                     "mnuToolsSaveDrive"};
} // namespace

class TestCommandHandshake : public QObject
{
    Q_OBJECT
    std::unique_ptr<SimulatedController> sim;

private slots:
    void initTestCase() { InstallOnce(); }

    void init()
    {
        // Program state is reset before a new simulated controller is started for each test.
        Reset();
        sim = StartController();
    }

    void cleanup() { sim.reset(); }

    // What an earlier entry code left in the set is not the answer to this
    // one: online while the device does not confirm, and offline.
    void staleStatusNeverCounts_data()
    {
        QTest::addColumn<bool>("online");
        QTest::newRow("online, device does not confirm") << true;
        QTest::newRow("offline") << false;
    }

    void staleStatusNeverCounts()
    {
        QFETCH(bool, online);
        Window win;
        QStringList usable;
        bool toolbar = false;
        bool checked = false;
        if (online) {
            QVERIFY(StartOnline(win));
            // Waits until the polled command status reads done, so the device's copy starts from a
            // finished command.
            QTRY_COMPARE_WITH_TIMEOUT(win.Device()->ParamValue(COMMAND_STATUS_PARAM), qint32(CMD_STATUS_DONE), 10000);
            // The controller will not confirm the next command entry.
            sim->QueueCommandFault(SimulatedController::CommandIgnored);
            // While the handshake waits no second command can be started.
            QTimer::singleShot(300, win.w.get(), [&] {
                for (const char *name : kCommandItems)
                    if (win->MenuItem(name)->isEnabled())
                        usable.append(name);
                toolbar = win->ToolbarButton(5)->isEnabled();
                checked = Global::CommandHandshakeRunning();
            });
        } else {
            QVERIFY(win.Start());
        }
        // A ready status placed in the set as if read from the device; this left-over value must
        // not be taken as the answer to the new entry code.
        win.Device()->SetParamUpdate(COMMAND_STATUS_PARAM, CMD_STATUS_READY);

        QList<quint8> results;
        if (online) {
            // The load's entry code, which the controller never confirms.
            Messages().Answer(MessageStyle::Yes);
            win->MenuItem("mnuToolsLoadDrive")->trigger();
            QVERIFY(WaitCommandEnded());
            QCOMPARE(MessageTexts().mid(1), QStringList({"Command entry timeout error. Please try again"}));
            QVERIFY(checked);
        } else {
            // Offline the entry code is written directly, and the callback receives the result
            // code.
            Global::WriteCommandRegister(CMD_ENTRY_CODE, [&](quint8 r) { results.append(r); });
            QVERIFY(EventLoopWait([&] { return !results.isEmpty(); }, 30000));
            // Exactly one result, the time-out, even though a ready status was already in the set.
            QCOMPARE(results, QList<quint8>({quint8(Global::CommandTimeout)}));
            QCOMPARE(MessageTexts(), QStringList({"Command entry timeout error. Please try again"}));
        }
        // The time-out message is OK-only with an exclamation icon, and the program title is its
        // caption.
        QCOMPARE(Messages().Last().style, MessageStyle::OkOnly + MessageStyle::Exclamation);
        QCOMPARE(Messages().Last().caption, Global::ProgramTitle());
        QCOMPARE(usable, QStringList());
        QVERIFY(!toolbar);
        // Afterwards the items follow the mode again.
        for (const char *name : kCommandItems)
            QCOMPARE(win->MenuItem(name)->isEnabled(), online);
        QCOMPARE(win->ToolbarButton(5)->isEnabled(), online);
        QVERIFY(!Global::CommandHandshakeRunning());
    }

    void restartNotUnlocked_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("handshakeMessage");
        QTest::addColumn<QString>("unlockMessage");
        QTest::newRow("reset, entry code refused")
            << "mnuToolsResetDrive" << int(SimulatedController::CommandRefused)
            << "Command entry error. Please try again"
            << QStringLiteral("Reset error. Arvex QX unlock command not accepted.") + kCrLf
                + QStringLiteral("Cycle power on the Arvex QX and try again.");
        QTest::newRow("re-initialise, entry code not confirmed")
            << "mnuToolsReInitDrive" << int(SimulatedController::CommandIgnored)
            << "Command entry timeout error. Please try again"
            << QStringLiteral("Re-initialize error. Arvex QX unlock command not accepted.") + kCrLf
                + QStringLiteral("Cycle power on the Arvex QX and try again.");
    }

    void restartNotUnlocked()
    {
        QFETCH(QString, item);
        QFETCH(int, fault);
        QFETCH(QString, handshakeMessage);
        QFETCH(QString, unlockMessage);
        Window win;
        QVERIFY(StartOnline(win));
        // The fault is queued before the item is triggered, so it applies to the entry code this
        // command sends.
        sim->QueueCommandFault(SimulatedController::CommandFault(fault));
        Messages().Answer(MessageStyle::Yes);
        win->MenuItem(item)->trigger();
        QVERIFY(WaitCommandEnded());
        // Three messages: the confirmation answered Yes, the handshake error, then the unlock
        // error.
        QCOMPARE(Messages().Count(), 3);
        QCOMPARE(Messages().Messages().at(1).text, handshakeMessage);
        QCOMPARE(Messages().Last().text, unlockMessage);
        QCOMPARE(Messages().Last().style, int(MessageStyle::OkOnly));
        // The caption is an empty string that is not null.
        QCOMPARE(Messages().Last().caption, QString());
        QVERIFY(!Messages().Last().captionIsNull);
        // No wait cursor is left behind after the failure.
        QVERIFY(!QApplication::overrideCursor());
        QVERIFY(WaitForRequests(*sim, 2));
        // Only the entry code reached the command entry parameter, once; the reset or
        // re-initialise itself was never sent.
        QCOMPARE(WritesTo(*sim, COMMAND_ENTRY_PARAM), QList<quint16>({quint16(CMD_ENTRY_CODE)}));
        // The port stays open; a failed unlock does not take the program offline.
        QVERIFY(win->IsPortOpen());
    }
};

ARVEX_TEST_MAIN(TestCommandHandshake)
#include "tst_CommandHandshake.moc"
