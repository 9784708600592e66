#pragma once
// "Progress": the bar and Cancel of a running firmware command or buffer save.

#include <QWidget>
#include <functional>

class QProgressBar;
class QPushButton;

class FormProgress : public QWidget
{
    Q_OBJECT
public:
    explicit FormProgress(QWidget *owner);
    ~FormProgress() override;

    QProgressBar *ProgressBar() const { return m_bar; }
    QPushButton *CommandCancel() const { return m_cancel; }
    // What Cancel does, and what loading and unloading the window do to its owner.
    std::function<void()> onCancel;
    std::function<void()> onUnload;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QProgressBar *m_bar;
    QPushButton *m_cancel;
};
