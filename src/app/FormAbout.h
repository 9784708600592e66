#pragma once
// "About ArvexQX Link": program title and version, the current device's
// firmware versions while online, the maker's contact lines, a way to the
// system-information tool, and Ctrl-click on the icon shows the Checkout menu.

#include <QDialog>
#include <QStringList>

class QLabel;
class QPushButton;

class FormAbout : public QDialog
{
    Q_OBJECT
public:
    explicit FormAbout(QWidget *parent = nullptr);

    // Shows the box modal, owned by the main window.
    static void ShowModal();

    // Starts the system-information tool, or says that there is none.
    void StartSysInfo();
    // The first system-information tool on the PATH, by its fixed names;
    // empty when none is installed.
    static QString FindSysInfoTool();
    static const QStringList &SysInfoTools();

    QLabel *picIcon() const { return m_picIcon; }
    QLabel *lblTitle() const { return m_lblTitle; }
    QLabel *lblInfo() const { return m_lblInfo; }
    QLabel *lblDisclaimer() const { return m_lblDisclaimer; }
    QPushButton *cmdOK() const { return m_cmdOK; }
    QPushButton *cmdSysInfo() const { return m_cmdSysInfo; }

    // The information text as the box shows it.
    static QString InfoText(bool online);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QLabel *m_picIcon;
    QLabel *m_lblTitle;
    QLabel *m_lblInfo;
    QLabel *m_lblDisclaimer;
    QPushButton *m_cmdOK;
    QPushButton *m_cmdSysInfo;
};
