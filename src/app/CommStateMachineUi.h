#pragma once
// The online state machine's user interface built on the program's windows:
// the read/write prompt, the version notice, the progress window of a
// whole-set write, and what the main window shows while a connection is
// being made (the port tried, for its status bar, and the busy pointer). The
// main window installs it on its machine and fills in what it shows itself:
// the online or offline display, the status bar and the communication-error
// window.

#include "BusyPointer.h"
#include "CommStateMachineHost.h"

#include <QPointer>
#include <functional>

struct MDIFormMainAnswers;
class CommStateMachine;
class FormProgressBar;
class QMessageBox;
class QWidget;

class CommStateMachineUi : public CommStateMachineHost
{
public:
    // Messages open in turn that the read/write question waits out (a
    // window that asked to go online and then warns); past them it shows
    // above the one still open, so a window that keeps warning never holds
    // a connection in its question.
    static constexpr int MaxMessagesAhead = 8;

    explicit CommStateMachineUi(QWidget *mainWindow = nullptr);
    CommStateMachineUi(MDIFormMainAnswers &answers, QWidget *mainWindow = nullptr);
    ~CommStateMachineUi() override;

    // The window that owns the prompts and the progress window.
    void SetMainWindow(QWidget *mainWindow) { m_main = mainWindow; }
    // The machine whose connections are shown (its port, the end of each turn).
    void SetMachine(CommStateMachine *machine);

    // While a connection is being made (the port open, the online display
    // not shown yet): "Connecting on" and the port; else empty.
    QString ConnectingText() const;

    // Filled in by the main window.
    std::function<void(bool)> OnShowComStatus;
    std::function<void()> OnUpdateStatusBar;
    // Opens the communication-error window with its text. Without it the
    // report goes to the log only and no window counts as open.
    std::function<void(const QString &)> OnShowCommError;

    // The error window's Close clears it.
    void SetDisplayingCommError(bool on) { m_displayingCommError = on; }

    void ShowComStatus(bool online) override;
    void UpdateStatusBar() override;
    // A prompt closed without one of its buttons counts as Cancel.
    int ReadWritePrompt() override;
    // While a message box is open the question waits; its answer resumes the machine.
    bool ReadWritePromptWaits(const std::function<void()> &resume) override;
    bool InhibitDisplayOfVersionConflicts() const override;
    void ShowVersionConflict() override;
    void ShowProgress(const QString &caption, int maximum) override;
    void SetProgressValue(int value) override;
    void CloseProgress() override;
    bool ModalWindowActive() const override;
    bool DisplayingCommError() const override { return m_displayingCommError; }
    void ShowCommError(const QString &text) override;
    void AddCommErrorNote(const QString &line) override;

    // The progress window while a whole-set write runs.
    FormProgressBar *ProgressWindow() const { return m_progress; }

private:
    // The connecting display (status bar text and busy pointer) brought up to date.
    void ShowConnecting();

    MDIFormMainAnswers &m_answers;
    QWidget *m_main;
    QPointer<CommStateMachine> m_machine;
    QMetaObject::Connection m_turnEnded;
    QPointer<FormProgressBar> m_progress;
    // The message the read/write question waits for, and how many it has waited out.
    QPointer<QMessageBox> m_awaitedMessage;
    int m_messagesAwaited = 0;
    bool m_displayingCommError = false;
    bool m_onlineShown = false;
    QString m_connectingShown;
    BusyPointer::Hold m_connectingPointer;
};
