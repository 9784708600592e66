#pragma once
// Logic gate n (1 to 4): inputs A and B combined into the output by the gate
// function in Mode. The picture, the one- or two-input layout and the input
// captions follow Mode at every refresh; a click on the picture edits Mode.

#include "BlockWindow.h"

class QLabel;

namespace BlockDesigns {
BlockDesign LogicGate();
}

class FormLogicGate : public BlockWindow
{
    Q_OBJECT
public:
    explicit FormLogicGate(int instance = 1, QWidget *parent = nullptr, ClassArvexQXDevices *devices = nullptr);
    static BlockDesign Design() { return BlockDesigns::LogicGate(); }

    QLabel *ImageLogicGate() const { return m_image; }
    void ImageLogicGate_Click();
    // The layout the last refresh chose.
    bool OneInput() const { return m_oneInput; }
    // Where the wire from Input A meets the picture (twips from the top).
    int Line16Y() const;

protected:
    void RefreshOwn() override;
    void DrawDiagram(QPainter &painter) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void SetLayout(bool oneInput);
    QLabel *m_image = nullptr;
    int m_shown = -1; // the code whose picture shows
    bool m_oneInput = false;
    bool m_pressed = false;
};
