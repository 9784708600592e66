// The firmware loader when its line goes away during a page write, as an
// adapter pulled out: the page's request runs into the dead line. The
// command ends as for a lost line (its status, one message naming the port,
// idle, the port closed), with no message of the port's own, and the event
// loop does not spin while the message is open.

#include "FirmwareFixture.h"
#include "PathFunctions.h"
#include "TestMain.h"

#include "EventLoopTurns.h"

using namespace FirmwareFixture;

namespace {

// Shows each message as a modal box would: the event loop runs on for ten
// ticks of a timer meanwhile, and its wake-ups are counted.
class CountingMessages : public MessageHost
{
public:
    int ShowMessage(const QString &text, int, const QString &) override
    {
        texts.append(text);
        const int turns = EventLoopTurns(10);
        mostTurns = qMax(mostTurns, turns);
        return MessageStyle::Ok;
    }
    QStringList texts;
    int mostTurns = 0;
};

} // namespace

class TestFirmwarePortError : public QObject
{
    Q_OBJECT
    Rig rig;

private slots:
    void init() { rig.Start(); }
    void cleanup() { rig.Stop(); }

    void pageWriteIntoALostLine_data()
    {
        QTest::addColumn<bool>("retry");
        QTest::addColumn<int>("pagesSent");
        QTest::newRow("the first page") << false << 0;
        QTest::newRow("a later page's retry") << true << 3;
    }
    void pageWriteIntoALostLine()
    {
        QFETCH(bool, retry);
        QFETCH(int, pagesSent);
        FirmwareLoader &loader = *rig.loader;
        SimulatedController *sim = rig.sim.get();
        int writes = 0;
        if (retry) {
            // The third page goes unanswered; the line goes just before its retry.
            connect(sim, &SimulatedController::RequestTaken, &loader, [sim, &writes](const QByteArray &frame) {
                if (quint8(frame.at(1)) == FC_EXTENDED_WRITE && ++writes == 3)
                    sim->QueueFault(SimFault::Make(SimFault::NoAnswer));
            });
            connect(&loader, &FirmwareLoader::CountsChanged, sim, [sim](qint16, qint16 noResponses) {
                if (noResponses == 1)
                    sim->CloseLine();
            });
        } else {
            // The progress window opens with the port open, before the first page goes.
            connect(&loader, &FirmwareLoader::ProgressShown, sim, [sim] { sim->CloseLine(); });
        }
        CountingMessages messages;
        MessageHost *previous = Global::SetMessageHost(&messages);
        loader.SetFirmwareUpdateStatus(FirmwareLoader::FW_RUNNING);
        rig.Pages(0, 5);
        loader.RunEEPromStateMachine(FirmwareLoader::EE_CMD_WRITE);
        const bool idle = rig.WaitIdle();
        Global::SetMessageHost(previous);
        QVERIFY(idle);

        QCOMPARE(loader.FirmwareUpdateStatus(), qint32(FirmwareLoader::FW_WRITE_FAILED));
        QVERIFY(!loader.MSComm1().PortOpen());
        QCOMPARE(messages.texts.size(), 1);
        QVERIFY2(messages.texts.first().startsWith("The line to the controller was lost; the command has ended."),
                 qPrintable(messages.texts.first()));
        // The port is named as a message box keeps it on one line.
        QVERIFY2(messages.texts.first().contains(PathFunctions::Unbreakable(rig.sim->SlavePath())),
                 qPrintable(messages.texts.first()));
        QVERIFY2(messages.mostTurns < 200, qPrintable(QString::number(messages.mostTurns)));
        QCOMPARE(rig.Requests(FC_EXTENDED_WRITE).size(), pagesSent);
    }
};

ARVEX_TEST_MAIN(TestFirmwarePortError)
#include "tst_FirmwarePortError.moc"
