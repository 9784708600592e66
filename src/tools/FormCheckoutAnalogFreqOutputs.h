#pragma once
// Checkout test 2: the analog outputs and the frequency output driven at
// fixed levels through the first three auxiliary parameters, which the
// checkout configuration "AnOutFreqOutIn.AQX" feeds to them, and the
// frequency inputs they are wired back to.

#include "CheckoutTestWindow.h"

#include <array>

class QButtonGroup;
class QRadioButton;

class FormCheckoutAnalogFreqOutputs : public CheckoutTestWindow
{
    Q_OBJECT
public:
    static constexpr int Levels = 15;

    explicit FormCheckoutAnalogFreqOutputs(QWidget *parent = nullptr);
    static BlockDesign Design();

    QRadioButton *OptionLevel(int index) const { return m_levels[size_t(index)]; }
    // Chooses a level button as a click does; its value is written when its
    // frame's choice changes.
    void ChooseLevel(int index);

    // The levels its close leaves on the controller, once it has set any there.
    QList<Restore> Restores() const override;

protected:
    void Closing() override;

private:
    void LevelChosen(int index);

    std::array<QRadioButton *, Levels> m_levels{};
    // A level was sent to the controller (chosen while online).
    bool m_setOnController = false;
};
