/*
 * Shows a fixed-size notice that names the current device's software parameter count, with a check
 * box that switches off further notices for the session. The check box writes its state straight
 * into the shared answers object the constructor was given. The window is sized to its texts and
 * centred on the primary screen, and OK only accepts it.
 */
#include "FormVersionConflict.h"
#include "ClassArvexQXDevices.h"
#include "ClassQXPID.h"
#include "Devices.h"
#include "GlobalDevices.h"
#include "HelpKey.h"
#include "MDIFormMainAnswers.h"
#include "Mnemonics.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

// Without an explicit answers object, the shared instance receives the check box's state.
FormVersionConflict::FormVersionConflict(QWidget *parent) : FormVersionConflict(MDIFormMainAnswers::Instance(), parent)
{
}

FormVersionConflict::FormVersionConflict(MDIFormMainAnswers &answers, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint), m_answers(answers)
{
    setWindowTitle(QStringLiteral("Update Version Notice"));
    HelpKey::Install(this, QStringLiteral("html\\Update Version Notice.htm"));
    // A window of buttons: the letter alone presses its button.
    Mnemonics::PressOnLetterAlone(this);
    m_label1 = new QLabel(this);
    m_label1->setWordWrap(true);
    m_check = new QCheckBox(QStringLiteral("&Don't display this message again in this session."), this);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    // Enter and Esc both mean OK.
    m_ok->setDefault(true);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 6, 8, 6);
    layout->setSpacing(4);
    layout->addWidget(m_label1, 1);
    layout->addWidget(m_check);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(m_ok);
    row->addStretch();
    layout->addLayout(row);

    connect(m_check, &QCheckBox::clicked, this, &FormVersionConflict::chkDontDisplayAgain_Click);
    connect(m_ok, &QPushButton::clicked, this, &FormVersionConflict::cmdOK_Click);

    const ClassQXPID *device = Global::MainDevices().AvxQx().Item(Global::CurrentDeviceKey());
    // With no current device, the notice names parameter 0.
    m_label1->setText(Notice(device ? device->ParamCountSoftware() : 0));

    // 4680 x 2115 twips, centred on the screen; larger where the texts need it.
    const int width = qMax(312, layout->minimumSize().width());
    setFixedSize(width, qMax(141, layout->totalHeightForWidth(width)));
    // With no primary screen the window stays where it was placed. Since rect() starts at 0,0, its
    // centre is half the window's size.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

QString FormVersionConflict::Notice(qint32 paramCountSoftware)
{
    return QStringLiteral("The QX Link software needs to be updated in order for parameters ")
        + QString::number(paramCountSoftware) + QStringLiteral(" and higher to be accessed. ")
        + QStringLiteral("Please contact the manufacturer for an updated version of QX Link.");
}

void FormVersionConflict::chkDontDisplayAgain_Click()
{
    // The flag follows every click, so unchecking the box clears it again, even before OK is
    // pressed.
    m_answers.InhibitDisplayOfVersionConflicts = m_check->isChecked();
}

void FormVersionConflict::cmdOK_Click() { accept(); }
