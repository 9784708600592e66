#pragma once
// The online state machine wired to a simulated controller on a
// pseudo-terminal, with a scripted user interface: prompts answered from a
// queue, every display call recorded, the log written as bare text lines.

#include "ClassArvexQXDevices.h"
#include "ClassQXPID.h"
#include "CommStateMachine.h"
#include "CommStateMachineHost.h"
#include "DataLogger.h"
#include "Devices.h"
#include "Global.h"
#include "GlobalDevices.h"
#include "GlobalFactoryDatabase.h"
#include "GlobalOnline.h"
#include "Log.h"
#include "ParameterSetHost.h"
#include "ProcessOrderState.h"
#include "RtuFrame.h"
#include "ScriptedMessages.h"
#include "SimulatedController.h"

#include <QFile>
#include <QTest>
#include <functional>
#include <memory>

// What the machine asked of the user interface, with scripted answers.
class ScriptedCommHost : public CommStateMachineHost
{
public:
    void ShowComStatus(bool online) override { comStatus.append(online); }
    void UpdateStatusBar() override
    {
        ++statusBarUpdates;
        if (onStatusBar)
            onStatusBar();
    }
    int ReadWritePrompt() override
    {
        ++prompts;
        if (onPrompt)
            onPrompt();
        return promptAnswers.isEmpty() ? 2 : promptAnswers.takeFirst();
    }
    bool InhibitDisplayOfVersionConflicts() const override { return inhibit; }
    void ShowVersionConflict() override { ++versionNotices; }
    void ShowProgress(const QString &caption, int maximum) override
    {
        // The progress window clears the Cancel flag when it opens.
        Global::SetProgressCancelRequested(Vb::False);
        progressCaptions.append(caption);
        progressMaximum = maximum;
        progressOpen = true;
    }
    void SetProgressValue(int value) override
    {
        progressValues.append(value);
        if (onProgressValue)
            onProgressValue(value);
    }
    void CloseProgress() override
    {
        progressOpen = false;
        ++progressCloses;
    }
    bool ModalWindowActive() const override { return modal; }
    bool DisplayingCommError() const override { return displayingCommError; }
    void ShowCommError(const QString &text) override
    {
        commErrors.append(text);
        displayingCommError = keepErrorWindowOpen;
    }
    void AddCommErrorNote(const QString &line) override { commErrorNotes.append(line); }

    QList<bool> comStatus;
    int statusBarUpdates = 0;
    // Called at the start of every turn, before the turn sends anything.
    std::function<void()> onStatusBar;
    int prompts = 0;
    QList<int> promptAnswers;
    std::function<void()> onPrompt;
    bool inhibit = false;
    int versionNotices = 0;
    QStringList progressCaptions;
    int progressMaximum = -1;
    QList<int> progressValues;
    std::function<void(int)> onProgressValue;
    bool progressOpen = false;
    int progressCloses = 0;
    bool modal = false;
    bool displayingCommError = false;
    // The error window stays "open" after showing (off: it closes at once).
    bool keepErrorWindowOpen = false;
    QStringList commErrors;
    QStringList commErrorNotes;
};

// The main window as the parameter sets see it: online while the port is open.
class MachinePortHost : public ParameterSetHost
{
public:
    explicit MachinePortHost(const CommStateMachine *machine) : m_machine(machine)
    {
        m_previous = Global::SetParameterSetHost(this);
    }
    ~MachinePortHost() override { Global::SetParameterSetHost(m_previous); }
    bool IsPortOpen() const override { return m_machine && m_machine->PortOpen(); }
    int PromptToSaveChanges(ClassQXPID &set, bool showCancel) override
    {
        savePrompts.append({set.Name(), showCancel});
        return 0;
    }
    QList<QPair<QString, bool>> savePrompts;

private:
    const CommStateMachine *m_machine;
    ParameterSetHost *m_previous = nullptr;
};

namespace Online {

// Frames as they go on the wire.
using namespace RtuFrame;

struct Request
{
    quint8 address = 0;
    quint8 function = 0;
    quint16 reg = 0;
    quint16 count = 0;
};

inline Request Parse(const QByteArray &frame)
{
    Request r;
    if (frame.size() < 6)
        return r;
    r.address = quint8(frame.at(0));
    r.function = quint8(frame.at(1));
    r.reg = Word(frame, 2);
    r.count = Word(frame, 4);
    return r;
}

inline bool IsAddressTest(const QByteArray &frame, quint8 address)
{
    const Request r = Parse(frame);
    return r.address == address && r.function == FC_READ_HOLDING_REGISTERS && r.reg == ADDR_TEST_PARAM && r.count == 1;
}

inline ClassArvexQXDevices &Collection() { return Global::MainDevices().AvxQx(); }

} // namespace Online

class OnlineRig
{
public:
    SimulatedController *sim = nullptr;
    CommStateMachine *machine = nullptr;
    ScriptedCommHost host;
    MachinePortHost *portHost = nullptr;
    // Called for every request the simulator takes, before it answers.
    std::function<void(const QByteArray &)> onRequest;

    // Once per test program: the factory database in the program folder.
    static void InstallFactory()
    {
        const QString built = qEnvironmentVariable("ARVEXQX_BIN_DIR") + QStringLiteral("/QXPIDpre.fil");
        const QString target = Global::FactoryDatabasePath(false);
        QFile::remove(target);
        QVERIFY2(QFile::copy(built, target), qPrintable(built));
        QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    static QString BuiltFactory() { return qEnvironmentVariable("ARVEXQX_BIN_DIR") + QStringLiteral("/QXPIDpre.fil"); }

    void Start()
    {
        host = ScriptedCommHost();
        ScriptedMessages::Instance().Clear();
        Log &log = Global::AppLog();
        log.SetFile(Global::WritableFile(QStringLiteral("Log.txt")));
        log.SetOptions(0);
        log.SetSeverityLevel(0);
        log.Reset();
        log.SetActive(true);

        ClearDevices();
        Global::SetCurrentDeviceKey(QVariant(qint16(1)));
        Global::SetCrcErrorLevel(3);
        Global::SetTimeoutErrorLevel(3);
        Global::SetProgressCancelRequested(Vb::False);
        ProcessOrderState::SetActvComErr(false);

        sim = new SimulatedController;
        QString error;
        QVERIFY2(sim->Start(&error), qPrintable(error));
        QVERIFY2(sim->LoadFactoryTable(BuiltFactory(), &error), qPrintable(error));
        QObject::connect(sim, &SimulatedController::RequestTaken, sim, [this](const QByteArray &frame) {
            if (onRequest)
                onRequest(frame);
        });

        machine = new CommStateMachine;
        machine->SetHost(&host);
        portHost = new MachinePortHost(machine);
        machine->MSComm1().SetCommPort(sim->SlavePath());
        machine->MSComm1().SetSettings(QStringLiteral("38400,N,8,2"));
        // Short waits keep the suite fast; a pseudo-terminal answers at once.
        machine->mbMaster().SetmbTimeoutDuration(150);
        machine->mbMaster().SetmbGotFrameDuration(15);
    }

    void Stop()
    {
        // The test's own callbacks may name its locals, which are gone now.
        onRequest = nullptr;
        host.onPrompt = nullptr;
        host.onProgressValue = nullptr;
        host.onStatusBar = nullptr;
        if (machine && machine->PortOpen()) {
            machine->SetOfflineRequested(true);
            (void)QTest::qWaitFor([&] { return !machine->PortOpen(); }, 5000);
        }
        delete machine;
        machine = nullptr;
        delete portHost;
        portHost = nullptr;
        delete sim;
        sim = nullptr;
        ClearDevices();
        DataLogger::Buffer() = DataLogger::SampleBuffer();
    }

    static void ClearDevices()
    {
        ClassArvexQXDevices &all = Online::Collection();
        while (all.Count() > 0) {
            all.Item(QVariant(qint32(1)))->SetSoftwareModifiedFlag(false);
            all.Remove(QVariant(qint32(1)));
        }
    }

    // A device "Arvex QX n" at address n in the program and, unless
    // `inSimulator` is false, a controller at that address.
    ClassQXPID *AddDevice(quint8 address, int mode = 0, bool inSimulator = true)
    {
        ClassQXPID *set = Online::Collection().Add(QStringLiteral("Arvex QX %1").arg(address), address);
        if (inSimulator)
            sim->AddDevice(address, mode);
        return set;
    }

    // Starts a connection; the read/write prompt gets `answer` (-1: none queued).
    void GoOnline(int answer = 0)
    {
        if (answer >= 0)
            host.promptAnswers.append(answer);
        machine->RunCommStateMachine(true);
    }

    bool GoOffline()
    {
        machine->SetOfflineRequested(true);
        return QTest::qWaitFor([&] { return !machine->PortOpen(); }, 5000);
    }

    // The fault goes to the next `times` requests that match.
    void FaultOn(const std::function<bool(const QByteArray &)> &match, const SimFault &fault, int times)
    {
        auto left = std::make_shared<int>(times);
        onRequest = [this, match, fault, left](const QByteArray &frame) {
            if (*left > 0 && match(frame)) {
                --*left;
                sim->QueueFault(fault);
            }
        };
    }

    QList<QByteArray> Requests() const { return sim->Requests(); }

    // Position of the first request equal to the frame at or after `from`; -1 when none.
    int IndexOf(const QByteArray &frame, int from = 0) const { return int(sim->Requests().indexOf(frame, from)); }

    // Requests to an address, optionally of one function only.
    QList<Online::Request> RequestsTo(quint8 address, int function = -1) const
    {
        QList<Online::Request> out;
        for (const QByteArray &f : sim->Requests()) {
            const Online::Request r = Online::Parse(f);
            if (r.address == address && (function < 0 || r.function == function))
                out.append(r);
        }
        return out;
    }

    // True once a poll of the block starting at `reg` (as sent) reached the address.
    bool Polled(quint8 address, quint16 reg, quint16 count) const
    {
        for (const Online::Request &r : RequestsTo(address, 3))
            if (r.reg == reg && r.count == count)
                return true;
        return false;
    }

    int CountOf(const QByteArray &frame) const { return int(sim->Requests().count(frame)); }
    // How often the frame went out before the first `until` (all requests when there is none).
    int CountBefore(const QByteArray &frame, const QByteArray &until) const
    {
        const QList<QByteArray> all = sim->Requests();
        const qsizetype end = all.indexOf(until);
        return int(all.mid(0, end < 0 ? all.size() : end).count(frame));
    }

    // Waits until the block has been polled `n` more times.
    bool MorePolls(quint8 address, quint16 reg, quint16 count, int n) const
    {
        const QByteArray frame = RtuFrame::ReadRequest(address, reg, count);
        const int target = CountOf(frame) + n;
        return QTest::qWaitFor([&] { return CountOf(frame) >= target; }, 5000);
    }

    // One device at address 1, online reading the controller, with the first polls done.
    ClassQXPID *OnlineWithFirstPolls()
    {
        ClassQXPID *set = AddDevice(1);
        GoOnline(0);
        if (!QTest::qWaitFor([&] { return Polled(1, 250, 125); }, 5000))
            return nullptr;
        return set;
    }

    // Waits until `n` more requests have been taken.
    bool WaitRequests(int n, int timeout = 5000) const
    {
        const int target = int(sim->Requests().size()) + n;
        return QTest::qWaitFor([&] { return sim->Requests().size() >= target; }, timeout);
    }

    static QStringList LogLines()
    {
        QFile f(Global::AppLog().File());
        if (!f.open(QIODevice::ReadOnly))
            return {};
        QStringList lines = QString::fromLocal8Bit(f.readAll()).split(QStringLiteral("\r\n"));
        if (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        return lines;
    }

    static QList<RecordedMessage> Messages() { return ScriptedMessages::Instance().Messages(); }
    static QStringList MessageTexts()
    {
        QStringList texts;
        for (const RecordedMessage &m : ScriptedMessages::Instance().Messages())
            texts.append(m.text);
        return texts;
    }
};

// The error window's text for a device, with a line of detail when given.
inline QString CommErrorText(const QString &name, int address, const QString &state, const QString &exception,
                             const QString &detail = QString())
{
    return QStringLiteral("Communication error with device %1 at address %2.\r\n\r\nCommunication Error: %3\r\n"
                          "Exception Code: %4\r\n%5\r\nClick the Help button for assistance.")
        .arg(name)
        .arg(address)
        .arg(state, exception, detail.isEmpty() ? QString() : detail + QStringLiteral("\r\n"));
}
