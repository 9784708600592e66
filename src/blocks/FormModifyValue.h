#pragma once
// The one modal editor of a parameter value. The caller sets the parameter
// and device, calls SetupForm, shows the window modally and, unless Cancel,
// reads NewParamValue (and NewParamValue2). The window itself never stores
// the edited parameter.

#include <QDialog>
#include <QVariant>
#include <QVector>
#include <functional>
#include <optional>

class ClassArvexQXDevices;
class ClassQXPID;
class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class FormModifyValue : public QDialog
{
    Q_OBJECT
public:
    explicit FormModifyValue(QWidget *parent = nullptr);
    ~FormModifyValue() override;

    // Inputs, set before SetupForm.
    qint16 ParamTag() const { return m_paramTag; }
    void SetParamTag(qint16 tag) { m_paramTag = tag; }
    qint16 ParamTag2() const { return m_paramTag2; }
    void SetParamTag2(qint16 tag) { m_paramTag2 = tag; }
    ClassArvexQXDevices *DeviceType() const { return m_deviceType; }
    void SetDeviceType(ClassArvexQXDevices *devices) { m_deviceType = devices; }
    QVariant Device() const { return m_device; }
    void SetDevice(const QVariant &key) { m_device = key; }

    // Results, read after the window has gone.
    bool Cancel() const { return m_cancel; }
    qint32 NewParamValue() const { return m_newParamValue; }
    qint32 NewParamValue2() const { return m_newParamValue2; }
    // The pointer the user agreed to unlink for the new value (0: none); the
    // caller clears it together with its store.
    qint32 ClearPointer() const { return m_clearPointer; }

    // Prepares one use. TwoTag: none for one parameter, 1 two-word (the
    // current value is the low word, CurrentValue2 the high word), 2 volts.
    void SetupForm(qint32 CurrentValue, std::optional<int> TwoTag = std::nullopt, qint32 CurrentValue2 = 0);
    // Captions of the first n options from the vocabulary of a unit code.
    void SetOptionCaptions(int n, int code);
    // Shows options 0 to n-1 in a window of that width (0: 2760 twips).
    void LayOutOptionList(int n, qint32 currentValue, int width);

    QComboBox *ComboParameterSelect() const { return m_combo; }
    QRadioButton *Option1(int index) const { return m_options.value(index); }
    QLineEdit *TextValue(int index) const { return m_textValue.value(index); }
    QLabel *LabelValue(int index) const { return m_labelValue.value(index); }
    QLabel *LabelUnits(int index) const { return m_labelUnits.value(index); }
    QPushButton *CommandOK() const { return m_commandOK; }
    QPushButton *CommandCancel() const { return m_commandCancel; }

    QString EnteredText() const { return m_enteredText; }
    bool TwoWordMode() const { return m_twoWordMode; }
    bool VoltsMode() const { return m_voltsMode; }
    // The window's outer size as designed, twips.
    QSize DesignSize() const { return m_designSize; }

    void CommandOK_Click();
    void CommandCancel_Click();

    // Shows the window modally, owned by the main window; returns when it is
    // hidden. A window still open after the runner counts as cancelled.
    void ShowModal();
    // Who runs the modal show: tests drive the window instead of a real modal
    // loop. Returns the previous runner; an empty one restores the real loop.
    using ModalRunner = std::function<void(FormModifyValue &)>;
    static ModalRunner SetModalRunner(ModalRunner runner);

    static constexpr int OptionCount = 23;

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    ClassQXPID &Set() const;
    void Form_Activate();
    void Option1_Click(int index);
    void ComboParameterSelect_Click();
    void TextValue_Change();

    void HideEditors();
    void SetWindowSize(const QSize &outerTwips);
    void PlaceButtons(const QPoint &ok, const QPoint &cancel);
    void TickOption(qint32 value, int shown);
    void LayOutTwoOption(qint32 currentValue);
    void LayOutThreeOption(qint32 currentValue);
    void LayOutOptionsAtDesign(int n, qint32 currentValue, const QSize &size, const QPoint &ok, const QPoint &cancel);
    void LayOutPicker();
    void LayOutNumeric();
    void FillNumeric(const QString &max, const QString &min, const QString &value, const QString &units);
    void LayOutFor(int code, qint32 currentValue);
    // The control the user corrects an entry in: the value box, the ticked
    // (or first shown) option, or the picker.
    QWidget *EntryControl() const;
    void FocusEntry();
    void Accept(qint32 value, qint32 value2);

    qint16 m_paramTag = 0;
    qint16 m_paramTag2 = 0;
    ClassArvexQXDevices *m_deviceType = nullptr;
    QVariant m_device;
    bool m_cancel = true;
    qint32 m_newParamValue = 0;
    qint32 m_newParamValue2 = 0;
    qint32 m_clearPointer = 0;

    QString m_enteredText;
    bool m_twoWordMode = false;
    bool m_voltsMode = false;
    QSize m_designSize;

    QComboBox *m_combo = nullptr;
    QVector<QRadioButton *> m_options;
    QButtonGroup *m_optionGroup = nullptr;
    QVector<QLineEdit *> m_textValue;
    QVector<QLabel *> m_labelValue;
    QVector<QLabel *> m_labelUnits;
    QPushButton *m_commandOK = nullptr;
    QPushButton *m_commandCancel = nullptr;
};
