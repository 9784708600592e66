#pragma once
// The question of a first connect: read the controller's parameters into
// the program, write the program's set to the controller, or cancel. A
// button hides the window; the caller reads OptionSelected and unloads it.
// From the keyboard: Return answers with the focused button (Read at first),
// Tab moves the focus, R, W and C (alone or with Alt) answer, Escape cancels.

#include <QDialog>
#include <QMap>

class QAction;
class QToolBar;

class FormReadWritePrompt : public QDialog
{
    Q_OBJECT
public:
    explicit FormReadWritePrompt(QWidget *parent = nullptr);

    // 0 read, 1 write, 2 cancel; 0 in a fresh window.
    qint16 OptionSelected = 0;

    QToolBar *Toolbar1() const { return m_toolbar; }
    // The toolbar button of a key: "Read", "Write" or "Cancel".
    QAction *Button(const QString &key) const { return m_buttons.value(key); }

public slots:
    void Toolbar1_ButtonClick(const QString &key);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QToolBar *m_toolbar;
    QMap<QString, QAction *> m_buttons;
};
