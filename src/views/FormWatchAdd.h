#pragma once
// "Add to Watch Window": a parameter number of the current device and a
// description (the parameter's name as the number is typed); Add puts the
// item into the watch window that opened the dialog and leaves it open. The
// tag box's text is selected at each opening and after each Add.

#include <QDialog>
#include <QPointer>

class FormWatch;
class QLineEdit;
class QPushButton;

class FormWatchAdd : public QDialog
{
    Q_OBJECT
public:
    explicit FormWatchAdd(QWidget *parent = nullptr);

    FormWatch *ParentFrm() const { return m_parentFrm; }
    void SetParentFrm(FormWatch *form) { m_parentFrm = form; }

    QLineEdit *TextTag() const { return m_textTag; }
    QLineEdit *TextDescription() const { return m_textDescription; }
    QPushButton *CommandAdd() const { return m_commandAdd; }
    QPushButton *CommandClose() const { return m_commandClose; }
    QPushButton *CommandHelp() const { return m_commandHelp; }

    void TextTag_Change();
    void CommandAdd_Click();

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The typed number when it names a parameter of the current device.
    bool ValidTag(qint16 *param) const;
    void ShowRangeMessage();
    // Focuses the tag box with its whole text selected.
    void SelectTag();

    QPointer<FormWatch> m_parentFrm;
    QLineEdit *m_textTag = nullptr;
    QLineEdit *m_textDescription = nullptr;
    QPushButton *m_commandAdd = nullptr;
    QPushButton *m_commandClose = nullptr;
    QPushButton *m_commandHelp = nullptr;
};
