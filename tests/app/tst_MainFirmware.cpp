// The firmware entries of the Tools menu as a user reaches them: "Load New
// Firmware" after a start with /FIRMWARE, the update entries, which take the
// program offline first and start nothing while the port stays open, one
// firmware window whatever the order of the entries, the progress window
// of a command over the main window, below its menu, and an update from the
// main menu: its progress window and Cancel in the restart wait, and Online
// meanwhile naming the firmware update; the update from the main menu runs
// on the program's own loader with no firmware window, which, opened
// meanwhile or afterwards, shows that loader.

#include "FirmwareUpdate.h"
#include "FormFirmware.h"
#include "OnlineFixture.h"
#include "RtuFrame.h"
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
#include <QTimer>

using namespace OnlineFixture;

namespace {

// The firmware windows in existence, shown or not.
int FirmwareWindows()
{
    int n = 0;
    for (QWidget *w : QApplication::allWidgets())
        n += qobject_cast<FormFirmware *>(w) ? 1 : 0;
    return n;
}

} // namespace

class TestMainFirmware : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { InstallOnce(); }
    void init()
    {
        Reset();
        // The update entries read the factory file before they ask.
        const QDir home(Global::ProgramFolder());
        home.mkpath(QStringLiteral("Firmware"));
        QFile hex(home.filePath(QStringLiteral("Firmware/PID.hex")));
        QVERIFY(hex.open(QIODevice::WriteOnly | QIODevice::Truncate));
        hex.write(":0400000012345678E8\r\n:00000001FF\r\n");
    }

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

    // Online: the update entry takes the program offline before its question.
    void updateGoesOfflineFirst()
    {
        auto sim = StartController();
        Window win;
        QVERIFY(StartOnline(win));
        QVERIFY(win->MenuItem(QStringLiteral("mnuLoadPIDFirm"))->isEnabled());
        Messages().Answer(MessageStyle::No);
        const int before = int(sim->Requests().size());
        win->TriggerItem(QStringLiteral("mnuLoadPIDFirm"));
        QVERIFY(!win->IsPortOpen());
        QVERIFY(MessageTexts().last().startsWith(QStringLiteral("You are about to update the firmware")));
        // Answered No: nothing more reached the controller, and the window is gone.
        QTest::qWait(100);
        const QList<QByteArray> all = sim->Requests();
        for (int i = before; i < all.size(); ++i)
            QVERIFY(quint8(all[i].at(1)) != 67 && quint8(all[i].at(1)) != 80);
        QTRY_VERIFY(!FormFirmware::Loaded());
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
        QVERIFY(polled);
        QVERIFY(visible);
        QCOMPARE(caption, QStringLiteral("Waiting for the controller's boot loader"));
        const QStringList texts = MessageTexts();
        QCOMPARE(texts.size(), 3);
        QCOMPARE(texts.at(1),
                 QStringLiteral("The serial port %1 is in use by the firmware update. Go online when the "
                                "update has ended.")
                     .arg(sim->SlavePath()));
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
