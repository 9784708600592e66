// The firmware entries of the Tools menu as a user reaches them: "Load New
// Firmware" after a start with /FIRMWARE, the update entries online (the
// factory file checked before anything changes, the question naming the line
// the update takes, which is taken only after Yes), one firmware window
// whatever the order of the entries, the progress window of a command over
// the main window, below its menu, and an update from the main menu: its
// progress window and Cancel in the restart wait, and Online meanwhile
// naming the firmware update; the update from the main menu runs on the
// program's own loader with no firmware window, which, opened meanwhile or
// afterwards, shows that loader. While an update runs every entry that
// would start another on the loader is refused before its question (the
// device search and Auto Configure naming the update), and closing the main
// window or a firmware window that only shows it asks first.

#include "FormFindNetworkDevices.h"
#include "FormNetwork.h"
#include "Measurable.h"
#include "MainFirmwareFixture.h"
#include "NetworkWindows.h"
#include "PathFunctions.h"
#include "TestMain.h"
#include "TextFit.h"

#include <QDir>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>

using namespace MainFirmwareFixture;

namespace {

// The file dialogs of the tests, which also answer the update's choice of files.
class ChosenFiles : public ScriptedFileDialogs
{
public:
    QStringList GetOpenFileNames(QWidget *, const FileDialogOptions &options) override
    {
        opened.append(options);
        return openAnswers;
    }
};

} // namespace

class TestMainFirmware : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { InstallOnce(); }
    void init() { QVERIFY(ResetWithFactoryFile()); }

    void loadNewFirmwareOpensTheWindow()
    {
        Window win;
        QVERIFY(win.Start(QStringLiteral("/FIRMWARE")));
        QAction *item = win->MenuItem(QStringLiteral("mnuLoadNewFirmware"));
        QVERIFY(item->isVisible() && item->isEnabled());
        win->TriggerItem(QStringLiteral("mnuLoadNewFirmware"));
        FormFirmware *form = FormFirmware::Loaded();
        QVERIFY(form);
        QCOMPARE(win->MdiArea()->activeSubWindow()->widget(), form);
        win->TriggerItem(QStringLiteral("mnuLoadNewFirmware"));
        QCOMPARE(FormFirmware::Loaded(), form);
        int windows = 0;
        for (QMdiSubWindow *s : win->MdiArea()->subWindowList())
            windows += qobject_cast<FormFirmware *>(s->widget()) ? 1 : 0;
        QCOMPARE(windows, 1);
    }

    // Online: the factory file is checked before anything changes; the
    // question says the update takes the line, which goes only after Yes.
    void factoryUpdateOnline_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("file missing") << "missing";
        QTest::newRow("answered No") << "no";
        QTest::newRow("answered Yes") << "yes";
    }
    void factoryUpdateOnline()
    {
        QFETCH(QString, kind);
        auto sim = StartController();
        Window win;
        QVERIFY(StartOnline(win));
        win->findChild<FirmwareUpdate *>()->Loader().mbMaster().SetmbGotFrameDuration(4);
        const QString path = FirmwareLoader::FactoryFirmwarePath();
        if (kind == "missing")
            QVERIFY(QFile::remove(path));
        Messages().Clear();
        Messages().Answer(kind == "yes" ? MessageStyle::Yes : MessageStyle::No);
        win->TriggerItem(QStringLiteral("mnuLoadPIDFirm"));
        QVERIFY(WaitFree(LoaderOf(win)));
        QStringList texts = MessageTexts();
        if (kind == "missing") {
            QCOMPARE(texts,
                     (QStringList{PathFunctions::Unbreakable(path) + " not found.", "error in PIDFirmLoadMacro()"}));
        } else {
            QCOMPARE(texts.first(),
                     QStringLiteral("You are about to update the firmware on the Arvex QX.\r\nThis may erase all "
                                    "parameters and settings.\r\nThe program will go offline: the update uses the "
                                    "serial port %1.\r\nARE YOU SURE?")
                         .arg(PathFunctions::Unbreakable(sim->SlavePath())));
        }
        if (kind == "yes") {
            QCOMPARE(texts.last(), QStringLiteral("Verified"));
            QVERIFY(!win->IsPortOpen());
            QCOMPARE(quint8(sim->Memory(1, 1).at(0)), quint8(0x00));
            return;
        }
        // Nothing changed: online as before, no page sent.
        QCOMPARE(texts.size(), kind == "missing" ? 2 : 1);
        QVERIFY(win->IsPortOpen());
        QCOMPARE(win->StatusPanel("ComStatus")->text(), QStringLiteral("OnLine"));
        QCOMPARE(RequestsOf(*sim, FC_EXTENDED_WRITE) + RequestsOf(*sim, FC_EXTENDED_READ), 0);
        QTRY_VERIFY(!FormFirmware::Loaded());
    }

    // While an update runs, every entry that would start another on the
    // loader is refused before its question (and the device search names
    // the update); the update ends as its own, verified, and the controller
    // holds its program, not the file the refused entry would have chosen.
    // Each entry is tried in turn during one update, started from the main
    // menu or from the firmware window.
    void secondStartRefused_data()
    {
        QTest::addColumn<bool>("fromWindow");
        QTest::newRow("update from the main menu") << false;
        QTest::newRow("update from the firmware window") << true;
    }
    void secondStartRefused()
    {
        QFETCH(bool, fromWindow);
        auto sim = StartController();
        ChosenFiles files;
        Global::SetFileDialogHost(&files);
        // What a second update would have written.
        const QDir home(Global::ProgramFolder());
        QFile other(home.filePath(QStringLiteral("other.hex")));
        QVERIFY(other.open(QIODevice::WriteOnly | QIODevice::Truncate));
        other.write(":0400000087654321E4\r\n:00000001FF\r\n");
        other.close();
        files.openAnswers = {other.fileName()};
        Window win;
        QVERIFY(win.Start(QStringLiteral("/FIRMWARE")));
        FirmwareLoader &loader = win->findChild<FirmwareUpdate *>()->Loader();
        loader.mbMaster().SetmbGotFrameDuration(4);
        // Main menu items, then the firmware window's, then the device search.
        const QStringList mainItems{"mnuLoadPIDFirm", "mnuLoadCustFirm"};
        const QStringList windowItems{"mnuMacrosArvexQXFirmware", "mnuMacrosCustomFirm", "mnuEraseByteZero",
                                      "mnuClearByteZero",         "mnuCommandsWrite",    "mnuCommandsRead",
                                      "mnuCommandsEraseBuffer",   "mnuFileLoad"};
        bool buttonsOff = false;
        AtPageTwo(*sim, win.w.get(), [&] {
            for (const QString &item : mainItems)
                win->TriggerItem(item);
            win->TriggerItem(QStringLiteral("mnuLoadNewFirmware"));
            FormFirmware *form = FormFirmware::Loaded();
            QVERIFY(form);
            buttonsOff = !form->findChild<QPushButton *>(QStringLiteral("btnReadStatus"))->isEnabled();
            for (const QString &item : windowItems)
                form->MenuAction(item)->trigger();
            win->TriggerItem(QStringLiteral("mnuNetwork"));
            QTimer::singleShot(0, win.w.get(), [] {
                auto *search = qobject_cast<FormFindNetworkDevices *>(QApplication::activeModalWidget());
                QVERIFY(search);
                search->findChild<QPushButton *>(QStringLiteral("CommandStart"))->click();
                search->findChild<QPushButton *>(QStringLiteral("CommandClose"))->click();
            });
            NetworkWindows::LoadedNetworkWindow()
                ->findChild<QPushButton *>(QStringLiteral("CommandFindDevices"))
                ->click();
            NetworkWindows::LoadedNetworkWindow()
                ->findChild<QPushButton *>(QStringLiteral("CommandAutoConfig"))
                ->click();
        });
        int questions = 0;
        AnsweringMessages answers([&](const QString &text) {
            questions += IsUpdateQuestion(text) ? 1 : 0;
            return int(MessageStyle::Yes);
        });
        if (fromWindow) {
            win->TriggerItem(QStringLiteral("mnuLoadNewFirmware"));
            FormFirmware::Loaded()->MenuAction(QStringLiteral("mnuMacrosArvexQXFirmware"))->trigger();
        } else {
            win->TriggerItem(QStringLiteral("mnuLoadPIDFirm"));
        }
        QVERIFY(WaitFree(loader));
        Global::SetFileDialogHost(&Dialogs());
        QCOMPARE(questions, 1);
        QStringList expected(mainItems.size() + windowItems.size(), kRunning);
        expected.append(QStringLiteral("The serial port %1 is in use by the firmware update. Search for devices "
                                       "when the update has ended.")
                            .arg(PathFunctions::Unbreakable(sim->SlavePath())));
        expected.append(QStringLiteral("The serial port %1 is in use by the firmware update. Run Auto Configure "
                                       "when the update has ended.")
                            .arg(PathFunctions::Unbreakable(sim->SlavePath())));
        expected.append(QStringLiteral("Verified"));
        QCOMPARE(answers.texts.mid(1), expected);
        QVERIFY(buttonsOff);
        QVERIFY(files.opened.isEmpty());
        QCOMPARE(loader.FirmwareUpdateStatus(), qint32(FirmwareLoader::FW_OK));
        QByteArray image;
        QVERIFY(loader.LoadUpdateFile(FirmwareLoader::FactoryFirmwarePath(), image));
        const QByteArray memory = sim->Memory(1, 1);
        QCOMPARE(memory.mid(128), image.mid(128));
        QCOMPARE(quint8(memory.at(0)), quint8(0x00));
        QVERIFY(!loader.Busy());
    }

    // Closing the main window (its close box or File > Exit) during an
    // update asks first. Stop: the update ends as Cancel ends it, then the
    // window closes; keep: nothing closes and the update runs to its end.
    // Either way no update and no window is left out of sight.
    void closingTheMainWindowDuringAnUpdate_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("stop");
        QTest::newRow("close box, stop") << "close" << true;
        QTest::newRow("close box, keep") << "close" << false;
        QTest::newRow("File > Exit, stop") << "exit" << true;
        QTest::newRow("File > Exit, keep") << "exit" << false;
    }
    void closingTheMainWindowDuringAnUpdate()
    {
        QFETCH(QString, how);
        QFETCH(bool, stop);
        auto sim = StartController();
        Window win;
        QVERIFY(win.Start(QStringLiteral("/FIRMWARE")));
        win->show();
        FirmwareLoader &loader = win->findChild<FirmwareUpdate *>()->Loader();
        loader.mbMaster().SetmbGotFrameDuration(4);
        bool stillThere = false;
        AtPageTwo(*sim, win.w.get(), [&] {
            if (how == "exit")
                win->TriggerItem(QStringLiteral("mnuFileExit"));
            else
                win->close();
            stillThere = win->isVisible() && !win->IsUnloaded();
        });
        // The window is still there when the update tells how it ended.
        bool thereAtTheEnd = false;
        AnsweringMessages answers([&](const QString &text) {
            thereAtTheEnd = !win->IsUnloaded();
            return int(text == kStopQuestion ? (stop ? MessageStyle::Yes : MessageStyle::No) : MessageStyle::Yes);
        });
        win->TriggerItem(QStringLiteral("mnuLoadPIDFirm"));
        QVERIFY(WaitFree(loader));
        // Asked; kept, the window stays.
        QVERIFY(stillThere || stop);
        QVERIFY(thereAtTheEnd);
        QCOMPARE(answers.texts.size(), 3);
        QCOMPARE(answers.texts.at(1), kStopQuestion);
        QVERIFY(!loader.Updating());
        QVERIFY(!win->findChild<FormProgress *>());
        QCOMPARE(FirmwareWindows(), 0);
        if (stop) {
            QCOMPARE(answers.texts.last(),
                     QStringLiteral("The firmware update was cancelled.\r\nPage 0 is erased: the controller will "
                                    "start in its boot loader. Running the update again to the end recovers it."));
            QTRY_VERIFY(win->IsUnloaded());
            QVERIFY(!win->isVisible());
            const int sent = int(sim->Requests().size());
            QTest::qWait(300);
            QCOMPARE(int(sim->Requests().size()), sent);
        } else {
            QCOMPARE(answers.texts.last(), QStringLiteral("Verified"));
            QCOMPARE(loader.FirmwareUpdateStatus(), qint32(FirmwareLoader::FW_OK));
            QTest::qWait(100);
            QVERIFY(win->isVisible() && !win->IsUnloaded());
        }
    }

    // A firmware window that only shows the main menu's update asks before
    // its closing stops it; kept, the window stays and the update ends well.
    void closingTheWindowOfTheMainMenuUpdate_data()
    {
        QTest::addColumn<bool>("stop");
        QTest::newRow("stop") << true;
        QTest::newRow("keep") << false;
    }
    void closingTheWindowOfTheMainMenuUpdate()
    {
        QFETCH(bool, stop);
        auto sim = StartController();
        Window win;
        QVERIFY(win.Start(QStringLiteral("/FIRMWARE")));
        FirmwareLoader &loader = win->findChild<FirmwareUpdate *>()->Loader();
        loader.mbMaster().SetmbGotFrameDuration(4);
        AtPageTwo(*sim, win.w.get(), [&] {
            win->TriggerItem(QStringLiteral("mnuLoadNewFirmware"));
            FormFirmware::Loaded()->Unload();
        });
        AnsweringMessages answers([&](const QString &text) {
            return int(text == kStopQuestion ? (stop ? MessageStyle::Yes : MessageStyle::No) : MessageStyle::Yes);
        });
        win->TriggerItem(QStringLiteral("mnuLoadPIDFirm"));
        QVERIFY(WaitFree(loader));
        QCOMPARE(answers.texts.size(), 3);
        QCOMPARE(answers.texts.at(1), kStopQuestion);
        QVERIFY(!win->findChild<FormProgress *>());
        if (stop) {
            QVERIFY(answers.texts.last().startsWith(QStringLiteral("The firmware update was cancelled.")));
            QCOMPARE(loader.FirmwareUpdateStatus(), qint32(FirmwareLoader::FW_CANCELLED));
            QTRY_COMPARE(FirmwareWindows(), 0);
        } else {
            QCOMPARE(answers.texts.last(), QStringLiteral("Verified"));
            QCOMPARE(loader.FirmwareUpdateStatus(), qint32(FirmwareLoader::FW_OK));
            FormFirmware *form = FormFirmware::Loaded();
            QVERIFY(form && form->isVisible());
        }
    }

    // "new" is Load New Firmware, "update" Load Factory Firmware (answered No),
    // "update, opening" an update during which Load New Firmware is chosen.
    void oneWindowInEveryOrder_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("windows");
        QTest::newRow("new, new") << QStringList{"new", "new"} << 1;
        QTest::newRow("new, update, new") << QStringList{"new", "update", "new"} << 1;
        QTest::newRow("update, new, update") << QStringList{"update", "new", "update"} << 1;
        QTest::newRow("update, update") << QStringList{"update", "update"} << 0;
        QTest::newRow("update opening it, new") << QStringList{"update, opening", "new"} << 1;
    }
    void oneWindowInEveryOrder()
    {
        QFETCH(QStringList, steps);
        QFETCH(int, windows);
        Window win;
        QVERIFY(win.Start(QStringLiteral("/FIRMWARE")));
        for (const QString &step : std::as_const(steps)) {
            FormFirmware *open = FormFirmware::Loaded();
            if (step == "new") {
                win->TriggerItem(QStringLiteral("mnuLoadNewFirmware"));
            } else {
                // The update runs in the window there is.
                bool sameWindow = true;
                AnsweringMessages answers([&](const QString &) {
                    sameWindow = !open || FormFirmware::Loaded() == open;
                    if (step == "update, opening")
                        win->TriggerItem(QStringLiteral("mnuLoadNewFirmware"));
                    return int(MessageStyle::No);
                });
                win->TriggerItem(QStringLiteral("mnuLoadPIDFirm"));
                QCOMPARE(answers.texts.size(), 1);
                QVERIFY(sameWindow);
            }
            if (open)
                QCOMPARE(FormFirmware::Loaded(), open);
            QTRY_VERIFY(FirmwareWindows() <= 1);
        }
        QTRY_COMPARE(FirmwareWindows(), windows);
        if (windows) {
            QVERIFY(FormFirmware::Loaded()->isVisible());
            QCOMPARE(win->MdiArea()->activeSubWindow()->widget(), FormFirmware::Loaded());
        }
    }

    // A command from the firmware window: its progress window stands over the
    // main window, below the main menu, and Cancel ends the command at once.
    void progressOverTheMainWindow()
    {
        auto sim = StartController();
        Window win;
        QVERIFY(win.Start(QStringLiteral("/FIRMWARE")));
        win->setGeometry(0, 0, 1280, 770);
        win->show();
        win->TriggerItem(QStringLiteral("mnuLoadNewFirmware"));
        FormFirmware *form = FormFirmware::Loaded();
        QVERIFY(form);
        // The controller takes its time: the command waits for its answer.
        sim->SetReplyDelay(3600 * 1000);
        form->Loader().mbMaster().SetmbTimeoutDuration(30000);
        form->MenuAction(QStringLiteral("mnuCommandsRead"))->trigger();
        QVERIFY(QTest::qWaitFor([&] { return sim->Requests().size() == 1; }, 60000));
        FormProgress *progress = form->Progress();
        QVERIFY(progress && progress->isVisible());
        QCOMPARE(progress->parentWidget(), win.w.get());
        VERIFY_MEASURABLE(progress);
        const int menuBottom = win->menuBar()->mapToGlobal(QPoint(0, win->menuBar()->height())).y();
        QVERIFY(progress->frameGeometry().top() >= menuBottom);
        QVERIFY(win->geometry().contains(progress->frameGeometry()));
        QCOMPARE(TextFit::Problems(QList<QWidget *>{form, progress}), QStringList{});

        const QString folder = qEnvironmentVariable("ARVEXQX_SCREENSHOTS");
        if (!folder.isEmpty()) {
            QPixmap shot = win->grab();
            QPainter painter(&shot);
            painter.drawPixmap(progress->geometry().topLeft() - win->geometry().topLeft(), progress->grab());
            painter.end();
            QVERIFY(shot.save(folder + QStringLiteral("/firmware-progress.png")));
            QVERIFY(form->parentWidget()->grab().save(folder + QStringLiteral("/firmware-window.png")));
        }

        progress->CommandCancel()->click();
        QCOMPARE(form->Loader().State(), FirmwareLoader::EE_IDLE);
        QVERIFY(!form->Progress());
        QVERIFY(form->MenuAction(QStringLiteral("mnuCommands"))->isEnabled());
    }

    // From the main menu the firmware window is hidden: the progress window
    // carries the restart wait and its Cancel, and Online meanwhile says
    // what uses the port.
    void mainMenuUpdateCancelledInTheRestartWait()
    {
        auto sim = StartController();
        Window win;
        QVERIFY(win.Start(QStringLiteral("/FIRMWARE")));
        // Restarted, the controller stays silent: only Cancel ends the wait.
        sim->SetRestartSilence(3600 * 1000);
        bool polled = false;
        QString caption;
        bool visible = false;
        connect(sim.get(), &SimulatedController::RequestTaken, win.w.get(), [&](const QByteArray &f) {
            if (polled || quint8(f.at(1)) != FC_READ_HOLDING_REGISTERS || RtuFrame::Word(f, 2) != COMMAND_STATUS_PARAM)
                return;
            polled = true;
            QTimer::singleShot(0, win.w.get(), [&] {
                win->TriggerItem(QStringLiteral("mnuToolsOnline"));
                FormProgress *progress = win->findChild<FormProgress *>();
                QVERIFY(progress);
                caption = progress->windowTitle();
                visible = progress->isVisible();
                progress->CommandCancel()->click();
            });
        });
        Messages().Answer(MessageStyle::Yes);
        win->TriggerItem(QStringLiteral("mnuLoadPIDFirm"));
        QVERIFY(WaitFree(LoaderOf(win)));
        QVERIFY(polled);
        QVERIFY(visible);
        QCOMPARE(caption, QStringLiteral("Waiting for the controller's boot loader"));
        const QStringList texts = MessageTexts();
        QCOMPARE(texts.size(), 3);
        QCOMPARE(texts.at(1),
                 QStringLiteral("The serial port %1 is in use by the firmware update. Go online when the "
                                "update has ended.")
                     .arg(PathFunctions::Unbreakable(sim->SlavePath())));
        QCOMPARE(texts.at(2),
                 QStringLiteral("The firmware update was cancelled.\r\nPage 0 is erased: the controller "
                                "will start in its boot loader. Running the update again to the end "
                                "recovers it."));
        QVERIFY(!win->IsPortOpen());
        QTRY_VERIFY(!FormFirmware::Loaded());
        QVERIFY(!win->findChild<FormProgress *>());
    }

    // A whole update from the main menu: no firmware window exists at any
    // request or question; the window opened afterwards is over the same
    // loader and shows what the update left in it.
    void mainMenuUpdateMakesNoWindow()
    {
        auto sim = StartController();
        Window win;
        QVERIFY(win.Start(QStringLiteral("/FIRMWARE")));
        FirmwareUpdate *update = win->findChild<FirmwareUpdate *>();
        QVERIFY(update);
        FirmwareLoader &loader = update->Loader();
        loader.mbMaster().SetmbGotFrameDuration(4);
        int requests = 0;
        int windowsSeen = 0;
        connect(sim.get(), &SimulatedController::RequestTaken, win.w.get(), [&](const QByteArray &) {
            ++requests;
            windowsSeen += FirmwareWindows();
        });
        AnsweringMessages answers([&](const QString &) {
            windowsSeen += FirmwareWindows();
            return int(MessageStyle::Yes);
        });
        win->TriggerItem(QStringLiteral("mnuLoadPIDFirm"));
        QVERIFY(WaitFree(loader));
        QCOMPARE(answers.texts.size(), 2);
        QVERIFY(answers.texts.first().startsWith(QStringLiteral("You are about to update the firmware")));
        QCOMPARE(answers.texts.last(), QStringLiteral("Verified"));
        QVERIFY(requests > 2 * 1023);
        QCOMPARE(windowsSeen, 0);
        QCOMPARE(FirmwareWindows(), 0);
        QCOMPARE(loader.FirmwareUpdateStatus(), qint32(FirmwareLoader::FW_OK));
        QCOMPARE(quint8(sim->Memory(1, 1).at(0)), quint8(0x00));

        win->TriggerItem(QStringLiteral("mnuLoadNewFirmware"));
        FormFirmware *form = FormFirmware::Loaded();
        QVERIFY(form);
        QCOMPARE(&form->Loader(), &loader);
        // The update's clear of page 0 left the loader's image all 00h; the
        // window loads as always: an erased buffer, no counts, no "Verified".
        QCOMPARE(form->Loader().ImageBuffer(), QByteArray(FirmwareLoader::ImageSize, char(0xFF)));
        QCOMPARE(form->StatusPanel(2), QStringLiteral("CRC Errors: 0"));
        QCOMPARE(form->StatusPanel(3), QStringLiteral("No Responses: 0"));
        QVERIFY(!loader.ShowVerifiedMessage());
        QVERIFY(form->MenuAction(QStringLiteral("mnuCommands"))->isEnabled());
    }

    // Opened while the main menu's update writes, the window shares its one
    // progress window, keeps its commands off until the update has ended,
    // and its Cancel (the progress window's) stops the update.
    void windowOpenedDuringTheUpdate()
    {
        auto sim = StartController();
        Window win;
        QVERIFY(win.Start(QStringLiteral("/FIRMWARE")));
        win->findChild<FirmwareUpdate *>()->Loader().mbMaster().SetmbGotFrameDuration(4);
        bool opened = false;
        int progressWindows = 0;
        bool commandsOff = false;
        connect(sim.get(), &SimulatedController::RequestTaken, win.w.get(), [&](const QByteArray &f) {
            if (opened || quint8(f.at(1)) != FC_EXTENDED_WRITE || RtuFrame::Address24(f, 3) / 128 != 2)
                return;
            opened = true;
            QTimer::singleShot(0, win.w.get(), [&] {
                win->TriggerItem(QStringLiteral("mnuLoadNewFirmware"));
                FormFirmware *form = FormFirmware::Loaded();
                QVERIFY(form && form->Progress());
                progressWindows = int(win->findChildren<FormProgress *>().size());
                commandsOff = !form->MenuAction(QStringLiteral("mnuCommands"))->isEnabled();
                form->Progress()->CommandCancel()->click();
            });
        });
        Messages().Answer(MessageStyle::Yes);
        win->TriggerItem(QStringLiteral("mnuLoadPIDFirm"));
        QVERIFY(WaitFree(LoaderOf(win)));
        QVERIFY(opened);
        QCOMPARE(progressWindows, 1);
        QVERIFY(commandsOff);
        QVERIFY(MessageTexts().last().startsWith(QStringLiteral("The firmware update was cancelled.")));
        FormFirmware *form = FormFirmware::Loaded();
        QVERIFY(form && form->isVisible());
        QVERIFY(!form->Progress());
        QVERIFY(form->MenuAction(QStringLiteral("mnuCommands"))->isEnabled());
    }
};

ARVEX_TEST_MAIN(TestMainFirmware)
#include "tst_MainFirmware.moc"
