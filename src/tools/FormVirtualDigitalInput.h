#pragma once
// A button that alternates one parameter of the device bound at opening
// between an open and a closed value.

#include "VirtualInputWindow.h"

class QMdiArea;

class FormVirtualDigitalInput : public VirtualInputWindow
{
    Q_OBJECT
public:
    explicit FormVirtualDigitalInput(QWidget *parent = nullptr);

    // Creates and shows a new window in the area.
    static FormVirtualDigitalInput *Open(QMdiArea *area);

    QPushButton *CommandDigitalInput() const { return m_commandDigitalInput; }
    void SetOpenClosedValues(qint32 OpenValue, qint32 ClosedValue);
    qint32 OpenClosedValue(int state) const { return m_values[state ? 1 : 0]; }
    // 0 open, 1 closed.
    int InputState() const { return m_state; }

    void CommandDigitalInput_Click();
    void CommandConfigure_Click() override;

protected:
    // The open and the closed value.
    QList<qint32> CaptionValues() const override;

private:
    void ShowButtonCaption();

    QPushButton *m_commandDigitalInput = nullptr;
    qint32 m_values[2] = {0, 0};
    int m_state = 0;
};
