// The shipped help pages: every topic the program's code names is shipped,
// every topic opens a page that says more than its title, the contents page
// links every topic and no page links to a missing one; and F1 in the main
// window after a normal start-up opens the contents while a child window's F1
// stays its own.

#include "ClassMyHtmlHelp.h"
#include "FormWatch.h"
#include "HelpViewer.h"
#include "MainWindowFixture.h"
#include "TestMain.h"

#include <QDirIterator>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>

using namespace MainFixture;

namespace {

QString ShippedHelp() { return qEnvironmentVariable("ARVEXQX_BIN_DIR") + QStringLiteral("/help"); }

// Every page under a help folder, as paths relative to it ("html/PID.htm").
QStringList PagesUnder(const QString &folder)
{
    QStringList pages;
    QDirIterator it(folder, {QStringLiteral("*.htm")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        pages.append(QDir(folder).relativeFilePath(it.next()));
    pages.sort();
    return pages;
}

// The help topic of a page, as the code names it: "html\X.htm" or "X.htm".
QString TopicOf(const QString &page)
{
    QString topic = page;
    return topic.replace(QLatin1Char('/'), QLatin1Char('\\'));
}

// The topics the sources name: every string literal ending in ".htm" in the
// program's code (comments left out) and in the builder's tables.
QStringList TopicsNamedInCode()
{
    const QString root = qEnvironmentVariable("ARVEXQX_SOURCE_DIR");
    static const QRegularExpression literal(QStringLiteral("\"((?:[^\"\\\\\\n]|\\\\.)*\\.htm)\""));
    QSet<QString> topics;
    QDirIterator it(root + QStringLiteral("/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        if (!f.open(QIODevice::ReadOnly))
            continue;
        for (const QString &line : QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'))) {
            if (line.trimmed().startsWith(QLatin1String("//")))
                continue;
            auto m = literal.globalMatch(line);
            while (m.hasNext())
                topics.insert(m.next().captured(1).replace(QStringLiteral("\\\\"), QStringLiteral("\\")));
        }
    }
    static const QRegularExpression tableTopic(QStringLiteral("[^\\t\"]*\\.htm"));
    QDirIterator tables(root + QStringLiteral("/data/builder"), {QStringLiteral("*.tsv")}, QDir::Files);
    while (tables.hasNext()) {
        QFile f(tables.next());
        if (!f.open(QIODevice::ReadOnly))
            continue;
        auto m = tableTopic.globalMatch(QString::fromUtf8(f.readAll()));
        while (m.hasNext())
            topics.insert(m.next().captured(0));
    }
    QStringList out(topics.begin(), topics.end());
    out.sort();
    return out;
}

// Every link of a shown page, resolved against the page's own address.
QList<QUrl> Links(const QTextBrowser *browser)
{
    QList<QUrl> links;
    for (QTextBlock b = browser->document()->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isAnchor() && !format.anchorHref().isEmpty())
                links.append(browser->source().resolved(QUrl(format.anchorHref())));
        }
    return links;
}

void CopyFolder(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(path);
        if (it.fileInfo().isDir())
            QDir().mkpath(target);
        else
            QFile::copy(path, target);
    }
}

} // namespace

class TestHelpTopics : public QObject
{
    Q_OBJECT

    ClassMyHtmlHelp help;

    // Shows a topic in a real viewer and returns its browser.
    QTextBrowser *Show(HelpViewer &viewer, const QString &topic)
    {
        Global::SetHelpViewerHost(&viewer);
        help.HHDisplayTopicURL(nullptr, topic);
        Global::SetHelpViewerHost(&MainFixture::Help());
        return viewer.Browser();
    }

private slots:
    void initTestCase()
    {
        InstallOnce();
        QVERIFY2(QFile::exists(ShippedHelp() + QStringLiteral("/index.htm")), qPrintable(ShippedHelp()));
        CopyFolder(ShippedHelp(), ClassMyHtmlHelp::HelpFolder());
        help.SetCHMFile(Global::ProgramFile(QStringLiteral("qx link.chm")));
    }
    void init() { Reset(); }

    // A window whose topic is not shipped shows "The help topic ... was not found".
    void topicsNamedInCodeAreShipped()
    {
        const QStringList topics = TopicsNamedInCode();
        // The scan itself still finds the windows' topics.
        QVERIFY2(topics.size() >= 40, qPrintable(topics.join(QStringLiteral(", "))));
        QVERIFY(topics.contains(QStringLiteral("html\\Analog Inputs.htm")));
        QStringList missing;
        for (const QString &topic : topics) {
            const QString file = ClassMyHtmlHelp::TopicFile(topic);
            if (file.isEmpty() || !QFileInfo(file).isFile())
                missing.append(topic);
        }
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("not shipped: ") + missing.join(QStringLiteral(", "))));
    }

    void everyTopicSaysMoreThanItsTitle_data()
    {
        QTest::addColumn<QString>("topic");
        for (const QString &page : PagesUnder(ShippedHelp()))
            if (page != QLatin1String("index.htm"))
                QTest::newRow(qPrintable(page)) << TopicOf(page);
    }
    void everyTopicSaysMoreThanItsTitle()
    {
        QFETCH(QString, topic);
        HelpViewer viewer;
        const QTextBrowser *browser = Show(viewer, topic);
        QCOMPARE(Messages().Count(), 0);
        QVERIFY(browser);
        QCOMPARE(browser->source().toLocalFile(), ClassMyHtmlHelp::TopicFile(topic));
        const QString title = browser->documentTitle();
        QVERIFY(!title.isEmpty());
        QString text = browser->toPlainText().simplified();
        text.remove(title);
        // A page of a title alone, or a title and a line, is no help.
        QVERIFY2(text.size() > 400, qPrintable(text));
        // Every page leads back to the contents.
        QVERIFY(Links(browser).contains(QUrl::fromLocalFile(ClassMyHtmlHelp::TopicFile(QStringLiteral("index.htm")))));
    }

    void contentsLinksEveryTopic()
    {
        HelpViewer viewer;
        Global::SetHelpViewerHost(&viewer);
        help.HHDisplayContents(nullptr);
        Global::SetHelpViewerHost(&MainFixture::Help());
        QSet<QString> linked;
        for (const QUrl &url : Links(viewer.Browser()))
            linked.insert(QDir(ClassMyHtmlHelp::HelpFolder()).relativeFilePath(url.toLocalFile()));
        QStringList unlinked;
        for (const QString &page : PagesUnder(ClassMyHtmlHelp::HelpFolder()))
            if (page != QLatin1String("index.htm") && !linked.contains(page))
                unlinked.append(page);
        QVERIFY2(unlinked.isEmpty(), qPrintable(unlinked.join(QStringLiteral(", "))));
    }

    void noPageLinksToAMissingPage()
    {
        HelpViewer viewer;
        QStringList broken;
        for (const QString &page : PagesUnder(ClassMyHtmlHelp::HelpFolder())) {
            const QTextBrowser *browser = Show(viewer, TopicOf(page));
            for (const QUrl &url : Links(browser))
                if (!url.isLocalFile() || !QFileInfo(url.toLocalFile()).isFile())
                    broken.append(page + QStringLiteral(" -> ") + url.toString());
        }
        QVERIFY2(broken.isEmpty(), qPrintable(broken.join(QLatin1Char('\n'))));
    }

    // F1 in the main window opens the contents; a child window's F1 opens its
    // own topic alone, whether the window answers the press or the release.
    void f1InTheMainWindowOpensTheContents()
    {
        Window win;
        QVERIFY(win.Start());
        win->show();
        win->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(win.w.get()));

        QTest::keyClick(win.w.get(), Qt::Key_F1);
        QCOMPARE(Help().pages, QStringList{ClassMyHtmlHelp::TopicFile(QStringLiteral("index.htm"))});

        // A block window answers the press.
        Help().pages.clear();
        win->TriggerItem(QStringLiteral("mnuBlockAnalogInput(1)"));
        QMdiSubWindow *block = win->MdiArea()->currentSubWindow();
        QVERIFY(block);
        QTRY_VERIFY(block->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        QCOMPARE(Help().pages, QStringList{ClassMyHtmlHelp::TopicFile(QStringLiteral("html\\Analog Inputs.htm"))});

        // A watch window answers the release.
        Help().pages.clear();
        win->TriggerItem(QStringLiteral("mnuToolsWatchNew"));
        QMdiSubWindow *watch = win->MdiArea()->currentSubWindow();
        QVERIFY(watch && qobject_cast<FormWatch *>(watch->widget()));
        QTRY_VERIFY(watch->isAncestorOf(QApplication::focusWidget()));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
        QCOMPARE(Help().pages, QStringList{ClassMyHtmlHelp::TopicFile(QStringLiteral("html\\Watch Windows.htm"))});

        // With no child window left the main window answers again.
        Help().pages.clear();
        win->TriggerItem(QStringLiteral("mnuWindowCloseAll"));
        QTRY_VERIFY(!win->MdiArea()->currentSubWindow() || win->MdiArea()->currentSubWindow()->isHidden());
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : win.w.get(), Qt::Key_F1);
        QCOMPARE(Help().pages, QStringList{ClassMyHtmlHelp::TopicFile(QStringLiteral("index.htm"))});
        QCOMPARE(Messages().Count(), 0);
    }

    // Pictures for the docs: the help beside the main window, and each page in
    // the viewer at its own size.
    void pictures()
    {
        if (qEnvironmentVariableIsEmpty("ARVEXQX_SCREENSHOTS"))
            QSKIP("ARVEXQX_SCREENSHOTS is not set");
        Window win;
        QVERIFY(win.Start());
        win->show();
        HelpViewer viewer;
        Global::SetHelpViewerHost(&viewer);
        win->TriggerItem(QStringLiteral("mnuHelpContents"));
        QVERIFY(QTest::qWaitForWindowExposed(viewer.Window()));
        QVERIFY(QApplication::primaryScreen()->grabWindow(0).save(qEnvironmentVariable("ARVEXQX_SCREENSHOTS")
                                                                  + QStringLiteral("/help-beside-main-window.png")));
        for (const QString &page : PagesUnder(ClassMyHtmlHelp::HelpFolder())) {
            help.HHDisplayTopicURL(nullptr, TopicOf(page));
            QString name = QFileInfo(page).completeBaseName().toLower();
            name.replace(QLatin1Char(' '), QLatin1Char('-'));
            QVERIFY(SaveScreenshot(viewer.Window(), QStringLiteral("help-") + name));
        }
        Global::SetHelpViewerHost(&MainFixture::Help());
    }
};

ARVEX_TEST_MAIN(TestHelpTopics)
#include "tst_HelpTopics.moc"
