#include "HelpViewer.h"
#include "Global.h"
#include "MDIFormFunctions.h"
#include "WindowFit.h"

#include <QAction>
#include <QShortcut>
#include <QStyle>
#include <QTextBrowser>
#include <QToolBar>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

HelpViewer::~HelpViewer() { CloseAll(); }

void HelpViewer::ShowPage(QObject *, const QString &filePath)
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
