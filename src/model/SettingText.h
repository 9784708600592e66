#pragma once
// Stored settings are texts; these turn them into the types the program
// holds, with the errors of a failed conversion (13 not a number, 6 out of
// range), and Booleans back into the text the store keeps.

#include <QString>
#include <QtGlobal>

namespace SettingText {

// Single precision: a number within the float range.
float ToSingle(const QString &text);
// "True"/"False" in any case, or a number (0 false, anything else true).
bool ToBoolean(const QString &text);
qint16 ToInteger(const QString &text);
qint32 ToLong(const QString &text);
quint8 ToByte(const QString &text);
// "True" or "False".
QString FromBoolean(bool value);

} // namespace SettingText
