/*
 * Adapts the online state machine's host interface to the program's windows. The prompts and the
 * version notice run with exec over the main window, and the progress window is one owned
 * FormProgressBar. The connecting display is worked out again after status changes, status bar
 * updates and the end of every machine turn. It reaches the main window's callbacks only when its
 * text changes. The read/write question is put off while message boxes are open, counted in
 * m_awaitedMessage and m_messagesAwaited, until ShowComStatus or the prompt itself resets the
 * count.
 */
#include "CommStateMachineUi.h"
#include "CommStateMachine.h"
#include "FormCommError.h"
#include "FormProgressBar.h"
#include "FormReadWritePrompt.h"
#include "FormVersionConflict.h"
#include "GlobalForms.h"
#include "Log.h"
#include "MDIFormMainAnswers.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QTimer>
#include <QWidget>

CommStateMachineUi::CommStateMachineUi(QWidget *mainWindow)
    : CommStateMachineUi(MDIFormMainAnswers::Instance(), mainWindow)
{
}

CommStateMachineUi::CommStateMachineUi(MDIFormMainAnswers &answers, QWidget *mainWindow)
    : m_answers(answers), m_main(mainWindow)
{
}

CommStateMachineUi::~CommStateMachineUi()
{
    // The turn-end connection is dropped first so its lambda, which captures this, cannot run on a
    // destroyed object. Deleting a progress window that is already gone deletes a null QPointer.
    QObject::disconnect(m_turnEnded);
    delete m_progress;
}

void CommStateMachineUi::SetMachine(CommStateMachine *machine)
{
    // Any earlier machine's connection goes first, so only one machine drives the display. The
    // connection's context is the machine, so it also ends when the machine is destroyed.
    QObject::disconnect(m_turnEnded);
    m_machine = machine;
    // The port opens within a turn and the reply comes turns later: the
    // display follows at the end of each.
    if (machine)
        m_turnEnded = QObject::connect(machine, &CommStateMachine::TurnEnded, machine, [this] { ShowConnecting(); });
}

void CommStateMachineUi::ShowComStatus(bool online)
{
    m_onlineShown = online;
    // A connection that ended while its question waited starts the count afresh.
    m_awaitedMessage = nullptr;
    m_messagesAwaited = 0;
    if (OnShowComStatus)
        OnShowComStatus(online);
    ShowConnecting();
}

void CommStateMachineUi::UpdateStatusBar()
{
    if (OnUpdateStatusBar)
        OnUpdateStatusBar();
    ShowConnecting();
}

QString CommStateMachineUi::ConnectingText() const
{
    if (!m_machine || m_onlineShown || !m_machine->PortOpen())
        return QString();
    return QStringLiteral("Connecting on %1...").arg(FormCommError::PortName(m_machine->MSComm1()));
}

void CommStateMachineUi::ShowConnecting()
{
    const QString text = ConnectingText();
    // Only a changed text moves the pointer and the status bar, so the call at the end of every
    // turn usually does nothing.
    if (text == m_connectingShown)
        return;
    m_connectingShown = text;
    // The arrow with the hourglass: the connection can be ended meanwhile.
    if (text.isEmpty())
        m_connectingPointer.Release();
    else if (!m_connectingPointer.Held())
        m_connectingPointer.Take(Qt::BusyCursor);
    if (OnUpdateStatusBar)
        OnUpdateStatusBar();
}

bool CommStateMachineUi::ReadWritePromptWaits(const std::function<void()> &resume)
{
    QMessageBox *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    // With no box open, or with a new box after MaxMessagesAhead have been waited out, the count
    // resets and the question is asked now.
    if (!box || (box != m_awaitedMessage && m_messagesAwaited >= MaxMessagesAhead)) {
        m_awaitedMessage = nullptr;
        m_messagesAwaited = 0;
        return false;
    }
    // Its answer already brings the next turn.
    if (box == m_awaitedMessage)
        return true;
    // For example, a first box makes the count 1; after eight different boxes the count is 8, so
    // the ninth takes the branch above.
    ++m_messagesAwaited;
    m_awaitedMessage = box;
    // Once the box's own exec has returned, not inside it.
    const auto later = [resume] { QTimer::singleShot(0, resume); };
    QObject::connect(box, &QDialog::finished, later);
    QObject::connect(box, &QObject::destroyed, later);
    return true;
}

int CommStateMachineUi::ReadWritePrompt()
{
    m_awaitedMessage = nullptr;
    m_messagesAwaited = 0;
    FormReadWritePrompt prompt(m_main);
    const int result = prompt.exec();
    return result == QDialog::Accepted ? prompt.OptionSelected : 2;
}

bool CommStateMachineUi::InhibitDisplayOfVersionConflicts() const { return m_answers.InhibitDisplayOfVersionConflicts; }

void CommStateMachineUi::ShowVersionConflict()
{
    FormVersionConflict notice(m_answers, m_main);
    notice.exec();
}

void CommStateMachineUi::ShowProgress(const QString &caption, int maximum)
{
    // Only one progress window exists: a second ShowProgress replaces the first.
    delete m_progress;
    m_progress = new FormProgressBar(m_main);
    m_progress->setWindowTitle(caption);
    m_progress->ProgressBar1()->setMaximum(maximum);
    m_progress->show();
}

void CommStateMachineUi::SetProgressValue(int value)
{
    if (m_progress)
        m_progress->ProgressBar1()->setValue(value);
}

void CommStateMachineUi::CloseProgress() { delete m_progress; }

bool CommStateMachineUi::ModalWindowActive() const
{
    if (QApplication::activeModalWidget())
        return true;
    // Another window is active and nothing else can be used.
    QWidget *active = QApplication::activeWindow();
    return active && active != m_main && Global::NoOtherFormActive(active);
}

void CommStateMachineUi::ShowCommError(const QString &text)
{
    if (!OnShowCommError) {
        Global::AppLog().Output(text, Log::Lowest);
        return;
    }
    // The flag is set only when a window is actually opened; SetDisplayingCommError clears it.
    m_displayingCommError = true;
    OnShowCommError(text);
}

void CommStateMachineUi::AddCommErrorNote(const QString &line)
{
    if (FormCommError *form = FormCommError::Loaded())
        form->AddNote(line);
}
