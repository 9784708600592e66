/*
 * Each call opens the per-user INI file for the application name through QSettings and reads,
 * writes or removes one "section/key" entry or a whole section. Nothing is kept between calls, so
 * every call sees what earlier ones wrote. Writes sync at once, so their status tells whether the
 * file was written.
 */
#include "SettingsStore.h"

#include <QSettings>
#include <QStringList>

namespace {

QString path(const QString &section, const QString &key) { return section + QLatin1Char('/') + key; }

} // namespace

QString IniSettingsStore::Read(const QString &appName, const QString &section, const QString &key,
                               const QString &defaultValue)
{
    // The organisation and the application are both appName, which puts the file under a folder of
    // that name.
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, appName, appName);
    const QVariant v = settings.value(path(section, key));
    if (!v.isValid())
        return defaultValue;
    // A hand-edited value with unquoted commas reads back as a list.
    if (v.typeId() == QMetaType::QStringList)
        return v.toStringList().join(QStringLiteral(", "));
    return v.toString();
}

bool IniSettingsStore::Save(const QString &appName, const QString &section, const QString &key, const QString &value)
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, appName, appName);
    settings.setValue(path(section, key), value);
    // Without sync the file is written later, and the status checked next would not yet show a
    // failed write.
    settings.sync();
    return settings.status() == QSettings::NoError;
}

bool IniSettingsStore::DeleteSection(const QString &appName, const QString &section)
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, appName, appName);
    // Removing the group removes every key beneath it; a missing section is no error.
    settings.remove(section);
    settings.sync();
    return settings.status() == QSettings::NoError;
}

QString IniSettingsStore::FileFor(const QString &appName)
{
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, appName, appName);
    return settings.fileName();
}
