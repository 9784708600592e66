#pragma once
// "Notes": the free text kept with the current device's parameter file. The
// text goes back into the set when the window unloads, and only when the user
// changed it.

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

class FormNotes : public QDialog
{
    Q_OBJECT
public:
    explicit FormNotes(QWidget *parent = nullptr);
    ~FormNotes() override;

    // Shows the window modal, owned by the main window.
    static void ShowModal();

    QPlainTextEdit *Text1() const { return m_text1; }
    QPushButton *CommandClose() const { return m_commandClose; }
    QPushButton *CommandHelp() const { return m_commandHelp; }
    bool NotesChanged() const { return m_notesChanged; }

    void done(int result) override;

private:
    void Unload();

    QPlainTextEdit *m_text1;
    QPushButton *m_commandClose;
    QPushButton *m_commandHelp;
    bool m_notesChanged = false;
    bool m_unloaded = false;
};
