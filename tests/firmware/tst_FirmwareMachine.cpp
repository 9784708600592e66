// The firmware command machine and the update macros against the simulated
// controller: page ranges, retries, exceptions, Cancel, queued commands, short
// replies, register commands and resets; the factory and custom updates end
// to end and each way they can fail, never erasing page 0 before a good file.

#include "FirmwareFixture.h"
#include "TestMain.h"

#include <QProgressBar>
#include <QPushButton>

using namespace FirmwareFixture;

namespace {

QByteArray WithCrc(QByteArray body)
{
    quint16 crc = 0xFFFF;
    for (char c : std::as_const(body)) {
        crc ^= quint8(c);
        for (int i = 0; i < 8; ++i)
            crc = (crc & 1) ? quint16((crc >> 1) ^ 0xA001) : quint16(crc >> 1);
    }
    body.append(char(crc & 0xFF));
    body.append(char(crc >> 8));
    return body;
}

void Range(FormFirmware &form, int from, int to)
{
    form.OptionPage()->click();
    form.TextFromPage()->setText(QString::number(from));
    form.TextToPage()->setText(QString::number(to));
}

bool WaitIdle(FormFirmware &form)
{
    return QTest::qWaitFor([&] { return form.State() == FormFirmware::EE_IDLE; }, 60000);
}

} // namespace

class TestFirmwareMachine : public QObject
{
    Q_OBJECT
    Rig rig;
    std::unique_ptr<QWidget> mainWindow;

private slots:
    void initTestCase()
    {
        mainWindow = std::make_unique<QWidget>();
        MDIFormFunctions::RegisterForm(mainWindow.get());
    }
    void cleanupTestCase() { mainWindow.reset(); }
    void init() { rig.Start(); }
    void cleanup() { rig.Stop(); }

    void onePageWrittenAndVerified()
    {
        FormFirmware &form = *rig.form;
        form.ImageBuffer().replace(3 * 128, 4, QByteArray::fromHex("01020304"));
        Range(form, 3, 3);
        form.SetShowVerifiedMessage(true);
        form.mnuCommandsWrite_Click();
        QVERIFY(form.Progress());
        QCOMPARE(form.Progress()->ProgressBar()->maximum(), 4);
        QVERIFY(WaitIdle(form));
        QCOMPARE(form.FirmwareUpdateStatus(), qint32(FormFirmware::FW_OK));
        QCOMPARE(rig.Requests(80).size(), 1);
        QCOMPARE(rig.Requests(67).size(), 1);
        QCOMPARE(Rig::Page(rig.Requests(80).first()), 3);
        QCOMPARE(rig.sim->Memory(1, 1).mid(384, 128), form.ImageBuffer().mid(384, 128));
        QCOMPARE(Texts(), QStringList{"Verified"});
        QVERIFY(!form.Progress());
        QVERIFY(!form.MSComm1().PortOpen());
    }

    void retries_data()
    {
        QTest::addColumn<QList<int>>("faults");
        QTest::addColumn<int>("sends");
        QTest::addColumn<QString>("message");
        const int crc = SimFault::CrcError, none = SimFault::NoAnswer;
        QTest::newRow("alternating, then good") << QList<int>{crc, none, crc, none} << 5 << "";
        QTest::newRow("third CRC error") << QList<int>{crc, crc, crc} << 3
                                         << "Communication Error: CRC Error\r\nException Code: None";
        QTest::newRow("third silence") << QList<int>{none, crc, none, crc, none} << 5
                                       << "Communication Error: No Response Timeout\r\nException Code: None";
    }
    void retries()
    {
        QFETCH(QList<int>, faults);
        QFETCH(int, sends);
        QFETCH(QString, message);
        for (int f : faults)
            rig.sim->QueueFault(SimFault::Make(SimFault::Kind(f)));
        Range(*rig.form, 7, 7);
        rig.form->mnuCommandsRead_Click();
        QVERIFY(WaitIdle(*rig.form));
        QCOMPARE(rig.Requests(67).size(), sends);
        for (const QByteArray &r : rig.Requests(67))
            QCOMPARE(Rig::Page(r), 7);
        QCOMPARE(Texts(), message.isEmpty() ? QStringList{} : QStringList{message});
    }

    void exceptionToAPageWriteIsNotRetried()
    {
        rig.sim->QueueFault(SimFault::Make(SimFault::Exception, 4));
        Range(*rig.form, 1, 5);
        rig.form->mnuCommandsWrite_Click();
        QVERIFY(WaitIdle(*rig.form));
        QCOMPARE(rig.Requests(80).size(), 1);
        QCOMPARE(rig.form->FirmwareUpdateStatus(), qint32(FormFirmware::FW_WRITE_FAILED));
        QCOMPARE(Texts(), QStringList{"Communication Error: Exception Response\r\nException Code: Slave Device Failure"});
    }

    void cancelStopsTheWrite()
    {
        FormFirmware &form = *rig.form;
        connect(rig.sim.get(), &SimulatedController::RequestTaken, &form, [&form] {
            if (form.Progress())
                form.Progress()->CommandCancel()->click();
        });
        Range(form, 0, 50);
        form.mnuCommandsWrite_Click();
        QVERIFY(WaitIdle(form));
        QCOMPARE(form.FirmwareUpdateStatus(), qint32(FormFirmware::FW_CANCELLED));
        QCOMPARE(rig.Requests(80).size(), 1);
        QVERIFY(!form.Cancel());
    }

    // A command given while another runs starts when that one has ended.
    void queuedCommand()
    {
        FormFirmware &form = *rig.form;
        form.ImageBuffer()[0] = 0; // as the controller's boot flag
        Range(form, 0, 5);
        form.mnuCommandsVerify_Click();
        const auto status = form.ReadTag(10);
        QVERIFY(status);
        const QList<QByteArray> all = rig.sim->Requests();
        QCOMPARE(all.size(), 7);
        QCOMPARE(quint8(all.last().at(1)), quint8(3));
    }

    void shortReplyComparesAsErased_data()
    {
        QTest::addColumn<bool>("imageErased");
        QTest::newRow("rest erased") << true;
        QTest::newRow("rest differs") << false;
    }
    void shortReplyComparesAsErased()
    {
        QFETCH(bool, imageErased);
        FormFirmware &form = *rig.form;
        form.ImageBuffer()[0] = char(0xAA);
        form.ImageBuffer()[1] = char(0xBB);
        if (!imageErased)
            form.ImageBuffer()[5] = char(0x00);
        rig.sim->QueueFault(SimFault::Stray(WithCrc(QByteArray::fromHex("014302AABB"))));
        Range(form, 0, 0);
        form.mnuCommandsVerify_Click();
        QVERIFY(WaitIdle(form));
        if (imageErased) {
            QCOMPARE(form.FirmwareUpdateStatus(), qint32(FormFirmware::FW_OK));
            QCOMPARE(Texts(), QStringList{});
        } else {
            QCOMPARE(form.FirmwareUpdateStatus(), qint32(FormFirmware::FW_VERIFY_FAILED));
            QCOMPARE(Texts(), QStringList{"Verify Error at 00005\r\nEEPROM: FF\r\nBuffer: 00"});
        }
    }

    void addressModeDecidesTheCommandRegister_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("reg");
        QTest::newRow("5555h") << 0 << 9;
        QTest::newRow("AAAAh") << 1 << 8;
    }
    void addressModeDecidesTheCommandRegister()
    {
        QFETCH(int, mode);
        QFETCH(int, reg);
        rig.sim.reset();
        rig.Start();
        rig.sim->SetParam(1, 189, quint16(mode));
        rig.form->btnWriteEntryCode_Click();
        QVERIFY(WaitIdle(*rig.form));
        const QList<QByteArray> writes = rig.Requests(16);
        QCOMPARE(writes.size(), 1);
        QCOMPARE((quint8(writes[0].at(2)) << 8) | quint8(writes[0].at(3)), reg);
    }

    // The reset write is not answered (the controller restarts): no message.
    void resetIsSilent()
    {
        FormFirmware &form = *rig.form;
        rig.sim->SetRestartSilence(5000);
        QVERIFY(form.SendFullReset());
        QVERIFY(WaitIdle(form));
        QCOMPARE(Texts(), QStringList{});
        const QList<QByteArray> writes = rig.Requests(16);
        QCOMPARE(writes.size(), 1 + 3); // entry code, then the reset sent three times
        QCOMPARE(form.RegisterValue(), qint16(0x5555)); // the unanswered reset leaves the last good value
    }

    // A value that did not arrive is never shown.
    void readStatusWithoutAnswer()
    {
        for (int i = 0; i < 3; ++i)
            rig.sim->QueueFault(SimFault::Make(SimFault::NoAnswer));
        rig.form->btnReadStatus_Click();
        QCOMPARE(Texts(), QStringList{"Communication Error: No Response Timeout\r\nException Code: None"});
        ScriptedMessages::Instance().Clear();
        rig.form->btnReadStatus_Click();
        QCOMPARE(Texts(), QStringList{"Status = 0"});
    }

    // --- the update macros

    void factoryUpdateEndToEnd()
    {
        const QByteArray program = HexProgram(200, 7);
        WriteFile("Firmware/PID.hex", program);
        ScriptedMessages::Instance().Answer(MessageStyle::Yes);
        rig.form->PIDFirmLoadMacro();
        QCOMPARE(Texts(), (QStringList{"You are about to update the firmware on the Arvex QX.\r\nThis may erase all "
                                       "parameters and settings.\r\nARE YOU SURE?",
                                       "Verified"}));
        const QByteArray memory = rig.sim->Memory(1, 1);
        QCOMPARE(quint8(memory.at(0)), quint8(0x00));
        QCOMPARE(memory.mid(128, 2), QByteArray::fromHex("00C8")); // 200 words
        QCOMPARE(quint8(memory.at(130)), quint8(7));
        QVERIFY(QTest::qWaitFor([&] { return !rig.sim->Restarting(1); }, 5000));
        QVERIFY(!rig.sim->InBootLoader(1));
        QCOMPARE(rig.Requests(80).size(), 1 + 1023 + 1);
    }

    void customUpdateEndToEnd()
    {
        rig.files.next = {WriteFile("custom.hex", HexProgram(64, 3)), WriteFile("other.hex", HexProgram(2))};
        ScriptedMessages::Instance().Answer(MessageStyle::Yes);
        rig.form->CustomFirmLoadMacro();
        QCOMPARE(Texts().size(), 2);
        QCOMPARE(Texts().last(), QStringLiteral("Verified"));
        const QByteArray memory = rig.sim->Memory(1, 1);
        QCOMPARE(quint8(memory.at(0)), quint8(0x00));
        QCOMPARE(memory.mid(128, 2), QByteArray::fromHex("0040"));
        QVERIFY(!rig.sim->InBootLoader(1));
    }

    void updateFailures_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<bool>("erased");
        QTest::newRow("answered No") << "no" << QStringList{} << false;
        QTest::newRow("missing factory file") << "missing" << QStringList{"@ not found.", "error in PIDFirmLoadMacro()"}
                                              << false;
        QTest::newRow("file without program") << "empty" << QStringList{"@ holds no program.", "error in PIDFirmLoadMacro()"}
                                              << false;
        QTest::newRow("status not 0") << "status" << QStringList{"Loading Firmware Failed"} << true;
        QTest::newRow("write exception") << "exception"
                                         << QStringList{"Communication Error: Exception Response\r\nException Code: "
                                                        "Illegal Data Value",
                                                        "Loading Firmware Failed\r\nFirmwareUpdateStatus = 3"}
                                         << true;
        QTest::newRow("verify mismatch") << "stuck"
                                         << QStringList{"Verify Error at 000C8\r\nEEPROM: FF\r\nBuffer: 47",
                                                        "Loading Firmware Failed\r\nFirmwareUpdateStatus = 4"}
                                         << true;
        QTest::newRow("cancel") << "cancel" << QStringList{"Loading Firmware Failed\r\nFirmwareUpdateStatus = 0"} << true;
    }
    void updateFailures()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, after);
        QFETCH(bool, erased);
        const QString path = WriteFile("Firmware/PID.hex", kind == "empty" ? QByteArray(":00000001FF\n") : HexProgram(100));
        if (kind == "missing")
            QFile::remove(path);
        ScriptedMessages::Instance().Answer(kind == "no" ? MessageStyle::No : MessageStyle::Yes);
        FormFirmware &form = *rig.form;
        if (kind == "status")
            rig.sim->SetStatusAfterRestart(1);
        if (kind == "stuck")
            rig.sim->SetStuckMemoryByte(200); // inside the program
        if (kind == "exception" || kind == "cancel")
            connect(rig.sim.get(), &SimulatedController::RequestTaken, &form, [this, kind, &form](const QByteArray &f) {
                if (quint8(f.at(1)) != 80 || Rig::Page(f) != 2)
                    return;
                if (kind == "exception")
                    rig.sim->QueueFault(SimFault::Make(SimFault::Exception, 3));
                else if (form.Progress())
                    form.Progress()->CommandCancel()->click();
            });
        form.PIDFirmLoadMacro();
        QStringList texts = Texts();
        if (!texts.isEmpty())
            texts.removeFirst(); // the question
        for (QString &t : after)
            t.replace('@', path);
        QCOMPARE(texts, after);
        QCOMPARE(quint8(rig.sim->Memory(1, 1).at(0)), quint8(erased ? 0xFF : 0x00));
        if (!erased)
            QCOMPARE(rig.sim->Requests().size(), 0); // page 0 is never erased before a good file
        else
            QVERIFY(rig.Requests(80).size() >= 1);
    }

    void customDialogCancelledSendsNothing()
    {
        ScriptedMessages::Instance().Answer(MessageStyle::Yes);
        rig.files.next.clear();
        rig.form->CustomFirmLoadMacro();
        QCOMPARE(rig.files.asked, 1);
        QCOMPARE(rig.sim->Requests().size(), 0);
        QCOMPARE(Texts().size(), 1);
    }

    void byteZeroEntriesFillTheBuffer()
    {
        rig.form->mnuClearByteZero_Click();
        QCOMPARE(rig.form->ImageBuffer(), QByteArray(131072, char(0)));
        QCOMPARE(quint8(rig.sim->Memory(1, 1).at(0)), quint8(0));
        QVERIFY(WaitIdle(*rig.form));
        rig.form->mnuEraseByteZero_Click();
        QCOMPARE(rig.form->ImageBuffer(), QByteArray(131072, char(0xFF)));
        QCOMPARE(Texts(), QStringList{});
    }
};

ARVEX_TEST_MAIN(TestFirmwareMachine)
#include "tst_FirmwareMachine.moc"
