#pragma once
// Threshold block n (1 to 4): the input's absolute value against the on and
// off thresholds throws the switch between the on and off values.

#include "SwitchBlockWindow.h"

namespace BlockDesigns {
BlockDesign Thresholds();
}

class FormThresholds : public SwitchBlockWindow
{
    Q_OBJECT
public:
    explicit FormThresholds(int instance = 1, QWidget *parent = nullptr, ClassArvexQXDevices *devices = nullptr);
    static BlockDesign Design() { return BlockDesigns::Thresholds(); }

protected:
    bool SwitchRule() const override;
};
