// The online state machine's user interface on the real windows, alone and
// driving the machine against the simulated controller.

#include "../comm/OnlineRig.h"
#include "CommStateMachineUi.h"
#include "FormProgressBar.h"
#include "FormReadWritePrompt.h"
#include "FormVersionConflict.h"
#include "MDIFormMainAnswers.h"
#include "Measurable.h"
#include "MessageBoxHost.h"
#include "TestMain.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <functional>

using namespace Online;

namespace {

// Calls `act` with the modal dialog of type T as soon as one is up.
template <typename T>
class WhenModal
{
public:
    explicit WhenModal(std::function<void(T *)> act) : m_act(std::move(act))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (T *dialog = qobject_cast<T *>(QApplication::activeModalWidget())) {
                ++count;
                m_act(dialog);
            }
        });
        m_timer.start(10);
    }
    int count = 0;

private:
    std::function<void(T *)> m_act;
    QTimer m_timer;
};

// For one test the machine asks through the program's own host, over a
// shown main window; the rig's scripted host comes back after.
struct ProgramHost
{
    explicit ProgramHost(OnlineRig &rig) : rig(rig)
    {
        main.show();
        rig.machine->SetHost(&ui);
    }
    ~ProgramHost() { rig.machine->SetHost(&rig.host); }

    OnlineRig &rig;
    QWidget main;
    CommStateMachineUi ui{&main};
};

} // namespace

class TestCommStateMachineUi : public QObject
{
    Q_OBJECT
    OnlineRig rig;

private slots:
    void initTestCase() { OnlineRig::InstallFactory(); }
    void init() { rig.Start(); }
    void cleanup() { rig.Stop(); }

    void progressWindow()
    {
        CommStateMachineUi ui;
        Global::SetProgressCancelRequested(Vb::True);
        ui.ShowProgress(QStringLiteral("Writing Parameters to Arvex QX 1"), 12);
        FormProgressBar *window = ui.ProgressWindow();
        QVERIFY(window && window->isVisible());
        QCOMPARE(window->windowTitle(), QStringLiteral("Writing Parameters to Arvex QX 1"));
        // Wide enough for its caption.
        VERIFY_MEASURABLE(window);
        QVERIFY(window->width() >= QFontMetrics(window->font()).horizontalAdvance(window->windowTitle()));
        QCOMPARE(window->ProgressBar1()->maximum(), 12);
        QCOMPARE(Global::ProgressCancelRequested(), Vb::False);
        ui.SetProgressValue(5);
        QCOMPARE(window->ProgressBar1()->value(), 5);
        window->CommandCancel()->click();
        QCOMPARE(Global::ProgressCancelRequested(), Vb::True);
        ui.CloseProgress();
        QVERIFY(!ui.ProgressWindow());
        ui.SetProgressValue(6); // nothing left to move
    }

    void readWritePrompt_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("answer");
        QTest::newRow("Read") << "Read" << 0;
        QTest::newRow("Write") << "Write" << 1;
        QTest::newRow("Cancel") << "Cancel" << 2;
        // Closed with the window's own close: taken as Cancel.
        QTest::newRow("closed") << "" << 2;
    }
    void readWritePrompt()
    {
        QFETCH(QString, key);
        QFETCH(int, answer);
        CommStateMachineUi ui;
        WhenModal<FormReadWritePrompt> click([&](FormReadWritePrompt *prompt) {
            if (key.isEmpty())
                prompt->close();
            else
                prompt->Button(key)->trigger();
        });
        QCOMPARE(ui.ReadWritePrompt(), answer);
        QCOMPARE(click.count, 1);
        // Each question starts from a fresh window.
        QCOMPARE(ui.ReadWritePrompt(), answer);
        QCOMPARE(click.count, 2);
    }

    // Messages open when a connection reaches its question (a window that
    // asked to go online and then warns) are answered first: the question
    // shows after them, never above them, up to the number it waits out.
    // Meanwhile the machine's turn has ended (no loop of its own inside the
    // message's) and nothing goes on the line.
    void promptWaitsForOpenMessages_data()
    {
        QTest::addColumn<int>("messages");
        QTest::addColumn<int>("answeredFirst");
        QTest::newRow("one") << 1 << 1;
        QTest::newRow("three in turn") << 3 << 3;
        const int bound = CommStateMachineUi::MaxMessagesAhead;
        QTest::newRow("more than it waits out") << bound + 2 << bound;
    }
    void promptWaitsForOpenMessages()
    {
        QFETCH(int, messages);
        QFETCH(int, answeredFirst);
        ProgramHost host(rig);
        ClassQXPID *set = rig.AddDevice(1);
        rig.sim->SetParam(1, 309, 1357);

        MessageBoxHost boxes;
        QTimer::singleShot(0, this, [&] {
            rig.machine->RunCommStateMachine(true);
            for (int i = 0; i < messages; ++i)
                boxes.ShowMessage(QStringLiteral("Warning %1").arg(i + 1), 48, QStringLiteral("Warning!"));
        });
        QStringList order;
        bool stacked = false;
        bool turnInsideMessage = false;
        qsizetype requestsAtQuestion = -1;
        qsizetype requestsWhileWaiting = -1;
        QElapsedTimer waiting;
        WhenModal<QDialog> answer([&](QDialog *dialog) {
            if (auto *prompt = qobject_cast<FormReadWritePrompt *>(dialog)) {
                order.append(QStringLiteral("prompt"));
                for (QWidget *w : QApplication::topLevelWidgets())
                    stacked = stacked || (qobject_cast<QMessageBox *>(w) && w->isVisible());
                prompt->Button(QStringLiteral("Read"))->trigger();
                return;
            }
            auto *box = qobject_cast<QMessageBox *>(dialog);
            if (!box)
                return;
            // The first message stays until the connection has reached its
            // question, and then longer than a reply's time-out: a request
            // sent meanwhile would show.
            if (order.isEmpty()) {
                if (!waiting.isValid()) {
                    if (rig.machine->CommState() != CommStateMachine::READ_WRITE_PROMPT)
                        return;
                    waiting.start();
                    turnInsideMessage = rig.machine->InTurn();
                    requestsAtQuestion = rig.Requests().size();
                }
                if (waiting.elapsed() < 400)
                    return;
                requestsWhileWaiting = rig.Requests().size() - requestsAtQuestion;
            }
            order.append(box->text());
            box->button(QMessageBox::Ok)->click();
        });
        QTRY_COMPARE(order.size(), messages + 1);
        QVERIFY(!turnInsideMessage);
        QCOMPARE(requestsWhileWaiting, qsizetype(0));
        QCOMPARE(order.indexOf(QStringLiteral("prompt")), answeredFirst);
        QCOMPARE(stacked, answeredFirst < messages);
        // Read was taken: the connection goes on to poll the controller.
        QTRY_COMPARE(set->ParamValue(309), 1357);
        QVERIFY(rig.GoOffline());
    }

    // Asked to go offline while the question waits for a message: no
    // question once it is answered, and the port closes.
    void offlineWhileThePromptWaits()
    {
        ProgramHost host(rig);
        rig.AddDevice(1);
        MessageBoxHost boxes;
        QTimer::singleShot(0, this, [&] {
            rig.machine->RunCommStateMachine(true);
            boxes.ShowMessage(QStringLiteral("Warning"), 48, QStringLiteral("Warning!"));
        });
        int prompts = 0;
        WhenModal<QDialog> answer([&](QDialog *dialog) {
            if (auto *prompt = qobject_cast<FormReadWritePrompt *>(dialog)) {
                ++prompts;
                prompt->Button(QStringLiteral("Cancel"))->trigger();
            } else if (auto *box = qobject_cast<QMessageBox *>(dialog);
                       box && rig.machine->CommState() == CommStateMachine::READ_WRITE_PROMPT) {
                rig.machine->SetOfflineRequested(true);
                box->button(QMessageBox::Ok)->click();
            }
        });
        QTRY_VERIFY(!rig.machine->PortOpen());
        QCOMPARE(rig.machine->CommState(), qint32(CommStateMachine::OFFLINE));
        QVERIFY(!rig.machine->OfflineRequested());
        QTest::qWait(50);
        QCOMPARE(prompts, 0);
    }

    void versionNotice()
    {
        MDIFormMainAnswers answers;
        CommStateMachineUi ui(answers);
        QVERIFY(!ui.InhibitDisplayOfVersionConflicts());
        WhenModal<FormVersionConflict> tick([](FormVersionConflict *notice) {
            notice->chkDontDisplayAgain()->click();
            notice->cmdOK()->click();
        });
        ui.ShowVersionConflict();
        QCOMPARE(tick.count, 1);
        QVERIFY(ui.InhibitDisplayOfVersionConflicts());
        QVERIFY(answers.InhibitDisplayOfVersionConflicts);
    }

    void modalWindowKeepsTheErrorWindowShut()
    {
        QWidget main;
        main.show();
        CommStateMachineUi ui(&main);
        QVERIFY(!ui.ModalWindowActive());
        bool whileModal = false;
        WhenModal<FormReadWritePrompt> look([&](FormReadWritePrompt *prompt) {
            whileModal = ui.ModalWindowActive();
            prompt->Button(QStringLiteral("Cancel"))->trigger();
        });
        ui.ReadWritePrompt();
        QVERIFY(whileModal);
        QVERIFY(!ui.ModalWindowActive());
    }

    void commErrorWindow()
    {
        CommStateMachineUi ui;
        ui.ShowCommError(QStringLiteral("Communication error with device A at address 1."));
        QVERIFY(!ui.DisplayingCommError());
        QVERIFY(OnlineRig::LogLines().contains(QStringLiteral("Communication error with device A at address 1.")));

        QStringList opened;
        ui.OnShowCommError = [&](const QString &text) { opened << text; };
        ui.ShowCommError(QStringLiteral("text"));
        QCOMPARE(opened, QStringList{QStringLiteral("text")});
        QVERIFY(ui.DisplayingCommError());
        ui.SetDisplayingCommError(false);
        QVERIFY(!ui.DisplayingCommError());
    }

    // The machine on the real windows: Read in the prompt, then a whole-set
    // write cancelled from its progress window.
    void machineOnTheWindows()
    {
        QWidget main;
        CommStateMachineUi ui(&main);
        QList<bool> status;
        ui.OnShowComStatus = [&](bool online) { status << online; };
        rig.machine->SetHost(&ui);
        struct Restore
        {
            OnlineRig &rig;
            ~Restore() { rig.machine->SetHost(&rig.host); }
        } restore{rig};
        ClassQXPID *set = rig.AddDevice(1);
        rig.sim->SetParam(1, 309, 2468);

        WhenModal<FormReadWritePrompt> read(
            [](FormReadWritePrompt *prompt) { prompt->Button(QStringLiteral("Read"))->trigger(); });
        rig.machine->RunCommStateMachine(true);
        QTRY_COMPARE(set->ParamValue(309), 2468);
        QCOMPARE(read.count, 1);
        QCOMPARE(status.last(), true);

        // The Cancel button stops the whole-set write after the group under way.
        QTimer cancel;
        connect(&cancel, &QTimer::timeout, [&] {
            if (ui.ProgressWindow() && ui.ProgressWindow()->ProgressBar1()->value() >= 1)
                ui.ProgressWindow()->CommandCancel()->click();
        });
        cancel.start(0);
        set->SetWriteEntireSetFlag(true);
        QTRY_VERIFY(!rig.RequestsTo(1, 16).isEmpty());
        QTRY_VERIFY(!ui.ProgressWindow());
        cancel.stop();
        QVERIFY(rig.RequestsTo(1, 16).size() < set->WriteListCount() + 1);
        QVERIFY(rig.GoOffline());
        QCOMPARE(status.last(), false);
    }
};

ARVEX_TEST_MAIN(TestCommStateMachineUi)
#include "tst_CommStateMachineUi.moc"
