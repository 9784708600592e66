#pragma once
// What the online state machine needs of the user interface: the online or
// offline display, the read/write question, the version notice, the progress
// window of a whole-set write and the communication-error window. The
// application installs one built on its windows; tests install a scripted
// one. Messages go through Global::ShowMessage, the save question through the
// parameter-set host; the busy pointer of a restart is the machine's own
// (BusyPointer).
//
// The defaults show nothing and answer the read/write question with Cancel.

#include <QString>
#include <functional>

class CommStateMachineHost
{
public:
    virtual ~CommStateMachineHost() = default;

    // The online (true) or offline (false) display of the main window.
    virtual void ShowComStatus(bool online) { (void)online; }
    // Refreshes the status bar; called at the start of every turn.
    virtual void UpdateStatusBar() {}

    // Asks whether to read the controller (0), write the program's set to
    // it (1) or go offline (2). Modal.
    virtual int ReadWritePrompt() { return 2; }
    // True while a message is open that the question must not stand above.
    // The machine then ends its turn in the question's state, and the host
    // calls `resume` once the message has been answered.
    virtual bool ReadWritePromptWaits(const std::function<void()> &resume)
    {
        (void)resume;
        return false;
    }

    // While true the version notice is not shown.
    virtual bool InhibitDisplayOfVersionConflicts() const { return false; }
    // The notice that the controller has more parameters than the program
    // knows. Modal.
    virtual void ShowVersionConflict() {}

    // The progress window of a whole-set write (modeless). Opening it clears
    // Global::ProgressCancelRequested; its Cancel sets it.
    virtual void ShowProgress(const QString &caption, int maximum)
    {
        (void)caption;
        (void)maximum;
    }
    virtual void SetProgressValue(int value) { (void)value; }
    virtual void CloseProgress() {}

    // True when a window other than the main window is active and no other
    // window can be used (a modal window is up): no error window then.
    virtual bool ModalWindowActive() const { return false; }
    // True while the communication-error window is shown.
    virtual bool DisplayingCommError() const { return false; }
    // Opens the communication-error window (modeless) with the text.
    virtual void ShowCommError(const QString &text) { (void)text; }
    // Adds a line to the report of the open communication-error window.
    virtual void AddCommErrorNote(const QString &line) { (void)line; }
};
