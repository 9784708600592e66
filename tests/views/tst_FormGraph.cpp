// The chart window as the user reaches it (Tools > Graph): binding by drop,
// scales, cursors, the toolbar, the panels' menu and the export (refused over
// a read-only file, without a data folder, or where the file's permission bits cannot be kept).

#include "DataLogger.h"
#include "FormGraph.h"
#include "GlobalLinks.h"
#include "Measurable.h"
#include "PathFunctions.h"
#include "TestMain.h"
#include "ViewsFixture.h"
#include "WholeFile.h"

#include <QChartView>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QMenu>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QValueAxis>
#include <cerrno>
#include <csignal>
#include <sys/resource.h>

using namespace MainFixture;
using namespace ViewsFixture;

class TestFormGraph : public QObject
{
    Q_OBJECT

    std::unique_ptr<Window> win;
    FormGraph *graph = nullptr;

    // A sample set with channel values taken from the current device.
    void Sample(int param, qint32 value)
    {
        win->Device()->SetParamUpdate(param, value);
        DataLogger::LogSample();
    }
    void Drop(int param) { QVERIFY(graph->MSChart1_DragDrop(Drag(param).get())); }
    void OpenGraph()
    {
        (*win)->TriggerItem(QStringLiteral("mnuGraph"));
        graph = FormGraph::Loaded();
        QVERIFY(graph);
        QCOMPARE(Active<FormGraph>(*win), graph);
    }

private slots:
    void initTestCase()
    {
        InstallOnce();
        InstallHelpPages({QStringLiteral("html/Graph.htm")});
    }
    void init()
    {
        Reset();
        WriteFactory();
        DataLogger::Buffer() = DataLogger::SampleBuffer();
        win = std::make_unique<Window>();
        QVERIFY(win->Start());
        QVERIFY(win->w->MenuItem(QStringLiteral("mnuGraph"))->isEnabled());
    }
    void cleanup()
    {
        win.reset();
        QVERIFY(!FormGraph::Loaded());
    }

    // Opening clears the ring and keeps the bindings and the logging state;
    // a second click only brings the window forward.
    void openingKeepsBindingsAndLogging()
    {
        DataLogger::SampleBuffer &b = DataLogger::Buffer();
        b.ChannelTags[2] = qint16(P1000);
        b.LoggingEnabled = true;
        b.NextIndex = 50;
        b.Samples[0][7] = 99;
        OpenGraph();
        QCOMPARE(b.NextIndex, qint16(1));
        QCOMPARE(b.Samples[0][7], 0);
        QCOMPARE(b.ChannelTags[2], qint16(P1000));
        QVERIFY(b.LoggingEnabled);
        QVERIFY(graph->ToolbarButton("Start")->isChecked());
        QVERIFY(!graph->ToolbarButton("Stop")->isChecked());
        QCOMPARE(graph->Panel(3)->text(), QStringLiteral("(30) P30"));
        QCOMPARE(graph->Panel(3)->toolTip(), QStringLiteral("(30) P30"));
        QVERIFY(graph->Series(3)->isVisible());
        QVERIFY(!graph->Series(1)->isVisible());
        QVERIFY(!graph->TextValueScale(1)->isEnabled());
        QCOMPARE(graph->TextValueScale(3)->text(), QStringLiteral("1000"));
        QVERIFY(graph->CheckUnipolar()->isChecked());
        QCOMPARE(graph->AxisY()->min(), 0.0);
        QCOMPARE(graph->windowTitle(), QStringLiteral("Graph"));

        Sample(P1000, 5);
        (*win)->TriggerItem(QStringLiteral("mnuGraph"));
        QCOMPARE(FormGraph::Loaded(), graph);
        QCOMPARE(b.NextIndex, qint16(2));

        // Right after opening, the newest sample is the rightmost point and zeros fill the left.
        graph->Timer1_Timer();
        QCOMPARE(graph->ChartRowCount(), 1000);
        QCOMPARE(graph->ChartValue(3, 1000), 1); // 5 of 1000 is 0.5 %, to even
        QCOMPARE(graph->Series(3)->count(), 1000);
        QCOMPARE(graph->Series(3)->at(999).y(), 1.0);
        QCOMPARE(graph->ChartValue(3, 999), 0);

        // Closing stores nothing; the next opening clears again and shows Stop when logging is off.
        b.LoggingEnabled = false;
        graph->parentWidget()->close();
        QTRY_VERIFY(!FormGraph::Loaded());
        OpenGraph();
        QVERIFY(graph->ToolbarButton("Stop")->isChecked());
        QCOMPARE(b.NextIndex, qint16(1));
    }

    void dropsBindTheLowestFreeChannel()
    {
        OpenGraph();
        Drop(P1000);
        // The same parameter on two channels, the second from a link line as a block window drags it.
        Global::LinkDragData line;
        line.param = P1000;
        line.kind = Global::LinkControl::LinkLine;
        const std::unique_ptr<QMimeData> fromBlock(line.ToMime());
        QVERIFY(graph->MSChart1_DragDrop(fromBlock.get()));
        for (int p : {P100_00, PZero, PBig})
            Drop(p);
        const DataLogger::SampleBuffer &b = DataLogger::Buffer();
        const auto tags = b.ChannelTags;
        QCOMPARE(tags[0], qint16(P1000));
        QCOMPARE(tags[1], qint16(P1000));
        QCOMPARE(tags[4], qint16(PBig));

        Messages().Clear();
        QVERIFY(!graph->MSChart1_DragDrop(Drag(PReadOnly).get()));
        QCOMPARE(Messages().Count(), 1);
        QCOMPARE(
            Messages().Last().text,
            QStringLiteral("The graph can only display 5 parameters at a time. Remove a parameter and try again."));
        QCOMPARE(Messages().Last().style, 48);
        QCOMPARE(Messages().Last().caption, Global::ProgramTitle());
        QVERIFY(b.ChannelTags == tags);

        // Remove through the main window's pop-up item acts on the last clicked panel.
        graph->StatusBar1_PanelClick(2, 1);
        (*win)->TriggerItem(QStringLiteral("mnuChartPopUpRemove"));
        QCOMPARE(b.ChannelTags[1], qint16(0));
        QVERIFY(graph->Panel(2)->text().isEmpty());
        QVERIFY(graph->Panel(2)->toolTip().isEmpty());
        QVERIFY(!graph->Series(2)->isVisible());
        QVERIFY(!graph->TextValueScale(2)->isEnabled());
        QVERIFY(!graph->LabelMaxScale(2)->isEnabled());
        QVERIFY(graph->TextValueScale(2)->text().isEmpty());
        graph->StatusBar1_PanelClick(4, 1);
        (*win)->TriggerItem(QStringLiteral("mnuChartPopUpRemove"));
        Drop(PReadOnly);
        QCOMPARE(b.ChannelTags[1], qint16(PReadOnly));
        QCOMPARE(b.ChannelTags[3], qint16(0));

        // Drag data without a parameter number binds nothing, silently.
        Messages().Clear();
        QMimeData text;
        text.setText(QStringLiteral("31"));
        QVERIFY(!graph->MSChart1_DragDrop(&text));
        QMimeData bad;
        bad.setData(ParamDrop::MimeType(), "abc");
        QVERIFY(!graph->MSChart1_DragDrop(&bad));
        QCOMPARE(b.ChannelTags[3], qint16(0));
        QCOMPARE(Messages().Count(), 0);
    }

    // The scale examples: the box shows the maximum in display units; the
    // factor turns samples into percent of the scale.
    void scales()
    {
        OpenGraph();
        Drop(P1000);
        Drop(P100_00);
        Drop(PZero);
        Drop(PBig);
        QCOMPARE(graph->TextValueScale(1)->text(), QStringLiteral("1000"));
        QCOMPARE(graph->ScaleFactor(1), 0.1f);
        QCOMPARE(graph->TextValueScale(2)->text(), QStringLiteral("100"));
        QCOMPARE(graph->TextValueScale(3)->text(), QStringLiteral("0"));
        QCOMPARE(graph->ScaleFactor(3), 0.0f);
        QCOMPARE(graph->TextValueScale(4)->text(), QStringLiteral("100000"));

        // Two decimals, "50" entered: 100 / 5000.
        QLineEdit *box = graph->TextValueScale(2);
        box->setText(QStringLiteral("50"));
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(graph->ScaleFactor(2), float(100.0 / 5000));
        QVERIFY(graph->ForceRefresh());
        QCOMPARE(graph->LabelScale(0)->text(), QStringLiteral("50"));

        // The box's own text after binding is accepted.
        graph->TextValueScale_KeyPress(4);
        QCOMPARE(Messages().Count(), 0);
        QCOMPARE(graph->ScaleFactor(4), float(100.0 / 100000));

        DataLogger::Buffer().LoggingEnabled = true;
        win->Device()->SetParamUpdate(P1000, 250);
        win->Device()->SetParamUpdate(P100_00, 2500);
        win->Device()->SetParamUpdate(PZero, 0);
        DataLogger::Buffer().ChannelTags[2] = qint16(P1000); // a channel with factor 0 and a sample of 250
        DataLogger::LogSample();
        graph->Timer1_Timer();
        QCOMPARE(graph->ChartValue(1, 1000), 25);
        QCOMPARE(graph->ChartValue(2, 1000), 50);
        QCOMPARE(graph->ChartValue(3, 1000), 0);

        // A product beyond 32 bits is held at the limit.
        box = graph->TextValueScale(1);
        box->setText(QStringLiteral("1"));
        graph->TextValueScale_KeyPress(1);
        QCOMPARE(graph->ScaleFactor(1), 100.0f);
        DataLogger::Buffer().Samples[0][1000] = 2000000000; // position 999
        DataLogger::Buffer().Samples[0][1] = -2000000000;   // the newest
        graph->Timer1_Timer();
        QCOMPARE(graph->ChartValue(1, 999), std::numeric_limits<qint32>::max());
        QCOMPARE(graph->ChartValue(1, 1000), std::numeric_limits<qint32>::min());
    }

    void scaleEntries_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("1") << "1" << true;
        QTest::newRow("0.6") << "0.6" << true;
        QTest::newRow("bound") << "2147483647" << true;
        QTest::newRow("0") << "0" << false;
        QTest::newRow("0.5") << "0.5" << false;
        QTest::newRow("abc") << "abc" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("negative") << "-5" << false;
        QTest::newRow("long") << "123456789012345678901234567890" << false;
    }
    void scaleEntries()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        OpenGraph();
        Drop(P1000);
        const float before = graph->ScaleFactor(1);
        QLineEdit *box = graph->TextValueScale(1);
        box->setText(text);
        Messages().Clear();
        QTest::keyClick(box, Qt::Key_Return);
        if (accepted) {
            QCOMPARE(Messages().Count(), 0);
            QVERIFY(graph->ScaleFactor(1) > 0);
        } else {
            QCOMPARE(Messages().Count(), 1);
            QCOMPARE(Messages().Last().text, QStringLiteral("Please enter a numeric value between 1 and 2147483647."));
            QCOMPARE(Messages().Last().style, 0);
            QVERIFY(Messages().Last().captionIsNull);
            QCOMPARE(graph->ScaleFactor(1), before);
            QCOMPARE(box->selectedText(), text);
            // Leaving for another window does not take it either.
            graph->ApplyScaleEntry(1);
            QCOMPARE(graph->ScaleFactor(1), before);
        }
    }

    void unipolar()
    {
        OpenGraph();
        // With nothing bound the axis keeps -100 .. 100.
        QCOMPARE(graph->AxisY()->min(), -100.0);
        Drop(P1000);
        QLineEdit *box = graph->TextValueScale(1);
        box->setText(QStringLiteral("200"));
        graph->TextValueScale_KeyPress(1);
        QCOMPARE(graph->LabelScale(0)->text(), QStringLiteral("200"));
        QCOMPARE(graph->LabelScale(1)->text(), QStringLiteral("100"));
        QCOMPARE(graph->LabelScale(2)->text(), QStringLiteral("0"));
        QCOMPARE(graph->AxisY()->min(), 0.0);
        QCOMPARE(graph->AxisY()->max(), 100.0);
        graph->CheckUnipolar()->click();
        QCOMPARE(graph->LabelScale(1)->text(), QStringLiteral("0"));
        QCOMPARE(graph->LabelScale(2)->text(), QStringLiteral("-200"));
        QCOMPARE(graph->AxisY()->min(), -100.0);
        box->setText(QStringLiteral("75"));
        graph->CheckUnipolar()->click();
        QCOMPARE(graph->LabelScale(1)->text(), QStringLiteral("37.5"));
    }

    void cursors()
    {
        OpenGraph();
        // Both at their limits: positions 1 to 1000.
        graph->ImageCursorX_MouseDown(0, 5);
        graph->ImageCursorX_MouseMove(0, -100000);
        graph->ImageCursorX_MouseUp();
        QCOMPARE(graph->CursorLeft(0), graph->CursorMinLeft());
        QCOMPARE(graph->WindowStart(), 1);
        QCOMPARE(graph->WindowEnd(), 1000);
        QCOMPARE(graph->CursorTag(0), QStringLiteral("0"));
        QCOMPARE(graph->CursorTag(1), QStringLiteral("100"));
        graph->Timer1_Timer();
        QCOMPARE(graph->ChartRowCount(), 1000);

        // Pushed together: three samples.
        graph->ImageCursorX_MouseDown(0, 5);
        graph->ImageCursorX_MouseMove(0, 100000);
        QCOMPARE(graph->WindowEnd() - graph->WindowStart(), 2);
        graph->ImageCursorX_MouseDown(1, 5);
        graph->ImageCursorX_MouseMove(1, -100000);
        QCOMPARE(graph->WindowEnd() - graph->WindowStart(), 2);
        QVERIFY(graph->CursorLeft(1) >= graph->CursorLeft(0));
        graph->Timer1_Timer();
        QCOMPARE(graph->ChartRowCount(), 3);
        QCOMPARE(graph->Series(1)->count(), 3);

        // The right cursor back to its limit, then the window dragged over the chart.
        graph->ImageCursorX_MouseMove(1, 100000);
        graph->ImageCursorX_MouseUp();
        QCOMPARE(graph->WindowEnd(), 1000);
        const double left = graph->CursorLeft(0);
        graph->MSChart1_MouseDown(2000);
        graph->MSChart1_MouseMove(1000); // both cursors 1000 twips to the left
        graph->MSChart1_MouseUp();
        QCOMPARE(graph->CursorLeft(0), left - 1000);
        QVERIFY(graph->WindowEnd() < 1000);
        graph->MSChart1_MouseDown(0);
        graph->MSChart1_MouseMove(100000); // beyond the limit: ignored
        QCOMPARE(graph->CursorLeft(0), left - 1000);
    }

    // A chart wider than 32767 twips (a window maximised on a wide screen):
    // a drag of the right cursor narrows the window, and a drag over the
    // chart moves it, without a message.
    void wideChartZooms()
    {
        // The area as wide as such a screen, so the window is not fitted back into it.
        (*win)->resize(2700, 900);
        OpenGraph();
        graph->parentWidget()->resize(2450, 700);
        QTRY_VERIFY_WITH_TIMEOUT(graph->width() >= 2400, Measurable::WaitMs);
        VERIFY_MEASURABLE(graph);
        QVERIFY(graph->MSChart1()->width() >= 2300);
        Messages().Clear();
        const auto drag = [](QWidget *target, QPoint from, int dx) {
            QTest::mousePress(target, Qt::LeftButton, Qt::NoModifier, from);
            const QPointF to = from + QPoint(dx, 0);
            QMouseEvent move(QEvent::MouseMove, to, target->mapToGlobal(to), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(target, &move);
            QTest::mouseRelease(target, Qt::LeftButton, Qt::NoModifier, to.toPoint());
        };

        // 1000 of about 2300 pixels to the left: the end moves to about 57 %.
        drag(graph->ImageCursorX(1), QPoint(5, 5), -1000);
        QCOMPARE(Messages().Count(), 0);
        const int end = graph->WindowEnd();
        QVERIFY2(end > 500 && end < 620, qPrintable(QString::number(end)));
        QCOMPARE(graph->WindowStart(), 1);
        QCOMPARE(graph->CursorTag(1).toInt(), qRound(end / 10.0));
        graph->Timer1_Timer();
        QCOMPARE(graph->ChartRowCount(), end);

        // The window 300 pixels to the right: both ends move by about 13 %.
        drag(graph->MSChart1()->viewport(), QPoint(1000, 5), 300);
        QCOMPARE(Messages().Count(), 0);
        QVERIFY2(graph->WindowStart() > 100 && graph->WindowStart() < 160,
                 qPrintable(QString::number(graph->WindowStart())));
        // The same width, give or take the rounding of each end.
        QVERIFY(qAbs(graph->WindowEnd() - graph->WindowStart() - (end - 1)) <= 1);
    }

    // Logging off: ticks redraw nothing; a cursor move redraws once. Pause
    // freezes the display, not the logging.
    void pauseStopAndForcedRedraws()
    {
        OpenGraph();
        Drop(P1000);
        const int first = graph->RedrawCount();
        graph->Timer1_Timer();
        QCOMPARE(graph->RedrawCount(), first);
        graph->ImageCursorX_MouseDown(1, 0);
        graph->ImageCursorX_MouseMove(1, -15);
        graph->ImageCursorX_MouseUp();
        graph->Timer1_Timer();
        graph->Timer1_Timer();
        QCOMPARE(graph->RedrawCount(), first + 1);
        QVERIFY(graph->WindowEnd() < 1000);
        graph->ImageCursorX_MouseDown(1, 0);
        graph->ImageCursorX_MouseMove(1, 100000);
        graph->ImageCursorX_MouseUp();
        QCOMPARE(graph->WindowEnd(), 1000);
        graph->Timer1_Timer();
        QCOMPARE(graph->RedrawCount(), first + 2);

        // Pause while stopped is released at once.
        graph->ToolbarButton("Pause")->trigger();
        QVERIFY(!graph->ToolbarButton("Pause")->isChecked());

        graph->ToolbarButton("Start")->trigger();
        QVERIFY(DataLogger::Buffer().LoggingEnabled);
        QVERIFY(graph->ToolbarButton("Start")->isChecked());
        QVERIFY(!graph->ToolbarButton("Stop")->isChecked());
        graph->Timer1_Timer();
        QCOMPARE(graph->RedrawCount(), first + 3);
        graph->ToolbarButton("Pause")->trigger();
        QVERIFY(graph->ToolbarButton("Pause")->isChecked());
        Sample(P1000, 500);
        graph->Timer1_Timer();
        QCOMPARE(graph->RedrawCount(), first + 3);
        QCOMPARE(DataLogger::GetSampleIndex(), qint16(2)); // logging goes on
        // A scale entry forces one redraw showing the latest samples.
        graph->TextValueScale_KeyPress(1);
        graph->Timer1_Timer();
        QCOMPARE(graph->RedrawCount(), first + 4);
        QCOMPARE(graph->ChartValue(1, graph->ChartRowCount()), 50);

        graph->ToolbarButton("Stop")->trigger();
        QVERIFY(!DataLogger::Buffer().LoggingEnabled);
        QVERIFY(!graph->ToolbarButton("Pause")->isChecked());
        QVERIFY(graph->ToolbarButton("Stop")->isChecked());
        QVERIFY(!graph->ToolbarButton("Start")->isChecked());

        graph->ToolbarButton("Help")->trigger();
        QCOMPARE(Help().pages.size(), 1);
        QVERIFY(Help().pages.last().endsWith(QStringLiteral("Graph.htm")));
    }

    void panelsHideAndMenu()
    {
        OpenGraph();
        Drop(P1000);
        QMenu *menu = (*win)->Menu(QStringLiteral("mnuChartPopUp"));
        QVERIFY(menu);
        // An empty panel has no menu.
        graph->StatusBar1_PanelClick(2, 2);
        QVERIFY(!menu->isVisible());
        QCOMPARE(graph->SelectedChannel(), 2);
        graph->StatusBar1_PanelClick(1, 2, graph->mapToGlobal(QPoint(10, 10)));
        QTRY_VERIFY(menu->isVisible());
        QVERIFY(!(*win)->ItemChecked(QStringLiteral("mnuChartPopUpHide")));
        menu->hide();

        (*win)->TriggerItem(QStringLiteral("mnuChartPopUpHide"));
        QVERIFY(!graph->Series(1)->isVisible());
        QVERIFY(!graph->PanelEnabled(1));
        graph->StatusBar1_PanelClick(1, 2, graph->mapToGlobal(QPoint(10, 10)));
        QTRY_VERIFY(menu->isVisible());
        QVERIFY((*win)->ItemChecked(QStringLiteral("mnuChartPopUpHide")));
        menu->hide();
        // A double click shows it again; on an empty panel it does nothing.
        graph->StatusBar1_PanelDblClick(1);
        QVERIFY(graph->Series(1)->isVisible());
        QVERIFY(graph->PanelEnabled(1));
        graph->StatusBar1_PanelDblClick(3);
        QVERIFY(!graph->Series(3)->isVisible());
        QCOMPARE(graph->SelectedChannel(), 1);
    }

    // 1000 CR LF lines of five integers in the writable folder; a failed
    // write says so and leaves the old file whole.
    void exportData()
    {
        OpenGraph();
        Drop(P1000);
        DataLogger::Buffer().Samples[0][1000] = -400;
        graph->ImageCursorX_MouseDown(1, 0);
        graph->ImageCursorX_MouseMove(1, 0);
        graph->Timer1_Timer();
        Messages().Clear();
        graph->ToolbarButton("Export")->trigger();
        const QString path = Global::WritableFile(QStringLiteral("DataLog.csv"));
        QCOMPARE(Messages().Count(), 1);
        QCOMPARE(Messages().Last().text, QStringLiteral("Data was exported to ") + PathFunctions::Unbreakable(path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray old = file.readAll();
        file.close();
        QCOMPARE(old.count("\r\n"), 1000);
        QCOMPARE(old.count('\n'), 1000);
        const QList<QByteArray> lines = old.split('\n');
        QCOMPARE(lines.at(0), QByteArray("0,0,0,0,0\r"));
        QCOMPARE(lines.at(999), QByteArray("-40,0,0,0,0\r"));

        rlimit saved{};
        getrlimit(RLIMIT_FSIZE, &saved);
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit small = saved;
        small.rlim_cur = 4096;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        DataLogger::Buffer().Samples[0][1000] = 1000;
        graph->ImageCursorX_MouseMove(1, 0);
        graph->Timer1_Timer();
        Messages().Clear();
        graph->ExportData();
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
        QCOMPARE(Messages().Count(), 1);
        QVERIFY2(Messages().Last().text.startsWith(QStringLiteral("The data could not be exported to ")
                                                   + PathFunctions::Unbreakable(path)),
                 qPrintable(Messages().Last().text));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), old);
    }

    // An export that may not replace the file, or has no folder to write it
    // in, says why: the file and the folders stay as they were.
    void exportRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("read-only DataLog.csv") << "read-only"
                                               << ": the Read Only attribute is set";
        QTest::newRow("data folder cannot be made") << "no folder"
                                                    << ": the folder \"%1\" could not be made: something that is "
                                                       "not a folder has that name";
        QTest::newRow("its permission bits cannot be kept")
            << "bits"
            << ": its permission bits could not be kept: Operation not permitted";
    }
    void exportRefused()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        OpenGraph();
        QTemporaryDir scratch;
        const QString blocker = scratch.filePath(QStringLiteral("plain"));
        const QByteArray home = qgetenv("ARVEXQX_HOME"), data = qgetenv("XDG_DATA_HOME");
        const auto restore = qScopeGuard([&] {
            qputenv("ARVEXQX_HOME", home);
            qputenv("XDG_DATA_HOME", data);
        });
        const auto noFault = qScopeGuard([] { WholeFile::SetCopyFault({}); });
        QByteArray old = "1,2,3,4,5\r\n";
        QString path = Global::WritableFile(QStringLiteral("DataLog.csv"));
        QFile file(kind == QLatin1String("no folder") ? blocker : path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(old);
        file.close();
        if (kind == QLatin1String("read-only")) {
            QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        } else if (kind == QLatin1String("bits")) {
            // Bits the new file, made private, lacks.
            QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther));
            WholeFile::SetCopyFault([](WholeFile::Kept what) { return what == WholeFile::Kept::Mode ? EPERM : 0; });
        } else {
            // No program folder to write in, and a file where the data folder's top would be.
            qputenv("ARVEXQX_HOME", QFile::encodeName(blocker));
            qputenv("XDG_DATA_HOME", QFile::encodeName(blocker));
            path = Global::WritableFile(QStringLiteral("DataLog.csv"));
            QVERIFY2(path.startsWith(blocker + QLatin1Char('/')), qPrintable(path));
        }
        Messages().Clear();
        graph->ExportData();
        QCOMPARE(Messages().Count(), 1);
        const QString text = Messages().Last().text;
        QVERIFY2(
            text.startsWith(QStringLiteral("The data could not be exported to ") + PathFunctions::Unbreakable(path))
                && text.endsWith(reason.replace(QLatin1String("%1"), PathFunctions::Unbreakable(blocker))),
            qPrintable(text));
        QCOMPARE(file.size(), qint64(old.size()));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), old);
        file.close();
        QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    }
};

ARVEX_TEST_MAIN(TestFormGraph)
#include "tst_FormGraph.moc"
