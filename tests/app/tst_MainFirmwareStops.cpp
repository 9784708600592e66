// An update stopped once its new program is verified, by any path that
// stops one (File > Exit, the firmware window's close box, the progress
// window's Cancel, the desktop session ending, asked or not), is not left in
// the controller's boot loader: the update clears page 0, restarts the
// controller, awaits the new program and says that it runs; then what was
// closed closes. A question asked says so first.

#include "FormProgress.h"
#include "MDIFormMainFirmware.h"
#include "MainFirmwareFixture.h"
#include "TestMain.h"

#include <QPointer>
#include <QPushButton>

using namespace MainFirmwareFixture;

class TestMainFirmwareStops : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { InstallOnce(); }
    void init() { QVERIFY(ResetWithFactoryFile()); }

    // Each path stops in the moment after "Verified"; the session's end not
    // allowed to ask may also come while "Verified" is shown.
    void stopAfterVerifiedStartsTheNewProgram_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("underVerified");
        QTest::addColumn<bool>("asked");
        QTest::newRow("File > Exit") << "exit" << false << true;
        QTest::newRow("firmware window's close box") << "window" << false << true;
        QTest::newRow("progress window's Cancel") << "cancel" << false << false;
        // Stopped already, the close asks nothing more.
        QTest::newRow("progress window's Cancel, then the firmware window's close box")
            << "cancel, window" << false << false;
        QTest::newRow("session end, asked, Yes") << "session asked" << false << true;
        QTest::newRow("session end, not allowed to ask") << "session" << false << false;
        QTest::newRow("session end, not allowed to ask, under Verified") << "session" << true << false;
    }
    void stopAfterVerifiedStartsTheNewProgram()
    {
        QFETCH(QString, path);
        QFETCH(bool, underVerified);
        QFETCH(bool, asked);
        auto sim = StartController();
        Window win;
        QVERIFY(win.Start(QStringLiteral("/FIRMWARE")));
        win->show();
        FirmwareLoader &loader = LoaderOf(win);
        loader.mbMaster().SetmbGotFrameDuration(4);
        QPointer<FormFirmware> form;
        if (path.endsWith("window")) {
            win->TriggerItem(QStringLiteral("mnuLoadNewFirmware"));
            form = FormFirmware::Loaded();
            QVERIFY(form);
        }
        bool heldSession = false;
        bool stopped = false;
        const auto stop = [&] {
            stopped = true;
            if (path.startsWith("session"))
                heldSession = FirmwareHoldsSessionEnd(*win.w, [path] { return path == "session asked"; });
            if (path == "exit")
                win->TriggerItem(QStringLiteral("mnuFileExit"));
            if (path.startsWith("cancel"))
                win->findChild<FormProgress *>()->CommandCancel()->click();
            if (path.endsWith("window"))
                form->close();
        };
        AnsweringMessages answers([&](const QString &text) {
            if (text == QStringLiteral("Verified")) {
                if (underVerified)
                    stop();
                else
                    QTimer::singleShot(0, win.w.get(), stop);
            }
            return int(MessageStyle::Yes);
        });
        if (form)
            form->MenuAction(QStringLiteral("mnuMacrosArvexQXFirmware"))->trigger();
        else
            win->TriggerItem(QStringLiteral("mnuLoadPIDFirm"));
        QVERIFY(WaitFree(loader));
        QVERIFY(stopped);
        QVERIFY(!heldSession);
        QStringList expected{answers.texts.value(0), QStringLiteral("Verified")};
        if (asked)
            expected << kStopVerifiedQuestion;
        expected << kStartedAfterStop;
        QCOMPARE(answers.texts, expected);
        QVERIFY(IsUpdateQuestion(answers.texts.first()));
        QCOMPARE(loader.FirmwareUpdateStatus(), qint32(FirmwareLoader::FW_OK));
        // The controller runs its new program: both restarts went out, page 0 is cleared.
        const QList<quint16> restart{quint16(CMD_ENTRY_CODE), quint16(CMD_RESET)};
        QCOMPARE(CommandsSent(*sim), restart + restart);
        QCOMPARE(quint8(sim->Memory(1, 1).at(0)), quint8(0x00));
        QVERIFY(!sim->InBootLoader(1));
        if (path == "exit")
            QVERIFY(EventLoopWait([&] { return win->IsUnloaded(); }, WorkWaitMs));
        else if (path.endsWith("window"))
            QVERIFY(EventLoopWait([] { return FirmwareWindows() == 0; }, WorkWaitMs));
        else
            QVERIFY(!win->IsUnloaded() && win->isVisible());
    }
};

ARVEX_TEST_MAIN(TestMainFirmwareStops)
#include "tst_MainFirmwareStops.moc"
