// The simulated controller as the master sees it: addressing modes, several
// addresses, the command handshake, memory access, the factory table.

#include "RtuFrame.h"
#include "CommRig.h"
#include "RegisterMap.h"
#include "ScriptedMessages.h"
#include "SimulatedController.h"
#include "TestMain.h"

#include <QDir>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <functional>

namespace {

// A factory table with the given values, one record per parameter.
bool makeFactoryTable(const QString &path, const QStringList &values)
{
    // Every step is chained into ok, so a failed open or CREATE skips the later statements, and
    // the result is false if any step failed.
    bool ok = true;
    {
        // A named connection keeps this file away from the default connection, and the inner block
        // makes sure db and q are destroyed before removeDatabase, as Qt expects.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("make"));
        db.setDatabaseName(path);
        ok = db.open();
        QSqlQuery q(db);
        ok = ok
            && q.exec(QStringLiteral("CREATE TABLE Settings (Min TEXT, Max TEXT, Attributes TEXT, Preset TEXT, "
                                     "Value TEXT, Name TEXT, Block TEXT)"));
        for (const QString &v : values) {
            // Only Value changes from record to record; the other columns get the same fixed text
            // in every row, and the statement is prepared again for each record.
            q.prepare(QStringLiteral("INSERT INTO Settings VALUES ('0', '65535', '0', '0', ?, 'P', '0')"));
            q.addBindValue(v);
            ok = ok && q.exec();
        }
        db.close();
    }
    // Done outside the block, after every object using the connection has gone.
    QSqlDatabase::removeDatabase(QStringLiteral("make"));
    return ok;
}

} // namespace

// Each test function gets a fresh simulator and rig from init, so devices, parameters and restarts
// never carry over between tests.
class TestSimulator : public QObject
{
    Q_OBJECT

    SimulatedController *sim = nullptr;
    // Created after the simulator; each test opens it on the simulator's line itself once its
    // devices are added.
    CommRig *rig = nullptr;

    // Sends a request and waits for its outcome.
    int ask(const std::function<bool()> &send)
    {
        // Only events added after send count; -1 means the request was not started or nothing
        // arrived within 5 s.
        const int before = int(rig->events.size());
        if (!send())
            return -1;
        if (!QTest::qWaitFor([&] { return rig->events.size() > before; }, 5000))
            return -1;
        return rig->events.last();
    }
    int read(quint8 address, qint16 reg, qint16 count, quint8 mode = 0)
    {
        // mode is the master's addressing mode for this request, not the device's; the two must
        // match for a register to reach the parameter of the same number.
        return ask([&] { return rig->master.mmRead(address, reg, count, mode); });
    }
    int write(quint8 address, qint16 reg, quint16 value, quint8 mode = 0)
    {
        return ask([&] { return rig->master.mmWrite(address, reg, {value}, mode); });
    }
    // Register k of the last reply, high byte first, after address, function and count: for k = 1
    // bytes 5 and 6.
    quint16 value(int k = 0) const
    {
        const QByteArray f = rig->master.mbRxFrame();
        return quint16((quint8(f.at(3 + 2 * k)) << 8) | quint8(f.at(4 + 2 * k)));
    }
    quint16 readValue(quint8 address, qint16 reg, quint8 mode = 0)
    {
        // Any outcome other than a received frame gives 0xDEAD instead of reading a stale frame,
        // so the caller's comparison fails on it.
        if (read(address, reg, 1, mode) != ModbusMaster::MB_FRAME_RECEIVED)
            return 0xDEAD;
        return value();
    }

private slots:
    void init()
    {
        ScriptedMessages::Instance().Clear();
        // Start must succeed before the rig can open the line it creates; its error text is
        // printed when it fails.
        sim = new SimulatedController;
        QString error;
        QVERIFY2(sim->Start(&error), qPrintable(error));
        rig = new CommRig;
    }
    void cleanup()
    {
        // The rig goes first, while the line its port is open on still exists.
        delete rig;
        delete sim;
    }

    void plainImage()
    {
        // 547 parameters, a 0x5555 (21845) and 0xAAAA pattern in parameters 1 and 2, parameter 15
        // holding the count 547, zeros at both ends.
        const QVector<quint16> image = SimulatedController::PlainImage();
        QCOMPARE(image.size(), 547);
        QCOMPARE(image.at(1), quint16(21845));
        QCOMPARE(image.at(2), quint16(0xAAAA));
        QCOMPARE(image.at(15), quint16(547));
        QCOMPARE(image.at(0), quint16(0));
        QCOMPARE(image.at(546), quint16(0));
    }

    void addressModes_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("pattern");
        QTest::addColumn<int>("countRegister");
        // Each row gives the device's mode, what register 1 reads as sent unadjusted, and the
        // register that reaches parameter 15.
        QTest::newRow("mode 0") << 0 << 0x5555 << 15;
        QTest::newRow("mode 1") << 1 << 0xAAAA << 14;
    }
    void addressModes()
    {
        QFETCH(int, mode);
        QFETCH(int, pattern);
        QFETCH(int, countRegister);
        sim->AddDevice(1, mode);
        rig->Open(sim->SlavePath());
        // The address test sends register 1 unadjusted.
        QCOMPARE(readValue(1, 1), quint16(pattern));
        // In mode 1 register 14 reaches parameter 15, the count 547.
        QCOMPARE(readValue(1, qint16(countRegister)), quint16(547));
        // The master's adjustment for the device's mode reaches the parameter itself.
        QCOMPARE(readValue(1, 15, quint8(mode)), quint16(547));
        // With the master's mode matching the device's, register 300 reaches parameter 300 in both
        // rows.
        QCOMPARE(write(1, 300, 4321, quint8(mode)), int(ModbusMaster::MB_FRAME_RECEIVED));
        QCOMPARE(sim->Param(1, 300), quint16(4321));
        // The whole first scan block, parameter 0 included.
        QCOMPARE(read(1, 0, 125, quint8(mode)), int(ModbusMaster::MB_FRAME_RECEIVED));
        QCOMPARE(value(1), quint16(0x5555));
        QCOMPARE(value(15), quint16(547));
        // The last parameter, and one past it.
        QCOMPARE(read(1, 546, 1, quint8(mode)), int(ModbusMaster::MB_FRAME_RECEIVED));
        // Two registers from 546 would reach parameter 547, past the last, so the read is refused
        // with code 2.
        QCOMPARE(read(1, 546, 2, quint8(mode)), int(ModbusMaster::MB_EXCEPTION));
        QCOMPARE(rig->master.mbExceptionCode(), 2);
    }

    void writingTheModeSwitchesIt()
    {
        sim->AddDevice(1, 0);
        rig->Open(sim->SlavePath());
        // Parameter 189 holds the device's mode: writing 1 switches it, and the next accesses must
        // use mode 1.
        QCOMPARE(write(1, 189, 1, 0), int(ModbusMaster::MB_FRAME_RECEIVED));
        QCOMPARE(sim->AddressMode(1), 1);
        QCOMPARE(readValue(1, 1), quint16(0xAAAA));
        // Now in mode 1, the master has to send mode 1 to reach parameter 189 again; writing 0
        // returns the device to mode 0.
        QCOMPARE(write(1, 189, 0, 1), int(ModbusMaster::MB_FRAME_RECEIVED));
        QCOMPARE(readValue(1, 1), quint16(0x5555));
        // Only 0 and 1 are accepted; 2 is refused with code 3 and the mode stays as it was.
        QCOMPARE(write(1, 189, 2, 0), int(ModbusMaster::MB_EXCEPTION));
        QCOMPARE(rig->master.mbExceptionCode(), 3);
        QCOMPARE(sim->AddressMode(1), 0);
    }

    void severalAddresses()
    {
        sim->AddDevice(1, 0);
        sim->AddDevice(3, 1);
        rig->Open(sim->SlavePath());
        // Device 3 is in mode 1, so the write uses mode 1 to reach its parameter 40; device 1's
        // parameter 40 is left at 0.
        QCOMPARE(write(3, 40, 7, 1), int(ModbusMaster::MB_FRAME_RECEIVED));
        QCOMPARE(sim->Param(3, 40), quint16(7));
        QCOMPARE(sim->Param(1, 40), quint16(0));
        // No device at address 2, so the request goes unanswered.
        QCOMPARE(read(2, 1, 1), int(ModbusMaster::MB_NO_RESPONSE));
        // Register 1 sent unadjusted shows each device's own mode: 0x5555 for device 1, 0xAAAA for
        // device 3.
        QCOMPARE(readValue(1, 1), quint16(0x5555));
        QCOMPARE(readValue(3, 1), quint16(0xAAAA));
    }

    void commandHandshake()
    {
        sim->AddDevice(1, 0);
        // The silence set here is how long the controller stays quiet after a reset or
        // re-initialise.
        sim->SetRestartSilence(300);
        rig->Open(sim->SlavePath());
        const auto command = [&](quint16 code) { return write(1, COMMAND_ENTRY_PARAM, code); };
        const auto status = [&] { return readValue(1, COMMAND_STATUS_PARAM); };
        const int ok = ModbusMaster::MB_FRAME_RECEIVED;

        // A command without the entry code, or an unknown code, is refused in the status.
        QCOMPARE(command(CMD_SAVE_PERMANENT), ok);
        QCOMPARE(status(), quint16(CMD_STATUS_ERROR));
        QCOMPARE(command(CMD_ENTRY_CODE), ok);
        QCOMPARE(status(), quint16(CMD_STATUS_READY));
        QCOMPARE(command(77), ok);
        QCOMPARE(status(), quint16(CMD_STATUS_ERROR));

        // Save, change, load back.
        QCOMPARE(write(1, 100, 11), ok);
        QCOMPARE(command(CMD_ENTRY_CODE), ok);
        QCOMPARE(command(CMD_SAVE_PERMANENT), ok);
        QCOMPARE(status(), quint16(CMD_STATUS_DONE));
        QCOMPARE(command(CMD_SAVE_PERMANENT), ok); // the entry code opens one command only
        QCOMPARE(status(), quint16(CMD_STATUS_ERROR));
        QCOMPARE(write(1, 100, 22), ok);
        QCOMPARE(command(CMD_ENTRY_CODE), ok);
        QCOMPARE(command(CMD_LOAD_PERMANENT), ok);
        QCOMPARE(status(), quint16(CMD_STATUS_DONE));
        QCOMPARE(sim->Param(1, 100), quint16(11));

        // Reset: the write goes unanswered, the controller is silent a while,
        // then comes back with its permanent parameters.
        QCOMPARE(write(1, 100, 33), ok);
        QCOMPARE(command(CMD_ENTRY_CODE), ok);
        // The reset write itself is not answered, so the master reports no response, and the
        // controller is still restarting right after.
        QCOMPARE(command(CMD_RESET), int(ModbusMaster::MB_NO_RESPONSE));
        QVERIFY(sim->Restarting(1));
        QVERIFY(QTest::qWaitFor([&] { return !sim->Restarting(1); }, 5000));
        // The 33 written before the reset was never saved, so parameter 100 comes back as the
        // saved 11, and the status still reads done.
        QCOMPARE(readValue(1, 100), quint16(11));
        QCOMPARE(status(), quint16(CMD_STATUS_DONE));

        // Re-initialise: back to the factory values.
        QCOMPARE(command(CMD_ENTRY_CODE), ok);
        QCOMPARE(command(CMD_REINITIALIZE), int(ModbusMaster::MB_NO_RESPONSE));
        QVERIFY(QTest::qWaitFor([&] { return !sim->Restarting(1); }, 5000));
        // Re-initialising returns the factory values, 0 for parameter 100, while parameter 1 keeps
        // its pattern.
        QCOMPARE(readValue(1, 100), quint16(0));
        QCOMPARE(readValue(1, 1), quint16(0x5555));
    }

    // Changes not made permanent are reported in parameter 491 until saved or
    // thrown away by a restart; the program's own write to it is ignored.
    void notPermanentMark()
    {
        sim->AddDevice(1, 0);
        sim->SetRestartSilence(100);
        rig->Open(sim->SlavePath());
        const int ok = ModbusMaster::MB_FRAME_RECEIVED;
        const int mark = NOT_PERMANENT_PARAM;
        QCOMPARE(readValue(1, mark), quint16(0));
        QCOMPARE(write(1, 100, 5), ok);
        // Writing parameter 100 sets the mark to 1.
        QCOMPARE(readValue(1, mark), quint16(1));
        QCOMPARE(write(1, mark, 0), ok);
        // A write of 0 to the mark is answered but leaves it at 1.
        QCOMPARE(readValue(1, mark), quint16(1));
        QCOMPARE(write(1, COMMAND_ENTRY_PARAM, CMD_ENTRY_CODE), ok);
        QCOMPARE(write(1, COMMAND_ENTRY_PARAM, CMD_SAVE_PERMANENT), ok);
        // Saving clears the mark.
        QCOMPARE(readValue(1, mark), quint16(0));

        QCOMPARE(write(1, 100, 6), ok);
        QCOMPARE(write(1, COMMAND_ENTRY_PARAM, CMD_ENTRY_CODE), ok);
        QCOMPARE(write(1, COMMAND_ENTRY_PARAM, CMD_RESET), int(ModbusMaster::MB_NO_RESPONSE));
        QVERIFY(QTest::qWaitFor([&] { return !sim->Restarting(1); }, 5000));
        // The reset throws away the unsaved 6, so parameter 100 reads the saved 5 and the mark is
        // 0 again.
        QCOMPARE(readValue(1, mark), quint16(0));
        QCOMPARE(readValue(1, 100), quint16(5));
    }

    // A queued command fault takes the next write of the command parameter:
    // refused (status 4, the register closed) or ignored (status unchanged).
    void commandFaults()
    {
        sim->AddDevice(1, 0);
        rig->Open(sim->SlavePath());
        const int ok = ModbusMaster::MB_FRAME_RECEIVED;
        sim->QueueCommandFault(SimulatedController::CommandRefused);
        sim->QueueCommandFault(SimulatedController::CommandIgnored);
        // A read does not use up a queued fault; both are still waiting afterwards.
        QCOMPARE(readValue(1, 100), quint16(0));
        QCOMPARE(sim->PendingCommandFaults(), 2);
        QCOMPARE(write(1, COMMAND_ENTRY_PARAM, CMD_ENTRY_CODE), ok);
        // The first entry code meets the refused fault: the status reads error and the command
        // register stays closed.
        QCOMPARE(readValue(1, COMMAND_STATUS_PARAM), quint16(CMD_STATUS_ERROR));
        QCOMPARE(write(1, COMMAND_ENTRY_PARAM, CMD_ENTRY_CODE), ok);
        // The second entry code meets the ignored fault; the status is left as it was, still the
        // error from before.
        QCOMPARE(readValue(1, COMMAND_STATUS_PARAM), quint16(CMD_STATUS_ERROR));
        QCOMPARE(sim->PendingCommandFaults(), 0);
        QCOMPARE(write(1, COMMAND_ENTRY_PARAM, CMD_ENTRY_CODE), ok);
        // With no faults left, the third entry code opens the register normally.
        QCOMPARE(readValue(1, COMMAND_STATUS_PARAM), quint16(CMD_STATUS_READY));
        // The refused entry code left the register closed; this one opened it.
        QCOMPARE(write(1, COMMAND_ENTRY_PARAM, CMD_SAVE_PERMANENT), ok);
        QCOMPARE(readValue(1, COMMAND_STATUS_PARAM), quint16(CMD_STATUS_DONE));
    }

    void requestsDuringARestartGoUnanswered()
    {
        sim->AddDevice(1, 0);
        // A long silence keeps the controller restarting while the next read runs, so that read
        // goes unanswered too.
        sim->SetRestartSilence(2000);
        rig->Open(sim->SlavePath());
        QCOMPARE(write(1, COMMAND_ENTRY_PARAM, CMD_ENTRY_CODE), int(ModbusMaster::MB_FRAME_RECEIVED));
        QCOMPARE(write(1, COMMAND_ENTRY_PARAM, CMD_RESET), int(ModbusMaster::MB_NO_RESPONSE));
        QCOMPARE(read(1, 1, 1), int(ModbusMaster::MB_NO_RESPONSE));
    }

    void diagnosticsAndMemory()
    {
        sim->AddDevice(5, 0);
        rig->Open(sim->SlavePath());
        QCOMPARE(ask([&] { return rig->master.mmDiagnostic(5, 0, qint16(0xAA55)); }),
                 int(ModbusMaster::MB_FRAME_RECEIVED));
        // Subfunction 0 echoes the data 0xAA55 back to address 5.
        QCOMPARE(rig->master.mbRxFrame(), QByteArray::fromHex("05080000AA555F10"));
        QCOMPARE(ask([&] { return rig->master.mmDiagnostic(5, 1, 0); }), int(ModbusMaster::MB_EXCEPTION));
        // Subfunction 1 is refused with code 1.
        QCOMPARE(rig->master.mbExceptionCode(), 1);

        const QByteArray page = QByteArray::fromHex("00112233445566778899");
        // Writes 8 bytes of page starting at offset 2, that is 22 to 99, to address 0x01FF80 of
        // area 2.
        QCOMPARE(ask([&] { return rig->master.mmExtendedWrite(5, 2, 0x01FF80, page, 2, 8, 0); }),
                 int(ModbusMaster::MB_FRAME_RECEIVED));
        QCOMPARE(sim->Memory(5, 2).mid(0x01FF80, 8), page.mid(2, 8));
        // The same address in area 1 still holds 0xFF, so areas are separate.
        QCOMPARE(sim->Memory(5, 1).mid(0x01FF80, 8), QByteArray(8, char(0xFF)));
        QCOMPARE(ask([&] { return rig->master.mmExtendedRead(5, 2, 0x01FF7F, 10, 0); }),
                 int(ModbusMaster::MB_FRAME_RECEIVED));
        // A read of 10 from one byte before the written block returns its count 10, then 0xFF, the
        // 8 written bytes and another 0xFF.
        QCOMPARE(rig->master.mbRxFrame().mid(2, 11),
                 QByteArray(1, char(10)) + QByteArray(1, char(0xFF)) + page.mid(2, 8) + QByteArray(1, char(0xFF)));
        // Past the end of the memory, and an unknown area.
        QCOMPARE(ask([&] { return rig->master.mmExtendedRead(5, 1, 0x01FFFF, 2, 0); }),
                 int(ModbusMaster::MB_EXCEPTION));
        QCOMPARE(rig->master.mbExceptionCode(), 2);
        // Area 3 is refused as well; its exception code is not checked here.
        QCOMPARE(ask([&] { return rig->master.mmExtendedRead(5, 3, 0, 2, 0); }), int(ModbusMaster::MB_EXCEPTION));
        // 126 registers is more than one read may ask for, so it is refused with code 3.
        QCOMPARE(read(5, 0, 126), int(ModbusMaster::MB_EXCEPTION));
        QCOMPARE(rig->master.mbExceptionCode(), 3);
    }

    void unknownFunctionAndLineNoise()
    {
        sim->AddDevice(1, 0);
        // A plain port on the simulator's line, used to send bytes the master would never send.
        SerialPortObject raw;
        raw.SetCommPort(sim->SlavePath());
        raw.SetPortOpen(true);
        // Noise, then a pause, then an unknown function: refused with exception 1.
        raw.Output(QByteArray::fromHex("FF00FF"));
        // The pause ends the noise as a frame of its own, so it is thrown away without spoiling
        // the request that follows.
        QTest::qWait(80);
        raw.Output(RtuFrame::WithCrc(QByteArray::fromHex("010400000001")));
        QVERIFY(QTest::qWaitFor([&] { return raw.InBufferCount() >= 5; }, 5000));
        // Function 4 is answered with function 0x84 and exception 1: five bytes with the CRC,
        // hence the wait for at least 5.
        QCOMPARE(raw.Input(), RtuFrame::WithCrc(QByteArray::fromHex("018401")));
        // A request with a broken CRC is ignored; the next good one is answered.
        QByteArray broken = RtuFrame::WithCrc(QByteArray::fromHex("010300010001"));
        // Flipping the low bit of the last CRC byte breaks the check; the body is left untouched.
        broken[7] = char(broken.at(7) ^ 1);
        raw.Output(broken);
        QTest::qWait(80);
        raw.Output(RtuFrame::WithCrc(QByteArray::fromHex("010300010001")));
        QVERIFY(QTest::qWaitFor([&] { return raw.InBufferCount() >= 7; }, 5000));
        // The broken request got no answer, so the buffer holds only the reply to the good one:
        // register 1 as 0x5555, seven bytes with the CRC.
        QCOMPARE(raw.Input(), RtuFrame::WithCrc(QByteArray::fromHex("0103025555")));
    }

    void factoryTable()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("QXPIDpre.fil"));
        QStringList values;
        for (int i = 0; i < 40; ++i)
            values << QStringLiteral("0");
        // Record 15 gives the parameter count, so only the first 30 of the 40 records are loaded.
        values[15] = QStringLiteral("30"); // 30 parameters; the extra records are ignored
        values[20] = QStringLiteral("1234");
        // -5 is stored as 16-bit two's complement, 0xFFFB.
        values[21] = QStringLiteral("-5");
        // The table's 7 for parameter 1 is overridden, so the pattern 0x5555 stays.
        values[1] = QStringLiteral("7"); // the controller's own pattern wins
        QVERIFY(makeFactoryTable(path, values));

        QString error;
        // The table is loaded before the device is added, so the device starts from its values.
        QVERIFY2(sim->LoadFactoryTable(path, &error), qPrintable(error));
        sim->AddDevice(1, 0);
        QCOMPARE(sim->ParamCount(1), 30);
        QCOMPARE(sim->Param(1, 20), quint16(1234));
        QCOMPARE(sim->Param(1, 21), quint16(0xFFFB));
        QCOMPARE(sim->Param(1, 1), quint16(0x5555));
        QCOMPARE(sim->Param(1, 15), quint16(30));
    }

    void badFactoryTables()
    {
        QTemporaryDir dir;
        QString error;
        const QString missing = dir.filePath(QStringLiteral("missing.fil"));
        QVERIFY(!sim->LoadFactoryTable(missing, &error));
        QVERIFY2(error.contains(missing), qPrintable(error));
        // SQLite would otherwise create the file on opening it; the loader must not leave one
        // behind.
        QVERIFY(!QFileInfo::exists(missing)); // not created by the attempt

        const QString bad = dir.filePath(QStringLiteral("bad.fil"));
        QStringList values(20, QStringLiteral("0"));
        values[15] = QStringLiteral("20");
        values[7] = QStringLiteral("abc");
        QVERIFY(makeFactoryTable(bad, values));
        QVERIFY(!sim->LoadFactoryTable(bad, &error));
        // A value that is not a number fails the load with an error naming its record.
        QVERIFY2(error.contains(QStringLiteral("record 7")), qPrintable(error));

        QFile notADatabase(dir.filePath(QStringLiteral("text.fil")));
        QVERIFY(notADatabase.open(QIODevice::WriteOnly));
        notADatabase.write("this is not a database\n");
        notADatabase.close();
        // A file that is not a database is refused as well.
        QVERIFY(!sim->LoadFactoryTable(notADatabase.fileName(), &error));

        // The image in use is untouched by the failures.
        QCOMPARE(sim->FactoryImage().size(), 547);
    }

    void shippedFactoryTable()
    {
        const QString path = qEnvironmentVariable("ARVEXQX_BIN_DIR") + QStringLiteral("/QXPIDpre.fil");
        // Skipped, not failed, when the build has not put the file in ARVEXQX_BIN_DIR.
        if (!QFileInfo(path).isFile())
            QSKIP("the factory database is not part of this build yet");
        QString error;
        QVERIFY2(sim->LoadFactoryTable(path, &error), qPrintable(error));
        // The shipped table must keep the same rules: parameter 15 equals the number of parameters
        // and parameter 1 holds the pattern.
        QCOMPARE(sim->FactoryImage().at(15), quint16(sim->FactoryImage().size()));
        QCOMPARE(sim->FactoryImage().at(1), quint16(0x5555));
    }
};

ARVEX_TEST_MAIN(TestSimulator)
#include "tst_Simulator.moc"
