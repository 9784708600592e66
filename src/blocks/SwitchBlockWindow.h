#pragma once
// A block window whose drawing ends in a two-way switch: the blade joins the
// output to the on or the off contact, as the window's rule decides at every
// refresh. Places in twips from the design's origin.

#include "BlockWindow.h"

#include <QVariantList>

// Where the switch stands: the square frame (735 by 735) and the top left
// corners of the three contacts (135 by 135). A horizontal switch moves the
// blade's free end along x, a vertical one along y.
struct SwitchPlace
{
    bool vertical = false;
    QPoint frame;
    QPoint spotOn;
    QPoint spotOff;
    QPoint pivot;
    QPoint actuatorFrom; // the fixed end of the actuator
};

class SwitchBlockWindow : public BlockWindow
{
    Q_OBJECT
public:
    SwitchBlockWindow(const BlockDesign &design, const SwitchPlace &place, int instance, QWidget *parent,
                      ClassArvexQXDevices *devices);

    // Draws the blade on the on contact or the off one.
    void SetSwitch(bool on);
    bool SwitchOn() const { return m_on; }
    // The moving ends of the blade and of the actuator.
    QPoint LineSwitchEnd() const;
    QPoint LineActuatorEnd() const;
    const SwitchPlace &Place() const { return m_place; }

protected:
    virtual bool SwitchRule() const = 0;
    void RefreshOwn() override { SetSwitch(SwitchRule()); }
    void DrawDiagram(QPainter &painter) override;

private:
    QPoint Contact() const { return m_on ? m_place.spotOn : m_place.spotOff; }
    SwitchPlace m_place;
    bool m_on = false;
};
