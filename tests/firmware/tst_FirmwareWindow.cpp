// The firmware window over its loader, against the simulated controller:
// its state at load, the check of its programming settings, files loaded from
// its menu, a page command from its menu with the progress window (a fixed
// tool window of the main window, below its menu, the window's menus off
// meanwhile, and its buttons), the status button, the file dialog's folder,
// and the update macros end to end and each way they can fail, never erasing
// page 0 before a good file, each failure after it saying that the
// controller will start in its boot loader, and the boxes showing what the
// macros used.

#include "FirmwareFixture.h"
#include "Measurable.h"
#include "PathFunctions.h"
#include "TestMain.h"
#include "TextFit.h"

#include <QMainWindow>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>

using namespace FirmwareFixture;

// Drives the firmware window and its loader through a WindowRig against the simulated controller,
// with one main window built for the whole run so the progress window can be checked against it.
// Each test gets a fresh rig from init and has it stopped in cleanup. A test scripts its inputs
// before acting: the files the open dialog will return go in rig.files.next, and the answers to
// questions are queued with ScriptedMessages in the order they are asked. It then reads back the
// texts shown, which go through Texts(), and the simulator's requests and memory. Questions asked
// with no answer left queued, and files not scripted, are not fed in by the tests.
class TestFirmwareWindow : public QObject
{
    Q_OBJECT
    WindowRig rig;
    // Lives across all tests: built in initTestCase and destroyed in cleanupTestCase.
    // pageCommandShowsProgress expects it as the progress window's parent and its frame as the
    // area the progress window must stay inside.
    std::unique_ptr<QMainWindow> mainWindow;

private slots:
    // Built once, before any rig starts. Registering it with MDIFormFunctions is what lets the
    // progress test expect it as the progress window's parent.
    void initTestCase()
    {
        mainWindow = std::make_unique<QMainWindow>();
        // The File menu gives the menu bar a height, so "below the menu" is a real bound in the
        // progress test.
        mainWindow->menuBar()->addMenu(QStringLiteral("&File"));
        // A fixed 1000×700 frame at 100,100 is the known area that the progress window's frame
        // geometry must fit inside.
        mainWindow->setGeometry(100, 100, 1000, 700);
        MDIFormFunctions::RegisterForm(mainWindow.get());
        mainWindow->show();
    }
    // Runs after the last cleanup, so no rig still holds a form that could be using the window.
    void cleanupTestCase() { mainWindow.reset(); }
    void init() { rig.Start(); }
    void cleanup() { rig.Stop(); }

    // The open dialog starts in the program's Firmware folder with no name,
    // then, for the rest of the run, in the folder the last file came from.
    // (First: no file has been chosen yet.)
    void fileDialogFolder()
    {
        FormFirmware &form = *rig.form;
        // No file is scripted yet, so this first open only records the dialog's options, giving
        // the default folder and an empty name.
        form.MenuAction("mnuFileLoad")->trigger();
        QCOMPARE(rig.files.options.folder, QDir(Global::ProgramFolder()).filePath("Firmware"));
        QCOMPARE(rig.files.options.fileName, QString());
        // The file holds only the Intel HEX end-of-file record. It exists so that its folder
        // differs from the Firmware folder.
        const QString elsewhere = WriteFile("elsewhere/a.hex", ":00000001FF\n");
        rig.files.next = {elsewhere};
        form.MenuAction("mnuFileLoad")->trigger();
        rig.files.next.clear();
        // The custom macro asks its question before it opens the dialog, so the Yes must be queued
        // first. With next emptied, the dialog returns no file and nothing is sent.
        ScriptedMessages::Instance().Answer(MessageStyle::Yes);
        form.CustomFirmLoadMacro();
        QCOMPARE(rig.files.options.folder, QFileInfo(elsewhere).absolutePath());
        QCOMPARE(rig.files.options.fileName, QString());
    }

    // Several files chosen load in order, each over what the last left.
    void loadSeveralFiles()
    {
        FormFirmware &form = *rig.form;
        // Both files put their data bytes at address 0. The later file's two words set the count
        // word at offset 128 to 0002, and its bytes cover the first file's from offset 130.
        rig.files.next = {WriteFile("1.hex", ":020000001234B8\n:00000001FF\n"),
                          WriteFile("2.hex", ":0400000012345678E8\n:00000001FF\n")};
        form.MenuAction("mnuFileLoad")->trigger();
        QCOMPARE(form.Loader().ImageBuffer().mid(128, 8), QByteArray::fromHex("00021234567868AC"));
    }

    // Uses its own FirmwareUpdate and form instead of the rig's, so the Global settings written
    // just above are the ones in force when this form is built.
    void windowAtLoad()
    {
        Global::SetCommPort(QStringLiteral("3"));
        Global::SetBaudRate(QStringLiteral("19200"));
        Global::SetParity(QStringLiteral("E"));
        Global::SetStopBits(QStringLiteral("1"));
        FirmwareUpdate update;
        FormFirmware form(update);
        QCOMPARE(form.windowTitle(), QStringLiteral("Firmware Update"));
        // Panel 1 is "Com" plus the port, then the speed, parity, a fixed 8 and the stop bits.
        QCOMPARE(form.StatusPanel(1), QStringLiteral("Com3,19200,E,8,1"));
        QCOMPARE(form.StatusPanel(2), QStringLiteral("CRC Errors: 0"));
        QCOMPARE(form.StatusPanel(3), QStringLiteral("No Responses: 0"));
        QCOMPARE(form.TextTotalPages()->text(), QStringLiteral("1024"));
        QVERIFY(form.OptionAll()->isChecked());
        QVERIFY(!form.TextFromPage()->isEnabled());
        QCOMPARE(form.TextToPage()->text(), QStringLiteral("1023"));
        // 1024 pages of 128 bytes give 131072 bytes, all 0xFF before any file is loaded.
        QCOMPARE(form.Loader().ImageBuffer(), QByteArray(131072, char(0xFF)));
    }

    // An empty message marks the one row expected to pass. In the "all" rows, From and To are left
    // untouched.
    void checks_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("page");
        QTest::addColumn<bool>("all");
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("to");
        QTest::addColumn<QString>("message");
        QTest::newRow("IC code 3") << "3"
                                   << "128" << true << ""
                                   << ""
                                   << "Please enter a numeric value between\r\n1 and 2 for EEPROM IC Code.";
        QTest::newRow("to below from") << "1"
                                       << "128" << false << "5"
                                       << "3"
                                       << "Please enter a numeric value between\r\n5 and 1023 for 'To Page'.";
        QTest::newRow("page size past one frame") << "1"
                                                  << "300" << false << "0"
                                                  << "1"
                                                  << "Please enter a numeric value between\r\n1 and 247 for Page Size.";
        // 1024 pages × 200 bytes = 204800 bytes, which is past the 131072-byte EEPROM, so the
        // check fails even though each entry is in range on its own.
        QTest::newRow("all past the memory")
            << "1"
            << "200" << true << ""
            << ""
            << "Pages 0 to 1023 of 200 bytes end past the EEPROM size of 131072 bytes.";
        QTest::newRow("good range") << "2"
                                    << "128" << false << "3"
                                    << "9"
                                    << "";
    }
    // ValidateEntries must return true exactly when no message was shown, and a failing check must
    // show exactly one message.
    void checks()
    {
        QFETCH(QString, code);
        QFETCH(QString, page);
        QFETCH(bool, all);
        QFETCH(QString, from);
        QFETCH(QString, to);
        QFETCH(QString, message);
        FormFirmware &form = *rig.form;
        form.TextEECode()->setText(code);
        form.TextPageSize()->setText(page);
        if (!all) {
            // From and To are disabled while All is chosen, so the option is switched to pages
            // before they are filled in.
            form.OptionPage()->click();
            form.TextFromPage()->setText(from);
            form.TextToPage()->setText(to);
        }
        QCOMPARE(form.ValidateEntries(), message.isEmpty());
        QCOMPARE(Texts(), message.isEmpty() ? QStringList{} : QStringList{message});
    }

    // A page command from the menu: the progress window shows it and Cancel
    // stops it; the window's menus are off while it runs.
    void pageCommandShowsProgress()
    {
        FormFirmware &form = *rig.form;
        form.show();
        form.OptionPage()->click();
        form.TextFromPage()->setText("3");
        form.TextToPage()->setText("3");
        // The controller takes its time: the progress window stays while it is measured.
        rig.sim->SetReplyDelay(3600 * 1000);
        // The hour-long reply delay and 30 s timeout keep the read pending, so the progress window
        // and the disabled controls can be inspected before anything ends it.
        form.Loader().mbMaster().SetmbTimeoutDuration(30000);
        form.MenuAction("mnuCommandsRead")->trigger();
        FormProgress *progress = form.Progress();
        QVERIFY(progress);
        QCOMPARE(progress->windowTitle(), QStringLiteral("Reading EEPROM into buffer"));
        QCOMPARE(progress->ProgressBar()->maximum(), 4);
        // The Commands menu must stay off while the read runs, or a second page command could
        // start over it.
        QVERIFY(!form.MenuAction("mnuCommands")->isEnabled());
        QVERIFY(progress->isVisible());
        // A button pressed now could not run until the read ends.
        for (const char *name : {"btnSendReset", "btnReadStatus", "btnFullReset", "btnReadConfig", "btnWriteEntryCode"})
            QVERIFY2(!form.findChild<QPushButton *>(name)->isEnabled(), name);
        QCOMPARE(progress->parentWidget(), mainWindow.get());
        const Qt::WindowFlags flags = progress->windowFlags();
        QVERIFY(flags & Qt::MSWindowsFixedSizeDialogHint);
        QVERIFY(!(flags
                  & (Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint
                     | Qt::WindowCloseButtonHint)));
        // Equal minimum and maximum sizes make the window fixed-size, together with the fixed-size
        // hint and the lack of a system menu, close or resize buttons.
        QCOMPARE(progress->minimumSize(), progress->maximumSize());
        VERIFY_MEASURABLE(progress);
        // The global y of the menu bar's bottom edge. The progress frame's top must not rise above
        // it.
        const int menuBottom = mainWindow->menuBar()->mapToGlobal(QPoint(0, mainWindow->menuBar()->height())).y();
        QVERIFY2(progress->frameGeometry().top() >= menuBottom,
                 qPrintable(QStringLiteral("%1 above %2").arg(progress->frameGeometry().top()).arg(menuBottom)));
        QVERIFY(mainWindow->geometry().contains(progress->frameGeometry()));
        QCOMPARE(TextFit::Problems(progress), QStringList{});
        // Cancel must end the pending read, close the progress window and turn the menus and
        // buttons back on, all within WaitIdle.
        progress->CommandCancel()->click();
        QVERIFY(rig.WaitIdle());
        QVERIFY(!form.Progress());
        QVERIFY(form.MenuAction("mnuCommands")->isEnabled());
        QVERIFY(form.findChild<QPushButton *>("btnSendReset")->isEnabled());

        // Answered at once, the command ends by itself.
        rig.sim->SetReplyDelay(0);
        // ShortTimings is applied once the replies are immediate, so this second read ends without
        // Cancel.
        ShortTimings(form.Loader());
        form.MenuAction("mnuCommandsRead")->trigger();
        QVERIFY(form.Progress());
        QVERIFY(rig.WaitIdle());
        QVERIFY(!form.Progress());
        QVERIFY(form.MenuAction("mnuCommands")->isEnabled());
        QVERIFY(form.findChild<QPushButton *>("btnSendReset")->isEnabled());
        // Page 3 alone (a slow machine may make the master ask twice for it).
        for (const QByteArray &f : rig.Requests(FC_EXTENDED_READ))
            QCOMPARE(Page(f), 3);
        // The loop above passes trivially on an empty list, so this check makes sure page 3 was
        // actually asked for.
        QVERIFY(!rig.Requests(FC_EXTENDED_READ).isEmpty());
    }

    void readStatusShowsOnlyAnAnswer()
    {
        // Three queued no-answer faults make the first status read end in the timeout message
        // instead of a status.
        for (int i = 0; i < 3; ++i)
            rig.sim->QueueFault(SimFault::Make(SimFault::NoAnswer));
        rig.form->btnReadStatus_Click();
        QVERIFY(rig.WaitIdle());
        QCOMPARE(Texts(), QStringList{"Communication Error: No Response Timeout\r\nException Code: None"});
        // Clearing the captured texts lets the second read's message be checked alone.
        ScriptedMessages::Instance().Clear();
        rig.form->btnReadStatus_Click();
        QVERIFY(rig.WaitIdle());
        QCOMPARE(Texts(), QStringList{"Status = 0"});
    }

    // The command buttons write the command register where the controller's
    // addressing mode puts it.
    void commandButtonsFollowTheAddressingMode_data()
    {
        // The register column is the start address in each write frame. The value column is the
        // first register value written.
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("reg");
        QTest::addColumn<int>("value");
        QTest::newRow("entry code, mode 0") << 0 << "btnWriteEntryCode" << 9 << int(CMD_ENTRY_CODE);
        QTest::newRow("entry code, mode 1") << 1 << "btnWriteEntryCode" << 8 << int(CMD_ENTRY_CODE);
        QTest::newRow("reset, mode 0") << 0 << "btnSendReset" << 9 << int(CMD_RESET);
        QTest::newRow("reset, mode 1") << 1 << "btnSendReset" << 8 << int(CMD_RESET);
    }
    void commandButtonsFollowTheAddressingMode()
    {
        QFETCH(int, mode);
        QFETCH(QString, button);
        QFETCH(int, reg);
        QFETCH(int, value);
        // Setting the mode in the simulator before the click decides which register the button's
        // writes must target.
        rig.sim->SetParam(1, ADDR_MODE_PARAM, quint16(mode));
        rig.form->findChild<QPushButton *>(button)->click();
        QVERIFY(rig.WaitIdle());
        const QList<QByteArray> writes = rig.Requests(FC_WRITE_MULTIPLE_REGISTERS);
        QVERIFY(!writes.isEmpty());
        // Every write, repeats included, is checked, so one write to the other register fails the
        // row.
        for (const QByteArray &w : writes) {
            QCOMPARE(int(RtuFrame::Word(w, 2)), reg);
            QCOMPARE(int(RtuFrame::Word(w, 7)), value);
        }
    }

    // --- the update macros
    void factoryUpdateEndToEnd()
    {
        // HexProgram(200, 7) gives a 200-word program whose first byte shows up at offset 130,
        // after the count word at 128.
        const QByteArray program = HexProgram(200, 7);
        WriteFile("Firmware/PID.hex", program);
        ScriptedMessages::Instance().Answer(MessageStyle::Yes);
        rig.form->PIDFirmLoadMacro();
        QVERIFY(rig.WaitIdle());
        QCOMPARE(Texts(),
                 (QStringList{"You are about to update the firmware on the Arvex QX.\r\nThis may erase all "
                              "parameters and settings.\r\nARE YOU SURE?",
                              "Verified"}));
        const QByteArray memory = rig.sim->Memory(1, 1);
        QCOMPARE(quint8(memory.at(0)), quint8(0x00));
        QCOMPARE(memory.mid(128, 2), QByteArray::fromHex("00C8")); // 200 words
        QCOMPARE(quint8(memory.at(130)), quint8(7));
        // The restart finishes asynchronously, so the test waits up to 5 s for it before checking
        // the controller left its boot loader.
        QVERIFY(QTest::qWaitFor([&] { return !rig.sim->Restarting(1); }, 5000));
        QVERIFY(!rig.sim->InBootLoader(1));
        // The count is exact, so any repeated or missing function-80 request fails the test.
        QCOMPARE(rig.Requests(80).size(), 1 + 1023 + 1);
        QCOMPARE(rig.form->Loader().FirmwareUpdateStatus(), qint32(FirmwareLoader::FW_OK));
    }

    void customUpdateEndToEnd()
    {
        // The 0040 checked below is custom.hex's 64 words, not other.hex's 2, so only the first
        // chosen file reaches the controller.
        rig.files.next = {WriteFile("custom.hex", HexProgram(64, 3)), WriteFile("other.hex", HexProgram(2))};
        ScriptedMessages::Instance().Answer(MessageStyle::Yes);
        rig.form->CustomFirmLoadMacro();
        QVERIFY(rig.WaitIdle());
        QCOMPARE(Texts().size(), 2);
        QCOMPARE(Texts().last(), QStringLiteral("Verified"));
        const QByteArray memory = rig.sim->Memory(1, 1);
        QCOMPARE(quint8(memory.at(0)), quint8(0x00));
        QCOMPARE(memory.mid(128, 2), QByteArray::fromHex("0040"));
        QVERIFY(!rig.sim->InBootLoader(1));
    }

    // '@' in an expected text stands for the file's path and is replaced before the comparison.
    // Erased says whether page 0 was cleared before the failure.
    void updateFailures_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<bool>("erased");
        QTest::newRow("answered No") << "no" << QStringList{} << false;
        // The factory file is checked before the question, which is then not asked.
        QTest::newRow("missing factory file")
            << "missing" << QStringList{"@ not found.", "error in PIDFirmLoadMacro()"} << false;
        QTest::newRow("file without program")
            << "empty" << QStringList{"@ holds no program.", "error in PIDFirmLoadMacro()"} << false;
        const QString note = "\r\nPage 0 is erased: the controller will start in its boot loader. Running the "
                             "update again to the end recovers it.";
        QTest::newRow("status not 0") << "status" << QStringList{"Loading Firmware Failed" + note} << true;
        QTest::newRow("write exception") << "exception"
                                         << QStringList{"Communication Error: Exception Response\r\nException Code: "
                                                        "Illegal Data Value",
                                                        "Loading Firmware Failed\r\nFirmwareUpdateStatus = 3" + note}
                                         << true;
        // 000C8 is offset 200, the byte the simulator is set to keep stuck.
        QTest::newRow("verify mismatch") << "stuck"
                                         << QStringList{"Verify Error at 000C8\r\nEEPROM: FF\r\nBuffer: 47",
                                                        "Loading Firmware Failed\r\nFirmwareUpdateStatus = 4" + note}
                                         << true;
        QTest::newRow("cancel") << "cancel" << QStringList{"The firmware update was cancelled." + note} << true;
        // Closing the window asks; stopped, the update ends as Cancel ends it.
        QTest::newRow("window closed") << "close"
                                       << QStringList{"A firmware update is running.\r\nStop the update?",
                                                      "The firmware update was cancelled." + note}
                                       << true;
    }
    // Queued answers are consumed in order. The first answers the update question, and for "close"
    // the second answers the stop question.
    void updateFailures()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, after);
        QFETCH(bool, erased);
        const QString path =
            WriteFile("Firmware/PID.hex", kind == "empty" ? QByteArray(":00000001FF\n") : HexProgram(100));
        if (kind == "missing")
            QFile::remove(path);
        ScriptedMessages::Instance().Answer(kind == "no" ? MessageStyle::No : MessageStyle::Yes);
        if (kind == "close")
            ScriptedMessages::Instance().Answer(MessageStyle::Yes);
        FormFirmware &form = *rig.form;
        if (kind == "status")
            rig.sim->SetStatusAfterRestart(1);
        if (kind == "stuck")
            rig.sim->SetStuckMemoryByte(200); // inside the program
        // These faults fire at the first request for page 2, after page 0 is already erased, so
        // each of these rows must report the boot-loader note.
        if (kind == "exception" || kind == "cancel" || kind == "close")
            connect(rig.sim.get(), &SimulatedController::RequestTaken, &form, [this, kind, &form](const QByteArray &f) {
                if (quint8(f.at(1)) != FC_EXTENDED_WRITE || Page(f) != 2)
                    return;
                if (kind == "exception")
                    rig.sim->QueueFault(SimFault::Make(SimFault::Exception, 3));
                else if (kind == "close")
                    form.close();
                else if (form.Progress())
                    form.Progress()->CommandCancel()->click();
            });
        form.PIDFirmLoadMacro();
        QVERIFY(rig.WaitIdle());
        QStringList texts = Texts();
        // Missing and empty files are rejected before the question, so only the other rows start
        // with it.
        const bool asked = !texts.isEmpty() && texts.first().startsWith("You are about to update");
        QCOMPARE(asked, kind != "missing" && kind != "empty");
        if (asked)
            texts.removeFirst();
        for (QString &t : after)
            t.replace('@', PathFunctions::Unbreakable(path));
        QCOMPARE(texts, after);
        // Byte 0 stays 0x00 unless the update erased page 0, which leaves 0xFF.
        QCOMPARE(quint8(rig.sim->Memory(1, 1).at(0)), quint8(erased ? 0xFF : 0x00));
        if (!erased)
            QCOMPARE(rig.sim->Requests().size(), 0); // page 0 is never erased before a good file
        else
            QVERIFY(rig.Requests(80).size() >= 1);
        if (erased)
            QVERIFY(form.Loader().FirmwareUpdateStatus() != FirmwareLoader::FW_OK);
        QVERIFY(!form.Progress());
    }

    // Closed, and stopped, while the new program's restart is awaited: the
    // question says that the new program is started first; the window
    // closes, and the update ends once the controller runs the new program.
    void closedAtTheLastRestart()
    {
        WriteFile("Firmware/PID.hex", HexProgram(50));
        FormFirmware &form = *rig.form;
        bool closed = false;
        // Closing at the first poll for the new program's version puts the stop in the final
        // restart wait. close()'s result is stored, so a refused close would be tried again at the
        // next poll.
        connect(rig.sim.get(), &SimulatedController::RequestTaken, &form, [&](const QByteArray &f) {
            if (!closed && quint8(f.at(1)) == FC_READ_HOLDING_REGISTERS && RtuFrame::Word(f, 2) == FIRMWARE_MAJOR_PARAM)
                closed = form.close();
        });
        // Two Yes answers are queued: one for the update question and one for the stop question
        // asked by close.
        ScriptedMessages::Instance().Answer(MessageStyle::Yes);
        ScriptedMessages::Instance().Answer(MessageStyle::Yes);
        form.PIDFirmLoadMacro();
        QVERIFY(rig.WaitIdle());
        QVERIFY(closed);
        // The first text, the update question, is skipped. The stop question itself must warn that
        // the new program is started first.
        QCOMPARE(Texts().mid(1),
                 (QStringList{"Verified",
                              "A firmware update is running.\r\nStop the update?\r\nThe new program is already "
                              "written and verified: the controller is restarted into it before the update ends.",
                              "The new program was already written and verified: the controller was restarted and "
                              "runs it. The firmware update is complete."}));
        QCOMPARE(form.Loader().FirmwareUpdateStatus(), qint32(FirmwareLoader::FW_OK));
        QVERIFY(!rig.sim->InBootLoader(1));
        QVERIFY(!form.Progress());
    }

    // The question is answered, but no file is scripted, so the dialog returns nothing.
    void customDialogCancelledSendsNothing()
    {
        ScriptedMessages::Instance().Answer(MessageStyle::Yes);
        rig.files.next.clear();
        rig.form->CustomFirmLoadMacro();
        // The dialog opened exactly once, no request was sent, and only the question was shown.
        QCOMPARE(rig.files.asked, 1);
        QCOMPARE(rig.sim->Requests().size(), 0);
        QCOMPARE(Texts().size(), 1);
    }

    // The entries also set the window's boxes to what they wrote.
    void byteZeroEntriesFillTheBuffer()
    {
        // The entries are set away from their defaults so that the clear's own values can be told
        // from them afterwards.
        FormFirmware &form = *rig.form;
        form.TextEESize()->setText("4096");
        form.TextPageSize()->setText("64");
        form.TextEECode()->setText("2");
        form.OptionPage()->click();
        form.TextFromPage()->setText("5");
        form.TextToPage()->setText("9");
        // Clearing byte zero resets the boxes to the full 131072-byte, 128-byte-page layout with
        // page 0 only, zeroes the buffer and writes page 0 to the controller.
        rig.form->mnuClearByteZero_Click();
        QVERIFY(rig.WaitIdle());
        QCOMPARE(form.TextEESize()->text(), QStringLiteral("131072"));
        QCOMPARE(form.TextPageSize()->text(), QStringLiteral("128"));
        QCOMPARE(form.TextEECode()->text(), QStringLiteral("1"));
        QVERIFY(form.OptionAll()->isChecked());
        QCOMPARE(form.TextFromPage()->text() + "-" + form.TextToPage()->text(), QStringLiteral("0-0"));
        QVERIFY(!form.TextFromPage()->isEnabled());
        QCOMPARE(rig.form->Loader().ImageBuffer(), QByteArray(131072, char(0)));
        QCOMPARE(quint8(rig.sim->Memory(1, 1).at(0)), quint8(0));
        // Erasing byte zero refills the buffer with 0xFF. Like the clear, it shows no message, so
        // Texts stays empty.
        rig.form->mnuEraseByteZero_Click();
        QVERIFY(rig.WaitIdle());
        QCOMPARE(rig.form->Loader().ImageBuffer(), QByteArray(131072, char(0xFF)));
        QCOMPARE(Texts(), QStringList{});
    }
};

ARVEX_TEST_MAIN(TestFirmwareWindow)
#include "tst_FirmwareWindow.moc"
