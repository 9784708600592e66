// Auto Configure against the simulated controller: devices at several
// addresses in both addressing modes, silent and failing devices, counts the
// program cannot take.

#include "ClassArvexQXDevices.h"
#include "ClassQXPID.h"
#include "Devices.h"
#include "GlobalDevices.h"
#include "GlobalFactoryDatabase.h"
#include "ModbusMaster.h"
#include "RtuFrame.h"
#include "NetworkAutoConfig.h"
#include "ScriptedMessages.h"
#include "SimulatedController.h"
#include "TestMain.h"

#include <QFile>
#include <memory>

namespace {

// Every test acts on the program's global device collection, so init and cleanup both empty it.
ClassArvexQXDevices &devices() { return Global::MainDevices().AvxQx(); }

void emptyDevices()
{
    // Always removes item 1 until none are left, clearing its modified flag first.
    while (devices().Count() > 0) {
        devices().Item(1)->SetSoftwareModifiedFlag(false);
        devices().Remove(1);
    }
}

// A device of the collection at this address.
ClassQXPID *addDevice(quint8 address)
{
    // The name "Arvex QX <address>" appears later in the refused-count message. The flag is
    // cleared so the new device starts out unmodified.
    ClassQXPID *d = devices().Add(QStringLiteral("Arvex QX %1").arg(address), address);
    d->SetSoftwareModifiedFlag(false);
    return d;
}

// The first byte of each request is the slave address, so this lists the addresses in the order
// the simulator took them, retries included.
QList<int> addressesAsked(const SimulatedController &sim)
{
    QList<int> asked;
    for (const QByteArray &f : sim.Requests())
        asked << quint8(f.at(0));
    return asked;
}

} // namespace

// Lets a SimFault be held in a QVariant, so that QList<SimFault> can be a test data column.
Q_DECLARE_METATYPE(SimFault)

namespace {

// One CommError as received: the device key, the state text and the exception text.
struct CommErrorSeen
{
    QString key, state, exception;
};

} // namespace

class TestNetworkAutoConfig : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimulatedController> sim;
    std::unique_ptr<NetworkAutoConfig> chain;
    // Keys in the order that DeviceSelected and CountStored were emitted.
    QStringList selected, stored;
    QList<CommErrorSeen> errors;
    // Counts RunEnded signals; run() waits for this number to rise.
    int ended = 0;

    void makeChain()
    {
        // A new chain in each test, so no retry or error count carries over from an earlier test.
        chain = std::make_unique<NetworkAutoConfig>();
        // Short times: the simulator answers within a few milliseconds.
        chain->SetTimings(150, 20);
        connect(chain.get(), &NetworkAutoConfig::DeviceSelected, this, [this](const QString &k) { selected << k; });
        connect(chain.get(), &NetworkAutoConfig::CountStored, this, [this](const QString &k) { stored << k; });
        connect(chain.get(), &NetworkAutoConfig::CommError, this,
                [this](const QVariant &i, const QString &s, const QString &e) {
                    // The device identifier arrives as a QVariant and is kept as text, so it can
                    // be compared with device keys.
                    errors.append({i.toString(), s, e});
                });
        connect(chain.get(), &NetworkAutoConfig::RunEnded, this, [this] { ++ended; });
    }

    // Runs Auto Configure to its end.
    void run()
    {
        // Compares with the count taken before the start, so run() works when a test calls it
        // twice.
        const int before = ended;
        QVERIFY(chain->Start(sim->SlavePath(), QStringLiteral("38400,N,8,2")));
        // Allows up to 20 s for the whole run. Afterwards the chain must have closed its port and
        // released its master.
        QVERIFY(QTest::qWaitFor([&] { return ended > before; }, 20000));
        QVERIFY(!chain->Running());
        QVERIFY(!chain->Port().PortOpen());
        QVERIFY(chain->Master() == nullptr);
    }

private slots:
    void initTestCase()
    {
        // Copies the built database into place; the test stops if ARVEXQX_BIN_DIR does not lead to
        // the file.
        const QString built = qEnvironmentVariable("ARVEXQX_BIN_DIR") + QStringLiteral("/QXPIDpre.fil");
        QFile::remove(Global::FactoryDatabasePath(false));
        QVERIFY2(QFile::copy(built, Global::FactoryDatabasePath(false)), qPrintable(built));
        QFile::setPermissions(Global::FactoryDatabasePath(false), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    void init()
    {
        ScriptedMessages::Instance().Clear();
        emptyDevices();
        // A new simulator per test, so Requests() holds only this test's frames.
        sim = std::make_unique<SimulatedController>();
        QString error;
        QVERIFY2(sim->Start(&error), qPrintable(error));
        selected.clear();
        stored.clear();
        errors.clear();
        ended = 0;
        makeChain();
    }
    void cleanup()
    {
        // The chain is destroyed before the simulator whose port it uses.
        chain.reset();
        sim.reset();
        emptyDevices();
    }

    void countFromReply_data()
    {
        QTest::addColumn<quint16>("first");
        QTest::addColumn<int>("count");
        // Registers are filled as 401 + index. With 0xAAAA first the count comes from the 14th
        // register (index 13 = 414). With 0x5555 or any other value it comes from the 15th (index
        // 14 = 415).
        QTest::newRow("mode 1: the 14th register") << quint16(0xAAAA) << 414;
        QTest::newRow("mode 0: the 15th register") << quint16(0x5555) << 415;
        QTest::newRow("anything else: the 15th") << quint16(0x1234) << 415;
    }
    void countFromReply()
    {
        QFETCH(quint16, first);
        QFETCH(int, count);
        // Slave 1, function 3, byte count 0x20 = 32, which is 16 registers.
        QByteArray frame = QByteArray::fromHex("010320");
        for (int k = 0; k < 16; ++k) {
            const quint16 v = k == 0 ? first : quint16(401 + k);
            frame.append(char(v >> 8)).append(char(v & 0xFF));
        }
        // Two zero bytes take the CRC's place.
        frame.append("\0\0", 2);
        QCOMPARE(int(NetworkAutoConfig::CountFromReply(RtuFrame::ReplyRegisters(frame))), count);
        // The same count is expected from the frame cut to 36 of its 37 bytes, one byte short of a
        // full CRC.
        QCOMPARE(int(NetworkAutoConfig::CountFromReply(RtuFrame::ReplyRegisters(frame.left(36)))), count);
    }

    void findsTheDevicesAndTheirCounts()
    {
        sim->AddDevice(1, 0);
        sim->AddDevice(2, 1);
        sim->AddDevice(5, 0);
        // Address 5 keeps the simulator's default count, which must equal the count the program
        // already holds for it.
        sim->SetParam(1, PARAM_COUNT_PARAM, 300);
        sim->SetParam(2, PARAM_COUNT_PARAM, 400);
        ClassQXPID *a = addDevice(1);
        ClassQXPID *b = addDevice(2);
        ClassQXPID *c = addDevice(5);
        const qint16 known = c->ParamCountSoftware();
        QCOMPARE(int(sim->Param(5, PARAM_COUNT_PARAM)), int(known));

        run();
        QCOMPARE(int(a->ParamCountHardware()), 300);
        QCOMPARE(int(b->ParamCountHardware()), 400);
        QCOMPARE(c->ParamCountHardware(), known);
        // Each device is selected in collection order, and the last one selected stays current.
        QCOMPARE(selected, (QStringList{a->Key(), b->Key(), c->Key()}));
        // An unchanged count is neither stored nor shown again.
        QCOMPARE(stored, (QStringList{a->Key(), b->Key()}));
        QCOMPARE(Global::CurrentDeviceKey().toString(), c->Key());
        QVERIFY(errors.isEmpty());
        QCOMPARE(ScriptedMessages::Instance().Count(), 0);
        // Function 3, 16 registers from 1, the register number sent unchanged.
        QCOMPARE(sim->Requests().size(), 3);
        // The whole first request, CRC included: slave 1, function 3, start 0x0001, 16 registers.
        QCOMPARE(sim->Requests().at(0), QByteArray::fromHex("01030001001015C6"));
        QCOMPARE(sim->Requests().at(1).left(6), QByteArray::fromHex("020300010010"));
    }

    void silentDeviceIsReportedAndPassedOver()
    {
        sim->AddDevice(1, 0);
        sim->AddDevice(2, 0);
        sim->SetParam(2, PARAM_COUNT_PARAM, 200);
        addDevice(1);
        ClassQXPID *silent = addDevice(7);
        ClassQXPID *last = addDevice(2);

        run();
        // Address 7 has no simulated device, so it gets one request and three retries, four in
        // all, before the run moves on to address 2.
        QCOMPARE(addressesAsked(*sim), (QList<int>{1, 7, 7, 7, 7, 2}));
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.at(0).key, silent->Key());
        QCOMPARE(errors.at(0).state, QStringLiteral("No Response Timeout"));
        QCOMPARE(errors.at(0).exception, QStringLiteral("None"));
        QCOMPARE(int(last->ParamCountHardware()), 200);
        // The no-response count is back to zero after the run.
        QCOMPARE(chain->NoResponseCount(), qint16(0));
    }

    void noAnswerCountIsPerDeviceAndPerRun()
    {
        // Two silent requests of the first device must not shorten the
        // retries of the next one, nor of the next run.
        sim->AddDevice(1, 0);
        addDevice(1);
        addDevice(9);
        // The two NoAnswer faults use up the first two requests to address 1. The third request
        // gets its answer, and address 9 still gets its full four.
        sim->QueueFault(SimFault::Make(SimFault::NoAnswer));
        sim->QueueFault(SimFault::Make(SimFault::NoAnswer));
        run();
        QCOMPARE(addressesAsked(*sim), (QList<int>{1, 1, 1, 9, 9, 9, 9}));
        QCOMPARE(errors.size(), 1);

        // Two silent requests and a good answer for the first device, then again.
        sim->QueueFault(SimFault::Make(SimFault::NoAnswer));
        sim->QueueFault(SimFault::Make(SimFault::NoAnswer));
        run();
        QCOMPARE(addressesAsked(*sim).mid(7), (QList<int>{1, 1, 1, 9, 9, 9, 9}));
        QCOMPARE(errors.size(), 2);
    }

    void crcErrorsAndExceptions_data()
    {
        // The simulator uses the faults in order, one per request to address 4. requests is how
        // many requests address 4 receives, and an empty state means no error is expected.
        QTest::addColumn<QList<SimFault>>("faults");
        QTest::addColumn<int>("requests");
        QTest::addColumn<QString>("state");
        QTest::addColumn<QString>("exception");
        const SimFault crc = SimFault::Make(SimFault::CrcError);
        // Three CRC errors are retried and the fourth request succeeds. With four errors the
        // device is reported after its fourth request.
        QTest::newRow("three CRC errors, then good") << QList<SimFault>{crc, crc, crc} << 4 << ""
                                                     << "";
        QTest::newRow("four CRC errors") << QList<SimFault>{crc, crc, crc, crc} << 4 << "CRC Error"
                                         << "None";
        // An exception is not retried: one request, and code 2 is reported by its name.
        QTest::newRow("exception") << QList<SimFault>{SimFault::Make(SimFault::Exception, 2)} << 1
                                   << "Exception Response"
                                   << "Illegal Data Address";
        // With mixed failures the fourth request still succeeds and no error is reported.
        QTest::newRow("CRC errors, then silence")
            << QList<SimFault>{crc, crc, SimFault::Make(SimFault::NoAnswer)} << 4 << ""
            << "";
    }
    void crcErrorsAndExceptions()
    {
        QFETCH(QList<SimFault>, faults);
        QFETCH(int, requests);
        QFETCH(QString, state);
        QFETCH(QString, exception);
        sim->AddDevice(4, 0);
        sim->AddDevice(6, 1);
        sim->SetParam(4, PARAM_COUNT_PARAM, 100);
        sim->SetParam(6, PARAM_COUNT_PARAM, 120);
        ClassQXPID *first = addDevice(4);
        ClassQXPID *second = addDevice(6);
        for (const SimFault &f : faults)
            sim->QueueFault(f);
        run();
        QCOMPARE(addressesAsked(*sim).count(4), requests);
        // Whatever happened at address 4, the last request goes to address 6.
        QCOMPARE(addressesAsked(*sim).last(), 6);
        if (state.isEmpty()) {
            QVERIFY(errors.isEmpty());
            QCOMPARE(int(first->ParamCountHardware()), 100);
        } else {
            QCOMPARE(errors.size(), 1);
            QCOMPARE(errors.at(0).key, first->Key());
            QCOMPARE(errors.at(0).state, state);
            QCOMPARE(errors.at(0).exception, exception);
            QVERIFY(first->ParamCountHardware() != 100);
        }
        // The run goes on with the next device either way.
        QCOMPARE(int(second->ParamCountHardware()), 120);
        // The CRC error count is back to zero after the run.
        QCOMPARE(chain->CrcErrorCount(), qint16(0));
    }

    void lateAnswerWhileTheReportIsShown()
    {
        // The report waits for the user; the silent device's answer comes
        // meanwhile and must not move the run on a second time.
        sim->AddDevice(1, 0);
        sim->AddDevice(2, 0);
        sim->SetParam(1, PARAM_COUNT_PARAM, 100);
        sim->SetParam(2, PARAM_COUNT_PARAM, 200);
        ClassQXPID *slow = addDevice(1);
        ClassQXPID *next = addDevice(2);
        for (int i = 0; i < 3; ++i)
            sim->QueueFault(SimFault::Make(SimFault::NoAnswer));
        // Three silent requests use up the tries. The fourth answer is held back so that it
        // arrives while the error is being handled.
        sim->QueueFault(SimFault::Make(SimFault::LateReply, 250));
        // Running the event loop for 500 ms inside the CommError handler lets the late answer
        // arrive while the report is still open.
        connect(chain.get(), &NetworkAutoConfig::CommError, this, [] { QTest::qWait(500); });
        run();
        // Four requests to address 1 and a single one to address 2: the late answer caused neither
        // an extra step nor a stored count.
        QCOMPARE(addressesAsked(*sim), (QList<int>{1, 1, 1, 1, 2}));
        QCOMPARE(errors.size(), 1);
        QVERIFY(slow->ParamCountHardware() != 100);
        QCOMPARE(int(next->ParamCountHardware()), 200);
        QCOMPARE(selected, (QStringList{slow->Key(), next->Key()}));
    }

    void countTheProgramCannotTake_data()
    {
        QTest::addColumn<int>("count");
        // The message names the range 1 to the device's software count, so 600, 0 and -5 are all
        // refused.
        QTest::newRow("above what the program knows") << 600;
        QTest::newRow("zero") << 0;
        QTest::newRow("negative") << -5;
    }
    void countTheProgramCannotTake()
    {
        QFETCH(int, count);
        sim->AddDevice(1, 0);
        sim->AddDevice(2, 0);
        // The signed count is set as its 16-bit pattern; for example, -5 becomes 0xFFFB.
        sim->SetParam(1, PARAM_COUNT_PARAM, quint16(qint16(count)));
        sim->SetParam(2, PARAM_COUNT_PARAM, 250);
        ClassQXPID *odd = addDevice(1);
        ClassQXPID *next = addDevice(2);
        const qint16 before = odd->ParamCountHardware();
        run();
        QCOMPARE(odd->ParamCountHardware(), before);
        // Exactly one message is expected; its text, style and caption are checked below.
        QCOMPARE(ScriptedMessages::Instance().Count(), 1);
        const RecordedMessage m = ScriptedMessages::Instance().Last();
        QCOMPARE(m.text,
                 QStringLiteral("Arvex QX 1 at address 1 reports a parameter count of %1, outside 1 to %2 that "
                                "this program knows. Its parameter count stays %3.")
                     .arg(count)
                     .arg(odd->ParamCountSoftware())
                     .arg(before));
        QCOMPARE(m.style, 48);
        QCOMPARE(m.caption, QStringLiteral("ArvexQX Link"));
        QCOMPARE(int(next->ParamCountHardware()), 250);
        // The refused count is not stored; only the next device's count is.
        QCOMPARE(stored, QStringList{next->Key()});
    }

    void portThatWillNotOpen()
    {
        addDevice(1);
        // A missing port makes Start fail at once. It still emits RunEnded once and shows one
        // message, with style 0, that names the port.
        QVERIFY(!chain->Start(QStringLiteral("/dev/ttyArvexQXMissing"), QStringLiteral("38400,N,8,2")));
        QCOMPARE(ended, 1);
        QVERIFY(!chain->Running());
        QVERIFY(chain->Master() == nullptr);
        QCOMPARE(ScriptedMessages::Instance().Count(), 1);
        QVERIFY(ScriptedMessages::Instance().Last().text.contains(QStringLiteral("/dev/ttyArvexQXMissing")));
        QCOMPARE(ScriptedMessages::Instance().Last().style, 0);
    }

    void secondStartLeavesTheRunAlone()
    {
        sim->AddDevice(1, 0);
        addDevice(1);
        addDevice(3);
        QVERIFY(chain->Start(sim->SlavePath(), QStringLiteral("38400,N,8,2")));
        ModbusMaster *master = chain->Master();
        // A second Start during a run returns false and changes nothing: the same master, the same
        // settings, the port still open and no message.
        QVERIFY(!chain->Start(QStringLiteral("/dev/ttyArvexQXMissing"), QStringLiteral("9600,N,8,1")));
        QCOMPARE(chain->Master(), master);
        QCOMPARE(chain->Port().Settings(), QStringLiteral("38400,N,8,2"));
        QVERIFY(chain->Port().PortOpen());
        // Stop closes the port and ends the run with exactly one RunEnded.
        chain->Stop();
        QVERIFY(!chain->Port().PortOpen());
        QCOMPARE(ended, 1);
        QCOMPARE(ScriptedMessages::Instance().Count(), 0);
    }
};

ARVEX_TEST_MAIN(TestNetworkAutoConfig)
#include "tst_NetworkAutoConfig.moc"
