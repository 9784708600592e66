#pragma once
// Reading the per-user settings, and which store holds them.

#include <QString>

class SettingsStore;

namespace Global {

// The program's settings store (an IniSettingsStore unless replaced).
SettingsStore &Settings();
// Replaces the store (tests); nullptr goes back to the default. Returns the
// store set before, nullptr for the default.
SettingsStore *SetSettingsStore(SettingsStore *store);

// The stored text; a missing key gives the empty text.
QString GetSettingDefault(const QString &appName, const QString &section, const QString &key);
// The stored text; a missing key or an empty text gives the default.
QString GetSettingDefault(const QString &appName, const QString &section, const QString &key,
                          const QString &defaultValue);

} // namespace Global
