/*
 * Asks what to do about settings that were not made permanent before going offline. It offers
 * three stacked buttons, stores the index of the button chosen as text in the shared main-window
 * answers, and then accepts. The Escape key and Return with no button focused both lead to the
 * first button.
 */
#include "FormMakeParamsPerm.h"
#include "HelpKey.h"
#include "MDIFormMainAnswers.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Delegates to the main constructor with the single MDIFormMainAnswers instance, so callers that
// pass only a parent still write to the shared Tag.
FormMakeParamsPerm::FormMakeParamsPerm(QWidget *parent) : FormMakeParamsPerm(MDIFormMainAnswers::Instance(), parent) {}

FormMakeParamsPerm::FormMakeParamsPerm(MDIFormMainAnswers &answers, QWidget *parent)
    : QDialog(parent), m_answers(answers)
{
    setWindowTitle(QStringLiteral("Make Parameters Permanent?"));
    HelpKey::Install(this, QStringLiteral("html\\Make Parameters Permanent.htm"));
    m_label1 = new QLabel(QStringLiteral("Parameters in one or more devices have not been made permanent. These "
                                         "parameter settings will be lost on next power loss or processor reset. "),
                          this);
    m_label1->setWordWrap(true);
    m_label2 = new QLabel(QStringLiteral("What do you want to do?"), this);
    const char *const captions[] = {
        "Cancel and return to previous screen.",
        "Go offline without making parameters permanent.",
        "Make parameters permanent and go offline.",
    };
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_label1);
    layout->addWidget(m_label2);
    // i is captured by value, so each button reports its own index to Command1_Click.
    for (int i = 0; i < 3; ++i) {
        // Return presses the button that has the focus, Cancel when none has.
        m_command1[size_t(i)] = new QPushButton(QLatin1String(captions[i]), this);
        m_command1[size_t(i)]->setAutoDefault(true);
        layout->addWidget(m_command1[size_t(i)]);
        connect(m_command1[size_t(i)], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    }
    m_command1[0]->setDefault(true);
    setMinimumWidth(360);
}

void FormMakeParamsPerm::keyPressEvent(QKeyEvent *event)
{
    // Escape is the Cancel button: the connection stays, as that button says.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Clicking the button, rather than rejecting, stores "0" in Tag and accepts. A plain
        // reject would close the window and leave Tag as it was.
        m_command1[0]->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void FormMakeParamsPerm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The beep comes after the base show handling, as the window appears.
    QApplication::beep();
}

void FormMakeParamsPerm::Command1_Click(int index)
{
    // The index becomes the answer text, for example button 2 gives "2", and accept() closes the
    // window.
    m_answers.Tag = QString::number(index);
    accept();
}
