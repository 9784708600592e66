#pragma once
// "Progress": the bar and Cancel of a running firmware command or buffer
// save. A tool window of its owner (the main window) with a fixed dialog
// border and no minimise, maximise or close box, shown over the owner's
// work area, below its menu.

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
    // What Cancel does, and what unloading the window does to its owner.
    std::function<void()> onCancel;
    std::function<void()> onUnload;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QProgressBar *m_bar;
    QPushButton *m_cancel;
};
