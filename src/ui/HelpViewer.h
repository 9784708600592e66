#pragma once
// The in-program help viewer: one small top-level window with a text browser
// that shows the help pages. Opening a topic again shows it in the same window;
// Back returns through the pages shown since it opened, links followed included.
// It shows in front of the window that asked and stays usable while that
// window (or any other) is modal.

#include "HelpViewerHost.h"

#include <QPointer>

class QAction;
class QTextBrowser;
class QWidget;

class HelpViewer : public HelpViewerHost
{
public:
    ~HelpViewer() override;

    void ShowPage(QObject *owner, const QString &filePath) override;
    void CloseAll() override;

    // The help window while it is open, else nullptr.
    QWidget *Window() const;
    QTextBrowser *Browser() const;
    // The Back command of the open window, else nullptr.
    QAction *BackAction() const;

private:
    // The window the help belongs to while shown: the open modal window, else
    // the top-level window of the owner unless that is the main window.
    static QWidget *Asker(QObject *owner);

    QPointer<QWidget> m_window;
    QPointer<QTextBrowser> m_browser;
    QPointer<QAction> m_back;
};
