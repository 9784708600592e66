#pragma once
// Reading the per-user settings, and which store holds them.

#include <QString>

class SettingsStore;

// One stored setting, declared once for every reader and writer: where it is
// kept, what a missing key reads as, and the range it must lie in. Start-up
// replaces a stored number below Least by BelowLeast; the communications
// dialog accepts Least to Most. A numbered key ("Name%1") is one entry for
// a list of keys; Numbered(n) gives the entry of key n.
struct SettingKey
{
    const char *section;
    const char *key;
    const char *defaultValue;
    int least = 0;
    int most = 0;
    int belowLeast = 0;
    int number = 0; // of a numbered key's entry; 0 for a plain key

    QString Section() const { return QString::fromLatin1(section); }
    QString Key() const { return number ? QString::fromLatin1(key).arg(number) : QString::fromLatin1(key); }
    constexpr SettingKey Numbered(int n) const
    {
        SettingKey entry = *this;
        entry.number = n;
        return entry;
    }
    QString Default() const { return QString::fromLatin1(defaultValue); }
    bool HasLimits() const { return least != most; }
    // A number read at start-up, with the replacement for one below the range.
    qint64 Limited(qint64 value) const { return HasLimits() && value < least ? belowLeast : value; }
};

namespace SettingKeys {

// Section "Startup": the main window's placement in twips.
inline constexpr SettingKey Top{"Startup", "Top", "100"};
inline constexpr SettingKey Left{"Startup", "Left", "150"};
inline constexpr SettingKey Height{"Startup", "Height", "7000"};
inline constexpr SettingKey Width{"Startup", "Width", "11000"};
inline constexpr SettingKey WindowState{"Startup", "WindowState", "0"};

// Section "Colors": one key per editing state; the defaults are the state colour table's.
inline constexpr SettingKey StateColors[] = {
    {"Colors", "ReadWrite", ""},
    {"Colors", "ICR-RW", ""},
    {"Colors", "ICR-RO", ""},
    {"Colors", "ReadOnly", ""},
    {"Colors", "LinkedDestination", ""},
    {"Colors", "NotDefined", ""},
};

// Section "Options".
inline constexpr SettingKey ShowTips{"Options", "Show Tips at Startup", "True"};
inline constexpr SettingKey ToolbarVisible{"Options", "ToolbarVisible", "True"};
inline constexpr SettingKey ToolbarShowText{"Options", "ToolbarShowText", "True"};
inline constexpr SettingKey TipNumber{"Options", "TipNumber", "1"};
inline constexpr SettingKey CommPort{"Options", "CommPort", "1"};
inline constexpr SettingKey BaudRate{"Options", "BaudRate", "38400"};
inline constexpr SettingKey Parity{"Options", "Parity", "N"};
inline constexpr SettingKey StopBits{"Options", "StopBits", "2"};
inline constexpr SettingKey CrcErrorLevel{"Options", "CrcErrorLevel", "15", 3, 50, 50};
inline constexpr SettingKey TimeoutErrorLevel{"Options", "TimeoutErrorLevel", "15", 3, 50, 50};
inline constexpr SettingKey FrameTimeout{"Options", "FrameTimeout", "60", 1, 500, 60};
inline constexpr SettingKey Timeout{"Options", "Timeout", "220", 10, 1000, 220};
inline constexpr SettingKey SlaveAddress{"Options", "SlaveAddress", "1"};

// Section "MRUList": the recent files, numbered from 1.
inline constexpr SettingKey RecentFileName{"MRUList", "Name%1", ""};
inline constexpr SettingKey RecentFileTitle{"MRUList", "Title%1", ""};

// The sections start-up clears on request; "MRUList" is never among them.
inline constexpr const char *ClearedSections[] = {"Startup", "Colors", "Options"};

} // namespace SettingKeys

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

// The program's stored text of a setting; missing or empty gives its default
// (or the default given, for keys whose default is not a constant).
QString ReadSetting(const SettingKey &setting);
QString ReadSetting(const SettingKey &setting, const QString &defaultValue);
// Stores the program's text of a setting; false when it could not be written.
bool SaveSetting(const SettingKey &setting, const QString &value);

} // namespace Global
