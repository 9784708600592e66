// The program-wide busy pointer as a user meets it, against the simulated
// controller: no message or question shows under it, it is busy again after
// one while the work goes on, and it is normal once the work has ended,
// however it ended. The work: a reset or re-initialise told, or its
// connection ended in the restart wait (the line lost, going offline); the
// checkout's memory test with its line lost (in a handshake, in a wait) or
// the program's close refused, and the re-initialise of a passed test (its
// buttons held with the pointer) told or its line lost in the restart wait;
// Make Parameters Permanent with its line lost. The questions that are not
// message boxes: a modal window opened over work (the About box in the
// restart wait, the make-permanent question while connecting).

#include "CommStateMachine.h"
#include "FormAbout.h"
#include "FormMakeParamsPerm.h"
#include "OnlineFixture.h"
#include "PtyEndpoint.h"
#include "TestMain.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

using namespace OnlineFixture;

namespace {

bool Busy() { return QApplication::overrideCursor() != nullptr; }

bool Said(const QString &part)
{
    for (const QString &text : MessageTexts())
        if (text.contains(part))
            return true;
    return false;
}

// Notes whether the busy pointer showed at any time while it lives.
class BusyWatch : public QObject
{
public:
    BusyWatch()
    {
        connect(&m_timer, &QTimer::timeout, this, [this] { seen = seen || Busy(); });
        m_timer.start(5);
    }
    bool seen = false;

private:
    QTimer m_timer;
};

// Answers the first modal window of type T that opens, noting whether the
// busy pointer showed over it.
template <typename T>
class ModalAnswer : public QObject
{
public:
    explicit ModalAnswer(std::function<void(T *)> answer) : m_answer(std::move(answer))
    {
        connect(&m_timer, &QTimer::timeout, this, [this] {
            T *window = qobject_cast<T *>(QApplication::activeModalWidget());
            if (!window || answered)
                return;
            answered = true;
            underBusy = Busy();
            m_answer(window);
        });
        m_timer.start(5);
    }
    bool answered = false;
    bool underBusy = false;

private:
    QTimer m_timer;
    std::function<void(T *)> m_answer;
};

} // namespace

class TestBusyPointerWork : public QObject
{
    Q_OBJECT
    std::unique_ptr<SimulatedController> sim;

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
    }

    void everyEnd_data()
    {
        QTest::addColumn<QString>("work");
        QTest::addColumn<QString>("end");
        // Part of a message that tells the end (none: nothing is told).
        QTest::addColumn<QString>("told");
        QTest::newRow("reset, completed") << "mnuToolsResetDrive"
                                          << "told"
                                          << "Reset/Re-initialze completed!";
        QTest::newRow("re-initialise, completed") << "mnuToolsReInitDrive"
                                                  << "told"
                                                  << "Reset/Re-initialze completed!";
        QTest::newRow("reset, the line lost in the restart wait") << "mnuToolsResetDrive"
                                                                  << "lost" << QString();
        QTest::newRow("re-initialise, the line lost in the restart wait") << "mnuToolsReInitDrive"
                                                                          << "lost" << QString();
        QTest::newRow("reset, offline in the restart wait") << "mnuToolsResetDrive"
                                                            << "offline" << QString();
        QTest::newRow("memory test, the line lost at make-permanent")
            << "checkout"
            << "lost"
            << "whether the parameters were made permanent is not known";
        QTest::newRow("memory test, the line lost in its first wait") << "checkout"
                                                                      << "lost in a wait"
                                                                      << "The connection ended during the EEPROM check";
        QTest::newRow("memory test, the program's close refused") << "checkout"
                                                                  << "close refused"
                                                                  << "Stop waiting for it and close the program?";
        QTest::newRow("memory test passed, its re-initialise told") << "checkout restart"
                                                                    << "told"
                                                                    << "Reset/Re-initialze completed!";
        QTest::newRow("memory test passed, the line lost in its restart wait") << "checkout restart"
                                                                               << "lost" << QString();
        QTest::newRow("Make Parameters Permanent, the line lost")
            << "mnuToolsSaveDrive"
            << "lost"
            << "whether the parameters were made permanent is not known";
    }
    void everyEnd()
    {
        QFETCH(QString, work);
        QFETCH(QString, end);
        QFETCH(QString, told);
        Window win;
        QPointer<FormCheckOutMain> checkout;
        const bool checkoutRestart = work == "checkout restart";
        if (checkoutRestart)
            work = QStringLiteral("checkout");
        if (work == "checkout") {
            checkout = OpenCheckoutOnline(win);
            QVERIFY(checkout);
        } else {
            QVERIFY(StartOnline(win));
            win->show();
        }
        Messages().Clear();
        BusyWatch busy;
        // The line is lost, or the program closed, while the controller has
        // the command (make-permanent, the memory test's entry code).
        const quint16 code = quint16(end == "close refused" ? CMD_ENTRY_CODE : CMD_SAVE_PERMANENT);
        CommandWatch command(*sim, code, [&] {
            if (end == "lost" && !checkoutRestart && work != "mnuToolsResetDrive" && work != "mnuToolsReInitDrive")
                sim->CloseLine();
            else if (end == "close refused")
                win->close();
        });
        bool restart = checkoutRestart;
        if (work == "checkout") {
            // Stop waiting for the memory test? No: the program stays, the test goes on.
            if (!checkoutRestart)
                Messages().Answer(MessageStyle::No);
            checkout->CommandCheckout(3)->click();
            if (end == "lost in a wait")
                sim->CloseLine();
        } else {
            restart = work != "mnuToolsSaveDrive";
            Messages().Answer(MessageStyle::Yes);
            win->TriggerItem(work);
        }
        // The checkout's buttons while its restart runs: none to start
        // another test, nor to leave; after it as the connection has them.
        const auto checkoutHeld = [&](bool held) {
            for (int i = 0; i < 4; ++i)
                if (checkout->CommandCheckout(i)->isEnabled() != (!held && win->IsPortOpen()))
                    return false;
            return checkout->CommandClose()->isEnabled() != held && checkout->CommandExit()->isEnabled() != held;
        };
        if (checkoutRestart) {
            QVERIFY(EventLoopWait([&] { return win->CommMachine()->ResetWaiting(); }, 90000));
            QVERIFY(checkout && !checkout->TestRunning());
            QVERIFY(Busy());
            QVERIFY(checkoutHeld(true));
        }
        if (restart && end != "told") {
            QVERIFY(EventLoopWait([&] { return win->CommMachine()->ResetWaiting(); }, 30000));
            QVERIFY(Busy());
            if (end == "lost")
                sim->CloseLine();
            else
                win->MDIToolbar_ButtonClick(QStringLiteral("Offline"));
        }
        if (end == "close refused") {
            QVERIFY(EventLoopWait([&] { return Said(told); }, 30000));
            // The test goes on: busy again after the question.
            QVERIFY(checkout && checkout->TestRunning());
            QVERIFY(Busy());
        }
        // The work's own end.
        QVERIFY(EventLoopWait(
            [&] {
                if (restart)
                    return end == "told" ? Said(told) : !win->IsPortOpen();
                return !Global::CommandWorkRunning() && (!checkout || !checkout->TestRunning());
            },
            60000));
        QVERIFY2(busy.seen, "the work showed no busy pointer");
        QCOMPARE(Messages().UnderBusyPointer(), QStringList());
        if (told.isEmpty())
            QVERIFY2(!Said(QStringLiteral("Reset/Re-initialze")), qPrintable(MessageTexts().join(QLatin1Char('|'))));
        else
            QVERIFY2(Said(told), qPrintable(MessageTexts().join(QLatin1Char('|'))));
        // A lost line closes the port at once and reaches its owners from the event loop.
        QVERIFY(EventLoopWait([] { return !Busy(); }, 30000));
        if (checkoutRestart) {
            // Enabled again by the window's refresh.
            QVERIFY(EventLoopWait([&] { return checkoutHeld(false); }, 30000));
            QCOMPARE(win->IsPortOpen(), end == "told");
        }
        if (win.Device())
            win.Device()->SetSoftwareModifiedFlag(false);
    }

    // A modal window that opens over work (not a message box) shows the
    // normal pointer; the work's busy pointer comes back after it.
    void questionWindowOverWork_data()
    {
        QTest::addColumn<QString>("work");
        QTest::newRow("the About box in the restart wait") << "reset";
        QTest::newRow("the make-permanent question while connecting") << "connect";
    }
    void questionWindowOverWork()
    {
        QFETCH(QString, work);
        PtyEndpoint silent;
        Window win;
        if (work == "reset") {
            QVERIFY(StartOnline(win));
            win->show();
            Messages().Answer(MessageStyle::Yes);
            win->TriggerItem(QStringLiteral("mnuToolsResetDrive"));
            QVERIFY(EventLoopWait([&] { return win->CommMachine()->ResetWaiting(); }, 30000));
        } else {
            // Nothing answers: the connection is being made until the question.
            QVERIFY(silent.Open());
            Settings().Set("Options/CommPort", silent.SlavePath());
            QVERIFY(win.Start());
            win->show();
            win.Device()->SetParamUpdate(NOT_PERMANENT_PARAM, 1);
            win->TriggerItem(QStringLiteral("mnuToolsOnline"));
            QVERIFY(win->IsPortOpen());
        }
        QVERIFY(Busy());
        ModalAnswer<FormAbout> about([](FormAbout *box) { box->reject(); });
        // Go offline.
        ModalAnswer<FormMakeParamsPerm> question([](FormMakeParamsPerm *form) { form->Command1(1)->click(); });
        bool returned = false;
        QTimer::singleShot(0, win.w.get(), [&] {
            win->TriggerItem(work == "reset" ? QStringLiteral("mnuHelpAbout") : QStringLiteral("mnuToolsOnline"));
            returned = true;
        });
        QVERIFY(EventLoopWait([&] { return returned; }, 30000));
        if (work == "reset") {
            QVERIFY(about.answered);
            QVERIFY(!about.underBusy);
            // The restart goes on.
            QVERIFY(Busy());
            QVERIFY(EventLoopWait([] { return Said(QStringLiteral("Reset/Re-initialze completed!")); }, 30000));
        } else {
            QVERIFY(question.answered);
            QVERIFY(!question.underBusy);
            QVERIFY(EventLoopWait([&] { return !win->IsPortOpen(); }, 30000));
        }
        QCOMPARE(Messages().UnderBusyPointer(), QStringList());
        QVERIFY(!Busy());
    }
};

ARVEX_TEST_MAIN(TestBusyPointerWork)
#include "tst_BusyPointerWork.moc"
