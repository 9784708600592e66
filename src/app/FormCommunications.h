#pragma once
// "PC Communications": the main serial port's number and line settings, the
// retry levels and the two Modbus timings. Every choice stays in the dialog
// (its status line shows the line settings chosen) until Apply or OK write
// them to the program-wide setting variables; closed without them (Cancel,
// Escape, the close box) it changes nothing, so another dialog's OK stands.
// While the firmware loader works, the line stays as its work took it: the
// dialog does not open, and one already open applies nothing.

#include <QDialog>
#include <QPointer>
#include <QStringList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class FormCommunications : public QDialog
{
    Q_OBJECT
public:
    explicit FormCommunications(QWidget *parent = nullptr);

    // Opens the dialog modeless (from the main menu); a dialog already open is
    // brought to the front instead. Refused (nullptr, the user told) while the
    // firmware loader works.
    static FormCommunications *ShowModeless();
    // Opens the dialog modal and returns when it has closed (firmware loader).
    static void ShowModal(QWidget *owner);
    // The dialog while it is open, else nullptr.
    static FormCommunications *Current();

    QComboBox *ComboCommPort() const { return m_comboCommPort; }
    QComboBox *ComboBaudRate() const { return m_comboBaudRate; }
    QComboBox *ComboParity() const { return m_comboParity; }
    QComboBox *ComboStopBits() const { return m_comboStopBits; }
    QLineEdit *TextCRCLevel() const { return m_textCRCLevel; }
    QLineEdit *TextTimeoutLevel() const { return m_textTimeoutLevel; }
    QLineEdit *TextTimeoutTime() const { return m_textTimeoutTime; }
    QLineEdit *TextFrameTimeout() const { return m_textFrameTimeout; }
    QPushButton *CommandOK() const { return m_commandOK; }
    QPushButton *CommandCancel() const { return m_commandCancel; }
    QPushButton *CommandApply() const { return m_commandApply; }
    QPushButton *CommandDefaults() const { return m_commandDefaults; }
    QPushButton *CommandHelp() const { return m_commandHelp; }
    // The status line.
    QString StatusText() const;

    // The settings text of the line variables, as applied: "38400,N,8,2".
    static QString SettingsText();
    // The ports offered after "Com 1" .. "Com 16": the machine's serial ports
    // by device path, those that a port number already stands for left out.
    static QStringList SystemPorts();

    void CommandApply_Click();
    void CommandOK_Click();
    void CommandCancel_Click();
    void CommandDefaults_Click();
    void CommandHelp_Click();

    void done(int result) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FillLists();
    void ShowCurrentValues();
    void EnableLineControls();
    void ShowSettingsText();
    void ComboBaudRate_Click();
    void ComboParity_Click();
    void ComboStopBits_Click();
    // Selects an entry as the program does: the list's click handler runs even
    // when the entry was already selected.
    void SelectEntry(QComboBox *combo, int index);
    // The range check of a box that is being left; false keeps the focus there.
    bool ValidateBox(QLineEdit *box);
    // A box still holding the focus when a button acts is left at that moment.
    bool LeaveFocusedBox();
    // The port chosen or typed; false, with a message, for a path that is no serial device.
    bool ChosenPort(QString &port);
    bool Apply();
    // The settings text of the line settings chosen in the dialog.
    QString ChosenSettingsText() const;

    QComboBox *m_comboCommPort;
    QComboBox *m_comboBaudRate;
    QComboBox *m_comboParity;
    QComboBox *m_comboStopBits;
    QLineEdit *m_textCRCLevel;
    QLineEdit *m_textTimeoutLevel;
    QLineEdit *m_textTimeoutTime;
    QLineEdit *m_textFrameTimeout;
    QPushButton *m_commandOK;
    QPushButton *m_commandCancel;
    QPushButton *m_commandApply;
    QPushButton *m_commandDefaults;
    QPushButton *m_commandHelp;
    QLabel *m_statusBar1;
    bool m_validating = false;
    // The line settings chosen in the lists, applied only by Apply and OK.
    QString m_baudRate;
    QString m_parity;
    QString m_stopBits;
};
