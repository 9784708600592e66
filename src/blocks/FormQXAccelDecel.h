#pragma once
// The window of accel/decel (ramp) block 1 or 2: the input passes a ramp to
// the output; the ramping status compares |input - output| with a threshold.

#include "BlockWindow.h"

class FormQXAccelDecel : public BlockWindow
{
    Q_OBJECT
public:
    explicit FormQXAccelDecel(int block, QWidget *parent = nullptr);

    static constexpr int Rows = 9;
    static int Parameter(int block, int row);
    static BlockDesign Design();
};
