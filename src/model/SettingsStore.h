#pragma once
// The per-user settings store: texts by application name, section and key.
// The program uses one store, replaceable by tests.

#include <QString>

class SettingsStore
{
public:
    virtual ~SettingsStore() = default;
    // The stored text, or defaultValue when the key is missing.
    virtual QString Read(const QString &appName, const QString &section, const QString &key,
                         const QString &defaultValue = QString()) = 0;
    // Stores the text; false when the store could not be written.
    virtual bool Save(const QString &appName, const QString &section, const QString &key, const QString &value) = 0;
    // Deletes the section with all its keys.
    virtual bool DeleteSection(const QString &appName, const QString &section) = 0;
    // Where the user finds the settings (a file's path), for messages; empty when nowhere to name.
    virtual QString Location(const QString &appName) const
    {
        Q_UNUSED(appName);
        return QString();
    }
};

// The default store: one INI file per user and application name,
// $XDG_CONFIG_HOME/<appName>/<appName>.ini.
class IniSettingsStore : public SettingsStore
{
public:
    QString Read(const QString &appName, const QString &section, const QString &key,
                 const QString &defaultValue = QString()) override;
    bool Save(const QString &appName, const QString &section, const QString &key, const QString &value) override;
    bool DeleteSection(const QString &appName, const QString &section) override;
    QString Location(const QString &appName) const override { return FileFor(appName); }

    // The file that holds the settings of an application name.
    static QString FileFor(const QString &appName);
};
