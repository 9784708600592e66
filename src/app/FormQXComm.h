#pragma once
// "Arvex QX Communications": the controller's own communication parameters of
// the current device (addressing mode, network address, port A status, baud
// rate and firmware version, port C baud rate, parity and stop bits),
// refreshed every 500 ms. A click or Enter in a value box edits that
// parameter through the parameter editor; online, changing a setting the line
// depends on asks first. The window reads and sets values in the parameter
// set only; the online state machine writes them.

#include <QVariant>
#include <QWidget>
#include <functional>

class ClassArvexQXDevices;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

class FormQXComm : public QWidget
{
    Q_OBJECT
public:
    // The parameter editor: opens for the parameter of the device when its
    // state allows and stores a confirmed value through the parameter set.
    using ParameterEditor = std::function<void(ClassArvexQXDevices &devices, const QVariant &key, int param)>;
    static void SetParameterEditor(ParameterEditor editor);

    static constexpr int RowCount = 7;

    explicit FormQXComm(QWidget *parent = nullptr);
    ~FormQXComm() override;

    // The window while it is loaded, else nullptr.
    static FormQXComm *Loaded();

    // Rows 1 to 7; nullptr outside.
    QLabel *Label1(int index) const;
    QLineEdit *Text1(int index) const;
    QLineEdit *TextComARev() const { return m_textComARev; }
    QPushButton *CommandHelp() const { return m_commandHelp; }
    QPushButton *CommandClose() const { return m_commandClose; }
    QTimer *TimerUpdateScreen() const { return m_timer; }
    // The parameter number a row shows.
    static int RowParam(int index);

    void TimerUpdateScreen_Timer();
    // A click or Enter in row `index`'s value box.
    void Text1_Click(int index);
    void CommandHelp_Click();
    void CommandClose_Click();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void Form_Load();
    void OpenParameterEditor(int param);

    QLabel *m_labels[RowCount + 1] = {};
    QLineEdit *m_boxes[RowCount + 1] = {};
    QLineEdit *m_textComARev = nullptr;
    QPushButton *m_commandHelp = nullptr;
    QPushButton *m_commandClose = nullptr;
    QTimer *m_timer = nullptr;
};
