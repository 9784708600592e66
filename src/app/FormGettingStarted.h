#pragma once
// "Getting Started": fifteen usage tips, one at a time. Every opening shows
// the tip after the one last shown; the index wraps at both ends.

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QLabel;
class QPushButton;

class FormGettingStarted : public QDialog
{
    Q_OBJECT
public:
    static constexpr int TipCount = 15;

    explicit FormGettingStarted(QWidget *parent = nullptr);

    // Opens the window modeless; one already open is brought to the front.
    static FormGettingStarted *ShowModeless();
    static FormGettingStarted *Current();

    // The tip texts, index 0 to 14.
    static const QStringList &TipTexts();
    // The tip index that follows `tip` one step forward or back, wrapped
    // into 0..14 whatever `tip` held before.
    static qint16 StepTip(qint32 tip, int step);

    QLabel *LabelTip() const { return m_labelTip; }
    QCheckBox *chkLoadOnStartup() const { return m_chkLoadOnStartup; }
    QPushButton *CommandPreviousTip() const { return m_commandPreviousTip; }
    QPushButton *CommandNextTip() const { return m_commandNextTip; }
    QPushButton *cmdClose() const { return m_cmdClose; }

    void CommandNextTip_Click();
    void CommandPreviousTip_Click();
    void chkLoadOnStartup_Click();

private:
    void ShowTip();
    void PlaceWindow();

    QLabel *m_labelTip;
    QCheckBox *m_chkLoadOnStartup;
    QPushButton *m_commandPreviousTip;
    QPushButton *m_commandNextTip;
    QPushButton *m_cmdClose;
};
