#include "CommStateMachineUi.h"
#include "FormCommError.h"
#include "FormProgressBar.h"
#include "FormReadWritePrompt.h"
#include "FormVersionConflict.h"
#include "GlobalForms.h"
#include "Log.h"
#include "MDIFormMainAnswers.h"

#include <QApplication>
#include <QEventLoop>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QWidget>

CommStateMachineUi::CommStateMachineUi(QWidget *mainWindow)
    : CommStateMachineUi(MDIFormMainAnswers::Instance(), mainWindow)
{
}

CommStateMachineUi::CommStateMachineUi(MDIFormMainAnswers &answers, QWidget *mainWindow)
    : m_answers(answers), m_main(mainWindow)
{
}

CommStateMachineUi::~CommStateMachineUi() { delete m_progress; }

void CommStateMachineUi::ShowComStatus(bool online)
{
    if (OnShowComStatus)
        OnShowComStatus(online);
}

void CommStateMachineUi::UpdateStatusBar()
{
    if (OnUpdateStatusBar)
        OnUpdateStatusBar();
}

namespace {
// Messages open when a connection reaches its question (a window that asked
// to go online and then warns): each is answered before the question shows.
constexpr int MaxMessagesAhead = 8;

void WaitForOpenMessages()
{
    for (int n = 0; n < MaxMessagesAhead; ++n) {
        QPointer<QMessageBox> box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        QEventLoop loop;
        QObject::connect(box, &QDialog::finished, &loop, &QEventLoop::quit);
        QObject::connect(box, &QObject::destroyed, &loop, &QEventLoop::quit);
        loop.exec();
    }
}
} // namespace

int CommStateMachineUi::ReadWritePrompt()
{
    WaitForOpenMessages();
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
    m_displayingCommError = true;
    OnShowCommError(text);
}

void CommStateMachineUi::AddCommErrorNote(const QString &line)
{
    if (FormCommError *form = FormCommError::Loaded())
        form->AddNote(line);
}

void CommStateMachineUi::RestoreMousePointer()
{
    while (QApplication::overrideCursor())
        QApplication::restoreOverrideCursor();
}
