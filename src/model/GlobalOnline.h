#pragma once
// Program-wide variables of the online mode: the retry levels of the serial
// line, the Cancel of the whole-set write's progress window, the checkout
// window's busy flag, and the search for a device's next queued write.

#include "Vb.h"

#include <QList>
#include <QtGlobal>

class ClassQXPID;

namespace Global {

// CRC errors, and no-response time-outs, in a row at which the online mode
// gives up on a device (1..255, 15 until the settings say otherwise). Read
// at every count, so a change takes effect at once.
quint8 CrcErrorLevel();
void SetCrcErrorLevel(quint8 level);
quint8 TimeoutErrorLevel();
void SetTimeoutErrorLevel(quint8 level);

// Set by the Cancel button of the progress window of a whole-set write,
// cleared each time that window opens.
Vb::Boolean ProgressCancelRequested();
void SetProgressCancelRequested(Vb::Boolean on);

// True while the factory checkout window is in use.
Vb::Boolean CheckoutActive();
void SetCheckoutActive(Vb::Boolean on);

// The lowest parameter n, 1 <= n < ParamCountSoftware, of the device at the
// 1-based position (or of the device itself) that waits to be written; 0
// when none does. Parameter 0 is never returned.
qint16 FindPendingWrite(qint16 deviceIndex);
qint16 FindPendingWrite(const ClassQXPID &device, int from = 1);
// Every parameter of the device that waits to be written, lowest first.
QList<qint16> PendingWrites(const ClassQXPID &device);

} // namespace Global
