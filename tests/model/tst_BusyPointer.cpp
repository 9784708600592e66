// The busy pointer's one rule: busy while work holds it, the latest hold's
// shape; normal while a message or question is open (every message through
// Global::ShowMessage) and busy again after it while work still holds it;
// normal once no work holds it, however the holds ended.

#include "BusyPointer.h"
#include "Global.h"
#include "TestMain.h"

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace {

// What the display showed, in order: "normal", "wait" or "arrow".
QStringList g_shown;

QString ShownNow()
{
    if (!BusyPointer::Shown())
        return QStringLiteral("normal");
    return BusyPointer::Shape() == Qt::WaitCursor ? QStringLiteral("wait") : QStringLiteral("arrow");
}

// Answers every message and notes the pointer it showed under.
class PointerAtMessages : public MessageHost
{
public:
    int ShowMessage(const QString &, int, const QString &) override
    {
        seen.append(ShownNow());
        return MessageStyle::Ok;
    }
    QStringList seen;
};

} // namespace

class TestBusyPointer : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // What shows, each time it changes from the normal pointer on.
        g_shown.clear();
        BusyPointer::SetDisplay([] {
            const QString now = ShownNow();
            if (now != g_shown.value(g_shown.size() - 1, QStringLiteral("normal")))
                g_shown.append(now);
        });
    }
    void cleanup() { BusyPointer::SetDisplay(nullptr); }

    // Steps: "a+W" hold a takes the hourglass, "b+A" hold b the arrow with
    // the hourglass, "a-" a released, "q+" a question opens, "q-" it closes.
    void followsWorkAndQuestions_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("work, then its end") << QStringList{"a+W", "a-"} << QStringList{"wait", "normal"};
        QTest::newRow("a message over work, which goes on")
            << QStringList{"a+W", "q+", "q-", "a-"} << QStringList{"wait", "normal", "wait", "normal"};
        QTest::newRow("work ends while its message is open")
            << QStringList{"a+W", "q+", "a-", "q-"} << QStringList{"wait", "normal"};
        QTest::newRow("work begins while a message is open")
            << QStringList{"q+", "a+W", "q-", "a-"} << QStringList{"wait", "normal"};
        QTest::newRow("a question over a message")
            << QStringList{"a+W", "q+", "q+", "q-", "q-", "a-"} << QStringList{"wait", "normal", "wait", "normal"};
        QTest::newRow("two pieces of work, the later ends first")
            << QStringList{"a+W", "b+A", "b-", "a-"} << QStringList{"wait", "arrow", "wait", "normal"};
        QTest::newRow("two pieces of work, the earlier ends first")
            << QStringList{"a+W", "b+A", "a-", "b-"} << QStringList{"wait", "arrow", "normal"};
        QTest::newRow("taken again with another shape")
            << QStringList{"a+W", "a+A", "a+A", "a-", "a-"} << QStringList{"wait", "arrow", "normal"};
    }
    void followsWorkAndQuestions()
    {
        QFETCH(QStringList, steps);
        QFETCH(QStringList, shown);
        std::map<QChar, BusyPointer::Hold> holds;
        std::vector<std::unique_ptr<BusyPointer::Asking>> questions;
        for (const QString &step : steps) {
            if (step == "q+")
                questions.push_back(std::make_unique<BusyPointer::Asking>());
            else if (step == "q-")
                questions.pop_back();
            else if (step.at(1) == '+')
                holds[step.at(0)].Take(step.at(2) == 'W' ? Qt::WaitCursor : Qt::BusyCursor);
            else
                holds[step.at(0)].Release();
        }
        QCOMPARE(g_shown, shown);
        QVERIFY(!BusyPointer::Busy());
    }

    // Every message goes through the one routine: normal over it, busy
    // again after it while the work goes on.
    void messagesShowTheNormalPointer()
    {
        PointerAtMessages host;
        MessageHost *previous = Global::SetMessageHost(&host);
        {
            const BusyPointer::Hold work(Qt::WaitCursor);
            Global::ShowMessage(QStringLiteral("one"));
            QCOMPARE(ShownNow(), QStringLiteral("wait"));
            Global::ShowMessage(QStringLiteral("two"), MessageStyle::YesNo);
        }
        Global::SetMessageHost(previous);
        QCOMPARE(host.seen, QStringList({"normal", "normal"}));
        QCOMPARE(g_shown, QStringList({"wait", "normal", "wait", "normal", "wait", "normal"}));
    }

    // A hold that goes with its owner ends the busy pointer.
    void aHoldEndsWithItsOwner()
    {
        std::optional<BusyPointer::Hold> work;
        work.emplace(Qt::WaitCursor);
        QVERIFY(BusyPointer::Shown());
        work.reset();
        QVERIFY(!BusyPointer::Busy());
        QCOMPARE(g_shown, QStringList({"wait", "normal"}));
    }
};

ARVEX_TEST_MAIN(TestBusyPointer)
#include "tst_BusyPointer.moc"
