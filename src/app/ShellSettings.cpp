/*
 * Holds the serial port settings, the two communication timings and the tip number as file-scope
 * variables that the dialogs read and write through getters and setters. The two error levels are
 * passed straight through to Global.
 */
#include "ShellSettings.h"
#include "AppError.h"
#include "GlobalOnline.h"

namespace ShellSettings {

namespace {
// Stand-ins with the stored defaults until the main window keeps the variables.
QString g_commPort = QStringLiteral("1");
QString g_baudRate = QStringLiteral("38400");
QString g_parity = QStringLiteral("N");
QString g_stopBits = QStringLiteral("2");
qint16 g_commTimings[2] = {220, 60};
qint16 g_tipNumber = 1;

// Only indices 0 and 1 exist. Any other index throws SubscriptOutOfRange, so a bad index never
// reads or writes past the array, and the setter changes nothing.
qint16 &timing(int index)
{
    if (index < 0 || index > 1)
        throw AppError::SubscriptOutOfRange();
    return g_commTimings[index];
}
} // namespace

QString CommPort() { return g_commPort; }
void SetCommPort(const QString &port) { g_commPort = port; }
QString BaudRate() { return g_baudRate; }
void SetBaudRate(const QString &baud) { g_baudRate = baud; }
QString Parity() { return g_parity; }
void SetParity(const QString &parity) { g_parity = parity; }
QString StopBits() { return g_stopBits; }
void SetStopBits(const QString &stopBits) { g_stopBits = stopBits; }
quint8 CrcErrorLevel() { return Global::CrcErrorLevel(); }
void SetCrcErrorLevel(quint8 level) { Global::SetCrcErrorLevel(level); }
quint8 TimeoutErrorLevel() { return Global::TimeoutErrorLevel(); }
void SetTimeoutErrorLevel(quint8 level) { Global::SetTimeoutErrorLevel(level); }
qint16 CommTimings(int index) { return timing(index); }
// Writes through the reference returned by timing, so this setter range-checks exactly as the
// getter does.
void SetCommTimings(int index, qint16 ms) { timing(index) = ms; }
qint16 TipNumber() { return g_tipNumber; }
void SetTipNumber(qint16 tip) { g_tipNumber = tip; }

} // namespace ShellSettings
