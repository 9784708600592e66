// The main window's "Time" panel and toolbar pictures: the clock shows hours
// and minutes whatever the locale, renewed by one single-shot timer on the
// minute; the date tool tip follows at the next status refresh, set once per
// day; every toolbar button has its compiled-in picture.

#include "MainWindowFixture.h"
#include "TestMain.h"

#include <QElapsedTimer>
#include <QToolBar>

using namespace MainFixture;

namespace {

// Counts the tool-tip changes a widget is told of.
class ToolTipChanges : public QObject
{
public:
    int count = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::ToolTipChange)
            ++count;
        return false;
    }
};

QDateTime At(const QString &text) { return QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")); }

} // namespace

class TestMainStatusBar : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { InstallOnce(); }
    void init() { Reset(); }

    void clockShowsHoursAndMinutes_data()
    {
        QTest::addColumn<QString>("now");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("toNextMinute");
        QTest::newRow("on the minute") << "2026-12-14 09:05:00.000"
                                       << "09:05" << 60000;
        QTest::newRow("last ms of a minute") << "2026-12-14 13:59:59.999"
                                             << "13:59" << 1;
        QTest::newRow("midnight, half a minute") << "2026-12-15 00:00:30.250"
                                                 << "00:00" << 29750;
        QTest::newRow("evening") << "2026-12-14 23:07:45.000"
                                 << "23:07" << 15000;
    }

    void clockShowsHoursAndMinutes()
    {
        QFETCH(QString, now);
        QFETCH(QString, text);
        QFETCH(int, toNextMinute);
        // A locale of its own must not change the text.
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
        Window win;
        QVERIFY(win.Start());
        const QDateTime fixed = At(now);
        QVERIFY(fixed.isValid());
        win->SetClock([fixed] { return fixed; });
        QLabel *panel = win->StatusPanel("Time");
        QCOMPARE(panel->text(), text);
        QVERIFY(win->ClockTimer()->isSingleShot());
        QVERIFY(win->ClockTimer()->isActive());
        QCOMPARE(win->ClockTimer()->interval(), toNextMinute);
        QCOMPARE(MDIFormMain::MsToNextMinute(fixed.time()), toNextMinute);
        // The panel's fixed size holds the text.
        QVERIFY(panel->sizeHint().width() <= panel->maximumWidth());
        QLocale::setDefault(QLocale::c());
    }

    void clockTurnsOverAtMidnight()
    {
        Window win;
        QVERIFY(win.Start());
        QLabel *panel = win->StatusPanel("Time");
        ToolTipChanges tips;
        panel->installEventFilter(&tips);

        // A clock that runs from 100 ms before the new year.
        const QDateTime start = At(QStringLiteral("2026-12-31 23:59:59.900"));
        QElapsedTimer running;
        running.start();
        win->SetClock([&] { return start.addMSecs(running.elapsed()); });
        QCOMPARE(panel->text(), QStringLiteral("23:59"));
        win->UpdateStatusBar();
        QCOMPARE(panel->toolTip(), QStringLiteral("Thursday, December 31, 2026"));
        win->UpdateStatusBar();
        QCOMPARE(tips.count, 1);

        // The tick on the minute, and the next one armed a minute on.
        QVERIFY(QTest::qWaitFor([&] { return panel->text() == QLatin1String("00:00"); }, 30000));
        QVERIFY(win->ClockTimer()->isActive());
        QVERIFY(win->ClockTimer()->interval() > 50000);
        QCOMPARE(tips.count, 1);
        win->UpdateStatusBar();
        QCOMPARE(panel->toolTip(), QStringLiteral("Friday, January 1, 2027"));
        win->UpdateStatusBar();
        win->UpdateStatusBar();
        QCOMPARE(tips.count, 2);

        // The system's clock again.
        const QString before = QTime::currentTime().toString(QStringLiteral("HH:mm"));
        win->SetClock(nullptr);
        const QString after = QTime::currentTime().toString(QStringLiteral("HH:mm"));
        QVERIFY2(panel->text() == before || panel->text() == after, qPrintable(panel->text()));
    }

    void toolbarPicturesAreCompiledIn()
    {
        Window win;
        QVERIFY(win.Start());
        const int size = win->MDIToolbar()->iconSize().width();
        for (int position = 1; position <= 7; ++position) {
            const QPixmap picture = win->ToolbarButton(position)->icon().pixmap(size);
            QVERIFY2(!picture.isNull(), qPrintable(win->ToolbarButton(position)->data().toString()));
            QVERIFY(picture.width() <= size);
            QVERIFY(picture.width() >= 16);
        }
    }
};

ARVEX_TEST_MAIN(TestMainStatusBar)
#include "tst_MainStatusBar.moc"
