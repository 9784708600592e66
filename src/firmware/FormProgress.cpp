/*
 * A fixed-size tool window with a progress bar and a Cancel button. A click or Escape calls
 * onCancel if it is set, and destroying the window calls onUnload. When shown, it centres on its
 * owner's top window below any menu bar and puts focus on Cancel.
 */
#include "FormProgress.h"
#include "HelpKey.h"

#include <QKeyEvent>
#include <QMainWindow>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

FormProgress::FormProgress(QWidget *owner)
    : QWidget(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setWindowTitle(QStringLiteral("Progress"));
    HelpKey::Install(this, QStringLiteral("html\\Firmware Update.htm"));
    m_bar = new QProgressBar(this);
    m_bar->setMinimum(0);
    m_bar->setValue(0);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    m_cancel->setToolTip(QStringLiteral("Cancel operation"));
    connect(m_cancel, &QPushButton::clicked, this, [this] {
        if (onCancel)
            onCancel();
    });
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_bar);
    layout->addWidget(m_cancel, 0, Qt::AlignHCenter);
    // The width is fixed at 360 and the height comes from the layout.
    setFixedSize(360, sizeHint().height());
}

FormProgress::~FormProgress()
{
    if (onUnload)
        onUnload();
}

void FormProgress::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        // Escape clicks the button, so it takes the same path as a mouse click.
        m_cancel->click();
        return;
    }
    QWidget::keyPressEvent(event);
}

void FormProgress::showEvent(QShowEvent *event)
{
    // Centred on the owner's work area: the owner's menu stays in sight.
    if (QWidget *owner = parentWidget()) {
        QWidget *top = owner->window();
        QRect area = top->geometry();
        if (auto *main = qobject_cast<QMainWindow *>(top); main && main->menuWidget())
            area.setTop(main->menuWidget()->mapToGlobal(QPoint(0, main->menuWidget()->height())).y());
        QRect place(QPoint(0, 0), frameGeometry().size());
        place.moveCenter(area.center());
        // The window is kept below the menu bar even when it is taller than the area.
        place.moveTop(qMax(place.top(), area.top()));
        move(place.topLeft()); // a window's position is its frame's
    }
    QWidget::showEvent(event);
    // It opens with the keyboard: Escape cancels and F1 is its own at once.
    if (!event->spontaneous()) {
        m_cancel->setFocus();
        activateWindow();
    }
}
