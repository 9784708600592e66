#pragma once
// Timer block n (1 to 4): the timer throws the switch between values A and B.

#include "SwitchBlockWindow.h"

#include <QRect>

class QLabel;

namespace BlockDesigns {
BlockDesign Timer();
}

class FormTimer : public SwitchBlockWindow
{
    Q_OBJECT
public:
    explicit FormTimer(int instance = 1, QWidget *parent = nullptr, ClassArvexQXDevices *devices = nullptr);
    static BlockDesign Design() { return BlockDesigns::Timer(); }
    // The timer symbol's caption.
    QLabel *Label2() const { return m_label2; }
    // The timer symbol, in design twips: it holds the caption and the Timer Status row.
    static constexpr QRect Symbol() { return QRect(4200, 1320, 1815, 1335); }

protected:
    bool SwitchRule() const override;

private:
    QLabel *m_label2 = nullptr;
};
