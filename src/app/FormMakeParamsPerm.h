#pragma once
// "Make Parameters Permanent?": going offline while a device holds changes
// that a power loss would undo. The button pressed goes to the main window's
// Tag as "0" (stay online), "1" (go offline) or "2" (make permanent, then go
// offline), and the window closes. Return presses the focused button; Cancel
// (the first) is the default and Escape's.

#include <QDialog>
#include <array>

struct MDIFormMainAnswers;
class QLabel;
class QPushButton;

class FormMakeParamsPerm : public QDialog
{
    Q_OBJECT
public:
    explicit FormMakeParamsPerm(QWidget *parent = nullptr);
    FormMakeParamsPerm(MDIFormMainAnswers &answers, QWidget *parent = nullptr);

    QLabel *Label1() const { return m_label1; }
    QLabel *Label2() const { return m_label2; }
    QPushButton *Command1(int index) const { return m_command1.at(size_t(index)); }

public slots:
    void Command1_Click(int index);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    MDIFormMainAnswers &m_answers;
    QLabel *m_label1;
    QLabel *m_label2;
    std::array<QPushButton *, 3> m_command1{};
};
