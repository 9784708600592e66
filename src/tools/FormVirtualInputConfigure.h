#pragma once
// The modal set-up of a virtual input: the destination parameter (no read-only
// one is offered) and its two values, Bias and Gain for a signal input, Open
// and Closed Value for a digital one. The values are edited only through the
// parameter editor, which checks them against the destination.

#include <QDialog>
#include <QVariant>
#include <array>
#include <functional>

class ClassQXPID;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class VirtualInputWindow;

class FormVirtualInputConfigure : public QDialog
{
    Q_OBJECT
public:
    explicit FormVirtualInputConfigure(QWidget *parent = nullptr);

    void Initialize(VirtualInputWindow *ParentFrm, qint16 InputType, const QVariant &DeviceIndex, qint16 Tag,
                    qint32 MIN, qint32 MAX);
    // Loads, initialises and shows the dialog modal; returns when it is gone.
    static void Run(VirtualInputWindow *ParentFrm, qint16 InputType, const QVariant &DeviceIndex, qint16 Tag,
                    qint32 MIN, qint32 MAX);

    qint16 Destination() const { return m_destination; }
    qint32 Value(int i) const { return m_values[size_t(i)]; }

    QComboBox *ComboDestination() const { return m_combo; }
    QLineEdit *TextBiasGain(int i) const { return m_text[size_t(i)]; }
    QLabel *LabelBiasgain(int i) const { return m_label[size_t(i)]; }
    QLabel *LabelUnits(int i) const { return m_units[size_t(i)]; }
    QPushButton *CommandOK() const { return m_commandOK; }
    QPushButton *CommandCancel() const { return m_commandCancel; }

    void ShowValues();
    void CommandOK_Click();
    void CommandHelp_Click();
    // Opens the parameter editor for value i.
    void EditValue(int i);

    // Who runs the modal show: tests drive the dialog instead of a real modal
    // loop. Returns the previous runner; an empty one restores the real loop.
    using ModalRunner = std::function<void(FormVirtualInputConfigure &)>;
    static ModalRunner SetModalRunner(ModalRunner runner);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    ClassQXPID *Device() const;
    void ComboDestination_Click();

    VirtualInputWindow *m_parentFrm = nullptr;
    qint16 m_inputType = 0;
    QVariant m_deviceIndex;
    qint16 m_destination = 0;
    std::array<qint32, 2> m_values{};
    bool m_filling = false;

    QComboBox *m_combo = nullptr;
    std::array<QLineEdit *, 2> m_text{};
    std::array<QLabel *, 2> m_label{};
    std::array<QLabel *, 2> m_units{};
    QPushButton *m_commandOK = nullptr;
    QPushButton *m_commandCancel = nullptr;
    QPushButton *m_commandHelp = nullptr;
};
