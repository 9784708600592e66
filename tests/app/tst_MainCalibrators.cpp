// QX Builder & Calibrators > QX Calibrators after a normal start-up: each
// item shows its assistant once, not modal; online against the simulated
// controller the brake letoff's forced output and its restores, the CTCW's
// "Set" and "Set Gain" and the turret's "Set" reach the controller; closing
// the program online with an assistant open shows nothing after the main
// window, and going offline in the brake letoff's wait asks nothing more;
// the program's end, whichever way it comes and whatever is answered, sets
// the brake letoff's forced output back on the controller first, and says
// once which outputs it could not set back.

#include "AppMain.h"
#include "AssistantSteps.h"
#include "BlockControls.h"
#include "CalibrationAssistant.h"
#include "CalibrationTabStrip.h"
#include "ClassMyHtmlHelp.h"
#include "CommStateMachine.h"
#include "FormCalibrateBLO.h"
#include "FormCalibrateCTCW.h"
#include "FormCalibrateTurretWind.h"
#include "Measurable.h"
#include "OnlineFixture.h"
#include "TestMain.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <csignal>

using namespace OnlineFixture;

namespace {

template <class T>
QList<T *> Open(MDIFormMain *main)
{
    QList<T *> found;
    for (QMdiSubWindow *sub : main->MdiArea()->subWindowList())
        if (auto *w = qobject_cast<T *>(sub->widget()))
            found << w;
    return found;
}

template <class T>
T *Active(MDIFormMain *main)
{
    QMdiSubWindow *sub = main->MdiArea()->currentSubWindow();
    return sub ? qobject_cast<T *>(sub->widget()) : nullptr;
}

// The value register `reg` was last written with before request `before`;
// -1 when it was not written.
int LastWriteBefore(const SimulatedController &sim, int reg, int before)
{
    int value = -1;
    for (const auto &w : WriteRequests(sim, reg))
        if (w.first < before)
            value = w.second;
    return value;
}

// The request that carried the save command; -1 when none did.
int SaveRequest(const SimulatedController &sim)
{
    int index = -1;
    for (const auto &w : WriteRequests(sim, COMMAND_ENTRY_PARAM))
        if (w.second == CMD_SAVE_PERMANENT)
            index = w.first;
    return index;
}

// Waits until the forced output's writes have been answered: a value changed
// again while its write is on the line would otherwise not be sent.
void Written(const ClassQXPID &device)
{
    QTRY_COMPARE_WITH_TIMEOUT(device.ParamWriteFlag(273), 0, 30000);
    QTRY_COMPARE_WITH_TIMEOUT(device.ParamWriteFlag(27), 0, 30000);
}

// Online, the controller's E-stop torque at 5000 and Dig In 4's open value
// at 0 (the brake letoff's output not forced), read by the program.
bool OnlineWithTheOutputUnforced(SimulatedController &sim, Window &win)
{
    sim.SetParam(1, 273, 5000);
    sim.SetParam(1, 27, 0);
    return StartOnline(win) && QTest::qWaitFor([&] { return win.Device()->ParamValue(273) == 5000; }, 30000);
}

void AnswerPromptNo()
{
    Messages().Answer(MessageStyle::No);
    Messages().Answer(MessageStyle::Ok);
}

} // namespace

class TestMainCalibrators : public QObject
{
    Q_OBJECT

    template <class T>
    void OpensOnce(Window &win, const char *item, const QString &caption)
    {
        QVERIFY(win->MenuItem(QString::fromLatin1(item))->isEnabled());
        AnswerPromptNo();
        win->TriggerItem(QString::fromLatin1(item));
        T *w = Active<T>(win.w.get());
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), caption);
        QVERIFY(!w->isModal());
        win->TriggerItem(QString::fromLatin1(item));
        QCOMPARE(Open<T>(win.w.get()).size(), 1);
        QCOMPARE(Active<T>(win.w.get()), w);
    }

private slots:
    void initTestCase() { InstallOnce(); }
    void init() { Reset(); }

    void itemsShowTheirAssistant()
    {
        Window win;
        QVERIFY(win.Start());
        OpensOnce<FormCalibrateBLO>(win, "mnuCalBLO", QStringLiteral("Calibrate Brake Letoff"));
        OpensOnce<FormCalibrateCTCW>(win, "mnuCTCWCalib", QStringLiteral("Calibrate CTCW"));
        OpensOnce<FormCalibrateTurretWind>(win, "mnuTurretWindCalib", QStringLiteral("Calibrate Turret Winder"));
        QVERIFY(MessageTexts().contains(QStringLiteral("Some of the features will be disabled.")));
    }

    // F1 anywhere in an assistant opens that assistant's own page, in the
    // window that asked.
    void f1OpensTheHelp_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("pageName");
        QTest::newRow("brake letoff") << "mnuCalBLO"
                                      << "Calibrate Brake Letoff";
        QTest::newRow("CTCW") << "mnuCTCWCalib"
                              << "Calibrate CTCW";
        QTest::newRow("turret winder") << "mnuTurretWindCalib"
                                       << "Calibrate Turret Winder";
    }
    void f1OpensTheHelp()
    {
        QFETCH(QString, item);
        QFETCH(QString, pageName);
        Window win;
        QVERIFY(win.Start());
        win->show();
        AnswerPromptNo();
        win->TriggerItem(item);
        auto *w = Active<CalibrationAssistant>(win.w.get());
        QVERIFY(w);
        const QString page =
            ClassMyHtmlHelp::HelpFolder() + QStringLiteral("/html/") + pageName + QStringLiteral(".htm");
        QDir().mkpath(QFileInfo(page).absolutePath());
        QFile file(page);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        Help().pages.clear();
        win->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(win.w.get()));
        w->NavButton(1)->setFocus();
        QTest::keyClick(w->NavButton(1), Qt::Key_F1);
        QCOMPARE(Help().pages, QStringList{page});
    }

    // In a main window too small for an assistant, its steps scroll and its
    // caption and buttons stay in the area's view.
    void assistantFitsTheArea_data() { f1OpensTheHelp_data(); }
    void assistantFitsTheArea()
    {
        QFETCH(QString, item);
        Window win;
        QVERIFY(win.Start());
        win->setGeometry(0, 0, 800, 520);
        win->show();
        QVERIFY(QTest::qWaitForWindowExposed(win.w.get()));
        AnswerPromptNo();
        win->TriggerItem(item);
        auto *w = Active<CalibrationAssistant>(win.w.get());
        QVERIFY(w);
        auto *sub = qobject_cast<QMdiSubWindow *>(w->parentWidget());
        VERIFY_MEASURABLE(w);
        const QRect view = win->MdiArea()->viewport()->rect();
        QVERIFY2(view.contains(sub->geometry()),
                 qPrintable(QStringLiteral("%1x%2 in %3x%4")
                                .arg(sub->width())
                                .arg(sub->height())
                                .arg(view.width())
                                .arg(view.height())));
        for (int i = 0; i < 3; ++i) {
            QPushButton *b = w->NavButton(i);
            QVERIFY(b->isVisible());
            QVERIFY(w->rect().contains(b->geometry()));
        }
        // The steps scroll to what they hold.
        QVERIFY(w->Steps()->verticalScrollBar()->maximum() > 0);
        QCOMPARE(w->Steps()->widget()->height(),
                 w->Steps()->verticalScrollBar()->maximum() + w->Steps()->viewport()->height());
    }

    // Pictures for the docs of each assistant's loadcell step, on a device
    // built with a loadcell on analog input 2 so the step shows its rows.
    void loadcellStepPictures()
    {
        if (qEnvironmentVariableIsEmpty("ARVEXQX_SCREENSHOTS"))
            QSKIP("ARVEXQX_SCREENSHOTS is not set");
        Window win;
        QVERIFY(win.Start());
        const auto shoot = [&](const char *item, const QMap<int, qint32> &params, int tab, const char *name) {
            for (auto p = params.cbegin(); p != params.cend(); ++p)
                win.Device()->SetParamValue(p.key(), p.value());
            AnswerPromptNo();
            win->TriggerItem(QString::fromLatin1(item));
            auto *w = Active<CalibrationAssistant>(win.w.get());
            QVERIFY(w);
            w->TabStrip()->SelectTab(tab);
            w->tmrUpdateScreen_Timer();
            QVERIFY(w->Control(QStringLiteral("labLoadcellSkipNote"))->isHidden());
            QVERIFY(SaveScreenshot(w, QString::fromLatin1(name)));
        };
        shoot("mnuCalBLO", {{19, 522}, {39, 190}, {68, 504}, {42, 198}, {192, 4}, {40, 478}}, BrakeStep::Loadcell,
              "calibrate-brake-letoff-loadcell");
        shoot("mnuCTCWCalib",
              {{21, 267}, {39, 190}, {67, 383}, {68, 198}, {102, 277}, {192, 1}, {194, 4000}, {40, 478}},
              CtcwStep::Loadcell, "calibrate-ctcw-loadcell");
        shoot("mnuTurretWindCalib", {{19, 371}, {40, 360}, {67, 190}, {176, 359}, {194, 4800}}, TurretStep::Loadcell,
              "calibrate-turret-winder-loadcell");
    }

    void brakeForcedOutputOnline()
    {
        std::unique_ptr<SimulatedController> sim = StartController();
        Window win;
        QVERIFY(OnlineWithTheOutputUnforced(*sim, win));
        ClassQXPID *device = win.Device();
        device->SetParamValue(19, 522); // built for the brake letoff
        QTRY_COMPARE_WITH_TIMEOUT(sim->Param(1, 19), quint16(522), 30000);

        win->TriggerItem(QStringLiteral("mnuCalBLO"));
        FormCalibrateBLO *w = Active<FormCalibrateBLO>(win.w.get());
        QVERIFY(w);
        auto *set = w->ControlAs<QPushButton>(QStringLiteral("btnSetQXOut(0)"));
        auto *reset = w->ControlAs<QPushButton>(QStringLiteral("btnSetQXOut(1)"));
        w->TabStrip()->SelectTab(BrakeStep::Transducer);
        QTRY_VERIFY_WITH_TIMEOUT(set->isEnabled(), 30000);
        set->click();
        QTRY_COMPARE_WITH_TIMEOUT(sim->Param(1, 273), quint16(10000), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(sim->Param(1, 27), quint16(1), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(device->ParamWriteFlag(273), 0, 30000);
        reset->click();
        QTRY_COMPARE_WITH_TIMEOUT(sim->Param(1, 273), quint16(5000), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(sim->Param(1, 27), quint16(0), 30000);
        // What the controller holds comes back with the scan.
        sim->SetParam(1, 273, 4000);
        QTRY_COMPARE_WITH_TIMEOUT(w->RowBox(23)->text().remove(QLatin1Char('.')).left(4), QStringLiteral("4000"),
                                  30000);

        // Closing while forced restores.
        QTRY_COMPARE_WITH_TIMEOUT(device->ParamValue(273), 4000, 30000);
        set->click();
        Written(*device);
        w->btnNav_Click(0);
        QTRY_VERIFY_WITH_TIMEOUT(WritesTo(*sim, 273).endsWith(4000), 30000);
        QTRY_COMPARE_WITH_TIMEOUT(device->ParamWriteFlag(273), 0, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(device->ParamWriteFlag(27), 0, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(sim->Param(1, 27), quint16(0), 30000);

        // Make Parameters Permanent while forced: the controller holds the
        // restored values when the save command arrives.
        win->TriggerItem(QStringLiteral("mnuCalBLO"));
        w = Active<FormCalibrateBLO>(win.w.get());
        QVERIFY(w);
        w->btnSetQXOut_Click(0);
        Written(*device);
        QCOMPARE(sim->Param(1, 273), quint16(10000));
        QCOMPARE(SaveRequest(*sim), -1);
        w->btnMakeParamsPerm_Click();
        QTRY_VERIFY_WITH_TIMEOUT(MessageTexts().contains(QStringLiteral("Parameters were successfully saved.")), 30000);
        const int save = SaveRequest(*sim);
        QVERIFY(save >= 0);
        QCOMPARE(LastWriteBefore(*sim, 273, save), 4000);
        QCOMPARE(LastWriteBefore(*sim, 27, save), 0);
        QCOMPARE(sim->Param(1, 27), quint16(0));
    }

    void setButtonsOnline()
    {
        std::unique_ptr<SimulatedController> sim = StartController();
        Window win;
        QVERIFY(StartOnline(win));
        ClassQXPID *device = win.Device();

        // CTCW: the torque reference on Analog Output 1 (gain 103), trim 536.
        device->SetParamValue(21, 267);
        device->SetParamValue(101, 277);
        QTRY_COMPARE_WITH_TIMEOUT(sim->Param(1, 101), quint16(277), 30000);
        win->TriggerItem(QStringLiteral("mnuCTCWCalib"));
        FormCalibrateCTCW *ctcw = Active<FormCalibrateCTCW>(win.w.get());
        QVERIFY(ctcw);
        QCOMPARE(ctcw->RowParam(6), 103);
        ctcw->ControlAs<QLineEdit>(QStringLiteral("txtOutputGain"))->setText(QStringLiteral("66.67"));
        ctcw->btnOutputGain_Click();
        QTRY_COMPARE_WITH_TIMEOUT(sim->Param(1, 103), quint16(6667), 30000);
        ctcw->ControlAs<QLineEdit>(QStringLiteral("txtCalc(7)"))->setText(QStringLiteral("162.00"));
        ctcw->ControlAs<QLineEdit>(QStringLiteral("txtCalc(8)"))->setText(QStringLiteral("100"));
        ctcw->Command1_Click();
        QTRY_COMPARE_WITH_TIMEOUT(sim->Param(1, 536), quint16(6173), 30000);
        ctcw->btnNav_Click(0);

        // Turret: "Set" writes the effective encoder resolution into 89.
        device->SetParamValue(19, 371);
        QTRY_COMPARE_WITH_TIMEOUT(sim->Param(1, 19), quint16(371), 30000);
        win->TriggerItem(QStringLiteral("mnuTurretWindCalib"));
        FormCalibrateTurretWind *turret = Active<FormCalibrateTurretWind>(win.w.get());
        QVERIFY(turret);
        turret->ControlAs<QLineEdit>(QStringLiteral("txtCalc(11)"))->setText(QStringLiteral("1024"));
        turret->ControlAs<QLineEdit>(QStringLiteral("txtCalc(12)"))->setText(QStringLiteral("2"));
        turret->ControlAs<QLineEdit>(QStringLiteral("txtCalc(13)"))->setText(QStringLiteral("1"));
        turret->TabStrip()->SelectTab(TurretStep::LineInfo);
        turret->ControlAs<QPushButton>(QStringLiteral("btnCal(18)"))->click();
        QCOMPARE(turret->RowParam(18), 89);
        QCOMPARE(turret->ControlAs<QLineEdit>(QStringLiteral("txtCalc(14)"))->text(), QStringLiteral("512"));
        QTRY_COMPARE_WITH_TIMEOUT(sim->Param(1, 89), quint16(512), 30000);
    }

    // Closing the program online with an assistant open (online before, or
    // through the assistant's own "Go Online?"): the assistant closes while
    // its device is there, and nothing shows after the main window has gone.
    void closingOnlineShowsNothingAfterTheMainWindow_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<bool>("onlineFromAssistant");
        for (const char *item : {"mnuCalBLO", "mnuCTCWCalib", "mnuTurretWindCalib"}) {
            QTest::addRow("%s, online", item) << item << false;
            QTest::addRow("%s, Go Online? Yes", item) << item << true;
        }
    }
    void closingOnlineShowsNothingAfterTheMainWindow()
    {
        QFETCH(QString, item);
        QFETCH(bool, onlineFromAssistant);
        std::unique_ptr<SimulatedController> sim = StartController();
        Window win;
        if (onlineFromAssistant) {
            win->SetMakeParamsPermWindow([main = win.w.get()] { main->SetTag(QStringLiteral("1")); });
            QVERIFY(win.Start());
            win->SetAutoReadOnConnect(true);
            Messages().Answer(MessageStyle::Yes);
        } else {
            QVERIFY(StartOnline(win));
        }
        win->TriggerItem(item);
        auto *assistant = Active<CalibrationAssistant>(win.w.get());
        QVERIFY(assistant);
        QPointer<CalibrationAssistant> guard(assistant);
        QTRY_VERIFY_WITH_TIMEOUT(win->IsPortOpen() && win->StatusPanel("ComStatus")->text() == QLatin1String("OnLine"),
                                 30000);

        int atUnloaded = -1;
        QObject::connect(win.w.get(), &MDIFormMain::Unloaded, [&] { atUnloaded = Messages().Count(); });
        Messages().Clear();
        for (int i = 0; i < 4; ++i)
            Messages().Answer(MessageStyle::No);
        QVERIFY(win.Close());
        QVERIFY(atUnloaded >= 0);
        // Its timers and what was queued have had their turn.
        QTest::qWait(1200);
        QStringList after = MessageTexts().mid(atUnloaded);
        QVERIFY2(after.isEmpty(), qPrintable(after.join(QStringLiteral(" | "))));
        // Closed by the shut-down, not left for the main window's destruction.
        QVERIFY(!guard);
    }

    // The program's end with the brake letoff's output forced on the
    // controller (273 and 27 at 10000 and 1): every way of ending and every
    // answer of the make-permanent question sets them back on the
    // controller before the connection ends ("make permanent" after the
    // restore); Cancel there keeps the window forced and sends nothing; the
    // set saved at the end holds the values set back. Where a restore cannot
    // reach the controller (the line gone, a write never answered), one
    // message names the outputs, before the main window goes.
    void closingRestoresTheForcedOutput_data()
    {
        QTest::addColumn<QString>("way");
        QTest::addColumn<QString>("answer"); // of the make-permanent question; empty: none asked
        QTest::addColumn<QString>("fault");
        QTest::addColumn<bool>("cancelFirst");
        QTest::newRow("File > Exit, nothing to make permanent") << "File > Exit" << QString() << QString() << false;
        QTest::newRow("close box, go offline") << "close box"
                                               << "1" << QString() << false;
        QTest::newRow("File > Exit, make permanent") << "File > Exit"
                                                     << "2" << QString() << false;
        QTest::newRow("a signal, go offline") << "signal"
                                              << "1" << QString() << false;
        QTest::newRow("Cancel at the make-permanent question, then go offline") << "File > Exit"
                                                                                << "1" << QString() << true;
        QTest::newRow("the set saved at the end") << "close box"
                                                  << "1"
                                                  << "save" << false;
        QTest::newRow("the line gone") << "File > Exit" << QString() << "line gone" << false;
        QTest::newRow("a restore unanswered, go offline") << "close box"
                                                          << "1"
                                                          << "unanswered" << false;
        QTest::newRow("a restore unanswered, make permanent") << "File > Exit"
                                                              << "2"
                                                              << "unanswered" << false;
    }
    void closingRestoresTheForcedOutput()
    {
        QFETCH(QString, way);
        QFETCH(QString, answer);
        QFETCH(QString, fault);
        QFETCH(bool, cancelFirst);
        std::unique_ptr<SimulatedController> sim = StartController();
        Window win;
        QVERIFY(OnlineWithTheOutputUnforced(*sim, win));
        ClassQXPID *device = win.Device();
        win->TriggerItem(QStringLiteral("mnuCalBLO"));
        QPointer<FormCalibrateBLO> w = Active<FormCalibrateBLO>(win.w.get());
        QVERIFY(w);
        w->btnSetQXOut_Click(0);
        Written(*device);
        QCOMPARE(sim->Param(1, 273), quint16(10000));
        QCOMPARE(sim->Param(1, 27), quint16(1));
        // Whether the controller reports changes not made permanent decides the question.
        sim->SetParam(1, NOT_PERMANENT_PARAM, answer.isEmpty() ? 0 : 1);
        QTRY_COMPARE_WITH_TIMEOUT(device->ParamValue(NOT_PERMANENT_PARAM), answer.isEmpty() ? 0 : 1, 30000);
        // The forced output's write counts until a read of 491 after it.
        QTRY_COMPARE_WITH_TIMEOUT(win->CommMachine()->ChangesNotPermanent(), !answer.isEmpty(), 30000);
        QStringList answers;
        if (cancelFirst)
            answers << QStringLiteral("0");
        answers << answer;
        int asked = 0;
        win->SetMakeParamsPermWindow([&] { win->SetTag(answers.value(asked++)); });
        const QString path = QDir::temp().filePath(QStringLiteral("arvexqx-blo-at-exit.aqx"));
        QFile::remove(path);
        const int setAnswer = fault == QLatin1String("save") ? int(MessageStyle::Yes) : int(MessageStyle::No);
        if (fault == QLatin1String("save"))
            Dialogs().saveAnswers = {path};
        if (fault == QLatin1String("line gone")) {
            sim->CloseLine();
            QTRY_VERIFY_WITH_TIMEOUT(!win->IsPortOpen(), 30000);
        }
        if (fault == QLatin1String("unanswered"))
            sim->SetUnansweredWrite(27);

        const auto close = [&] {
            if (way == QLatin1String("File > Exit")) {
                win->TriggerItem(QStringLiteral("mnuFileExit"));
            } else if (way == QLatin1String("signal")) {
                AppMain::CatchExitSignals(*win.w);
                AppMain::TakeExitSignals();
                std::raise(SIGTERM);
            } else {
                win->close();
            }
        };
        if (cancelFirst) {
            const int requests = int(sim->Requests().size());
            Messages().Clear();
            Messages().Answer(setAnswer);
            close();
            QVERIFY(EventLoopWait([&] { return win->Closing() || asked > 0; }, 30000));
            QVERIFY(EventLoopWait([&] { return !win->Closing(); }, 30000));
            QCOMPARE(asked, 1);
            // Kept as it was: still forced, in the window and on the controller.
            QVERIFY(w && w->OutputForced());
            QVERIFY(win->IsPortOpen());
            QVERIFY(WaitForRequests(*sim, 10));
            QCOMPARE(device->ParamValue(273), 10000);
            QCOMPARE(device->ParamValue(27), 1);
            QCOMPARE(sim->Param(1, 273), quint16(10000));
            QCOMPARE(sim->Param(1, 27), quint16(1));
            for (const auto &write : WriteRequests(*sim, 273))
                QVERIFY(write.first < requests || write.second == 10000);
            QCOMPARE(device->ParamWriteFlag(273), 0);
            QCOMPARE(device->ParamWriteFlag(27), 0);
        }

        int atUnloaded = -1;
        QObject::connect(win.w.get(), &MDIFormMain::Unloaded, [&] { atUnloaded = Messages().Count(); });
        Messages().Clear();
        Messages().Answer(setAnswer);
        Messages().Answer(MessageStyle::Ok);
        close();
        if (fault == QLatin1String("unanswered")) {
            // While the end waits for the restore, nothing new starts: the
            // menus and toolbar are off, and an item a shortcut still
            // reaches (Reset, the toolbar's Online/Offline) asks nothing.
            QVERIFY(EventLoopWait([&] { return !w || win->IsUnloaded(); }, 30000));
            QVERIFY(!win->IsUnloaded());
            QVERIFY(!win->menuBar()->isEnabled());
            const int shown = Messages().Count();
            const int askedBefore = asked;
            win->MenuItem(QStringLiteral("mnuToolsResetDrive"))->trigger();
            win->MDIToolbar_ButtonClick(QStringLiteral("Offline"));
            win->StatusBarMain_PanelDblClick(QStringLiteral("ComStatus"));
            QCOMPARE(Messages().Count(), shown);
            QCOMPARE(asked, askedBefore);
            QCOMPARE(SaveRequest(*sim), -1);
        }
        QVERIFY(EventLoopWait([&] { return win->IsUnloaded(); }, MDIFormMain::PortCloseWaitMs + 30000));
        if (way == QLatin1String("signal"))
            AppMain::ReleaseExitSignals();
        QVERIFY(!w);
        QCOMPARE(asked, int(answers.size()) - (answer.isEmpty() ? 1 : 0));

        const QStringList texts = MessageTexts();
        QVERIFY(atUnloaded >= 0);
        QCOMPARE(atUnloaded, int(texts.size()));
        QStringList notRestored;
        for (const QString &text : texts)
            if (text.contains(QStringLiteral("could not be set back")))
                notRestored << text;
        if (fault == QLatin1String("line gone") || fault == QLatin1String("unanswered")) {
            QCOMPARE(notRestored.size(), 1);
            const QString &text = notRestored.first();
            QVERIFY2(text.contains(QStringLiteral("E/P transducer output of ")), qPrintable(text));
            QCOMPARE(text.contains(QStringLiteral("(273) ")), fault == QLatin1String("line gone"));
            QVERIFY2(text.contains(QStringLiteral("(27) ")), qPrintable(text));
            QCOMPARE(text.contains(QStringLiteral("The parameters were not made permanent.")), answer == "2");
            if (fault == QLatin1String("unanswered")) {
                QCOMPARE(sim->Param(1, 273), quint16(5000));
                QCOMPARE(sim->Param(1, 27), quint16(1));
            }
            // What is forced is never made permanent.
            QCOMPARE(SaveRequest(*sim), -1);
            return;
        }
        QVERIFY2(notRestored.isEmpty(), qPrintable(notRestored.join(QStringLiteral(" | "))));
        QCOMPARE(sim->Param(1, 273), quint16(5000));
        QCOMPARE(sim->Param(1, 27), quint16(0));
        const int save = SaveRequest(*sim);
        QCOMPARE(save >= 0, answer == QLatin1String("2"));
        if (save >= 0) {
            QCOMPARE(LastWriteBefore(*sim, 273, save), 5000);
            QCOMPARE(LastWriteBefore(*sim, 27, save), 0);
        }
        if (fault == QLatin1String("save")) {
            // The set saved at the end holds what the controller was set back to.
            ClassQXPID saved;
            QVERIFY(saved.LoadSettingsFromFile(path, false));
            QCOMPARE(saved.ParamValue(273), 5000);
            QCOMPARE(saved.ParamValue(27), 0);
            QFile::remove(path);
        }
    }

    // Going offline while the brake letoff waits for its restored outputs
    // before Make Parameters Permanent: said once, nothing more asked or
    // sent; going offline tries the restores first and names the one it
    // could not write.
    void goingOfflineInTheBrakeLetoffWaitAsksNothing()
    {
        std::unique_ptr<SimulatedController> sim = StartController();
        Window win;
        QVERIFY(StartOnline(win));
        ClassQXPID *device = win.Device();
        win->TriggerItem(QStringLiteral("mnuCalBLO"));
        auto *w = Active<FormCalibrateBLO>(win.w.get());
        QVERIFY(w);
        w->btnSetQXOut_Click(0);
        Written(*device);
        // One restore is never answered: the wait goes on until the connection ends.
        sim->SetUnansweredWrite(27);
        Messages().Clear();
        const int requests = int(sim->Requests().size());
        w->btnMakeParamsPerm_Click();
        QVERIFY(device->ParamWriteFlag(27) != 0);
        QCOMPARE(Messages().Count(), 0);
        QCOMPARE(win->ToggleComStatus(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!win->IsPortOpen(), 30000);
        const QString ended = QStringLiteral("The program is going offline: the parameters were not made permanent.");
        QTRY_VERIFY_WITH_TIMEOUT(MessageTexts().contains(ended), 30000);
        QTest::qWait(600);
        const QStringList texts = MessageTexts();
        QCOMPARE(texts.size(), 2);
        QCOMPARE(texts.first(), ended);
        QCOMPARE(Messages().Messages().first().caption, QStringLiteral("Calibrate Brake Letoff"));
        QVERIFY2(texts.last().startsWith(QStringLiteral("These changes could not be written")),
                 qPrintable(texts.last()));
        QVERIFY2(texts.last().contains(QStringLiteral("(27) ")), qPrintable(texts.last()));
        QVERIFY2(!texts.last().contains(QStringLiteral("(273) ")), qPrintable(texts.last()));
        // The other restore reached the controller before the line closed.
        QCOMPARE(sim->Param(1, 273), quint16(device->ParamValue(273)));
        QCOMPARE(device->ParamWriteFlag(273), 0);
        QVERIFY(!Global::CommandWorkRunning());
        for (const auto &write : WriteRequests(*sim, COMMAND_ENTRY_PARAM))
            QVERIFY(write.first < requests);

        // Online again, the button works as before.
        sim->SetUnansweredWrite(-1);
        win->SetAutoReadOnConnect(true);
        QCOMPARE(win->ToggleComStatus(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(win->IsPortOpen() && win->StatusPanel("ComStatus")->text() == QLatin1String("OnLine"),
                                 30000);
        Messages().Clear();
        Messages().Answer(MessageStyle::Yes);
        w->btnMakeParamsPerm_Click();
        QTRY_VERIFY_WITH_TIMEOUT(MessageTexts().contains(QStringLiteral("Parameters were successfully saved.")), 30000);
    }
};

ARVEX_TEST_MAIN(TestMainCalibrators)
#include "tst_MainCalibrators.moc"
