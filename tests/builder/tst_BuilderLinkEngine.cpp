// The builder's link engine: fixed and queued internal links, queued block
// codes, applying and finishing link records, the processing order, and an
// action screen passed again after Back.

#include "BuilderFixture.h"
#include "TestMain.h"

#include <algorithm>

using namespace ScreenVectors;

namespace {

QList<int> Sorted(QList<int> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

QList<int> OneToN(int n)
{
    QList<int> v;
    for (int i = 1; i <= n; ++i)
        v.append(i);
    return v;
}

} // namespace

class TestBuilderLinkEngine : public QObject
{
    Q_OBJECT
    BuilderFixture f;
    BuilderEngine &engine() { return f.engine; }

private slots:
    void initTestCase() { BuilderFixture::InstallBuiltFactory(); }
    void init()
    {
        ScriptedMessages::Instance().Clear();
        f.Start();
    }
    void cleanup() { f.Stop(); }

    void finishRecord0InFreshBuilder()
    {
        const qint32 beyond = f.device->ParamValue(440);
        engine().ApplyLinkRecord(0);

        const QList<int> order = f.Order();
        QCOMPARE(order.mid(0, 9), (QList<int>{2, 20, 6, 21, 12, 41, 22, 23, 24}));
        QList<int> rest{1, 3, 4, 5, 7, 8, 9, 10, 11};
        for (int c = 13; c <= 19; ++c)
            rest.append(c);
        for (int c = 25; c <= 40; ++c)
            rest.append(c);
        rest += {42, 43, 44, 45};
        QCOMPARE(order.mid(9, 36), rest);
        // Slot 46 keeps the builder device's own value, yet belongs to the build.
        QCOMPARE(order[45], 46);
        for (int slot = 394; slot <= 439; ++slot)
            QCOMPARE(f.device->ParamWriteFlag(slot), 2);
        QCOMPARE(f.device->ParamValue(440), beyond);

        QCOMPARE(f.Link(1), qMakePair(369, 225));
        QCOMPARE(f.Link(2), qMakePair(233, 269));
        QCOMPARE(f.Link(3), qMakePair(382, 265));
        QCOMPARE(f.Link(4), qMakePair(390, 362));
        QCOMPARE(f.Link(5), qMakePair(0, 0));
        QCOMPARE(f.device->ParamValue(19), 382);
        QCOMPARE(f.device->ParamValue(378), 6);
        QCOMPARE(f.device->ParamWriteFlag(378), 2);
        QCOMPARE(BuilderFixture::Rows(), (QList<ListingRow>{BuilderFixture::Row(19, 24), BuilderFixture::Row(18, 25)}));
    }

    void everyFinishingRecordPlacesEveryBlockOnce_data()
    {
        QTest::addColumn<int>("record");
        for (int r : {0, 1, 5, 6, 11, 14})
            QTest::addRow("record %d", r) << r;
    }
    void everyFinishingRecordPlacesEveryBlockOnce()
    {
        QFETCH(int, record);
        engine().ApplyLinkRecord(record);
        QCOMPARE(Sorted(f.Order()), OneToN(46));
    }

    void applyRecord7WritesFixedLinksAndListsInputs()
    {
        engine().ApplyVectorRecord(7);
        QCOMPARE(f.device->ParamValue(19), 371);
        QCOMPARE(f.device->ParamValue(20), 372);
        QCOMPARE(f.device->ParamValue(21), 465);
        QCOMPARE(f.device->ParamValue(22), 466);
        QCOMPARE(BuilderFixture::Rows(),
                 (QList<ListingRow>{BuilderFixture::Row(1, 55), BuilderFixture::Row(2, 56), BuilderFixture::Row(3, 57),
                                    BuilderFixture::Row(4, 58)}));
        const QList<QPair<int, int>> links{{369, 191}, {199, 212}, {199, 219}, {190, 210}, {190, 217}, {375, 255},
                                           {213, 247}, {376, 256}, {220, 248}, {377, 362}, {469, 87},  {373, 253}};
        for (int k = 1; k <= 12; ++k) {
            QCOMPARE(f.Link(k), links[k - 1]);
            QVERIFY(engine().LinkState().LinkUsed[size_t(k)]);
        }
        QVERIFY(!engine().LinkState().LinkUsed[13]);
        QCOMPARE(int(engine().LinkState().PendingCount), 0);
        QCOMPARE(int(engine().LinkState().AppendedCount), 0);
    }

    // Record 8's two links take the links after record 0's four; their codes
    // and record 8's own 41 come after the list, but a code already placed
    // keeps its first place, so every block still finds a slot.
    void queuedLinksTakeTheNextFreeLinks()
    {
        engine().ApplyVectorRecord(8);
        QCOMPARE(int(engine().LinkState().PendingCount), 2);
        QCOMPARE(f.device->ParamValue(378), 6);
        QCOMPARE(f.Link(1), qMakePair(0, 0)); // nothing written before the finish

        engine().ApplyLinkRecord(0);
        QCOMPARE(f.Link(5), qMakePair(265, 382));
        QCOMPARE(f.Link(6), qMakePair(390, 87));
        const QList<int> order = f.Order();
        QCOMPARE(order.mid(9, 1), (QList<int>{25}));
        QCOMPARE(Sorted(order), OneToN(46));
    }

    void finishRecord14GivesQueuedLinkLink11()
    {
        engine().ProcessLinks(BuilderEngine::LinkRequestAdd, 132, 86, -1, 0);
        engine().ApplyLinkRecord(14);
        for (int k : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 16, 17})
            QVERIFY(f.Link(k).first != 0);
        QCOMPARE(f.Link(11), qMakePair(132, 86));
        QCOMPARE(f.Link(12), qMakePair(0, 0));
        // Link 11's code already stands in the record's list.
        QCOMPARE(Sorted(f.Order()), OneToN(46));
        QCOMPARE(f.Order()[0], 46);
        QCOMPARE(BuilderFixture::Rows(), (QList<ListingRow>{BuilderFixture::Row(18, 49), BuilderFixture::Row(18, 50)}));
    }

    void queueHoldsTwentyLinks()
    {
        for (int i = 0; i < 21; ++i)
            engine().ProcessLinks(BuilderEngine::LinkRequestAdd, qint16(200 + i), qint16(300 + i), -1, 0);
        QCOMPARE(int(engine().LinkState().PendingCount), 20);
        QCOMPARE(engine().LinkState().PendingLinks[19].Source, qint16(219));
        // A fixed link asked for while the queue is full is dropped too (record 7, group 11: link 1).
        engine().ProcessLinks(BuilderEngine::LinkRequestAdd, 0, 0, 7, 11);
        QCOMPARE(f.Link(1), qMakePair(0, 0));
        QVERIFY(!engine().LinkState().LinkUsed[1]);
    }

    // Twenty queued links with links 1..4 given: 5..20 take the first sixteen;
    // the other four are neither written nor placed.
    void queuedLinkWithoutFreeLinkWritesNothing()
    {
        for (int i = 0; i < 20; ++i)
            engine().ProcessLinks(BuilderEngine::LinkRequestAdd, qint16(200 + i), qint16(300 + i), -1, 0);
        engine().ApplyLinkRecord(0);
        for (int k = 5; k <= 20; ++k)
            QCOMPARE(f.Link(k), qMakePair(200 + k - 5, 300 + k - 5));
        const QList<int> order = f.Order();
        QCOMPARE(Sorted(order), OneToN(46));
        for (int k = 1; k <= 20; ++k) {
            QVERIFY(f.Link(k).first < 216 || f.Link(k).first > 219);
            QVERIFY(f.Link(k).second < 316 || f.Link(k).second > 319);
        }
        QCOMPARE(order.count(0), 0);
    }

    void nothingPassesTheLastSlot()
    {
        const qint32 beyond = f.device->ParamValue(440);
        for (int i = 0; i < 47; ++i)
            engine().ProcessLinks(BuilderEngine::LinkRequestAppend, 1, 0, 0, 0);
        QCOMPARE(int(engine().LinkState().AppendedCount), 47);
        // A 48th code changes nothing.
        engine().ProcessLinks(BuilderEngine::LinkRequestAppend, 2, 0, 0, 0);
        QCOMPARE(int(engine().LinkState().AppendedCount), 47);
        QCOMPARE(engine().LinkState().AppendedCodes[46], qint16(1));

        engine().ApplyLinkRecord(0);
        QCOMPARE(f.device->ParamValue(440), beyond);
        QCOMPARE(Sorted(f.Order()), OneToN(46));
    }

    // Undo clears the pair of the queue position, whatever link the finish gave it.
    void undoByQueuePosition()
    {
        engine().ProcessLinks(BuilderEngine::LinkRequestAdd, 265, 382, -1, 0);
        engine().ProcessLinks(BuilderEngine::LinkRequestAdd, 390, 87, -1, 0);
        engine().ApplyLinkRecord(0);
        QCOMPARE(f.Link(6), qMakePair(390, 87));

        engine().ProcessLinks(BuilderEngine::LinkRequestUndo, 0, 0, 0, 0);
        QCOMPARE(int(engine().LinkState().PendingCount), 1);
        QCOMPARE(f.Link(2), qMakePair(0, 0));
        QCOMPARE(f.device->ParamWriteFlag(141), 2);
        QCOMPARE(f.Link(6), qMakePair(390, 87));
    }

    void undoOnEmptyQueueChangesNothing()
    {
        engine().SetBuilderParam(139, 5);
        engine().ProcessLinks(BuilderEngine::LinkRequestUndo, 0, 0, 0, 0);
        QCOMPARE(int(engine().LinkState().PendingCount), 0);
        QCOMPARE(f.device->ParamValue(139), 5);
    }

    void resetForgetsQueueCodesAndMarks()
    {
        engine().ApplyVectorRecord(8);
        engine().ApplyLinkRecord(0);
        engine().ProcessLinks(BuilderEngine::LinkRequestReset, 0, 0, 0, 0);
        const BuilderLinkState &s = engine().LinkState();
        QCOMPARE(int(s.PendingCount), 0);
        QCOMPARE(int(s.AppendedCount), 0);
        QVERIFY(std::none_of(s.LinkUsed.begin(), s.LinkUsed.end(), [](bool b) { return b; }));
        QVERIFY(std::none_of(s.BlockCodeUsed.begin(), s.BlockCodeUsed.end(), [](bool b) { return b; }));
        QCOMPARE(f.Link(5), qMakePair(265, 382)); // the device keeps what was written
    }

    // The first group with parameter and value 0 ends the record.
    void groupsEndAtTheFirstEmptyGroup()
    {
        LinkTable[4].Groups[5] = {300, 7, 0, 0, 0};
        engine().ApplyVectorRecord(4);
        QCOMPARE(f.device->ParamValue(192), 1);
        QCOMPARE(f.device->ParamWriteFlag(111), 2);
        QCOMPARE(f.device->ParamValue(179), 14);
        QVERIFY(f.device->ParamValue(300) != 7);
    }

    // A listing text on an LED status parameter: the finish lists only LED
    // sources; applying lists the parameter's own point.
    void ledStatusListingTextByKindOfApply()
    {
        LinkTable[17].Groups[0] = {132, 1, 0, 0, 25};
        engine().ApplyLinkRecord(17);
        QCOMPARE(BuilderFixture::Rows().size(), 0);
        engine().ApplyVectorRecord(17);
        QCOMPARE(BuilderFixture::Rows(), (QList<ListingRow>{BuilderFixture::Row(18, 25)}));
    }

    void appliedOrderListIsQueuedAsCodes()
    {
        engine().ApplyVectorRecord(9);
        QCOMPARE(int(engine().LinkState().AppendedCount), 1);
        QCOMPARE(engine().LinkState().AppendedCodes[0], qint16(13));
        QCOMPARE(int(engine().LinkState().PendingCount), 2);
        QCOMPARE(f.device->ParamValue(274), 2);
    }

    // Back over an action screen takes back what it did to the links and the
    // order, so passing it again replaces its first request: the same as one
    // pass, whatever the action (queued links and a code, a fixed link, a
    // queued code, the finished order itself).
    void secondPassReplacesTheFirst_data()
    {
        QTest::addColumn<int>("screen");
        QTest::addColumn<int>("finish");
        QTest::newRow("links and a code (90)") << 90 << 14;
        QTest::newRow("one queued link (36)") << 36 << 14;
        QTest::newRow("a code (107)") << 107 << 0;
        QTest::newRow("fixed links (38)") << 38 << 1;
        QTest::newRow("the finish itself (40)") << 40 << -1;
    }
    void secondPassReplacesTheFirst()
    {
        QFETCH(int, screen);
        QFETCH(int, finish);
        const auto state = [&] {
            QList<int> out;
            for (int n = 139; n <= 178; ++n)
                out << f.device->ParamValue(n) << f.device->ParamWriteFlag(n);
            return out + f.Order();
        };
        const auto build = [&](int passes) {
            engine().Reset();
            for (int i = 0; i < passes; ++i) {
                if (i > 0)
                    engine().UndoAction(screen);
                engine().PerformAction(screen);
            }
            if (finish >= 0)
                engine().ApplyLinkRecord(finish);
        };
        const QList<int> before = state();
        build(1);
        const QList<int> once = state();
        const int queued = engine().LinkState().PendingCount;
        const int codes = engine().LinkState().AppendedCount;
        QVERIFY(once != before);
        for (int passes : {2, 12}) {
            f.Stop();
            f.Start();
            build(passes);
            QCOMPARE(state(), once);
            QCOMPARE(int(engine().LinkState().PendingCount), queued);
            QCOMPARE(int(engine().LinkState().AppendedCount), codes);
        }
        // Back alone leaves the links and the order as the screen found them.
        engine().UndoAction(screen);
        QCOMPARE(state(), before);
        QCOMPARE(int(engine().LinkState().PendingCount), 0);
    }
};

ARVEX_TEST_MAIN(TestBuilderLinkEngine)
#include "tst_BuilderLinkEngine.moc"
