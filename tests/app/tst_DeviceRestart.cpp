// Reset and re-initialise against the simulated controller: the question,
// the entry handshake, then the command carried through by the online state
// machine, which waits for the restart, reports it and connects the
// controller again.

#include "OnlineFixture.h"
#include "GlobalDeviceCommands.h"
#include "TestMain.h"

#include <QApplication>

using namespace OnlineFixture;

namespace {
const QString kCrLf = QStringLiteral("\r\n");
} // namespace

class TestDeviceRestart : public QObject
{
    Q_OBJECT
    std::unique_ptr<SimulatedController> sim;

private slots:
    void initTestCase() { InstallOnce(); }

    void init()
    {
        Reset();
        sim = StartController();
    }

    void cleanup()
    {
        sim.reset();
        // Every piece of work left its busy pointer with its end.
        QVERIFY(!QApplication::overrideCursor());
    }

    void restart_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("question");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<int>("command");
        QTest::newRow("reset") << "mnuToolsResetDrive"
                               << QStringLiteral("You are about to Reset the Arvex QX.") + kCrLf
                + QStringLiteral("All settings changed since last save will be lost.") + kCrLf + kCrLf
                + QStringLiteral("Are You Sure?")
                               << "Reset Arvex QX" << int(CMD_RESET);
        QTest::newRow("re-initialise") << "mnuToolsReInitDrive"
                                       << QStringLiteral("You are about to Reinitialize the Arvex QX.") + kCrLf
                + QStringLiteral("This will return all parameter settings to the factory default and reset the "
                                 "Arvex QX.")
                + kCrLf + kCrLf + QStringLiteral("Are You Sure?")
                                       << "Reinitialize Arvex QX" << int(CMD_REINITIALIZE);
    }

    void restart()
    {
        QFETCH(QString, item);
        QFETCH(QString, question);
        QFETCH(QString, caption);
        QFETCH(int, command);
        Window win;
        QVERIFY(StartOnline(win));
        ClassQXPID *device = win.Device();
        const qint32 factory = sim->FactoryImage().at(100);
        sim->SetParam(1, 100, quint16(factory + 7));
        QTRY_COMPARE_WITH_TIMEOUT(device->ParamValue(100), factory + 7, 10000);

        Messages().Answer(MessageStyle::Yes);
        win->MenuItem(item)->trigger();
        // The entry handshake's end leaves the command waiting in the command parameter.
        QVERIFY(WaitCommandEnded());
        QCOMPARE(MessageTexts(), QStringList({question}));
        QCOMPARE(Messages().Last().caption, caption);
        QCOMPARE(device->ParamValue(COMMAND_ENTRY_PARAM), command);
        QVERIFY(QApplication::overrideCursor());

        QTRY_COMPARE_WITH_TIMEOUT(Messages().Count(), 2, 15000);
        QCOMPARE(Messages().Last().text, QStringLiteral("Reset/Re-initialze completed!"));
        QCOMPARE(Messages().Last().style, MessageStyle::OkOnly + MessageStyle::Information);
        QCOMPARE(Messages().Last().caption, Global::ProgramTitle());
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(WritesTo(*sim, COMMAND_ENTRY_PARAM), QList<quint16>({quint16(CMD_ENTRY_CODE), quint16(command)}));
        QCOMPARE(device->ParamWriteFlag(COMMAND_ENTRY_PARAM), qint32(WriteFlagNone));
        // The controller restarted from its permanent values, and the program read them again.
        QCOMPARE(sim->Param(1, 100), quint16(factory));
        QTRY_COMPARE_WITH_TIMEOUT(device->ParamValue(100), factory, 10000);
        QVERIFY(win->IsPortOpen());
    }

    // The short form: entry code, then the reset, without the status handshake.
    void sendCommand104()
    {
        Window win;
        QVERIFY(StartOnline(win));
        Global::SendResetCommand();
        QTRY_COMPARE_WITH_TIMEOUT(win.Device()->ParamValue(COMMAND_ENTRY_PARAM), qint32(CMD_RESET), 10000);
        QCOMPARE(WritesTo(*sim, COMMAND_ENTRY_PARAM).value(0), quint16(CMD_ENTRY_CODE));
        QTRY_COMPARE_WITH_TIMEOUT(MessageTexts(), QStringList({"Reset/Re-initialze completed!"}), 15000);
        QCOMPARE(WritesTo(*sim, COMMAND_ENTRY_PARAM), QList<quint16>({quint16(CMD_ENTRY_CODE), quint16(CMD_RESET)}));
    }
};

ARVEX_TEST_MAIN(TestDeviceRestart)
#include "tst_DeviceRestart.moc"
