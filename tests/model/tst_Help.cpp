// Help topics through the viewer host: topics and contents, the name check, a
// missing topic, paths kept inside the help folder, quiet closing.

#include "ClassMyHtmlHelp.h"
#include "Global.h"
#include "HelpViewerHost.h"
#include "PathFunctions.h"
#include "TestMain.h"

#include <QDir>
#include <QFile>

namespace {

// Stands in for the viewer: it records each page path it is asked to show and counts CloseAll
// calls, so the checks need no window.
struct RecordingViewer : HelpViewerHost
{
    QStringList shown;
    int closes = 0;
    void ShowPage(QObject *, const QString &filePath) override { shown << filePath; }
    void CloseAll() override { ++closes; }
};

// Writes a small page under help/ in the program folder, making its subfolders first. A failed
// open stops only this helper, not the calling test.
void writePage(const QString &relative)
{
    const QString path = Global::ProgramFile(QStringLiteral("help/") + relative);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("<html><body><h1>Page</h1></body></html>");
}

} // namespace

class TestHelp : public QObject
{
    Q_OBJECT
    RecordingViewer viewer;
    ClassMyHtmlHelp help;

private slots:
    void initTestCase()
    {
        // The recording viewer is installed before any help call. cleanupTestCase removes it
        // again, so the host never points at a destroyed member.
        Global::SetHelpViewerHost(&viewer);
        writePage(QStringLiteral("index.htm"));
        writePage(QStringLiteral("html/Analog Inputs.htm"));
        writePage(QStringLiteral("System.htm"));
        // A lower-case .chm name passes the name check. The pages themselves are the files written
        // under help/.
        help.SetCHMFile(Global::ProgramFile(QStringLiteral("qx link.chm")));
    }
    void cleanupTestCase() { Global::SetHelpViewerHost(nullptr); }
    void init()
    {
        // viewer and help are members kept across test functions, so the records and messages are
        // reset before each one.
        viewer.shown.clear();
        viewer.closes = 0;
        ScriptedMessages::Instance().Clear();
    }

    void topics_data()
    {
        QTest::addColumn<QString>("topic");
        QTest::addColumn<QString>("file");
        // Backslash separators resolve into the html subfolder. A bare name resolves directly
        // under help/, and forward slashes work as well.
        QTest::newRow("in html folder") << "html\\Analog Inputs.htm"
                                        << "help/html/Analog Inputs.htm";
        QTest::newRow("without folder") << "System.htm"
                                        << "help/System.htm";
        QTest::newRow("slash works too") << "html/Analog Inputs.htm"
                                         << "help/html/Analog Inputs.htm";
    }
    void topics()
    {
        QFETCH(QString, topic);
        QFETCH(QString, file);
        help.HHDisplayTopicURL(nullptr, topic);
        // Exactly one page is shown, and a found topic raises no message.
        QCOMPARE(viewer.shown, QStringList{Global::ProgramFile(file)});
        QCOMPARE(ScriptedMessages::Instance().Count(), 0);
    }

    void contents()
    {
        // Contents always opens help/index.htm.
        help.HHDisplayContents(nullptr);
        QCOMPARE(viewer.shown, QStringList{Global::ProgramFile(QStringLiteral("help/index.htm"))});
    }

    void nameCheck_data()
    {
        QTest::addColumn<QString>("file");
        // Rows: a name that differs only by case, another extension, and an empty name, each
        // expected to be refused.
        QTest::newRow("upper case") << "/opt/arvex/QX LINK.CHM";
        QTest::newRow("other ending") << "/opt/arvex/qx link.hlp";
        QTest::newRow("empty") << "";
    }
    void nameCheck()
    {
        QFETCH(QString, file);
        ClassMyHtmlHelp h;
        h.SetCHMFile(file);
        // The name is stored as given even when it fails the check.
        QCOMPARE(h.CHMFile(), file);
        h.HHDisplayTopicURL(nullptr, QStringLiteral("System.htm"));
        h.HHDisplayContents(nullptr);
        QVERIFY(viewer.shown.isEmpty());
        auto &fake = ScriptedMessages::Instance();
        // Each of the two display calls raises its own message, and the viewer is asked for
        // nothing.
        QCOMPARE(fake.Count(), 2);
        // The message builds on PathFunctions::Unbreakable of the name, so the check compares
        // against that call rather than the raw string.
        QCOMPARE(fake.Last().text,
                 PathFunctions::Unbreakable(file) + QStringLiteral(" is not a valid HTML Help file."));
        QCOMPARE(fake.Last().style, 48);
        QCOMPARE(fake.Last().caption, QStringLiteral("ArvexQX Link"));
    }

    void missingTopicNamed()
    {
        // Graph.htm was never written, so the topic is missing. The message names the topic as
        // passed, backslash included.
        help.HHDisplayTopicURL(nullptr, QStringLiteral("html\\Graph.htm"));
        QVERIFY(viewer.shown.isEmpty());
        auto &fake = ScriptedMessages::Instance();
        QCOMPARE(fake.Count(), 1);
        QVERIFY(fake.Last().text.contains(QStringLiteral("html\\Graph.htm")));
        QCOMPARE(fake.Last().style, 48);
    }

    void topicStaysInHelpFolder_data()
    {
        QTest::addColumn<QString>("topic");
        // Rows that climb out with .., a deeper climb through html, an absolute path, and an empty
        // topic.
        QTest::newRow("parent") << "..\\secret.htm";
        QTest::newRow("deeper parent") << "html\\..\\..\\secret.htm";
        QTest::newRow("absolute") << "/etc/passwd";
        QTest::newRow("empty") << "";
    }
    void topicStaysInHelpFolder()
    {
        QFETCH(QString, topic);
        // A page outside the help folder exists, so only the refusal keeps it hidden.
        QFile outside(Global::ProgramFile(QStringLiteral("secret.htm")));
        QVERIFY(outside.open(QIODevice::WriteOnly));
        outside.close();
        // TopicFile gives an empty path for each row, and the display call then shows one message
        // instead of the page.
        QVERIFY(ClassMyHtmlHelp::TopicFile(topic).isEmpty());
        help.HHDisplayTopicURL(nullptr, topic);
        QVERIFY(viewer.shown.isEmpty());
        QCOMPARE(ScriptedMessages::Instance().Count(), 1);
    }

    void closeAlwaysQuiet()
    {
        // HHClose with a host counts exactly one CloseAll. With no host the call does nothing and
        // raises no message.
        help.HHClose();
        QCOMPARE(viewer.closes, 1);
        Global::SetHelpViewerHost(nullptr);
        help.HHClose(); // no viewer: nothing happens
        Global::SetHelpViewerHost(&viewer);
        QCOMPARE(ScriptedMessages::Instance().Count(), 0);
    }
};

ARVEX_TEST_MAIN(TestHelp)
#include "tst_Help.moc"
