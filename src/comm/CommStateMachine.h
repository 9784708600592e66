#pragma once
// The online state machine: all traffic of the main serial port. It connects
// to the controllers (address-mode test, address-mode write, parameter-count
// read, the read-or-write question, the run-mode test before a write), then
// polls the enabled devices' scan lists block by block and writes what the
// program has changed: single parameters, or a whole set in groups.
//
// It runs in turns on the user-interface thread. A turn is started by the
// request to go online or by the master's mbEvent, and steps from state to
// state until it has sent one request or the connection is over. An event
// that arrives while a turn is still running (inside a modal prompt or a
// wait) is handled once that turn has ended, never inside it.
//
// The machine owns the main serial port object and its Modbus master; the
// main window configures the port through MSComm1() before going online and
// takes "the port is open" to mean online. Everything the machine needs of
// the user interface goes through a CommStateMachineHost.
//
// The device being served is tracked by its key, so that devices added to or
// removed from the collection while online never receive another device's
// values; DeviceIndex follows that device's position.
//
// The states live in one file per phase: CommStateMachineConnect.cpp,
// CommStateMachineScan.cpp and CommStateMachineWrite.cpp; the turns and
// the helpers they share are in CommStateMachine.cpp.

#include "BusyPointer.h"
#include "ModbusMaster.h"
#include "SerialPortObject.h"
#include "WaitClock.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariant>

class ClassArvexQXDevices;
class ClassQXPID;
class CommStateMachineHost;

class CommStateMachine : public QObject
{
    Q_OBJECT
public:
    enum CommStateCode : qint32 {
        OFFLINE = 0,
        ONLINE_INIT = 1,
        SEND_ADDR_TEST = 2,
        WAITING_FOR_ADDR_TEST_RESPONSE = 3,
        SEND_CHANGE_ADDR_MODE = 4,
        WAITING_FOR_CHANGE_ADDR_MODE_RESPONSE = 5,
        SEND_PARAM_COUNT = 6,
        WAITING_FOR_PARAM_COUNT_RESPONSE = 7,
        SEND_RUN_MODE_TEST = 8,
        WAITING_FOR_RUN_MODE_RESPONSE = 9,
        READ_WRITE_PROMPT = 10,
        ONLINE_IDLE = 11,
        SEND_SCAN_READ = 12,
        WAITING_FOR_SCAN_RESPONSE = 13,
        SEND_SINGLE_WRITE = 14,
        WAITING_FOR_SINGLE_WRITE_RESPONSE = 15,
        WAITING_FOR_RESET = 16,
        SEND_GROUP_WRITE = 17,
        WAITING_FOR_GROUP_WRITE_RESPONSE = 18,
    };

    // How long the machine waits for a controller to restart after a reset
    // or re-initialise command, counted on a clock of the event loop
    // (WaitClock) that looks every ResetTickMs. The turn ends meanwhile; the
    // clock's end starts the next one.
    static constexpr int ResetWaitMs = 3000;
    static constexpr int ResetTickMs = 50;

    // The machine serves the devices of the collection given, by default
    // those of the main window (Global::MainDevices).
    explicit CommStateMachine(QObject *parent = nullptr, ClassArvexQXDevices *devices = nullptr);
    ~CommStateMachine() override;

    // nullptr installs the default host (nothing shown, read/write answered Cancel).
    void SetHost(CommStateMachineHost *host);
    CommStateMachineHost &Host() const { return *m_host; }

    SerialPortObject &MSComm1() { return m_port; }
    ModbusMaster &mbMaster() { return m_master; }
    // Online means the main port is open.
    bool PortOpen() const { return m_port.PortOpen(); }

    // One turn. Start true begins a connection (callers do so only while the
    // port is closed); false continues it (the master's event).
    void RunCommStateMachine(bool Start);

    // Reports that the communication with a device (key or 1-based position)
    // failed: the processing order is told, and the error window opens unless
    // a modal window is up or the error window is already shown. A detail,
    // when given, is a line of its own after the exception code.
    void DisplayCommError(const QVariant &Index, const QString &StateDesc, const QString &ExceptionDesc,
                          const QString &Detail = QString());
    // The error window's text for a device.
    static QString CommErrorText(const QString &name, int networkAddress, const QString &stateDesc,
                                 const QString &exceptionDesc, const QString &detail = QString());
    // The line that names a single write the controller did not take: it
    // did not answer, its answers were damaged, or it refused the value
    // (outcome MB_EXCEPTION, with the master's exception code).
    static QString NotWrittenText(const ClassQXPID &device, int param, qint32 outcome);
    // True while the device's waiting write of the parameter went out on the
    // line, unanswered, when the line was lost: the controller may have taken
    // it. Kept until the next connection starts or the value changes.
    bool MayHaveBeenWritten(const ClassQXPID &device, int param) const;

    // True when a device of the collection holds changes not yet made
    // permanent: it reported so (parameter 491) when last read, it took a
    // write after that read went out, which only its next read will show, or
    // a change still waits to be written to it (WaitingWrites): going offline
    // finishes those first.
    bool ChangesNotPermanent() const;

    // A change the program still has to write to a controller: one
    // parameter, or (param 0) the device's whole set, queued or under way.
    struct LineWrite
    {
        QString deviceKey;
        int param = 0;
        bool operator==(const LineWrite &other) const { return deviceKey == other.deviceKey && param == other.param; }
    };
    // Every change waiting for the line on the enabled devices (a disabled
    // device is never served): queued or sent and not yet answered. The
    // command parameter is left out: a device command is work of its own.
    QList<LineWrite> WaitingWrites() const;
    // True while that change is still to be written.
    bool StillToWrite(const LineWrite &write) const;

    // True when some device of the collection is enabled.
    bool AnyDeviceEnabled() const;
    // The next poll block: the next row of the device's scan list, past its
    // last row the first row of the next enabled device (or of the same one
    // when no other is enabled).
    void AdvanceScanIndex(qint16 &ScanIndex, qint16 &DeviceIndex) const;

    qint32 CommState() const { return m_commState; }
    static QString CommStateName(qint32 state);
    qint16 CrcErrors() const { return m_crcErrors; }
    qint16 TimeoutErrors() const { return m_timeoutErrors; }
    qint16 DeviceIndex() const { return m_deviceIndex; }
    qint16 ScanIndex() const { return m_scanIndex; }
    qint16 WriteParamIndex() const { return m_writeParamIndex; }
    qint16 GroupIndex() const { return m_groupIndex; }
    // The key of the device being served.
    QString DeviceKey() const { return m_deviceKey; }

    // The main window's flags of the online mode.
    bool OfflineRequested() const { return m_offlineRequested; }
    void SetOfflineRequested(bool on) { m_offlineRequested = on; }
    bool AutoReadOnConnect() const { return m_autoReadOnConnect; }
    void SetAutoReadOnConnect(bool on) { m_autoReadOnConnect = on; }
    bool KeepFileName() const { return m_keepFileName; }
    void SetKeepFileName(bool on) { m_keepFileName = on; }
    bool WritesPending() const { return m_writesPending; }
    void SetWritesPending(bool on) { m_writesPending = on; }

    // True while a turn runs.
    bool InTurn() const { return m_inTurn; }
    // True during the restart wait after a reset or re-initialise command.
    bool ResetWaiting() const { return m_resetClock.Running() || m_resetWaitOver; }
    // The busy pointer from now until no reset or re-initialise is under way
    // any more: waiting in a device's command parameter, on the line, in the
    // restart wait or awaiting its reconnect. It is normal before the outcome
    // is told, and whenever the connection ends, however it ends.
    void HoldPointerForRestart();
    // A reset or re-initialise is under way on the open port: queued in a
    // device's command parameter, on the line, in the wait or awaiting its reconnect.
    bool RestartUnderWay() const;

    // Ends the connection at once, whatever the machine waits for: the port
    // is closed and the machine rests offline. A turn held up in a modal
    // prompt ends as soon as the prompt returns. For the shut-down whose
    // wait for the port has run out.
    void CloseNow();

signals:
    // After every turn, including the turns of events that waited for it.
    void TurnEnded();
    // A write ended without the controller taking it (refused, or given up):
    // `count` parameters from `first` of the device, whose write flags are
    // then clear although the controller does not hold their values.
    void WriteNotTaken(const QString &deviceKey, int first, int count);

private:
    enum class Reply { Wait, Retry, GiveUp, Exception, Frame };

    void runTurn(bool start);
    // One state's step; true continues the turn, false ends it.
    bool step();

    // The port was lost: the served device's communication error, then offline.
    bool lineLost();
    bool stateOffline();
    bool stateOnlineInit();
    bool sendConnectRead(int param, bool deviceAddrMode, int waitState, const QString &transmitError);
    bool stateSendAddrTest();
    bool stateAddrTestResponse();
    bool stateSendChangeAddrMode();
    bool stateChangeAddrModeResponse();
    bool stateSendParamCount();
    bool stateParamCountResponse();
    bool stateSendRunModeTest();
    bool stateRunModeResponse();
    bool stateReadWritePrompt();
    bool stateOnlineIdle();
    bool stateSendScanRead();
    bool stateScanResponse();
    bool stateSendSingleWrite();
    bool stateSingleWriteResponse();
    bool stateWaitingForReset();
    bool stateSendGroupWrite();
    bool stateGroupWriteResponse();

    // The offline request and the enabled devices, as the sending states
    // of the connect sequence test them; true when the machine goes offline.
    bool connectStopped();
    // Classifies the master's outcome and counts the errors.
    Reply classify(bool diagnostics, bool goingBackLine);
    // The device a reply state serves; nullptr when it has left the
    // collection, with the step's result in *result.
    ClassQXPID *replyDevice(bool *result);
    // The reply states alike: the served device and the master's outcome.
    // Waiting and a retry in `retryState` are settled here (nullptr, with
    // the step's result in *result); else the device, the outcome in *reply.
    ClassQXPID *replyOutcome(qint32 retryState, bool diagnostics, bool goingBackLine, Reply *reply, bool *result);
    // The connect sequence's reply states alike: the entry line, then as
    // replyOutcome, a give-up or an exception reported and offline. The
    // device when a frame came.
    ClassQXPID *connectReply(qint32 retryState, bool goingBackLine, bool *result);
    // The sending states alike: sent, the reply is awaited in `waitState`;
    // not sent, the transmit error (if any) is shown and the machine goes offline.
    bool awaitReply(bool sent, qint32 waitState, const QString &transmitError);
    void clearErrorCounts();
    // Reports the served device and clears both counters.
    void giveUp(ClassQXPID &device, const QString &exceptionDesc);
    // The device being served, found by key (DeviceIndex follows it); nullptr
    // when it has left the collection.
    ClassQXPID *served();
    // The served device has gone: its reply is dropped and the rotation goes
    // on with the enabled device now at or after its position.
    bool deviceLost();
    void repositionAfterLoss();
    // A reply of the current request is still to come.
    bool masterBusy() const;
    qint16 replyRegister(int i) const;
    void closeProgress();
    // A single write the controller did not take up to the error level
    // waits for its device's next poll: answered, the line is sound and the
    // write is given up (reported, the device's value shown again); failed
    // too, the line is at fault and the write waits for it to recover.
    struct UnansweredWrite
    {
        qint16 param = 0;
        quint16 word = 0;
        qint32 outcome = 0; // the master's state at the last try
    };
    // True while the device's write is that write, not sent again meanwhile.
    bool stillUnanswered(const ClassQXPID &device, const UnansweredWrite &write) const;
    // The device answered a poll: its unanswered write, if any, is given up.
    void giveUpUnansweredWrite(ClassQXPID &device);
    // Reports a single write given up, naming it: in the error window's
    // report, or added to the one already open.
    void reportNotWritten(ClassQXPID &device, int param, qint32 outcome, const QString &exceptionDesc);
    // The writes on the line, sent and unanswered, as the line is lost.
    void keepWritesOnTheLine();
    // Single writes still queued after the write chain stopped are served
    // on a later visit.
    void keepQueuedWrites(ClassQXPID &device);
    // The device took a write of a setting (not a device command): a change
    // not made permanent until a read of parameter 491 says otherwise.
    void noteWriteTaken(const ClassQXPID &device, int param);
    // A poll of the device from parameter `first`, `count` registers, came
    // back: once it covers parameter 491, what the device says there stands.
    void noteRead(const ClassQXPID &device, int first, int count);
    // The outcome of a reset the reconnect has just settled.
    void finishReset(bool completed);
    // The restart's busy pointer ends with the restart: asked at the end of
    // every turn and when the connection is closed at once.
    void followRestart();

    ClassArvexQXDevices &devices() const;
    static quint8 addrModeOf(const ClassQXPID &device);
    static void warn(const QString &text);
    void log(const QString &text);

    ClassArvexQXDevices *m_devices;
    SerialPortObject m_port;
    ModbusMaster m_master;
    CommStateMachineHost *m_host;

    qint32 m_commState = OFFLINE;
    qint16 m_crcErrors = 0;
    qint16 m_timeoutErrors = 0;
    qint16 m_deviceIndex = 0;
    qint16 m_scanIndex = 0;
    qint16 m_writeParamIndex = 0;
    quint16 m_writtenWord = 0; // what the single write in flight carries
    qint16 m_groupIndex = 0;

    bool m_offlineRequested = false;
    bool m_autoReadOnConnect = false;
    bool m_keepFileName = false;
    bool m_writesPending = false;

    QString m_deviceKey;
    // Devices that went through the connect sequence in this connection.
    QSet<QString> m_connected;
    // The device whose reset or re-initialise waits for its reconnect.
    QString m_resetKey;
    bool m_start = false;
    bool m_connectionStarting = false;

    bool m_progressOpen = false;
    bool m_groupCancelled = false;
    qint16 m_skippedRows = 0;
    qint32 m_skippedParams = 0;

    // By device key.
    QHash<QString, UnansweredWrite> m_unanswered;
    // By device key: the writes on the line when it was lost.
    QHash<QString, QList<UnansweredWrite>> m_onTheLine;
    // By device key: a write taken after the device's last read of parameter 491 went out.
    QSet<QString> m_writtenSinceRead;

    // The cause of a lost port, until a turn has reported it.
    QString m_lineLost;

    bool m_inTurn = false;
    bool m_eventQueued = false;
    bool m_startQueued = false;
    // CloseNow during a turn: the turn ends at its next step.
    bool m_endTurn = false;

    // The restart wait; over, the next turn goes on from it.
    WaitClock m_resetClock;
    bool m_resetWaitOver = false;
    BusyPointer::Hold m_restartPointer;
};
