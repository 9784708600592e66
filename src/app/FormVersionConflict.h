#pragma once
// "Update Version Notice": the controller has more parameters than this
// program knows. Its check box keeps the notice away for the rest of the run.

#include <QDialog>

struct MDIFormMainAnswers;
class QCheckBox;
class QLabel;
class QPushButton;

class FormVersionConflict : public QDialog
{
    Q_OBJECT
public:
    explicit FormVersionConflict(QWidget *parent = nullptr);
    FormVersionConflict(MDIFormMainAnswers &answers, QWidget *parent = nullptr);

    QLabel *Label1() const { return m_label1; }
    QCheckBox *chkDontDisplayAgain() const { return m_check; }
    QPushButton *cmdOK() const { return m_ok; }

    // The notice for a program that knows `paramCountSoftware` parameters.
    static QString Notice(qint32 paramCountSoftware);

public slots:
    void chkDontDisplayAgain_Click();
    void cmdOK_Click();

private:
    MDIFormMainAnswers &m_answers;
    QLabel *m_label1;
    QCheckBox *m_check;
    QPushButton *m_ok;
};
