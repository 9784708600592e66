#pragma once
// "Select Mode": the start-up's question whether to go online or to stay
// offline emulating a controller model. OK hides the window so that the
// caller can read the choice; the caller unloads it. Escape chooses Offline.

#include <QDialog>
#include <array>

class QComboBox;
class QLabel;
class QPushButton;
class QRadioButton;

class FormSelectCommMode : public QDialog
{
    Q_OBJECT
public:
    explicit FormSelectCommMode(QWidget *parent = nullptr);

    // 0 "&Online", 1 "O&ffline".
    QRadioButton *OptionSerialCommMode(int index) const { return m_option.at(size_t(index)); }
    QLabel *LabelInstructions() const { return m_labelInstructions; }
    // The models to emulate offline; nothing fills it.
    QComboBox *ComboModels() const { return m_comboModels; }
    QPushButton *CommandOK() const { return m_commandOK; }
    QPushButton *CommandHelp() const { return m_commandHelp; }

    // The model code the offline choice gives for a list entry: the first
    // code from 2 up whose model name contains the entry's first ten
    // characters; 2 when none does.
    static qint32 ModelForEntry(const QString &entry);

public slots:
    void OptionSerialCommMode_Click();
    void CommandOK_Click();
    void CommandHelp_Click();
    // Escape and the close box: Offline, as OK with Offline does.
    void reject() override;

private:
    std::array<QRadioButton *, 2> m_option{};
    QLabel *m_labelInstructions;
    QComboBox *m_comboModels;
    QPushButton *m_commandOK;
    QPushButton *m_commandHelp;
};
