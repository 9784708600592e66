#pragma once
// The program's device collections and the current device.

#include <QVariant>
#include <QtGlobal>

class Devices;

namespace Global {

// The program's devices; created on first use, kept for the whole run.
Devices &MainDevices();
// The application builder's own collection, for its one device.
Devices &BuilderDevices();

// The key (text) or 1-based position (number) of the current device in
// MainDevices; every window reads its device through it.
QVariant CurrentDeviceKey();
void SetCurrentDeviceKey(const QVariant &key);

// Adds a device "Arvex QX n" at the lowest free network address n. False
// when every address is taken, or after showing why the device could not be made.
bool AddNewDevice();
// The same, raising what kept the device from being made (every address
// taken included) instead of showing it.
void AddNewDeviceOrRaise();
// The lowest free network address from 1 up; 256 when 1..255 are all taken.
qint16 FindFreeNetworkAddress();
bool IsNetworkAddressFree(qint16 address);

} // namespace Global
