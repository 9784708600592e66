#pragma once
// Logic switch n (1 to 4): the Coil throws the switch between the on and off
// values; a double click on the switch throws the Coil when it may be changed.

#include "SwitchBlockWindow.h"

class QLabel;

namespace BlockDesigns {
BlockDesign LogicSwitch();
}

class FormLogicSwitch : public SwitchBlockWindow
{
    Q_OBJECT
public:
    explicit FormLogicSwitch(int instance = 1, QWidget *parent = nullptr, ClassArvexQXDevices *devices = nullptr);
    static BlockDesign Design() { return BlockDesigns::LogicSwitch(); }
    // The transparent picture over the switch that takes the double click.
    QLabel *Image1() const { return m_image1; }
    void Image1_DblClick();

protected:
    bool SwitchRule() const override;
    void RefreshTags() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int Coil() const;
    QLabel *m_image1 = nullptr;
};
