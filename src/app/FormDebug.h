#pragma once
// "Debug": a test signal on the main serial port's DTR line. A millisecond
// timer inverts the line on every tick. The window object lives on after the
// window is closed, and so does the toggling, until the shut-down stops it.

#include <QDialog>
#include <QPointer>

class QLineEdit;
class QPushButton;
class QTimer;

class FormDebug : public QDialog
{
    Q_OBJECT
public:
    explicit FormDebug(QWidget *parent = nullptr);
    ~FormDebug() override;

    // Opens the window modeless. A closed window opens again with a new
    // timer at 1 ms; an open one is only brought to the front.
    static FormDebug *ShowModeless();
    // The window object once it exists (open or closed), else nullptr.
    static FormDebug *Instance();
    // Stops the toggling for good; the shut-down calls it before the port closes.
    static void StopToggling();

    QTimer *Timer1() const { return m_timer1; }
    QLineEdit *Text2() const { return m_text2; }
    QLineEdit *Text3() const { return m_text3; }
    QPushButton *Command2() const { return m_command2; }
    QPushButton *CommandClose() const { return m_commandClose; }

    void Timer1_Timer();
    void Command2_Click();
    void Text3_LostFocus();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Load();
    void ReleaseTimer();
    static void InvertDTR();

    QTimer *m_timer1 = nullptr;
    QLineEdit *m_text2;
    QLineEdit *m_text3;
    QPushButton *m_command2;
    QPushButton *m_commandClose;
};
