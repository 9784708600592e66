/*
 * Holds the program-wide message host and routes every message to it. When no host is set, a
 * message goes to standard error and gets the style's default answer. ProgramFolder tries the
 * environment variable, then the executable's folder, then the working folder; the writable folder
 * falls back to a per-user data folder. The error helpers rethrow the exception in flight to turn
 * it into text, which RunGuarded shows.
 */
#include "Global.h"
#include "AppError.h"
#include "BusyPointer.h"
#include "MessageHost.h"
#include "PathFunctions.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <cstdio>
#include <exception>

namespace Global {

namespace {
MessageHost *g_host = nullptr;
}

QString ProgramTitle() { return QStringLiteral("ArvexQX Link"); }
QString ProgramVersion() { return QStringLiteral("1.2.4"); }

QString MessageTitle(const QString &caption) { return caption.isEmpty() ? ProgramTitle() : caption; }

MessageHost *SetMessageHost(MessageHost *host)
{
    MessageHost *old = g_host;
    g_host = host;
    return old;
}

MessageHost *CurrentMessageHost() { return g_host; }

int ShowMessage(const QString &text, int style, const QString &caption)
{
    // No message shows under the busy pointer; it is busy again after it
    // while work still holds it.
    const BusyPointer::Asking asking;
    // The host is only borrowed; nothing here deletes it.
    if (g_host)
        return g_host->ShowMessage(text, style, caption);
    std::fprintf(stderr, "[%s] %s\n", qPrintable(MessageTitle(caption)), qPrintable(PathFunctions::Breakable(text)));
    return MessageStyle::FromStyle(style).DefaultAnswer();
}

QString ProgramFolder()
{
    const QString home = qEnvironmentVariable("ARVEXQX_HOME");
    // The variable's path is made absolute against the working folder and cleaned.
    if (!home.isEmpty())
        return QDir::cleanPath(QDir(home).absolutePath());
    // Without an application object there is no executable folder to ask.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

QString WritableFolder()
{
    const QString program = ProgramFolder();
    const QFileInfo info(program);
    if (info.isDir() && info.isWritable())
        return program;
    QString data = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    // An empty standard location falls back to a fixed folder under the home folder; a failed
    // mkpath is not reported.
    if (data.isEmpty())
        data = QDir::homePath() + QStringLiteral("/.local/share/ArvexQX Link");
    QDir().mkpath(data);
    return data;
}

QString ProgramFile(const QString &name) { return ProgramFolder() + QLatin1Char('/') + name; }
QString WritableFile(const QString &name) { return WritableFolder() + QLatin1Char('/') + name; }

QString CurrentErrorText()
{
    try {
        // Rethrows the current exception so its type can be matched. Called outside a catch block,
        // a bare throw calls std::terminate.
        throw;
    } catch (const AppError &e) {
        return e.Description();
    } catch (const std::exception &e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("Unexpected error");
    }
}

void ReportCurrentException(const QString &caption) { ShowMessage(CurrentErrorText(), MessageStyle::OkOnly, caption); }

bool RunGuarded(const std::function<void()> &body)
{
    try {
        body();
        return true;
    } catch (...) {
        ReportCurrentException();
        return false;
    }
}

void DebugHook() {}

} // namespace Global
