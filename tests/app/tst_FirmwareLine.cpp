// The line firmware work talks on, as a user meets it from the main window:
// PC Communications left open with choices not applied changes neither what
// the firmware window's commands and an update use nor what the firmware
// window's panel shows; closing it without OK keeps what the firmware
// window's own Options > Communications applied meanwhile, to the settings
// saved at exit; and while the main window is online, the firmware window's
// commands are refused, naming the port as the program's own connection.

#include "FormCommunications.h"
#include "FormReadWritePrompt.h"
#include "MainFirmwareFixture.h"
#include "PathFunctions.h"
#include "TestMain.h"

#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QSet>

using namespace MainFirmwareFixture;

namespace {

// "Load New Firmware" from the main menu, offline: the firmware window.
FormFirmware *OpenFirmwareWindow(Window &win)
{
    win->TriggerItem(QStringLiteral("mnuLoadNewFirmware"));
    if (!QTest::qWaitFor([] { return FormFirmware::Loaded() != nullptr; }, WorkWaitMs))
        return nullptr;
    return FormFirmware::Loaded();
}

// Options > Communications > PC Software: the main window's modeless dialog.
FormCommunications *OpenPCSoftware(Window &win)
{
    win->TriggerItem(QStringLiteral("mnuSoftware"));
    FormCommunications *dialog = FormCommunications::Current();
    return dialog && dialog->isVisible() ? dialog : nullptr;
}

void Choose(QComboBox *list, const QString &text) { list->setCurrentIndex(list->findText(text)); }

} // namespace

class TestFirmwareLine : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { InstallOnce(); }
    void init() { QVERIFY(ResetWithFactoryFile()); }

    // 9600 and Even chosen in PC Communications and not applied: the work
    // runs on the applied settings, the firmware window's panel shows them
    // throughout, and still after Cancel.
    void unappliedChoicesReachNoWork_data()
    {
        QTest::addColumn<QString>("work");
        QTest::newRow("the firmware window's Read Status") << "command";
        QTest::newRow("an update from the main menu") << "update";
    }
    void unappliedChoicesReachNoWork()
    {
        QFETCH(QString, work);
        auto sim = StartController();
        Window win;
        QVERIFY(win.Start(QStringLiteral("/FIRMWARE")));
        FirmwareLoader &loader = LoaderOf(win);
        loader.mbMaster().SetmbGotFrameDuration(4);
        FormFirmware *form = OpenFirmwareWindow(win);
        QVERIFY(form);
        const QString applied = sim->SlavePath() + QStringLiteral(",38400,N,8,2");
        QCOMPARE(form->StatusPanel(1), applied);
        QPointer<FormCommunications> dialog = OpenPCSoftware(win);
        QVERIFY(dialog);
        Choose(dialog->ComboBaudRate(), QStringLiteral("9600"));
        Choose(dialog->ComboParity(), QStringLiteral("Even"));
        QCOMPARE(dialog->StatusText(), QStringLiteral("Comm Settings: 9600,E,8,2"));

        QStringList used;
        QStringList shown;
        connect(sim.get(), &SimulatedController::RequestTaken, win.w.get(), [&] {
            used.append(loader.MSComm1().Settings());
            shown.append(form->StatusPanel(1));
        });
        if (work == "command") {
            form->findChild<QPushButton *>(QStringLiteral("btnReadStatus"))->click();
        } else {
            Messages().Answer(MessageStyle::Yes);
            win->TriggerItem(QStringLiteral("mnuLoadPIDFirm"));
        }
        QVERIFY(WaitFree(loader));
        QCOMPARE(MessageTexts().last(), work == "command" ? QStringLiteral("Status = 0") : QStringLiteral("Verified"));
        QVERIFY(!used.isEmpty());
        QCOMPARE(QSet<QString>(used.cbegin(), used.cend()), QSet<QString>{QStringLiteral("38400,N,8,2")});
        QCOMPARE(QSet<QString>(shown.cbegin(), shown.cend()), QSet<QString>{applied});

        dialog->CommandCancel()->click();
        QCOMPARE(form->StatusPanel(1), applied);
        QCOMPARE(FormCommunications::SettingsText(), QStringLiteral("38400,N,8,2"));
    }

    // The main window's PC Communications left open; the firmware window's
    // own Options > Communications sets Com 5, 9600, Even, 1 stop bit, OK.
    // Closing the first without OK keeps that, on the panel and at exit.
    void closingOneKeepsTheFirmwareWindowsOK_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel") << "cancel";
        QTest::newRow("Escape") << "escape";
        QTest::newRow("close box") << "close";
    }
    void closingOneKeepsTheFirmwareWindowsOK()
    {
        QFETCH(QString, how);
        auto sim = StartController();
        Window win;
        QVERIFY(win.Start(QStringLiteral("/FIRMWARE")));
        FormFirmware *form = OpenFirmwareWindow(win);
        QVERIFY(form);
        QPointer<FormCommunications> first = OpenPCSoftware(win);
        QVERIFY(first);

        bool applied = false;
        QTimer::singleShot(0, win.w.get(), [&] {
            auto *second = qobject_cast<FormCommunications *>(QApplication::activeModalWidget());
            QVERIFY(second && second != first);
            second->ComboCommPort()->setCurrentIndex(4);
            Choose(second->ComboBaudRate(), QStringLiteral("9600"));
            Choose(second->ComboParity(), QStringLiteral("Even"));
            Choose(second->ComboStopBits(), QStringLiteral("1"));
            second->CommandOK()->click();
            applied = true;
        });
        form->MenuAction(QStringLiteral("mnuCommunications"))->trigger();
        QVERIFY(applied);
        QCOMPARE(form->StatusPanel(1), QStringLiteral("Com5,9600,E,8,1"));
        QVERIFY(first && first->isVisible());
        // The main window's dialog is still the one its menu item brings back.
        const bool firstIsCurrent = FormCommunications::Current() == first.data();

        first->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(first));
        if (how == "escape")
            QTest::keyClick(first, Qt::Key_Escape);
        else if (how == "close")
            first->close();
        else
            first->CommandCancel()->click();
        QVERIFY(!first || !first->isVisible());
        QCOMPARE(Global::CommPort(), QStringLiteral("5"));
        QCOMPARE(FormCommunications::SettingsText(), QStringLiteral("9600,E,8,1"));
        QCOMPARE(form->StatusPanel(1), QStringLiteral("Com5,9600,E,8,1"));
        QCOMPARE(Messages().Count(), 0);
        QVERIFY(firstIsCurrent);
        QVERIFY(win.Close());
        QCOMPARE(Settings().Get("Options/CommPort"), QStringLiteral("5"));
        QCOMPARE(Settings().Get("Options/BaudRate"), QStringLiteral("9600"));
        QCOMPARE(Settings().Get("Options/Parity"), QStringLiteral("E"));
        QCOMPARE(Settings().Get("Options/StopBits"), QStringLiteral("1"));
    }

    // The firmware window opened, then the program online again: each of its
    // commands is refused with one message naming the port as the program's
    // own connection, and the loader never takes the line.
    void commandsRefusedWhileOnline_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::newRow("Read Status") << "btnReadStatus";
        QTest::newRow("Send full reset") << "btnFullReset";
        QTest::newRow("Read EEPROM into buffer") << "mnuCommandsRead";
        QTest::newRow("Erase Byte Zero") << "mnuEraseByteZero";
    }
    void commandsRefusedWhileOnline()
    {
        QFETCH(QString, entry);
        auto sim = StartController();
        Window win;
        MDIFormMain *main = win.w.get();
        main->SetMakeParamsPermWindow([main] { main->SetTag(QStringLiteral("1")); });
        QVERIFY(win.Start(QStringLiteral("/FIRMWARE")));
        FirmwareLoader &loader = LoaderOf(win);
        FormFirmware *form = OpenFirmwareWindow(win);
        QVERIFY(form);
        QTimer watch;
        connect(&watch, &QTimer::timeout, [] {
            if (auto *prompt = qobject_cast<FormReadWritePrompt *>(QApplication::activeModalWidget()))
                prompt->Button(QStringLiteral("Read"))->trigger();
        });
        watch.start(10);
        win->TriggerItem(QStringLiteral("mnuToolsOnline"));
        QTRY_VERIFY_WITH_TIMEOUT(win->StatusPanel("ComStatus")->text() == QLatin1String("OnLine"), WorkWaitMs);
        watch.stop();

        bool taken = false;
        connect(&loader, &FirmwareLoader::BusyChanged, &loader, [&taken](bool busy) { taken = taken || busy; });
        Messages().Clear();
        if (entry.startsWith("btn"))
            form->findChild<QPushButton *>(entry)->click();
        else
            form->MenuAction(entry)->trigger();
        QCOMPARE(MessageTexts(),
                 QStringList{QStringLiteral("The serial port %1 is in use by this program's own online connection. "
                                            "Go offline first (Tools > Online), then try again.")
                                 .arg(PathFunctions::Unbreakable(sim->SlavePath()))});
        QVERIFY(!taken);
        QVERIFY(!loader.Busy());
        QVERIFY(!loader.MSComm1().PortOpen());
        QVERIFY(win->IsPortOpen());
    }
};

ARVEX_TEST_MAIN(TestFirmwareLine)
#include "tst_FirmwareLine.moc"
