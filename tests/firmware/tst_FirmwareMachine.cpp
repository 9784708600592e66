// The firmware loader's command machine and update sequence against the
// simulated controller, without a window: page ranges, retries, exceptions,
// Cancel (also while a reply is awaited), queued commands (ended unsent, with
// one message at most, when Cancel or a lost line ends the one before), short replies,
// register commands and resets; a line lost during a page write, a verify
// read and a register read; the update through slow restarts, a restart that
// never ends and a line lost at the restart, each failure after page 0 was
// erased saying where the controller was left.

#include "FirmwareFixture.h"
#include "TestMain.h"

using namespace FirmwareFixture;

class TestFirmwareMachine : public QObject
{
    Q_OBJECT
    Rig rig;

private slots:
    void init() { rig.Start(); }
    void cleanup() { rig.Stop(); }

    void onePageWrittenAndVerified()
    {
        FirmwareLoader &loader = *rig.loader;
        loader.ImageBuffer().replace(3 * 128, 4, QByteArray::fromHex("01020304"));
        rig.Pages(3, 3);
        loader.SetShowVerifiedMessage(true);
        loader.RunEEPromStateMachine(FirmwareLoader::EE_CMD_WRITE);
        QCOMPARE(rig.progress.maximum, 4);
        QVERIFY(rig.WaitIdle());
        QCOMPARE(loader.FirmwareUpdateStatus(), qint32(FirmwareLoader::FW_OK));
        QCOMPARE(rig.Requests(80).size(), 1);
        QCOMPARE(rig.Requests(67).size(), 1);
        QCOMPARE(Page(rig.Requests(80).first()), 3);
        QCOMPARE(rig.sim->Memory(1, 1).mid(384, 128), loader.ImageBuffer().mid(384, 128));
        QCOMPARE(Texts(), QStringList{"Verified"});
        QCOMPARE(rig.progress.closed, 1);
        QVERIFY(!loader.MSComm1().PortOpen());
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
        rig.Pages(7, 7);
        rig.loader->RunEEPromStateMachine(FirmwareLoader::EE_CMD_READ);
        QVERIFY(rig.WaitIdle());
        QCOMPARE(rig.Requests(67).size(), sends);
        for (const QByteArray &r : rig.Requests(67))
            QCOMPARE(Page(r), 7);
        QCOMPARE(Texts(), message.isEmpty() ? QStringList{} : QStringList{message});
    }

    void exceptionToAPageWriteIsNotRetried()
    {
        rig.sim->QueueFault(SimFault::Make(SimFault::Exception, 4));
        rig.Pages(1, 5);
        rig.loader->RunEEPromStateMachine(FirmwareLoader::EE_CMD_WRITE);
        QVERIFY(rig.WaitIdle());
        QCOMPARE(rig.Requests(80).size(), 1);
        QCOMPARE(rig.loader->FirmwareUpdateStatus(), qint32(FirmwareLoader::FW_WRITE_FAILED));
        QCOMPARE(Texts(),
                 QStringList{"Communication Error: Exception Response\r\nException Code: Slave Device Failure"});
    }

    // Cancel ends the command at once, even while its reply is still awaited,
    // and leaves nothing behind for the next command.
    void cancelWhileAReplyIsAwaited_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("status");
        QTest::newRow("page write") << int(FirmwareLoader::EE_CMD_WRITE) << int(FirmwareLoader::FW_CANCELLED);
        QTest::newRow("verify read") << int(FirmwareLoader::EE_CMD_VERIFY) << int(FirmwareLoader::FW_CANCELLED);
        QTest::newRow("page read") << int(FirmwareLoader::EE_CMD_READ) << int(FirmwareLoader::FW_RUNNING);
        QTest::newRow("register read") << int(FirmwareLoader::EE_CMD_READ_REGISTER) << int(FirmwareLoader::FW_RUNNING);
    }
    void cancelWhileAReplyIsAwaited()
    {
        QFETCH(int, command);
        QFETCH(int, status);
        FirmwareLoader &loader = *rig.loader;
        // A controller that answers far later than any test lasts.
        rig.sim->SetReplyDelay(3600 * 1000);
        loader.mbMaster().SetmbTimeoutDuration(30000);
        loader.SetFirmwareUpdateStatus(FirmwareLoader::FW_RUNNING);
        rig.Pages(0, 50);
        loader.RunEEPromStateMachine(command, COMMAND_STATUS_PARAM);
        QVERIFY(QTest::qWaitFor([&] { return rig.sim->Requests().size() == 1; }, 60000));
        QVERIFY(loader.State() != FirmwareLoader::EE_IDLE);
        loader.Cancel();
        QCOMPARE(loader.State(), FirmwareLoader::EE_IDLE);
        QCOMPARE(loader.FirmwareUpdateStatus(), qint32(status));
        QVERIFY(!loader.MSComm1().PortOpen());
        QCOMPARE(rig.progress.closed, 1);
        QCOMPARE(Texts(), QStringList{});

        // The next command runs whole.
        rig.sim->SetReplyDelay(0);
        loader.mbMaster().SetmbTimeoutDuration(200);
        rig.Pages(0, 0);
        loader.RunEEPromStateMachine(FirmwareLoader::EE_CMD_READ);
        QVERIFY(rig.WaitIdle());
        QCOMPARE(rig.Requests(67).last(), RtuFrame::ExtendedReadRequest(1, 1, 0, 128));
        QCOMPARE(loader.ImageBuffer().left(128), rig.sim->Memory(1, 1).left(128));
    }

    // Cancel pressed as the first page write goes out: no further page is sent.
    void cancelStopsTheWrite()
    {
        FirmwareLoader &loader = *rig.loader;
        connect(rig.sim.get(), &SimulatedController::RequestTaken, &loader, [&loader] { loader.Cancel(); });
        rig.Pages(0, 50);
        loader.RunEEPromStateMachine(FirmwareLoader::EE_CMD_WRITE);
        QVERIFY(rig.WaitIdle());
        QCOMPARE(loader.FirmwareUpdateStatus(), qint32(FirmwareLoader::FW_CANCELLED));
        QCOMPARE(rig.Requests(80).size(), 1);
    }

    // The line closes, as an unplugged adapter does: the command ends with its
    // status, a message, the machine idle and the port closed.
    void lostLineEndsTheCommand_data()
    {
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("function");
        QTest::addColumn<int>("nth");
        QTest::addColumn<int>("status");
        QTest::newRow("page write") << int(FirmwareLoader::EE_CMD_WRITE) << int(FC_EXTENDED_WRITE) << 3
                                    << int(FirmwareLoader::FW_WRITE_FAILED);
        QTest::newRow("verify read") << int(FirmwareLoader::EE_CMD_WRITE) << int(FC_EXTENDED_READ) << 2
                                     << int(FirmwareLoader::FW_VERIFY_FAILED);
        QTest::newRow("register read") << int(FirmwareLoader::EE_CMD_READ_REGISTER) << int(FC_READ_HOLDING_REGISTERS)
                                       << 1 << int(FirmwareLoader::FW_RUNNING);
    }
    void lostLineEndsTheCommand()
    {
        QFETCH(int, command);
        QFETCH(int, function);
        QFETCH(int, nth);
        QFETCH(int, status);
        FirmwareLoader &loader = *rig.loader;
        // Long no-response times: only the lost line can end the command early.
        loader.mbMaster().SetmbTimeoutDuration(30000);
        loader.SetFirmwareUpdateStatus(FirmwareLoader::FW_RUNNING);
        rig.sim->CloseLineAt(quint8(function), nth);
        rig.Pages(0, 5);
        loader.RunEEPromStateMachine(command, COMMAND_STATUS_PARAM);
        QVERIFY(rig.WaitIdle());
        QCOMPARE(loader.FirmwareUpdateStatus(), qint32(status));
        QVERIFY(!loader.MSComm1().PortOpen());
        QCOMPARE(Texts().size(), 1);
        QVERIFY2(Texts().first().startsWith("The line to the controller was lost; the command has ended."),
                 qPrintable(Texts().first()));
        QCOMPARE(rig.Requests(function).size(), nth);
    }

    // A command given while another runs starts when that one has ended.
    void queuedCommand()
    {
        FirmwareLoader &loader = *rig.loader;
        loader.ImageBuffer()[0] = 0; // as the controller's boot flag
        rig.Pages(0, 5);
        loader.RunEEPromStateMachine(FirmwareLoader::EE_CMD_VERIFY);
        Awaited<std::optional<qint16>> status;
        loader.ReadTag(COMMAND_STATUS_PARAM, status.Done());
        QVERIFY(status.Wait());
        QVERIFY(status.Value());
        const QList<QByteArray> all = rig.sim->Requests();
        QCOMPARE(all.size(), 7);
        QCOMPARE(quint8(all.last().at(1)), quint8(FC_READ_HOLDING_REGISTERS));
    }

    // Cancel or a lost line ends the running command and every command
    // queued behind it: none sends its request, each continuation hears that
    // it got no answer, a queued verify ends cancelled or failed, and a lost
    // line is told once.
    void stoppedCommandEndsItsQueue_data()
    {
        QTest::addColumn<bool>("lost");
        QTest::addColumn<int>("status");
        QTest::newRow("Cancel") << false << int(FirmwareLoader::FW_CANCELLED);
        QTest::newRow("line lost") << true << int(FirmwareLoader::FW_VERIFY_FAILED);
    }
    void stoppedCommandEndsItsQueue()
    {
        QFETCH(bool, lost);
        QFETCH(int, status);
        FirmwareLoader &loader = *rig.loader;
        // Long no-response times: only Cancel or the line can end the first command.
        loader.mbMaster().SetmbTimeoutDuration(30000);
        loader.SetFirmwareUpdateStatus(FirmwareLoader::FW_RUNNING);
        connect(rig.sim.get(), &SimulatedController::RequestTaken, &loader, [&] {
            if (lost) {
                rig.sim->CloseLine();
            } else {
                rig.sim->QueueFault(SimFault::Make(SimFault::NoAnswer));
                loader.Cancel();
            }
        });
        QList<bool> answered;
        const auto note = [&answered](auto value) { answered.append(bool(value)); };
        loader.ReadTag(COMMAND_STATUS_PARAM, note);
        loader.ReadTag(MODEL_PARAM, note);
        loader.WriteTag(COMMAND_ENTRY_PARAM, qint16(CMD_ENTRY_CODE), note);
        loader.ReadAddressMode(note);
        rig.Pages(0, 0);
        loader.RunEEPromStateMachine(FirmwareLoader::EE_CMD_VERIFY);
        QVERIFY(rig.WaitIdle());
        QCOMPARE(rig.sim->Requests().size(), 1);
        QCOMPARE(answered, QList<bool>(4, false));
        QCOMPARE(loader.FirmwareUpdateStatus(), qint32(status));
        QCOMPARE(Texts().size(), lost ? 1 : 0);
        if (lost)
            QVERIFY2(Texts().first().startsWith("The line to the controller was lost; the command has ended."),
                     qPrintable(Texts().first()));
        QVERIFY(!loader.MSComm1().PortOpen());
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
        FirmwareLoader &loader = *rig.loader;
        loader.ImageBuffer()[0] = char(0xAA);
        loader.ImageBuffer()[1] = char(0xBB);
        if (!imageErased)
            loader.ImageBuffer()[5] = char(0x00);
        rig.sim->QueueFault(SimFault::Stray(RtuFrame::Reply(1, FC_EXTENDED_READ, QByteArray::fromHex("02AABB"))));
        rig.Pages(0, 0);
        loader.RunEEPromStateMachine(FirmwareLoader::EE_CMD_VERIFY);
        QVERIFY(rig.WaitIdle());
        if (imageErased) {
            QCOMPARE(loader.FirmwareUpdateStatus(), qint32(FirmwareLoader::FW_OK));
            QCOMPARE(Texts(), QStringList{});
        } else {
            QCOMPARE(loader.FirmwareUpdateStatus(), qint32(FirmwareLoader::FW_VERIFY_FAILED));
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
        rig.sim->SetParam(1, ADDR_MODE_PARAM, quint16(mode));
        Awaited<bool> reset;
        rig.loader->SendFullReset(reset.Done());
        QVERIFY(reset.Wait());
        QVERIFY(reset.Value());
        const QList<QByteArray> writes = rig.Requests(FC_WRITE_MULTIPLE_REGISTERS);
        QVERIFY(writes.size() >= 2);
        for (const QByteArray &w : writes)
            QCOMPARE(int(RtuFrame::Word(w, 2)), reg);
    }

    // The reset write is not answered (the controller restarts): no message.
    void resetIsSilent()
    {
        FirmwareLoader &loader = *rig.loader;
        rig.sim->SetRestartSilence(5000);
        Awaited<bool> reset;
        loader.SendFullReset(reset.Done());
        QVERIFY(reset.Wait());
        QVERIFY(reset.Value());
        QVERIFY(rig.WaitIdle());
        QCOMPARE(Texts(), QStringList{});
        const QList<QByteArray> writes = rig.Requests(FC_WRITE_MULTIPLE_REGISTERS);
        QCOMPARE(writes.size(), 1 + 3); // entry code, then the reset sent three times
        QCOMPARE(loader.RegisterValue(),
                 qint16(AddrModeTestPattern)); // the unanswered reset leaves the last good value
    }

    // A value that did not arrive is never handed out.
    void registerReadWithoutAnswer()
    {
        for (int i = 0; i < 3; ++i)
            rig.sim->QueueFault(SimFault::Make(SimFault::NoAnswer));
        Awaited<std::optional<qint16>> missed;
        rig.loader->ReadTag(COMMAND_STATUS_PARAM, missed.Done());
        QVERIFY(missed.Wait());
        QVERIFY(!missed.Value());
        QCOMPARE(Texts(), QStringList{"Communication Error: No Response Timeout\r\nException Code: None"});
        Awaited<std::optional<qint16>> answered;
        rig.loader->ReadTag(COMMAND_STATUS_PARAM, answered.Done());
        QVERIFY(answered.Wait());
        QCOMPARE(answered.Value(), std::optional<qint16>(0));
    }

    // --- the update sequence

    // A controller slow to come back from its restart is waited for.
    void slowRestartUpdates_data()
    {
        QTest::addColumn<int>("restartMs");
        QTest::newRow("2.5 s") << 2500;
        QTest::newRow("5 s") << 5000;
    }
    void slowRestartUpdates()
    {
        QFETCH(int, restartMs);
        QVERIFY(FirmwareLoader::BootLoaderWaitMs >= 10000);
        rig.sim->SetRestartSilence(restartMs);
        QByteArray image;
        QVERIFY(rig.loader->LoadUpdateFile(WriteFile("slow.hex", HexProgram(300, 9)), image));
        rig.loader->RunUpdate(image);
        QVERIFY(WaitFree(*rig.loader));
        QCOMPARE(Texts(), QStringList{"Verified"});
        QCOMPARE(rig.loader->FirmwareUpdateStatus(), qint32(FirmwareLoader::FW_OK));
        // The controller comes back running the new program.
        QVERIFY(QTest::qWaitFor([&] { return !rig.sim->Restarting(1); }, 60000));
        QVERIFY(!rig.sim->InBootLoader(1));
        const QByteArray memory = rig.sim->Memory(1, 1);
        QCOMPARE(quint8(memory.at(0)), quint8(0x00));
        QCOMPARE(memory.mid(128), image.mid(128));
    }

    // A controller that never comes back: the wait ends at its bound.
    void restartThatNeverEnds()
    {
        rig.sim->SetRestartSilence(3600 * 1000);
        rig.loader->SetBootLoaderWaitMs(1500);
        QByteArray image;
        QVERIFY(rig.loader->LoadUpdateFile(WriteFile("p.hex", HexProgram(10)), image));
        rig.loader->RunUpdate(image);
        QVERIFY(WaitFree(*rig.loader));
        QCOMPARE(Texts(),
                 (QStringList{"The controller did not answer within 1.5 s of its restart.",
                              "Loading Firmware Failed\r\nPage 0 is erased: the controller will start in "
                              "its boot loader. Running the update again to the end recovers it."}));
        QCOMPARE(rig.Requests(FC_EXTENDED_WRITE).size(), 1); // page 0 only
        QCOMPARE(rig.loader->State(), FirmwareLoader::EE_IDLE);
        QCOMPARE(rig.loader->FirmwareUpdateStatus(), qint32(FirmwareLoader::FW_UPDATE_FAILED));
    }

    // The line lost during the update ends it with its status and message.
    void lostLineEndsTheUpdate_data()
    {
        QTest::addColumn<int>("function");
        QTest::addColumn<int>("nth");
        QTest::addColumn<QString>("last");
        // Page 0 is written and verified first; reads 1 and 2 learn the
        // addressing mode, writes 1 to 4 are the entry code and the reset.
        QTest::newRow("page write") << int(FC_EXTENDED_WRITE) << 1 + 5
                                    << "Loading Firmware Failed\r\nFirmwareUpdateStatus = 3";
        QTest::newRow("verify read") << int(FC_EXTENDED_READ) << 1 + 3
                                     << "Loading Firmware Failed\r\nFirmwareUpdateStatus = 4";
        QTest::newRow("first read after the restart")
            << int(FC_READ_HOLDING_REGISTERS) << 3 << "Loading Firmware Failed";
    }
    void lostLineEndsTheUpdate()
    {
        QFETCH(int, function);
        QFETCH(int, nth);
        QFETCH(QString, last);
        FirmwareLoader &loader = *rig.loader;
        rig.sim->SetRestartSilence(2000);
        rig.sim->CloseLineAt(quint8(function), nth);
        // From the request before the last one on, only the lost line can end the wait.
        connect(rig.sim.get(), &SimulatedController::RequestTaken, &loader, [&, function, nth](const QByteArray &f) {
            const bool lastReset = quint8(f.at(1)) == FC_WRITE_MULTIPLE_REGISTERS && rig.Requests(f.at(1)).size() == 4;
            const bool before = quint8(f.at(1)) == function && rig.Requests(function).size() == nth - 1;
            if (function == FC_READ_HOLDING_REGISTERS ? lastReset : before)
                loader.mbMaster().SetmbTimeoutDuration(30000);
        });
        QByteArray image;
        QVERIFY(loader.LoadUpdateFile(WriteFile("p.hex", HexProgram(2000)), image));
        loader.RunUpdate(image);
        QVERIFY(WaitFree(loader));
        const QStringList texts = Texts();
        QCOMPARE(texts.size(), 2);
        QVERIFY2(texts.first().startsWith("The line to the controller was lost"), qPrintable(texts.first()));
        QVERIFY2(texts.last().startsWith(last + "\r\n") && SaysBootLoader(texts.last()), qPrintable(texts.last()));
        QVERIFY(loader.FirmwareUpdateStatus() != FirmwareLoader::FW_OK);
        QCOMPARE(loader.State(), FirmwareLoader::EE_IDLE);
        QVERIFY(!loader.MSComm1().PortOpen());
        QCOMPARE(rig.Requests(function).size(), nth);
    }
};

ARVEX_TEST_MAIN(TestFirmwareMachine)
#include "tst_FirmwareMachine.moc"
