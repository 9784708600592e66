#pragma once
// The program's help. The help file name is kept and checked as it always
// was ("qx link.chm"); the pages themselves are HTML files in the program
// folder's "help" folder: a topic "html\X.htm" is help/html/X.htm, the
// contents are help/index.htm. They are shown by the installed help viewer.

#include <QString>

class QObject;

class ClassMyHtmlHelp
{
public:
    QString CHMFile() const { return m_chmFile; }
    void SetCHMFile(const QString &vData) { m_chmFile = vData; }

    // Shows a topic ("html\Analog Inputs.htm") for the calling window. A
    // help file name not ending in "chm" is reported and nothing is shown; a
    // topic that does not exist, or that would lead out of the help folder,
    // is reported by name.
    void HHDisplayTopicURL(QObject *callingForm, const QString &hhTopicUrl);
    // Shows the contents page for the calling window.
    void HHDisplayContents(QObject *callingForm);
    // Closes every help window; never fails.
    void HHClose();

    // The folder that holds the help pages.
    static QString HelpFolder();
    // The file of a topic inside the help folder; empty when the topic would
    // lead outside it.
    static QString TopicFile(const QString &topic);

private:
    bool ValidateChmFile(const QString &file) const;
    void ShowFile(QObject *callingForm, const QString &topic, const QString &file);

    QString m_chmFile;
};
