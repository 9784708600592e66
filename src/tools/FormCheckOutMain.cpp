/*
 * Runs the factory checkout window. It has four test buttons: the first three open test windows,
 * and the fourth runs a parameter memory test inside this window. That test chains its steps
 * through a single pending callback that a 2 s timer releases. In order, it writes a marker into
 * the first auxiliary register, saves parameters permanently, overwrites the marker with zero,
 * loads the permanent parameters, and reads the register back. Only one window exists at a time. A
 * 500 ms timer keeps the connection button and the enabled states current. EndTest is the one
 * exit, releasing the command work, the cursor and the pending step.
 */
#include "FormCheckOutMain.h"
#include "BlockParameters.h"
#include "CheckoutHost.h"
#include "CheckoutTestWindow.h"
#include "ClassArvexQXDevices.h"
#include "ClassQXPID.h"
#include "Devices.h"
#include "Global.h"
#include "GlobalCommandWork.h"
#include "GlobalDeviceCommands.h"
#include "GlobalDevices.h"
#include "GlobalOnline.h"
#include "HelpKey.h"
#include "MDIFormFunctions.h"
#include "ParameterSetHost.h"
#include "RegisterMap.h"
#include "Vb.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <utility>

namespace P = BlockParameters;

namespace {

// A QPointer clears itself when the window is deleted on close, so ShowCheckout then builds a new
// window.
QPointer<FormCheckOutMain> g_checkout;

// The memory test's marker: the first auxiliary parameter.
constexpr qint32 MemoryMarker = 0x4000;

// Indexed by button 0..3. In a button caption "&&" shows one ampersand rather than marking a
// shortcut.
const char *const CheckoutCaptions[] = {"Digital Inputs/Relay Outputs", "Analog Inputs",
                                        "Analog Outputs and Frequency Inputs && Outputs", "Test Parameter EEPROM"};

} // namespace

FormCheckOutMain::FormCheckOutMain(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("FormCheckOutMain"));
    setWindowTitle(QStringLiteral("Arvex QX Checkout"));
    HelpKey::Install(this, QStringLiteral("html\\Factory Checkout.htm"));
    setAttribute(Qt::WA_DeleteOnClose);

    auto *grid = new QGridLayout(this);
    for (int i = 0; i < 4; ++i) {
        m_done[size_t(i)] = new QCheckBox(this);
        m_done[size_t(i)]->setObjectName(QStringLiteral("CheckDone(%1)").arg(i));
        m_checkout[size_t(i)] = new QPushButton(QString::fromLatin1(CheckoutCaptions[i]), this);
        m_checkout[size_t(i)]->setObjectName(QStringLiteral("CommandCheckout(%1)").arg(i));
        grid->addWidget(m_done[size_t(i)], i, 0);
        grid->addWidget(m_checkout[size_t(i)], i, 1);
        // i is captured by value, so each button reports its own index.
        connect(m_checkout[size_t(i)], &QPushButton::clicked, this, [this, i] { CommandCheckout_Click(i); });
    }
    m_toggle = new QPushButton(this);
    m_toggle->setObjectName(QStringLiteral("CommandToggleComStatus"));
    m_close = new QPushButton(QStringLiteral("Close"), this);
    m_close->setObjectName(QStringLiteral("CommandClose"));
    m_exit = new QPushButton(QStringLiteral("Exit"), this);
    m_exit->setObjectName(QStringLiteral("CommandExit"));
    grid->addWidget(m_toggle, 0, 2);
    grid->addWidget(m_close, 2, 2);
    grid->addWidget(m_exit, 3, 2);
    grid->setColumnMinimumWidth(1, 280);
    connect(m_toggle, &QPushButton::clicked, this, [this] { CommandToggleComStatus_Click(); });
    connect(m_close, &QPushButton::clicked, this, [this] { CommandClose_Click(); });
    connect(m_exit, &QPushButton::clicked, this, [this] { CommandExit_Click(); });

    m_timerDelay = new QTimer(this);
    m_timerDelay->setObjectName(QStringLiteral("TimerDelay"));
    m_timerDelay->setInterval(2000);
    // A coarse timer may fire up to 5% early; the controller needs the whole 2 s.
    m_timerDelay->setTimerType(Qt::PreciseTimer);
    connect(m_timerDelay, &QTimer::timeout, this, [this] {
        m_timerDelay->stop();
        // The step is taken out before it runs. A step that calls AfterDelay therefore installs
        // the next step rather than losing it.
        std::function<void()> step = std::exchange(m_afterDelay, nullptr);
        // The start in the constructor has no step, so its first timeout only stops the timer.
        if (!step)
            return;
        // Without the connection the test has nothing left to check.
        if (!Global::ParameterHost().IsPortOpen()) {
            Global::ShowMessage(QStringLiteral("The connection ended during the EEPROM check: the check was not "
                                               "completed."),
                                MessageStyle::Exclamation, QStringLiteral("EEPROM Check"));
            EndTest();
            return;
        }
        Global::RunGuarded(step);
    });
    m_timerUpdate = new QTimer(this);
    m_timerUpdate->setObjectName(QStringLiteral("TimerUpdateScreen"));
    m_timerUpdate->setInterval(500);
    connect(m_timerUpdate, &QTimer::timeout, this, [this] {
        Global::RunGuarded([this] {
            // Connection changes therefore show within half a second.
            UpdateComStatusButton();
            EnableDisableButtons();
        });
    });

    m_buttonState = true;
    Global::SetCheckoutActive(Vb::True);
    UpdateComStatusButton();
    EnableDisableButtons();
    m_timerDelay->start();
    m_timerUpdate->start();
    MDIFormFunctions::RegisterForm(this);
}

FormCheckOutMain::~FormCheckOutMain()
{
    // The device commands never stay taken by a window that has gone.
    EndTest();
}

FormCheckOutMain *FormCheckOutMain::Loaded() { return g_checkout.data(); }

// False once a close has been accepted, even before the window is deleted.
bool FormCheckOutMain::IsOpen() { return g_checkout && !g_checkout->m_closed; }

FormCheckOutMain *FormCheckOutMain::ShowCheckout(QMdiArea *area)
{
    if (!g_checkout) {
        g_checkout = new FormCheckOutMain;
        if (QMdiSubWindow *sub = MDIFormFunctions::AddFixedChild(area, g_checkout.data())) {
            sub->adjustSize();
            // Centred in the main window's area.
            const QSize free = area->viewport()->size() - sub->size();
            sub->move(qMax(0, free.width() / 2), qMax(0, free.height() / 2));
        }
    }
    MDIFormFunctions::ShowAndFocus(g_checkout.data());
    return g_checkout.data();
}

// May be null when no current device exists; every caller here checks.
ClassQXPID *FormCheckOutMain::Device() { return Global::MainDevices().AvxQx().Item(Global::CurrentDeviceKey()); }

void FormCheckOutMain::EnableDisableButtons()
{
    const bool online = Global::ParameterHost().IsPortOpen();
    // A restart (the memory test's re-initialise) holds them all until it has ended.
    const bool restarting = Global::Checkout().RestartUnderWay();
    // Example: online, not restarting, test running. Buttons 0..2 are on and 3 is off. Once a test
    // window has opened, m_buttonState is false and all four stay off.
    for (int i = 0; i < 4; ++i) {
        // The memory test's button stays off until the running test has ended.
        const bool enabled = online && m_buttonState && !restarting && !(i == 3 && m_testRunning);
        m_checkout[size_t(i)]->setEnabled(enabled);
    }
    // The window stays while the memory test runs.
    m_close->setEnabled(!m_testRunning && !restarting);
    m_exit->setEnabled(!m_testRunning && !restarting);
}

void FormCheckOutMain::UpdateComStatusButton()
{
    m_toggle->setText(Global::ParameterHost().IsPortOpen() ? QStringLiteral("Go OffLine")
                                                           : QStringLiteral("Go OnLine"));
}

void FormCheckOutMain::CommandToggleComStatus_Click()
{
    Global::RunGuarded([] { Global::Checkout().ToggleComStatus(); });
}

void FormCheckOutMain::CommandClose_Click() { close(); }

void FormCheckOutMain::CommandExit_Click()
{
    // Exit does nothing mid-test, even if it is clicked before the 500 ms refresh has disabled it.
    if (m_testRunning)
        return;
    Global::RunGuarded([] { Global::Checkout().ExitProgram(); });
}

void FormCheckOutMain::closeEvent(QCloseEvent *event)
{
    // The memory test's waits end with the window: asked first, naming what
    // the user closes (the program's end closes this window first).
    const bool programEnding = Global::Checkout().ProgramEnding();
    // When the program's end has asked already, the running work is stopped without a second
    // question. Otherwise, declining the question keeps the window open.
    if (EndAnswered()) {
        // The program's end asked already.
        if (m_testRunning)
            Global::StopCommandWork();
    } else if (m_testRunning
               && !Global::AskToStopCommandWork(programEnding ? QStringLiteral("the program")
                                                              : QStringLiteral("the window"))) {
        event->ignore();
        return;
    }
    // Every way of closing ends the checkout state, except the program's own end.
    if (!programEnding)
        Global::SetCheckoutActive(Vb::False);
    m_timerUpdate->stop();
    m_closed = true;
    event->accept();
}

bool FormCheckOutMain::AskAtEnd()
{
    // True when no test runs or the user agrees to stop it.
    return !m_testRunning || Global::AgreeToStopCommandWork(QStringLiteral("the program"));
}

void FormCheckOutMain::CommandCheckout_Click(int index)
{
    if (index == 3)
        TestParameterMemory();
    else if (index >= 0 && index < 3)
        OpenTestWindow(index);
}

void FormCheckOutMain::OpenTestWindow(int index)
{
    Global::RunGuarded([&] {
        // The output tests load their configuration over the current device.
        const ClassQXPID *device = Device();
        // The question is asked only when the test loads a file that is not yet loaded over a
        // device holding unsaved changes. Answering No leaves everything as it was.
        if (CheckoutTests::LoadsFile(index) && !CheckoutTests::Loaded(index) && device
            && device->SoftwareModifiedFlag()) {
            const QString text = QStringLiteral("The current device ") + device->Name()
                + QStringLiteral(" holds changes that are not saved. This test loads its checkout "
                                 "configuration over them.\r\n\r\nLoad the checkout configuration?");
            if (Global::ShowMessage(text, MessageStyle::YesNo + MessageStyle::Question, Global::ProgramTitle())
                != MessageStyle::Yes)
                return;
        }
        // Stays null when this window is not inside an MDI subwindow.
        QMdiArea *area = nullptr;
        if (auto *sub = qobject_cast<QMdiSubWindow *>(parentWidget()))
            area = sub->mdiArea();
        CheckoutTests::Show(index, area);
        m_buttonState = false;
        m_done[size_t(index)]->setChecked(true);
        EnableDisableButtons();
    });
}

void FormCheckOutMain::AfterDelay(std::function<void()> step)
{
    // Only one step waits: a second call replaces it and restarts the full 2 s.
    m_afterDelay = std::move(step);
    m_timerDelay->start();
}

void FormCheckOutMain::Write(int parameter, qint32 value)
{
    // Nothing is written without a current device.
    if (ClassQXPID *device = Device())
        Global::RunGuarded([&] { device->SetParamValue(parameter, value); });
}

void FormCheckOutMain::Command(qint16 code, std::function<void()> taken, std::function<void()> refused)
{
    QPointer<FormCheckOutMain> self(this);
    Global::WriteCommandRegister(code, [self, taken, refused](quint8 result) {
        // The window may have gone before the handshake answers. A stopped command is dropped
        // silently, and every result other than done runs the refused branch.
        if (!self || result == Global::CommandStopped)
            return;
        if (result == Global::CommandConnectionEnded) {
            // Told by the handshake; the test cannot go on without the controller.
            self->EndTest();
            return;
        }
        Global::RunGuarded(result == Global::CommandDone ? taken : refused);
    });
}

void FormCheckOutMain::SaveParamsPermanent(std::function<void()> then)
{
    QPointer<FormCheckOutMain> self(this);
    // Sends the entry code, then the save. `then` runs on every answered outcome, so the chain
    // always reaches the verdict. The verdict then reports the failure through the value it reads.
    Command(
        CMD_ENTRY_CODE,
        [self, then] {
            self->Command(CMD_SAVE_PERMANENT, then, [then] {
                Global::ShowMessage(QStringLiteral("Parameter Save Failed"));
                then();
            });
        },
        [then] {
            Global::ShowMessage(QStringLiteral("Ready Error"));
            Global::ShowMessage(QStringLiteral("Parameter Save Failed"));
            then();
        });
}

// The load and the re-initialise go out as ordinary writes, without waiting for their status.
void FormCheckOutMain::LoadParamsPermanent(std::function<void()> then)
{
    QPointer<FormCheckOutMain> self(this);
    Command(
        CMD_ENTRY_CODE,
        [self, then] {
            self->Write(COMMAND_ENTRY_PARAM, CMD_LOAD_PERMANENT);
            // `then` follows the write at once. The 2 s wait that TestParameterMemory chains after
            // it is what gives the controller time to load.
            then();
        },
        [then] {
            Global::ShowMessage(QStringLiteral("Parameter Load Failed"));
            then();
        });
}

void FormCheckOutMain::ReinitializeDevice(std::function<void()> then)
{
    QPointer<FormCheckOutMain> self(this);
    Command(
        CMD_ENTRY_CODE,
        [self, then] {
            self->Write(COMMAND_ENTRY_PARAM, CMD_REINITIALIZE);
            // The online machine carries the restart through and holds the pointer until it has ended.
            Global::Checkout().HoldPointerForRestart();
            then();
        },
        [then] {
            Global::ShowMessage(QStringLiteral("Arvex QX ReInit Failed"));
            then();
        });
}

void FormCheckOutMain::TestParameterMemory()
{
    if (m_testRunning)
        return;
    // Refused before anything is written while a device command runs.
    if (Global::RefuseDeviceCommand())
        return;
    // EndTest is handed over as the way to stop this work from outside.
    if (!Global::BeginCommandWork(QStringLiteral("Test Parameter EEPROM"), [this] { EndTest(); }))
        return;
    m_testRunning = true;
    EnableDisableButtons();
    m_testPointer.Take(Qt::WaitCursor);
    // Each wait lets the online machinery write and scan in between.
    Write(P::Aux::Register(1), MemoryMarker);
    AfterDelay([this] {
        SaveParamsPermanent([this] {
            AfterDelay([this] {
                Write(P::Aux::Register(1), 0);
                AfterDelay([this] { LoadParamsPermanent([this] { AfterDelay([this] { Verdict(); }); }); });
            });
        });
    });
}

void FormCheckOutMain::Verdict()
{
    m_testPointer.Release();
    const ClassQXPID *device = Device();
    // Without a device the value reads as 0 and the check fails.
    const qint32 value = device ? device->ParamValue(P::Aux::Register(1)) : 0;
    const bool passed = device && value == MemoryMarker;
    if (!passed) {
        Global::ShowMessage(QStringLiteral("EEPROM Check Fail\r\n\r\nParam[FIRST_AUX_PARAM]=") + QString::number(value),
                            MessageStyle::Exclamation, QStringLiteral("EEPROM Check"));
        EndTest();
        return;
    }
    Global::ShowMessage(QStringLiteral("EEPROM Check OK\r\nDrive will now re-initialize."), MessageStyle::Information,
                        QStringLiteral("EEPROM Check"));
    // The check has passed whatever the re-initialise's entry code does.
    m_done[3]->setChecked(true);
    m_testPointer.Take(Qt::WaitCursor);
    // EndTest runs after the re-initialise's answer, whatever it is.
    ReinitializeDevice([this] { EndTest(); });
}

void FormCheckOutMain::EndTest()
{
    // Returns at once when no test runs, so the destructor and repeated calls do nothing.
    if (!m_testRunning)
        return;
    m_timerDelay->stop();
    // Cleared before anything else, so no stale step can run after the test has ended.
    m_afterDelay = nullptr;
    // A handshake still waiting ends without a word.
    Global::StopCommandHandshake();
    m_testPointer.Release();
    // Cleared before EndCommandWork and the button refresh, so the memory test's button, Close and
    // Exit come back on.
    m_testRunning = false;
    Global::EndCommandWork();
    EnableDisableButtons();
}
