/*
 * Turns help requests into HTML pages under the program's help folder. Each public request first
 * checks the stored help file name, then maps a topic to a file with TopicFile and hands it to
 * ShowFile. ShowFile reports an unknown or missing topic and otherwise passes the page to the
 * current help viewer host. The file named by the stored name is never opened; only its ending is
 * checked.
 */
#include "ClassMyHtmlHelp.h"
#include "Global.h"
#include "HelpViewerHost.h"
#include "PathFunctions.h"

#include <QDir>
#include <QFileInfo>
#include <cstdio>

bool ClassMyHtmlHelp::ValidateChmFile(const QString &file) const
{
    // The test is case-sensitive, so a name ending in "CHM" is refused, as is an empty name.
    if (!file.endsWith(QLatin1String("chm"), Qt::CaseSensitive)) {
        Global::ShowMessage(PathFunctions::Unbreakable(file) + QStringLiteral(" is not a valid HTML Help file."),
                            MessageStyle::Exclamation, Global::ProgramTitle());
        return false;
    }
    return true;
}

QString ClassMyHtmlHelp::HelpFolder() { return Global::ProgramFile(QStringLiteral("help")); }

QString ClassMyHtmlHelp::TopicFile(const QString &topic)
{
    QString relative = topic;
    // Backslashes become slashes before cleaning, so "html\X.htm" maps to help/html/X.htm, while
    // "html\..\..\x" cleans to "../x" and is refused.
    relative.replace(QLatin1Char('\\'), QLatin1Char('/'));
    relative = QDir::cleanPath(relative);
    // Only a relative path that stays below the help folder names a topic.
    if (relative.isEmpty() || relative == QLatin1String(".") || QDir::isAbsolutePath(relative)
        || relative == QLatin1String("..") || relative.startsWith(QLatin1String("../")))
        return QString();
    return HelpFolder() + QLatin1Char('/') + relative;
}

void ClassMyHtmlHelp::ShowFile(QObject *callingForm, const QString &topic, const QString &file)
{
    // An empty file is what TopicFile returns for a topic that would lead outside the help folder.
    if (file.isEmpty()) {
        Global::ShowMessage(QStringLiteral("\"%1\" is not a help topic of this program.").arg(topic),
                            MessageStyle::Exclamation, Global::ProgramTitle());
        return;
    }
    if (!QFileInfo(file).isFile()) {
        Global::ShowMessage(
            QStringLiteral("The help topic \"%1\" was not found (%2).").arg(topic, PathFunctions::Unbreakable(file)),
            MessageStyle::Exclamation, Global::ProgramTitle());
        return;
    }
    // Without a viewer host, the page path is written to standard error instead.
    if (HelpViewerHost *host = Global::CurrentHelpViewerHost())
        host->ShowPage(callingForm, file);
    else
        std::fprintf(stderr, "[help] %s\n", qPrintable(file));
}

void ClassMyHtmlHelp::HHDisplayTopicURL(QObject *callingForm, const QString &hhTopicUrl)
{
    if (!ValidateChmFile(m_chmFile))
        return;
    ShowFile(callingForm, hhTopicUrl, TopicFile(hhTopicUrl));
}

void ClassMyHtmlHelp::HHDisplayContents(QObject *callingForm)
{
    if (!ValidateChmFile(m_chmFile))
        return;
    ShowFile(callingForm, QStringLiteral("index.htm"), TopicFile(QStringLiteral("index.htm")));
}

void ClassMyHtmlHelp::HHClose()
{
    try {
        if (HelpViewerHost *host = Global::CurrentHelpViewerHost())
            host->CloseAll();
    } catch (...) {
        // Closing the help never stops the caller.
    }
}
