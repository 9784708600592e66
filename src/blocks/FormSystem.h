#pragma once
// The system parameters: command entry and status, firmware version and
// model number. Refreshes its rows itself and takes part in no link.

#include "BlockWindow.h"

class FormSystem : public BlockWindow
{
    Q_OBJECT
public:
    explicit FormSystem(QWidget *parent = nullptr);

    static constexpr int Rows = 6;
    static int Parameter(int row);
    static BlockDesign Design();

protected:
    void RefreshRows() override;
};
