// Our master against a Modbus RTU server we did not write: the pymodbus
// project's, on a pseudo-terminal (pymodbus_rtu_server.py beside this file).

#include "CommRig.h"
#include "ScriptedMessages.h"
#include "TestMain.h"

#include <QProcess>
#include <QStandardPaths>

#include <functional>

namespace {

// Python statement handed to each candidate with -c; the probe only succeeds when every one of
// these modules imports, so the interpreter picked later can also run the server script's imports.
const char *const Imports = "import pymodbus.server.async_io, pymodbus.datastore, pymodbus.transaction, serial_asyncio";

// A Python that has pymodbus; empty when none has.
QString pythonWithPymodbus()
{
    // Candidates are tried in order: the ARVEX_PYTHON override first, then the fixed system path,
    // then whatever python3 the PATH finds, so an explicit setting always wins over the defaults.
    QStringList candidates;
    if (!qEnvironmentVariableIsEmpty("ARVEX_PYTHON"))
        candidates << qEnvironmentVariable("ARVEX_PYTHON");
    candidates << QStringLiteral("/usr/bin/python3") << QStandardPaths::findExecutable(QStringLiteral("python3"));
    for (const QString &python : std::as_const(candidates)) {
        // findExecutable returns an empty string when no python3 is on the PATH; skipping empties
        // avoids starting a process with no program.
        if (python.isEmpty())
            continue;
        QProcess probe;
        probe.start(python, {QStringLiteral("-c"), QString::fromLatin1(Imports)});
        // Each probe may take up to 20 s; a timeout, a crash or a nonzero exit (a failed import)
        // moves on to the next candidate, and the first that passes is returned.
        if (probe.waitForFinished(20000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0)
            return python;
    }
    // Empty tells initTestCase to skip the whole test rather than fail it.
    return QString();
}

} // namespace

// One server process and one rig serve every test function in turn, so state carries over between
// them: registers written in one test stay written for the next.
class TestPyModbusPeer : public QObject
{
    Q_OBJECT

    QProcess server;
    // Created only after the server has reported its line, so it stays null when the test is
    // skipped and again after cleanupTestCase.
    CommRig *rig = nullptr;

    // Returns the event the master reports for one request, or -1 when send refuses to start it or
    // nothing arrives in time; the count taken before sending is what tells a new event from an
    // old one.
    int ask(const std::function<bool()> &send)
    {
        const int before = int(rig->events.size());
        if (!send())
            return -1;
        // Only events added after send count; 5 s is generous next to the 1000 timeout set on the
        // master, so the master's own no-response event normally arrives first.
        if (!QTest::qWaitFor([&] { return rig->events.size() > before; }, 5000))
            return -1;
        // The newest event is taken; if several arrived while waiting, the earlier ones are not
        // looked at.
        return rig->events.last();
    }

private slots:
    void initTestCase()
    {
        const QString python = pythonWithPymodbus();
        if (python.isEmpty())
            QSKIP("python3-pymodbus is not installed (no Python here imports pymodbus)");
        // ARVEXQX_SOURCE_DIR must point at the source tree; when it is unset the path starts with
        // "/tests" and the isFile check below fails with that path printed.
        const QString script =
            qEnvironmentVariable("ARVEXQX_SOURCE_DIR") + QStringLiteral("/tests/comm/pymodbus_rtu_server.py");
        QVERIFY2(QFileInfo(script).isFile(), qPrintable(script));
        // The server's error output goes straight to the test log, while its standard output stays
        // readable here for the device path.
        server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server.start(python, {script, QStringLiteral("--unit"), QStringLiteral("1")});
        QVERIFY(server.waitForStarted(10000));
        // Waits for the first output line, but also stops waiting if the server exits, so a broken
        // script fails at the path check instead of after the full 20 s.
        QVERIFY(QTest::qWaitFor([&] { return server.canReadLine() || server.state() != QProcess::Running; }, 20000));
        // The server's first output line is the pseudo-terminal it listens on; the check below
        // wants a /dev path and prints whatever came instead.
        const QString path = QString::fromLocal8Bit(server.readLine()).trimmed();
        QVERIFY2(path.startsWith(QLatin1String("/dev/")), qPrintable(path));
        rig = new CommRig;
        // This checks what is said, not how fast: an interpreter on a busy
        // machine may take longer than a controller to answer.
        rig->master.SetmbTimeoutDuration(1000);
        rig->Open(path);
    }
    void cleanupTestCase()
    {
        // The rig goes first, so the master's port is closed before the server and its
        // pseudo-terminal go away.
        delete rig;
        rig = nullptr;
        if (server.state() != QProcess::NotRunning) {
            server.closeWriteChannel(); // the server ends when its input closes
            // A server that does not exit within 5 s of losing its input is killed, and the second
            // wait reaps it so no process outlives the test.
            if (!server.waitForFinished(5000)) {
                server.kill();
                server.waitForFinished(5000);
            }
        }
    }
    // Clears messages left by an earlier test so the count checked in exceptionReply covers only
    // that test.
    void init() { ScriptedMessages::Instance().Clear(); }

    void readHoldingRegisters()
    {
        QCOMPARE(ask([&] { return rig->master.mmRead(1, 10, 3, 0); }), int(ModbusMaster::MB_FRAME_RECEIVED));
        // The first nine bytes are address, function, byte count 6 and three registers; the CRC
        // after them is left to the master's own check.
        QCOMPARE(rig->master.mbRxFrame().mid(0, 9), Hex("01 03 06 00 6E 00 6F 00 70"));
        // Addressing mode 1 sends the register one lower.
        QCOMPARE(ask([&] { return rig->master.mmRead(1, 11, 1, 1); }), int(ModbusMaster::MB_FRAME_RECEIVED));
        // Register 11 in mode 1 goes out as 10, so its value is the first register of the read
        // above: bytes 3 and 4 of the frame.
        QCOMPARE(rig->master.mbRxFrame().mid(3, 2), Hex("00 6E"));
        // The largest read.
        QCOMPARE(ask([&] { return rig->master.mmRead(1, 0, 100, 0); }), int(ModbusMaster::MB_FRAME_RECEIVED));
        // A read of 100 registers returns 1 address + 1 function + 1 count + 200 data + 2 CRC =
        // 205 bytes.
        QCOMPARE(rig->master.mbRxFrame().size(), 205);
    }

    void writeMultipleRegisters()
    {
        QCOMPARE(ask([&] {
                     return rig->master.mmWrite(1, 20, {0x2A, 0x2B}, 0);
                 }),
                 int(ModbusMaster::MB_FRAME_RECEIVED));
        // The reply to function 16 echoes the start address 0x0014 (20) and the quantity 2 given
        // to mmWrite, followed by its CRC.
        QCOMPARE(rig->master.mbRxFrame(), Hex("01 10 00 14 00 02 01 CC"));
        QCOMPARE(ask([&] { return rig->master.mmRead(1, 20, 2, 0); }), int(ModbusMaster::MB_FRAME_RECEIVED));
        // Reading the same two registers back shows the server kept both written values.
        QCOMPARE(rig->master.mbRxFrame().mid(3, 4), Hex("00 2A 00 2B"));
    }

    void diagnostics()
    {
        QCOMPARE(ask([&] { return rig->master.mmDiagnostic(1, 0, qint16(0xAA55)); }),
                 int(ModbusMaster::MB_FRAME_RECEIVED));
        // Subfunction 0 returns the request's data unchanged, so the reply repeats 0xAA55 as sent.
        QCOMPARE(rig->master.mbRxFrame(), Hex("01 08 00 00 AA 55 5E 94"));
    }

    void exceptionReply()
    {
        // Register 200 is outside what the server holds, so it answers with function 0x83 (3 with
        // the high bit set) and exception code 2.
        QCOMPARE(ask([&] { return rig->master.mmRead(1, 200, 1, 0); }), int(ModbusMaster::MB_EXCEPTION));
        QCOMPARE(rig->master.mbRxFrame(), Hex("01 83 02 C0 F1"));
        QCOMPARE(rig->master.mbExceptionDesc(), QStringLiteral("Illegal Data Address"));
        // Nobody at address 2.
        QCOMPARE(ask([&] { return rig->master.mmRead(2, 0, 1, 0); }), int(ModbusMaster::MB_NO_RESPONSE));
        QCOMPARE(rig->master.mbExceptionCode(), 2);
        // The failures above are expected to end without any scripted message being recorded.
        QCOMPARE(ScriptedMessages::Instance().Count(), 0);
    }
};

ARVEX_TEST_MAIN(TestPyModbusPeer)
#include "tst_PyModbusPeer.moc"
