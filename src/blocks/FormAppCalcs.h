#pragma once
// The application calculators (diameter, roll speed, taper tension, CTCW
// torque) on the four pages of a tab strip. Only the selected page is shown
// and usable; the rows of every page keep refreshing. The CTCW diagram takes
// its friction input from Roll Speed or from Line Speed by the firmware
// version of the device current at opening.

#include "BlockWindow.h"

#include <array>

class QGroupBox;
class QTabBar;

namespace BlockDesigns {
BlockDesign AppCalcs();
}

class FormAppCalcs : public BlockWindow
{
    Q_OBJECT
public:
    explicit FormAppCalcs(int instance = 0, QWidget *parent = nullptr, ClassArvexQXDevices *devices = nullptr);
    static BlockDesign Design() { return BlockDesigns::AppCalcs(); }

    // Tab k (1 to 4) becomes selected and its page shown.
    void SelectTab(int k) override;
    QTabBar *TabStrip1() const { return m_tabs; }
    QGroupBox *Frame1(int k) const { return k >= 1 && k <= 4 ? m_pages[k - 1] : nullptr; }
    // The page shown, 1 to 4.
    int Calculator() const { return m_shown; }

    // The newer firmware's diagram: the friction multiplier is fed by Roll Speed.
    static bool FeedsFrictionFromRollSpeed(int major, int minor, int revision);

protected:
    void DrawDiagram(QPainter &painter) override;

private:
    void ShowCalculator(int index);
    void LoadFirmwareVariant();

    QTabBar *m_tabs = nullptr;
    std::array<QGroupBox *, 4> m_pages{};
    int m_shown = 1;
};
