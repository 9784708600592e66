/*
 * Routes every setting read and write through one store, an IniSettingsStore made on first use
 * unless another store is installed. ReadSetting and SaveSetting build on that store, with the
 * program title as the application name.
 */
#include "GlobalSettings.h"
#include "Global.h"
#include "SettingsStore.h"

namespace Global {

namespace {
SettingsStore *g_store = nullptr;

SettingsStore &defaultStore()
{
    static IniSettingsStore store;
    return store;
}
} // namespace

// An installed store takes precedence; with none installed the static default store is used.
SettingsStore &Settings() { return g_store ? *g_store : defaultStore(); }

// Only the pointer is kept, so the caller keeps the store alive while it is installed.
SettingsStore *SetSettingsStore(SettingsStore *store)
{
    SettingsStore *old = g_store;
    g_store = store;
    return old;
}

QString GetSettingDefault(const QString &appName, const QString &section, const QString &key)
{
    return Settings().Read(appName, section, key, QString());
}

QString GetSettingDefault(const QString &appName, const QString &section, const QString &key,
                          const QString &defaultValue)
{
    const QString value = Settings().Read(appName, section, key, QString());
    // An empty stored text counts as missing, so a key saved as "" still reads back as the
    // default.
    return value.isEmpty() ? defaultValue : value;
}

} // namespace Global

namespace Global {

// Uses the setting's own constant default; for keys such as the colour keys, whose default is "",
// that is the empty text.
QString ReadSetting(const SettingKey &setting) { return ReadSetting(setting, setting.Default()); }

QString ReadSetting(const SettingKey &setting, const QString &defaultValue)
{
    return GetSettingDefault(ProgramTitle(), setting.Section(), setting.Key(), defaultValue);
}

bool SaveSetting(const SettingKey &setting, const QString &value)
{
    return Settings().Save(ProgramTitle(), setting.Section(), setting.Key(), value);
}

} // namespace Global
