// The help viewer on the pages the build ships: a page shown, the window reused
// for the next one, and closed.

#include "ClassMyHtmlHelp.h"
#include "Global.h"
#include "HelpViewer.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>
#include <QKeySequence>
#include <QPointer>
#include <QTextBrowser>

class TestHelpViewer : public QObject
{
    Q_OBJECT
private slots:
    void showReuseAndClose()
    {
        // The pages the build puts next to the executable.
        const QString shipped = qEnvironmentVariable("ARVEXQX_BIN_DIR") + QStringLiteral("/help");
        QVERIFY2(QFile::exists(shipped + QStringLiteral("/index.htm")), qPrintable(shipped));
        const QString help = ClassMyHtmlHelp::HelpFolder();
        QDir().mkpath(help + QStringLiteral("/html"));
        for (const QString &page : {QStringLiteral("index.htm"), QStringLiteral("html/Analog Inputs.htm"),
                                    QStringLiteral("System.htm")})
            QVERIFY(QFile::copy(shipped + QLatin1Char('/') + page, help + QLatin1Char('/') + page));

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
};

ARVEX_TEST_MAIN(TestHelpViewer)
#include "tst_HelpViewer.moc"
