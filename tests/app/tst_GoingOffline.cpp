// Going online and offline through the one switch against the simulated
// controller: the display of each mode, the make-permanent question when a
// controller holds changes not made permanent (each answer, and the window
// closed without one), also a change it took just before whose mark the
// program has not read yet, changes still on their way (written before the
// line closes, or named when they cannot be), and the wait for a whole-set
// write.

#include "OnlineFixture.h"
#include "CommStateMachine.h"
#include "GlobalDeviceCommands.h"
#include "FormMakeParamsPerm.h"
#include "TestMain.h"

#include <QApplication>
#include <QPushButton>

#include <QElapsedTimer>

using namespace OnlineFixture;

class TestGoingOffline : public QObject
{
    Q_OBJECT
    std::unique_ptr<SimulatedController> sim;
    // A setting the tests change online.
    static constexpr int ChangedParam = 183;

    // The controller reports changes not made permanent, and the program has read it.
    void MarkNotPermanent(Window &win)
    {
        sim->SetParam(1, NOT_PERMANENT_PARAM, 1);
        QTRY_COMPARE_WITH_TIMEOUT(win.Device()->ParamValue(NOT_PERMANENT_PARAM), 1, 10000);
    }

    // The switch and its final answer, once any make-permanent it started has ended.
    static int Toggle(Window &win)
    {
        QList<int> answers;
        win->ToggleComStatus([&](int answer) { answers.append(answer); });
        if (!EventLoopWait([&] { return !answers.isEmpty(); }, 30000))
            return -2;
        return answers.size() == 1 ? answers.first() : -3;
    }

    // A change the program writes: "value" (a setting), "whole set", or
    // "command" (the command parameter's entry code). `then` runs at the end
    // of the machine's turn that took the write, before any later reply, so
    // the controller's mark of changes not made permanent has not been read
    // since; false when that never came, or the mark had been read.
    bool TakeChange(Window &win, const QString &change, std::function<void()> then)
    {
        ClassQXPID *device = win.Device();
        CommStateMachine *machine = win->CommMachine();
        bool called = false;
        bool unread = false;
        bool groups = false;
        QMetaObject::Connection turns = connect(machine, &CommStateMachine::TurnEnded, this, [&] {
            const qint32 state = machine->CommState();
            const bool inGroups = state == CommStateMachine::SEND_GROUP_WRITE
                || state == CommStateMachine::WAITING_FOR_GROUP_WRITE_RESPONSE;
            groups = groups || inGroups;
            bool taken = false;
            if (change == "whole set")
                taken = groups && !inGroups;
            else if (change == "command")
                taken = device->ParamWriteFlag(COMMAND_ENTRY_PARAM) == WriteFlagNone;
            else
                taken = device->ParamWriteFlag(ChangedParam) == WriteFlagNone;
            if (called || !taken)
                return;
            called = true;
            unread = device->ParamValue(NOT_PERMANENT_PARAM) == 0
                && sim->Param(1, NOT_PERMANENT_PARAM) == quint16(change == "command" ? 0 : 1);
            then();
        });
        if (change == "whole set")
            device->SetWriteEntireSetFlag(true);
        else if (change == "command")
            device->SetParamValue(COMMAND_ENTRY_PARAM, CMD_ENTRY_CODE);
        else
            device->SetParamValue(ChangedParam, 4321);
        const bool done = EventLoopWait([&] { return called; }, 30000);
        disconnect(turns);
        return done && unread;
    }

    // The switch pressed right after the controller took the change.
    int ToggleWhenTaken(Window &win, const QString &change)
    {
        QList<int> answers;
        if (!TakeChange(win, change, [&] { win->ToggleComStatus([&](int answer) { answers.append(answer); }); }))
            return -4;
        if (!EventLoopWait([&] { return !answers.isEmpty(); }, 30000))
            return -2;
        return answers.size() == 1 ? answers.first() : -3;
    }

    static bool WaitForPendingWrites(Window &win)
    {
        bool done = false;
        win->WaitForPendingWrites([&] { done = true; });
        return EventLoopWait([&] { return done; }, 30000);
    }

private slots:
    void initTestCase() { InstallOnce(); }

    void init()
    {
        Reset();
        sim = StartController();
    }

    void cleanup() { sim.reset(); }

    // Online, the controller's values, its mode and the online display; offline the reverse.
    void displayOfEachMode()
    {
        sim->SetParam(1, RUN_MODE_PARAM, 1);
        sim->SetParam(1, 100, 1234);
        Window win;
        QVERIFY(StartOnline(win));
        QTRY_COMPARE_WITH_TIMEOUT(win.Device()->ParamValue(100), 1234, 10000);
        win->UpdateStatusBar();
        QCOMPARE(win->StatusPanel("DeviceStatus")->text(), QStringLiteral("Run"));
        QCOMPARE(win->StatusPanel("Network")->text(), win.Device()->Name());
        QVERIFY(QDate::fromString(win->StatusPanel("Time")->toolTip(), QStringLiteral("dddd, MMMM d, yyyy")).isValid());
        for (const char *name : {"mnuToolsReInitDrive", "mnuToolsResetDrive", "mnuToolsLoadDrive", "mnuToolsSaveDrive"})
            QVERIFY2(win->MenuItem(name)->isEnabled(), name);
        QVERIFY(win->ToolbarButton(5)->isEnabled());
        QVERIFY(!win->TimerEmulateQX()->isActive());

        QCOMPARE(win->ToggleComStatus(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!win->IsPortOpen(), 5000);
        QCOMPARE(win->StatusPanel("ComStatus")->text(), QStringLiteral("OffLine"));
        win->UpdateStatusBar();
        QCOMPARE(win->StatusPanel("DeviceStatus")->text(), QString());
        QCOMPARE(win->StatusPanel("Network")->text(), win.Device()->Name());
        for (const char *name : {"mnuToolsReInitDrive", "mnuToolsResetDrive", "mnuToolsLoadDrive", "mnuToolsSaveDrive"})
            QVERIFY2(!win->MenuItem(name)->isEnabled(), name);
        QVERIFY(!win->ToolbarButton(5)->isEnabled());
        QVERIFY(win->TimerEmulateQX()->isActive());
    }

    // Nothing unsaved on the controller: no question, and the port closes at a
    // later turn, not during the call. A device command is no change of its
    // own, and a change the controller reports made permanent when read after
    // its write is none any more.
    void offlineWithoutQuestion_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("nothing changed") << "";
        QTest::newRow("a command entry code written") << "command";
        QTest::newRow("a value written, read back made permanent") << "read back";
    }

    void offlineWithoutQuestion()
    {
        QFETCH(QString, change);
        Window win;
        int shown = 0;
        QVERIFY(StartOnline(win));
        win->SetMakeParamsPermWindow([&] { ++shown; });
        if (change == "command") {
            QVERIFY(TakeChange(win, change, [] {}));
        } else if (change == "read back") {
            // Made permanent at the controller itself, then every block read again.
            QVERIFY(TakeChange(win, QStringLiteral("value"), [&] { sim->SetParam(1, NOT_PERMANENT_PARAM, 0); }));
            QVERIFY(WaitForRequests(*sim, win.Device()->ScanListCount() + 2));
            QCOMPARE(win.Device()->ParamValue(NOT_PERMANENT_PARAM), 0);
        }
        QCOMPARE(win->ToggleComStatus(), 0);
        QVERIFY(win->IsPortOpen());
        QVERIFY(win->OfflineRequested());
        QTRY_VERIFY_WITH_TIMEOUT(!win->IsPortOpen(), 5000);
        QCOMPARE(shown, 0);
    }

    void makePermanentQuestion_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("answered");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("result");
        QTest::addColumn<bool>("goesOffline");
        QTest::addColumn<bool>("madePermanent");
        QTest::newRow("0 stays online") << "read" << true << "0" << int(Vb::True) << false << false;
        QTest::newRow("1 goes offline") << "read" << true << "1" << 0 << true << false;
        QTest::newRow("2 makes permanent first") << "read" << true << "2" << 0 << true << true;
        QTest::newRow("closed without an answer stays online")
            << "read" << false << QString() << int(Vb::True) << false << false;
        // The controller took a change the program has not read its mark of yet.
        QTest::newRow("a value just written, 1 goes offline") << "value" << true << "1" << 0 << true << false;
        QTest::newRow("a value just written, 0 stays online")
            << "value" << true << "0" << int(Vb::True) << false << false;
        QTest::newRow("the whole set just written, 2 makes permanent first")
            << "whole set" << true << "2" << 0 << true << true;
    }

    void makePermanentQuestion()
    {
        QFETCH(QString, change);
        QFETCH(bool, answered);
        QFETCH(QString, answer);
        QFETCH(int, result);
        QFETCH(bool, goesOffline);
        QFETCH(bool, madePermanent);
        Window win;
        int shown = 0;
        QVERIFY(StartOnline(win));
        win->SetMakeParamsPermWindow([&] {
            ++shown;
            if (answered)
                win->SetTag(answer);
        });
        if (change == "read") {
            MarkNotPermanent(win);
            // An answer left from an earlier showing does not count.
            win->SetTag(QStringLiteral("1"));
            QCOMPARE(Toggle(win), result);
        } else {
            win->SetTag(QStringLiteral("1"));
            QCOMPARE(ToggleWhenTaken(win, change), result);
        }
        QCOMPARE(shown, 1);
        // The request, unless a turn of the machine has honoured it already.
        QCOMPARE(win->OfflineRequested() || !win->IsPortOpen(), goesOffline);
        QCOMPARE(WritesTo(*sim, COMMAND_ENTRY_PARAM),
                 madePermanent ? QList<quint16>({quint16(CMD_ENTRY_CODE), quint16(CMD_SAVE_PERMANENT)})
                               : QList<quint16>());
        if (madePermanent) {
            // No question first, only the outcome.
            QCOMPARE(MessageTexts(), QStringList({"Parameters were successfully saved."}));
            QCOMPARE(sim->Param(1, NOT_PERMANENT_PARAM), quint16(0));
        } else {
            QCOMPARE(Messages().Count(), 0);
        }
        if (goesOffline) {
            QTRY_VERIFY_WITH_TIMEOUT(!win->IsPortOpen(), 5000);
        } else {
            // A few more turns of the machine, and the connection is still there.
            QVERIFY(WaitForRequests(*sim, 3));
            QVERIFY(win->IsPortOpen());
            QCOMPARE(win->StatusPanel("ComStatus")->text(), QStringLiteral("OnLine"));
            win->SetMakeParamsPermWindow([&] { win->SetTag(QStringLiteral("1")); });
        }
    }

    // A change on its way when going offline or the program's end comes:
    // queued, sent with its answer not yet read, or retried on a noisy line.
    // It reaches the controller before the line closes and counts as a change
    // not made permanent, so the question comes; one that cannot be written
    // (never answered, the line lost) is named in one message, before the end.
    void changeOnItsWay_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("moment");
        QTest::addColumn<QString>("line");
        for (const char *way : {"Offline", "File > Exit"}) {
            for (const char *moment : {"queued", "answer unread", "retried"})
                QTest::addRow("%s, %s", way, moment) << way << moment << "sound";
            QTest::addRow("%s, never answered", way) << way << "queued"
                                                     << "silent";
            QTest::addRow("%s, the line lost", way) << way << "queued"
                                                    << "lost";
        }
    }

    void changeOnItsWay()
    {
        QFETCH(QString, way);
        QFETCH(QString, moment);
        QFETCH(QString, line);
        Window win;
        QVERIFY(StartOnline(win));
        QTRY_VERIFY_WITH_TIMEOUT(!win->CommMachine()->ChangesNotPermanent(), 10000);
        const QString named = QStringLiteral("(%1) %2").arg(ChangedParam).arg(win.Device()->ParamName(ChangedParam));
        int shown = 0;
        win->SetMakeParamsPermWindow([&] {
            ++shown;
            win->SetTag(QStringLiteral("1"));
        });
        // The set's question at the end: its changes are let go.
        if (way == "File > Exit")
            Messages().Answer(MessageStyle::No);
        const auto goOffline = [&] {
            if (way == "Offline")
                win->MDIToolbar_ButtonClick(QStringLiteral("Offline"));
            else
                win->TriggerItem(QStringLiteral("mnuFileExit"));
        };
        int tries = 0;
        connect(sim.get(), &SimulatedController::RequestTaken, win.w.get(), [&](const QByteArray &f) {
            if (f.size() != 11 || quint8(f.at(1)) != 16 || quint8(f.at(3)) != ChangedParam)
                return;
            ++tries;
            // A noisy line loses the first try; the second is answered.
            if (moment == "retried" && tries == 2)
                sim->SetUnansweredWrite(-1);
            if (tries == 1 && moment != "queued")
                QTimer::singleShot(0, win.w.get(), goOffline);
        });
        if (moment == "retried" || line == "silent")
            sim->SetUnansweredWrite(ChangedParam);
        if (line == "lost")
            sim->CloseLineAt(16, 1);
        win.Device()->SetParamValue(ChangedParam, 4321);
        if (moment == "queued")
            goOffline();
        if (way == "Offline")
            QVERIFY(EventLoopWait([&] { return !win->IsPortOpen() && !win->GoingOffline(); }, 60000));
        else
            QVERIFY(EventLoopWait([&] { return win->IsUnloaded(); }, 60000));
        QVERIFY(!win->IsPortOpen());
        // The question came once, before anything was lost.
        QCOMPARE(shown, 1);
        QStringList notWritten;
        for (const QString &text : MessageTexts())
            if (text.contains(QStringLiteral("could not be written")))
                notWritten << text;
        if (line == "sound") {
            QCOMPARE(sim->Param(1, ChangedParam), quint16(4321));
            QCOMPARE(notWritten, QStringList());
        } else {
            QVERIFY(sim->Param(1, ChangedParam) != 4321);
            QCOMPARE(notWritten.size(), 1);
            QVERIFY2(notWritten.first().contains(named), qPrintable(notWritten.first()));
        }
        QCOMPARE(Messages().UnderBusyPointer(), QStringList());
    }

    // The question's own window: its buttons answer; closing it without one
    // (title bar or Escape) keeps the connection.
    void questionWindow_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("goesOffline");
        QTest::newRow("go offline button") << "button 1" << true;
        QTest::newRow("cancel button") << "button 0" << false;
        QTest::newRow("title bar") << "close" << false;
        QTest::newRow("Escape") << "escape" << false;
    }

    void questionWindow()
    {
        QFETCH(QString, action);
        QFETCH(bool, goesOffline);
        Window win;
        QVERIFY(StartOnline(win));
        MarkNotPermanent(win);
        win->SetMakeParamsPermWindow(nullptr);
        QString caption;
        // The look for the question ends with the test, whether it came or not.
        QObject looking;
        std::function<void()> answer = [&] {
            auto *form = qobject_cast<FormMakeParamsPerm *>(QApplication::activeModalWidget());
            if (!form) {
                QTimer::singleShot(20, &looking, answer);
                return;
            }
            caption = form->windowTitle();
            if (action == "button 1")
                form->Command1(1)->click();
            else if (action == "button 0")
                form->Command1(0)->click();
            else if (action == "close")
                form->close();
            else
                QTest::keyClick(form, Qt::Key_Escape);
        };
        QTimer::singleShot(0, &looking, answer);
        // An answer left from an earlier showing does not count.
        win->SetTag(QStringLiteral("1"));
        QCOMPARE(win->ToggleComStatus(), goesOffline ? 0 : int(Vb::True));
        QCOMPARE(caption, QStringLiteral("Make Parameters Permanent?"));
        QCOMPARE(win->OfflineRequested(), goesOffline);
        if (goesOffline)
            QTRY_VERIFY_WITH_TIMEOUT(!win->IsPortOpen(), 5000);
        else
            QVERIFY(win->IsPortOpen());
        win->SetMakeParamsPermWindow([&] { win->SetTag(QStringLiteral("1")); });
    }

    // A failed make-permanent keeps the connection and tells the caller.
    void failedMakePermanentStaysOnline()
    {
        Window win;
        QVERIFY(StartOnline(win));
        win->SetMakeParamsPermWindow([&] { win->SetTag(QStringLiteral("2")); });
        MarkNotPermanent(win);
        sim->QueueCommandFault(SimulatedController::CommandRefused);
        QCOMPARE(Toggle(win), int(Vb::True));
        QCOMPARE(MessageTexts(),
                 QStringList({"Command entry error. Please try again",
                              "Enable Error: Parameters were not permanently saved!"}));
        QVERIFY(!win->OfflineRequested());
        QVERIFY(WaitForRequests(*sim, 3));
        QVERIFY(win->IsPortOpen());
        win->SetMakeParamsPermWindow([&] { win->SetTag(QStringLiteral("1")); });
    }

    // The shut-down is cancelled while the user keeps the connection, and goes
    // through once the answer lets it go offline.
    void shutDownFollowsTheAnswer()
    {
        Window win;
        QString answer = QStringLiteral("0");
        QVERIFY(StartOnline(win));
        win->SetMakeParamsPermWindow([&] { win->SetTag(answer); });
        MarkNotPermanent(win);
        QVERIFY(!win.Close());
        QVERIFY(win->IsPortOpen());
        answer = QStringLiteral("1");
        QVERIFY(win.Close());
        QVERIFY(!win->IsPortOpen());
    }

    // While the checkout window is in use going offline never asks.
    void checkoutNeverAsks()
    {
        Window win;
        int shown = 0;
        QVERIFY(StartOnline(win));
        win->SetMakeParamsPermWindow([&] { ++shown; });
        MarkNotPermanent(win);
        Global::SetCheckoutActive(Vb::True);
        QCOMPARE(win->ToggleComStatus(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!win->IsPortOpen(), 5000);
        QCOMPARE(shown, 0);
    }

    void waitForPendingWritesOffline()
    {
        Window win;
        QVERIFY(win.Start());
        win.Device()->SetWriteEntireSetFlag(true);
        QVERIFY(WaitForPendingWrites(win));
        QVERIFY(!win->WritesPending());
    }

    // The wait lasts until the whole set has gone to the controller.
    void waitForPendingWritesOnline()
    {
        Window win;
        QVERIFY(StartOnline(win));
        ClassQXPID *device = win.Device();
        const int before = int(WritesTo(*sim, 100).size());
        device->SetWriteEntireSetFlag(true);
        QVERIFY(WaitForPendingWrites(win));
        QVERIFY(!win->WritesPending());
        QVERIFY(!device->WriteEntireSetFlag());
        QCOMPARE(WritesTo(*sim, 100).size(), before + 1);
        QVERIFY(win->CommMachine()->CommState() != CommStateMachine::SEND_GROUP_WRITE
                && win->CommMachine()->CommState() != CommStateMachine::WAITING_FOR_GROUP_WRITE_RESPONSE);
    }

    // A disabled device is never served: its whole-set write is not waited
    // for; and going offline ends the wait.
    void waitForPendingWritesEnds_data()
    {
        QTest::addColumn<bool>("disabledDevice");
        QTest::newRow("whole set of a disabled device") << true;
        QTest::newRow("offline before the write") << false;
    }

    void waitForPendingWritesEnds()
    {
        QFETCH(bool, disabledDevice);
        Window win;
        QVERIFY(StartOnline(win));
        if (disabledDevice) {
            QVERIFY(Global::AddNewDevice());
            ClassQXPID *other = Collection().Item(QVariant(qint32(2)));
            QVERIFY(other);
            other->SetEnabled(false);
            other->SetWriteEntireSetFlag(true);
        } else {
            win.Device()->SetWriteEntireSetFlag(true);
            win->SetOfflineRequested(true);
        }
        // Should the wait not end by itself, this ends it.
        bool rescued = false;
        QTimer::singleShot(8000, win.w.get(), [&] {
            rescued = true;
            win->SetOfflineRequested(true);
        });
        QVERIFY(WaitForPendingWrites(win));
        QVERIFY(!rescued);
        QVERIFY(!win->WritesPending());
        QCOMPARE(win->IsPortOpen(), disabledDevice);
    }
};

ARVEX_TEST_MAIN(TestGoingOffline)
#include "tst_GoingOffline.moc"
