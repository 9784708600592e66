#pragma once
// The windows of the two frequency inputs (single windows): input 1
// (FormFreqInputOnly) and input 2 (FormFreqInput), one design; input 2 adds
// the revolution counter with its rows, its destination and the 32-bit
// count in Text2. Both have the offline simulation bar and the calibration
// window of their input.

#include "BlockWindow.h"

class ParamTextBox;

namespace BlockDesigns {
BlockDesign FreqInputOnly();
BlockDesign FreqInput();
} // namespace BlockDesigns

using FormFreqInputOnly = DeclaredBlockWindow<BlockDesigns::FreqInputOnly>;

class FormFreqInput : public BlockWindow
{
    Q_OBJECT
public:
    explicit FormFreqInput(int instance = 0, QWidget *parent = nullptr, ClassArvexQXDevices *devices = nullptr);
    static BlockDesign Design() { return BlockDesigns::FreqInput(); }

    // The count as one value: shown only, it takes no events.
    ParamTextBox *Text2() const { return m_text2; }

protected:
    void RefreshOwn() override;

private:
    ParamTextBox *m_text2 = nullptr;
};
