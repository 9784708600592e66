#pragma once
// The window of setpoint-summing block 1 or 2: four channels, each an input
// times a ratio (inverted on demand), into one sum.

#include "BlockWindow.h"

class FormPIDQXSetpointSum : public BlockWindow
{
    Q_OBJECT
public:
    explicit FormPIDQXSetpointSum(int block, QWidget *parent = nullptr);

    static constexpr int Rows = 13;
    static int Parameter(int block, int row);
    static BlockDesign Design();
};
