#pragma once
// Program-wide options: the flags the command line sets, and the settings the
// program holds while it runs (read once at start-up, written at shut-down).

#include <QString>
#include <QtGlobal>

namespace Global {

// Command-line flags; all false when the program starts.
bool DebugOption();
void SetDebugOption(bool on);
bool CheckoutOption();
void SetCheckoutOption(bool on);
// Element 0: start online without asking ("/ONLINE"); 1: echo the arguments ("/CMDLINE").
bool StartOptions(int index);
void SetStartOptions(int index, bool on);
bool FirmwareOption();
void SetFirmwareOption(bool on);
bool ClearRegOption();
void SetClearRegOption(bool on);
bool FileOnCommandLine();
void SetFileOnCommandLine(bool on);
// Every flag back to false (a new run of the start-up in the same process).
void ClearOptionFlags();

// The serial port: a number 1..16 or a device path, kept as the text read.
QString CommPort();
void SetCommPort(const QString &port);
QString BaudRate();
void SetBaudRate(const QString &baud);
// "N", "O" or "E".
QString Parity();
void SetParity(const QString &parity);
QString StopBits();
void SetStopBits(const QString &stopBits);
// The two retry levels are with the online mode's variables (GlobalOnline.h).
// Element 0: no-response time-out; 1: the silence that ends a reply (ms).
qint16 CommTimings(int index);
void SetCommTimings(int index, qint16 ms);
// The address the firmware loader talks to.
qint32 SlaveAddress();
void SetSlaveAddress(qint32 address);
// The next getting-started tip.
qint16 TipNumber();
void SetTipNumber(qint16 tip);
// The settings above back to their defaults.
void ResetCommSettings();

} // namespace Global
