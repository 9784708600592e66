// Child windows opened from their menu items in a normally started, maximised
// main window open at their designed size (the window's inside, in twips), as
// far as the main window's area holds them: a window's frame takes the size
// the window gave itself, not what a layout or a size hint asks. A window
// widened to show its caption or its columns whole keeps its designed height.
// The suite runs it again on a 1024 x 768 screen at a scale of 1.25.

#include "ChildFrame.h"
#include "Measurable.h"
#include "MainWindowFixture.h"
#include "TestMain.h"
#include "Twips.h"
#include "WindowFit.h"

#include <QMdiArea>
#include <QMdiSubWindow>

using namespace MainFixture;

class TestChildWindowSizes : public QObject
{
    Q_OBJECT

    std::unique_ptr<Window> win;

private slots:
    void initTestCase()
    {
        InstallOnce();
        Reset();
        win = std::make_unique<Window>();
        QVERIFY(win->Start());
        (*win)->showMaximized();
        QVERIFY(QTest::qWaitForWindowExposed(win->w.get(), Measurable::WaitMs));
    }
    void cleanupTestCase() { win.reset(); }
    void init() { Messages().Clear(); }

    void opensAtItsDesignedSize_data()
    {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QSize>("design"); // twips
        QTest::addColumn<bool>("widened"); // at least the designed width
        QTest::newRow("Graph") << "mnuGraph" << QSize(7500, 5000) << false;
        QTest::newRow("Watch, as wide as its columns") << "mnuToolsWatchNew" << QSize(5000, 3000) << true;
        QTest::newRow("View Parameters, as wide as its lists") << "mnuListParameters(0)" << QSize(0, 6000) << true;
        QTest::newRow("Virtual Digital Input, as wide as its captions")
            << "mnuToolsVirtualDigitalInput" << QSize(3900, 1635) << true;
        QTest::newRow("Virtual Signal Input, as wide as its captions")
            << "mnuToolsVirtualSignalInput" << QSize(3900, 1400) << true;
    }
    void opensAtItsDesignedSize()
    {
        QFETCH(QString, item);
        QFETCH(QSize, design);
        QFETCH(bool, widened);
        QMdiArea *area = (*win)->MdiArea();
        (*win)->TriggerItem(item);
        auto *frame = qobject_cast<ChildFrame *>(area->currentSubWindow());
        QVERIFY(frame && frame->isVisible());
        VERIFY_MEASURABLE(frame->widget());
        // What the area leaves the window, inside its frame.
        const QSize room = WindowFit::Room(area, frame) - frame->Decoration();
        const QSize expected = Twips::Px(design).boundedTo(room);
        const QSize shown = frame->size() - frame->Decoration();
        QCOMPARE(frame->widget()->size(), shown);
        QCOMPARE(shown.height(), expected.height());
        if (widened)
            QVERIFY2(shown.width() >= expected.width(), qPrintable(QString::number(shown.width())));
        else
            QCOMPARE(shown.width(), expected.width());
        AnsweringMessages no([](const QString &) { return MessageStyle::No; });
        frame->close();
    }
};

ARVEX_TEST_MAIN_ON_SCREEN(TestChildWindowSizes, 1280, 800)
#include "tst_ChildWindowSizes.moc"
