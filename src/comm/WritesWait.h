#pragma once
// Waits until changes the program has queued for the controllers have been
// written: each one taken by its controller, or ended untaken (refused, given
// up), or the line closed, within a bound. Going offline and the program's
// end wait so before the connection ends, and name what was not written.

#include "CommStateMachine.h"

#include <QList>
#include <QString>
#include <QObject>
#include <functional>

class ClassArvexQXDevices;

namespace WritesWait {

using LineWrite = CommStateMachine::LineWrite;

// The least a wait gives the line.
constexpr int MinimumMs = 10000;
constexpr int TickMs = 50;

// The wait's bound: at least MinimumMs, and as long as the line's own
// settings let one write be tried (every retry up to both error levels, each
// waiting the no-response time and the end of a frame). Read when a wait
// starts: settings changed later never reach it.
int BoundMs();

// Calls `done` once with those of `writes`, and of the changes queued for
// the line meanwhile, that were not written: refused or given up by the
// online machine, or still waiting when the line closed or `boundMs` was
// spent. With the line closed at the start, none of `writes` was written.
// The wait belongs to `context`.
void Until(CommStateMachine &machine, QObject *context, const QList<LineWrite> &writes, int boundMs,
           std::function<void(const QList<LineWrite> &notWritten)> done);

// Most changes a message names of one device; the rest are counted.
constexpr int MaxNamedPerDevice = 12;

// One message's text naming changes not written, a line a device, in the
// order given; the devices are looked up by key in `devices`.
QString NotWrittenText(const QList<LineWrite> &writes, const ClassArvexQXDevices &devices);

} // namespace WritesWait
