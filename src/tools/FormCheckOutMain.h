#pragma once
// The factory checkout window ("Arvex QX Checkout"): takes the program online
// and offline, opens the three I/O test windows, runs the parameter-memory
// test and leaves the checkout or the whole program. One window; while it is
// open the program is in the checkout state (Global::CheckoutActive). It
// works on the device that is current at each use.

#include "BusyPointer.h"
#include "ProgramEndWindow.h"

#include <QWidget>
#include <array>
#include <functional>

class ClassQXPID;
class QCheckBox;
class QMdiArea;
class QPushButton;
class QTimer;

class FormCheckOutMain : public QWidget, public ProgramEndWindow
{
    Q_OBJECT
public:
    explicit FormCheckOutMain(QWidget *parent = nullptr);
    ~FormCheckOutMain() override;

    // Shows the one window (created on first use) in the area and focuses it.
    static FormCheckOutMain *ShowCheckout(QMdiArea *area);
    // The open window, if any.
    static FormCheckOutMain *Loaded();
    // Loaded and not closed (a closed window is deleted only later).
    static bool IsOpen();

    // Whether the test buttons are enabled while online; the test windows
    // clear it while they are open.
    bool ButtonState() const { return m_buttonState; }
    void SetButtonState(bool on) { m_buttonState = on; }
    // True while the memory test runs.
    bool TestRunning() const { return m_testRunning; }

    // Online the test buttons follow ButtonState. The memory test's own
    // button, Close and Exit are off while it runs; every test button, Close
    // and Exit while a restart is under way.
    void EnableDisableButtons();
    void UpdateComStatusButton();

    QPushButton *CommandToggleComStatus() const { return m_toggle; }
    QPushButton *CommandClose() const { return m_close; }
    QPushButton *CommandExit() const { return m_exit; }
    QPushButton *CommandCheckout(int index) const { return m_checkout[size_t(index)]; }
    QCheckBox *CheckDone(int index) const { return m_done[size_t(index)]; }
    QTimer *TimerDelay() const { return m_timerDelay; }
    QTimer *TimerUpdateScreen() const { return m_timerUpdate; }

    void CommandToggleComStatus_Click();
    void CommandClose_Click();
    void CommandExit_Click();
    void CommandCheckout_Click(int index);

protected:
    void closeEvent(QCloseEvent *event) override;
    // The program's end: the memory test is asked about; it ends once the end is decided.
    bool AskAtEnd() override;

private:
    static ClassQXPID *Device();
    void OpenTestWindow(int index);
    // The memory test, a chain of steps: each write, the 2 s waits
    // (TimerDelay) and the command handshakes start the next step when they
    // end. It holds the device commands from its start to its end.
    void TestParameterMemory();
    // The next step after one 2 s wait; the test ends instead when the
    // connection has ended meanwhile.
    void AfterDelay(std::function<void()> step);
    void Verdict();
    // The test's end: the pointer, the buttons and the device commands
    // back; a handshake still waiting ends without a word.
    void EndTest();
    // A checked write to the current device.
    void Write(int parameter, qint32 value);
    // The memory test's commands; each reports its own failure, then `then`
    // runs (not when the handshake was stopped, or the connection ended).
    void SaveParamsPermanent(std::function<void()> then);
    void LoadParamsPermanent(std::function<void()> then);
    void ReinitializeDevice(std::function<void()> then);
    // The handshake of one code, then `taken` or `refused` by its outcome;
    // nothing when it was stopped, and the test ends when the connection ended.
    void Command(qint16 code, std::function<void()> taken, std::function<void()> refused);

    QPushButton *m_toggle = nullptr;
    QPushButton *m_close = nullptr;
    QPushButton *m_exit = nullptr;
    std::array<QPushButton *, 4> m_checkout{};
    std::array<QCheckBox *, 4> m_done{};
    QTimer *m_timerDelay = nullptr;
    QTimer *m_timerUpdate = nullptr;
    bool m_buttonState = true;
    bool m_testRunning = false;
    // The busy pointer of the memory test, up to its verdict or its end, and
    // after a pass until its re-initialise is queued (the online machine then
    // holds it for the restart).
    BusyPointer::Hold m_testPointer;
    // What follows the running wait of the memory test.
    std::function<void()> m_afterDelay;
    bool m_closed = false;
};
