// The chart and a watch window online against the simulated controller on a
// pseudo-terminal: values changed in the controller reach both, and an edit
// from a watch item reaches the controller; the exit asks about a changed
// watch window before it goes offline, and Cancel at any of its questions
// keeps every window open and the program online.

#include "../app/OnlineFixture.h"
#include "../blocks/BlockFixture.h"
#include "DataLogger.h"
#include "FormGraph.h"
#include "FormViewParameters.h"
#include "FormWatch.h"
#include "GlobalValueText.h"
#include "ParamDrop.h"
#include "TestMain.h"

#include <QMdiArea>
#include <cmath>
#include <QMdiSubWindow>
#include <QMimeData>
#include <QPointer>
#include <QTest>
#include <QTreeWidget>

using namespace OnlineFixture;

class TestViewsOnline : public QObject
{
    Q_OBJECT

    // A writable plain parameter of the set with room for two other values.
    static int PickParameter(const ClassQXPID &set)
    {
        const qint32 excluded = AttrReadOnly | AttrStopOnly | AttrDestinationPointer | AttrSourcePointer;
        for (int n = 20; n < set.ParamCountSoftware(); ++n) {
            if (n == RUN_MODE_PARAM || n == ADDR_MODE_PARAM || (set.ParamAttributes(n) & excluded))
                continue;
            const int unit = (set.ParamAttributes(n) >> 5) & 31;
            if ((set.ParamAttributes(n) & 3) != 0 || (unit != 0 && unit != 5) || set.ParamMax(n) > 30000
                || set.ParamMax(n) < 100 || set.ParamMin(n) != 0)
                continue;
            return n;
        }
        return -1;
    }

    // The two windows running against the controller, saved as pictures
    // (ARVEXQX_SCREENSHOTS names the folder).
    static void Screenshots(SimulatedController &sim, Window &win, FormGraph *graph, FormWatch *watch, int n)
    {
        const QString folder = qEnvironmentVariable("ARVEXQX_SCREENSHOTS");
        for (int extra : {n + 1, n + 2})
            QVERIFY(graph->MSChart1_DragDrop(std::unique_ptr<QMimeData>(ParamDrop::MakeMimeData(extra)).get()));
        for (int extra : {n + 1, n + 2, 132})
            QVERIFY(watch->ListView1_DragDrop(std::unique_ptr<QMimeData>(ParamDrop::MakeMimeData(extra)).get()));
        win->resize(1100, 760);
        win->show();
        // The chart as wide as its channels' names need, the watch below it.
        graph->parentWidget()->setGeometry(0, 0, 620, 420);
        watch->parentWidget()->setGeometry(0, graph->parentWidget()->height() + 10, 420, 200);
        const int max = win.Device()->ParamMax(n);
        for (int i = 0; i < 60; ++i) {
            sim.SetParam(1, n, quint16(max / 2 + max / 3 * std::sin(i / 6.0)));
            sim.SetParam(1, n + 1, quint16(qMin(win.Device()->ParamMax(n + 1), 100 + 30 * i)));
            sim.SetParam(1, n + 2, quint16(i % 20 < 10 ? 0 : qMin(win.Device()->ParamMax(n + 2), 2000)));
            QTest::qWait(120);
        }
        QTest::qWait(1200);
        QVERIFY(graph->parentWidget()->grab().save(folder + QStringLiteral("/graph-online.png")));
        QVERIFY(watch->parentWidget()->grab().save(folder + QStringLiteral("/watch-online.png")));
        QVERIFY(win->grab().save(folder + QStringLiteral("/graph-and-watch.png")));
    }

private slots:
    void initTestCase() { InstallOnce(); }
    void init()
    {
        Reset();
        DataLogger::Buffer() = DataLogger::SampleBuffer();
    }

    void valuesBothWays()
    {
        auto sim = StartController();
        Window win;
        QVERIFY(StartOnline(win));
        ClassQXPID *device = win.Device();
        const int n = PickParameter(*device);
        QVERIFY(n > 0);
        const std::unique_ptr<QMimeData> drag(ParamDrop::MakeMimeData(n));

        win->TriggerItem(QStringLiteral("mnuGraph"));
        FormGraph *graph = FormGraph::Loaded();
        QVERIFY(graph);
        QVERIFY(graph->MSChart1_DragDrop(drag.get()));
        graph->ToolbarButton(QStringLiteral("Start"))->trigger();

        win->TriggerItem(QStringLiteral("mnuToolsWatchNew"));
        auto *watch = qobject_cast<FormWatch *>(win->MdiArea()->activeSubWindow()->widget());
        QVERIFY(watch);
        QVERIFY(watch->ListView1_DragDrop(drag.get()));

        const quint16 value = quint16(device->ParamMax(n) / 2 + 1);
        sim->SetParam(1, n, value);
        QTRY_COMPARE_WITH_TIMEOUT(device->ParamValue(n), qint32(value), 10000);
        // The chart's newest point is the controller's value in percent of the scale.
        const qint32 expected = qint32(Vb::RoundHalfEven(double(graph->ScaleFactor(1)) * value));
        QTRY_COMPARE_WITH_TIMEOUT(graph->ChartValue(1, graph->ChartRowCount()), expected, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(watch->ListView1()->topLevelItem(0)->text(FormWatch::ColValue),
                                  Collection().QXFormat(value, device->ParamAttributes(n)), 10000);

        // An edit from the watch item is written to the controller.
        const qint32 edited = qint32(value) - 7;
        BlockFixture::EditorScript editor(
            [edited](FormModifyValue &form) { BlockFixture::Enter(form, Global::FormatParamValue(edited, 0, 0)); });
        watch->ListView1()->topLevelItem(0)->setSelected(true);
        watch->ListView1_DblClick();
        QCOMPARE(editor.opened, 1);
        QTRY_COMPARE_WITH_TIMEOUT(sim->Param(1, n), quint16(edited), 10000);
        QVERIFY(WritesTo(*sim, n).contains(quint16(edited)));

        // The parameter list shows the controller's value within its 2 s refresh; a double click edits it there.
        win->TriggerItem(QStringLiteral("mnuListParameters(0)"));
        FormViewParameters *list = FormViewParameters::Loaded();
        QVERIFY(list);
        const quint16 listed = quint16(value / 2);
        sim->SetParam(1, n, listed);
        QTreeWidgetItem *row = list->ListView1()->topLevelItem(n);
        QTRY_COMPARE_WITH_TIMEOUT(row->text(FormViewParameters::ColValue),
                                  Collection().QXFormat(listed, device->ParamAttributes(n)), 10000);
        editor.SetScript([](FormModifyValue &form) { BlockFixture::Enter(form, QStringLiteral("3")); });
        list->ListView1_ItemClick(row);
        list->ListView1_DblClick();
        QCOMPARE(editor.opened, 2);
        QTRY_COMPARE_WITH_TIMEOUT(sim->Param(1, n), quint16(3), 10000);
        if (qEnvironmentVariableIsSet("ARVEXQX_SCREENSHOTS"))
            QVERIFY(list->parentWidget()->grab().save(qEnvironmentVariable("ARVEXQX_SCREENSHOTS")
                                                      + QStringLiteral("/parameter-list-online.png")));

        if (qEnvironmentVariableIsSet("ARVEXQX_SCREENSHOTS"))
            Screenshots(*sim, win, graph, watch, n);

        graph->ToolbarButton(QStringLiteral("Stop"))->trigger();
        Messages().Clear();
        for (int i = 0; i < 4; ++i)
            Messages().Answer(MessageStyle::No);
        QVERIFY(win.Close());
    }

    // Online, the exit asks a changed watch window's question before it goes
    // offline, and every question before any window closes: Cancel at the
    // watch question, or at the make-permanent question after No to it,
    // keeps the program running online with the watch window (still
    // changed) and the Graph opened after it.
    void exitOnlineAsksTheWatchQuestionFirst_data()
    {
        QTest::addColumn<bool>("atMakePermanent");
        QTest::newRow("Cancel at the watch question") << false;
        QTest::newRow("No, then Cancel at the make-permanent question") << true;
    }
    void exitOnlineAsksTheWatchQuestionFirst()
    {
        QFETCH(bool, atMakePermanent);
        auto sim = StartController();
        Window win;
        QVERIFY(StartOnline(win));
        win->TriggerItem(QStringLiteral("mnuToolsWatchNew"));
        auto *watch = qobject_cast<FormWatch *>(win->MdiArea()->activeSubWindow()->widget());
        QVERIFY(watch);
        QPointer<FormWatch> guard(watch);
        QVERIFY(watch->ListView1_DragDrop(std::unique_ptr<QMimeData>(ParamDrop::MakeMimeData(132)).get()));
        win->TriggerItem(QStringLiteral("mnuGraph"));
        QPointer<FormGraph> graph = FormGraph::Loaded();
        QVERIFY(graph);
        int permanentQuestions = 0;
        if (atMakePermanent) {
            sim->SetParam(1, NOT_PERMANENT_PARAM, 1);
            QTRY_COMPARE_WITH_TIMEOUT(win.Device()->ParamValue(NOT_PERMANENT_PARAM), 1, 10000);
            win->SetMakeParamsPermWindow([&] {
                ++permanentQuestions;
                win->SetTag(QStringLiteral("0"));
            });
        }
        win.Device()->SetSoftwareModifiedFlag(false);
        Messages().Clear();
        Messages().Answer(atMakePermanent ? MessageStyle::No : MessageStyle::Cancel);
        win->close();
        QVERIFY(EventLoopWait([&] { return !win->Closing(); }, MDIFormMain::PortCloseWaitMs + 10000));
        QCOMPARE(Messages().Count(), 1);
        QCOMPARE(Messages().Last().caption, QStringLiteral("Save Watch Window Changes"));
        QCOMPARE(permanentQuestions, atMakePermanent ? 1 : 0);
        QVERIFY(!win->IsUnloaded());
        QVERIFY(win->IsPortOpen());
        QCOMPARE(win->StatusPanel("ComStatus")->text(), QStringLiteral("OnLine"));
        QVERIFY(guard && graph);
        QVERIFY(guard->Modified());
        QVERIFY(!guard->parentWidget()->isHidden() && !graph->parentWidget()->isHidden());

        win->SetMakeParamsPermWindow([&] { win->SetTag(QStringLiteral("1")); });
        Messages().Clear();
        Messages().Answer(MessageStyle::No);
        QVERIFY(win.Close());
        QCOMPARE(Messages().Messages().first().caption, QStringLiteral("Save Watch Window Changes"));
        QVERIFY(!win->IsPortOpen());
    }
};

ARVEX_TEST_MAIN(TestViewsOnline)
#include "tst_ViewsOnline.moc"
