#pragma once
// The program-wide setting variables as the dialogs read and write them.

#include <QString>
#include <QtGlobal>

namespace ShellSettings {

// A port number "1".."16" or a device path.
QString CommPort();
void SetCommPort(const QString &port);
QString BaudRate();
void SetBaudRate(const QString &baud);
QString Parity();
void SetParity(const QString &parity);
QString StopBits();
void SetStopBits(const QString &stopBits);
quint8 CrcErrorLevel();
void SetCrcErrorLevel(quint8 level);
quint8 TimeoutErrorLevel();
void SetTimeoutErrorLevel(quint8 level);
// 0: no-response time-out, 1: end-of-frame silence, milliseconds.
qint16 CommTimings(int index);
void SetCommTimings(int index, qint16 ms);
qint16 TipNumber();
void SetTipNumber(qint16 tip);

} // namespace ShellSettings
