#pragma once
// A scroll bar whose position is written to one parameter of the device bound
// at opening. Min is always the value at the left end and Max at the right,
// so a range with Min above Max falls as the thumb moves right.

#include "VirtualInputWindow.h"

class QMdiArea;
class QScrollBar;

class FormVirtualSignalInput : public VirtualInputWindow
{
    Q_OBJECT
public:
    explicit FormVirtualSignalInput(QWidget *parent = nullptr);

    // Creates and shows a new window in the area.
    static FormVirtualSignalInput *Open(QMdiArea *area);

    // Holds the negated values while the range falls; read Value() instead.
    QScrollBar *HScrollSignal() const { return m_scroll; }
    qint16 Min() const;
    qint16 Max() const;
    qint16 Value() const;
    qint16 LargeChange() const;
    // Min at the left end, Max at the right; the position stays within the
    // new range (moving to the nearer end) without being applied.
    void SetRange(qint16 min, qint16 max);
    void SetLargeChange(qint16 step);
    // Moves the thumb to value (within the range); applied like a user's move.
    void SetValue(qint16 value);

    // Writes the position to the destination and refreshes the caption.
    void HScrollSignal_Change();
    void CommandConfigure_Click() override;

protected:
    // The values at the bar's two ends.
    QList<qint32> CaptionValues() const override;

private:
    int OnBar(int value) const;

    QScrollBar *m_scroll = nullptr;
    bool m_quiet = false;
    bool m_falling = false;
};
