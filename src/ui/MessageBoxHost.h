#pragma once
// Shows the program's messages in a modal QMessageBox owned by the open modal
// window, else by the main window, so a box never hides under its asker.

#include "MessageHost.h"

class QWidget;

class MessageBoxHost : public MessageHost
{
public:
    int ShowMessage(const QString &text, int style, const QString &caption) override;
    // The window that owns the boxes when no modal window is open; the active
    // window when none is set.
    void SetOwner(QWidget *owner) { m_owner = owner; }

private:
    QWidget *m_owner = nullptr;
};
