#pragma once
// "Firmware Update": loads firmware files into an image of the controller's
// program memory, writes, verifies and reads it page by page through a port
// and master of its own, sends single register reads and writes, and runs
// the two update macros. It always talks to the controller at the firmware
// slave address, never to the current device of the parameter set.

#include "HexFileFunctions.h"
#include "ModbusMaster.h"
#include "SerialPortObject.h"

#include <QByteArray>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>

#include "FormProgress.h"
class QAction;
class QLabel;
class QLineEdit;
class QMdiArea;
class QMenu;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTimer;

class FormFirmware : public QWidget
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
    };
    static constexpr int EEPROM_RETRY_LIMIT = 3;
    static constexpr int ImageSize = HexFileFunctions::ImageSize;
    // A page travels in one frame: 256 bytes less the write request's other nine.
    static constexpr int MaxPageSize = 247;
    // Register 1 answers 5555h in addressing mode 0.
    static constexpr qint16 ADDR_TEST_REGISTER = 1;

    explicit FormFirmware(QWidget *parent = nullptr);
    // Shows the program's communication settings dialog (the main window fills it in).
    static inline std::function<void(QWidget *)> communicationsDialog;
    ~FormFirmware() override;

    // "Load New Firmware": the open window is shown again, else a new one.
    static FormFirmware *Open(QMdiArea *area);
    static FormFirmware *Loaded();

    // --- image and files
    QByteArray &ImageBuffer() { return m_image; }
    const QByteArray &VerifyBuffer() const { return m_verify; }
    bool LoadFirmwareFile(const QString &path);
    // Loads a file into `image` (a copy of it is changed only when the whole file is good).
    bool LoadFirmwareFile(const QString &path, QByteArray &image, int *dataBytes = nullptr);
    bool SaveBuffer(const QString &path);
    void FillBytes(QByteArray &target, quint8 value);

    // --- command machine
    void RunEEPromStateMachine(int command, qint16 reg, qint16 value);
    EEPromState State() const { return m_state; }
    bool Cancel() const { return m_cancel; }
    void SetCancel(bool on) { m_cancel = on; }
    bool ShowVerifiedMessage() const { return m_showVerified; }
    void SetShowVerifiedMessage(bool on) { m_showVerified = on; }
    qint32 FirmwareUpdateStatus() const { return m_status; }
    qint16 RegisterValue() const { return m_registerValue; }
    qint16 CrcErrorCount() const { return m_crcErrors; }
    qint16 NoResponseCount() const { return m_noResponses; }
    // True when the reply wait ran out.
    bool WaitForReply(int milliseconds);
    bool StartWriteAndVerify();
    // The register's value when a good reply came; nothing (and the machine's
    // own report) when none did.
    std::optional<qint16> ReadTag(qint16 rt);
    std::optional<qint16> WriteTag(qint16 r1, qint16 rt);
    std::optional<quint8> ReadAddressMode();
    bool SendFullReset();

    // --- window
    void ApplyCommSettings();
    bool ValidateEntries();
    void UpdateTotalPages();
    void mnuFileLoad_Click();
    void mnuFileSaveAs_Click();
    void mnuCommandsRead_Click();
    void mnuCommandsVerify_Click();
    void mnuCommandsWrite_Click();
    void mnuCommandsEraseBuffer_Click();
    void mnuCommandsClearBuffer_Click();
    void btnReadStatus_Click();
    void btnReadConfig_Click();
    void btnSendReset_Click();
    void btnWriteEntryCode_Click();
    void OptionAll_Click();
    void OptionPage_Click();

    // --- macros
    void PIDFirmLoadMacro();
    void CustomFirmLoadMacro();
    // True when page 0 could not be written and verified.
    bool WriteByteZero(bool eraseIt);
    void mnuEraseByteZero_Click();
    void mnuClearByteZero_Click();
    // The factory file in the program folder.
    static QString FactoryFirmwarePath();

    // Controls, for the window's users and tests.
    QLineEdit *TextEECode() const { return m_textEECode; }
    QLineEdit *TextEESize() const { return m_textEESize; }
    QLineEdit *TextPageSize() const { return m_textPageSize; }
    QLineEdit *TextTotalPages() const { return m_textTotalPages; }
    QLineEdit *TextFromPage() const { return m_textFromPage; }
    QLineEdit *TextToPage() const { return m_textToPage; }
    QRadioButton *OptionAll() const { return m_optionAll; }
    QRadioButton *OptionPage() const { return m_optionPage; }
    QString StatusPanel(int panel) const;
    QAction *MenuAction(const QString &name) const;
    FormProgress *Progress() const { return m_progress; }
    ModbusMaster &mbMaster() { return m_master; }
    SerialPortObject &MSComm1() { return m_port; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    // Loads and checks an update file; false (with messages) when it holds no program.
    bool LoadUpdateFile(const QString &path, QByteArray &image);
    // Writes and verifies pages 1..1023 of `image`, waiting for the outcome.
    void RunUpdate(const QByteArray &image, const QString &failedLoad);
    bool WaitWhileRunning();
    int FromPage() const;
    int ToPage() const;
    bool SendPageRead();
    bool SendPageWrite();
    bool SendRegisterRead(qint16 reg);
    bool SendRegisterWrite(qint16 reg, qint16 value);
    bool StorePageReply(QByteArray &target);
    bool ComparePage();
    void ShowCommError(const QString &stateDesc, const QString &exceptionDesc);
    void RefreshCounts();
    void ShowProgress(const QString &caption, bool visible);
    void CloseProgress();
    void SetMenusEnabled(bool on);
    // One step of the machine; false when the call ends.
    bool Step(int &command);
    void FailRequest();
    bool CountAndRetry(bool crc);
    // After a CRC error, a missing answer or an exception: retry, or end the
    // command with `failStatus` (-1 leaves the status alone).
    bool AwaitOrEnd(bool sent, EEPromState wait, const QString &error, int failStatus, bool page);
    void RetryOrFail(EEPromState retry, int failStatus);
    void SetSimpleStatus(const QString &text);

    SerialPortObject m_port;
    ModbusMaster m_master;
    QByteArray m_image;
    QByteArray m_verify;
    EEPromState m_state = EE_IDLE;
    bool m_cancel = false;
    bool m_showVerified = false;
    qint32 m_status = FW_CANCELLED;
    quint8 m_icCode = 1;
    int m_pageSize = 128;
    int m_currentPage = 0;
    qint16 m_registerValue = 0;
    bool m_replyReceived = false;
    // A register command's outcome: true after a good reply, false after a failure.
    bool m_registerOk = false;
    qint16 m_crcErrors = 0;
    qint16 m_noResponses = 0;
    bool m_resetWriteActive = false;
    qint16 m_register = 0;
    qint16 m_value = 0;
    int m_depth = 0;
    int m_pendingCommand = EE_CMD_NONE;
    bool m_busyCursor = false;
    bool m_closing = false;

    QPointer<FormProgress> m_progress;
    QTimer *m_commandTimeout = nullptr;
    QLineEdit *m_textEECode = nullptr;
    QLineEdit *m_textEESize = nullptr;
    QLineEdit *m_textPageSize = nullptr;
    QLineEdit *m_textTotalPages = nullptr;
    QLineEdit *m_textFromPage = nullptr;
    QLineEdit *m_textToPage = nullptr;
    QRadioButton *m_optionAll = nullptr;
    QRadioButton *m_optionPage = nullptr;
    QStatusBar *m_statusBar = nullptr;
    QLabel *m_panels[3] = {nullptr, nullptr, nullptr};
    QList<QMenu *> m_menus;
};
