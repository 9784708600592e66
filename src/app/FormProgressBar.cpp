/*
 * Builds a progress bar with a centred Cancel button for a write under way. Construction clears
 * the program-wide cancel flag and starts the bar at zero. Clicking Cancel sets the flag and
 * leaves the window open, and a change of caption widens the window to fit it.
 */
#include "FormProgressBar.h"
#include "GlobalOnline.h"
#include "HelpKey.h"
#include "WindowFit.h"

#include <QEvent>

#include <QHBoxLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

FormProgressBar::FormProgressBar(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Progress Bar"));
    HelpKey::Install(this, QStringLiteral("html\\Read or Write Parameters.htm"));
    m_bar = new QProgressBar(this);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setToolTip(QStringLiteral("Cancel current write in progress"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_bar);
    auto *row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(m_cancel);
    row->addStretch();
    layout->addLayout(row);
    setMinimumWidth(320);
    connect(m_cancel, &QPushButton::clicked, this, &FormProgressBar::CommandCancel_Click);

    // Cleared on creation, so a flag left set by an earlier Cancel does not carry into this write.
    Global::SetProgressCancelRequested(Vb::False);
    // Only the minimum and the value are set here; the caller supplies the maximum.
    m_bar->setMinimum(0);
    m_bar->setValue(0);
}

void FormProgressBar::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // The caller names the device in the caption after the window is made.
    if (event->type() == QEvent::WindowTitleChange)
        WindowFit::WidenToCaption(this);
}

void FormProgressBar::CommandCancel_Click() { Global::SetProgressCancelRequested(Vb::True); }
