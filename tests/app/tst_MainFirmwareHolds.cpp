// Loader work started from the program's windows holds its line and asks
// before any close ends it: the firmware window's close box and Window >
// Close All during an update started from its macro, the main window's close
// during the window's Write buffer to EEPROM, the main window closed in the
// moment after Yes while the program goes offline, and the desktop session
// ending; No leaves the work running to its end, Yes stops it with its
// message (the program's end once every question is answered: Cancel at a
// later one leaves the update running). PC Communications, left open from before an update, changes
// nothing under it: another port OK'd is refused with the running-update
// message, another baud chosen never reaches the settings, and the
// update ends well on its own controller while the other port hears nothing.

#include "FormCommunications.h"
#include "MDIFormMainFirmware.h"
#include "MainFirmwareFixture.h"
#include "PathFunctions.h"
#include "TestMain.h"

#include <QComboBox>
#include <QPointer>
#include <QPushButton>

using namespace MainFirmwareFixture;

namespace {

const QString kStopCommand = QStringLiteral("A firmware command is running.\r\nStop the command?\r\nStopped, the "
                                            "controller's program memory is left partly written.");
const QString kCancelled = QStringLiteral("The firmware update was cancelled.\r\nPage 0 is erased: the controller "
                                          "will start in its boot loader. Running the update again to the end "
                                          "recovers it.");

bool IsStopQuestion(const QString &text) { return text == kStopQuestion || text == kStopCommand; }

// Started with "/FIRMWARE", then Load New Firmware: the firmware window, its
// loader's master quick on the pseudo-terminal.
FormFirmware *OpenFirmwareWindow(Window &win)
{
    if (!win.Start(QStringLiteral("/FIRMWARE")))
        return nullptr;
    win->show();
    LoaderOf(win).mbMaster().SetmbGotFrameDuration(4);
    win->TriggerItem(QStringLiteral("mnuLoadNewFirmware"));
    return FormFirmware::Loaded();
}

} // namespace

class TestMainFirmwareHolds : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { InstallOnce(); }
    void init() { QVERIFY(ResetWithFactoryFile()); }

    // Each close, answered No, leaves the work to its end and closes nothing;
    // answered Yes, stops it as Cancel does, with its message, and closes.
    void closesAskFirst_data()
    {
        QTest::addColumn<QString>("close");
        QTest::addColumn<bool>("stop");
        QTest::newRow("firmware window's close box, No") << "window" << false;
        QTest::newRow("firmware window's close box, Yes") << "window" << true;
        QTest::newRow("Window > Close All, No") << "close all" << false;
        QTest::newRow("Window > Close All, Yes") << "close all" << true;
        QTest::newRow("main window during a write, No") << "main" << false;
        QTest::newRow("main window during a write, Yes") << "main" << true;
    }
    void closesAskFirst()
    {
        QFETCH(QString, close);
        QFETCH(bool, stop);
        auto sim = StartController();
        Window win;
        QPointer<FormFirmware> form = OpenFirmwareWindow(win);
        QVERIFY(form);
        FirmwareLoader &loader = LoaderOf(win);
        const bool write = close == "main";
        AtPageTwo(*sim, win.w.get(), [&] {
            if (close == "window")
                form->Unload();
            else if (close == "close all")
                win->TriggerItem(QStringLiteral("mnuWindowCloseAll"));
            else
                win->close();
        });
        AnsweringMessages answers([&](const QString &text) {
            return int(IsStopQuestion(text) && !stop ? MessageStyle::No : MessageStyle::Yes);
        });
        QByteArray buffer(FirmwareLoader::ImageSize, char(0x5A));
        if (write) {
            loader.ImageBuffer() = buffer;
            form->MenuAction(QStringLiteral("mnuCommandsWrite"))->trigger();
        } else {
            form->MenuAction(QStringLiteral("mnuMacrosArvexQXFirmware"))->trigger();
        }
        QVERIFY(WaitFree(loader));

        QStringList expected;
        if (!write)
            expected << answers.texts.value(0);
        expected << (write ? kStopCommand : kStopQuestion);
        if (!write)
            expected << (stop ? kCancelled : QStringLiteral("Verified"));
        QCOMPARE(answers.texts, expected);
        if (!write)
            QVERIFY(IsUpdateQuestion(answers.texts.first()));
        const QByteArray memory = sim->Memory(1, 1);
        if (stop) {
            QCOMPARE(loader.FirmwareUpdateStatus(), qint32(FirmwareLoader::FW_CANCELLED));
            QVERIFY(memory.right(128) != buffer.right(128));
            if (write)
                QTRY_VERIFY(win->IsUnloaded());
            else
                QTRY_COMPARE(FirmwareWindows(), 0);
        } else {
            QCOMPARE(loader.FirmwareUpdateStatus(), qint32(FirmwareLoader::FW_OK));
            if (write)
                QCOMPARE(memory, buffer);
            else
                QCOMPARE(quint8(memory.at(0)), quint8(0x00));
            QTest::qWait(100);
            QVERIFY(win->isVisible() && !win->IsUnloaded());
            QVERIFY(form && form->isVisible());
        }
    }

    // The program's end asks every question before it stops anything: the
    // firmware window's question answered Yes, then Cancel at the set's
    // question, leaves the update running to its end, the firmware window
    // open and the program running.
    void aCancelledEndLeavesTheUpdateRunning()
    {
        auto sim = StartController();
        Window win;
        QPointer<FormFirmware> form = OpenFirmwareWindow(win);
        QVERIFY(form);
        FirmwareLoader &loader = LoaderOf(win);
        win.Device()->SetSoftwareModifiedFlag(true);
        AtPageTwo(*sim, win.w.get(), [&] { win->close(); });
        AnsweringMessages answers([&](const QString &text) {
            return int(text.contains(QStringLiteral("has been modified")) ? MessageStyle::Cancel : MessageStyle::Yes);
        });
        form->MenuAction(QStringLiteral("mnuMacrosArvexQXFirmware"))->trigger();
        QVERIFY(WaitFree(loader));
        QCOMPARE(answers.texts.size(), 4);
        QVERIFY(IsUpdateQuestion(answers.texts.at(0)));
        QCOMPARE(answers.texts.at(1), kStopQuestion);
        QVERIFY(answers.texts.at(2).contains(QStringLiteral("has been modified")));
        QCOMPARE(answers.texts.at(3), QStringLiteral("Verified"));
        QCOMPARE(loader.FirmwareUpdateStatus(), qint32(FirmwareLoader::FW_OK));
        QVERIFY(!win->IsUnloaded() && !win->Closing() && win->isVisible());
        QVERIFY(form && form->isVisible());
    }

    // Online, the main window closed in the moment after Yes, while the
    // program goes offline: the update already holds the loader, so the close
    // asks. Kept, the update runs to its end under the window; stopped, it
    // ends and then the window closes.
    void mainWindowClosedRightAfterYes_data()
    {
        QTest::addColumn<bool>("stop");
        QTest::newRow("answered No") << false;
        QTest::newRow("answered Yes") << true;
    }
    void mainWindowClosedRightAfterYes()
    {
        QFETCH(bool, stop);
        auto sim = StartController();
        Window win;
        QVERIFY(StartOnline(win));
        win->show();
        FirmwareLoader &loader = LoaderOf(win);
        loader.mbMaster().SetmbGotFrameDuration(4);
        int sentAtYes = -1;
        bool thereAtTheEnd = false;
        AnsweringMessages answers([&](const QString &text) {
            thereAtTheEnd = !win->IsUnloaded();
            if (IsUpdateQuestion(text)) {
                sentAtYes = RequestsOf(*sim, FC_EXTENDED_WRITE);
                QTimer::singleShot(0, win.w.get(), [&] { win->close(); });
                return int(MessageStyle::Yes);
            }
            return int(text == kStopQuestion && !stop ? MessageStyle::No : MessageStyle::Yes);
        });
        win->TriggerItem(QStringLiteral("mnuLoadPIDFirm"));
        QVERIFY(WaitFree(loader));
        QCOMPARE(sentAtYes, 0);
        QCOMPARE(answers.texts.value(1), kStopQuestion);
        QVERIFY(thereAtTheEnd);
        if (stop) {
            QVERIFY2(answers.texts.last().startsWith(QStringLiteral("The firmware update was cancelled.")),
                     qPrintable(answers.texts.last()));
            QCOMPARE(loader.FirmwareUpdateStatus(), qint32(FirmwareLoader::FW_CANCELLED));
            QTRY_VERIFY(win->IsUnloaded());
        } else {
            QCOMPARE(answers.texts.last(), QStringLiteral("Verified"));
            QCOMPARE(loader.FirmwareUpdateStatus(), qint32(FirmwareLoader::FW_OK));
            QCOMPARE(quint8(sim->Memory(1, 1).at(0)), quint8(0x00));
            QVERIFY(!win->IsUnloaded() && win->isVisible());
            QVERIFY(!win->IsPortOpen());
        }
    }

    // The desktop session ending during an update: asked, No cancels the
    // session's end and the update runs on; Yes, or no question allowed,
    // stops it as Cancel does.
    void sessionEndDuringAnUpdate_data()
    {
        QTest::addColumn<bool>("mayAsk");
        QTest::addColumn<bool>("stop");
        QTest::newRow("asked, No") << true << false;
        QTest::newRow("asked, Yes") << true << true;
        QTest::newRow("not allowed to ask") << false << true;
    }
    void sessionEndDuringAnUpdate()
    {
        QFETCH(bool, mayAsk);
        QFETCH(bool, stop);
        auto sim = StartController();
        Window win;
        QVERIFY(win.Start(QStringLiteral("/FIRMWARE")));
        FirmwareLoader &loader = LoaderOf(win);
        loader.mbMaster().SetmbGotFrameDuration(4);
        bool heldSession = false;
        AtPageTwo(*sim, win.w.get(),
                  [&] { heldSession = FirmwareHoldsSessionEnd(*win.w, [mayAsk] { return mayAsk; }); });
        AnsweringMessages answers([&](const QString &text) {
            return int(text == kStopQuestion && !stop ? MessageStyle::No : MessageStyle::Yes);
        });
        win->TriggerItem(QStringLiteral("mnuLoadPIDFirm"));
        QVERIFY(WaitFree(loader));
        QCOMPARE(heldSession, !stop);
        QCOMPARE(answers.texts.contains(kStopQuestion), mayAsk);
        QCOMPARE(answers.texts.last(), stop ? kCancelled : QStringLiteral("Verified"));
        QVERIFY(!FirmwareHoldsSessionEnd(*win.w, [mayAsk] { return mayAsk; }));
    }

    // PC Communications open from before the update: nothing it does reaches
    // the update, which ends well on its own controller; the other port hears
    // nothing, and the settings are as they were.
    void communicationsDuringAnUpdate_data()
    {
        QTest::addColumn<QString>("when");
        QTest::addColumn<QString>("change");
        QTest::newRow("another port OK'd during the page writes") << "pages"
                                                                  << "port";
        QTest::newRow("another baud cancelled during the page writes") << "pages"
                                                                       << "baud";
        QTest::newRow("another port OK'd during the boot-loader wait") << "boot loader"
                                                                       << "port";
        QTest::newRow("another baud cancelled during the boot-loader wait") << "boot loader"
                                                                            << "baud";
    }
    void communicationsDuringAnUpdate()
    {
        QFETCH(QString, when);
        QFETCH(QString, change);
        auto sim = StartController();
        SimulatedController other;
        QString error;
        QVERIFY2(other.Start(&error), qPrintable(error));
        other.AddDevice(1, 0);
        Window win;
        QVERIFY(win.Start(QStringLiteral("/FIRMWARE")));
        FirmwareLoader &loader = LoaderOf(win);
        loader.mbMaster().SetmbGotFrameDuration(4);
        const QString port = Global::CommPort();
        const QString settings = FormCommunications::SettingsText();
        win->TriggerItem(QStringLiteral("mnuSoftware"));
        QPointer<FormCommunications> dialog = FormCommunications::Current();
        QVERIFY(dialog && dialog->isVisible());

        bool changed = false;
        QString baudWhileOpen;
        const auto act = [&] {
            changed = true;
            if (change == "port") {
                dialog->ComboCommPort()->setEditText(other.SlavePath());
                dialog->CommandOK()->click();
            } else {
                dialog->ComboBaudRate()->setCurrentIndex(dialog->ComboBaudRate()->findText(QStringLiteral("9600")));
                baudWhileOpen = Global::BaudRate();
                dialog->CommandCancel()->click();
            }
            // Opened again now: refused as well.
            win->TriggerItem(QStringLiteral("mnuSoftware"));
        };
        if (when == "pages") {
            AtPageTwo(*sim, win.w.get(), act);
        } else {
            auto done = std::make_shared<bool>(false);
            connect(sim.get(), &SimulatedController::RequestTaken, win.w.get(), [&, done](const QByteArray &f) {
                if (*done || quint8(f.at(1)) != FC_READ_HOLDING_REGISTERS
                    || RtuFrame::Word(f, 2) != COMMAND_STATUS_PARAM)
                    return;
                *done = true;
                QTimer::singleShot(0, win.w.get(), act);
            });
        }
        AnsweringMessages answers([](const QString &) { return int(MessageStyle::Yes); });
        win->TriggerItem(QStringLiteral("mnuLoadPIDFirm"));
        QVERIFY(WaitFree(loader));
        QVERIFY(changed);

        const QString refused = QStringLiteral("The serial port %1 is in use by the firmware update. Change the "
                                               "communication settings when the update has ended.")
                                    .arg(PathFunctions::Unbreakable(port));
        QStringList expected{refused, refused, QStringLiteral("Verified")};
        if (change == "baud") {
            expected.removeFirst();
            // Chosen, not applied: the settings never held it.
            QCOMPARE(baudWhileOpen, QStringLiteral("38400"));
        }
        QCOMPARE(answers.texts.mid(1), expected);
        QCOMPARE(loader.FirmwareUpdateStatus(), qint32(FirmwareLoader::FW_OK));
        QCOMPARE(quint8(sim->Memory(1, 1).at(0)), quint8(0x00));
        QCOMPARE(other.Requests().size(), 0);
        if (dialog)
            dialog->CommandCancel()->click();
        QCOMPARE(Global::CommPort(), port);
        QCOMPARE(FormCommunications::SettingsText(), settings);
    }
};

ARVEX_TEST_MAIN(TestMainFirmwareHolds)
#include "tst_MainFirmwareHolds.moc"
