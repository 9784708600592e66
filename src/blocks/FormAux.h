#pragma once
// The auxiliary parameters P179 to P185, one column of rows.

#include "BlockWindow.h"

class FormAux : public BlockWindow
{
    Q_OBJECT
public:
    explicit FormAux(QWidget *parent = nullptr);

    static constexpr int Rows = 7;
    static int Parameter(int row) { return 179 + row; }
    static BlockDesign Design();
};
