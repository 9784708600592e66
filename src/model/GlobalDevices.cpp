/*
 * Creates two device holders, main and builder, on first use. It also keeps a current device key
 * that starts at 1, and finds network addresses from 1 to 255 that the main collection does not
 * use. Creating a holder while an application object exists registers, once, a post routine that
 * deletes both holders at the application's end.
 */
#include "GlobalDevices.h"
#include "AppError.h"
#include "ClassArvexQXDevices.h"
#include "ClassQXPID.h"
#include "Devices.h"
#include "Global.h"

#include <QCoreApplication>
#include <exception>

namespace Global {

namespace {

Devices *g_main = nullptr;
Devices *g_builder = nullptr;
QVariant g_currentKey = QVariant(qint16(1));

// The sets own timers, which must go while the application object still
// exists; whatever is left at its end is released then, without questions.
void ReleaseCollections()
{
    delete g_main;
    g_main = nullptr;
    delete g_builder;
    g_builder = nullptr;
}

Devices &Holder(Devices *&holder)
{
    if (!holder) {
        static bool registered = false;
        if (!registered && QCoreApplication::instance()) {
            qAddPostRoutine(ReleaseCollections);
            registered = true;
        }
        holder = new Devices;
    }
    return *holder;
}

} // namespace

Devices &MainDevices() { return Holder(g_main); }
Devices &BuilderDevices() { return Holder(g_builder); }

QVariant CurrentDeviceKey() { return g_currentKey; }
void SetCurrentDeviceKey(const QVariant &key) { g_currentKey = key; }

bool IsNetworkAddressFree(qint16 address)
{
    for (const ClassQXPID *device : MainDevices().AvxQx().NewEnum())
        if (device->NetworkAddress() == address)
            return false;
    return true;
}

qint16 FindFreeNetworkAddress()
{
    qint16 n = 1;
    // Scans the whole collection for each address; when all 255 are taken the result is 256, which
    // callers test as full.
    while (n <= 255 && !IsNetworkAddressFree(n))
        ++n;
    return n;
}

bool AddNewDevice()
{
    // A full collection gives false with no message, whereas AddNewDeviceOrRaise throws.
    if (FindFreeNetworkAddress() > 255)
        return false;
    try {
        AddNewDeviceOrRaise();
        return true;
    } catch (...) {
        ReportCurrentException();
        return false;
    }
}

void AddNewDeviceOrRaise()
{
    const qint16 n = FindFreeNetworkAddress();
    if (n > 255)
        throw AppError(AppError::InvalidCallNumber, QStringLiteral("Every network address from 1 to 255 is taken."));
    // The new device's name ends in its address number, and the address is passed as an 8-bit
    // value.
    MainDevices().AvxQx().Add(QStringLiteral("Arvex QX %1").arg(n), quint8(n));
}

} // namespace Global
