// The device search against the simulated controller: address ranges, the
// thirty varied settings in their order (seen on a recorded port), answers
// that are not an echo, CRC errors and exceptions, Stop.

#include "RtuFrame.h"
#include "ModbusMaster.h"
#include "NetworkDeviceSearch.h"
#include "ScriptedMessages.h"
#include "SimulatedController.h"
#include "TestMain.h"

#include <memory>

namespace {

// The settings the search is loaded with and started from.
const QString MainSettings = QStringLiteral("38400,N,8,2");

} // namespace

class TestNetworkDeviceSearch : public QObject
{
    Q_OBJECT

    std::unique_ptr<SimulatedController> sim;
    std::unique_ptr<NetworkDeviceSearch> search;
    // The recorded port: the address and the port's settings of every request
    // as the controller took it.
    QList<int> asked;
    QStringList settingsAsked;
    // CommSettingsShown texts, in order.
    QStringList shown;
    // Addresses announced by SearchingAddress, in order.
    QList<int> searching;
    int ended = 0;

    void start(quint8 from, quint8 to, bool vary = false)
    {
        // Sets the range and the vary flag, then waits up to 120 s for SearchEnded; the port must
        // be closed afterwards.
        search->SetRange(from, to);
        search->SetVaryCommSettings(vary);
        QVERIFY(search->Start(MainSettings));
        QVERIFY(search->Searching());
        QVERIFY(QTest::qWaitFor([&] { return ended > 0; }, 120000));
        QVERIFY(!search->Searching());
        QVERIFY(!search->Port().PortOpen());
    }

private slots:
    void init()
    {
        ScriptedMessages::Instance().Clear();
        sim = std::make_unique<SimulatedController>();
        QString error;
        QVERIFY2(sim->Start(&error), qPrintable(error));
        search = std::make_unique<NetworkDeviceSearch>();
        // Generous: a reply the loaded machine delays must not turn into a retry
        // that changes the recorded order. Silent addresses cost this much each.
        search->Master().SetmbTimeoutDuration(1000);
        search->Master().SetmbGotFrameDuration(20);
        search->Load(sim->SlavePath(), MainSettings);
        asked.clear();
        settingsAsked.clear();
        shown.clear();
        searching.clear();
        ended = 0;
        // Reads the port's settings at the moment the controller takes each request, so
        // settingsAsked records the settings each request was sent under.
        connect(sim.get(), &SimulatedController::RequestTaken, this, [this](const QByteArray &f) {
            asked << quint8(f.at(0));
            settingsAsked << search->Port().Settings();
        });
        connect(search.get(), &NetworkDeviceSearch::CommSettingsShown, this, [this](const QString &s) { shown << s; });
        connect(search.get(), &NetworkDeviceSearch::SearchingAddress, this, [this](int a) { searching << a; });
        connect(search.get(), &NetworkDeviceSearch::SearchEnded, this, [this] { ++ended; });
    }
    void cleanup()
    {
        search.reset();
        sim.reset();
    }

    void thirtySettingsInTheirOrder()
    {
        const QStringList list = NetworkDeviceSearch::CommSettingsList();
        // Five baud rates times six parity and stop-bit forms make 30 entries, written in lower
        // case with the rates ascending.
        QCOMPARE(list.size(), 30);
        QStringList expected;
        for (const char *baud : {"2400", "4800", "9600", "19200", "38400"})
            for (const char *text : {",n,8,1", ",o,8,1", ",e,8,1", ",n,8,2", ",o,8,2", ",e,8,2"})
                expected << QLatin1String(baud) + QLatin1String(text);
        QCOMPARE(list, expected);
    }

    void findsTheDevicesOfARange()
    {
        sim->AddDevice(3, 0);
        sim->AddDevice(5, 1);
        sim->AddDevice(9, 0);
        start(2, 6);
        // Each address from 2 to 6 is asked once, whether a device is found or not; device 9 lies
        // outside the range.
        QCOMPARE(asked, (QList<int>{2, 3, 4, 5, 6}));
        // The second request goes to slave 3: function 8, sub-function 0, data AA55.
        QCOMPARE(sim->Requests().at(1), RtuFrame::WithCrc(QByteArray::fromHex("03080000AA55")));
        // The first request of a pass is not announced.
        QCOMPARE(searching, (QList<int>{3, 4, 5, 6}));
        // Without varying, only the main settings are shown, once.
        QCOMPARE(shown, QStringList{MainSettings});
        QCOMPARE(search->DevicesFound(), 2);
        QCOMPARE(search->Results(),
                 QStringLiteral("Device found at address 3 (03h), Comm Settings=38400,N,8,2\r\n"
                                "Device found at address 5 (05h), Comm Settings=38400,N,8,2\r\n"));
        QCOMPARE(ScriptedMessages::Instance().Count(), 0);
    }

    void oneAddressRange()
    {
        sim->AddDevice(5, 0);
        start(5, 5);
        QCOMPARE(asked, QList<int>{5});
        QCOMPARE(search->DevicesFound(), 1);
    }

    void variedSettingsFromTheLastToTheFirst()
    {
        sim->AddDevice(17, 0);
        // With varying on, the main settings text itself is never used: the list is walked from
        // its last entry to its first.
        start(17, 17, true);
        QStringList reversed = NetworkDeviceSearch::CommSettingsList();
        std::reverse(reversed.begin(), reversed.end());
        QCOMPARE(settingsAsked, reversed);
        QCOMPARE(shown, reversed);
        QCOMPARE(settingsAsked.first(), QStringLiteral("38400,e,8,2"));
        QCOMPARE(settingsAsked.last(), QStringLiteral("2400,n,8,1"));
        // Found under every settings text, and counted once for each.
        QCOMPARE(search->DevicesFound(), 30);
        QCOMPARE(search->Results().count(QStringLiteral("Device found at address 17 (11h)")), 30);
        QVERIFY(search->Results().endsWith(QStringLiteral("Comm Settings=2400,n,8,1\r\n")));
    }

    void deviceAnswersOnlyAtItsSettings()
    {
        sim->AddDevice(17, 0);
        // The controller hears nothing on any other settings of the line.
        connect(sim.get(), &SimulatedController::RequestTaken, this, [this] {
            // The fault is queued as each request is taken, so every request under other settings
            // goes unanswered.
            if (search->Port().Settings() != QLatin1String("9600,n,8,1"))
                sim->QueueFault(SimFault::Make(SimFault::NoAnswer));
        });
        start(17, 17, true);
        // Silent settings are not retried: one request per entry, 30 in all.
        QCOMPARE(asked.size(), 30);
        QCOMPARE(search->DevicesFound(), 1);
        QCOMPARE(search->Results(), QStringLiteral("Device found at address 17 (11h), Comm Settings=9600,n,8,1\r\n"));
    }

    void answersThatAreNoEcho()
    {
        sim->AddDevice(17, 0);
        // A diagnostic answer with other data: a good frame, but no echo.
        sim->QueueFault(SimFault::Stray(RtuFrame::WithCrc(QByteArray::fromHex("110800001234"))));
        start(17, 18);
        // The non-echo is not retried: address 18 follows after a single request.
        QCOMPARE(asked, (QList<int>{17, 18}));
        QCOMPARE(search->DevicesFound(), 0);
        QCOMPARE(search->Results(), QString());
    }

    void crcErrorsAtOneAddress_data()
    {
        QTest::addColumn<int>("faults");
        QTest::addColumn<QString>("results");
        // Three bad answers are retried and the fourth request finds the device. Four bad answers
        // use up the tries, and a CRC error line is written with the hex address first.
        QTest::newRow("three, then the echo") << 3 << "Device found at address 17 (11h), Comm Settings=38400,N,8,2\r\n";
        QTest::newRow("four") << 4 << "CRC error at address 0x11 (17), Comm Settings=38400,N,8,2\r\n";
    }
    void crcErrorsAtOneAddress()
    {
        QFETCH(int, faults);
        QFETCH(QString, results);
        sim->AddDevice(17, 0);
        // A broken CRC, and an answer that names another address.
        for (int i = 0; i < faults; ++i)
            sim->QueueFault(i % 2 ? SimFault::Stray(RtuFrame::WithCrc(QByteArray::fromHex("12080000AA55")))
                                  : SimFault::Make(SimFault::CrcError));
        start(17, 18);
        QCOMPARE(asked.count(17), 4);
        QCOMPARE(asked.last(), 18);
        QCOMPARE(search->Results(), results);
        // The retry count is reset once the address is done.
        QCOMPARE(search->CrcRetryCount(), qint16(0));
    }

    void exceptionReply()
    {
        sim->AddDevice(200, 0);
        // Exception code 4 is written by its name; it is not retried and the device is not
        // counted.
        sim->QueueFault(SimFault::Make(SimFault::Exception, 4));
        start(199, 201);
        QCOMPARE(asked, (QList<int>{199, 200, 201}));
        QCOMPARE(search->Results(),
                 QStringLiteral(
                     "Slave Device Failure exception error at address 0xC8 (200), Comm Settings=38400,N,8,2\r\n"));
        QCOMPARE(search->DevicesFound(), 0);
    }

    void stopEndsAtTheNextOutcome()
    {
        sim->AddDevice(1, 0);
        // Stop is called as the third request is taken.
        connect(sim.get(), &SimulatedController::RequestTaken, this, [this] {
            if (asked.size() == 3)
                search->Stop();
        });
        start(1, 2, true);
        // Two addresses under the first settings, one under the second: no more.
        QCOMPARE(asked, (QList<int>{1, 2, 1}));
        // The second settings shown is the next entry down the reversed list.
        QCOMPARE(shown, (QStringList{QStringLiteral("38400,e,8,2"), QStringLiteral("38400,o,8,2")}));
        // Address 1 answered under both settings before the stop took effect.
        QCOMPARE(search->DevicesFound(), 2);
    }

    void varyReadAtTheEndOfEachPass()
    {
        sim->AddDevice(1, 0);
        // Cleared during the second pass: the search ends after it.
        const QMetaObject::Connection clearing = connect(sim.get(), &SimulatedController::RequestTaken, this, [this] {
            if (asked.size() == 3)
                search->SetVaryCommSettings(false);
        });
        start(1, 2, true);
        // Clearing the flag mid-pass still lets that pass finish: addresses 1 and 2 under the
        // second settings, then the search ends.
        QCOMPARE(asked, (QList<int>{1, 2, 1, 2}));
        QCOMPARE(settingsAsked.last(), QStringLiteral("38400,o,8,2"));

        // Set during a search that started without it: positions 28 down to 0 follow.
        disconnect(clearing);
        asked.clear();
        settingsAsked.clear();
        ended = 0;
        connect(sim.get(), &SimulatedController::RequestTaken, this, [this] {
            // Turns varying on while the first request, sent under the main settings, is being
            // taken.
            if (asked.size() == 1 && !search->VaryCommSettings())
                search->SetVaryCommSettings(true);
        });
        start(1, 1, false);
        // One request under the main settings plus list positions 28 down to 0 gives 30.
        QCOMPARE(asked.size(), 30);
        QCOMPARE(settingsAsked.at(0), MainSettings);
        QCOMPARE(settingsAsked.at(1), QStringLiteral("38400,o,8,2"));
        QCOMPARE(settingsAsked.last(), QStringLiteral("2400,n,8,1"));
    }

    void startThatFails()
    {
        search->Load(QStringLiteral("/dev/ttyArvexQXMissing"), MainSettings);
        search->SetRange(1, 255);
        // Start fails on the missing port, yet emits SearchEnded once and shows one message with
        // style 0 and a null caption that names the port.
        QVERIFY(!search->Start(MainSettings));
        QCOMPARE(ended, 1);
        QVERIFY(!search->Searching());
        QCOMPARE(ScriptedMessages::Instance().Count(), 1);
        const RecordedMessage m = ScriptedMessages::Instance().Last();
        QVERIFY2(m.text.contains(QStringLiteral("/dev/ttyArvexQXMissing")), qPrintable(m.text));
        QCOMPARE(m.style, 0);
        QVERIFY(m.captionIsNull);
    }
};

ARVEX_TEST_MAIN(TestNetworkDeviceSearch)
#include "tst_NetworkDeviceSearch.moc"
