#pragma once
// The firmware loader without a window: the image of the controller's
// program memory, the firmware files, and the command machine that reads,
// writes and verifies that memory page by page and reads and writes single
// registers, through a port and master of its own, at the firmware slave
// address. It also runs the update sequence. Progress, counts, status texts
// and messages go out as signals; the window and the macros only show and ask.
//
// Nothing here waits in a loop of its own: a command moves on by the
// master's replies, a wait by timers of the program's one event loop, and
// what follows a command or a wait is the continuation it was given. So a
// dialog left open anywhere never holds the loader up. Every command ends
// within a bound: a reply, the master's no-response time (three tries), the
// port reporting itself lost, or Cancel, which takes effect at once, also
// while a reply is awaited.

#include "HexFileFunctions.h"
#include "ModbusMaster.h"
#include "RegisterMap.h"
#include "SerialPortObject.h"
#include "WaitClock.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class FirmwareLoader : public QObject
{
    Q_OBJECT
public:
    enum EEPromCommand {
        EE_CMD_NONE = 0,
        EE_CMD_READ = 1,
        EE_CMD_WRITE = 2,
        EE_CMD_VERIFY = 3,
        EE_CMD_READ_REGISTER = 4,
        EE_CMD_WRITE_REGISTER = 5,
    };
    enum EEPromState {
        EE_IDLE = 0,
        EE_START,
        EE_SEND_READ_PAGE,
        EE_WAIT_READ_PAGE,
        EE_SEND_WRITE_PAGE,
        EE_WAIT_WRITE_PAGE,
        EE_START_VERIFY,
        EE_SEND_VERIFY_PAGE,
        EE_WAIT_VERIFY_PAGE,
        EE_SEND_READ_REGISTER,
        EE_WAIT_READ_REGISTER,
        EE_SEND_WRITE_REGISTER,
        EE_WAIT_WRITE_REGISTER,
    };
    enum FirmwareUpdateStatusCode {
        FW_CANCELLED = 0,
        FW_RUNNING = 1,
        FW_OK = 2,
        FW_WRITE_FAILED = 3,
        FW_VERIFY_FAILED = 4,
        // An update's other steps: a restart, the status after it.
        FW_UPDATE_FAILED = 5,
    };
    static constexpr int EEPROM_RETRY_LIMIT = 3;
    static constexpr int ImageSize = HexFileFunctions::ImageSize;
    // A page travels in one memory write.
    static constexpr int MaxPageSize = MaxExtendedWriteBytes;
    static constexpr int DefaultPageSize = 128;
    // Pages 0 (the boot flag) to 1023 of the default page size fill the image.
    static constexpr int LastPage = ImageSize / DefaultPageSize - 1;
    // How long a restarted controller may take to answer from its boot loader,
    // counted while the loader can ask (WaitClock).
    static constexpr int BootLoaderWaitMs = 15000;
    static constexpr int RestartTickMs = 100;
    // An update stopped once its new program is verified still starts it:
    // the start is then awaited this long at most from the restart, short
    // as a device command's restart wait, since a close waits for it.
    static constexpr int StoppedStartWaitMs = 5000;

    // What a page command covers: the memory area code, the page size and
    // the pages From..To.
    struct PageSettings
    {
        quint8 icCode = 1;
        int pageSize = DefaultPageSize;
        int from = 0;
        int to = LastPage;
    };

    // The line a piece of work talks on: port, settings text, slave address.
    struct LineSettings
    {
        QString commPort;
        QString settings;
        qint32 slave = 1;
        // As the firmware window's first status panel shows it: "Com1,38400,N,8,2".
        QString PanelText() const;
    };
    // The program's settings of this moment.
    static LineSettings ProgramLine();

    template <class T>
    using Then = std::function<void(T)>;
    // A register's value when a good reply came; nothing when none did.
    using Answer = Then<std::optional<qint16>>;

    explicit FirmwareLoader(QObject *parent = nullptr);
    ~FirmwareLoader() override;

    // --- the image and the files
    QByteArray &ImageBuffer() { return m_image; }
    const QByteArray &VerifyBuffer() const { return m_verify; }
    void FillBytes(QByteArray &target, quint8 value);
    // Loads a firmware file of either format into the image; the image
    // changes only when the whole file is good.
    bool LoadFirmwareFile(const QString &path);
    bool LoadFirmwareFile(const QString &path, QByteArray &image, int *dataBytes = nullptr);
    // The text dump of the image; the old file stays when it cannot be written whole.
    bool SaveBuffer(const QString &path);
    // The factory file in the program folder.
    static QString FactoryFirmwarePath();

    // --- the line
    // Shows the line the loader uses: the running work's (taken when it
    // began), else the program's settings, which the next work takes.
    QString ApplyCommSettings();
    ModbusMaster &mbMaster() { return m_master; }
    SerialPortObject &MSComm1() { return m_port; }

    // --- the command machine
    // The page settings of the next page command (taken when it is given).
    void SetPageSettings(const PageSettings &settings) { m_nextPages = settings; }
    // Gives the machine a command: it starts now, or once the running one
    // has ended, and moves on by the master's replies. Without a command it
    // only advances the machine.
    void RunEEPromStateMachine(int command, qint16 reg = 0, qint16 value = 0);
    EEPromState State() const { return m_state; }
    // Ends the running command now (a write or a verify with FW_CANCELLED),
    // and stops the work it belongs to, an update's waits included. An
    // update whose new program is verified is not left in the boot loader:
    // it still clears page 0 and restarts the controller, and awaits the new
    // program's start within StoppedStartWaitMs.
    void Cancel();
    bool ShowVerifiedMessage() const { return m_showVerified; }
    void SetShowVerifiedMessage(bool on) { m_showVerified = on; }
    // The outcome of the last write or verify; while an update runs, the
    // update's own: FW_RUNNING until its last step has ended.
    qint32 FirmwareUpdateStatus() const { return m_status; }
    void SetFirmwareUpdateStatus(qint32 status) { m_status = status; }
    qint16 RegisterValue() const { return m_registerValue; }
    qint16 CrcErrorCount() const { return m_crcErrors; }
    qint16 NoResponseCount() const { return m_noResponses; }
    // What a newly loaded firmware window starts from: an erased buffer,
    // no counts, no "Verified" pending. The loader outlives the window.
    void ResetForWindow();

    // Register commands and the sequences made of them: each calls `done`
    // once, when it has ended.
    void ReadTag(qint16 rt, Answer done);
    void WriteTag(qint16 r1, qint16 rt, Answer done = {});
    // 0 or 1; nothing (told) when register 1 could not be read.
    void ReadAddressMode(Then<std::optional<quint8>> done);
    // The command register as the master numbers it for a controller in
    // addressing mode `mode`.
    static qint16 CommandEntryRegister(quint8 mode);
    // Reads the addressing mode, then writes `code` to the command register;
    // false when the mode could not be read (nothing reached the register)
    // or the work was stopped.
    void WriteCommand(qint16 code, Then<bool> done = {});
    // The command-entry code, then the reset command; false as WriteCommand.
    void SendFullReset(Then<bool> done = {});
    // Polls a register of a restarting controller until it answers, showing
    // what is awaited; nothing after the bound, a lost line, Cancel or an
    // exception reply (a boot loader refusing a register of the program).
    void WaitForRestart(qint16 reg, const QString &awaited, Answer done);
    // The status register, which the boot loader answers.
    void WaitForBootLoader(Answer done);
    void SetBootLoaderWaitMs(int ms) { m_bootLoaderWaitMs = ms; }

    // --- one piece of work at a time
    // An update, a command, or a piece of work with a command or a wait of
    // its own still to come runs on the loader.
    bool Busy() const;
    // An update runs (from the user's Yes on), or an update macro asks its questions.
    bool UpdateRunning() const { return m_updating || m_exclusiveUpdate; }
    // Stopping the running command leaves the controller's program memory
    // partly written.
    bool WritingPages() const;
    // Runs `work` as the loader's one piece of work: it holds the loader
    // until it returns and every command and wait it started, and those their
    // continuations started, has ended; the line settings are taken as it
    // begins. While anything runs on the loader the work is refused, the
    // user told why, and false returned.
    bool RunExclusive(const std::function<void()> &work, bool update = false);
    // Cancel or a lost line has stopped the running work: what it has queued
    // or gives from now on ends without sending anything; only an update
    // whose new program is verified goes on until that program has started.
    bool StopRequested() const { return m_stopWork || m_stopWhenStarted; }

    // --- the update
    // Writes and verifies the pages; `done` gets the status this write ended
    // with (FW_OK when verified).
    void WriteAndVerify(const PageSettings &pages, Then<qint32> done);
    // Page 0 all FFh (erase) or all 00h; `done(true)` when it could not be
    // written and verified.
    void WriteByteZero(bool eraseIt, Then<bool> done = {});
    // Loads an update file into `image` (a fresh erased one); false (with
    // messages) when it holds no program.
    bool LoadUpdateFile(const QString &path, QByteArray &image);
    // The user's Yes: from now on the update holds the loader (busy, status
    // FW_RUNNING) with the line settings of this moment, until it has ended.
    void BeginUpdate();
    // Ends an update that has begun but sent nothing, telling `text` unless empty.
    void EndUpdateUnstarted(const QString &text, bool cancelled);
    // Erases page 0, restarts the controller into its boot loader, writes and
    // verifies pages 1..1023 of `image`, clears page 0, restarts it again and
    // waits for the new program to answer; UpdateEnded follows the last step.
    // The progress window stays up from start to end; any end but success
    // closes with a message that says where the controller was left.
    void RunUpdate(const QByteArray &image);
    bool Updating() const { return m_updating; }
    // The running update has written and verified its new program: a stop
    // from now on lets it start first.
    bool ProgramVerified() const { return m_updating && m_programVerified; }

signals:
    // An update has ended, whatever its outcome, after its last message.
    void UpdateEnded();
    // The loader is free again: the work, command or update that held it has ended.
    void WorkEnded();
    // The progress window is loaded (shown when `visible`), with a new caption unless empty.
    void ProgressShown(const QString &caption, bool visible);
    void ProgressRangeChanged(int minimum, int maximum);
    void ProgressValueChanged(int value);
    void ProgressClosed();
    void CountsChanged(qint16 crcErrors, qint16 noResponses);
    // A text in place of the status panels while a file is loaded or saved; empty: the panels again.
    void StatusTextChanged(const QString &text);
    void CommSettingsApplied(const QString &panelText);
    // A command or a long fill runs: the busy pointer.
    void BusyChanged(bool busy);
    // What the user is told; the caption is the program title or null for the default.
    void MessageRaised(const QString &text, int style, const QString &caption);
    // An update step or byte-zero write sets the programming settings:
    // 131072 bytes, 128-byte pages, all pages, memory area 1, pages from..to.
    void UpdatePagesChosen(int from, int to);

private:
    enum RegisterOutcome { RegisterFailed, RegisterAnswered, RegisterSilent, RegisterCancelled };
    using RegisterDone = std::function<void(RegisterOutcome, qint16)>;
    // A command given to the machine, with what follows its end.
    struct Pending
    {
        int command = EE_CMD_NONE;
        qint16 reg = 0;
        qint16 value = 0;
        bool quiet = false;
        PageSettings pages;
        RegisterDone done;
    };

    void Say(const QString &text, int style, bool titled = true);
    // The loader taken for work: the line settings read, the stop cleared.
    void Hold();
    // Tells WorkEnded once nothing runs on the loader any more.
    void ReleaseIfFree();
    void Start(Pending pending);
    void Register(int command, qint16 reg, qint16 value, bool quiet, RegisterDone done);
    void Advance();
    // One action of the state table; false when the machine waits or rests.
    bool Step();
    void StartCommand();
    // The idle step: port closed, progress gone, Cancel cleared, the pointer
    // normal; then what follows the command, and the next command given
    // meanwhile (ended unsent when the work was stopped).
    void EndCommand();
    // A command of stopped work ends unsent: its status and what follows it
    // as though Cancel or the line had ended it.
    void Drop(Pending pending);
    // Runs what follows a command; the work goes on until it returns.
    void Continue(const std::function<void()> &then);
    // Ends the command after an error of its own: status for a write or verify, idle.
    void FailCommand();
    void OnPortLost(const QString &cause);
    void EndIfCancelled();
    // The outcome of the running write or verify; it becomes the loader's
    // status unless an update runs, whose status is its own.
    void SetCommandStatus(qint32 status);
    bool SendOrEnd(bool sent, EEPromState wait, const QString &error, int failStatus, bool page);
    void RetryOrFail(EEPromState retry, int failStatus);
    bool CountAndRetry(bool crc);
    void FailRequest();
    void ShowCommError(const QString &stateDesc, const QString &exceptionDesc);
    void RefreshCounts() { emit CountsChanged(m_crcErrors, m_noResponses); }
    void SetBusy(bool on);
    quint8 Slave() const;
    // The image index of the current page; raises when the page lies past the image.
    qint32 PageStart() const;
    bool SendPageRead();
    bool SendPageWrite();
    bool SendRegisterRead(qint16 reg);
    bool SendRegisterWrite(qint16 reg, qint16 value);
    bool StorePageReply(QByteArray &target);
    bool ComparePage();
    void PollRestart();
    void EndRestartWait(std::optional<qint16> answer);
    // The bound of the running restart wait: short once the update was stopped.
    int RestartWaitMs() const;

    // The update's steps, each started by the end of the one before.
    void UpdateEraseBootFlag();
    void UpdateRestartIntoBootLoader();
    void UpdateWriteProgram();
    void UpdateClearBootFlag();
    void UpdateRestartNewProgram();
    // The update's end other than success: progress closed, status, message.
    void EndUpdate(const QString &text, bool cancelled, qint32 status = FW_UPDATE_FAILED);
    void FinishUpdate();

    SerialPortObject m_port;
    ModbusMaster m_master;
    QByteArray m_image;
    QByteArray m_verify;
    EEPromState m_state = EE_IDLE;
    int m_command = EE_CMD_NONE;
    PageSettings m_pages;
    PageSettings m_nextPages;
    // The line of the running work, taken when it began.
    LineSettings m_line;
    bool m_cancel = false;
    bool m_showVerified = false;
    qint32 m_status = FW_CANCELLED;
    qint32 m_commandStatus = FW_CANCELLED;
    int m_currentPage = 0;
    qint16 m_registerValue = 0;
    qint16 m_crcErrors = 0;
    qint16 m_noResponses = 0;
    bool m_resetWriteActive = false;
    qint16 m_register = 0;
    qint16 m_value = 0;
    RegisterOutcome m_registerOutcome = RegisterFailed;
    // Failures for lack of an answer are not reported (the restart polls).
    bool m_quiet = false;
    RegisterDone m_registerDone;
    // Commands given while another ran, in order.
    QList<Pending> m_queue;
    bool m_advancing = false;
    bool m_advanceAgain = false;
    bool m_busy = false;
    // Work holds the loader (from its start until WorkEnded).
    bool m_held = false;
    // Continuations running now: their work is not over yet.
    int m_continuing = 0;
    // Set by Cancel and a lost line; they end the running work's sequences
    // and an update's waits. Cleared when the next work takes the loader.
    bool m_stopWork = false;
    bool m_cancelled = false;
    // An update runs, from the user's Yes until its last step has ended.
    bool m_updating = false;
    // The update writes its new program, and has verified it.
    bool m_writingProgram = false;
    bool m_programVerified = false;
    // Stopped once its new program was verified: it ends when that has started.
    bool m_stopWhenStarted = false;
    // Pieces of work under RunExclusive still on the stack, and whether one is an update macro.
    int m_exclusive = 0;
    bool m_exclusiveUpdate = false;
    // Page writes the master accepted (whether page 0 may have been touched).
    int m_pageWritesSent = 0;
    // The new program an update writes.
    QByteArray m_newImage;
    // The restart wait: the register polled, what follows, the time spent asking.
    qint16 m_restartReg = 0;
    Answer m_restartDone;
    WaitClock m_restartClock;
    int m_bootLoaderWaitMs = BootLoaderWaitMs;
    bool m_dying = false;
};
