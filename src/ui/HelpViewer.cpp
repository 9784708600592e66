#include "HelpViewer.h"
#include "Global.h"
#include "MDIFormFunctions.h"
#include "WindowFit.h"

#include <QAction>
#include <QApplication>
#include <QShortcut>
#include <QStyle>
#include <QTextBrowser>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

HelpViewer::~HelpViewer() { CloseAll(); }

QWidget *HelpViewer::Asker(QObject *owner)
{
    // A modal window blocks every window that is not its own: the help of a
    // dialog (or of anything asked while one is open) belongs to that dialog.
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    auto *widget = qobject_cast<QWidget *>(owner);
    QWidget *top = widget ? widget->window() : nullptr;
    if (!top || top == MDIFormFunctions::FormAt(0))
        return nullptr;
    return top;
}

void HelpViewer::ShowPage(QObject *owner, const QString &filePath)
{
    if (!m_window) {
        // Not parented to the caller: the help outlives the window that asked
        // for it, and it never keeps the program running on its own.
        auto *window = new QWidget(nullptr, Qt::Window);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setAttribute(Qt::WA_QuitOnClose, false);
        window->setWindowTitle(Global::ProgramTitle() + QStringLiteral(" Help"));
        auto *layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        auto *browser = new QTextBrowser(window);
        auto *tools = new QToolBar(window);
        tools->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        auto *back = tools->addAction(window->style()->standardIcon(QStyle::SP_ArrowBack), QStringLiteral("Back"));
        back->setObjectName(QStringLiteral("HelpBack"));
        back->setShortcut(QKeySequence::Back);
        back->setToolTip(
            QStringLiteral("Show the page shown before (%1)").arg(back->shortcut().toString(QKeySequence::NativeText)));
        back->setEnabled(false);
        QObject::connect(back, &QAction::triggered, browser, &QTextBrowser::backward);
        QObject::connect(browser, &QTextBrowser::backwardAvailable, back, &QAction::setEnabled);
        layout->addWidget(tools);
        layout->addWidget(browser);
        window->resize(640, 480);
        // Beside the main window, so its menus stay in reach.
        WindowFit::PlaceBeside(window, MDIFormFunctions::FormAt(0));
        for (const QKeySequence &keys : {QKeySequence(Qt::CTRL | Qt::Key_W), QKeySequence(Qt::Key_Escape)}) {
            auto *close = new QShortcut(keys, window);
            QObject::connect(close, &QShortcut::activated, window, &QWidget::close);
        }
        m_window = window;
        m_browser = browser;
        m_back = back;
    }
    m_browser->setSource(QUrl::fromLocalFile(filePath));
    // Kept above the window that asked (the window manager keeps a transient
    // window above its parent) and usable while that window is modal; a
    // window that goes away takes only the tie, not the help, with it.
    QWidget *asker = Asker(owner);
    if (asker)
        asker->winId();
    QWindow *wanted = asker ? asker->windowHandle() : nullptr;
    m_window->winId();
    if (QWindow *handle = m_window->windowHandle(); handle && handle->transientParent() != wanted) {
        // Shown again, so that the window system and the modal state learn the new tie.
        m_window->hide();
        handle->setTransientParent(wanted);
    }
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

QWidget *HelpViewer::Window() const { return m_window.data(); }

QTextBrowser *HelpViewer::Browser() const { return m_browser.data(); }

QAction *HelpViewer::BackAction() const { return m_back.data(); }

void HelpViewer::CloseAll()
{
    if (m_window)
        delete m_window.data();
}
