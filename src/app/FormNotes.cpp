/*
 * Shows the current device's free-text notes in a modal dialog and lets the user edit them. The
 * constructor fills the text box while it is disabled, and the textChanged handler only counts
 * changes while the box is enabled, so the fill itself is never taken for an edit. Unload writes
 * the text back to the current device only after a user change, and it acts at most once, whether
 * it is reached through done or through the destructor.
 */
#include "FormNotes.h"
#include "ClassArvexQXDevices.h"
#include "ClassQXPID.h"
#include "DialogHost.h"
#include "DialogSupport.h"
#include "Devices.h"
#include "Global.h"
#include "GlobalDevices.h"
#include "MDIFormFunctions.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
// The device is looked up by the current key on each call. The result can be null, and each caller
// checks for that before using it.
ClassQXPID *currentDevice() { return Global::MainDevices().AvxQx().Item(Global::CurrentDeviceKey()); }
} // namespace

FormNotes::FormNotes(QWidget *parent) : QDialog(parent)
{
    MDIFormFunctions::RegisterForm(this);
    setWindowTitle(QStringLiteral("Notes"));

    m_text1 = new QPlainTextEdit(this);
    m_text1->setToolTip(QStringLiteral("Notes"));
    m_commandClose = new QPushButton(QStringLiteral("Close"), this);
    m_commandClose->setToolTip(QStringLiteral("Close window and accept current settings"));
    m_commandClose->setAutoDefault(false);
    m_commandHelp = new QPushButton(QStringLiteral("Help"), this);
    m_commandHelp->setToolTip(QStringLiteral("Show help"));
    m_commandHelp->setAutoDefault(false);
    connect(m_commandClose, &QPushButton::clicked, this, &QDialog::close);
    connect(m_commandHelp, &QPushButton::clicked, this,
            [this] { DialogSupport::ShowHelpTopic(this, QStringLiteral("html\\Notes.htm")); });

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_commandClose);
    buttons->addWidget(m_commandHelp);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_text1);
    layout->addLayout(buttons);
    resize(480, 320);
    DialogSupport::InstallHelpKey(this,
                                  [this] { DialogSupport::ShowHelpTopic(this, QStringLiteral("html\\Notes.htm")); });

    // Only the user's typing counts as a change, not the text put in here.
    m_text1->setEnabled(false);
    // With no current device the box stays empty and the text is not marked as changed.
    if (const ClassQXPID *device = currentDevice())
        m_text1->setPlainText(device->Notes());
    m_text1->setEnabled(true);
    connect(m_text1, &QPlainTextEdit::textChanged, this, [this] {
        if (m_text1->isEnabled())
            m_notesChanged = true;
    });
}

FormNotes::~FormNotes()
{
    // Covers a dialog destroyed without passing through done. When done has already run, the
    // m_unloaded flag makes this second call return at once.
    Global::RunGuarded([this] { Unload(); });
}

void FormNotes::ShowModal()
{
    // The form lives on the stack and exec blocks until it closes. Leaving this scope runs the
    // destructor, whose Unload then does nothing.
    FormNotes form(Global::Dialogs().MainWindow());
    form.setWindowModality(Qt::ApplicationModal);
    form.exec();
}

void FormNotes::done(int result)
{
    // Stores the notes before the base class finishes closing the dialog.
    Global::RunGuarded([this] { Unload(); });
    QDialog::done(result);
}

void FormNotes::Unload()
{
    if (m_unloaded)
        return;
    m_unloaded = true;
    // Unchanged text is not written back, so opening and closing the window leaves the device's
    // notes as they were.
    if (!m_notesChanged)
        return;
    if (ClassQXPID *device = currentDevice())
        device->SetNotes(m_text1->toPlainText());
}
