// The in-program help viewer: one window reused for every topic, its closing
// keys, and Back through the pages shown.

#include "ClassMyHtmlHelp.h"
#include "Global.h"
#include "HelpViewer.h"
#include "HelpLinks.h"
#include "ShippedHelp.h"
#include "TestMain.h"

#include <QAction>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QKeySequence>
#include <QPointer>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>

class TestHelpViewer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QVERIFY(InstallShippedHelp()); }

    void showReuseAndClose()
    {
        const QString help = ClassMyHtmlHelp::HelpFolder();

        HelpViewer viewer;
        Global::SetHelpViewerHost(&viewer);
        ClassMyHtmlHelp h;
        h.SetCHMFile(Global::ProgramFile(QStringLiteral("qx link.chm")));

        h.HHClose(); // nothing open: nothing happens
        QVERIFY(!viewer.Window());

        QWidget owner;
        h.HHDisplayTopicURL(&owner, QStringLiteral("html\\Analog Inputs.htm"));
        QVERIFY(viewer.Window() && viewer.Window()->isVisible());
        QCOMPARE(viewer.Browser()->source().toLocalFile(), help + QStringLiteral("/html/Analog Inputs.htm"));
        QVERIFY(viewer.Browser()->toPlainText().contains(QStringLiteral("Analog Inputs")));

        // Asked twice (F1 pressed and released): still one window.
        QWidget *first = viewer.Window();
        h.HHDisplayTopicURL(&owner, QStringLiteral("System.htm"));
        h.HHDisplayTopicURL(&owner, QStringLiteral("System.htm"));
        QCOMPARE(viewer.Window(), first);
        QVERIFY(viewer.Browser()->toPlainText().contains(QStringLiteral("System")));

        h.HHDisplayContents(&owner);
        QVERIFY(viewer.Browser()->toPlainText().contains(QStringLiteral("Analog Inputs")));

        // Escape and Ctrl+W close it, as Linux users expect of a help window.
        for (const QKeySequence &keys : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)}) {
            h.HHDisplayTopicURL(&owner, QStringLiteral("System.htm"));
            QPointer<QWidget> window = viewer.Window();
            window->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(window));
            QTest::keySequence(window.data(), keys);
            QTRY_VERIFY(!window);
        }

        h.HHDisplayTopicURL(&owner, QStringLiteral("System.htm"));
        h.HHClose();
        QVERIFY(!viewer.Window());
        Global::SetHelpViewerHost(nullptr);
        QCOMPARE(ScriptedMessages::Instance().Count(), 0);
    }

    // Help asked for from a modal dialog belongs to it: it stands in front of
    // the dialog and answers clicks while the dialog is open; afterwards it
    // outlives the dialog.
    void fromModalDialog()
    {
        const QString help = ClassMyHtmlHelp::HelpFolder();
        HelpViewer viewer;
        Global::SetHelpViewerHost(&viewer);
        ClassMyHtmlHelp h;
        h.SetCHMFile(Global::ProgramFile(QStringLiteral("qx link.chm")));
        // Open before the dialog, as from the main window's menu.
        QWidget main;
        main.show();
        h.HHDisplayTopicURL(nullptr, QStringLiteral("System.htm"));
        QVERIFY(!viewer.Window()->windowHandle()->transientParent());

        QPointer<QDialog> dialog = new QDialog(&main);
        bool clicked = false;
        QWindow *parentWhileOpen = nullptr;
        QTimer::singleShot(0, [&] {
            h.HHDisplayTopicURL(dialog, QStringLiteral("html\\Analog Inputs.htm"));
            parentWhileOpen = viewer.Window()->windowHandle()->transientParent();
            clicked = HelpLinks::ClickLink(viewer.Browser(), QStringLiteral("../index.htm"));
            QTest::qWait(0);
            dialog->accept();
        });
        dialog->exec();
        QCOMPARE(parentWhileOpen, dialog->windowHandle());
        QVERIFY(clicked);
        QTRY_COMPARE(viewer.Browser()->source().toLocalFile(), help + QStringLiteral("/index.htm"));
        delete dialog;
        QVERIFY(viewer.Window() && viewer.Window()->isVisible());
        QVERIFY(!viewer.Window()->windowHandle()->transientParent());

        Global::SetHelpViewerHost(nullptr);
        QCOMPARE(ScriptedMessages::Instance().Count(), 0);
    }

    // Back returns through the pages shown, a followed link included; a page
    // asked for twice in a row (F1 pressed and released) is one step.
    void back()
    {
        const QString help = ClassMyHtmlHelp::HelpFolder();
        HelpViewer viewer;
        Global::SetHelpViewerHost(&viewer);
        ClassMyHtmlHelp h;
        h.SetCHMFile(Global::ProgramFile(QStringLiteral("qx link.chm")));
        QWidget owner;
        h.HHDisplayTopicURL(&owner, QStringLiteral("System.htm"));
        QTextBrowser *browser = viewer.Browser();
        QAction *back = viewer.BackAction();
        QVERIFY(back);
        QVERIFY(!back->isEnabled());
        auto *button = qobject_cast<QToolButton *>(viewer.Window()->findChild<QToolBar *>()->widgetForAction(back));
        QVERIFY(button && button->isVisible());
        QCOMPARE(button->text(), QStringLiteral("Back"));

        h.HHDisplayTopicURL(&owner, QStringLiteral("html\\Analog Inputs.htm"));
        h.HHDisplayTopicURL(&owner, QStringLiteral("html\\Analog Inputs.htm"));
        QVERIFY(back->isEnabled());
        // The page's own link to the contents, clicked.
        QVERIFY(HelpLinks::ClickLink(browser, QStringLiteral("../index.htm")));
        QTRY_COMPARE(browser->source().toLocalFile(), help + QStringLiteral("/index.htm"));

        QTest::mouseClick(button, Qt::LeftButton);
        QCOMPARE(browser->source().toLocalFile(), help + QStringLiteral("/html/Analog Inputs.htm"));
        viewer.Window()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(viewer.Window()));
        QTest::keySequence(viewer.Window(), QKeySequence::Back);
        QCOMPARE(browser->source().toLocalFile(), help + QStringLiteral("/System.htm"));
        QVERIFY(!back->isEnabled());

        Global::SetHelpViewerHost(nullptr);
        QCOMPARE(ScriptedMessages::Instance().Count(), 0);
    }
};

ARVEX_TEST_MAIN(TestHelpViewer)
#include "tst_HelpViewer.moc"
