/*
 * Keeps the online mode's retry levels and flags in file-local variables behind getters and
 * setters, and scans a device's write flags for queued writes. The position-based search looks the
 * device up in MainDevices and then runs the same scan as the device-based one. PendingWrites
 * repeats that scan, each time starting just past the last hit.
 */
#include "GlobalOnline.h"
#include "AppError.h"
#include "ClassArvexQXDevices.h"
#include "ClassQXPID.h"
#include "Devices.h"
#include "GlobalDevices.h"

namespace Global {

namespace {
// Both levels start at 15 and stay there until a setter changes them.
quint8 g_crcErrorLevel = 15;
quint8 g_timeoutErrorLevel = 15;
Vb::Boolean g_progressCancelRequested = Vb::False;
Vb::Boolean g_checkoutActive = Vb::False;
} // namespace

quint8 CrcErrorLevel() { return g_crcErrorLevel; }
void SetCrcErrorLevel(quint8 level) { g_crcErrorLevel = level; }
quint8 TimeoutErrorLevel() { return g_timeoutErrorLevel; }
void SetTimeoutErrorLevel(quint8 level) { g_timeoutErrorLevel = level; }

Vb::Boolean ProgressCancelRequested() { return g_progressCancelRequested; }
void SetProgressCancelRequested(Vb::Boolean on) { g_progressCancelRequested = on; }

Vb::Boolean CheckoutActive() { return g_checkoutActive; }
void SetCheckoutActive(Vb::Boolean on) { g_checkoutActive = on; }

qint16 FindPendingWrite(const ClassQXPID &device, int from)
{
    // Most replies come while nothing waits.
    if (device.PendingWriteCount() == 0)
        return 0;
    const int count = device.ParamCountSoftware();
    // A start below 1 is raised to 1, so parameter 0 is never reported, and the scan stops before
    // ParamCountSoftware.
    for (int n = qMax(1, from); n < count; ++n)
        if (device.ParamWriteFlag(n) == WriteFlagPending)
            return qint16(n);
    return 0;
}

QList<qint16> PendingWrites(const ClassQXPID &device)
{
    QList<qint16> out;
    // Each search resumes one past the last hit: with parameters 3 and 7 pending the calls return
    // 3, then 7, then 0, and the 0 ends the loop.
    for (qint16 n = FindPendingWrite(device); n > 0; n = FindPendingWrite(device, n + 1))
        out.append(n);
    return out;
}

qint16 FindPendingWrite(qint16 deviceIndex)
{
    const ClassQXPID *device = MainDevices().AvxQx().Item(QVariant(deviceIndex));
    // A position with no device behind it is an error of the caller.
    if (!device)
        throw AppError::SubscriptOutOfRange();
    return FindPendingWrite(*device);
}

} // namespace Global
