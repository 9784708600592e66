#pragma once
// "Communications Error": the report the online state machine opens, modeless
// and owned by the main window, when a device stops answering properly. While
// it is open no second report opens; however it is closed (Close, the title
// bar, Escape), later errors are reported again. Below the report it names
// the serial port the program used and where it is set, then, refreshed
// every half second, the parameters that wait to be written.

#include <QDialog>

#include <functional>

class ClassQXPID;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;
class SerialPortObject;

class FormCommError : public QDialog
{
    Q_OBJECT
public:
    explicit FormCommError(QWidget *parent = nullptr);
    ~FormCommError() override;

    // Opens the window with the report (the main window's DisplayCommError).
    static FormCommError *ShowReport(QWidget *owner, const QString &text);
    // A line added below the report while the window is open (a write the
    // controller did not take, given up meanwhile).
    void AddNote(const QString &line);
    // The window while it is loaded, else nullptr.
    static FormCommError *Loaded();

    QPlainTextEdit *Text1() const { return m_text1; }
    // The port used and where it is set; hidden when no port is known.
    QLabel *LabelPort() const { return m_labelPort; }
    // The parameters waiting to be written; hidden when none waits.
    QLabel *LabelPending() const { return m_labelPending; }
    QPushButton *CommandHelp() const { return m_commandHelp; }
    QPushButton *CommandClose() const { return m_commandClose; }

    void CommandClose_Click();
    void CommandHelp_Click();
    void RefreshPending();

    // The lines naming a device's waiting parameters; empty when none waits.
    // Offline, those the controller may have taken (`mayHaveBeenWritten`, the
    // online machine's answer) are told apart from those never sent.
    static QString PendingText(const ClassQXPID &device, bool online,
                               const std::function<bool(int)> &mayHaveBeenWritten = {});
    // "Com 1 (/dev/ttyS0)" for a numbered port, a device path as it is.
    static QString PortName(const SerialPortObject &port);
    // The lines naming the port (its name and settings text, "38400,N,8,2").
    static QString PortText(const QString &portName, const QString &settings);

    // Escape closes the window as the title bar does.
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Unload();
    // As tall as the report and the lines below it need at the window's width.
    void FitHeight();

    QPlainTextEdit *m_text1;
    QLabel *m_labelPort;
    QLabel *m_labelPending;
    QTimer *m_refresh;
    QPushButton *m_commandHelp;
    QPushButton *m_commandClose;
};
