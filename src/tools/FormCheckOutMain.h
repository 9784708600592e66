#pragma once
// The factory checkout window ("Arvex QX Checkout"): takes the program online
// and offline, opens the three I/O test windows, runs the parameter-memory
// test and leaves the checkout or the whole program. One window; while it is
// open the program is in the checkout state (Global::CheckoutActive). It
// works on the device that is current at each use.

#include <QWidget>
#include <array>

class ClassQXPID;
class QCheckBox;
class QMdiArea;
class QPushButton;
class QTimer;

class FormCheckOutMain : public QWidget
{
    Q_OBJECT
public:
    explicit FormCheckOutMain(QWidget *parent = nullptr);
    ~FormCheckOutMain() override;

    // Shows the one window (created on first use) in the area and focuses it.
    static FormCheckOutMain *ShowCheckout(QMdiArea *area);
    // The open window, if any.
    static FormCheckOutMain *Loaded();

    // Whether the test buttons are enabled while online; the test windows
    // clear it while they are open.
    bool ButtonState() const { return m_buttonState; }
    void SetButtonState(bool on) { m_buttonState = on; }
    // True while the memory test runs.
    bool TestRunning() const { return m_testRunning; }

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

private:
    static ClassQXPID *Device();
    void OpenTestWindow(int index);
    void TestParameterMemory();
    // One 2 s wait, dispatching events; false when the window went meanwhile.
    bool Delay();
    // A checked write to the current device.
    void Write(int parameter, qint32 value);
    // The command-entry handshake; its failure is reported by the handshake.
    static bool EntryCodeTaken();
    // The memory test's commands; each reports its own failure.
    void SaveParamsPermanent();
    void LoadParamsPermanent();
    void ReinitializeDevice();

    QPushButton *m_toggle = nullptr;
    QPushButton *m_close = nullptr;
    QPushButton *m_exit = nullptr;
    std::array<QPushButton *, 4> m_checkout{};
    std::array<QCheckBox *, 4> m_done{};
    QTimer *m_timerDelay = nullptr;
    QTimer *m_timerUpdate = nullptr;
    bool m_buttonState = true;
    bool m_testRunning = false;
    // Exit leaves the checkout state set for the shut-down.
    bool m_exiting = false;
};
