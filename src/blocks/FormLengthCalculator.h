#pragma once
// The length calculator: its seven one-word rows, and the maximum length and
// the length each shown as one 32-bit value. A click on the maximum length
// edits both of its words at once.

#include "BlockWindow.h"

class ParamTextBox;

namespace BlockDesigns {
BlockDesign LengthCalculator();
}

class FormLengthCalculator : public BlockWindow
{
    Q_OBJECT
public:
    explicit FormLengthCalculator(int instance = 0, QWidget *parent = nullptr, ClassArvexQXDevices *devices = nullptr);
    static BlockDesign Design() { return BlockDesigns::LengthCalculator(); }

    ParamTextBox *Text2() const { return m_text2; }
    ParamTextBox *Text3() const { return m_text3; }
    void Text2_Click();

protected:
    void RefreshOwn() override;

private:
    ParamTextBox *m_text2 = nullptr;
    ParamTextBox *m_text3 = nullptr;
};
