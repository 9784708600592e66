// Device commands against the simulated controller while the program is
// closed or the connection ends: the close box and File > Exit during the
// restart wait of a reset or re-initialise end the program; during a
// command's handshake they ask first (No keeps the command and its true
// outcome, Yes ends the program with no message after the main window and
// never sends the command later); the desktop session's end asks the same
// way; going offline or losing the line while the controller has not yet
// confirmed says the outcome is not known, never "not saved"; and while a
// handshake or a restart wait runs, every entry that would start another
// device command is refused before any question. The checkout window's own
// close box during its memory test asks as well.

#include "AssistantSteps.h"
#include "BuilderDriver.h"
#include "CalibrationAssistant.h"
#include "CalibrationTabStrip.h"
#include "CommStateMachine.h"
#include "FormCalibrateBLO.h"
#include "FormCheckOutMain.h"
#include "GlobalCommandWork.h"
#include "GlobalDeviceCommands.h"
#include "OnlineFixture.h"
#include "TestMain.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>

using namespace OnlineFixture;

namespace {

const QString kCrLf = QStringLiteral("\r\n");
// The memory test: four waits of 2 s and up to four command handshakes.
constexpr int MemoryTestWaitMs = 90000;

bool IsStopQuestion(const QString &text) { return text.startsWith(QStringLiteral("The device command \"")); }

bool IsRefusal(const QString &text)
{
    return text.contains(QStringLiteral("is still running. Try again when it has ended."))
        || text.contains(QStringLiteral("is being restarted"));
}

bool SaysNotSaved(const QString &text) { return text.contains(QStringLiteral("not permanently saved")); }

} // namespace

class TestDeviceCommandCloses : public QObject
{
    Q_OBJECT
    std::unique_ptr<SimulatedController> sim;

    // The messages shown once the main window's shut-down had ended.
    static int CountAfterUnload(Window &win, AnsweringMessages &answers)
    {
        int atUnload = -1;
        QObject context;
        connect(win.w.get(), &MDIFormMain::Unloaded, &context, [&] { atUnload = int(answers.texts.size()); });
        if (!EventLoopWait([&] { return atUnload >= 0 || win->IsUnloaded(); }, MDIFormMain::PortCloseWaitMs + 30000)
            || atUnload < 0)
            return -1;
        // Whatever was still on its way has had its turn.
        QTest::qWait(500);
        return int(answers.texts.size()) - atUnload;
    }

private slots:
    void initTestCase() { InstallOnce(); }

    void init()
    {
        Reset();
        sim = StartController();
    }

    void cleanup()
    {
        delete FormCheckOutMain::Loaded();
        Global::SetCheckoutActive(Vb::False);
        sim.reset();
        // Every piece of work left its busy pointer with its end.
        QVERIFY(!QApplication::overrideCursor());
    }

    // The restart wait is short and is let end: then the program goes
    // offline and ends, without a question.
    void closeDuringTheRestartWaitEnds_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<int>("command");
        QTest::addColumn<bool>("exitItem");
        QTest::newRow("reset, close box") << "mnuToolsResetDrive" << int(CMD_RESET) << false;
        QTest::newRow("reset, File > Exit") << "mnuToolsResetDrive" << int(CMD_RESET) << true;
        QTest::newRow("re-initialise, close box") << "mnuToolsReInitDrive" << int(CMD_REINITIALIZE) << false;
        QTest::newRow("re-initialise, File > Exit") << "mnuToolsReInitDrive" << int(CMD_REINITIALIZE) << true;
    }

    void closeDuringTheRestartWaitEnds()
    {
        QFETCH(QString, item);
        QFETCH(int, command);
        QFETCH(bool, exitItem);
        Window win;
        QVERIFY(StartOnline(win));
        win->show();
        AnsweringMessages answers([](const QString &) { return int(MessageStyle::Yes); });
        win->TriggerItem(item);
        CommStateMachine *machine = win->CommMachine();
        QVERIFY(EventLoopWait([&] { return machine->CommState() == CommStateMachine::WAITING_FOR_RESET; }, 30000));
        QVERIFY(EventLoopWait([&] { return machine->ResetWaiting(); }, 30000));
        const int asked = int(answers.texts.size());
        if (exitItem)
            win->TriggerItem(QStringLiteral("mnuFileExit"));
        else
            win->close();
        // Another close meanwhile starts nothing more.
        win->close();
        QCOMPARE(CountAfterUnload(win, answers), 0);
        QVERIFY(win->IsUnloaded());
        QVERIFY(!win->isVisible());
        QVERIFY(!win->IsPortOpen());
        // Nothing was asked: the wait was let end.
        QCOMPARE(int(answers.texts.size()), asked);
        QCOMPARE(WritesTo(*sim, COMMAND_ENTRY_PARAM), QList<quint16>({quint16(CMD_ENTRY_CODE), quint16(command)}));
    }

    // A close while the controller has not confirmed a command asks. No: the
    // command runs to its true outcome and the program stays. Yes: the
    // program ends, the command is not sent after all, nothing is told after
    // the main window has gone.
    void closeDuringAHandshakeAsks_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("stop");
        QTest::addColumn<bool>("exitItem");
        QTest::addColumn<quint16>("command");
        QTest::newRow("make permanent, File > Exit, No")
            << "mnuToolsSaveDrive" << false << true << quint16(CMD_SAVE_PERMANENT);
        QTest::newRow("make permanent, close box, Yes")
            << "mnuToolsSaveDrive" << true << false << quint16(CMD_SAVE_PERMANENT);
        QTest::newRow("load permanent, close box, No")
            << "mnuToolsLoadDrive" << false << false << quint16(CMD_LOAD_PERMANENT);
        QTest::newRow("load permanent, File > Exit, Yes")
            << "mnuToolsLoadDrive" << true << true << quint16(CMD_LOAD_PERMANENT);
    }

    void closeDuringAHandshakeAsks()
    {
        QFETCH(QString, item);
        QFETCH(bool, stop);
        QFETCH(bool, exitItem);
        QFETCH(quint16, command);
        Window win;
        QVERIFY(StartOnline(win));
        win->show();
        sim->SetParam(1, NOT_PERMANENT_PARAM, 1);
        QTRY_COMPARE_WITH_TIMEOUT(win.Device()->ParamValue(NOT_PERMANENT_PARAM), 1, 10000);
        AnsweringMessages answers([stop](const QString &text) {
            return int(IsStopQuestion(text) && !stop ? MessageStyle::No : MessageStyle::Yes);
        });
        // Closed once the controller has taken the entry code, while the
        // program waits for its confirmation.
        CommandWatch entry(*sim, quint16(CMD_ENTRY_CODE), [&] {
            if (exitItem)
                win->TriggerItem(QStringLiteral("mnuFileExit"));
            else
                win->close();
        });
        win->TriggerItem(item);
        if (stop) {
            QCOMPARE(CountAfterUnload(win, answers), 0);
            QVERIFY(win->IsUnloaded());
            QCOMPARE(answers.texts.size(), 2);
            QVERIFY(IsStopQuestion(answers.texts.at(1)));
            QVERIFY2(answers.texts.at(1).contains(item == "mnuToolsSaveDrive"
                                                      ? QStringLiteral("\"Make Parameters Permanent\"")
                                                      : QStringLiteral("\"Load Permanent Parameters\"")),
                     qPrintable(answers.texts.at(1)));
            QVERIFY(!Global::CommandWorkRunning());
            QVERIFY(!win->IsPortOpen());
            // Stopped before the command itself, which never went out.
            QCOMPARE(WritesTo(*sim, COMMAND_ENTRY_PARAM), QList<quint16>({quint16(CMD_ENTRY_CODE)}));
            return;
        }
        QVERIFY(WaitCommandEnded());
        QVERIFY(entry.Seen());
        QCOMPARE(answers.texts.size(), item == "mnuToolsSaveDrive" ? 3 : 2);
        QVERIFY(IsStopQuestion(answers.texts.at(1)));
        if (item == "mnuToolsSaveDrive") {
            QCOMPARE(answers.texts.at(2), QStringLiteral("Parameters were successfully saved."));
            QCOMPARE(sim->Param(1, NOT_PERMANENT_PARAM), quint16(0));
        }
        QCOMPARE(WritesTo(*sim, COMMAND_ENTRY_PARAM), QList<quint16>({quint16(CMD_ENTRY_CODE), command}));
        QVERIFY(!win->IsUnloaded());
        QVERIFY(!win->Closing());
        QVERIFY(win->isVisible());
        QVERIFY(win->IsPortOpen());
    }

    // The checkout's memory test is device-command work from its start to
    // its end: the main window's close asks, and Yes ends the test quietly
    // with the program, once every question of the end is answered: Cancel
    // at the set's question after that Yes leaves the test running to its
    // end, in its window. The test's writes are changes not made permanent:
    // the work agreed to stop keeps no question away, so the end asks
    // whether to make them permanent.
    void closeDuringTheMemoryTestAsks_data()
    {
        QTest::addColumn<bool>("cancelAtTheSet");
        QTest::addColumn<QString>("permanentAnswer");
        QTest::newRow("Yes") << false << "1";
        QTest::newRow("Yes, then make permanent") << false << "2";
        QTest::newRow("Yes, then Cancel at the set's question") << true << "";
    }
    void closeDuringTheMemoryTestAsks()
    {
        QFETCH(bool, cancelAtTheSet);
        QFETCH(QString, permanentAnswer);
        Window win;
        QPointer<FormCheckOutMain> checkout = OpenCheckoutOnline(win);
        QVERIFY(checkout);
        int questions = 0;
        win->SetMakeParamsPermWindow([&] {
            ++questions;
            win->SetTag(permanentAnswer);
        });
        // The marker the test wrote leaves the set modified: its save question is answered No.
        AnsweringMessages answers([&](const QString &text) {
            if (IsStopQuestion(text))
                return int(MessageStyle::Yes);
            if (cancelAtTheSet && text.contains(QStringLiteral("has been modified")))
                return int(MessageStyle::Cancel);
            return int(MessageStyle::No);
        });
        bool running = false;
        CommandWatch entry(*sim, quint16(CMD_ENTRY_CODE), [&] {
            running = checkout && checkout->TestRunning();
            // The checkout state would skip the set's question.
            Global::SetCheckoutActive(Vb::False);
            win->close();
        });
        checkout->CommandCheckout(3)->click();
        if (cancelAtTheSet) {
            QVERIFY(EventLoopWait([&] { return running && !win->Closing(); }, 30000));
            QVERIFY(checkout && checkout->TestRunning());
            QVERIFY(WaitCommandEnded(MemoryTestWaitMs));
            QVERIFY(checkout && !win->IsUnloaded());
            QVERIFY2(answers.texts.contains(QStringLiteral("EEPROM Check OK\r\nDrive will now re-initialize.")),
                     qPrintable(answers.texts.join(QStringLiteral(" | "))));
            QVERIFY(WritesTo(*sim, COMMAND_ENTRY_PARAM).contains(quint16(CMD_SAVE_PERMANENT)));
            QCOMPARE(questions, 0);
            return;
        }
        QCOMPARE(CountAfterUnload(win, answers), 0);
        QVERIFY(running);
        QVERIFY(!answers.texts.isEmpty());
        QVERIFY2(answers.texts.first().contains(QStringLiteral("\"Test Parameter EEPROM\"")),
                 qPrintable(answers.texts.first()));
        QCOMPARE(questions, 1);
        // Nothing of the test is told after the question: its failure messages
        // neither; making permanent, chosen at the end, tells its outcome.
        for (const QString &text : answers.texts.mid(1))
            QVERIFY2(text.contains(QStringLiteral("has been modified"))
                         || (permanentAnswer == "2" && text == QStringLiteral("Parameters were successfully saved.")),
                     qPrintable(text));
        QVERIFY(!Global::CommandWorkRunning());
        QVERIFY(!QApplication::overrideCursor());
        // Only the end's own make-permanent, after the test had been stopped.
        QCOMPARE(WritesTo(*sim, COMMAND_ENTRY_PARAM).count(quint16(CMD_SAVE_PERMANENT)),
                 permanentAnswer == "2" ? 1 : 0);
        if (permanentAnswer == "2")
            QCOMPARE(sim->Param(1, NOT_PERMANENT_PARAM), quint16(0));
    }

    // The checkout window's own close box during its memory test asks: No
    // keeps the test and the window; Yes ends the test quietly and the
    // window goes, the program staying online.
    void checkoutCloseBoxDuringTheMemoryTestAsks_data()
    {
        QTest::addColumn<bool>("stop");
        QTest::newRow("No") << false;
        QTest::newRow("Yes") << true;
    }
    void checkoutCloseBoxDuringTheMemoryTestAsks()
    {
        QFETCH(bool, stop);
        Window win;
        QPointer<FormCheckOutMain> checkout = OpenCheckoutOnline(win);
        QVERIFY(checkout);
        auto *frame = qobject_cast<QMdiSubWindow *>(checkout->parentWidget());
        QVERIFY(frame);
        AnsweringMessages answers([stop](const QString &text) {
            return int(IsStopQuestion(text) && !stop ? MessageStyle::No : MessageStyle::Yes);
        });
        bool running = false;
        CommandWatch entry(*sim, quint16(CMD_ENTRY_CODE), [&] {
            running = checkout && checkout->TestRunning();
            frame->close();
        });
        checkout->CommandCheckout(3)->click();
        QVERIFY(EventLoopWait([&] { return !answers.texts.isEmpty(); }, 30000));
        QVERIFY(running);
        QVERIFY2(IsStopQuestion(answers.texts.first()), qPrintable(answers.texts.first()));
        QVERIFY2(answers.texts.first().contains(QStringLiteral("\"Test Parameter EEPROM\"")),
                 qPrintable(answers.texts.first()));
        QVERIFY2(answers.texts.first().contains(QStringLiteral("close the window?")),
                 qPrintable(answers.texts.first()));
        if (stop) {
            QTRY_VERIFY_WITH_TIMEOUT(!checkout || !checkout->isVisible(), 10000);
            QVERIFY(!Global::CommandWorkRunning());
            QVERIFY(!QApplication::overrideCursor());
            QCOMPARE(answers.texts.size(), 1);
        } else {
            QVERIFY(checkout && checkout->isVisible());
            QVERIFY(EventLoopWait([] { return !Global::CommandWorkRunning(); }, 60000));
            QVERIFY(checkout && checkout->isVisible());
            // The test ran to its own end and told its outcome.
            QVERIFY(answers.texts.size() > 1);
            QVERIFY2(answers.texts.at(1).startsWith(QStringLiteral("EEPROM Check")), qPrintable(answers.texts.at(1)));
        }
        QVERIFY(win->IsPortOpen());
    }

    // The connection ends while the controller has not confirmed the
    // command (it took it): the outcome is not known, and nothing says it
    // failed.
    void connectionEndsDuringAHandshake_data()
    {
        QTest::addColumn<QString>("end");
        QTest::newRow("going offline") << "offline";
        QTest::newRow("the line lost") << "lost";
    }

    void connectionEndsDuringAHandshake()
    {
        QFETCH(QString, end);
        Window win;
        QVERIFY(StartOnline(win));
        sim->SetParam(1, NOT_PERMANENT_PARAM, 1);
        QTRY_COMPARE_WITH_TIMEOUT(win.Device()->ParamValue(NOT_PERMANENT_PARAM), 1, 10000);
        int questions = 0;
        win->SetMakeParamsPermWindow([&] {
            ++questions;
            win->SetTag(QStringLiteral("1"));
        });
        AnsweringMessages answers([](const QString &) { return int(MessageStyle::Yes); });
        CommandWatch save(*sim, quint16(CMD_SAVE_PERMANENT), [&] {
            if (end == "offline")
                win->MDIToolbar_ButtonClick(QStringLiteral("Offline"));
            else
                sim->CloseLine();
        });
        win->TriggerItem(QStringLiteral("mnuToolsSaveDrive"));
        QVERIFY(WaitCommandEnded());
        QVERIFY(save.Seen());
        // The controller did make them permanent.
        QCOMPARE(sim->Param(1, NOT_PERMANENT_PARAM), quint16(0));
        QCOMPARE(answers.texts.size(), 2);
        QCOMPARE(answers.texts.at(1), Global::ConnectionEndedText(CMD_SAVE_PERMANENT));
        QVERIFY(answers.texts.at(1).contains(QStringLiteral("is not known")));
        for (const QString &text : answers.texts)
            QVERIFY2(!SaysNotSaved(text) && !text.contains(QStringLiteral("timeout")), qPrintable(text));
        // Going offline while a command runs asks nothing that would start another.
        QCOMPARE(questions, 0);
        QVERIFY(!win->IsPortOpen());
        QVERIFY(win->cursor().shape() != Qt::WaitCursor);
    }

    // While a handshake or a restart wait runs, an entry that would start
    // another device command is refused with a message, before any question,
    // and nothing of it begins.
    void secondCommandRefused_data()
    {
        QTest::addColumn<QString>("running");
        QTest::addColumn<QString>("entry");
        QTest::newRow("handshake, Build Application") << "handshake"
                                                      << "builder";
        QTest::newRow("handshake, checkout memory test") << "handshake"
                                                         << "checkout";
        QTest::newRow("handshake, assistant's Make Parameters Permanent") << "handshake"
                                                                          << "assistant";
        QTest::newRow("restart wait, Make Arvex QX Parameters Permanent") << "restart"
                                                                          << "mnuToolsSaveDrive";
        QTest::newRow("restart wait, Reset Arvex QX") << "restart"
                                                      << "mnuToolsResetDrive";
        QTest::newRow("restart wait, QX Save") << "restart"
                                               << "toolbar";
        QTest::newRow("restart wait, Build Application") << "restart"
                                                         << "builder";
    }

    void secondCommandRefused()
    {
        QFETCH(QString, running);
        QFETCH(QString, entry);
        Window win;
        QVERIFY(StartOnline(win));
        win->show();
        QPointer<FormCheckOutMain> checkout;
        QPointer<FormCalibrateBLO> assistant;
        if (entry == "checkout") {
            win->TriggerItem(QStringLiteral("mnuCheckoutCheckout"));
            checkout = FormCheckOutMain::Loaded();
            QVERIFY(checkout);
            QTRY_VERIFY_WITH_TIMEOUT(checkout->CommandCheckout(3)->isEnabled(), 10000);
        } else if (entry == "assistant") {
            win->TriggerItem(QStringLiteral("mnuCalBLO"));
            for (QMdiSubWindow *sub : win->MdiArea()->subWindowList())
                if (auto *w = qobject_cast<FormCalibrateBLO *>(sub->widget()))
                    assistant = w;
            QVERIFY(assistant);
            assistant->TabStrip()->SelectTab(BrakeStep::MakePermanent);
            QTRY_VERIFY_WITH_TIMEOUT(assistant->MakeParamsPermButton()->isEnabled(), 10000);
        }
        // A builder shown would be a failure; it is closed so nothing hangs.
        bool builderShown = false;
        QTimer closeBuilder;
        connect(&closeBuilder, &QTimer::timeout, this, [&] {
            for (QWidget *top : QApplication::topLevelWidgets())
                if (auto *w = qobject_cast<frmWizard *>(top); w && w->isVisible()) {
                    builderShown = true;
                    w->reject();
                }
        });
        closeBuilder.start(50);

        int questionsBefore = 0;
        QStringList during;
        bool attempted = false;
        bool stillRunning = false;
        const auto attempt = [&] {
            attempted = true;
            questionsBefore = Messages().Count();
            if (entry == "builder")
                win->TriggerItem(QStringLiteral("mnuFormWizard"));
            else if (entry == "checkout")
                checkout->CommandCheckout(3)->click();
            else if (entry == "assistant")
                assistant->MakeParamsPermButton()->click();
            else if (entry == "toolbar")
                win->MDIToolbar_ButtonClick(QStringLiteral("QX Save"));
            else
                win->TriggerItem(entry);
            during = MessageTexts().mid(questionsBefore);
            stillRunning =
                running == "handshake" ? Global::CommandHandshakeRunning() : win->CommMachine()->ResetWaiting();
        };

        Messages().Answer(MessageStyle::Yes);
        if (running == "handshake") {
            // The controller never confirms the entry code: the handshake waits its whole time.
            sim->QueueCommandFault(SimulatedController::CommandIgnored);
            CommandWatch taken(*sim, quint16(CMD_ENTRY_CODE), attempt);
            win->TriggerItem(QStringLiteral("mnuToolsLoadDrive"));
            QVERIFY(EventLoopWait([&] { return attempted; }, 30000));
            QVERIFY(WaitCommandEnded());
        } else {
            win->TriggerItem(QStringLiteral("mnuToolsResetDrive"));
            QVERIFY(EventLoopWait([&] { return win->CommMachine()->ResetWaiting(); }, 30000));
            for (const char *item :
                 {"mnuToolsReInitDrive", "mnuToolsResetDrive", "mnuToolsLoadDrive", "mnuToolsSaveDrive"})
                QVERIFY2(!win->MenuItem(QString::fromLatin1(item))->isEnabled(), item);
            QVERIFY(!win->ToolbarButton(5)->isEnabled());
            attempt();
            QTRY_VERIFY_WITH_TIMEOUT(!Global::DeviceCommandBusy(), 30000);
        }
        QVERIFY(stillRunning);
        QCOMPARE(during.size(), 1);
        QVERIFY2(IsRefusal(during.first()), qPrintable(during.first()));
        QVERIFY(!builderShown);
        if (checkout) {
            QVERIFY(!checkout->TestRunning());
            QVERIFY(!OnlineFixture::WritesTo(*sim, 179).contains(quint16(0x4000)));
        }
        if (assistant)
            QVERIFY(assistant->isVisible());
        // Nothing of the refused command went out.
        const QList<quint16> written = WritesTo(*sim, COMMAND_ENTRY_PARAM);
        QVERIFY(!written.contains(quint16(CMD_SAVE_PERMANENT)));
        QCOMPARE(written.count(quint16(CMD_ENTRY_CODE)), 1);
    }

    // The desktop session ending while the controller has not confirmed a
    // command: asked, No holds the session's end and the command runs on;
    // Yes, or no question allowed, stops it quietly.
    void sessionEndDuringAHandshake_data()
    {
        QTest::addColumn<bool>("mayAsk");
        QTest::addColumn<bool>("stop");
        QTest::newRow("asked, No") << true << false;
        QTest::newRow("asked, Yes") << true << true;
        QTest::newRow("not allowed to ask") << false << true;
    }

    void sessionEndDuringAHandshake()
    {
        QFETCH(bool, mayAsk);
        QFETCH(bool, stop);
        Window win;
        QVERIFY(StartOnline(win));
        AnsweringMessages answers([stop](const QString &text) {
            return int(IsStopQuestion(text) && !stop ? MessageStyle::No : MessageStyle::Yes);
        });
        bool held = false;
        CommandWatch entry(*sim, quint16(CMD_ENTRY_CODE),
                           [&] { held = win->CommandHoldsSessionEnd([mayAsk] { return mayAsk; }); });
        win->TriggerItem(QStringLiteral("mnuToolsSaveDrive"));
        QVERIFY(WaitCommandEnded());
        QVERIFY(entry.Seen());
        QCOMPARE(held, !stop);
        QCOMPARE(answers.texts.size() > 1 && IsStopQuestion(answers.texts.at(1)), mayAsk);
        QCOMPARE(answers.texts.last(),
                 stop ? answers.texts.at(mayAsk ? 1 : 0) : QStringLiteral("Parameters were successfully saved."));
        QCOMPARE(WritesTo(*sim, COMMAND_ENTRY_PARAM).contains(quint16(CMD_SAVE_PERMANENT)), !stop);
        QVERIFY(!win->CommandHoldsSessionEnd([mayAsk] { return mayAsk; }));
        QVERIFY(win->IsPortOpen());
    }
};

ARVEX_TEST_MAIN(TestDeviceCommandCloses)
#include "tst_DeviceCommandCloses.moc"
