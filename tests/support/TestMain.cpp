/*
 * Sets up a test run's sandbox before the application exists. PrepareEnvironment remembers the
 * root and points the program, home and XDG variables at new folders under it. UseScreen needs
 * that root: it writes a one-screen configuration there and names it in the platform variable.
 * Both work only through environment variables, so both must run before QApplication reads them.
 */
#include "TestMain.h"

#include <QDir>
#include <QFile>

namespace TestMain {

static QString g_root;

void PrepareEnvironment(const QString &root)
{
    g_root = root;
    // Each folder is made before its variable is set, so the program finds it existing; mkpath
    // also makes the parents, so "home/.local/share" creates "home" too.
    const auto make = [&](const char *var, const QString &sub) {
        const QString path = root + QLatin1Char('/') + sub;
        QDir().mkpath(path);
        qputenv(var, path.toLocal8Bit());
    };
    make("ARVEXQX_HOME", QStringLiteral("program"));
    make("HOME", QStringLiteral("home"));
    make("XDG_DATA_HOME", QStringLiteral("home/.local/share"));
    make("XDG_CONFIG_HOME", QStringLiteral("home/.config"));
    make("XDG_CACHE_HOME", QStringLiteral("home/.cache"));
    make("XDG_RUNTIME_DIR", QStringLiteral("runtime"));
    // The runtime folder is made readable, writable and enterable by its owner only, as Qt's
    // standard paths expect of XDG_RUNTIME_DIR.
    QFile::setPermissions(root + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // A platform the caller chose, such as a real display, is kept; the run goes headless only
    // when none is set.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

QString SandboxRoot() { return g_root; }

void UseScreen(int width, int height)
{
    // Only the offscreen platform reads this file. The comparison is exact, so a value that
    // already carries options counts as another platform and the size is ignored.
    if (width <= 0 || height <= 0 || qgetenv("QT_QPA_PLATFORM") != "offscreen")
        return;
    // A run of the same test on another desktop ("1024x768").
    if (const QStringList size = qEnvironmentVariable("ARVEXQX_TEST_SCREEN").split(QLatin1Char('x'));
        size.size() == 2 && size[0].toInt() > 0 && size[1].toInt() > 0) {
        // The environment replaces the requested size only when both parts are positive:
        // "1024x768" gives 1024 by 768, while "1024" or "0x768" keeps the test's own size.
        width = size[0].toInt();
        height = size[1].toInt();
    }
    const QString config = g_root + QStringLiteral("/screen.json");
    QFile file(config);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(QStringLiteral(R"({"screens": [{"name": "screen", "x": 0, "y": 0, "width": %1, "height": %2,
                                               "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                   .arg(width)
                   .arg(height)
                   .toUtf8());
    file.close();
    // The file is passed as an option after the platform name, which the platform reads when
    // QApplication loads it.
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + config.toLocal8Bit());
}

} // namespace TestMain
