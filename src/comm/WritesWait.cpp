#include "WritesWait.h"
#include "ClassArvexQXDevices.h"
#include "ClassQXPID.h"
#include "GlobalOnline.h"
#include "GlobalOptions.h"
#include "WaitClock.h"

#include <QHash>
#include <QPointer>
#include <QStringList>
#include <algorithm>
#include <limits>
#include <memory>
#include <utility>

namespace WritesWait {

int BoundMs()
{
    const qint64 tries = qint64(Global::CrcErrorLevel()) + Global::TimeoutErrorLevel();
    const qint64 perTry = qint64(qMax<qint16>(0, Global::CommTimings(0))) + qMax<qint16>(0, Global::CommTimings(1));
    const qint64 lineMs = tries * perTry;
    return int(std::clamp<qint64>(lineMs, MinimumMs, std::numeric_limits<int>::max()));
}

namespace {

struct Progress
{
    QList<LineWrite> writes;
    QList<bool> ended;
    QList<bool> refused;

    // A parameter's write flag tells its end whatever became of the line; a
    // whole set has ended only when the machine passed its last row online.
    void Look(const CommStateMachine &machine)
    {
        // A change made meanwhile, also of a parameter written already, is waited for as well.
        for (const LineWrite &w : machine.WaitingWrites()) {
            const qsizetype at = writes.indexOf(w);
            if (at < 0) {
                writes.append(w);
                ended.append(false);
                refused.append(false);
            } else if (ended[at]) {
                ended[at] = false;
                refused[at] = false;
            }
        }
        for (int i = 0; i < writes.size(); ++i)
            if (!ended[i] && !machine.StillToWrite(writes[i]) && (writes[i].param != 0 || machine.PortOpen()))
                ended[i] = true;
    }
    bool AllEnded() const { return !ended.contains(false); }
};

} // namespace

void Until(CommStateMachine &machine, QObject *context, const QList<LineWrite> &writes, int boundMs,
           std::function<void(const QList<LineWrite> &notWritten)> done)
{
    auto progress = std::make_shared<Progress>();
    progress->writes = writes;
    progress->ended = QList<bool>(writes.size(), false);
    progress->refused = QList<bool>(writes.size(), false);
    if (!machine.PortOpen()) {
        // Told from the event loop, as a wait that ends at once is.
        WaitClock::Until(
            context, [] { return true; }, 0, TickMs, [writes, done = std::move(done)](bool) { done(writes); });
        return;
    }
    progress->Look(machine);
    QPointer<CommStateMachine> watched(&machine);
    // A refused or given-up write leaves its write flag clear as a taken one
    // does: it is noted as it ends.
    const QMetaObject::Connection refusals = QObject::connect(
        &machine, &CommStateMachine::WriteNotTaken, context, [progress](const QString &key, int first, int count) {
            for (int i = 0; i < progress->writes.size(); ++i) {
                const LineWrite &w = progress->writes[i];
                if (w.param != 0 && w.deviceKey == key && w.param >= first && w.param < first + count)
                    progress->refused[i] = true;
            }
        });
    // Each turn is looked at as it ends, so a whole set finished just before
    // the line was lost counts as written.
    const QMetaObject::Connection turns =
        QObject::connect(&machine, &CommStateMachine::TurnEnded, context, [progress, watched] {
            if (watched)
                progress->Look(*watched);
        });
    WaitClock::Until(
        context,
        [progress, watched] {
            if (!watched)
                return true;
            progress->Look(*watched);
            return progress->AllEnded() || !watched->PortOpen();
        },
        boundMs, TickMs,
        [progress, watched, refusals, turns, done = std::move(done)](bool) {
            QObject::disconnect(refusals);
            QObject::disconnect(turns);
            if (watched)
                progress->Look(*watched);
            QList<LineWrite> notWritten;
            for (int i = 0; i < progress->writes.size(); ++i)
                if (progress->refused[i] || !progress->ended[i])
                    notWritten.append(progress->writes[i]);
            done(notWritten);
        });
}

QString NotWrittenText(const QList<LineWrite> &writes, const ClassArvexQXDevices &devices)
{
    QStringList keys;
    QHash<QString, QStringList> named;
    for (const LineWrite &w : writes) {
        const ClassQXPID *device = devices.Item(QVariant(w.deviceKey));
        if (!device)
            continue;
        if (!keys.contains(w.deviceKey))
            keys.append(w.deviceKey);
        named[w.deviceKey].append(w.param == 0
                                      ? QStringLiteral("the whole parameter set")
                                      : QStringLiteral("(%1) %2").arg(w.param).arg(device->ParamName(w.param)));
    }
    QStringList lines;
    for (const QString &key : std::as_const(keys)) {
        QStringList items = named.value(key);
        // A message stays readable on a small screen: the rest are counted.
        if (items.size() > MaxNamedPerDevice) {
            const qsizetype more = items.size() - MaxNamedPerDevice;
            items = items.mid(0, MaxNamedPerDevice);
            items << QStringLiteral("and %1 more").arg(more);
        }
        lines << devices.Item(QVariant(key))->Name() + QStringLiteral(": ") + items.join(QStringLiteral(", "));
    }
    if (lines.isEmpty())
        return QString();
    return QStringLiteral("These changes could not be written to the Arvex QX before the connection ends. It may "
                          "not hold them:\r\n\r\n")
        + lines.join(QStringLiteral("\r\n"));
}

} // namespace WritesWait
