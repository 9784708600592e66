// The busy pointer of firmware work: up while a command runs, and the normal
// pointer over every message that tells how the work ended (the window's
// register answers, a command without answer, a lost line, the byte-zero
// entries, each end of an update) and over a refusal given while a command
// runs, after which it is busy again.

#include "FirmwareFixture.h"
#include "TestMain.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPushButton>

using namespace FirmwareFixture;

namespace {

bool ArrowWithHourglass()
{
    // True only while an override cursor is set and its shape is Qt::BusyCursor; with no override
    // cursor the pointer counts as normal.
    const QCursor *cursor = QGuiApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::BusyCursor;
}

// Notes every message shown under the busy pointer; the scripted host answers.
class PointerAtMessages : public MessageHost
{
public:
    // Installs itself as the message host for its lifetime and restores the previous host on
    // destruction, so each test row's messages go through it and no host outlives the row.
    PointerAtMessages() { m_previous = Global::SetMessageHost(this); }
    ~PointerAtMessages() override { Global::SetMessageHost(m_previous); }
    int ShowMessage(const QString &text, int style, const QString &caption) override
    {
        // Records a message only if the busy pointer is still up as it is shown; the test expects
        // this list to stay empty.
        if (ArrowWithHourglass())
            underBusy.append(text);
        // The scripted host still gives the answer, so the update branch's queued Yes reaches the
        // loader.
        return ScriptedMessages::Instance().ShowMessage(text, style, caption);
    }
    QStringList underBusy;

private:
    MessageHost *m_previous = nullptr;
};

} // namespace

class TestFirmwarePointer : public QObject
{
    Q_OBJECT
    WindowRig rig;

private slots:
    void init() { rig.Start(); }
    void cleanup() { rig.Stop(); }

    void normalAtEveryEndMessage_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("last"); // how the last message begins
        QTest::newRow("Read Status") << "status"
                                     << "Status = 0";
        QTest::newRow("Read Config") << "config"
                                     << "ConfigCode = ";
        QTest::newRow("no answer") << "silent"
                                   << "Communication Error: No Response Timeout";
        QTest::newRow("line lost") << "lost"
                                   << "The line to the controller was lost";
        QTest::newRow("Erase Byte Zero without answer") << "byte zero"
                                                        << "Failure while erasing Byte 0 from EEPROM";
        QTest::newRow("refused while a command runs") << "refused"
                                                      << "The firmware loader is busy.";
        QTest::newRow("update verified") << "update"
                                         << "Verified";
        QTest::newRow("update: status not 0") << "update status"
                                              << "Loading Firmware Failed";
        QTest::newRow("update cancelled") << "update cancel"
                                          << "The firmware update was cancelled.";
    }
    // Starts one kind of command per row, waits for idle, then checks that the busy pointer was
    // seen, that the last message begins with the row's text and that no message appeared under
    // the busy pointer.
    void normalAtEveryEndMessage()
    {
        QFETCH(QString, kind);
        QFETCH(QString, last);
        FormFirmware &form = *rig.form;
        FirmwareLoader &loader = form.Loader();
        bool sawBusy = false;
        // Latches: once any BusyChanged emission finds the busy pointer up, sawBusy stays true,
        // which proves the pointer went up at least once.
        connect(&loader, &FirmwareLoader::BusyChanged, &form,
                [&sawBusy] { sawBusy = sawBusy || ArrowWithHourglass(); });
        PointerAtMessages messages;
        const auto button = [&form](const char *name) { form.findChild<QPushButton *>(name)->click(); };
        bool busyAfterRefusal = false;
        if (kind.startsWith("update")) {
            WriteFile("Firmware/PID.hex", HexProgram(50));
            // Answers the update's confirmation question with Yes so the update actually runs.
            ScriptedMessages::Instance().Answer(MessageStyle::Yes);
            if (kind == "update status")
                rig.sim->SetStatusAfterRestart(1);
            if (kind == "update cancel")
                connect(rig.sim.get(), &SimulatedController::RequestTaken, &form, [&form](const QByteArray &f) {
                    // Cancels only once the extended write for page 2 is taken and the progress
                    // window exists, so the cancel lands mid-update.
                    if (quint8(f.at(1)) == FC_EXTENDED_WRITE && Page(f) == 2 && form.Progress())
                        form.Progress()->CommandCancel()->click();
                });
            form.PIDFirmLoadMacro();
        } else if (kind == "refused") {
            connect(rig.sim.get(), &SimulatedController::RequestTaken, &form, [&](const QByteArray &f) {
                // Acts only on the extended read of page 2, partway through reading pages 0 to 5.
                if (quint8(f.at(1)) != FC_EXTENDED_READ || Page(f) != 2)
                    return;
                // A second exclusive run while the read runs is refused; right after the refusal
                // the pointer must be busy again, which busyAfterRefusal records.
                loader.RunExclusive([] {});
                busyAfterRefusal = ArrowWithHourglass();
            });
            form.OptionPage()->click();
            form.TextFromPage()->setText(QStringLiteral("0"));
            form.TextToPage()->setText(QStringLiteral("5"));
            form.MenuAction(QStringLiteral("mnuCommandsRead"))->trigger();
        } else if (kind == "byte zero") {
            Global::SetSlaveAddress(7); // nobody there
            form.MenuAction(QStringLiteral("mnuEraseByteZero"))->trigger();
        } else {
            if (kind == "silent")
                for (int i = 0; i < FirmwareLoader::EEPROM_RETRY_LIMIT; ++i)
                    rig.sim->QueueFault(SimFault::Make(SimFault::NoAnswer));
            if (kind == "lost")
                rig.sim->CloseLineAt(FC_READ_HOLDING_REGISTERS, 1);
            // Both "config" and every other kind reaching this branch press a read button; only
            // "config" reads the configuration.
            button(kind == "config" ? "btnReadConfig" : "btnReadStatus");
        }
        QVERIFY(rig.WaitIdle());
        const QStringList texts = Texts();
        QVERIFY(!texts.isEmpty());
        QVERIFY2(texts.last().startsWith(last), qPrintable(texts.last()));
        QVERIFY(sawBusy);
        QCOMPARE(messages.underBusy, QStringList{});
        if (kind == "refused")
            QVERIFY(busyAfterRefusal);
        // After idle the pointer must be back to normal, not left busy.
        QVERIFY(!ArrowWithHourglass());
    }
};

ARVEX_TEST_MAIN(TestFirmwarePointer)
#include "tst_FirmwarePointer.moc"
