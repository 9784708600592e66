#pragma once
// Copies the help pages the build puts next to the executable into the
// program folder, as an installation has them.

#include "ClassMyHtmlHelp.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>

// False when the pages are not built or a copy fails.
inline bool InstallShippedHelp()
{
    const QString shipped = qEnvironmentVariable("ARVEXQX_BIN_DIR") + QStringLiteral("/help");
    if (!QFile::exists(shipped + QStringLiteral("/index.htm")))
        return false;
    const QString help = ClassMyHtmlHelp::HelpFolder();
    QDir().mkpath(help + QStringLiteral("/html"));
    QDirIterator it(shipped, {QStringLiteral("*.htm")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString page = it.next();
        if (!QFile::copy(page, help + QLatin1Char('/') + QDir(shipped).relativeFilePath(page)))
            return false;
    }
    return true;
}
