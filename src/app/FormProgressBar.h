#pragma once
// "Progress Bar": the progress of a whole-set write, with a Cancel that the
// online state machine reads after the group under way. Opening it clears
// the program-wide Cancel flag; Cancel sets it and leaves the window open.

#include <QDialog>

class QProgressBar;
class QPushButton;

class FormProgressBar : public QDialog
{
    Q_OBJECT
public:
    explicit FormProgressBar(QWidget *parent = nullptr);

    QProgressBar *ProgressBar1() const { return m_bar; }
    QPushButton *CommandCancel() const { return m_cancel; }

public slots:
    void CommandCancel_Click();

protected:
    void changeEvent(QEvent *event) override;

private:
    QProgressBar *m_bar;
    QPushButton *m_cancel;
};
