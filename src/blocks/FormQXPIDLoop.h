#pragma once
// The window of PID loop 1 or 2: setpoint and feedback into a summing
// junction, the error into the PID element, trim and scale on its output.

#include "BlockWindow.h"

class FormQXPIDLoop : public BlockWindow
{
    Q_OBJECT
public:
    explicit FormQXPIDLoop(int loop, QWidget *parent = nullptr);

    static constexpr int Rows = 21;
    // The parameter of row i of loop n.
    static int Parameter(int loop, int row);
    static BlockDesign Design();
};
