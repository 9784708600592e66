#pragma once
// "Color Settings": the colour in which every window shows parameters of
// each editing state. Changes reach Global::StateColors only with Apply or OK.

#include <QDialog>
#include <array>

class QFrame;
class QLabel;
class QPushButton;
class QToolButton;

class FormColorSettings : public QDialog
{
    Q_OBJECT
public:
    static constexpr int Rows = 6;

    explicit FormColorSettings(QWidget *parent = nullptr);

    // Shows the window modal, owned by the main window.
    static void ShowModal();

    // The colour of row i as shown (red in the lowest byte).
    qint32 ShapeColor(int i) const { return m_colors.at(size_t(i)); }
    QLabel *LabelTypes(int i) const { return m_labels.at(size_t(i)); }
    QFrame *Shape1(int i) const { return m_shapes.at(size_t(i)); }
    QToolButton *Image1(int i) const { return m_images.at(size_t(i)); }
    QPushButton *CommandOK() const { return m_commandOK; }
    QPushButton *CommandCancel() const { return m_commandCancel; }
    QPushButton *CommandApply() const { return m_commandApply; }
    QPushButton *CommandDefault() const { return m_commandDefault; }
    QPushButton *CommandHelp() const { return m_commandHelp; }

    void Image1_Click(int i);
    void CommandApply_Click();
    void CommandDefault_Click();
    void CommandOK_Click();
    void CommandCancel_Click();
    void CommandHelp_Click();

private:
    void SetShapeColor(int i, qint32 colour);

    std::array<qint32, Rows> m_colors{};
    std::array<QLabel *, Rows> m_labels{};
    std::array<QFrame *, Rows> m_shapes{};
    std::array<QToolButton *, Rows> m_images{};
    QPushButton *m_commandOK;
    QPushButton *m_commandCancel;
    QPushButton *m_commandApply;
    QPushButton *m_commandDefault;
    QPushButton *m_commandHelp;
};
