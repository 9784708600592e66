// The factory checkout reached with "/CHECKOUT" or its menu: the checkout
// state and how each way of closing ends it (the program's end keeps it, an
// end cancelled at a question keeps the window and its state, one that
// failed after the window closed ends it), the test buttons against the
// online state and the test windows, the memory test against the simulated
// controller (passing, a memory that loses the marker, a refused entry
// code, no second start and no closing while it runs, its re-initialise
// under the busy pointer with the buttons held), and the three test
// windows: the configuration they send, the level buttons, what closing
// leaves, and the question before unsaved changes are loaded over.
#include "FormCheckOutMain.h"
#include "FormCheckoutAnalogFreqOutputs.h"
#include "FormCheckoutAnalogInputs.h"
#include "BlockControls.h"
#include "CheckoutTestWindow.h"
#include "FormWatch.h"
#include "GlobalBlockFrame.h"
#include "OnlineFixture.h"
#include "ParamDrop.h"
#include "TestMain.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>

using namespace MainFixture;

namespace {

constexpr int Aux1 = 179, Aux2 = 180, Aux3 = 181;
constexpr int Wait = 30000;
// The memory test: four waits of 2 s and up to four command handshakes.
constexpr int MemoryTestWait = 90000;

// The checkout files the build made, put where the program looks for them.
void InstallCheckoutFiles()
{
    const QString folder = Global::ProgramFile(QStringLiteral("Checkout"));
    QDir().mkpath(folder);
    for (const char *name : {"DigInDigOut.aqx", "AnOutFreqOutIn.AQX"}) {
        const QString target = folder + QLatin1Char('/') + QLatin1String(name);
        QFile::remove(target);
        const QString built =
            qEnvironmentVariable("ARVEXQX_BIN_DIR") + QStringLiteral("/Checkout/") + QLatin1String(name);
        QVERIFY2(QFile::copy(built, target), qPrintable(built));
        QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
}

QMdiSubWindow *FrameOf(QWidget *w) { return qobject_cast<QMdiSubWindow *>(w->parentWidget()); }

bool TestButtonsEnabled(const FormCheckOutMain *form, bool enabled)
{
    for (int i = 0; i < 4; ++i)
        if (form->CommandCheckout(i)->isEnabled() != enabled)
            return false;
    return true;
}

QStringList TextsFrom(int first) { return MessageTexts().mid(first); }

} // namespace

class TestFormCheckOutMain : public QObject
{
    Q_OBJECT
    std::unique_ptr<SimulatedController> sim;
    std::unique_ptr<Window> win;
    int permanentQuestions = 0;

    // A normal start-up with the given options; online against the simulated
    // controller when asked.
    FormCheckOutMain *Start(bool online, const QString &options = QStringLiteral("/CHECKOUT"))
    {
        if (online)
            sim = OnlineFixture::StartController();
        win = std::make_unique<Window>();
        MDIFormMain *main = win->w.get();
        main->SetMakeParamsPermWindow([this, main] {
            ++permanentQuestions;
            main->SetTag(QStringLiteral("1"));
        });
        if (!win->Start(online ? QStringLiteral("/ONLINE ") + options : options))
            return nullptr;
        (*win)->TimerEmulateQX()->stop();
        if (online && !QTest::qWaitFor([&] { return (*win)->IsPortOpen(); }, Wait))
            return nullptr;
        return FormCheckOutMain::Loaded();
    }

    // The memory test from its button, to its end.
    bool RunMemoryTest(FormCheckOutMain *form)
    {
        if (!QTest::qWaitFor([&] { return form->CommandCheckout(3)->isEnabled(); }, Wait))
            return false;
        form->CommandCheckout(3)->click();
        return QTest::qWaitFor([&] { return !form->TestRunning(); }, MemoryTestWait);
    }

    // The whole-set write of a loaded configuration has reached the controller.
    bool Written()
    {
        return QTest::qWaitFor(
            [&] {
                const ClassQXPID *d = win->Device();
                return !d->WriteEntireSetFlag() && Global::FindPendingWrite(*d) == 0;
            },
            Wait);
    }

private slots:
    void initTestCase()
    {
        InstallOnce();
        InstallCheckoutFiles();
    }
    void init()
    {
        Reset();
        permanentQuestions = 0;
    }
    void cleanup()
    {
        for (int t = 0; t < CheckoutTests::Count; ++t)
            delete CheckoutTests::Loaded(t);
        delete FormCheckOutMain::Loaded();
        win.reset();
        sim.reset();
        Global::SetCheckoutActive(Vb::False);
    }

    void theOptionOpensTheWindowAndTheMenuReopensIt()
    {
        FormCheckOutMain *form = Start(false);
        QVERIFY(form);
        QVERIFY((*win)->MenuItem("mnuCheckout")->isVisible());
        QCOMPARE(form->windowTitle(), QStringLiteral("Arvex QX Checkout"));
        QCOMPARE(Global::CheckoutActive(), Vb::True);
        QVERIFY(form->ButtonState());
        QCOMPARE(form->CommandToggleComStatus()->text(), QStringLiteral("Go OnLine"));
        QCOMPARE(form->CommandCheckout(2)->text(), QStringLiteral("Analog Outputs and Frequency Inputs && Outputs"));
        // Offline no test can start, whatever ButtonState says.
        QVERIFY(TestButtonsEnabled(form, false));
        form->CommandClose()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!FormCheckOutMain::Loaded(), Wait);
        QCOMPARE(Global::CheckoutActive(), Vb::False);

        (*win)->TriggerItem("mnuCheckoutCheckout");
        QVERIFY(FormCheckOutMain::Loaded());
        QCOMPARE(Global::CheckoutActive(), Vb::True);
        // Shown again, not a second window.
        (*win)->TriggerItem("mnuCheckoutCheckout");
        QCOMPARE((*win)->findChildren<FormCheckOutMain *>().size(), 1);
    }

    void withoutTheOptionNothingOpens()
    {
        QVERIFY(!Start(false, QString()));
        QVERIFY(!(*win)->MenuItem("mnuCheckout")->isVisible());
        QCOMPARE(Global::CheckoutActive(), Vb::False);
    }

    void everyWayOfClosingEndsTheCheckout_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Close") << "Close";
        QTest::newRow("close box") << "box";
        QTest::newRow("Window > Close All") << "all";
    }
    void everyWayOfClosingEndsTheCheckout()
    {
        QFETCH(QString, how);
        FormCheckOutMain *form = Start(false);
        QVERIFY(form);
        if (how == QLatin1String("Close"))
            form->CommandClose()->click();
        else if (how == QLatin1String("box"))
            FrameOf(form)->close();
        else
            (*win)->TriggerItem("mnuWindowCloseAll");
        QTRY_VERIFY_WITH_TIMEOUT(!FormCheckOutMain::Loaded(), Wait);
        QCOMPARE(Global::CheckoutActive(), Vb::False);
        // So the next save question is asked again.
        win->Device()->SetParamValue(Aux1, 5);
        Messages().Answer(MessageStyle::No);
        QCOMPARE((*win)->PromptToSaveChanges(false), 0);
        QVERIFY(MessageTexts().last().contains(QStringLiteral("has been modified")));
    }

    // Exit, and the main window's close box (which closes the checkout
    // window for the program's end), end the program in the checkout state.
    void exitEndsTheProgramInTheCheckoutState_data()
    {
        QTest::addColumn<bool>("exitButton");
        QTest::newRow("Exit") << true;
        QTest::newRow("main window's close box") << false;
    }
    void exitEndsTheProgramInTheCheckoutState()
    {
        QFETCH(bool, exitButton);
        FormCheckOutMain *form = Start(false);
        QVERIFY(form);
        win->Device()->SetParamValue(Aux1, 5);
        if (exitButton)
            form->CommandExit()->click();
        else
            (*win)->close();
        QVERIFY((*win)->IsUnloaded());
        // The checkout state skipped the shut-down's own save question (the one
        // with Cancel); only the removal of the still modified device asks.
        int questions = 0;
        for (const RecordedMessage &m : Messages().Messages()) {
            if (!m.text.contains(QStringLiteral("has been modified")))
                continue;
            ++questions;
            QCOMPARE(m.style, int(MessageStyle::YesNo + MessageStyle::Question));
        }
        QCOMPARE(questions, 1);
    }

    // An end cancelled at any of its questions leaves the checkout window
    // open, in the checkout state it had, also where a save question the
    // state skipped had ended it (a second changed device's question
    // cancelled). Only an end that closed the window ends the state with it
    // (Make Parameters Permanent failing after the windows closed), so the
    // next save question is asked again.
    void aCancelledEndKeepsTheCheckout_data()
    {
        QTest::addColumn<QString>("cancelAt");
        QTest::newRow("the watch question") << "watch";
        QTest::newRow("a second device's save question") << "second device";
        QTest::newRow("making permanent failed after the windows closed") << "make permanent";
    }
    void aCancelledEndKeepsTheCheckout()
    {
        QFETCH(QString, cancelAt);
        const bool online = cancelAt == QLatin1String("make permanent");
        FormCheckOutMain *form = Start(online);
        QVERIFY(form);
        QPointer<FormCheckOutMain> guard(form);
        form->CommandClose()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!FormCheckOutMain::Loaded(), Wait);
        (*win)->TriggerItem("mnuToolsWatchNew");
        auto *watch = qobject_cast<FormWatch *>((*win)->MdiArea()->activeSubWindow()->widget());
        QVERIFY(watch);
        QPointer<FormWatch> watchGuard(watch);
        QVERIFY(watch->ListView1_DragDrop(std::unique_ptr<QMimeData>(ParamDrop::MakeMimeData(Aux1)).get()));
        (*win)->TriggerItem("mnuCheckoutCheckout");
        guard = FormCheckOutMain::Loaded();
        QVERIFY(guard);
        QCOMPARE(Global::CheckoutActive(), Vb::True);

        Messages().Clear();
        if (cancelAt == QLatin1String("watch")) {
            Messages().Answer(MessageStyle::Cancel);
        } else if (cancelAt == QLatin1String("second device")) {
            win->Device()->SetSoftwareModifiedFlag(true);
            QVERIFY(Global::AddNewDevice());
            Collection().Item(QVariant(qint32(2)))->SetSoftwareModifiedFlag(true);
            Messages().Answer(MessageStyle::No);
            Messages().Answer(MessageStyle::Cancel);
        } else {
            // The make-permanent command is refused: the program keeps
            // running, online. Its question comes once the checkout state
            // has skipped the set's question.
            win->Device()->SetSoftwareModifiedFlag(true);
            sim->SetParam(1, NOT_PERMANENT_PARAM, 1);
            QTRY_COMPARE_WITH_TIMEOUT(win->Device()->ParamValue(NOT_PERMANENT_PARAM), 1, Wait);
            MDIFormMain *main = win->w.get();
            main->SetMakeParamsPermWindow([main] { main->SetTag(QStringLiteral("2")); });
            sim->QueueCommandFault(SimulatedController::CommandRefused);
            Messages().Answer(MessageStyle::No);
        }
        (*win)->close();
        QVERIFY(EventLoopWait([&] { return !(*win)->Closing(); }, Wait));
        QVERIFY(!(*win)->IsUnloaded());
        QCOMPARE(Messages().Messages().first().caption, QStringLiteral("Save Watch Window Changes"));
        if (online) {
            QVERIFY(MessageTexts().contains(QStringLiteral("Enable Error: Parameters were not permanently saved!")));
            QVERIFY((*win)->IsPortOpen());
            // Its menus and toolbar usable again.
            QVERIFY((*win)->menuBar()->isEnabled());
            QVERIFY((*win)->findChild<QToolBar *>(QStringLiteral("MDIToolbar"))->isEnabled());
            QVERIFY(!FormCheckOutMain::IsOpen());
            QVERIFY(!watchGuard);
            QCOMPARE(Global::CheckoutActive(), Vb::False);
            win->Device()->SetParamValue(Aux1, 5);
            Messages().Answer(MessageStyle::No);
            QCOMPARE((*win)->PromptToSaveChanges(false), 0);
            QVERIFY(MessageTexts().last().contains(QStringLiteral("has been modified")));
            MDIFormMain *main = win->w.get();
            main->SetMakeParamsPermWindow([main] { main->SetTag(QStringLiteral("1")); });
            return;
        }
        // The second device's question came: the state skipped the first one.
        QCOMPARE(Messages().Count(), cancelAt == QLatin1String("watch") ? 1 : 2);
        QVERIFY(FormCheckOutMain::IsOpen() && guard == FormCheckOutMain::Loaded());
        QVERIFY(watchGuard && watchGuard->Modified());
        QCOMPARE(Global::CheckoutActive(), Vb::True);
    }

    void testButtonsFollowOnlineStateAndTestWindows()
    {
        FormCheckOutMain *form = Start(true);
        QVERIFY(form);
        QTRY_VERIFY_WITH_TIMEOUT(TestButtonsEnabled(form, true), Wait);
        QCOMPARE(form->CommandToggleComStatus()->text(), QStringLiteral("Go OffLine"));

        form->CommandCheckout(1)->click();
        QVERIFY(CheckoutTests::Loaded(1));
        QVERIFY(form->CheckDone(1)->isChecked());
        QVERIFY(!form->ButtonState());
        QTRY_VERIFY_WITH_TIMEOUT(TestButtonsEnabled(form, false), Wait);
        // The refresh keeps them off while the test window is open.
        QTest::qWait(700);
        QVERIFY(TestButtonsEnabled(form, false));
        static_cast<CheckoutTestWindow *>(CheckoutTests::Loaded(1))->CommandClose()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!CheckoutTests::Loaded(1), Wait);
        QVERIFY(form->ButtonState());
        QTRY_VERIFY_WITH_TIMEOUT(TestButtonsEnabled(form, true), Wait);

        // Offline through the window's own button, without the make-permanent question.
        win->Device()->SetParamValue(Aux1, 7);
        QTRY_COMPARE_WITH_TIMEOUT(sim->Param(1, NOT_PERMANENT_PARAM), quint16(1), Wait);
        QTRY_COMPARE_WITH_TIMEOUT(win->Device()->ParamValue(NOT_PERMANENT_PARAM), 1, Wait);
        form->CommandToggleComStatus()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!(*win)->IsPortOpen(), Wait);
        QTRY_COMPARE_WITH_TIMEOUT(form->CommandToggleComStatus()->text(), QStringLiteral("Go OnLine"), Wait);
        QTRY_VERIFY_WITH_TIMEOUT(TestButtonsEnabled(form, false), Wait);
        QCOMPARE(permanentQuestions, 0);
    }

    void memoryTestPasses()
    {
        FormCheckOutMain *form = Start(true);
        QVERIFY(form);
        QVERIFY(!form->CheckDone(3)->isChecked());
        const int first = Messages().Count();
        QElapsedTimer took;
        took.start();
        QTRY_VERIFY_WITH_TIMEOUT(form->CommandCheckout(3)->isEnabled(), Wait);
        // The click returns at once; the test moves on by its timer and the replies.
        form->CommandCheckout(3)->click();
        QVERIFY(form->TestRunning());
        QVERIFY(EventLoopWait([&] { return !form->TestRunning(); }, MemoryTestWait));
        // The re-initialise that follows holds the pointer and the buttons until its restart has ended.
        QVERIFY(QApplication::overrideCursor());
        QVERIFY(TestButtonsEnabled(form, false));
        QVERIFY(!form->CommandClose()->isEnabled() && !form->CommandExit()->isEnabled());
        QVERIFY(took.elapsed() >= 8000);

        const RecordedMessage last = Messages().Last();
        QCOMPARE(last.text, QStringLiteral("EEPROM Check OK\r\nDrive will now re-initialize."));
        QCOMPARE(last.style, int(MessageStyle::Information));
        QCOMPARE(last.caption, QStringLiteral("EEPROM Check"));
        QCOMPARE(Messages().Count(), first + 1);
        QVERIFY(form->CheckDone(3)->isChecked());
        // The marker went out, then 0; the commands in their order, re-initialise last.
        const QList<quint16> marker = OnlineFixture::WritesTo(*sim, Aux1);
        QVERIFY(marker.contains(quint16(0x4000)));
        QCOMPARE(marker.last(), quint16(0));
        const quint16 entry = quint16(CMD_ENTRY_CODE);
        QTRY_COMPARE_WITH_TIMEOUT(
            OnlineFixture::WritesTo(*sim, COMMAND_ENTRY_PARAM),
            (QList<quint16>{entry, CMD_SAVE_PERMANENT, entry, CMD_LOAD_PERMANENT, entry, CMD_REINITIALIZE}), Wait);
        QVERIFY(EventLoopWait([&] { return Messages().Count() > first + 1; }, Wait));
        QCOMPARE(Messages().Last().text, QStringLiteral("Reset/Re-initialze completed!"));
        QTRY_VERIFY_WITH_TIMEOUT(!QApplication::overrideCursor() && TestButtonsEnabled(form, true)
                                     && form->CommandClose()->isEnabled() && form->CommandExit()->isEnabled(),
                                 Wait);
        QCOMPARE(Messages().UnderBusyPointer(), QStringList());
    }

    void memoryTestFailsWhenThePermanentMemoryLosesTheMarker()
    {
        FormCheckOutMain *form = Start(true);
        QVERIFY(form);
        sim->SetLostPermanentParam(Aux1);
        const int first = Messages().Count();
        QVERIFY(RunMemoryTest(form));
        QCOMPARE(TextsFrom(first), QStringList({QStringLiteral("EEPROM Check Fail\r\n\r\nParam[FIRST_AUX_PARAM]=0")}));
        QCOMPARE(Messages().Last().style, int(MessageStyle::Exclamation));
        QCOMPARE(Messages().Last().caption, QStringLiteral("EEPROM Check"));
        QVERIFY(!form->CheckDone(3)->isChecked());
        QVERIFY(!OnlineFixture::WritesTo(*sim, COMMAND_ENTRY_PARAM).contains(quint16(CMD_REINITIALIZE)));
    }

    void aRefusedEntryCodeIsReportedAndTheTestGoesOn()
    {
        FormCheckOutMain *form = Start(true);
        QVERIFY(form);
        sim->QueueCommandFault(SimulatedController::CommandRefused);
        const int first = Messages().Count();
        QVERIFY(RunMemoryTest(form));
        // Nothing was made permanent, so the load brings the old 0 back.
        QCOMPARE(TextsFrom(first),
                 QStringList({QStringLiteral("Command entry error. Please try again"), QStringLiteral("Ready Error"),
                              QStringLiteral("Parameter Save Failed"),
                              QStringLiteral("EEPROM Check Fail\r\n\r\nParam[FIRST_AUX_PARAM]=0")}));
        for (int i = first + 1; i < first + 3; ++i) {
            QCOMPARE(Messages().Messages().at(i).style, 0);
            QVERIFY(Messages().Messages().at(i).captionIsNull);
        }
        QVERIFY(OnlineFixture::WritesTo(*sim, COMMAND_ENTRY_PARAM).contains(quint16(CMD_LOAD_PERMANENT)));
    }

    // The entry code refused at the load or at the re-initialise: the step's
    // own message after the handshake's, and the test still reaches its verdict.
    void aLaterRefusedEntryCodeIsReported_data()
    {
        QTest::addColumn<int>("after");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<bool>("done");
        QTest::addColumn<int>("neverSent");
        const QString refused = QStringLiteral("Command entry error. Please try again");
        // Nothing was loaded, so the controller still holds the 0 written before the load.
        QTest::newRow("load") << int(CMD_SAVE_PERMANENT)
                              << QStringList{refused, QStringLiteral("Parameter Load Failed"),
                                             QStringLiteral("EEPROM Check Fail\r\n\r\nParam[FIRST_AUX_PARAM]=0")}
                              << false << int(CMD_LOAD_PERMANENT);
        QTest::newRow("re-initialise") << int(CMD_LOAD_PERMANENT)
                                       << QStringList{QStringLiteral(
                                                          "EEPROM Check OK\r\nDrive will now re-initialize."),
                                                      refused, QStringLiteral("Arvex QX ReInit Failed")}
                                       << true << int(CMD_REINITIALIZE);
    }
    void aLaterRefusedEntryCodeIsReported()
    {
        QFETCH(int, after);
        QFETCH(QStringList, texts);
        QFETCH(bool, done);
        QFETCH(int, neverSent);
        FormCheckOutMain *form = Start(true);
        QVERIFY(form);
        // The next command write is refused once the step before has gone out.
        bool queued = false;
        QTimer watch;
        connect(&watch, &QTimer::timeout, this, [&] {
            if (!queued && OnlineFixture::WritesTo(*sim, COMMAND_ENTRY_PARAM).contains(quint16(after))) {
                sim->QueueCommandFault(SimulatedController::CommandRefused);
                queued = true;
            }
        });
        watch.start(20);
        const int first = Messages().Count();
        QVERIFY(RunMemoryTest(form));
        QVERIFY(queued);
        QCOMPARE(TextsFrom(first), texts);
        const RecordedMessage &own = Messages().Messages().at(first + (done ? 2 : 1));
        QCOMPARE(own.style, 0);
        QVERIFY(own.captionIsNull);
        QCOMPARE(form->CheckDone(3)->isChecked(), done);
        QTest::qWait(500);
        QVERIFY(!OnlineFixture::WritesTo(*sim, COMMAND_ENTRY_PARAM).contains(quint16(neverSent)));
    }

    // A second start does nothing; each close asks whether to stop the
    // test, and No keeps the test and the window.
    void noSecondStartAndNoClosingWhileTheTestRuns()
    {
        FormCheckOutMain *form = Start(true);
        QVERIFY(form);
        QTRY_VERIFY_WITH_TIMEOUT(form->CommandCheckout(3)->isEnabled(), Wait);
        bool checked = false;
        // Tried from inside the test's first wait.
        QTimer::singleShot(500, form, [&] {
            checked = true;
            // The connection's first save question ends the checkout state; it
            // is set again here so that the attempts below show.
            Global::SetCheckoutActive(Vb::True);
            QVERIFY(form->TestRunning());
            QVERIFY(!form->CommandCheckout(3)->isEnabled());
            form->CommandCheckout_Click(3); // a second start does nothing
            // The close box, Close (disabled, clicked in code) and Close All each ask.
            for (int i = 0; i < 3; ++i)
                Messages().Answer(MessageStyle::No);
            FrameOf(form)->close();
            form->CommandClose_Click();
            (*win)->TriggerItem("mnuWindowCloseAll");
            QVERIFY(FormCheckOutMain::Loaded());
            QCOMPARE(Global::CheckoutActive(), Vb::True);
        });
        const int first = Messages().Count();
        form->CommandCheckout(3)->click();
        QTRY_VERIFY_WITH_TIMEOUT(!form->TestRunning(), MemoryTestWait);
        QVERIFY(checked);
        const QStringList texts = TextsFrom(first);
        QCOMPARE(texts.size(), 4);
        for (int i = 0; i < 3; ++i)
            QVERIFY2(texts.at(i).contains(QStringLiteral("Stop waiting for it and close the window?")),
                     qPrintable(texts.at(i)));
        QCOMPARE(OnlineFixture::WritesTo(*sim, COMMAND_ENTRY_PARAM).count(quint16(CMD_SAVE_PERMANENT)), 1);
        // Once it has ended the window closes as usual.
        QTRY_VERIFY_WITH_TIMEOUT(form->CommandClose()->isEnabled(), Wait);
        form->CommandClose()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!FormCheckOutMain::Loaded(), Wait);
        QCOMPARE(Global::CheckoutActive(), Vb::False);
    }

    void outputTestsSendTheirConfiguration_data()
    {
        QTest::addColumn<int>("test");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QList<int>>("params");
        QTest::addColumn<QList<int>>("values");
        // Inputs to auxiliaries, auxiliaries to the relays and digital outputs.
        QTest::newRow("digital inputs") << 0 << "DigInDigOut.aqx"
                                        << "Digital Inputs & Relay Outputs"
                                        << QList<int>{19, 22, 29, 90, 91, 111, 113, 114}
                                        << QList<int>{Aux1, 182, 10000, Aux1, Aux2, 1, Aux3, 182};
        // Auxiliaries to the analog and frequency outputs, at the opening levels.
        QTest::newRow("analog outputs") << 2 << "AnOutFreqOutIn.AQX"
                                        << "Analog & Frequency Outputs"
                                        << QList<int>{101, 102, 113, 125, Aux1, Aux2, Aux3}
                                        << QList<int>{Aux1, Aux2, Aux3, 10000, 10000, 10000, 0};
    }
    void outputTestsSendTheirConfiguration()
    {
        QFETCH(int, test);
        QFETCH(QString, file);
        QFETCH(QString, caption);
        QFETCH(QList<int>, params);
        QFETCH(QList<int>, values);
        FormCheckOutMain *form = Start(true);
        QVERIFY(form);
        QTRY_VERIFY_WITH_TIMEOUT(TestButtonsEnabled(form, true), Wait);
        form->CommandCheckout(test)->click();
        BlockWindow *window = CheckoutTests::Loaded(test);
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), caption);
        QCOMPARE(QFileInfo(win->Device()->FileName()).fileName(), file);
        QVERIFY(Written());
        for (int i = 0; i < params.size(); ++i) {
            QCOMPARE(win->Device()->ParamValue(params[i]), values[i]);
            QTRY_COMPARE_WITH_TIMEOUT(int(qint16(sim->Param(1, params[i]))), values[i], Wait);
        }
        window->CommandClose()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!CheckoutTests::Loaded(test), Wait);
        QVERIFY(!win->Device()->SoftwareModifiedFlag());
        QVERIFY(form->ButtonState());
    }

    // What closing leaves reaches the controller, also when the program's
    // end closes the window: before the connection ends, with no question.
    void levelButtonsAndWhatClosingLeaves_data()
    {
        QTest::addColumn<bool>("programEnds");
        QTest::newRow("Close") << false;
        QTest::newRow("File > Exit") << true;
    }
    void levelButtonsAndWhatClosingLeaves()
    {
        QFETCH(bool, programEnds);
        FormCheckOutMain *form = Start(true);
        QVERIFY(form);
        QTRY_VERIFY_WITH_TIMEOUT(TestButtonsEnabled(form, true), Wait);
        form->CommandCheckout(2)->click();
        auto *window = qobject_cast<FormCheckoutAnalogFreqOutputs *>(CheckoutTests::Loaded(2));
        QVERIFY(window);
        QVERIFY(Written());
        // Freq Out 2 shows the second output's own status.
        QCOMPARE(window->Label1(3)->Tag(), 124);
        QCOMPARE(window->Label1(3)->text(), QStringLiteral("(124) Freq Out 2"));
        QCOMPARE(window->Label1(0)->text(), QStringLiteral("(109) Status"));
        QVERIFY(window->OptionLevel(0)->isChecked() && window->OptionLevel(5)->isChecked()
                && window->OptionLevel(10)->isChecked());

        const QList<QPair<int, QList<int>>> choices = {
            {1, {7500, 10000, 0}}, {8, {7500, 2500, 0}}, {13, {7500, 2500, 7500}}, {4, {0, 2500, 7500}}};
        for (const auto &c : choices) {
            window->OptionLevel(c.first)->click();
            for (int k = 0; k < 3; ++k) {
                QCOMPARE(win->Device()->ParamValue(Aux1 + k), c.second[k]);
                QTRY_COMPARE_WITH_TIMEOUT(int(sim->Param(1, Aux1 + k)), c.second[k], Wait);
            }
        }
        // The emulation is off online: the controller's statuses are what the rows show.
        sim->SetParam(1, 124, 3750);
        QTRY_COMPARE_WITH_TIMEOUT(window->Text1(3)->text(),
                                  Collection().QXFormat(3750, win->Device()->ParamAttributes(124), 0), Wait);

        if (!qEnvironmentVariableIsEmpty("ARVEXQX_SCREENSHOTS")) {
            // What a wired controller would report at these levels.
            for (const auto &v : QList<QPair<int, quint16>>{{110, 1024}, {123, 3750}, {79, 3750}, {80, 3750}})
                sim->SetParam(1, v.first, v.second);
            (*win)->resize(1100, 760);
            (*win)->show();
            FrameOf(form)->move(0, 0);
            FrameOf(window)->move(FrameOf(form)->width() + 10, 0);
            QTest::qWait(1200);
            QVERIFY((*win)->grab().save(qEnvironmentVariable("ARVEXQX_SCREENSHOTS") + "/checkout-test-2.png"));
        }

        if (programEnds) {
            Messages().Clear();
            (*win)->TriggerItem(QStringLiteral("mnuFileExit"));
            QVERIFY(EventLoopWait([&] { return (*win)->IsUnloaded(); }, Wait));
            QCOMPARE(Messages().Count(), 0);
            for (int k = 0; k < 3; ++k)
                QCOMPARE(int(sim->Param(1, Aux1 + k)), k < 2 ? 5000 : 0);
            return;
        }
        window->CommandClose()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!CheckoutTests::Loaded(2), Wait);
        for (int k = 0; k < 3; ++k) {
            const int expected = k < 2 ? 5000 : 0;
            QCOMPARE(win->Device()->ParamValue(Aux1 + k), expected);
            QTRY_COMPARE_WITH_TIMEOUT(int(sim->Param(1, Aux1 + k)), expected, Wait);
        }
        QVERIFY(!win->Device()->SoftwareModifiedFlag());
        QTRY_VERIFY_WITH_TIMEOUT(TestButtonsEnabled(form, true), Wait);
    }

    void theCloseBoxEndsATestAsCloseDoes_data()
    {
        QTest::addColumn<int>("test");
        QTest::newRow("digital inputs") << 0;
        QTest::newRow("analog inputs") << 1;
        QTest::newRow("analog outputs") << 2;
    }
    void theCloseBoxEndsATestAsCloseDoes()
    {
        QFETCH(int, test);
        FormCheckOutMain *form = Start(true);
        QVERIFY(form);
        QTRY_VERIFY_WITH_TIMEOUT(TestButtonsEnabled(form, true), Wait);
        form->CommandCheckout(test)->click();
        BlockWindow *window = CheckoutTests::Loaded(test);
        QVERIFY(window);
        if (auto *levels = qobject_cast<FormCheckoutAnalogFreqOutputs *>(window))
            levels->OptionLevel(13)->click();
        win->Device()->SetParamValue(183, 9);
        QVERIFY(win->Device()->SoftwareModifiedFlag());
        QVERIFY(FrameOf(window)->close());
        QTRY_VERIFY_WITH_TIMEOUT(!CheckoutTests::Loaded(test), Wait);
        QVERIFY(form->ButtonState());
        QVERIFY(!win->Device()->SoftwareModifiedFlag());
        if (test == 2)
            for (int k = 0; k < 3; ++k)
                QTRY_COMPARE_WITH_TIMEOUT(int(sim->Param(1, Aux1 + k)), k < 2 ? 5000 : 0, Wait);
        QTRY_VERIFY_WITH_TIMEOUT(TestButtonsEnabled(form, true), Wait);
    }

    void anUnreadableCheckoutFileIsReportedAndTheTestOpens()
    {
        FormCheckOutMain *form = Start(true);
        QVERIFY(form);
        QTRY_VERIFY_WITH_TIMEOUT(TestButtonsEnabled(form, true), Wait);
        const QString file = CheckoutTests::FileOf(0);
        QVERIFY(QFile::remove(file));
        const QString fileBefore = win->Device()->FileName();
        const int first = Messages().Count();
        form->CommandCheckout(0)->click();
        InstallCheckoutFiles();
        QVERIFY(CheckoutTests::Loaded(0));
        // The reader's own message; nothing of a file is sent to the controller.
        QCOMPARE(Messages().Count(), first + 1);
        QVERIFY2(Messages().Last().text.contains(QFileInfo(file).fileName()), qPrintable(Messages().Last().text));
        QCOMPARE(win->Device()->FileName(), fileBefore);
        QVERIFY(!win->Device()->WriteEntireSetFlag());
    }

    void analogInputTestLoadsAndWritesNothing()
    {
        FormCheckOutMain *form = Start(true);
        QVERIFY(form);
        QTRY_VERIFY_WITH_TIMEOUT(TestButtonsEnabled(form, true), Wait);
        const QString fileBefore = win->Device()->FileName();
        const QList<quint16> codes = {4092, 2046, 0, 1023};
        for (int i = 0; i < 4; ++i)
            sim->SetParam(1, 63 + i, codes[i]);
        const auto writes = [&] {
            int n = 0;
            for (const QByteArray &f : sim->Requests())
                n += f.size() > 1 && quint8(f.at(1)) == 16 ? 1 : 0;
            return n;
        };
        const int writesBefore = writes();
        form->CommandCheckout(1)->click();
        auto *window = qobject_cast<FormCheckoutAnalogInputs *>(CheckoutTests::Loaded(1));
        QVERIFY(window);
        QCOMPARE(window->windowTitle(), QStringLiteral("Analog Inputs"));
        QCOMPARE(window->Label1(0)->text(), QStringLiteral("(63) Analog Input 1"));
        const QStringList volts = {"10.00", "5.00", "0.00", "2.50"};
        for (int i = 0; i < 4; ++i)
            QTRY_COMPARE_WITH_TIMEOUT(window->TextValueinUnits(i)->text(), volts[i], Wait);
        // The boxes only show: a click opens no editor.
        QTest::mouseClick(window->Text1(0), Qt::LeftButton);
        QCOMPARE(win->Device()->FileName(), fileBefore);
        QCOMPARE(writes(), writesBefore);
        window->CommandClose()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!CheckoutTests::Loaded(1), Wait);
        QCOMPARE(writes(), writesBefore);
    }

    void unsavedChangesAreAskedAboutFirst_data()
    {
        QTest::addColumn<int>("test");
        QTest::addColumn<int>("answer");
        QTest::newRow("test 0, Yes") << 0 << int(MessageStyle::Yes);
        QTest::newRow("test 0, No") << 0 << int(MessageStyle::No);
        QTest::newRow("test 2, Yes") << 2 << int(MessageStyle::Yes);
        QTest::newRow("test 2, No") << 2 << int(MessageStyle::No);
    }
    void unsavedChangesAreAskedAboutFirst()
    {
        QFETCH(int, test);
        QFETCH(int, answer);
        FormCheckOutMain *form = Start(true);
        QVERIFY(form);
        QTRY_VERIFY_WITH_TIMEOUT(TestButtonsEnabled(form, true), Wait);
        win->Device()->SetParamValue(183, 321);
        QVERIFY(win->Device()->SoftwareModifiedFlag());
        const int first = Messages().Count();
        Messages().Answer(answer);
        form->CommandCheckout(test)->click();
        QCOMPARE(Messages().Count(), first + 1);
        QVERIFY(Messages().Last().text.contains(QStringLiteral("not saved")));
        QCOMPARE(Messages().Last().style, int(MessageStyle::YesNo + MessageStyle::Question));
        const bool yes = answer == MessageStyle::Yes;
        QCOMPARE(CheckoutTests::Loaded(test) != nullptr, yes);
        QCOMPARE(form->CheckDone(test)->isChecked(), yes);
        QCOMPARE(form->ButtonState(), !yes);
        // No keeps the change; Yes loads the configuration over it.
        QCOMPARE(win->Device()->ParamValue(183), yes ? 0 : 321);
        if (!yes)
            QVERIFY(win->Device()->SoftwareModifiedFlag());

        // Without unsaved changes nothing is asked.
        if (yes) {
            CheckoutTests::Loaded(test)->CommandClose()->click();
            QTRY_VERIFY_WITH_TIMEOUT(form->CommandCheckout(test)->isEnabled(), Wait);
            form->CommandCheckout(test)->click();
            QVERIFY(CheckoutTests::Loaded(test));
            QCOMPARE(Messages().Count(), first + 1);
        }
    }

    void aReadOnlyRowOpensNoEditor()
    {
        FormCheckOutMain *form = Start(true);
        QVERIFY(form);
        QTRY_VERIFY_WITH_TIMEOUT(TestButtonsEnabled(form, true), Wait);
        form->CommandCheckout(0)->click();
        BlockWindow *window = CheckoutTests::Loaded(0);
        QVERIFY(window);
        // Digital input 1's status is read-only: shown in that state's colour.
        QTRY_COMPARE_WITH_TIMEOUT(window->Text1(0)->Tag(), qint32(ParamStateReadOnly), Wait);
        QCOMPARE(window->Text1(0)->palette().color(QPalette::Text), Global::StateColour(ParamStateReadOnly));
        const int first = Messages().Count();
        QTest::mouseClick(window->Text1(0), Qt::LeftButton);
        QCOMPARE(Messages().Count(), first);
        QVERIFY(!QApplication::activeModalWidget());
    }
};

ARVEX_TEST_MAIN(TestFormCheckOutMain)
#include "tst_FormCheckOutMain.moc"
