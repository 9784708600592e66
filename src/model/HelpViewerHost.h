#pragma once
// What the help object needs of a help viewer. The application installs an
// in-program viewer; tests install a recording one.

#include <QString>

class QObject;

class HelpViewerHost
{
public:
    virtual ~HelpViewerHost() = default;
    // Shows the page (an existing HTML file), for the given owner window.
    virtual void ShowPage(QObject *owner, const QString &filePath) = 0;
    // Closes every help window.
    virtual void CloseAll() = 0;
};

namespace Global {
// Who shows the help; the previous host is returned. Without one, help
// requests are only logged to standard error.
HelpViewerHost *SetHelpViewerHost(HelpViewerHost *host);
HelpViewerHost *CurrentHelpViewerHost();
}
